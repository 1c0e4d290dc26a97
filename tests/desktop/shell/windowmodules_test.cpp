// A feature module joins the real window through what it declares: its dock
// in the Windows menu and the saved layout, built only when first needed;
// its command in the menus, the shortcut list and Quick Open.

#include "desktop/frame/windowcommands.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/shell/commandpalette.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/timeline/timelinepanel.h"

#include "support/windowfixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include <DockManager.h>
#include <DockWidget.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
    // The dock declares its panel built on the first idle turns.
    bool buildsWhenIdle = false;
};

class CounterModule final : public frame::WindowModule
{
public:
    CounterModule(frame::ModuleContext &context, CounterLog &log) : WindowModule(context), m_log(log) { }

    void contribute(frame::ModuleContributions &into) override
    {
        frame::DockContribution dock { kCounterDock, "&Counting", QStringLiteral("Counter"),
            QStringLiteral("&Counting"), frame::DockPlace::bottom, false, false, false, [this] {
                ++m_log.panelsBuilt;
                m_log.panel = new QLabel(QStringLiteral("0"));
                return m_log.panel.data();
            } };
        dock.buildsWhenIdle = m_log.buildsWhenIdle;
        into.docks.push_back(std::move(dock));
        into.commands.push_back({ kCountCommand, [this] { ++m_log.runs; }, {} });
        into.menuEntries.push_back({ "view", QStringLiteral("Count"), QStringLiteral("Counts once"), kCountCommand,
            QStringLiteral("Count"), QStringLiteral("Ctrl+Alt+Shift+K") });
    }

private:
    CounterLog &m_log;
};

// Two docks in the window's own Writing group: one at the place it declares,
// one without a place.
class ShelfModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override
    {
        for (const char *name : { "Tally", "Loose" }) {
            into.docks.push_back({ name, "&Writing", QString::fromLatin1(name), QStringLiteral("&Writing"),
                frame::DockPlace::bottom, false, false, false, [] { return new QLabel; } });
        }
        frame::placeInGroup(into.docks, { { "Tally", 1 } });
    }
};

