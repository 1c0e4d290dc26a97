/*
 * Checks tasks, the board queries and the move command against projects built in memory. The tests
 * fill a project through addTask and ask the board functions for board names, columns, the order
 * in a column and the position of a drop. The move command then runs either on an undo stack or by
 * direct calls to redo and undo. Its effect is read back in two ways: column gives the visible
 * order of the ids, and placements gives the raw status and sortIndex values that undo must bring
 * back exactly.
 */
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "core/task/taskcommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::core;
using namespace Qt::Literals::StringLiterals;
using foundation::ContentId;
using task::SubmissionKind;
using task::Task;
using task::TaskPriority;
using task::TaskSubmission;

namespace {

using Strings = std::vector<QString>;

// Ids with a chosen order: idN sorts before id(N+1).
ContentId id(int n)
{
    // The number is padded with zeros to 12 decimal digits, so 9 becomes 000000000009 and sorts
    // before 000000000010. Without the padding the text would also be no valid id.
    return ContentId::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The task is filled in before the project takes ownership of it. The returned pointer does not
// own the task, and the cast holds because the object handed over is a Task.
Task *addTask(project::Project &p, ContentId taskId, const QString &title, const QString &board, const QString &status,
    int sortIndex = 0, TaskPriority priority = TaskPriority::normal)
{
    auto t = std::make_unique<Task>(taskId, title);
    t->setBoard(board);
    t->setStatus(status);
    t->setSortIndex(sortIndex);
    t->setPriority(priority);
    return static_cast<Task *>(p.addObject(std::move(t)));
}

// The (status, sortIndex) of every task, in id order: the state a move changes.
std::vector<std::pair<QString, int>> placements(const project::Project &p)
{
    std::vector<std::pair<QString, int>> result;
    for (const auto &[taskId, object] : p.objects()) {
        // Objects of other kinds are skipped, such as the document that addBoard puts in, so an
        // index in the result is not always the id minus one.
        if (const auto *t = dynamic_cast<const Task *>(object.get()))
            result.emplace_back(t->status(), t->sortIndex());
    }
    return result;
}

} // namespace

TEST(Task, NewTaskAndNames)
{
    const Task t(ContentId::create(), QStringLiteral("Outline act two"));
    EXPECT_EQ(t.kind(), content::ObjectKind::task);
    EXPECT_TRUE(t.description().isEmpty());
    EXPECT_FALSE(t.done());
    EXPECT_EQ(t.priority(), TaskPriority::normal);
    // An invalid date stands for a task without a due date.
    EXPECT_FALSE(t.dueDate().isValid());
    EXPECT_EQ(t.board(), u"Tasks");
    EXPECT_EQ(t.status(), u"To Do");
    EXPECT_TRUE(t.targetId().isNull());
    EXPECT_EQ(t.sortIndex(), 0);
    EXPECT_TRUE(t.submission().isEmpty());
    EXPECT_EQ(t.submission().kind, SubmissionKind::agent);

    EXPECT_EQ(task::taskPriorityFromName(u"urgent"), TaskPriority::urgent);
    // Names are matched with their case, and an unknown name gives no value rather than a default.
    EXPECT_FALSE(task::taskPriorityFromName(u"High").has_value());
    // The cast makes a value outside the enum; its name is empty.
    EXPECT_TRUE(task::taskPriorityName(static_cast<TaskPriority>(7)).isEmpty());
    EXPECT_EQ(task::taskPriorityName(TaskPriority::low), u"low");
    EXPECT_EQ(task::submissionKindFromName(u"magazine"), SubmissionKind::magazine);
    EXPECT_FALSE(task::submissionKindFromName(u"").has_value());
    EXPECT_EQ(task::submissionKindName(SubmissionKind::other), u"other");
    EXPECT_TRUE(task::submissionKindName(static_cast<SubmissionKind>(5)).isEmpty());
}

// Recipient, date and notes each make a submission count as filled in. The kind does not, since a
// new submission already carries one, agent.
TEST(Task, SubmissionEmptiness)
{
    const struct
    {
        const char *name;
        TaskSubmission submission;
        bool empty;
    } rows[] = {
        { "new", {}, true },
        { "kind only", { QString(), SubmissionKind::magazine, QDate(), QString() }, true },
        { "recipient", { QStringLiteral("Acme"), SubmissionKind::agent, QDate(), QString() }, false },
        { "date", { QString(), SubmissionKind::agent, QDate(2024, 1, 2), QString() }, false },
        { "notes", { QString(), SubmissionKind::agent, QDate(), QStringLiteral("n") }, false },
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.submission.isEmpty(), row.empty) << row.name;
}

TEST(TaskBoards, FixedBoardsAndColumns)
{
    // The project holds no task at all, so what is listed here exists without any task naming it.
    const project::Project p;
    EXPECT_EQ(task::boardNames(p), (Strings { u"Tasks"_s, u"Submissions"_s }));
    EXPECT_EQ(task::boardColumns(p, u"Tasks"_s), (Strings { u"To Do"_s, u"Doing"_s, u"Done"_s }));
    EXPECT_EQ(task::boardColumns(p, u"Submissions"_s),
        (Strings { u"Querying"_s, u"Submitted"_s, u"Accepted"_s, u"Rejected"_s }));
    // Board names are compared with their case: "submissions" is not the fixed board and gets the
    // three general columns.
    EXPECT_EQ(task::boardColumns(p, u"submissions"_s), (Strings { u"To Do"_s, u"Doing"_s, u"Done"_s }));
}

TEST(TaskBoards, FurtherBoardsAndColumnsComeFromTasks)
{
    project::Project p;
    addTask(p, id(1), u"a"_s, u"Ideas"_s, u"Later"_s);
    addTask(p, id(2), u"b"_s, u"Ideas"_s, u"Backlog"_s);
    addTask(p, id(3), u"c"_s, u"Ideas"_s, u"Later"_s);
    // "done" differs from the fixed "Done" by case only and so becomes a column of its own.
    addTask(p, id(4), u"d"_s, u"Tasks"_s, u"done"_s);
    // Likewise a board apart from "Tasks".
    addTask(p, id(5), u"e"_s, u"tasks"_s, u"To Do"_s);
    // A task without a board adds no board, and its status does not turn up as a column of "Tasks"
    // either.
    addTask(p, id(6), u"f"_s, QString(), u"Limbo"_s);
    // An empty status adds no column to "Ideas".
    addTask(p, id(7), u"g"_s, u"Ideas"_s, QString());
    addTask(p, id(8), u"h"_s, u"Archive"_s, u"Doing"_s);
    // "Done" is a fixed column of the general boards but not of "Submissions", so there it is
    // appended as a further one.
    addTask(p, id(9), u"i"_s, u"Submissions"_s, u"Done"_s);

    // The two fixed boards come first and the others follow sorted, capitals before small letters,
    // which puts "tasks" last.
    EXPECT_EQ(task::boardNames(p), (Strings { u"Tasks"_s, u"Submissions"_s, u"Archive"_s, u"Ideas"_s, u"tasks"_s }));
    // Further columns are sorted and listed once: "Later" is used by the first and the third task,
    // yet "Backlog" precedes it.
    EXPECT_EQ(
        task::boardColumns(p, u"Ideas"_s), (Strings { u"To Do"_s, u"Doing"_s, u"Done"_s, u"Backlog"_s, u"Later"_s }));
    EXPECT_EQ(task::boardColumns(p, u"Tasks"_s), (Strings { u"To Do"_s, u"Doing"_s, u"Done"_s, u"done"_s }));
    EXPECT_EQ(task::boardColumns(p, u"Archive"_s), (Strings { u"To Do"_s, u"Doing"_s, u"Done"_s }));
    EXPECT_EQ(task::boardColumns(p, u"Submissions"_s),
        (Strings { u"Querying"_s, u"Submitted"_s, u"Accepted"_s, u"Rejected"_s, u"Done"_s }));
}

// The order goes by sortIndex, then by priority with the more urgent first, then by title, then by
// id. Here -3 puts id(7) first; among the three tasks at 1 the urgent id(4) leads, then "Zebra"
// and "apple"; the twins at 2 follow, and id(1) at 5 ends the column.
TEST(TaskBoards, ColumnOrder)
{
    project::Project p;
    const QString board = u"Tasks"_s, todo = u"To Do"_s;
    addTask(p, id(1), u"late"_s, board, todo, 5);
    addTask(p, id(2), u"apple"_s, board, todo, 1, TaskPriority::normal);
    addTask(p, id(3), u"Zebra"_s, board, todo, 1, TaskPriority::normal); // capital Z sorts before small a
    addTask(p, id(4), u"whatever"_s, board, todo, 1, TaskPriority::urgent);
    addTask(p, id(6), u"twin"_s, board, todo, 2, TaskPriority::low);
    // Equal to id(6) in everything but the id and added after it, so only the id can put it first.
    addTask(p, id(5), u"twin"_s, board, todo, 2, TaskPriority::low);
    addTask(p, id(7), u"first"_s, board, todo, -3);
    addTask(p, id(8), u"elsewhere"_s, board, u"Doing"_s, 0);
    addTask(p, id(9), u"other board"_s, u"Ideas"_s, todo, 0);

    EXPECT_EQ(task::tasksInColumn(p, board, todo),
        (std::vector<ContentId> { id(7), id(4), id(3), id(2), id(5), id(6), id(1) }));
    // The status must match with its case.
    EXPECT_TRUE(task::tasksInColumn(p, board, u"to do"_s).empty());
}

// The index given is a gap in the column as it is displayed, with the dragged task still in it.
// The result is the position once that task has been taken out, so it is one less when the task
// stood above the gap: id(1) dropped at 2 passes only "b" and lands at 1.
TEST(TaskBoards, DropIndex)
{
    project::Project p;
    const QString board = u"Tasks"_s;
    addTask(p, id(1), u"a"_s, board, u"To Do"_s, 0);
    addTask(p, id(2), u"b"_s, board, u"To Do"_s, 1);
    addTask(p, id(3), u"c"_s, board, u"To Do"_s, 2);
    addTask(p, id(4), u"d"_s, board, u"Doing"_s, 0);

    const struct
    {
        const char *name;
        ContentId task;
        const char16_t *status;
        // A value of -1 means the end of the column: 3 for a task coming from elsewhere, but 2 for
        // one that is already among the three.
        int index;
        int expected;
    } rows[] = {
        { "end of the column", id(4), u"To Do", -1, 3 },
        { "end of the own column", id(1), u"To Do", -1, 2 },
        { "lower in the own column", id(1), u"To Do", 2, 1 },
        { "higher in the own column", id(3), u"To Do", 0, 0 },
        { "onto its own place", id(2), u"To Do", 1, 1 },
        { "into another column", id(1), u"Doing", 1, 1 },
        { "unknown task", ContentId::create(), u"To Do", 2, 2 },
    };
    // A task that is unknown or in another column takes no place in this one, so its index comes
    // back as given.
    for (const auto &row : rows)
        EXPECT_EQ(task::dropIndex(p, board, row.task, QString::fromUtf16(row.status), row.index), row.expected)
            << row.name;
}

namespace {

// Three tasks in "To Do" and two in "Doing", with sortIndex values that are
// not yet 0, 1, 2 so that renumbering shows, plus a task on another board
// with the same status that a move must leave alone, and an object that is
// no task.
void addBoard(project::Project &p)
{
    addTask(p, id(1), u"one"_s, u"Tasks"_s, u"To Do"_s, 10);
    addTask(p, id(2), u"two"_s, u"Tasks"_s, u"To Do"_s, 20);
    addTask(p, id(3), u"three"_s, u"Tasks"_s, u"To Do"_s, 30);
    addTask(p, id(4), u"four"_s, u"Tasks"_s, u"Doing"_s, 5);
    addTask(p, id(5), u"five"_s, u"Tasks"_s, u"Doing"_s, 7);
    addTask(p, id(6), u"six"_s, u"Ideas"_s, u"Doing"_s, 3);
    // The target of the row "not a task" below: its id exists in the project, but the move must
    // leave everything as it is.
    p.addObject(std::make_unique<content::ContentObject>(id(7), content::ObjectKind::document));
}

std::vector<ContentId> column(const project::Project &p, const char16_t *status)
{
    return task::tasksInColumn(p, u"Tasks"_s, QString::fromUtf16(status));
}

} // namespace

class MoveTask : public ::testing::Test
{
protected:
    void SetUp() override { addBoard(p); }
    // The member hides the free function of the same name, so the call needs the leading colons to
    // reach it.
    std::vector<ContentId> column(const char16_t *status) const { return ::column(p, status); }

