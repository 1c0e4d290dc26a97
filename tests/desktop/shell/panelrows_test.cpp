/*
 * Checks that three list panels, Board, Sources and Gallery, update a changed row in place instead
 * of rebuilding their list. A table gives each panel its own ways to add, rename and find an
 * object, and a single test body walks through the table with one window and one project. In each
 * round it fills the list, selects a row far down, then renames another row, undoes that, and
 * renames it once more through a second Workspace on the same folder. The selection, scroll offset
 * and row count must come through, with no model reset.
 */
#include "desktop/project/externalchanges.h"
#include "desktop/shell/mainwindow.h"

#include "app/media/mediaoperations.h"
#include "app/planning/taskcolumnmodel.h"
#include "app/planning/taskoperations.h"
#include "app/research/sourceoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/media/mediagallerypanel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/research/sourcespanel.h"

#include "support/samplewindow.h"
#include "support/windowexternalchanges.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

#include <DockWidget.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;

// Handles events until the condition holds or 30 seconds have passed. The condition is called once
// more for the return value, so it runs at least twice even on success, and one with side effects
// must bear repeating.
bool settleRowsUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return condition();
}

// One panel that shows a list of the project's objects: how to add and
// rename one through its app operation, the list view, and the id a row
// stands for.
struct PanelRowsRow
{
    const char *dock;
    // Returns the new object's id. The scratch folder is for panels whose objects start as files;
    // here the Gallery row uses it.
    std::function<ContentId(Workspace &, const QString &name, const QString &scratch)> add;
    // The ASSERTs inside these functions leave just the lambda, so after a failed rename the test
    // body carries on to its next wait.
    std::function<void(Workspace &, ContentId, const QString &name)> rename;
    // May also bring the panel into the state the test needs, as the Board row does by choosing
    // its board.
    std::function<QAbstractItemView *(MainWindow &)> view;
    std::function<ContentId(const QModelIndex &)> idOf;
};

class PanelRowsTest : public iw::test::SampleWindowTest
{
protected:
    // Searches by id on each call, because an index kept from earlier may not point at the same
    // object after the model changes. If no row matches, the result is an invalid index, whose
    // data() is empty, so waits on a row's text simply go on.
    QModelIndex rowOf(QAbstractItemView *view, const PanelRowsRow &row, ContentId id) const
    {
        const QAbstractItemModel *model = view->model();
        for (int index = 0; index < model->rowCount(); ++index) {
            if (row.idOf(model->index(index, 0)) == id)
                return model->index(index, 0);
        }
        return {};
    }
};

// Reads the id from its text form in the given role. Text that is not a UUID gives an id made from
// the null UUID.
ContentId idFromRoleText(const QModelIndex &index, int role)
{
    return ContentId(QUuid::fromString(index.data(role).toString()));
}

