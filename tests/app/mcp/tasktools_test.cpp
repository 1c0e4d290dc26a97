#include "app/mcp/planning/planningtools.h"

#include "core/content/objectchangelog.h"
#include "core/content/objectcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/research/source.h"
#include "core/task/task.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"

#include <QtCore/QJsonArray>

#include <functional>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::app::mcp::TaskFieldChanges;
using iw::app::mcp::TaskListRow;
using iw::core::content::RemoveObjectCommand;
using iw::core::content::SetAiExclusionCommand;
using iw::core::foundation::ContentId;
using iw::core::task::SubmissionKind;
using iw::core::task::Task;
using iw::core::task::TaskPriority;
using iw::test::McpProject;

namespace {

struct TaskSpec
{
    QString title;
    QString board = u"Tasks"_qs;
    QString status = u"To Do"_qs;
    int sortIndex = 0;
    bool done = false;
    TaskPriority priority = TaskPriority::normal;
    QDate due = {};
};

Task *addTask(iw::core::project::Project &project, const TaskSpec &spec)
{
    auto task = std::make_unique<Task>(ContentId::create(), spec.title);
    task->setBoard(spec.board);
    task->setStatus(spec.status);
    task->setSortIndex(spec.sortIndex);
    task->setDone(spec.done);
    task->setPriority(spec.priority);
    task->setDueDate(spec.due);
    return static_cast<Task *>(project.addObject(std::move(task)));
}

Task *taskTitled(const iw::core::project::Project &project, const QString &title)
{
    for (const auto &[id, object] : project.objects()) {
        auto *task = dynamic_cast<Task *>(object.get());
        if (task && task->title() == title)
            return task;
    }
    return nullptr;
}

// Draft and Outline are plain tasks; Hidden is excluded from AI, Sealed is
// locked.
void addTaskBoard(iw::core::project::Project &project)
{
    addTask(project, { u"Draft"_qs });
    addTask(project, { u"Outline"_qs, u"Tasks"_qs, u"Doing"_qs });
    addTask(project, { u"Hidden"_qs })->setAiExcluded(true);
    addTask(project, { u"Sealed"_qs })->setLocked(true);
}

void expectTaskRefusal(
    McpProject &p, const QString &tool, const char *name, const QJsonObject &arguments, const QString &text)
{
    SCOPED_TRACE(name);
    iw::test::expectRefusalLeavesNoTrace(p, tool, arguments, text);
}

// The listings answer from rows kept between calls; whatever changed, each
// must equal the text of a fresh walk.
void expectKeptListingMatchesAWalk(McpProject &p)
{
    struct Listing
    {
        QString board;
        bool includeDone;
    };
    const Listing listings[] = { { {}, true }, { u"tasks"_qs, false }, { u"Submissions"_qs, true } };
    const std::vector<TaskListRow> walked = iw::app::mcp::walkTaskListRows(p.project());
    for (const Listing &listing : listings) {
        SCOPED_TRACE(listing.board.toStdString());
        QJsonObject arguments { { u"include_done"_qs, listing.includeDone } };
        if (!listing.board.isEmpty())
            arguments.insert(u"board"_qs, listing.board);
        EXPECT_EQ(p.call(u"list_tasks"_qs, arguments).text,
            iw::app::mcp::taskListText(walked, listing.board, listing.includeDone));
    }
}

} // namespace

