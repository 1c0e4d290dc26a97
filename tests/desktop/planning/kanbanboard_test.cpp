/*
 * Tests a KanbanBoard on a test project: which board and columns it shows, and how dropping,
 * adding, deleting and folding cards change the project and the undo stack. Tasks are put into the
 * project first, and refresh() then brings the columns up to date. Columns are found by the status
 * in their list view's object name, while the order of cards is mostly read from the project.
 * Drops are sent as real Qt events or passed to handleMoveRequested directly, and message boxes
 * get their answer set up before they open.
 */
#include "desktop/planning/kanbanboard.h"

#include "app/planning/taskcolumnmodel.h"
#include "core/task/taskboard.h"
#include "core/undo/undostack.h"
#include "support/modalanswers.h"
#include "support/planningproject.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QDrag>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>

#include <gtest/gtest.h>

namespace iw::desktop::planning {
namespace {

using core::foundation::ContentId;
using core::task::Task;

class Board : public ::testing::Test
{
protected:
    Board()
    {
        // A fixed size gives the columns room, which the tests that click or drop at a point
        // depend on.
        board.resize(1000, 600);
        board.setWorkspace(planning.workspace.get());
    }
    void TearDown() override { test::stopModalAnswers(); }

    // The object name is the bare status. The visible header also carries the number of cards, as
    // in "To Do  (1)".
    QStringList columnTitles() const
    {
        QStringList titles;
        for (QListView *view : board.columnViews())
            titles.append(view->objectName());
        return titles;
    }

    // Null when the shown board has no such column. Tests that may have caused a rebuild ask again
    // instead of keeping the old pointer.
    QListView *column(const QString &status) const
    {
        for (QListView *view : board.columnViews()) {
            if (view->objectName() == status)
                return view;
        }
        return nullptr;
    }

    // Reads the project and not the view, so it tells what was stored, in column order, for the
    // board now shown.
    QStringList titlesIn(const QString &status) const
    {
        QStringList titles;
        for (const ContentId &id : core::task::tasksInColumn(planning.project(), board.boardName(), status))
            titles.append(planning.project().objectAs<Task>(id)->title());
        return titles;
    }