// A tool bar over a panel built with the window, whose menu-bar mirror the
// module declares among the panes' menus; and a menu declared for a bar
// that no panel registers.
class BarModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override
    {
        frame::DockContribution dock { "Bar", "&Writing", QStringLiteral("Bar"), QStringLiteral("&Writing"),
            frame::DockPlace::bottom, false, false, false, [this] {
                auto *panel = new QWidget;
                auto *bar = new QToolBar(panel);
                bar->addAction(QStringLiteral("Stack"));
                context().registerToolBar(bar, QStringLiteral("bar"), QStringLiteral("Bar"));
                return panel;
            } };
        dock.buildsAtStart = true;
        into.docks.push_back(std::move(dock));
        // Between the format bar's menu (2) and the timeline's (3), though
        // declared after every built-in module.
        into.toolBars.push_back({ "bar", QStringLiteral("&Bar"), 2 });
        into.toolBars.push_back({ "unregistered", QStringLiteral("&Nowhere"), 0 });
    }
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

    struct PaletteVisit
    {
        bool seen = false;
        bool listed = false;
        bool openAfterChoice = false;
        QStringList rows;
    };

    // Opens Quick Open from its command, types the query, chooses the test
    // command's row if listed (Return), and closes the palette if it is
    // still open.
    static PaletteVisit chooseInQuickOpen(MainWindow &window, const QString &query)
    {
        PaletteVisit visit;
        // The palette is modal: it is driven once it is up, and a chosen
        // command runs when it has closed.
        QTimer::singleShot(0, [&visit, query] {
            auto *palette = qobject_cast<iw::desktop::shell::CommandPalette *>(QApplication::activeModalWidget());
            if (!palette)
                return;
            visit.seen = true;
            QTest::keyClicks(palette->searchField(), query);
            const QAbstractItemModel *model = palette->resultsList()->model();
            for (int row = 0; row < model->rowCount(); ++row)
                visit.rows << model->index(row, 0).data().toString();
            const std::vector<QString> commands = palette->resultCommandIds();
            const auto found = std::find(commands.begin(), commands.end(), kCountCommand);
            visit.listed = found != commands.end();
            if (visit.listed) {
                const int row = model->rowCount() - int(commands.size()) + int(found - commands.begin());
                palette->resultsList()->setCurrentIndex(model->index(row, 0));
                QTest::keyClick(palette->searchField(), Qt::Key_Return);
            }
            visit.openAfterChoice = palette->isVisible();
            if (palette->isVisible())
                palette->reject();
        });
        EXPECT_TRUE(window.commands().run(QStringLiteral("file.quickOpen")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        return visit;
    }

    // Turns the event loop until the condition holds, for at most five
    // seconds; whether it held.
    static bool turnUntil(const std::function<bool()> &condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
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
    EXPECT_TRUE(window->selfTest().checkWindow());
}

TEST_F(WindowModulesTest, ADockTakesThePlaceItDeclaresInItsWindowsMenuGroup)
{
    const iw::desktop::shell::ModuleFactory shelf
        = [](frame::ModuleContext &context) { return std::make_unique<ShelfModule>(context); };
    const MainWindow window(QString(), std::vector { shelf }, nullptr);
    QMenu *windows = topMenu(window, QStringLiteral("&Windows"));
    ASSERT_NE(windows, nullptr);
    QMenu *writing = nullptr;
    for (QAction *action : windows->actions()) {
        if (action->text() == QStringLiteral("&Writing"))
            writing = action->menu();
    }
    ASSERT_NE(writing, nullptr);
    QStringList listed;
    for (const QAction *toggle : writing->actions())
        listed << toggle->text();
    // After the docks placed at 0 and 1 before it (the editor and the
    // documents tree), ahead of the others; the one with no place last.
    ASSERT_GE(listed.size(), 4);
    EXPECT_EQ(listed.mid(0, 3),
        (QStringList { QStringLiteral("Editor"), QStringLiteral("Documents"), QStringLiteral("Tally") }));
    EXPECT_EQ(listed.last(), QStringLiteral("Loose"));
    EXPECT_EQ(listed.count(QStringLiteral("Tally")), 1);
}

TEST_F(WindowModulesTest, AToolBarsMenuTakesItsDeclaredPlaceAmongThePanesMenus)
{
    const iw::desktop::shell::ModuleFactory bar
        = [](frame::ModuleContext &context) { return std::make_unique<BarModule>(context); };
    const MainWindow window(QString(), std::vector { bar }, nullptr);
    QStringList titles;
    for (const QAction *action : window.menuBar()->actions())
        titles << action->text();
    const qsizetype documents = titles.indexOf(QStringLiteral("&Documents"));
    ASSERT_GE(documents, 0) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles.mid(documents, 5),
        (QStringList { QStringLiteral("&Documents"), QStringLiteral("&Codex"), QStringLiteral("F&ormat"),
            QStringLiteral("&Bar"), QStringLiteral("&Timeline") }));
    EXPECT_FALSE(titles.contains(QStringLiteral("&Nowhere")));

    // The menu lists the bar's entries when it opens.
    QMenu *mirror = topMenu(window, QStringLiteral("&Bar"));
    ASSERT_NE(mirror, nullptr);
    Q_EMIT mirror->aboutToShow();
    QStringList entries;
    for (const QAction *action : mirror->actions())
        entries << action->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Stack"))) << entries.join(u'|').toStdString();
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

TEST_F(WindowModulesTest, QuickOpenFindsTheCommandByItsTextAndRunsIt)
{
    const std::unique_ptr<MainWindow> window = makeWindow();
    window->show();
    // Every word, in any case and order, of the menu text "Count".
    PaletteVisit visit = chooseInQuickOpen(*window, QStringLiteral("COU nt"));
    ASSERT_TRUE(visit.seen);
    EXPECT_TRUE(visit.listed);
    const QString shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+Shift+K")).toString(QKeySequence::NativeText);
    EXPECT_TRUE(visit.rows.contains(QStringLiteral("Count  —  command, %1").arg(shortcut)))
        << visit.rows.join(u'|').toStdString();
    EXPECT_FALSE(visit.openAfterChoice);
    EXPECT_EQ(log.runs, 1);

    // Words the text does not hold list it not.
    visit = chooseInQuickOpen(*window, QStringLiteral("count zebra"));
    EXPECT_FALSE(visit.listed);
    EXPECT_EQ(log.runs, 1);

    // A disabled command is listed, but choosing it neither runs it nor
    // closes the palette.
    window->commands().setEnabledWhen(kCountCommand, [] { return false; });
    visit = chooseInQuickOpen(*window, QStringLiteral("count"));
    EXPECT_TRUE(visit.listed);
    EXPECT_TRUE(visit.openAfterChoice);
    EXPECT_EQ(log.runs, 1);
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

TEST_F(WindowModulesTest, APanelBuiltWhenIdleWaitsForTheFirstPaintAndIsBuiltOnce)
{
    // Left alone it is built once the window has painted; shown or asked
    // for before, it is built then. Either way, once.
    struct Row
    {
        const char *name;
        std::function<void(MainWindow &)> beforePaint;
        int builtBeforePaint;
    };
    const QString counter = QString::fromLatin1(kCounterDock);
    const Row rows[] = {
        { "left alone", [](MainWindow &) {}, 0 },
        { "shown", [&counter](MainWindow &window) { window.raiseDock(counter); }, 1 },
        { "asked for", [&counter](MainWindow &window) { window.panel(counter); }, 1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        log = {};
        log.buildsWhenIdle = true;
        const std::unique_ptr<MainWindow> window = makeWindow();
        EXPECT_EQ(log.panelsBuilt, 0);
        window->show();
        row.beforePaint(*window);
        EXPECT_EQ(log.panelsBuilt, row.builtBeforePaint);
        EXPECT_TRUE(turnUntil([this] { return log.panelsBuilt > 0; }));
        // The turns after the one that built it build it no more.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        window->raiseDock(counter);
        EXPECT_EQ(window->panel(counter), log.panel.data());
        EXPECT_EQ(log.panelsBuilt, 1);
    }
}

TEST_F(WindowModulesTest, TheTimelineBehindTheEditorWaitsForTheFirstPaintAndTheLayoutIsTheSame)
{
    const QString timeline = QStringLiteral("Timeline");
    const auto built = [&timeline](const MainWindow &window) {
        return qobject_cast<iw::desktop::timeline::TimelinePanel *>(window.dock(timeline)->widget()) != nullptr;
    };
    QByteArray afterLaunch;
    {
        MainWindow window;
        window.show();
        // The first frame shows the editor's tab of that area; the timeline
        // comes on the turns after it, with its tool bar.
        EXPECT_FALSE(built(window));
        EXPECT_TRUE(turnUntil([&] { return built(window); }));
        EXPECT_NE(window.dock(timeline)->toolBar(), nullptr);
        afterLaunch = window.dockManager()->saveState();
    }
    // Every panel built before the window is shown, as the window once did.
    MainWindow window;
    window.panel(timeline);
    window.panel(QStringLiteral("Conflicts"));
    ASSERT_TRUE(built(window));
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(window.dockManager()->saveState(), afterLaunch);
}

TEST_F(WindowModulesTest, TheTimelineMenuBuildsItsPanelWhenOpenedFirst)
{
    const MainWindow window;
    QMenu *menu = topMenu(window, QStringLiteral("&Timeline"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().isEmpty());
    Q_EMIT menu->aboutToShow();
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << action->text();
    EXPECT_TRUE(entries.contains(QStringLiteral("Fit"))) << entries.join(u'|').toStdString();
    EXPECT_NE(window.dock(QStringLiteral("Timeline"))->toolBar(), nullptr);
}

} // namespace
