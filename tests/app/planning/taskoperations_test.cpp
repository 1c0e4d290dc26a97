#include "app/planning/goaloperations.h"
#include "app/planning/taskoperations.h"

#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "core/writing/writinggoal.h"
#include "support/operationsteps.h"

#include <gtest/gtest.h>

namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::foundation::Result;
using iw::core::project::Project;
using iw::core::task::Task;
using iw::test::named;
using iw::test::withoutValue;
namespace planning = iw::app::planning;

// "Draft" (index 0), "Outline" (1) and "Revise" (2) in the column "To Do"
// of the board "Tasks", and "Polish" in "Done".
void addTaskColumns(Project &project)
{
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

ContentId taskId(const Workspace &workspace, const char *title)
{
    return named<Task>(workspace.project(), QString::fromLatin1(title));
}

QStringList columnTitles(const Project &project, const QString &status)
{
    QStringList titles;
    for (const ContentId &id : iw::core::task::tasksInColumn(project, QStringLiteral("Tasks"), status))
        titles << project.objectAs<Task>(id)->title();
    return titles;
}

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
    iw::test::runOperationRows({
        { "create a task at the bottom of its column", addTaskColumns,
            [](Workspace &w) {
                return withoutValue(planning::createTask(w.undoStack(), w.project(), QStringLiteral("  Index  ")));
            },
            u"Add Task “Index”"_qs,
            [](const Project &project) {
                EXPECT_EQ(columnTitles(project, QStringLiteral("To Do")),
                    (QStringList { u"Draft"_qs, u"Outline"_qs, u"Revise"_qs, u"Index"_qs }));
            } },
        { "create a submission on its board", addTaskColumns,
            [](Workspace &w) {
                return withoutValue(
                    planning::createSubmission(w.undoStack(), w.project(), QStringLiteral("Quill Agency")));
            },
            u"Add Submission “Quill Agency”"_qs,
            [](const Project &project) {
                const Task *task = project.objectAs<Task>(named<Task>(project, u"Quill Agency"_qs));
                ASSERT_TRUE(task);
                EXPECT_EQ(task->board(), planning::submissionsBoard());
                EXPECT_EQ(task->status(), u"Querying"_qs);
                EXPECT_EQ(task->submission().recipient, u"Quill Agency"_qs);
            } },
        { "edit several fields as one step named by the old title", addTaskColumns,
            [](Workspace &w) {
                return planning::editTask(w.undoStack(), w.project(), taskId(w, "Draft"), titleAndDue());
            },
            u"Edit Task “Draft”"_qs,
            [](const Project &project) {
                const Task *task = project.objectAs<Task>(named<Task>(project, u"Draft two"_qs));
                ASSERT_TRUE(task);
                EXPECT_EQ(task->dueDate(), QDate(2026, 9, 1));
                EXPECT_EQ(task->submission().notes, u"no fee"_qs);
            } },
        { "complete a task", addTaskColumns,
            [](Workspace &w) { return planning::setTaskDone(w.undoStack(), w.project(), taskId(w, "Outline"), true); },
            u"Complete Task “Outline”"_qs },
        { "move a task to the top of another column", addTaskColumns,
            [](Workspace &w) {
                return planning::moveTask(w.undoStack(), w.project(), taskId(w, "Revise"), u"Done"_qs, 0);
            },
            u"Move Task “Revise”"_qs,
            [](const Project &project) {
                EXPECT_EQ(columnTitles(project, u"Done"_qs), (QStringList { u"Revise"_qs, u"Polish"_qs }));
                EXPECT_EQ(columnTitles(project, u"To Do"_qs), (QStringList { u"Draft"_qs, u"Outline"_qs }));
            } },
        { "move a task down its own column", addTaskColumns,
            [](Workspace &w) {
                return planning::moveTask(w.undoStack(), w.project(), taskId(w, "Draft"), u"To Do"_qs, 2);
            },
            u"Move Task “Draft”"_qs,
            [](const Project &project) {
                EXPECT_EQ(
                    columnTitles(project, u"To Do"_qs), (QStringList { u"Outline"_qs, u"Revise"_qs, u"Draft"_qs }));
            } },
        { "delete a task", addTaskColumns,
            [](Workspace &w) { return planning::deleteTask(w.undoStack(), w.project(), taskId(w, "Polish")); },
            u"Delete Task “Polish”"_qs },
        { "set the writing goal", addTaskColumns,
            [](Workspace &w) {
                iw::core::writing::WritingGoal goal;
                goal.setDailyWordTarget(800);
                goal.setDeadline(QDate(2026, 12, 1));
                return planning::setWritingGoal(w.undoStack(), w.project(), goal);
            },
            u"Set Writing Goal"_qs },
    });
}