    // Drags the payload over the view and drops it at the point, as the
    // window system delivers a drag from another column.
    void dropOn(QListView *view, QMimeData *payload, const QPoint &at)
    {
        // A scroll area takes drag events through its viewport, so they are sent there and `at` is
        // in viewport coordinates.
        QWidget *target = view->viewport();
        // Enter, move and drop follow each other as in a real drag, since a view decides on the
        // first two whether it takes the payload. sendEvent returns once the event is handled, so
        // the events can live on the stack, and the payload stays the caller's.
        QDragEnterEvent enter(at, Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    // The caller owns the result. It carries the task's id as UTF-8 text under the column model's
    // own type, the form a column expects from another.
    QMimeData *taskPayload(const Task &task) const
    {
        auto *payload = new QMimeData;
        payload->setData(app::planning::TaskColumnModel::mimeType(), task.id().toString().toUtf8());
        return payload;
    }

    void showBoard()
    {
        board.show();
        // A failed ASSERT leaves only this function, which must return void for that; the calling
        // test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    }

    // The board works on this workspace, so it is declared after `planning` and destroyed before
    // it.
    test::PlanningProject planning;
    KanbanBoard board;
};

TEST_F(Board, ANewProjectShowsTheThreeColumnsAndTheSubmissionsBoardItsFour)
{
    EXPECT_EQ(board.boardCombo()->currentText(), QStringLiteral("Tasks"));
    EXPECT_EQ(
        columnTitles(), (QStringList { QStringLiteral("To Do"), QStringLiteral("Doing"), QStringLiteral("Done") }));
    board.boardCombo()->setCurrentText(QStringLiteral("Submissions"));
    EXPECT_EQ(columnTitles(),
        (QStringList { QStringLiteral("Querying"), QStringLiteral("Submitted"), QStringLiteral("Accepted"),
            QStringLiteral("Rejected") }));
}

TEST_F(Board, OpensOnTheFirstBoardWithTasksAndThenKeepsTheWritersChoice)
{
    // Nothing on "Tasks", the first board of the list.
    planning.addTask(QStringLiteral("Query Ada"), QStringLiteral("Querying"), QStringLiteral("Submissions"));
    // Research has a card too, so Submissions must win by its place in the list and not as the
    // only board in use.
    planning.addTask(QStringLiteral("Map the ruins"), QStringLiteral("To Do"), QStringLiteral("Research"));
    EXPECT_EQ(board.boardName(), QStringLiteral("Submissions"));
    EXPECT_EQ(titlesIn(QStringLiteral("Querying")), QStringList { QStringLiteral("Query Ada") });

    board.boardCombo()->setCurrentText(QStringLiteral("Tasks"));
    board.refresh();
    EXPECT_EQ(board.boardName(), QStringLiteral("Tasks")) << "the writer's choice, empty or not, stays";
}

// "Waiting" is added before "Blocked" but shown after it, so the extra columns follow the alphabet
// and not the order in which tasks arrived.
TEST_F(Board, OtherStatusesAddSortedColumnsAfterDone)
{
    planning.addTask(QStringLiteral("a"), QStringLiteral("Waiting"));
    planning.addTask(QStringLiteral("b"), QStringLiteral("Blocked"));
    board.refresh();
    EXPECT_EQ(columnTitles(),
        (QStringList { QStringLiteral("To Do"), QStringLiteral("Doing"), QStringLiteral("Done"),
            QStringLiteral("Blocked"), QStringLiteral("Waiting") }));
}

TEST_F(Board, WithoutAWorkspaceThereAreNoColumns)
{
    board.setWorkspace(nullptr);
    EXPECT_EQ(board.boardCombo()->count(), 0);
    EXPECT_TRUE(board.columnViews().isEmpty());
}

TEST_F(Board, DroppingACardOnAnotherColumnIsOneMoveStep)
{
    Task *first = planning.addTask(QStringLiteral("First"), QStringLiteral("To Do"), QStringLiteral("Tasks"), 0);
    planning.addTask(QStringLiteral("Second"), QStringLiteral("Doing"), QStringLiteral("Tasks"), 0);
    board.refresh();
    showBoard();
    QSignalSpy changed(&board, &KanbanBoard::tasksChanged);
    QListView *doing = column(QStringLiteral("Doing"));
    ASSERT_NE(doing, nullptr);
    // Below the last card: the end of the column.
    std::unique_ptr<QMimeData> payload(taskPayload(*first));
    dropOn(doing, payload.get(), QPoint(20, doing->viewport()->height() - 5));
    EXPECT_EQ(first->status(), QStringLiteral("Doing"));
    EXPECT_EQ(titlesIn(QStringLiteral("Doing")), (QStringList { QStringLiteral("Second"), QStringLiteral("First") }));
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Move Task “First”") });
    EXPECT_EQ(changed.count(), 1);
    // A single undo takes back the whole drop, so the change of column and the place in it belong
    // to one step.
    planning.stack().undo();
    EXPECT_EQ(first->status(), QStringLiteral("To Do"));
}

struct ForeignDrop
{
    const char *name;
    const char *format;
    // A function, because the task's id is known only once the test has created the task.
    std::function<QByteArray(const Task &)> bytes;
};

class BoardForeignDrop : public Board, public ::testing::WithParamInterface<ForeignDrop>
{ };

TEST_P(BoardForeignDrop, IsIgnored)
{
    // With only a title given, the task starts in "To Do", so a drop on "Done" that was taken by
    // mistake would show in its status.
    Task *task = planning.addTask(QStringLiteral("First"));
    board.refresh();
    showBoard();
    QSignalSpy changed(&board, &KanbanBoard::tasksChanged);
    auto payload = std::make_unique<QMimeData>();
    payload->setData(QString::fromLatin1(GetParam().format), GetParam().bytes(*task));
    dropOn(column(QStringLiteral("Done")), payload.get(), QPoint(20, 20));
    EXPECT_EQ(task->status(), QStringLiteral("To Do"));
    EXPECT_FALSE(planning.stack().canUndo());
    EXPECT_EQ(changed.count(), 0);
}

// The rows fail at different points: a real id under the wrong type, the right type with an id no
// task has, and the right type with text that is no id. The type must equal
// TaskColumnModel::mimeType(), or the last two would stop at the same check as the first.
const ForeignDrop foreignDrops[] = {
    { "PlainTextNamingTheTask", "text/plain", [](const Task &task) { return task.id().toString().toUtf8(); } },
    { "TaskTypeNamingNoTask", "application/x-inkwarden-task-id",
        [](const Task &) { return ContentId::create().toString().toUtf8(); } },
    { "TaskTypeWithGarbage", "application/x-inkwarden-task-id", [](const Task &) { return QByteArray("not an id"); } },
};

INSTANTIATE_TEST_SUITE_P(Rows, BoardForeignDrop, ::testing::ValuesIn(foreignDrops),
    [](const ::testing::TestParamInfo<ForeignDrop> &row) { return std::string(row.param.name); });

TEST_F(Board, TheColumnADragRunsFromOutlivesTheRebuildOfItsDrop)
{
    Task *task = planning.addTask(QStringLiteral("First"));
    board.refresh();
    QListView *source = column(QStringLiteral("To Do"));
    // QPointer turns null when its object is deleted, which lets the test see when the column's
    // frame really goes.
    QPointer<QWidget> frame = source->parentWidget();
    // The view's drag is running: its QDrag is the view's child until it ends.
    QPointer<QDrag> drag = new QDrag(source);
    // A move into a status of its own adds a column: the columns are built
    // again (a move between the columns shown only moves rows).
    board.handleMoveRequested(task->id(), QStringLiteral("Blocked"), -1);
    // deleteLater() waits for an event loop, and none runs here, so the pending deletions are
    // carried out by hand. Without this the frame would be alive whether or not the board had kept
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked before the next line uses the pointer. The old column must be hidden at once, but
    // may not be deleted while the drag is its child.
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isHidden());
    // A second refresh with the drag still running must spare the frame as well.
    board.refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame.isNull());
    // This ends the drag; the refresh after it may then let the old column go.
    delete drag.data();
    board.refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(task->status(), QStringLiteral("Blocked"));
}

TEST_F(Board, AMoveBetweenShownColumnsMovesRowsKeepsTheColumnsAndTheirCountsFollow)
{
    Task *first = planning.addTask(QStringLiteral("First"), QStringLiteral("To Do"), QStringLiteral("Tasks"), 0);
    Task *second = planning.addTask(QStringLiteral("Second"), QStringLiteral("To Do"), QStringLiteral("Tasks"), 1);
    board.refresh();
    showBoard();
    QPointer<QListView> toDo = column(QStringLiteral("To Do"));
    QPointer<QListView> doing = column(QStringLiteral("Doing"));
    ASSERT_TRUE(toDo && doing);
    // The cast is unchecked and relies on the column views using a TaskColumnModel.
    auto *toDoModel = static_cast<app::planning::TaskColumnModel *>(toDo->model());
    // Second, in row 1, is made current. When First leaves row 0, the selection has to follow
    // Second to its new row.
    toDo->setCurrentIndex(toDo->model()->index(1, 0));
    ASSERT_EQ(toDoModel->taskId(toDo->currentIndex()), second->id());
    // A model reset would lose the current card, so rows must be removed and inserted instead. The
    // spy counts resets up to the end of the test, undo included.
    QSignalSpy resets(toDo->model(), &QAbstractItemModel::modelAboutToBeReset);
    // The column's frame holds both the list and its header, so the label is looked up from the
    // view's parent.
    const auto header = [](QListView *view) { return view->parentWidget()->findChild<QLabel *>()->text(); };

    board.handleMoveRequested(first->id(), QStringLiteral("Doing"), -1);
    ASSERT_EQ(first->status(), QStringLiteral("Doing"));
    EXPECT_EQ(column(QStringLiteral("To Do")), toDo.data()) << "the columns stay";
    EXPECT_EQ(toDo->model()->rowCount(), 1);
    EXPECT_EQ(doing->model()->rowCount(), 1);
    EXPECT_EQ(toDoModel->taskId(toDo->currentIndex()), second->id());
    EXPECT_EQ(header(toDo), QStringLiteral("To Do  (1)"));
    EXPECT_EQ(header(doing), QStringLiteral("Doing  (1)"));

    // The undo changes the project; refresh() then puts First back above Second, and the current
    // card must still be Second.
    planning.stack().undo();
    board.refresh();
    EXPECT_EQ(column(QStringLiteral("To Do")), toDo.data());
    EXPECT_EQ(toDo->model()->rowCount(), 2);
    EXPECT_EQ(toDoModel->taskId(toDo->currentIndex()), second->id());
    EXPECT_EQ(header(toDo), QStringLiteral("To Do  (2)"));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(Board, ACardDroppedOnItsOwnPlacePushesNothingAndOneLowerIsOneStep)
{
    Task *first = planning.addTask(QStringLiteral("First"), QStringLiteral("To Do"), QStringLiteral("Tasks"), 0);
    planning.addTask(QStringLiteral("Second"), QStringLiteral("To Do"), QStringLiteral("Tasks"), 1);
    planning.addTask(QStringLiteral("Third"), QStringLiteral("To Do"), QStringLiteral("Tasks"), 2);
    board.refresh();
    // Row 0 is where First already lies, so nothing changes and no step is pushed.
    board.handleMoveRequested(first->id(), QStringLiteral("To Do"), 0);
    EXPECT_FALSE(planning.stack().canUndo());
    // Row 2 is between Second and Third: First goes one place lower.
    board.handleMoveRequested(first->id(), QStringLiteral("To Do"), 2);
    // Rows are counted with First still in its place. Taking it out of row 0 moves the others up,
    // so row 2 becomes index 1, between Second and Third.
    EXPECT_EQ(titlesIn(QStringLiteral("To Do")),
        (QStringList { QStringLiteral("Second"), QStringLiteral("First"), QStringLiteral("Third") }));
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Move Task “First”") });
}

TEST_F(Board, AddCardLandsAtTheBottomOfTheShownBoardAndABlankTitleAddsNothing)
{
    // Old has place 5 and is the only card. A new card placed by the number of cards would get 1
    // and land above it, so the bottom has to be worked out from the places in use.
    planning.addTask(QStringLiteral("Old"), QStringLiteral("Querying"), QStringLiteral("Submissions"), 5);
    board.refresh();
    board.boardCombo()->setCurrentText(QStringLiteral("Submissions"));
    // Each column has an input of its own, reached through the frame, and the new card takes that
    // column's status.
    QLineEdit *input = column(QStringLiteral("Querying"))->parentWidget()->findChild<QLineEdit *>();
    QTest::keyClicks(input, QStringLiteral("   "));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(planning.stack().canUndo());
    // A refused title stays in the field, so the writer can go on typing.
    EXPECT_EQ(input->text(), QStringLiteral("   "));
    // The spaces around the title are cut before it is stored, as the card and the undo label
    // show.
    input->setText(QStringLiteral("  Harbour Review "));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(titlesIn(QStringLiteral("Querying")),
        (QStringList { QStringLiteral("Old"), QStringLiteral("Harbour Review") }));
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Add Task “Harbour Review”") });
}

TEST_F(Board, DeleteAsksWithTheTitleAndOnlyYesRemoves)
{
    Task *task = planning.addTask(QStringLiteral("Outline"));
    // Copied, because `task` must not be used once the deletion has gone through.
    const ContentId id = task->id();
    board.refresh();
    test::Told told;
    // Set up before deleteTask, which does not return until its message box is answered.
    test::answerMessageBox(QMessageBox::No, &told);
    board.deleteTask(id);
    EXPECT_EQ(told.text, QStringLiteral("Delete the task \"Outline\"?"));
    EXPECT_NE(planning.project().object(id), nullptr);
    test::answerMessageBox(QMessageBox::Yes);
    board.deleteTask(id);
    EXPECT_EQ(planning.project().object(id), nullptr);
    // One label only: the deletion answered with No left no step behind.
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Delete Task “Outline”") });
}

TEST_F(Board, ABoardWhoseLastTaskLeftFallsBackToTasks)
{
    Task *task = planning.addTask(QStringLiteral("Lone"), QStringLiteral("To Do"), QStringLiteral("Research"));
    board.refresh();
    board.boardCombo()->setCurrentText(QStringLiteral("Research"));
    EXPECT_EQ(board.boardName(), QStringLiteral("Research"));
    // The board "Research" is listed only because of this task. Moving the task away directly,
    // with no undo step, leaves the chosen board without a card, and the next refresh has to pick
    // another.
    task->setBoard(QStringLiteral("Tasks"));
    board.refresh();
    EXPECT_EQ(board.boardName(), QStringLiteral("Tasks"));
}

TEST_F(Board, TheFoldArrowTogglesDetailsAndTheStateSurvivesARefresh)
{
    Task *task = planning.addTask(QStringLiteral("Card"));
    task->setDescription(QStringLiteral("Long details that wrap over a few lines of the card."));
    board.refresh();
    showBoard();
    QListView *view = column(QStringLiteral("To Do"));
    const QRect item = view->visualRect(view->model()->index(0, 0));
    // The height with the details showing, to compare with the folded one.
    const int open = item.height();
    // Inside the 16-wide strip, below the 9 by 9 arrow.
    const QPoint strip(item.right() - 3 - 10 - 4, item.bottom() - 3 - 10 - 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, strip);
    // Folded cards are remembered by task id, so the state does not depend on a row or on a view
    // that a refresh may replace.
    EXPECT_TRUE(board.collapsedCards().contains(task->id().toString()));
    const int folded = view->visualRect(view->model()->index(0, 0)).height();
    EXPECT_LT(folded, open);
    board.refresh();
    view = column(QStringLiteral("To Do"));
    EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), folded);
    // Folding belongs to the view and not to the project, so it is no undo step.
    EXPECT_FALSE(planning.stack().canUndo());
}

TEST_F(Board, ACardWithoutDetailsIsTitlePlusTwentySixAndNeverUnderForty)
{
    planning.addTask(QStringLiteral("Plain"));
    Task *due = planning.addTask(QStringLiteral("Dated"), QStringLiteral("Doing"));
    due->setDueDate(QDate(2026, 1, 1));
    Task *blank = planning.addTask(QStringLiteral("Blank details"), QStringLiteral("Done"));
    // Spaces alone count as no details, so this card must be as low as one with no description.
    blank->setDescription(QStringLiteral("   "));
    board.refresh();
    for (const QString &status : { QStringLiteral("To Do"), QStringLiteral("Doing"), QStringLiteral("Done") }) {
        QListView *view = column(status);
        // Taking the option from the view gives the test the same font as the card, without which
        // the measured title would not match.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = QRect(0, 0, 200, 0);
        const QModelIndex index = view->model()->index(0, 0);
        QFont bold = option.font;
        bold.setWeight(QFont::Bold);
        // The title is measured in bold and wrapped at 200 - 26 = 174, the width left for it on a
        // card 200 wide. The height of 0 does not limit the result.
        const int title
            = static_cast<int>(QFontMetricsF(bold)
                                   .boundingRect(QRectF(0, 0, 200 - 26, 0), Qt::TextWordWrap, index.data().toString())
                                   .height());
        // A due date adds a line of 16, so 26 becomes 42. A title 20 high then gives 46 without a
        // date and 62 with one, while a title 10 high gives 36 and is raised to 40.
        const int extra = status == QStringLiteral("Doing") ? 42 : 26;
        EXPECT_EQ(view->itemDelegate()->sizeHint(option, index), QSize(200, std::max(title + extra, 40)))
            << status.toStdString();
    }
}

} // namespace
} // namespace iw::desktop::planning
