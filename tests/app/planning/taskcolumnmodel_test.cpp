#include "app/planning/taskcolumnmodel.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "core/task/taskcommands.h"
#include "support/appfixture.h"
#include "support/modelsignals.h"
#include "support/savedworkspace.h"

#include <QtCore/QMimeData>
#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using iw::app::planning::TaskColumnModel;
using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::task::Task;

namespace {

struct TaskColumnMove
{
    ContentId taskId;
    QString toStatus;
    int row = 0;
};

// A board "Tasks" whose "To Do" column holds first, second and third (in
// sort-index order), one task in "Doing" and one on another board.
class TaskColumnModelTest : public ::testing::Test
{
protected:
    TaskColumnModelTest()
    {
        iw::test::ensureApplication();
        workspace = std::make_unique<Workspace>();
        first = add(u"first"_qs, u"To Do"_qs, 1);
        second = add(u"second"_qs, u"To Do"_qs, 2);
        third = add(u"third"_qs, u"To Do"_qs, 3);
        doing = add(u"doing"_qs, u"Doing"_qs, 1);
        Task *elsewhere = add(u"elsewhere"_qs, u"To Do"_qs, 0);
        elsewhere->setBoard(u"Submissions"_qs);
        QObject::connect(
            &model, &TaskColumnModel::moveRequested, &model, [this](ContentId id, const QString &status, int row) {
                moves.push_back({ id, status, row });
            });
    }

    Task *add(const QString &title, const QString &status, int sortIndex)
    {
        auto task = std::make_unique<Task>(ContentId::create(), title);
        task->setStatus(status);
        task->setSortIndex(sortIndex);
        return static_cast<Task *>(workspace->project().addObject(std::move(task)));
    }

    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.data(model.index(row)).toString();
        return result;
    }

    static std::unique_ptr<QMimeData> payload(
        const QByteArray &bytes, const QString &type = TaskColumnModel::mimeType())
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, bytes);
        return data;
    }

    iw::test::TemporaryUserData userData;
    std::unique_ptr<Workspace> workspace;
    Task *first = nullptr;
    Task *second = nullptr;
    Task *third = nullptr;
    Task *doing = nullptr;
    TaskColumnModel model;
    std::vector<TaskColumnMove> moves;
};

} // namespace

TEST_F(TaskColumnModelTest, WithoutWorkspaceTheColumnIsEmpty)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0)).isValid());
    EXPECT_TRUE(model.taskId(model.index(0)).isNull());

    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
    EXPECT_EQ(model.rowCount(), 3);
    model.setColumn(nullptr, u"Tasks"_qs, u"To Do"_qs);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TaskColumnModelTest, ListsTheColumnInBoardOrderWithExactRoles)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    second->setDueDate(QDate(2026, 3, 5));
    second->setDescription(u"Call the editor"_qs);
    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);

    EXPECT_EQ(titles(), QStringList({ u"first"_qs, u"second"_qs, u"third"_qs }));
    EXPECT_EQ(model.rowCount(model.index(0)), 0);
    const QModelIndex index = model.index(1);
    EXPECT_EQ(model.taskId(index), second->id());
    EXPECT_EQ(model.data(index, Qt::DisplayRole), QVariant(u"second"_qs));
    EXPECT_EQ(model.data(index, Qt::UserRole + 1), QVariant(QDate(2026, 3, 5)));
    EXPECT_EQ(model.data(index, Qt::UserRole + 2), QVariant(u"Call the editor"_qs));
    EXPECT_EQ(model.data(index, Qt::UserRole + 3), QVariant(second->id().toString()));
    EXPECT_EQ(model.data(index, Qt::UserRole + 3).toString().size(), 36);
    EXPECT_FALSE(model.data(index, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(index, Qt::UserRole + 4).isValid());

    // No due date: an invalid QDate, not an invalid variant.
    const QVariant due = model.data(model.index(0), Qt::UserRole + 1);
    EXPECT_EQ(due.typeId(), QMetaType::QDate);
    EXPECT_FALSE(due.toDate().isValid());

    // The other column of the same board.
    model.setColumn(workspace.get(), u"Tasks"_qs, u"Doing"_qs);
    EXPECT_EQ(titles(), QStringList({ u"doing"_qs }));
}

TEST_F(TaskColumnModelTest, RowWhoseTaskWentShowsNothing)
{
    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
    const std::unique_ptr<iw::core::content::ContentObject> taken = workspace->project().takeObject(second->id());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.data(model.index(1)).isValid());
    EXPECT_FALSE(model.data(model.index(1), Qt::UserRole + 3).isValid());
}

