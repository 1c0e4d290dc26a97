// The timeline dock's menus: stored view changes as undo steps, the panel's
// own lane filter and the button texts that follow it.

#include "desktop/shell/mainwindow.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"
#include "desktop/timeline/timelinemodule.h"
#include "desktop/timeline/timelinepanel.h"

#include "support/windowfixture.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <DockWidget.h>

#include <gtest/gtest.h>

namespace {

using iw::core::timeline::TimelineColorBy;
using iw::core::timeline::TimelineGroupBy;
using iw::desktop::shell::MainWindow;

// Drives the timeline dock's menus through their actions and checks two kinds of state apart: the
// view settings stored in the project, whose changes are undo steps, and the lanes hidden in the
// panel, which add no step. SetUp opens the sample project and fetches the panel. The tests then
// pick an action with entry, which finds its button through menuButton and announces the menu's
// opening first, trigger it, and read the outcome back through stored, steps and the panel.
class TimelineToolBarTest : public iw::test::WindowTest
{
protected:
    void SetUp() override
    {
        iw::test::WindowTest::SetUp();
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(window->openProjectPath(sampleFolder()).ok());
        panel = window->module<iw::desktop::timeline::TimelineModule>()->panel();
        ASSERT_NE(panel, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so the tests may take the
        // first lane name without checking the list again.
        ASSERT_FALSE(panel->laneNames().isEmpty());
    }

    // The menu button whose text starts so ("Filter" for "Filter (2) ▾").
    QToolButton *menuButton(const QString &start) const
    {
        QToolBar *toolBar = window->dock(QStringLiteral("Timeline"))->toolBar();
        for (QToolButton *button : toolBar->findChildren<QToolButton *>()) {
            // Buttons without a menu are passed over, which lets entry use menu() unchecked. The
            // first match wins, so the start must tell one button from the others.
            if (button->menu() && button->text().startsWith(start))
                return button;
        }
        return nullptr;
    }
    QAction *entry(const QString &menu, const QString &text) const
    {
        QToolButton *button = menuButton(menu);
        if (!button)
            return nullptr;
        // The menu is not really shown here, so the signal is emitted by hand. Entries that are
        // filled or ticked on opening are then up to date before the search.
        Q_EMIT button->menu()->aboutToShow();
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    const iw::core::timeline::TimelineViewSettings &stored() const
    {
        return window->workspace().project().timelineViewSettings();
    }
    int steps() const { return window->workspace().undoStack().undoCount(); }

    std::unique_ptr<MainWindow> window;
    // Belongs to the window's timeline module; the fixture does not delete it.
    iw::desktop::timeline::TimelinePanel *panel = nullptr;
};

TEST_F(TimelineToolBarTest, GroupingAndColourAreUndoStepsOnlyWhenTheyChange)
{
    struct Row
    {
        const char *menu;
        const char *entry;
        TimelineGroupBy group;
        TimelineColorBy colour;
        bool clearsLaneFilter;
    };
    // The order matters: each row starts from the settings the row before left. The colour rows
    // expect the grouping none from "Single lane", and the last row expects the colour status from
    // the row above it.
    const Row rows[] = {
        { "Group", "By character", TimelineGroupBy::character, TimelineColorBy::none, true },
        { "Group", "Single lane", TimelineGroupBy::none, TimelineColorBy::none, true },
        { "Colour", "Colour by tag", TimelineGroupBy::none, TimelineColorBy::tag, false },
        { "Colour", "Colour by status", TimelineGroupBy::none, TimelineColorBy::status, false },
        { "Group", "By timeline", TimelineGroupBy::timeline, TimelineColorBy::status, true },
    };
    // The first row needs a stored grouping other than character, or its choice would push no
    // step.
    ASSERT_EQ(stored().groupBy, TimelineGroupBy::timeline);
    ASSERT_EQ(stored().colorBy, TimelineColorBy::none);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entry);
        // Gives the row a filter to clear or to keep. The name is read anew because regrouping
        // changes the lanes.
        panel->setLaneHidden(panel->laneNames().front(), true);
        ASSERT_FALSE(panel->hiddenLanes().isEmpty());
        // Counted after the lane is hidden, so the one step more below is the menu choice alone.
        const int before = steps();
        QAction *action = entry(QString::fromLatin1(row.menu), QString::fromLatin1(row.entry));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(window->workspace().undoStack().undoText(), QStringLiteral("Change Timeline View"));
        EXPECT_EQ(stored().groupBy, row.group);
        EXPECT_EQ(stored().colorBy, row.colour);
        EXPECT_EQ(panel->hiddenLanes().isEmpty(), row.clearsLaneFilter);
        // The menu marks the stored choice.
        EXPECT_TRUE(entry(QString::fromLatin1(row.menu), QString::fromLatin1(row.entry))->isChecked());
        // The same choice again pushes nothing.
        entry(QString::fromLatin1(row.menu), QString::fromLatin1(row.entry))->trigger();
        EXPECT_EQ(steps(), before + 1);
        // The colour rows leave the lane hidden; this keeps it out of the next row.
        panel->clearLaneFilter();
    }

    // Undo through the window restores the grouping before.
    window->documentsTree()->setFocus();
    window->commandAction(QStringLiteral("edit.undo"))->trigger();
    // The last step went from none to timeline with the colour status in place, so undo changes
    // the grouping and leaves the colour.
    EXPECT_EQ(stored().groupBy, TimelineGroupBy::none);
    EXPECT_EQ(stored().colorBy, TimelineColorBy::status);
    // The lane filter is not part of the step, so undo does not bring a hidden lane back.
    EXPECT_TRUE(panel->hiddenLanes().isEmpty());
}

TEST_F(TimelineToolBarTest, TheFilterMenuHidesLanesAndTheButtonCountsThem)
{
    QToolButton *filter = menuButton(QStringLiteral("Filter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->text(), QStringLiteral("Filter ▾"));
    // One lane per character gives lanes enough to hide two.
    entry(QStringLiteral("Group"), QStringLiteral("By character"))->trigger();
    const QStringList lanes = panel->laneNames();
    ASSERT_GE(lanes.size(), 2);
    // Counted after the regrouping, which is a step itself.
    const int before = steps();
    for (int lane = 0; lane < 2; ++lane) {
        // A ticked entry is a lane on show; triggering it takes the tick away and hides the lane.
        QAction *shown = entry(QStringLiteral("Filter"), lanes[lane]);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isChecked());
        shown->trigger();
    }
    EXPECT_EQ(panel->hiddenLanes().size(), 2);
    EXPECT_EQ(filter->text(), QStringLiteral("Filter (2) ▾"));
    // The panel's own filter is no change of the project.
    EXPECT_EQ(steps(), before);
    EXPECT_FALSE(entry(QStringLiteral("Filter"), lanes[0])->isChecked());
    for (int lane = 0; lane < 2; ++lane)
        entry(QStringLiteral("Filter"), lanes[lane])->trigger();
    EXPECT_TRUE(panel->hiddenLanes().isEmpty());
    EXPECT_EQ(filter->text(), QStringLiteral("Filter ▾"));
}

} // namespace
