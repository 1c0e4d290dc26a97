// The self-test's Windows-menu walk, and a full run on the built window.

#include "desktop/shell/mainwindow.h"
#include "desktop/shell/preferences.h"

#include "support/memorysecretstore.h"
#include "support/windowfixture.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

namespace {

using iw::desktop::shell::MainWindow;

class SelfTestTest : public iw::test::WindowTest
{ };

TEST_F(SelfTestTest, TheMenuWalkCountsEveryActionOnceAndEverySubmenuOnce)
{
    QMenu top;
    QAction *first = top.addAction(QStringLiteral("First"));
    top.addSeparator();
    QMenu shared(QStringLiteral("Shared"));
    QAction *inShared = shared.addAction(QStringLiteral("In shared"));
    // The same submenu reached from two places, and an action in two menus.
    top.addMenu(&shared);
    QMenu group(QStringLiteral("Group"));
    group.addMenu(&shared);
    group.addAction(first);
    top.addMenu(&group);
    // A submenu that leads back to the top is not walked again.
    group.addMenu(&top);

    QHash<QAction *, int> counts;
    iw::desktop::shell::WindowSelfTest::countMenuActions(&top, counts);
    EXPECT_EQ(counts.value(first), 2);
    EXPECT_EQ(counts.value(inShared), 1);
    // Separators count as actions; submenu entries do not.
    EXPECT_EQ(counts.size(), 3);
    EXPECT_FALSE(counts.contains(shared.menuAction()));
}

TEST_F(SelfTestTest, AFullRunOnTheBuiltWindowPassesAndCountsTheDialogsItBuilt)
{
    MainWindow window;
    window.preferences().setSecretStore(std::make_unique<iw::test::MemorySecretStore>());
    window.show();
    const int built = window.selfTest().run();
    EXPECT_GE(built, 11);
}

TEST_F(SelfTestTest, ADockMissingFromTheWindowsMenuFailsTheRun)
{
    MainWindow window;
    window.preferences().setSecretStore(std::make_unique<iw::test::MemorySecretStore>());
    ads::CDockWidget *someDock = window.dockManager()->dockWidgetsMap().first();
    for (QAction *top : window.menuBar()->actions()) {
        if (top->text() != QStringLiteral("&Windows") || !top->menu())
            continue;
        for (QMenu *submenu : top->menu()->findChildren<QMenu *>())
            submenu->removeAction(someDock->toggleViewAction());
        top->menu()->removeAction(someDock->toggleViewAction());
    }
    EXPECT_EQ(window.selfTest().run(), 0);
}

} // namespace