TEST(TaskOperations, RefusalsPushNothing)
{
    const auto blankTitle = [] {
        planning::TaskFieldChanges changes;
        changes.hasNewTitle = true;
        changes.newTitle = QStringLiteral("   ");
        changes.hasDue = true;
        changes.due = QDate(2026, 9, 1);
        return changes;
    };
    const auto noStatus = [] {
        planning::TaskFieldChanges changes;
        changes.hasStatus = true;
        return changes;
    };
    iw::test::runOperationRows({
        { "a task without a title", addTaskColumns,
            [](Workspace &w) { return withoutValue(planning::createTask(w.undoStack(), w.project(), u" "_qs)); } },
        { "a task placed in no column", addTaskColumns,
            [&](Workspace &w) {
                return withoutValue(planning::createTask(w.undoStack(), w.project(), u"Index"_qs, noStatus()));
            } },
        { "a submission to nobody", addTaskColumns,
            [](Workspace &w) { return withoutValue(planning::createSubmission(w.undoStack(), w.project(), u""_qs)); } },
        { "an edit that blanks the title, beside a good field", addTaskColumns,
            [&](Workspace &w) {
                return planning::editTask(w.undoStack(), w.project(), taskId(w, "Draft"), blankTitle());
            } },
        { "an edit of a missing task", addTaskColumns,
            [](Workspace &w) {
                return planning::editTask(w.undoStack(), w.project(), ContentId::create(), titleAndDue());
            } },
        { "a move into no column", addTaskColumns,
            [](Workspace &w) { return planning::moveTask(w.undoStack(), w.project(), taskId(w, "Draft"), {}, 0); } },
        { "a move of a missing task", addTaskColumns,
            [](Workspace &w) {
                return planning::moveTask(w.undoStack(), w.project(), ContentId::create(), u"Done"_qs, 0);
            } },
        { "completing a missing task", addTaskColumns,
            [](Workspace &w) { return planning::setTaskDone(w.undoStack(), w.project(), ContentId::create(), true); } },
        { "deleting a missing task", addTaskColumns,
            [](Workspace &w) { return planning::deleteTask(w.undoStack(), w.project(), ContentId::create()); } },
    });
}

TEST(TaskOperations, ActionsThatChangeNothingAreNoStep)
{
    // Every field handed over, each as the task already holds it: the task
    // editor's OK without an edit.
    iw::test::expectNoStep(addTaskColumns, [](Workspace &w) {
        const Task *task = w.project().objectAs<Task>(taskId(w, "Draft"));
        planning::TaskFieldChanges same;
        same.hasNewTitle = same.hasDescription = same.hasStatus = same.hasBoard = same.hasDone = true;
        same.hasPriority = same.hasDue = same.hasTarget = same.hasRecipient = same.hasSubmissionKind = true;
        same.newTitle = task->title();
        same.status = task->status();
        same.board = task->board();
        same.priority = task->priority();
        same.submissionKind = task->submission().kind;
        return planning::editTask(w.undoStack(), w.project(), task->id(), same);
    });
    // A card dropped on its own place, by position and by "the end".
    iw::test::expectNoStep(addTaskColumns, [](Workspace &w) {
        return planning::moveTask(w.undoStack(), w.project(), taskId(w, "Outline"), u"To Do"_qs, 1);
    });
    iw::test::expectNoStep(addTaskColumns, [](Workspace &w) {
        return planning::moveTask(w.undoStack(), w.project(), taskId(w, "Revise"), u"To Do"_qs, -1);
    });
    iw::test::expectNoStep(addTaskColumns,
        [](Workspace &w) { return planning::setTaskDone(w.undoStack(), w.project(), taskId(w, "Draft"), false); });
    iw::test::expectNoStep(addTaskColumns,
        [](Workspace &w) { return planning::setWritingGoal(w.undoStack(), w.project(), w.project().writingGoal()); });
}

} // namespace
