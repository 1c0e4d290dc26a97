/*
 * Checks what the task editor stores when the writer presses OK. A test puts a task into a
 * PlanningProject, opens the dialog on it by id, changes widgets and calls accept; until then the
 * edits live only in the dialog. The task must be in its starting state before the dialog is
 * built, since the widgets are filled from it. The outcome is read from the task itself and from
 * the undo labels: one step however many fields changed, and none when nothing did. The dialogs
 * are never run modally, so only the message about a blank title needs an answer.
 */
#include "desktop/planning/taskeditordialog.h"

#include "core/undo/undostack.h"
#include "support/modalanswers.h"
#include "support/planningproject.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace iw::desktop::planning {
namespace {

using core::task::Task;

// One edit of the task "Draft". The three functions may be left empty and the test then skips
// them, since calling an empty std::function throws.
struct EditCase
{
    const char *name;
    std::function<void(Task &, core::document::Document &)> prepare; // the stored task before the dialog opens
    std::function<void(TaskEditorDialog &)> edit; // what the writer changes
    QStringList steps; // the undo labels pushed by OK, oldest first: one step or none
    // Looks at the task after OK; the chapter is passed along so that a row can compare the link
    // with its id.
    std::function<void(const Task &, const core::document::Document &)> check;
};

class TaskEditor : public ::testing::TestWithParam<EditCase>
{
protected:
    // Each row gets a new fixture and so a new project; labels from an earlier row would otherwise
    // show up in undoLabels.
    test::PlanningProject planning;
};

TEST_P(TaskEditor, OkIsOneEditStepForAllChangedFields)
{
    const EditCase &row = GetParam();
    // The chapter is there for every row, linked or not, and before the dialog opens, so that the
    // link list has a document to offer.
    core::document::Document *chapter = planning.addDocument(QStringLiteral("Chapter One"));
    Task *task = planning.addTask(QStringLiteral("Draft"));
    // These changes go straight to the task and leave no undo label, so the labels compared below
    // come from the dialog alone.
    if (row.prepare)
        row.prepare(*task, *chapter);
    TaskEditorDialog dialog(planning.workspace.get(), task->id());
    if (row.edit)
        row.edit(dialog);
    dialog.accept();
    EXPECT_EQ(planning.undoLabels(), row.steps);
    if (row.check)
        row.check(*task, *chapter);
}

const EditCase editCases[] = {
    { "NoEditPushesNothing", {}, {}, {}, {} },
    { "TitleAndPriorityAreOneStep", {},
        [](TaskEditorDialog &dialog) {
            // The blanks around the title are kept as typed, unlike those around the recipient and
            // the notes in a later row.
            dialog.titleEdit()->setText(QStringLiteral("  Revise  "));
            dialog.priorityCombo()->setCurrentIndex(dialog.priorityCombo()->findData(QStringLiteral("urgent")));
        },
        { QStringLiteral("Edit Task “Draft”") },
        [](const Task &task, const core::document::Document &) {
            EXPECT_EQ(task.title(), QStringLiteral("  Revise  "));
            EXPECT_EQ(task.priority(), core::task::TaskPriority::urgent);
        } },
    { "ClearingTheDueDateIgnoresTheShownDate",
        [](Task &task, core::document::Document &) { task.setDueDate(QDate(2026, 5, 1)); },
        [](TaskEditorDialog &dialog) {
            EXPECT_TRUE(dialog.dueDateEdit()->isEnabled());
            EXPECT_EQ(dialog.dueDateEdit()->date(), QDate(2026, 5, 1));
            // Unticking only disables the date field, which had shown 1 May 2026. The check box
            // decides, so the stored date must end up invalid whatever the field holds.
            dialog.hasDueCheck()->setChecked(false);
            EXPECT_FALSE(dialog.dueDateEdit()->isEnabled());
        },
        { QStringLiteral("Edit Task “Draft”") },
        [](const Task &task, const core::document::Document &) { EXPECT_FALSE(task.dueDate().isValid()); } },
    { "AStatusOutsideTheItemsShowsAsTextAndStays",
        [](Task &task, core::document::Document &) {
            task.setBoard(QStringLiteral("Submissions"));
            task.setStatus(QStringLiteral("Querying"));
        },
        [](TaskEditorDialog &dialog) {
            // The status is not among the items of the list but must still be shown. If it fell
            // back to an item, pressing OK without an edit would change the task and push a step.
            EXPECT_EQ(dialog.statusCombo()->currentText(), QStringLiteral("Querying"));
            EXPECT_EQ(dialog.boardCombo()->currentText(), QStringLiteral("Submissions"));
        },
        {}, {} },
    { "RecipientAndNotesAreStoredTrimmed", {},
        [](TaskEditorDialog &dialog) {
            dialog.sentToEdit()->setText(QStringLiteral("  Quill Agency "));
            // The item is chosen by place, so the row depends on the order of the list: place 2 is
            // the magazine, as the check confirms.
            dialog.recipientTypeCombo()->setCurrentIndex(2);
            dialog.notesEdit()->setPlainText(QStringLiteral(" no fee\n"));
        },
        { QStringLiteral("Edit Task “Draft”") },
        [](const Task &task, const core::document::Document &) {
            EXPECT_EQ(task.submission().recipient, QStringLiteral("Quill Agency"));
            EXPECT_EQ(task.submission().kind, core::task::SubmissionKind::magazine);
            EXPECT_EQ(task.submission().notes, QStringLiteral("no fee"));
        } },
    { "TrailingBlanksInTheNotesPushNothing",
        [](Task &task, core::document::Document &) {
            core::task::TaskSubmission submission;
            // The edit below sets "fee" with three blanks behind it. Trimmed, that equals the
            // stored text, so the comparison must come after the trimming for no step to be
            // pushed.
            submission.notes = QStringLiteral("fee");
            task.setSubmission(submission);
        },
        [](TaskEditorDialog &dialog) { dialog.notesEdit()->setPlainText(QStringLiteral("fee   ")); }, {}, {} },
    { "NoneInAboutClearsTheLink", [](Task &task, core::document::Document &chapter) { task.setTargetId(chapter.id()); },
        [](TaskEditorDialog &dialog) {
            EXPECT_EQ(dialog.linkCombo()->currentText(), QStringLiteral("Chapter One"));
            // The first entry stands for no link, and choosing it must store a null id.
            dialog.linkCombo()->setCurrentIndex(0);
        },
        { QStringLiteral("Edit Task “Draft”") },
        [](const Task &task, const core::document::Document &) { EXPECT_TRUE(task.targetId().isNull()); } },
    { "LinkingADocumentAndATypedBoard", {},
        [](TaskEditorDialog &dialog) {
            dialog.linkCombo()->setCurrentIndex(dialog.linkCombo()->findText(QStringLiteral("Chapter One")));
            // No task here is on a board of this name, so it goes in as typed text instead of a
            // listed item.
            dialog.boardCombo()->setCurrentText(QStringLiteral("Research"));
            dialog.completedCheck()->setChecked(true);
        },
        { QStringLiteral("Edit Task “Draft”") },
        [](const Task &task, const core::document::Document &chapter) {
            EXPECT_TRUE(task.done());
            EXPECT_EQ(task.board(), QStringLiteral("Research"));
            EXPECT_EQ(task.targetId(), chapter.id());
        } },
};

// The names in the table become test names, so each must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, TaskEditor, ::testing::ValuesIn(editCases),
    [](const ::testing::TestParamInfo<EditCase> &row) { return std::string(row.param.name); });

