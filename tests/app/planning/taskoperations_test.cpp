/*
 * Drives the planning operations through a shared table runner, with one table for actions that
 * succeed, one for refusals and one for actions that change nothing. A row holds a name, an action
 * returning its refusal text, the expected undo label, then optionally a check of the project and
 * the expected refusal. An empty label stands for no undo step. addTaskColumns() fills the
 * starting project, and the rows are written as if no other row had run, so they look their tasks
 * up by title inside the action.
 */
#include "app/planning/goaloperations.h"
#include "app/planning/taskoperations.h"

#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "core/writing/writinggoal.h"
#include "support/operationtable.h"
#include "support/savedfolderproject.h"

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::foundation::Result;
using iw::core::project::Project;
using iw::core::task::Task;
using iw::test::named;
using iw::test::refusalOf;
using iw::test::SavedFolderProject;
namespace planning = iw::app::planning;

// "Draft" (index 0), "Outline" (1) and "Revise" (2) in the column "To Do"
// of the board "Tasks", and "Polish" in "Done".
void addTaskColumns(Project &project)
{
    // Sort indexes 0, 1 and 2 fix the order that the move rows count on. Status and board stay at
    // the defaults of a new task, which the checks below meet as "To Do" and "Tasks".
    int index = 0;
    for (const char *title : { "Draft", "Outline", "Revise" }) {
        auto task = std::make_unique<Task>(ContentId::create(), QString::fromLatin1(title));
        task->setSortIndex(index++);
        project.addObject(std::move(task));
    }
    auto done = std::make_unique<Task>(ContentId::create(), QStringLiteral("Polish"));
    done->setStatus(QStringLiteral("Done"));
    project.addObject(std::move(done));
}

// Ids are created anew with each project, so the rows know their tasks by title. That works while
// the titles in addTaskColumns() stay unique.
ContentId taskId(const Workspace &workspace, const char *title)
{
    return named<Task>(workspace.project(), QString::fromLatin1(title));
}

// Keeps the order that tasksInColumn() gives, because the checks compare positions and not just
// membership. The board is fixed to "Tasks", so a submission on its own board does not show up
// here. The ids come from the same project, so they are dereferenced without a null check.
QStringList columnTitles(const Project &project, const QString &status)
{
    QStringList titles;
    for (const ContentId &id : iw::core::task::tasksInColumn(project, QStringLiteral("Tasks"), status))
        titles << project.objectAs<Task>(id)->title();
    return titles;
}

// A value counts once its has flag is set; what is not flagged stays as the task has it. Status,
// for one, is left empty and unflagged here and the edit still goes through, while a flagged empty
// status is refused further down.
planning::TaskFieldChanges titleAndDue()
{
    planning::TaskFieldChanges changes;
    changes.hasNewTitle = true;
    changes.newTitle = QStringLiteral("Draft two");
    changes.hasDue = true;
    changes.due = QDate(2026, 9, 1);
    changes.hasSubmissionNotes = true;
    changes.submissionNotes = QStringLiteral("no fee");
    return changes;
}