TEST(TaskFieldReading, EachKeyAcceptsItsGoodValuesAndNamesItsBadOnes)
{
    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString error; // empty: accepted
        std::function<void(const TaskFieldChanges &)> check = {};
    };
    const Case cases[] = {
        { "nothing given", {}, {},
            [](const TaskFieldChanges &c) {
                EXPECT_FALSE(c.hasNewTitle || c.hasDescription || c.hasStatus || c.hasBoard || c.hasDone
                    || c.hasPriority || c.hasDue || c.hasRecipient || c.hasSubmissionKind || c.hasSubmittedOn
                    || c.hasSubmissionNotes);
            } },
        { "a trimmed new title", { { u"new_title"_qs, u"  Revise  "_qs } }, {},
            [](const TaskFieldChanges &c) { EXPECT_EQ(c.newTitle, u"Revise"_qs); } },
        { "a blank new title", { { u"new_title"_qs, u"  "_qs } }, u"\"new_title\" must be a non-empty string."_qs },
        { "a null new title", { { u"new_title"_qs, QJsonValue::Null } },
            u"\"new_title\" must be a non-empty string."_qs },
        { "a description keeps its spaces", { { u"description"_qs, u"  two  "_qs } }, {},
            [](const TaskFieldChanges &c) { EXPECT_EQ(c.description, u"  two  "_qs); } },
        { "a blank status", { { u"status"_qs, u""_qs } },
            u"\"status\" must be a non-empty string (a board column)."_qs },
        { "an empty board is the default board", { { u"board"_qs, u""_qs } }, {},
            [](const TaskFieldChanges &c) {
                EXPECT_TRUE(c.hasBoard);
                EXPECT_TRUE(c.board.isEmpty());
            } },
        { "done as the string yes", { { u"done"_qs, u"yes"_qs } }, {},
            [](const TaskFieldChanges &c) { EXPECT_TRUE(c.hasDone && c.done); } },
        { "done as a word", { { u"done"_qs, u"maybe"_qs } }, u"\"done\" must be true or false."_qs },
        { "priority in capitals with blanks", { { u"priority"_qs, u" URGENT "_qs } }, {},
            [](const TaskFieldChanges &c) { EXPECT_EQ(c.priority, TaskPriority::urgent); } },
        { "an unknown priority", { { u"priority"_qs, u"Critical"_qs } },
            u"Unknown priority 'critical'; use low, normal, high, or urgent."_qs },
        { "an empty due clears", { { u"due"_qs, u""_qs } }, {},
            [](const TaskFieldChanges &c) { EXPECT_TRUE(c.hasDue && !c.due.isValid()); } },
        { "a due date", { { u"due"_qs, u"2026-03-01"_qs } }, {},
            [](const TaskFieldChanges &c) { EXPECT_EQ(c.due, QDate(2026, 3, 1)); } },
        { "the thirtieth of February", { { u"due"_qs, u"2026-02-30"_qs } },
            u"The due date '2026-02-30' was not understood; use YYYY-MM-DD, or \"\" to clear it."_qs },
        { "a date with a time", { { u"due"_qs, u" 2026-03-01T10:00 "_qs } },
            u"The due date '2026-03-01T10:00' was not understood; use YYYY-MM-DD, or \"\" to clear it."_qs },
        { "a submission kind in capitals", { { u"submission_type"_qs, u"Magazine"_qs } }, {},
            [](const TaskFieldChanges &c) { EXPECT_EQ(c.submissionKind, SubmissionKind::magazine); } },
        { "an unknown submission kind", { { u"submission_type"_qs, u"Friend"_qs } },
            u"Unknown submission_type 'friend'; use agent, publisher, magazine, contest, or other."_qs },
        { "a bad submission date", { { u"submitted_on"_qs, u"March"_qs } },
            u"The submitted_on date 'March' was not understood; use YYYY-MM-DD, or \"\" to clear it."_qs },
        { "the first bad key stops the reading", { { u"status"_qs, u""_qs }, { u"priority"_qs, u"bogus"_qs } },
            u"\"status\" must be a non-empty string (a board column)."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TaskFieldChanges changes;
        const iw::core::foundation::Result<void> read = iw::app::mcp::readTaskFields(c.arguments, changes);
        const bool ok = read.ok();
        EXPECT_EQ(ok, c.error.isEmpty());
        EXPECT_EQ(ok ? QString() : read.message(), c.error);
        if (ok && c.check)
            c.check(changes);
    }
}

