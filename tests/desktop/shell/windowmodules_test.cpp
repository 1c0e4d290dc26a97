// A feature module joins the real window through what it declares: its dock
// in the Windows menu and the saved layout, built only when first needed;
// its command in the menus and the shortcut list.

#include "desktop/frame/windowcommands.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/shortcutregistry.h"

#include "support/windowfixture.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::desktop::shell::MainWindow;
namespace frame = iw::desktop::frame;

const char *const kCounterDock = "Counter";
const QString kCountCommand = QStringLiteral("counter.count");

// What the test module saw, kept by the test.
struct CounterLog
{
    int panelsBuilt = 0;
    int runs = 0;
    QPointer<QLabel> panel;
};

class CounterModule final : public frame::WindowModule
{
public:
    CounterModule(frame::ModuleContext &context, CounterLog &log) : WindowModule(context), m_log(log) { }

    void contribute(frame::ModuleContributions &into) override
    {
        into.docks.push_back({ kCounterDock, "&Counting", QStringLiteral("Counter"), QStringLiteral("&Counting"),
            frame::DockPlace::bottom, false, false, false, [this] {
                ++m_log.panelsBuilt;
                m_log.panel = new QLabel(QStringLiteral("0"));
                return m_log.panel.data();
            } });
        into.commands.push_back({ kCountCommand, [this] { ++m_log.runs; }, {} });
        into.menuEntries.push_back({ "view", QStringLiteral("Count"), QStringLiteral("Counts once"), kCountCommand,
            QStringLiteral("Count"), QStringLiteral("Ctrl+Alt+Shift+K") });
    }

private:
    CounterLog &m_log;
};

class WindowModulesTest : public iw::test::WindowTest
{
protected:
    std::unique_ptr<MainWindow> makeWindow()
    {
        const iw::desktop::shell::ModuleFactory counter
            = [this](frame::ModuleContext &context) { return std::make_unique<CounterModule>(context, log); };
        return std::make_unique<MainWindow>(QString(), std::vector { counter }, nullptr);
    }

    static QMenu *topMenu(const MainWindow &window, const QString &title)
    {
        for (QAction *action : window.menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    CounterLog log;
};

TEST_F(WindowModulesTest, TheDockIsListedAndBuildsItsPanelOnceWhenFirstNeeded)
{
    const std::unique_ptr<MainWindow> window = makeWindow();
    const QString name = QString::fromLatin1(kCounterDock);
    ASSERT_NE(window->dock(name), nullptr);
    EXPECT_EQ(log.panelsBuilt, 0);

    // Its own group of the Windows menu, after the window's groups.
    QMenu *windows = topMenu(*window, QStringLiteral("&Windows"));
    ASSERT_NE(windows, nullptr);
    QMenu *counting = nullptr;
    for (QAction *action : windows->actions()) {
        if (action->text() == QStringLiteral("&Counting"))
            counting = action->menu();
    }
    ASSERT_NE(counting, nullptr);
    ASSERT_EQ(counting->actions().size(), 1);
    EXPECT_EQ(counting->actions().first(), window->dock(name)->toggleViewAction());
    EXPECT_EQ(window->windowsMenuDocks().count(name), 1);

    QWidget *built = window->panel(name);
    ASSERT_NE(log.panel, nullptr);
    EXPECT_EQ(built, log.panel.data());
    EXPECT_EQ(window->panel(name), built);
    EXPECT_EQ(log.panelsBuilt, 1);
    EXPECT_TRUE(window->selfTestWindow());
}

TEST_F(WindowModulesTest, ShowingTheDockBuildsItsPanel)
{
    const std::unique_ptr<MainWindow> window = makeWindow();
    window->show();
    EXPECT_EQ(log.panelsBuilt, 0);
    window->raiseDock(QString::fromLatin1(kCounterDock));
    EXPECT_EQ(log.panelsBuilt, 1);
    ASSERT_NE(log.panel, nullptr);
    EXPECT_TRUE(log.panel->isVisible());
}

TEST_F(WindowModulesTest, TheCommandIsInItsMenuAndTheShortcutList)
{
    const std::unique_ptr<MainWindow> window = makeWindow();
    QAction *action = window->commandAction(kCountCommand);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(topMenu(*window, QStringLiteral("&View"))->actions().contains(action));
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_TRUE(window->commands().run(kCountCommand));
    EXPECT_EQ(log.runs, 2);

    const iw::desktop::shell::ShortcutEntry *entry = window->shortcutRegistry()->find(kCountCommand);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->label, QStringLiteral("Count"));
    EXPECT_EQ(entry->defaultShortcut, QKeySequence(QStringLiteral("Ctrl+Alt+Shift+K")));
    EXPECT_EQ(action->shortcut(), entry->defaultShortcut);
    bool listed = false;
    for (const iw::desktop::shell::ShortcutInfo &info : window->shortcutRegistry()->commands())
        listed = listed || info.id == kCountCommand;
    EXPECT_TRUE(listed);
}

TEST_F(WindowModulesTest, TheSavedLayoutKeepsTheDockOpenForTheNextWindow)
{
    {
        const std::unique_ptr<MainWindow> window = makeWindow();
        window->show();
        window->raiseDock(QString::fromLatin1(kCounterDock));
        // The docking library may keep its state compressed.
        const QByteArray state = window->dockManager()->saveState();
        const QByteArray text = state.startsWith('<') ? state : qUncompress(state);
        EXPECT_TRUE(text.contains(QByteArrayLiteral("\"Counter\""))) << text.left(200).constData();
        window->saveWindowState();
    }
    log = {};
    const std::unique_ptr<MainWindow> window = makeWindow();
    window->show();
    ads::CDockWidget *restored = window->dock(QString::fromLatin1(kCounterDock));
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->isClosed());
    // Shown by the restored layout, so built without being asked for.
    EXPECT_EQ(log.panelsBuilt, 1);
}

} // namespace