TEST(TaskOperations, EachActionIsOneLabelledStepThatUndoGivesBack)
{
    iw::test::runOperationTable<SavedFolderProject>(
        { { "create a task at the bottom of its column",
              [](SavedFolderProject &f) {
                  // The spaces around the title are expected to be dropped before it reaches the
                  // task and the label.
                  return refusalOf(planning::createTask(f.stack, f.project, QStringLiteral("  Index  ")));
              },
              u"Add Task “Index”"_qs,
              [](const SavedFolderProject &f) {
                  EXPECT_EQ(columnTitles(f.project, QStringLiteral("To Do")),
                      (QStringList { u"Draft"_qs, u"Outline"_qs, u"Revise"_qs, u"Index"_qs }));
              } },
            { "create a submission on its board",
                [](SavedFolderProject &f) {
                    // One argument serves twice, as the task's title and as the submission's
                    // recipient.
                    return refusalOf(planning::createSubmission(f.stack, f.project, QStringLiteral("Quill Agency")));
                },
                u"Add Submission “Quill Agency”"_qs,
                [](const SavedFolderProject &f) {
                    const Task *task = f.project.objectAs<Task>(named<Task>(f.project, u"Quill Agency"_qs));
                    ASSERT_TRUE(task);
                    EXPECT_EQ(task->board(), planning::submissionsBoard());
                    EXPECT_EQ(task->status(), u"Querying"_qs);
                    EXPECT_EQ(task->submission().recipient, u"Quill Agency"_qs);
                } },
            { "edit several fields as one step named by the old title",
                [](SavedFolderProject &f) {
                    // The label has to take the title before the change is applied: it reads
                    // “Draft” although the task is called "Draft two" afterwards. Three fields in
                    // one call still make one step.
                    return refusalOf(
                        planning::editTask(f.stack, f.project, taskId(f.workspace, "Draft"), titleAndDue()));
                },
                u"Edit Task “Draft”"_qs,
                [](const SavedFolderProject &f) {
                    const Task *task = f.project.objectAs<Task>(named<Task>(f.project, u"Draft two"_qs));
                    ASSERT_TRUE(task);
                    EXPECT_EQ(task->dueDate(), QDate(2026, 9, 1));
                    EXPECT_EQ(task->submission().notes, u"no fee"_qs);
                } },
            { "complete a task",
                [](SavedFolderProject &f) {
                    return refusalOf(planning::setTaskDone(f.stack, f.project, taskId(f.workspace, "Outline"), true));
                },
                u"Complete Task “Outline”"_qs },
            { "move a task to the top of another column",
                [](SavedFolderProject &f) {
                    return refusalOf(
                        planning::moveTask(f.stack, f.project, taskId(f.workspace, "Revise"), u"Done"_qs, 0));
                },
                u"Move Task “Revise”"_qs,
                [](const SavedFolderProject &f) {
                    EXPECT_EQ(columnTitles(f.project, u"Done"_qs), (QStringList { u"Revise"_qs, u"Polish"_qs }));
                    EXPECT_EQ(columnTitles(f.project, u"To Do"_qs), (QStringList { u"Draft"_qs, u"Outline"_qs }));
                } },
            { "move a task down its own column",
                [](SavedFolderProject &f) {
                    // The target index counts the column without the moved task. Taking out
                    // "Draft" leaves Outline, Revise; index 2 is then the end, giving Outline,
                    // Revise, Draft. Counted with "Draft" still in place, index 2 would land
                    // before "Revise".
                    return refusalOf(
                        planning::moveTask(f.stack, f.project, taskId(f.workspace, "Draft"), u"To Do"_qs, 2));
                },
                u"Move Task “Draft”"_qs,
                [](const SavedFolderProject &f) {
                    EXPECT_EQ(columnTitles(f.project, u"To Do"_qs),
                        (QStringList { u"Outline"_qs, u"Revise"_qs, u"Draft"_qs }));
                } },
            { "delete a task",
                [](SavedFolderProject &f) {
                    return refusalOf(planning::deleteTask(f.stack, f.project, taskId(f.workspace, "Polish")));
                },
                u"Delete Task “Polish”"_qs },
            { "set the writing goal",
                [](SavedFolderProject &f) {
                    iw::core::writing::WritingGoal goal;
                    goal.setDailyWordTarget(800);
                    goal.setDeadline(QDate(2026, 12, 1));
                    return refusalOf(planning::setWritingGoal(f.stack, f.project, goal));
                },
                u"Set Writing Goal"_qs } },
        iw::test::savedFolderProject(addTaskColumns));
}