TEST(ListTasksTool, GroupsByBoardAndOrdersByStatusThenPosition)
{
    McpProject p([](iw::core::project::Project &project) {
        addTask(project, { u"Polish"_qs, u"Tasks"_qs, u"To Do"_qs, 1, false, TaskPriority::high, QDate(2026, 5, 1) });
        addTask(project, { u"Plan"_qs, u"Tasks"_qs, u"To Do"_qs, 0 });
        addTask(project, { u"Write"_qs, u"tasks "_qs, u"Doing"_qs });
        addTask(project, { u"Finish"_qs, u"Tasks"_qs, u"Done"_qs, 0, true });
        addTask(project, { u"Query"_qs, u"Submissions"_qs, u"Querying"_qs, 0, false, TaskPriority::low });
        addTask(project, { u"Loose"_qs, u""_qs, u"Someday"_qs });
        addTask(project, { u"Secret"_qs, u"Tasks"_qs, u"Doing"_qs })->setAiExcluded(true);
    });
    const McpToolResult all = p.call(u"list_tasks"_qs);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.text,
        u"## Board: (default)\n"
        "- [ ] **Loose** -- Someday\n"
        "## Board: Submissions\n"
        "- [ ] **Query** -- Querying, low priority\n"
        "## Board: tasks \n"
        "- [ ] **Write** -- Doing\n"
        "- [x] **Finish** -- Done\n"
        "- [ ] **Plan** -- To Do\n"
        "- [ ] **Polish** -- To Do, high priority, due 2026-05-01"_qs);

    struct Case
    {
        const char *name;
        QJsonObject arguments;
        QString text;
    };
    const Case cases[] = {
        { "a board filter ignores case and blanks", { { u"board"_qs, u"  TASKS "_qs }, { u"include_done"_qs, false } },
            u"## Board: tasks \n- [ ] **Write** -- Doing\n- [ ] **Plan** -- To Do\n"
            "- [ ] **Polish** -- To Do, high priority, due 2026-05-01"_qs },
        { "an unknown board", { { u"board"_qs, u"Ideas"_qs } }, u"No tasks on the board 'Ideas'."_qs },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"list_tasks"_qs, c.arguments);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(ListTasksTool, DoneTasksHiddenAnswerAsAnEmptyBoard)
{
    McpProject p([](iw::core::project::Project &project) {
        addTask(project, { u"Finish"_qs, u"Tasks"_qs, u"Done"_qs, 0, true });
    });
    EXPECT_EQ(p.call(u"list_tasks"_qs, { { u"include_done"_qs, false } }).text, u"No tasks yet."_qs);
    EXPECT_EQ(p.call(u"list_tasks"_qs, { { u"include_done"_qs, false }, { u"board"_qs, u"Tasks"_qs } }).text,
        u"No tasks on the board 'Tasks'."_qs);
}