TEST_F(PanelRowsTest, ARowChangedUndoneAndChangedOutsideKeepsTheSelectionAndScrollAndResetsNothing)
{
    const PanelRowsRow rows[] = {
        { "Board",
            [](Workspace &workspace, const QString &name, const QString &) {
                return iw::app::planning::createTask(workspace.undoStack(), workspace.project(), name).value();
            },
            [](Workspace &workspace, ContentId id, const QString &name) {
                iw::app::planning::TaskFieldChanges changes;
                // The flag goes with the new title; the other fields of the changes stay at their
                // defaults.
                changes.hasNewTitle = true;
                changes.newTitle = name;
                ASSERT_TRUE(iw::app::planning::editTask(workspace.undoStack(), workspace.project(), id, changes).ok());
            },
            [](MainWindow &shown) -> QAbstractItemView * {
                auto *board = qobject_cast<iw::desktop::planning::KanbanBoard *>(shown.panel(QStringLiteral("Board")));
                board->boardCombo()->setCurrentText(QStringLiteral("Tasks"));
                for (QListView *column : board->columnViews()) {
                    // Columns are told apart by object name. If none is called "To Do", the null
                    // result stops the test at its check of the view.
                    if (column->objectName() == QStringLiteral("To Do"))
                        return column;
                }
                return nullptr;
            },
            [](const QModelIndex &index) {
                return idFromRoleText(index, iw::app::planning::TaskColumnModel::IdRole);
            } },
        { "Sources",
            [](Workspace &workspace, const QString &name, const QString &) {
                iw::app::research::SourceRecord record;
                record.title = name;
                return iw::app::research::addSource(workspace.undoStack(), workspace.project(), record).value();
            },
            [](Workspace &workspace, ContentId id, const QString &name) {
                iw::app::research::SourceRecord record;
                record.title = name;
                ASSERT_TRUE(iw::app::research::editSource(workspace.undoStack(), workspace.project(), id, record).ok());
            },
            [](MainWindow &shown) -> QAbstractItemView * {
                auto *sources
                    = qobject_cast<iw::desktop::research::SourcesPanel *>(shown.panel(QStringLiteral("Sources")));
                return sources->sourceList();
            },
            [](const QModelIndex &index) { return idFromRoleText(index, Qt::UserRole); } },
        { "Gallery",
            [](Workspace &workspace, const QString &name, const QString &scratch) {
                // Each name gives its own file, such as "Item 07.png", though the picture in it is
                // the same every time.
                const QString file = QDir(scratch).filePath(name + QStringLiteral(".png"));
                QImage picture(8, 8, QImage::Format_RGB32);
                picture.fill(Qt::darkCyan);
                EXPECT_TRUE(picture.save(file));
                return iw::app::media::importMedia(workspace, file).value();
            },
            [](Workspace &workspace, ContentId id, const QString &name) {
                // What changes is the caption; the picture's file keeps its name.
                ASSERT_TRUE(iw::app::media::setMediaCaption(workspace.undoStack(), workspace.project(), id, name).ok());
            },
            [](MainWindow &shown) -> QAbstractItemView * {
                auto *gallery
                    = qobject_cast<iw::desktop::media::MediaGalleryPanel *>(shown.panel(QStringLiteral("Gallery")));
                return gallery->mediaList();
            },
            [](const QModelIndex &index) { return idFromRoleText(index, Qt::UserRole); } },
    };
    window->resize(1000, 700);
    window->show();
    // The scroll and layout checks below need a window that is really on screen, with its views
    // sized.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const PanelRowsRow &row : rows) {
        SCOPED_TRACE(row.dock);
        ads::CDockWidget *dock = window->dock(QString::fromLatin1(row.dock));
        ASSERT_NE(dock, nullptr);
        dock->toggleView(true);
        dock->setAsCurrentTab();
        // Enough rows to scroll.
        std::vector<ContentId> ids;
        // Numbers are padded to two digits, "Item 00" to "Item 59", so that sorting by name gives
        // the order of adding.
        for (int item = 0; item < 60; ++item)
            ids.push_back(row.add(
                window->workspace(), QStringLiteral("Item %1").arg(item, 2, 10, QLatin1Char('0')), scratch.path()));
        QAbstractItemView *view = row.view(*window);
        ASSERT_NE(view, nullptr);
        // The last id added stands for the whole batch: once it has a row, the list has caught up.
        ASSERT_TRUE(settleRowsUntil([&] { return rowOf(view, row, ids.back()).isValid(); }));
        QCoreApplication::processEvents();

        // The rows stand in the panel's own order (some panels list by id,
        // which is random): pick by place, so that the chosen row is far
        // enough down for the list to scroll to it.
        const auto ourIdFrom = [&](int place) {
            // Goes down from the given place to the first row added here, passing over rows the
            // sample project brought along. Reaching the end gives a null id, which the caller
            // checks.
            for (; place < view->model()->rowCount(); ++place) {
                const ContentId id = row.idOf(view->model()->index(place, 0));
                if (std::find(ids.begin(), ids.end(), id) != ids.end())
                    return id;
            }
            return ContentId();
        };
        // In a list of exactly 60 rows the search starts at place 40, and the row to rename is
        // sought from place 5.
        const ContentId chosen = ourIdFrom(view->model()->rowCount() * 2 / 3);
        const ContentId other = ourIdFrom(5);
        ASSERT_FALSE(chosen.isNull());
        ASSERT_FALSE(other.isNull());
        view->setCurrentIndex(rowOf(view, row, chosen));
        QScrollBar *scroll = view->verticalScrollBar();
        // A grid of icons lays its items out on a later turn of the loop.
        ASSERT_TRUE(settleRowsUntil([&] {
            view->doItemsLayout();
            // The row is looked up anew on each try, since the model may still be changing between
            // turns.
            view->scrollTo(rowOf(view, row, chosen), QAbstractItemView::PositionAtCenter);
            return scroll->value() > 0;
        })) << "the list scrolls";
        const int offset = scroll->value();
        const int rowCount = view->model()->rowCount();
        // The spies start after the list is filled and scrolled, so resets during that setup do
        // not count.
        QSignalSpy resets(view->model(), &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy changedRows(view->model(), &QAbstractItemModel::dataChanged);

        // The text as shown before the rename, which undo must bring back exactly.
        const QString before = rowOf(view, row, other).data().toString();
        // New names that keep the row where it stands in a list sorted by name.
        const QString otherName = QStringLiteral("Item %1").arg(
            std::find(ids.begin(), ids.end(), other) - ids.begin(), 2, 10, QLatin1Char('0'));
        // The position in ids is the number the item was added with, so the eighth becomes "Item
        // 07 renamed", which still sorts between "Item 07" and "Item 08".
        row.rename(window->workspace(), other, otherName + QStringLiteral(" renamed"));
        ASSERT_TRUE(settleRowsUntil(
            [&] { return rowOf(view, row, other).data().toString().contains(QStringLiteral("renamed")); }));

        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        // The rename went through the workspace's undo stack last, so one undo takes back that and
        // none of the adding.
        window->commandAction(QStringLiteral("edit.undo"))->trigger();
        ASSERT_TRUE(settleRowsUntil([&] { return rowOf(view, row, other).data().toString() == before; }));

        // Another program renames it again in the saved project.
        const QString folder = window->workspace().folderPath();
        // The second workspace reads from the folder, so the added objects and the undone name
        // must be on disk first.
        ASSERT_TRUE(window->workspace().save().ok());
        {
            // The block closes the second workspace before the window looks for changes.
            auto theirs = Workspace::open(folder);
            ASSERT_TRUE(theirs.ok());
            row.rename(**theirs, other, otherName + QStringLiteral(" from outside"));
            ASSERT_TRUE((*theirs)->save().ok());
        }
        // The pass is started by hand, so the test does not depend on when the window would notice
        // the change itself.
        iw::test::externalChanges(*window).runPass();
        ASSERT_TRUE(settleRowsUntil(
            [&] { return rowOf(view, row, other).data().toString().contains(QStringLiteral("from outside")); }));
        // Lets events still queued run first, so a late reset or scroll is caught by the checks
        // below.
        QCoreApplication::processEvents();

        // Compared by id, not by row number: what must stay current is the object.
        EXPECT_EQ(row.idOf(view->currentIndex()), chosen);
        EXPECT_TRUE(view->selectionModel()->isSelected(rowOf(view, row, chosen)));
        EXPECT_EQ(scroll->value(), offset);
        EXPECT_EQ(view->model()->rowCount(), rowCount);
        EXPECT_EQ(resets.count(), 0);
        // Together with the absence of resets, this shows that the new names arrived as changes to
        // existing rows.
        EXPECT_GT(changedRows.count(), 0);
        dock->toggleView(false);
    }
}

} // namespace