TEST(TaskOperations, RefusalsPushNothing)
{
    // The due date is valid, the title is blank: one bad field has to refuse the whole edit, and
    // the good one must not slip through on its own.
    const auto blankTitle = [] {
        planning::TaskFieldChanges changes;
        changes.hasNewTitle = true;
        changes.newTitle = QStringLiteral("   ");
        changes.hasDue = true;
        changes.due = QDate(2026, 9, 1);
        return changes;
    };
    // Flags the status without giving one, which asks for no column rather than for the default
    // one. The flag is needed, since without it a new task lands in "To Do", as the first table
    // shows.
    const auto noStatus = [] {
        planning::TaskFieldChanges changes;
        changes.hasStatus = true;
        return changes;
    };
    iw::test::runOperationTable<SavedFolderProject>(
        { { "a task without a title",
              [](SavedFolderProject &f) { return refusalOf(planning::createTask(f.stack, f.project, u" "_qs)); }, {},
              nullptr, u"A task needs a title."_qs },
            { "a task placed in no column",
                [&](SavedFolderProject &f) {
                    return refusalOf(planning::createTask(f.stack, f.project, u"Index"_qs, noStatus()));
                },
                {}, nullptr, u"A task needs a column to stand in."_qs },
            { "a submission to nobody",
                [](SavedFolderProject &f) { return refusalOf(planning::createSubmission(f.stack, f.project, u""_qs)); },
                {}, nullptr, u"A submission needs the name of who it went to."_qs },
            { "an edit that blanks the title, beside a good field",
                [&](SavedFolderProject &f) {
                    return refusalOf(
                        planning::editTask(f.stack, f.project, taskId(f.workspace, "Draft"), blankTitle()));
                },
                {}, nullptr, u"A task needs a title."_qs },
            { "an edit of a missing task",
                [](SavedFolderProject &f) {
                    // A fresh id matches no task. The changes are valid in themselves, so the
                    // missing task is what gets refused.
                    return refusalOf(planning::editTask(f.stack, f.project, ContentId::create(), titleAndDue()));
                },
                {}, nullptr, u"The task no longer exists."_qs },
            { "a move into no column",
                [](SavedFolderProject &f) {
                    return refusalOf(planning::moveTask(f.stack, f.project, taskId(f.workspace, "Draft"), {}, 0));
                },
                {}, nullptr, u"A task needs a column to stand in."_qs },
            { "a move of a missing task",
                [](SavedFolderProject &f) {
                    return refusalOf(planning::moveTask(f.stack, f.project, ContentId::create(), u"Done"_qs, 0));
                },
                {}, nullptr, u"The task no longer exists."_qs },
            { "completing a missing task",
                [](SavedFolderProject &f) {
                    return refusalOf(planning::setTaskDone(f.stack, f.project, ContentId::create(), true));
                },
                {}, nullptr, u"The task no longer exists."_qs },
            { "deleting a missing task",
                [](SavedFolderProject &f) {
                    return refusalOf(planning::deleteTask(f.stack, f.project, ContentId::create()));
                },
                {}, nullptr, u"The task no longer exists."_qs } },
        iw::test::savedFolderProject(addTaskColumns));
}

TEST(TaskOperations, ActionsThatChangeNothingAreNoStep)
{
    // Every field handed over, each as the task already holds it: the task
    // editor's OK without an edit.
    iw::test::runOperationTable<SavedFolderProject>(
        { { "every field as the task holds it",
              [](SavedFolderProject &f) {
                  const Task *task = f.project.objectAs<Task>(taskId(f.workspace, "Draft"));
                  planning::TaskFieldChanges same;
                  // Ten fields are flagged but five are assigned below. The other five
                  // (description, done, due date, target and recipient) keep their initial values,
                  // which equal those of a task given just a title and a sort index. The edit must
                  // therefore compare values and not take a set flag for a change.
                  same.hasNewTitle = same.hasDescription = same.hasStatus = same.hasBoard = same.hasDone = true;
                  same.hasPriority = same.hasDue = same.hasTarget = same.hasRecipient = same.hasSubmissionKind = true;
                  same.newTitle = task->title();
                  same.status = task->status();
                  same.board = task->board();
                  same.priority = task->priority();
                  same.submissionKind = task->submission().kind;
                  return refusalOf(planning::editTask(f.stack, f.project, task->id(), same));
              },
              {} },
            // A card dropped on its own place, by position and by "the end".
            { "a card dropped on its own place",
                [](SavedFolderProject &f) {
                    // "Outline" already stands at index 1, and taking it out and putting it back
                    // at 1 gives the same column.
                    return refusalOf(
                        planning::moveTask(f.stack, f.project, taskId(f.workspace, "Outline"), u"To Do"_qs, 1));
                },
                {} },
            { "a card dropped at the end of its own column",
                [](SavedFolderProject &f) {
                    // -1 stands for the end of the column. "Revise" is the last of three, so both
                    // -1 and index 2 mean its present place.
                    return refusalOf(
                        planning::moveTask(f.stack, f.project, taskId(f.workspace, "Revise"), u"To Do"_qs, -1));
                },
                {} },
            { "marking an open task open",
                [](SavedFolderProject &f) {
                    return refusalOf(planning::setTaskDone(f.stack, f.project, taskId(f.workspace, "Draft"), false));
                },
                {} },
            { "the writing goal set as it is",
                [](SavedFolderProject &f) {
                    // Passing the project's own goal back makes old and new equal by value, which
                    // must not earn a step.
                    return refusalOf(planning::setWritingGoal(f.stack, f.project, f.project.writingGoal()));
                },
                {} } },
        iw::test::savedFolderProject(addTaskColumns));
}

} // namespace