TEST_F(TaskColumnModelTest, DragPayloadIsTheFirstTaskIdAsUuidText)
{
    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
    EXPECT_EQ(model.mimeTypes(), QStringList({ u"application/x-inkwarden-task-id"_qs }));

    const std::unique_ptr<QMimeData> data(model.mimeData({ QModelIndex(), model.index(2), model.index(0) }));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList({ u"application/x-inkwarden-task-id"_qs }));
    const QByteArray bytes = data->data(u"application/x-inkwarden-task-id"_qs);
    EXPECT_EQ(bytes.size(), 36);
    EXPECT_EQ(bytes, third->id().toString().toUtf8());

    EXPECT_EQ(model.mimeData({}), nullptr);
    EXPECT_EQ(model.mimeData({ QModelIndex() }), nullptr);
}

TEST_F(TaskColumnModelTest, FlagsAndDropActions)
{
    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
    const Qt::ItemFlags item = model.flags(model.index(0));
    EXPECT_TRUE(
        item.testFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled));
    const Qt::ItemFlags empty = model.flags(QModelIndex());
    EXPECT_TRUE(empty.testFlag(Qt::ItemIsDropEnabled));
    EXPECT_FALSE(empty.testFlag(Qt::ItemIsDragEnabled));
    EXPECT_EQ(model.supportedDropActions(), Qt::DropActions(Qt::MoveAction));
}

TEST_F(TaskColumnModelTest, DropsOnlyAskForAMove)
{
    struct TaskColumnDropCase
    {
        const char *name;
        std::function<std::unique_ptr<QMimeData>(const ContentId &)> data;
        Qt::DropAction action;
        int row;
        int parentRow; // -1: no parent
        bool result;
        std::optional<int> emittedRow; // none: nothing emitted
    };
    const auto idText = [](const ContentId &id) { return id.toString().toUtf8(); };
    const TaskColumnDropCase cases[] = {
        { "on the third item", [&](const ContentId &id) { return payload(idText(id)); }, Qt::MoveAction, -1, 2, false,
            2 },
        { "below the last item", [&](const ContentId &id) { return payload(idText(id)); }, Qt::MoveAction, -1, -1,
            false, -1 },
        { "between two items", [&](const ContentId &id) { return payload(idText(id)); }, Qt::MoveAction, 1, -1, false,
            1 },
        { "braced uuid", [&](const ContentId &id) { return payload('{' + idText(id) + '}'); }, Qt::MoveAction, 0, -1,
            false, 0 },
        { "ignore action", [&](const ContentId &id) { return payload(idText(id)); }, Qt::IgnoreAction, 0, -1, true,
            std::nullopt },
        { "not a uuid", [&](const ContentId &) { return payload("not a task id"); }, Qt::MoveAction, 0, -1, false,
            std::nullopt },
        { "null uuid", [&](const ContentId &) { return payload(ContentId().toString().toUtf8()); }, Qt::MoveAction, 0,
            -1, false, std::nullopt },
        { "other mime type",
            [&](const ContentId &id) { return payload(idText(id), u"application/x-inkwarden-document-id"_qs); },
            Qt::MoveAction, 0, -1, false, std::nullopt },
        { "no data", [&](const ContentId &) { return std::unique_ptr<QMimeData>(); }, Qt::MoveAction, 0, -1, false,
            std::nullopt },
    };
    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
    for (const TaskColumnDropCase &c : cases) {
        SCOPED_TRACE(c.name);
        moves.clear();
        // The dragged task comes from the "Doing" column: the move names this column's status.
        const std::unique_ptr<QMimeData> data = c.data(doing->id());
        const QModelIndex parent = c.parentRow < 0 ? QModelIndex() : model.index(c.parentRow);
        EXPECT_EQ(model.dropMimeData(data.get(), c.action, c.row, 0, parent), c.result);
        if (!c.emittedRow) {
            EXPECT_TRUE(moves.empty());
            continue;
        }
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].taskId, doing->id());
        EXPECT_EQ(moves[0].toStatus, u"To Do"_qs);
        EXPECT_EQ(moves[0].row, *c.emittedRow);
        // The model never moves rows itself.
        EXPECT_EQ(titles(), QStringList({ u"first"_qs, u"second"_qs, u"third"_qs }));
    }
}