TEST(TaskEditorUndo, OneUndoRevertsEveryChangedField)
{
    test::PlanningProject planning;
    Task *task = planning.addTask(QStringLiteral("Draft"));
    TaskEditorDialog dialog(planning.workspace.get(), task->id());
    dialog.titleEdit()->setText(QStringLiteral("Revise"));
    dialog.priorityCombo()->setCurrentIndex(dialog.priorityCombo()->findData(QStringLiteral("high")));
    dialog.accept();
    // A single undo has to bring back title and priority together. The same task pointer is read
    // after undo and redo, so both must change the task in place and not replace it.
    planning.stack().undo();
    EXPECT_EQ(task->title(), QStringLiteral("Draft"));
    EXPECT_EQ(task->priority(), core::task::TaskPriority::normal);
    planning.stack().redo();
    EXPECT_EQ(task->title(), QStringLiteral("Revise"));
    EXPECT_EQ(task->priority(), core::task::TaskPriority::high);
}

TEST(TaskEditorUndo, ABlankTitleIsToldAndNoFieldChanges)
{
    test::PlanningProject planning;
    Task *task = planning.addTask(QStringLiteral("Draft"));
    TaskEditorDialog dialog(planning.workspace.get(), task->id());
    // Blanks alone count as no title, though a title with other text keeps its blanks.
    dialog.titleEdit()->setText(QStringLiteral("   "));
    dialog.priorityCombo()->setCurrentIndex(dialog.priorityCombo()->findData(QStringLiteral("high")));
    test::Told told;
    // Must come before accept, which does not return while the message is open; told receives the
    // title and text of the box.
    test::answerMessageBox(QMessageBox::Ok, &told);
    dialog.accept();
    // Ends the answering before the second accept, which is expected to ask nothing.
    test::stopModalAnswers();
    EXPECT_EQ(told.title, QStringLiteral("Edit Task"));
    EXPECT_EQ(told.text, QStringLiteral("A task needs a title."));
    // The refusal covers the whole edit: the priority was valid, but it is not stored without a
    // title.
    EXPECT_FALSE(planning.stack().canUndo());
    EXPECT_EQ(task->title(), QStringLiteral("Draft"));
    EXPECT_EQ(task->priority(), core::task::TaskPriority::normal);
    // The dialog stays open with what the writer entered, to mend the title.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.priorityCombo()->currentData().toString(), QStringLiteral("high"));
    dialog.titleEdit()->setText(QStringLiteral("Revise"));
    // The same dialog is accepted again. Only the title was mended, so the priority stored now is
    // the one chosen before the refusal.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(task->title(), QStringLiteral("Revise"));
    EXPECT_EQ(task->priority(), core::task::TaskPriority::high);
}

TEST(TaskEditorUndo, ARemovedTaskIsLeftAlone)
{
    test::PlanningProject planning;
    Task *task = planning.addTask(QStringLiteral("Draft"));
    const auto id = task->id();
    TaskEditorDialog dialog(planning.workspace.get(), id);
    // The task leaves the project and the result is dropped, so the pointer must not be used from
    // here on. The dialog was given only the id.
    planning.project().takeObject(id);
    dialog.titleEdit()->setText(QStringLiteral("Revise"));
    dialog.accept();
    // No task is found under the id at OK, so there is nothing to change and no step to undo.
    EXPECT_FALSE(planning.stack().canUndo());
}

} // namespace
} // namespace iw::desktop::planning
