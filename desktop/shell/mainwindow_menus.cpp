/*
 * Turns a table of rows into menus and actions, and maps command ids to those actions in
 * m_commandActions. createMenus() defines the window's commands first and then builds the menus
 * from left to right, since the order of the calls is their order on the menu bar. addMenuRows()
 * does the work for the table-driven menus, while the tool bar menus and the Windows menu are put
 * together from contributed tool bars and existing docks. setCommand() can run before or after an
 * entry is made: whichever comes second finds the other and leaves the entry enabled.
 */
#include "desktop/shell/appearance.h"
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/languagemenu.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/menutable.h"
#include "desktop/shell/pluginmodule.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/recentprojects.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/toolbarregistry.h"
#include "desktop/shell/undorouting.h"
#include "desktop/shell/updatecheck.h"

#include "app/workspace/workspace.h"
#include "desktop/theme/steadytoolbuttons.h"
#include "desktop/theme/themedicons.h"
#include "desktop/theme/toolbarentries.h"

#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include <DockManager.h>
#include <DockWidget.h>

#include <algorithm>
#include <set>

// The menu bar and the "Main" tool bar, built from the rows of menutable.h.
// Every entry runs its command by id, looked up when it is triggered, so a
// command plugged in later (setCommand) needs no change here.
namespace iw::desktop::shell {

using core::foundation::ContentId;
using core::foundation::Result;

namespace {

// The first part of a slash-separated menu path: "a/b/c" gives "a", and "a" gives "a".
QString topMenuOf(const char *menu)
{
    const QString path = QString::fromLatin1(menu);
    return path.section(QLatin1Char('/'), 0, 0);
}

} // namespace

void MainWindow::createMenus()
{
    registerWindowCommands();
    createFileAndEditMenus();
    createViewMenu();
    createToolBarMenus();
    createAiMenu();
    createWindowsMenu();
    createHelpMenu();
}

// m_moduleHost and m_undo are used at once, so they must exist before the menus are created. The
// lambdas read the other members only when their command runs, so those may be set later.
void MainWindow::registerWindowCommands()
{
    createProjectActions();
    m_moduleHost->registerCommands();
    setCommand(QStringLiteral("file.backUp"), [this] { backUpProject(false); });
    setCommand(QStringLiteral("file.exit"), [this] { close(); });
    m_undo->defineCommands();
    setCommand(QStringLiteral("view.showAllPanels"), [this] { showAllPanels(); });
    setCommand(QStringLiteral("view.resetLayout"), [this] { resetLayout(); });
    setCommand(QStringLiteral("help.checkUpdates"), [this] { m_updateCheck->request(true); });
    setCommand(QStringLiteral("edit.preferences"), [this] { m_preferences->show(); });
}

void MainWindow::createProjectActions()
{
    // The menu table holds the entries (text, tool tip, keys); these are
    // the commands behind them.
    setCommand(QStringLiteral("file.open"), [this] { m_life->openProject(); });
    setCommand(QStringLiteral("file.openFolder"), [this] { m_life->openProjectFolder(); });
    setCommand(QStringLiteral("file.newProject"), [this] { m_start->newProject(); });
    setCommand(QStringLiteral("file.save"), [this] { m_life->saveProject(); });
    setCommand(QStringLiteral("file.saveAs"), [this] { m_life->saveProjectAs(); });
    setCommand(QStringLiteral("file.saveAsFolder"), [this] { m_life->saveProjectAsFolder(); });
    setCommand(QStringLiteral("file.saveAsTemplate"), [this] { m_start->saveAsTemplate(); });
    setCommand(QStringLiteral("file.saveAsContentPack"), [this] { m_start->saveAsContentPack(); });
    setCommand(QStringLiteral("help.welcome"), [this] { m_start->showWelcome(); });
    setCommand(QStringLiteral("help.about"), [this] { m_start->showAbout(); });
    if (QAction *about = commandAction(QStringLiteral("help.about")))
        about->setMenuRole(QAction::AboutRole);
}

// Defines or plugs in the command behind an id. If its menu entry exists already, it is enabled
// and the "not available" tool tip gives way to the row's own. If not, addMenuRows() later sees
// through hasCommand() that the command is there.
void MainWindow::setCommand(const QString &id, std::function<void()> run)
{
    m_commands.define(id, std::move(run));
    if (QAction *action = commandAction(id)) {
        action->setEnabled(true);
        const MenuRow *row = findMenuRow(id);
        // With an empty tool tip Qt falls back to one made from the action's text.
        action->setToolTip(row && row->toolTip ? menuText(row->toolTip) : QString());
    }
}

// Gives null for an id whose entry has not been made yet, which callers have to check.
QAction *MainWindow::commandAction(const QString &id) const
{
    const auto found = m_commandActions.find(id);
    return found == m_commandActions.end() ? nullptr : found->second;
}

// Walks the whole table but builds only the rows that belong to the given top menus. The map from
// path to menu lives for one call, so a top menu and everything below it must be built in the same
// call. A submenu row has to stand before the rows that name it, because a row whose menu is not
// found is passed over without a message.
void MainWindow::addMenuRows(const QStringList &topMenus)
{
    std::map<QString, QMenu *> menus;
    const auto target = [&menus](const char *path) -> QMenu * {
        const auto found = menus.find(QString::fromLatin1(path));
        return found == menus.end() ? nullptr : found->second;
    };
    for (const MenuRow &row : menuRows()) {
        // A submenu row without a parent is a top menu; its commandId is the path by which later
        // rows refer to it.
        if (row.kind == MenuRowKind::submenu && !row.menu) {
            if (!topMenus.contains(QString::fromLatin1(row.commandId)))
                continue;
            QMenu *top = menuBar()->addMenu(menuText(row.text));
            top->setToolTipsVisible(true);
            menus[QString::fromLatin1(row.commandId)] = top;
            continue;
        }
        // Filtered by the top part of the path, so rows deep inside a nested submenu are kept
        // along with their top menu.
        if (!row.menu || !topMenus.contains(topMenuOf(row.menu)))
            continue;
        QMenu *menu = target(row.menu);
        if (!menu)
            continue;
        switch (row.kind) {
        case MenuRowKind::submenu: {
            QMenu *submenu = menu->addMenu(menuText(row.text));
            submenu->setToolTipsVisible(true);
            submenu->menuAction()->setToolTip(menuText(row.toolTip));
            // Stored under the row's commandId, which must therefore be the full path: topMenuOf()
            // has to find the top menu in it when rows below this one are filtered.
            menus[QString::fromLatin1(row.commandId)] = submenu;
            break;
        }
        case MenuRowKind::separator:
            menu->addSeparator();
            break;
        case MenuRowKind::recentProjects:
            m_recentProjects->addMenu(menu, menuText(row.text), menuText(row.toolTip));
            break;
        case MenuRowKind::perspectives:
            // Filled on the first show, once the stored perspectives are
            // loaded, and again whenever the list changes.
            m_perspectivesMenu = menu->addMenu(menuText(row.text));
            m_perspectivesMenu->setToolTipsVisible(true);
            m_perspectivesMenu->menuAction()->setToolTip(menuText(row.toolTip));
            connect(
                m_dockManager, &ads::CDockManager::perspectiveListChanged, this, &MainWindow::rebuildPerspectivesMenu);
            rebuildPerspectivesMenu();
            break;
        case MenuRowKind::themes:
            m_appearance->addThemeMenu(menu, menuText(row.text), menuText(row.toolTip));
            break;
        case MenuRowKind::languages:
            addLanguageMenu(menu, menuText(row.text), menuText(row.toolTip), this);
            break;
        case MenuRowKind::mainToolBar:
            // The position of this row matters: the tool bar can show only actions that have been
            // made by the time it is reached.
            createMainToolBar();
            break;
        case MenuRowKind::pluginCommands:
            if (auto *plugins = module<PluginModule>())
                plugins->addCommandEntries(*menu);
            break;
        case MenuRowKind::entry: {
            const QString id = QString::fromLatin1(row.commandId);
            QAction *action = menu->addAction(menuText(row.text));
            action->setCheckable(row.checkable);
            m_commandActions[id] = action;
            // The id is captured by value, since the connection outlives this loop.
            connect(action, &QAction::triggered, this, [this, id] { m_commands.run(id); });
            const QKeySequence keys = defaultShortcut(row);
            // A labelled row goes through the shortcut registry with its default keys; one without
            // a label gets its keys set directly, and only if it has some.
            if (row.shortcutLabel)
                m_shortcuts->registerCommand(id, menuText(row.shortcutLabel), action, keys);
            else if (!keys.isEmpty())
                action->setShortcut(keys);
            if (row.applicationWide)
                action->setShortcutContext(Qt::ApplicationShortcut);
            // An entry without a command stays visible but disabled, and its tool tip says so,
            // until setCommand() supplies one.
            if (hasCommand(id)) {
                action->setToolTip(menuText(row.toolTip));
            } else {
                action->setEnabled(false);
                action->setToolTip(row.toolTip ? tr("%1 (not available in this version yet)").arg(menuText(row.toolTip))
                                               : tr("Not available in this version yet"));
            }
            break;
        }
        }
    }
    // Comes after the loop, when the menus of this call are filled from the table. Menus of other
    // calls are not in the map.
    m_moduleHost->addMenuEntries(menus, m_commandActions);
}

void MainWindow::createMainToolBar()
{
    m_mainToolBar = addToolBar(tr("Main"));
    // QMainWindow::saveState() and restoreState() know a tool bar by its object name, so the name
    // is fixed and not translated.
    m_mainToolBar->setObjectName(QStringLiteral("primaryToolBar"));
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_mainToolBar->setMovable(false);
    for (const ToolBarSlot &slot : mainToolBarSlots()) {
        if (!slot.commandId) {
            m_mainToolBar->addSeparator();
            continue;
        }
        // The tool bar is made after "Find in Project", so every entry it
        // shows exists; each button is the menu entry's own action.
        QAction *action = commandAction(QString::fromLatin1(slot.commandId));
        // A slot whose action was not made yet is left out of the bar.
        if (!action)
            continue;
        action->setIcon(theme::themedIcon(static_cast<std::uint32_t>(slot.iconId)));
        // The menu and the bar share one action, so without this the icon would appear in the menu
        // too.
        action->setIconVisibleInMenu(false);
        m_mainToolBar->addAction(action);
    }
    theme::SteadyToolButtons::install(m_mainToolBar);
}

void MainWindow::createFileAndEditMenus()
{
    addMenuRows({ QStringLiteral("file"), QStringLiteral("edit") });
}

void MainWindow::createViewMenu()
{
    addMenuRows({ QStringLiteral("view") });
}

void MainWindow::createAiMenu()
{
    addMenuRows({ QStringLiteral("ai") });
}

// Adds one menu for each contributed tool bar that is already registered or can be built with its
// dock; a bar with neither gets none.
void MainWindow::createToolBarMenus()
{
    std::vector<frame::ToolBarContribution> bars = m_moduleHost->contributions().toolBars;
    // Sorts a copy, so the contributed list keeps its order. Bars with equal menuOrder stay as
    // they were contributed: A 20, B 10, C 20 becomes B, A, C.
    std::stable_sort(bars.begin(), bars.end(), [](const auto &a, const auto &b) { return a.menuOrder < b.menuOrder; });
    for (const frame::ToolBarContribution &bar : bars) {
        const QString id = QString::fromLatin1(bar.id);
        const auto found = m_paneToolBars.find(id);
        if (found != m_paneToolBars.end()) {
            menuBar()->addMenu(theme::ToolBarEntries::mirror(found->second, bar.menuTitle, this));
        } else if (bar.dock) {
            // The bar comes with its panel, built when the menu first opens
            // if nothing built it before.
            menuBar()->addMenu(theme::ToolBarEntries::mirror(
                [this, id, dock = QString::fromLatin1(bar.dock)]() -> QToolBar * {
                    m_moduleHost->buildDock(dock);
                    const auto made = m_paneToolBars.find(id);
                    return made == m_paneToolBars.end() ? nullptr : made->second;
                },
                bar.menuTitle, this));
        }
    }
}

// Lists the docks that are on the manager now, so they have to be made before the menus. Docks
// named by a group come first, and whatever is left goes under "Other".
void MainWindow::createWindowsMenu()
{
    QMenu *windows = menuBar()->addMenu(tr("&Windows"));
    m_windowsMenu = windows;
    windows->setToolTipsVisible(true);
    // Uses the dock's own toggle action, so its check mark follows the dock when it is closed by
    // other means.
    const auto listed = [](ads::CDockWidget *dockWidget) {
        QAction *toggle = dockWidget->toggleViewAction();
        toggle->setToolTip(tr("Show or hide the %1 panel").arg(dockWidget->windowTitle()));
        return toggle;
    };
    std::set<QString> seen;
    for (const DockGroup &group : windowsMenuGroups()) {
        QMenu *submenu = windows->addMenu(group.title);
        submenu->setToolTipsVisible(true);
        for (const QString &name : group.docks) {
            ads::CDockWidget *found = m_dockManager->findDockWidget(name);
            // A group may name a dock this window does not have; it is skipped and not marked as
            // seen.
            if (!found)
                continue;
            submenu->addAction(listed(found));
            seen.insert(name);
        }
    }
    QMenu *other = nullptr;
    const QMap<QString, ads::CDockWidget *> all = m_dockManager->dockWidgetsMap();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (seen.count(it.key()))
            continue;
        // Made with the first ungrouped dock, so no empty submenu appears when the groups cover
        // everything. The map is sorted by key, which gives the entries their order.
        if (!other) {
            other = windows->addMenu(tr("&Other"));
            other->setToolTipsVisible(true);
        }
        other->addAction(listed(it.value()));
    }
}

void MainWindow::createHelpMenu()
{
    addMenuRows({ QStringLiteral("help") });
    // The entry comes from the file menu, which createMenus() has built by now. On macOS, Qt uses
    // the role to move the entry to the application menu.
    if (QAction *exit = commandAction(QStringLiteral("file.exit")))
        exit->setMenuRole(QAction::QuitRole);
    if (QAction *aboutQt = commandAction(QStringLiteral("help.aboutQt")))
        aboutQt->setMenuRole(QAction::AboutQtRole);
}

void MainWindow::undo()
{
    m_undo->undo();
}

void MainWindow::redo()
{
    m_undo->redo();
}

// May be called before m_undo is set and then does nothing; undo() and redo() need it to be set.
void MainWindow::updateUndoActions()
{
    if (m_undo)
        m_undo->update();
}

} // namespace iw::desktop::shell