TEST_F(TaskColumnModelTest, BoardAnswersAMoveWithOneUndoableCommand)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
    // What the board does with the signal: an insertion index, a move command, a reload.
    QObject::connect(
        &model, &TaskColumnModel::moveRequested, &model, [this](ContentId id, const QString &status, int row) {
            const int position = iw::core::task::dropIndex(workspace->project(), u"Tasks"_qs, id, status, row);
            workspace->undoStack().push(
                std::make_unique<iw::core::task::MoveTaskCommand>(&workspace->project(), id, status, position));
            model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
        });

    const std::unique_ptr<QMimeData> data(model.mimeData({ model.index(0) }));
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, QModelIndex()));
    EXPECT_EQ(titles(), QStringList({ u"second"_qs, u"third"_qs, u"first"_qs }));

    const std::unique_ptr<QMimeData> fromDoing = payload(doing->id().toString().toUtf8());
    EXPECT_FALSE(model.dropMimeData(fromDoing.get(), Qt::MoveAction, -1, 0, model.index(1)));
    EXPECT_EQ(titles(), QStringList({ u"second"_qs, u"doing"_qs, u"third"_qs, u"first"_qs }));
    EXPECT_EQ(doing->status(), u"To Do"_qs);

    EXPECT_EQ(workspace->undoStack().undoCount(), 2);
    workspace->undoStack().undo();
    model.setColumn(workspace.get(), u"Tasks"_qs, u"To Do"_qs);
    EXPECT_EQ(titles(), QStringList({ u"second"_qs, u"third"_qs, u"first"_qs }));
    EXPECT_EQ(doing->status(), u"Doing"_qs);
}

// Following the project events: moves within the column, out of it and into
// it are row moves, removes and inserts; an edit is a data change; a reload
// resets.
TEST(TaskColumnModelEvents, FollowsStepsUndoAndReload)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    const ContentId first = ContentId::create(), second = ContentId::create(), third = ContentId::create(),
                    doing = ContentId::create();
    iw::test::SavedWorkspace saved([&](iw::core::project::Project &p) {
        const auto add = [&](ContentId id, const QString &title, const QString &status, int sortIndex) {
            auto task = std::make_unique<Task>(id, title);
            task->setStatus(status);
            task->setSortIndex(sortIndex);
            p.addObject(std::move(task));
        };
        add(first, u"first"_qs, u"To Do"_qs, 0);
        add(second, u"second"_qs, u"To Do"_qs, 1);
        add(third, u"third"_qs, u"To Do"_qs, 2);
        add(doing, u"doing"_qs, u"Doing"_qs, 0);
    });
    Workspace &workspace = *saved.workspace;
    iw::core::undo::UndoStack &stack = workspace.undoStack();
    TaskColumnModel model;
    model.setColumn(&workspace, u"Tasks"_qs, u"To Do"_qs);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto move = [&](ContentId id, const QString &status, int position) {
        stack.push(std::make_unique<iw::core::task::MoveTaskCommand>(&workspace.project(), id, status, position));
    };
    const auto shown = [&] {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.data(model.index(row)).toString();
        return rows.join(u'|');
    };

    iw::test::runFollowSteps(model,
        {
            { "a move within the column", [&] { move(third, u"To Do"_qs, 0); }, u"third|first|second"_qs,
                u"moved 1, data"_qs },
            { "its undo", [&] { stack.undo(); }, u"first|second|third"_qs, u"moved 1, data"_qs },
            { "a move to another column", [&] { move(first, u"Doing"_qs, 0); }, u"second|third"_qs,
                u"removed 1, data"_qs },
            { "a move into the column", [&] { move(doing, u"To Do"_qs, 1); }, u"second|doing|third"_qs,
                u"inserted 1, data"_qs },
            { "a title edit",
                [&] {
                    stack.push(std::make_unique<iw::core::task::SetTaskTitleCommand>(
                        workspace.project().objectAs<Task>(second), u"2nd"_qs));
                },
                u"2nd|doing|third"_qs, u"data"_qs },
            { "a reload after another program's save",
                [&] {
                    saved.saveFromOutside(
                        [&](iw::core::project::Project &other) { other.objectAs<Task>(third)->setTitle(u"3rd"_qs); });
                    ASSERT_TRUE(workspace.reloadFromDisk().ok());
                },
                u"first|second|3rd"_qs, u"reset 1"_qs },
        },
        shown);
}
