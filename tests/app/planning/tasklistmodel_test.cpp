/*
 * Exercises TaskListModel from the outside: tasks go into a workspace's project, setWorkspace()
 * binds the model to it, and the tests read rows, ids and check states back. Ticking goes through
 * setData(), which is expected to push a command on the workspace's undo stack and leave the row
 * in place until reload(). Filling the project directly leaves that stack empty, so its count
 * measures what the model pushed. In the closing test commands, an undo and a save from outside
 * change the project, and the model has to follow.
 */
#include "app/planning/tasklistmodel.h"

#include "app/workspace/workspace.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskcommands.h"
#include "support/appfixture.h"
#include "support/modelsignals.h"
#include "support/savedworkspace.h"

#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <memory>

using iw::app::planning::TaskListModel;
using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::task::Task;
using iw::core::task::TaskPriority;

namespace {

class TaskListModelTest : public ::testing::Test
{
protected:
    // Members are initialised before this body runs, so userData is in place by the time the
    // workspace is built. The workspace starts as a null pointer and is created here so that it
    // comes after ensureApplication().
    TaskListModelTest()
    {
        iw::test::ensureApplication();
        workspace = std::make_unique<Workspace>();
    }

    // The project takes ownership of the task; the returned pointer is borrowed and goes stale
    // with the workspace. The default id is evaluated per call, so tasks without an explicit id
    // get one of their own.
    Task *add(const QString &title, TaskPriority priority = TaskPriority::normal, bool done = false,
        ContentId id = ContentId::create())
    {
        auto task = std::make_unique<Task>(id, title);
        task->setPriority(priority);
        task->setDone(done);
        return static_cast<Task *>(workspace->project().addObject(std::move(task)));
    }

    QStringList rows() const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.data(model.index(row)).toString();
        return result;
    }

    // Destruction runs from the bottom up: the model goes before the workspace it points at, and
    // the workspace before userData.
    iw::test::TemporaryUserData userData;
    std::unique_ptr<Workspace> workspace;
    TaskListModel model;
};

} // namespace

TEST_F(TaskListModelTest, OrdersOpenFirstThenPriorityTitleAndIdText)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Fixed ids make the tie between the two "same" tasks predictable. The higher one is added
    // first, so insertion order alone would give the wrong rows.
    const ContentId lowId(QUuid::fromString(u"00000000-0000-4000-8000-000000000001"_qs));
    const ContentId highId(QUuid::fromString(u"f0000000-0000-4000-8000-000000000001"_qs));
    add(u"same"_qs, TaskPriority::low, false, highId);
    add(u"same"_qs, TaskPriority::low, false, lowId);
    add(u"finished urgent"_qs, TaskPriority::urgent, true);
    add(u"normal"_qs);
    add(u"b"_qs, TaskPriority::high);
    // Both are open and high with random ids, so the title has to decide: "B" (U+0042) comes
    // before "b" (U+0062). A comparison blind to case would leave the outcome to the ids.
    add(u"B"_qs, TaskPriority::high);
    add(u"urgent"_qs, TaskPriority::urgent);
    add(u"finished low"_qs, TaskPriority::low, true);
    Task *board = add(u"on another board"_qs, TaskPriority::normal);
    board->setBoard(u"Submissions"_qs);
    board->setStatus(u"Querying"_qs);
    // Due dates play no part in the order.
    workspace->project().objectAs<Task>(lowId)->setDueDate(QDate(2020, 1, 1));
    // A project holds more than tasks. This document is the tenth object, and nine rows are
    // expected below.
    workspace->project().addObject(std::make_unique<iw::core::content::ContentObject>(
        ContentId::create(), iw::core::content::ObjectKind::document));

    model.setWorkspace(workspace.get());
    // Done state outweighs priority: "finished urgent" stands below the low "same" tasks. Within
    // normal priority, "normal" precedes "on another board" by title, which also shows that board
    // and status do not filter.
    EXPECT_EQ(rows(),
        QStringList({ u"urgent"_qs, u"B"_qs, u"b"_qs, u"normal"_qs, u"on another board"_qs,
            u"same  (due 2020-01-01)"_qs, u"same"_qs, u"finished urgent"_qs, u"finished low"_qs }));
    EXPECT_EQ(model.taskIdAt(model.index(5)), lowId);
    EXPECT_EQ(model.taskIdAt(model.index(6)), highId);
    EXPECT_TRUE(model.taskIdAt(QModelIndex()).isNull());
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
}