    project::Project p;
};

// Each row pushes one move and compares the order in both columns, then undoes, redoes and undoes
// again. The orders show where the task landed; placements shows whether the stored numbers came
// back too.
TEST(MoveTaskCommand, UndoAndRedoExactly)
{
    using Placements = std::vector<std::pair<QString, int>>;
    const struct
    {
        const char *name;
        ContentId task;
        const char16_t *status;
        // The place in the target column counted without the moved task: id(1) at 2 in "To Do"
        // ends up behind id(2) and id(3). Values out of range go to the nearest end, so -1 means
        // first here, while for dropIndex it means the end.
        int position;
        std::vector<ContentId> toDo;
        std::vector<ContentId> doing;
    } rows[] = {
        { "second of To Do to the top of Doing", id(2), u"Doing", 0, { id(1), id(3) }, { id(2), id(4), id(5) } },
        { "position beyond the end goes last", id(2), u"Doing", 99, { id(1), id(3) }, { id(4), id(5), id(2) } },
        { "negative position goes first", id(5), u"Doing", -1, { id(1), id(2), id(3) }, { id(5), id(4) } },
        { "within the column", id(1), u"To Do", 2, { id(2), id(3), id(1) }, { id(4), id(5) } },
        { "to a further column", id(3), u"Review", 0, { id(1), id(2) }, { id(4), id(5) } },
        { "empty status changes nothing", id(2), u"", 0, { id(1), id(2), id(3) }, { id(4), id(5) } },
        { "no such task", ContentId::create(), u"Doing", 0, { id(1), id(2), id(3) }, { id(4), id(5) } },
        { "not a task", id(7), u"Doing", 0, { id(1), id(2), id(3) }, { id(4), id(5) } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new project for each row, so that no row builds on the move of another.
        project::Project p;
        addBoard(p);
        const Placements before = placements(p);
        undo::UndoStack stack;
        auto command
            = std::make_unique<task::MoveTaskCommand>(&p, row.task, QString::fromUtf16(row.status), row.position);
        // Read before the push, which takes the command away from this pointer.
        EXPECT_EQ(command->text(), u"Move task");
        stack.push(std::move(command));
        EXPECT_EQ(column(p, u"To Do"), row.toDo);
        EXPECT_EQ(column(p, u"Doing"), row.doing);
        // The numbers after the first push are what the redo below must reproduce.
        const Placements after = placements(p);
        EXPECT_EQ(p.objectAs<Task>(id(6))->sortIndex(), 3); // another board is never touched
        stack.undo();
        EXPECT_EQ(placements(p), before);
        stack.redo();
        EXPECT_EQ(placements(p), after);
        // The second undo catches a command whose redo spoils the old state it has kept.
        stack.undo();
        EXPECT_EQ(placements(p), before);
    }
}

TEST_F(MoveTask, RenumbersBothColumnsFromZero)
{
    task::MoveTaskCommand command(&p, id(2), u"Doing"_s, 0);
    command.redo();
    // Listed by id, not by column: one and three are 0 and 1 in "To Do"; two, four and five are 0,
    // 1 and 2 in "Doing". The last pair only looks like the next number: it is six on the board
    // "Ideas", which keeps its 3.
    EXPECT_EQ(placements(p),
        (std::vector<std::pair<QString, int>> { { u"To Do"_s, 0 }, { u"Doing"_s, 0 }, { u"To Do"_s, 1 },
            { u"Doing"_s, 1 }, { u"Doing"_s, 2 }, { u"Doing"_s, 3 } }));
    command.undo();
    // The original 30 must return, not a number that merely gives the same order.
    EXPECT_EQ(p.objectAs<Task>(id(3))->sortIndex(), 30);
    EXPECT_EQ(p.objectAs<Task>(id(2))->status(), u"To Do");
}

// A drag as the board view does it: dropIndex, then a move to that position
// keeps the other tasks in their order.
TEST_F(MoveTask, DragDownWithinTheColumnIsStable)
{
    // The drop at 2 lies between two and three. Without one, the column is two, three, so the
    // place between them is 1; passing 2 on to the move would put the task last.
    const int position = task::dropIndex(p, u"Tasks"_s, id(1), u"To Do"_s, 2);
    EXPECT_EQ(position, 1);
    task::MoveTaskCommand command(&p, id(1), u"To Do"_s, position);
    command.redo();
    EXPECT_EQ(column(u"To Do"), (std::vector<ContentId> { id(2), id(1), id(3) }));
    command.redo(); // moving again to the same place changes nothing
    EXPECT_EQ(column(u"To Do"), (std::vector<ContentId> { id(2), id(1), id(3) }));
}