TEST(ListTasksTool, KeptListingFollowsEveryChange)
{
    McpProject p([](iw::core::project::Project &project) {
        // Index 2: after Outline, which is made at the end of Doing (index 1).
        addTask(project, { u"Plan"_qs, u"Tasks"_qs, u"To Do"_qs, 2 });
        addTask(project, { u"Draft"_qs, u"Tasks"_qs, u"Doing"_qs });
        addTask(project, { u"Query"_qs, u"Submissions"_qs, u"Querying"_qs, 0, false, TaskPriority::low });
        addTask(project, { u"Archive"_qs, u"Tasks"_qs, u"Done"_qs, 0, true });
    });
    iw::core::project::Project &project = p.project();
    iw::core::undo::UndoStack &stack = p.workspace().undoStack();
    const auto call = [&](const QString &tool, const QJsonObject &arguments) {
        const McpToolResult result = p.call(tool, arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
    };
    struct Step
    {
        const char *name;
        std::function<void()> apply;
    };
    const Step steps[] = {
        { "nothing changed yet", [] {} },
        { "a new task",
            [&] {
                call(u"create_task"_qs, { { u"title"_qs, u"Outline"_qs }, { u"status"_qs, u"Doing"_qs } });
            } },
        { "a status change",
            [&] {
                call(u"update_task"_qs, { { u"task"_qs, u"Plan"_qs }, { u"status"_qs, u"Doing"_qs } });
            } },
        { "a move to another board",
            [&] {
                call(u"update_task"_qs, { { u"task"_qs, u"Draft"_qs }, { u"board"_qs, u"Submissions"_qs } });
            } },
        { "undo the move", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "marked done",
            [&] {
                call(u"update_task"_qs, { { u"task"_qs, u"Outline"_qs }, { u"done"_qs, true } });
            } },
        { "excluded from AI",
            [&] { stack.push(std::make_unique<SetAiExclusionCommand>(taskTitled(project, u"Query"_qs), true)); } },
        { "a setter outside the undo stack",
            [&] { taskTitled(project, u"Archive"_qs)->setPriority(TaskPriority::urgent); } },
        { "removed",
            [&] {
                stack.push(std::make_unique<RemoveObjectCommand>(&project, taskTitled(project, u"Plan"_qs)->id()));
            } },
        { "undo the removal and the exclusion",
            [&] {
                stack.undo();
                stack.undo();
            } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        expectKeptListingMatchesAWalk(p);
    }
    // The last state, spelled out: Plan is back, in Doing after Outline (an
    // earlier position); Query is listed again; Draft moved to Submissions.
    EXPECT_EQ(p.call(u"list_tasks"_qs).text,
        u"## Board: Submissions\n"
        "- [ ] **Draft** -- Doing\n"
        "- [ ] **Query** -- Querying, low priority\n"
        "## Board: Tasks\n"
        "- [x] **Outline** -- Doing\n"
        "- [ ] **Plan** -- Doing\n"
        "- [x] **Archive** -- Done, urgent priority"_qs);
}

// The kept rows follow the project's journal: a task made and removed through
// the undo stack and back, a task replaced by another of its id and then by an
// object of another kind, and more changes between two listings than the
// journal keeps, which the rows survive by walking again.
TEST(ListTasksTool, KeptListingFollowsTheJournalAndWalksPastItsEnd)
{
    McpProject p([](iw::core::project::Project &project) {
        addTask(project, { u"Plan"_qs, u"Tasks"_qs, u"To Do"_qs, 1 });
        addTask(project, { u"Draft"_qs, u"Tasks"_qs, u"Doing"_qs });
        addTask(project, { u"Query"_qs, u"Submissions"_qs, u"Querying"_qs });
    });
    iw::core::project::Project &project = p.project();
    iw::core::undo::UndoStack &stack = p.workspace().undoStack();
    const auto call = [&](const QString &tool, const QJsonObject &arguments) {
        const McpToolResult result = p.call(tool, arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
    };
    struct Step
    {
        const char *name;
        std::function<void()> apply;
    };
    const Step steps[] = {
        { "nothing changed yet", [] {} },
        { "made through the stack",
            [&] {
                call(u"create_task"_qs, { { u"title"_qs, u"Revise"_qs }, { u"status"_qs, u"Doing"_qs } });
            } },
        { "undo the making", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "removed through the stack",
            [&] {
                stack.push(std::make_unique<RemoveObjectCommand>(&project, taskTitled(project, u"Draft"_qs)->id()));
            } },
        { "undo the removal", [&] { stack.undo(); } },
        { "redo it", [&] { stack.redo(); } },
        { "replaced by another task of its id",
            [&] {
                stack.clear();
                const ContentId id = taskTitled(project, u"Query"_qs)->id();
                ASSERT_TRUE(project.takeObject(id));
                auto next = std::make_unique<Task>(id, u"Pitch"_qs);
                next->setBoard(u"Submissions"_qs);
                next->setStatus(u"Waiting"_qs);
                ASSERT_TRUE(project.addObject(std::move(next)));
            } },
        { "replaced by an object of another kind",
            [&] {
                const ContentId id = taskTitled(project, u"Pitch"_qs)->id();
                ASSERT_TRUE(project.takeObject(id));
                ASSERT_TRUE(project.addObject(std::make_unique<iw::core::research::Source>(
                    id, iw::core::research::SourceType::book, u"Pitch"_qs)));
            } },
        { "more changes than the journal keeps",
            [&] {
                Task *plan = taskTitled(project, u"Plan"_qs);
                Task *revise = taskTitled(project, u"Revise"_qs);
                for (std::size_t i = 0; i <= iw::core::content::ObjectChangeLog::journalLimit; ++i) {
                    plan->setSortIndex(int(i));
                    revise->setDone(i % 2 == 1);
                }
            } },
        { "one more change after the walk", [&] { taskTitled(project, u"Plan"_qs)->setBoard(u"Submissions"_qs); } },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        expectKeptListingMatchesAWalk(p);
    }
    // The last state, spelled out: Draft is gone, Query became a source, Plan
    // moved boards and Revise ended undone (the last index is even).
    EXPECT_EQ(p.call(u"list_tasks"_qs).text,
        u"## Board: Submissions\n"
        "- [ ] **Plan** -- To Do\n"
        "## Board: Tasks\n"
        "- [ ] **Revise** -- Doing"_qs);
}

TEST(CreateTaskTool, RefusesBeforeAnythingIsPushed)
{
    McpProject p(addTaskBoard);
    const QString tool = u"create_task"_qs;
    expectTaskRefusal(
        p, tool, "no title", { { u"title"_qs, u" "_qs } }, u"create_task needs a non-empty \"title\"."_qs);
    expectTaskRefusal(p, tool, "a title taken in another case", { { u"title"_qs, u" draft "_qs } },
        u"A task titled 'draft' already exists; choose a distinct title so each task stays addressable."_qs);
    expectTaskRefusal(p, tool, "a title taken by an excluded task", { { u"title"_qs, u"HIDDEN"_qs } },
        u"A task titled 'HIDDEN' already exists; choose a distinct title so each task stays addressable."_qs);
    expectTaskRefusal(p, tool, "a second title would dodge the duplicate test",
        { { u"title"_qs, u"Fresh"_qs }, { u"new_title"_qs, u"Draft"_qs } },
        u"create_task takes the new task's title in \"title\" only; rename it afterwards with update_task."_qs);
    expectTaskRefusal(p, tool, "a bad field", { { u"title"_qs, u"Fresh"_qs }, { u"due"_qs, u"tomorrow"_qs } },
        u"The due date 'tomorrow' was not understood; use YYYY-MM-DD, or \"\" to clear it."_qs);
}

TEST(CreateTaskTool, CreatesOneStepWithItsFields)
{
    McpProject p(addTaskBoard);
    const McpToolResult result = p.call(u"create_task"_qs,
        { { u"title"_qs, u"Query Agent"_qs }, { u"board"_qs, u""_qs }, { u"priority"_qs, u"High"_qs },
            { u"submission_type"_qs, u"agent"_qs }, { u"submitted_to"_qs, u"Ann Vale"_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text,
        u"Created the task 'Query Agent' on the (default) board. Also set: board, priority, submission."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: create task"_qs);
    const Task *task = taskTitled(p.project(), u"Query Agent"_qs);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->board(), QString());
    EXPECT_EQ(task->status(), u"To Do"_qs);
    EXPECT_EQ(task->priority(), TaskPriority::high);
    EXPECT_EQ(task->submission().recipient, u"Ann Vale"_qs);
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_EQ(taskTitled(p.project(), u"Query Agent"_qs), nullptr);
}

TEST(UpdateTaskTool, RefusesBeforeAnythingIsPushed)
{
    McpProject p(addTaskBoard);
    const QString tool = u"update_task"_qs;
    expectTaskRefusal(p, tool, "no task", {}, u"update_task needs \"task\" (the task's title)."_qs);
    expectTaskRefusal(p, tool, "nothing to change", { { u"task"_qs, u"Draft"_qs } },
        u"update_task changed nothing; provide at least one of new_title, description, status, board, done, "
        "priority, due, submitted_to, submission_type, submitted_on, or submission_notes."_qs);
    expectTaskRefusal(p, tool, "a bad field is named before the missing task",
        { { u"task"_qs, u"Nowhere"_qs }, { u"priority"_qs, u"whenever"_qs } },
        u"Unknown priority 'whenever'; use low, normal, high, or urgent."_qs);
    expectTaskRefusal(p, tool, "no such task", { { u"task"_qs, u"Nowhere"_qs }, { u"done"_qs, true } },
        u"No task named 'Nowhere' exists."_qs);
    expectTaskRefusal(p, tool, "renaming onto another task",
        { { u"task"_qs, u"Draft"_qs }, { u"new_title"_qs, u"OUTLINE"_qs } },
        u"A task titled 'OUTLINE' already exists; renaming onto it would leave both unreachable by name."_qs);
    expectTaskRefusal(p, tool, "an excluded task", { { u"task"_qs, u"Hidden"_qs }, { u"done"_qs, true } },
        u"'Hidden' is excluded from AI and cannot be changed."_qs);
    const McpToolResult locked = p.call(tool, { { u"task"_qs, u"Sealed"_qs }, { u"done"_qs, true } });
    EXPECT_FALSE(locked.ok);
    EXPECT_TRUE(locked.text.contains(u"locked"_qs)) << locked.text.toStdString();
    EXPECT_FALSE(taskTitled(p.project(), u"Sealed"_qs)->done());
}

TEST(UpdateTaskTool, PushesEveryGivenFieldInOneStep)
{
    McpProject p(addTaskBoard);
    const McpToolResult result = p.call(u"update_task"_qs,
        { { u"task"_qs, u" draft "_qs }, { u"submission_notes"_qs, u"Form reply"_qs }, { u"new_title"_qs, u"draft"_qs },
            { u"done"_qs, false }, { u"due"_qs, u"2026-07-04"_qs } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text, u"Updated the task 'draft' (title, done, due date, submission)."_qs);
    const Task *task = taskTitled(p.project(), u"draft"_qs);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->dueDate(), QDate(2026, 7, 4));
    EXPECT_EQ(task->submission().notes, u"Form reply"_qs);
    EXPECT_EQ(task->submission().kind, SubmissionKind::agent);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_NE(taskTitled(p.project(), u"Draft"_qs), nullptr);
    EXPECT_FALSE(taskTitled(p.project(), u"Draft"_qs)->dueDate().isValid());
}

TEST(TaskListLine, MarksDonePriorityAndDueDate)
{
    Task plain(ContentId::create(), u"Plain"_qs);
    EXPECT_EQ(iw::app::mcp::taskListLine(plain), u"- [ ] **Plain** -- To Do"_qs);
    Task full(ContentId::create(), u"Full"_qs);
    full.setDone(true);
    full.setStatus(u"Done"_qs);
    full.setPriority(TaskPriority::urgent);
    full.setDueDate(QDate(2027, 1, 9));
    EXPECT_EQ(iw::app::mcp::taskListLine(full), u"- [x] **Full** -- Done, urgent priority, due 2027-01-09"_qs);
}