TEST_F(TaskListModelTest, DisplayAndCheckStateRoles)
{
    Task *due = add(u"Send draft"_qs);
    due->setDueDate(QDate(2026, 3, 5));
    Task *open = add(u"Open %2 task"_qs, TaskPriority::low);
    Task *done = add(u"Done task"_qs, TaskPriority::low, true);
    model.setWorkspace(workspace.get());

    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.taskIdAt(model.index(0)), due->id());
    EXPECT_EQ(model.data(model.index(0)), QVariant(u"Send draft  (due 2026-03-05)"_qs));
    // A title holding a placeholder is shown as it is.
    EXPECT_EQ(model.taskIdAt(model.index(1)), open->id());
    EXPECT_EQ(model.data(model.index(1)), QVariant(u"Open %2 task"_qs));
    // 0 and 2 are the numeric values of Qt::Unchecked and Qt::Checked.
    EXPECT_EQ(model.data(model.index(1), Qt::CheckStateRole).toInt(), 0);
    EXPECT_EQ(model.taskIdAt(model.index(2)), done->id());
    EXPECT_EQ(model.data(model.index(2), Qt::CheckStateRole).toInt(), 2);
    EXPECT_FALSE(model.data(model.index(0), Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());

    EXPECT_TRUE(model.flags(model.index(0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(QModelIndex()).testFlag(Qt::ItemIsUserCheckable));
}

TEST_F(TaskListModelTest, TickingPushesOneStepAndKeepsTheRow)
{
    struct TaskListTickCase
    {
        const char *name;
        bool doneBefore;
        QVariant value;
        bool doneAfter;
        QString label; // empty: the task already is so, and nothing is pushed
    };
    // The value may arrive as a plain number or as Qt::CheckState; 2 means done, while 0 and 1
    // both mean open.
    const TaskListTickCase cases[] = {
        { "tick an open task", false, QVariant(2), true, u"Complete Task “task”"_qs },
        { "tick with the enum value", false, QVariant::fromValue(Qt::Checked), true, u"Complete Task “task”"_qs },
        { "untick a done task", true, QVariant(0), false, u"Reopen Task “task”"_qs },
        { "partial state means open", true, QVariant(1), false, u"Reopen Task “task”"_qs },
        { "tick an already done task", true, QVariant(2), true, {} },
    };
    for (const TaskListTickCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning destroys the previous round's workspace, which is why both ways on to the next
        // round unbind the model with setWorkspace(nullptr) first.
        workspace = std::make_unique<Workspace>();
        Task *task = add(u"task"_qs, TaskPriority::normal, c.doneBefore);
        // The urgent task has the same done state, so it sorts above and puts the tested task on
        // row 1, where a mix-up with row 0 would show.
        add(u"other"_qs, TaskPriority::urgent, c.doneBefore);
        model.setWorkspace(workspace.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QModelIndex index = model.index(1);
        ASSERT_EQ(model.taskIdAt(index), task->id());

        std::vector<QList<int>> changes;
        const QMetaObject::Connection connection = QObject::connect(&model, &QAbstractItemModel::dataChanged,
            [&](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                EXPECT_EQ(from, index);
                EXPECT_EQ(to, index);
                changes.push_back(roles);
            });
        EXPECT_TRUE(model.setData(index, c.value, Qt::CheckStateRole));
        // The slot writes to locals of this round, and the undo below changes the task again;
        // disconnecting here limits the count to what setData() emitted.
        QObject::disconnect(connection);

        EXPECT_EQ(task->done(), c.doneAfter);
        EXPECT_EQ(model.data(index, Qt::CheckStateRole).toInt(), c.doneAfter ? 2 : 0);
        // The row stays until the owner reloads.
        EXPECT_EQ(model.taskIdAt(index), task->id());
        if (c.label.isEmpty()) {
            EXPECT_TRUE(changes.empty());
            EXPECT_EQ(workspace->undoStack().undoCount(), 0);
            model.setWorkspace(nullptr);
            continue;
        }
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], QList<int>({ Qt::CheckStateRole, Qt::DisplayRole }));
        EXPECT_EQ(workspace->undoStack().undoCount(), 1);
        EXPECT_EQ(workspace->undoStack().undoText(), c.label);

        workspace->undoStack().undo();
        EXPECT_EQ(task->done(), c.doneBefore);
        model.setWorkspace(nullptr);
    }
}

TEST_F(TaskListModelTest, RefusesOtherRolesStaleRowsAndNoWorkspace)
{
    Task *task = add(u"task"_qs);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.setData(model.index(0), 2, Qt::CheckStateRole));

    model.setWorkspace(workspace.get());
    EXPECT_FALSE(model.setData(model.index(0), u"renamed"_qs, Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(0), 2, Qt::DisplayRole));
    EXPECT_FALSE(model.setData(QModelIndex(), 2, Qt::CheckStateRole));

    // The returned pointer keeps the task object alive, so the refusals below come from its
    // absence from the project, not from a destroyed object.
    const std::unique_ptr<iw::core::content::ContentObject> taken = workspace->project().takeObject(task->id());
    EXPECT_FALSE(model.data(model.index(0)).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.setData(model.index(0), 2, Qt::CheckStateRole));
    EXPECT_EQ(workspace->undoStack().undoCount(), 0);

    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TaskListModelTest, ReloadShowsTheNewOrder)
{
    add(u"a"_qs);
    add(u"b"_qs);
    model.setWorkspace(workspace.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // "a" is done now, yet its row stays first. The reload sorts again and puts it after the open
    // "b".
    EXPECT_TRUE(model.setData(model.index(0), 2, Qt::CheckStateRole));
    EXPECT_EQ(rows(), QStringList({ u"a"_qs, u"b"_qs }));
    model.reload();
    EXPECT_EQ(rows(), QStringList({ u"b"_qs, u"a"_qs }));
}

// Following the project events: a new task takes its place in the order, a
// ticked one keeps its row, a removed one goes, and a reload resets.
TEST(TaskListModelEvents, FollowsStepsUndoAndReload)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    const ContentId a = ContentId::create(), b = ContentId::create(), urgent = ContentId::create();
    const auto task = [](ContentId id, const QString &title, TaskPriority priority) {
        auto made = std::make_unique<Task>(id, title);
        made->setPriority(priority);
        return made;
    };
    iw::test::SavedWorkspace saved([&](iw::core::project::Project &p) {
        p.addObject(task(a, u"a"_qs, TaskPriority::normal));
        p.addObject(task(b, u"b"_qs, TaskPriority::high));
    });
    Workspace &workspace = *saved.workspace;
    iw::core::undo::UndoStack &stack = workspace.undoStack();
    TaskListModel model;
    model.setWorkspace(&workspace);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto shown = [&] {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.data(model.index(row)).toString()
                    + (model.data(model.index(row), Qt::CheckStateRole) == 2 ? u"+"_qs : QString());
        return rows.join(u'|');
    };

    // Each step names an action, the rows expected afterwards and the model signals it should
    // cause. The steps build on one another, so their order matters; the list starts out as b|a,
    // because b has the higher priority.
    iw::test::runFollowSteps(model,
        {
            { "a new urgent task",
                [&] {
                    stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
                        &workspace.project(), task(urgent, u"u"_qs, TaskPriority::urgent)));
                },
                u"u|b|a"_qs, u"inserted 1"_qs },
            { "ticking",
                [&] {
                    stack.push(std::make_unique<iw::core::task::SetTaskDoneCommand>(
                        workspace.project().objectAs<Task>(b), true));
                },
                u"u|b+|a"_qs, u"data"_qs },
            { "a removal",
                [&] {
                    // b+ keeps its place here, although a full sort would put it last. The undo
                    // that follows has to insert u at the top of a list that is no longer in
                    // sorted order.
                    stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&workspace.project(), urgent));
                },
                u"b+|a"_qs, u"removed 1"_qs },
            { "its undo", [&] { stack.undo(); }, u"u|b+|a"_qs, u"inserted 1"_qs },
            { "a reload after another program's save",
                [&] {
                    // The project on disk has neither u nor the tick on b, as those steps were not
                    // saved. Once the outside save makes a urgent, the reload therefore gives a|b,
                    // without a +.
                    saved.saveFromOutside([&](iw::core::project::Project &other) {
                        other.objectAs<Task>(a)->setPriority(TaskPriority::urgent);
                    });
                    ASSERT_TRUE(workspace.reloadFromDisk().ok());
                },
                u"a|b"_qs, u"reset 1"_qs },
        },
        shown);
}
