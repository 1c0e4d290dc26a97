/*
 * Tests the task commands, one field at a time: board, description, done state, due date,
 * priority, status, submission, link and title. draftTask supplies a filled task, the rows build
 * and check the commands, and the bytes of the task's file show whether undo and redo are exact.
 * Some checks also look at neighbouring fields that the command must leave alone.
 */
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core;
using namespace Qt::Literals::StringLiterals;
using foundation::ContentId;
using task::SubmissionKind;
using task::Task;
using task::TaskPriority;
using task::TaskSubmission;

namespace {

// A task with a value in every field.
std::unique_ptr<Task> draftTask()
{
    auto t = std::make_unique<Task>(ContentId::create(), u"Draft chapter"_s);
    t->setDescription(u"Long details"_s);
    t->setPriority(TaskPriority::high);
    t->setDueDate(QDate(2025, 6, 1));
    t->setStatus(u"Doing"_s);
    t->setTargetId(ContentId::create());
    // A number other than zero, so a command that reset the position would be caught by the checks
    // for 4.
    t->setSortIndex(4);
    // Differs in each part from the submission the test sets, the last part being empty here and n
    // there, so a part missed by undo shows in the bytes.
    t->setSubmission(TaskSubmission { u"Agent X"_s, SubmissionKind::agent, QDate(2024, 1, 1), QString() });
    return t;
}

} // namespace

TEST(TaskCommands, UndoAndRedoExactly)
{
    // Created once and captured by value, so the command and the check see the same id.
    const ContentId linked = ContentId::create();
    const TaskSubmission submission { u"Quarterly Review"_s, SubmissionKind::magazine, QDate(2024, 3, 5), u"n"_s };
    // Clearing is done with the ordinary commands: a null date removes the due date and a null id
    // the link, still under the text Link task. The row that reopens an open task sets just the
    // first of the two closing flags, as the command changes nothing but is not one that refuses.
    const std::vector<iw::test::CommandRow<Task>> rows = {
        { "board", [](Task *t) { return std::make_unique<task::SetTaskBoardCommand>(t, u"Ideas"_s); },
            u"Move task to board",
            [](const Task &t) {
                // Moving to another board keeps the status and the sort index.
                EXPECT_EQ(t.board(), u"Ideas");
                EXPECT_EQ(t.status(), u"Doing");
                EXPECT_EQ(t.sortIndex(), 4);
            } },
        { "description", [](Task *t) { return std::make_unique<task::SetTaskDescriptionCommand>(t, QString()); },
            u"Edit task details", [](const Task &t) { EXPECT_TRUE(t.description().isEmpty()); } },
        { "complete", [](Task *t) { return std::make_unique<task::SetTaskDoneCommand>(t, true); }, u"Complete task",
            [](const Task &t) { EXPECT_TRUE(t.done()); } },
        { "reopen an open task", [](Task *t) { return std::make_unique<task::SetTaskDoneCommand>(t, false); },
            u"Reopen task", [](const Task &t) { EXPECT_FALSE(t.done()); }, true },
        { "clear due date", [](Task *t) { return std::make_unique<task::SetTaskDueDateCommand>(t, QDate()); },
            u"Change task due date", [](const Task &t) { EXPECT_FALSE(t.dueDate().isValid()); } },
        { "priority", [](Task *t) { return std::make_unique<task::SetTaskPriorityCommand>(t, TaskPriority::urgent); },
            u"Change task priority", [](const Task &t) { EXPECT_EQ(t.priority(), TaskPriority::urgent); } },
        { "status", [](Task *t) { return std::make_unique<task::SetTaskStatusCommand>(t, u"Done"_s); },
            u"Change task status",
            [](const Task &t) {
                EXPECT_EQ(t.status(), u"Done");
                EXPECT_EQ(t.sortIndex(), 4);
            } },
        { "submission",
            [submission](Task *t) { return std::make_unique<task::SetTaskSubmissionCommand>(t, submission); },
            u"Change submission details", [submission](const Task &t) { EXPECT_EQ(t.submission(), submission); } },
        { "link", [linked](Task *t) { return std::make_unique<task::SetTaskTargetCommand>(t, linked); }, u"Link task",
            [linked](const Task &t) { EXPECT_EQ(t.targetId(), linked); } },
        { "unlink", [](Task *t) { return std::make_unique<task::SetTaskTargetCommand>(t, ContentId()); }, u"Link task",
            [](const Task &t) { EXPECT_TRUE(t.targetId().isNull()); } },
        { "title", [](Task *t) { return std::make_unique<task::SetTaskTitleCommand>(t, u"Revise"_s); }, u"Rename task",
            [](const Task &t) { EXPECT_EQ(t.title(), u"Revise"); } },
    };
    iw::test::runCommandTable(rows, draftTask, iw::test::objectFileBytes);
}
