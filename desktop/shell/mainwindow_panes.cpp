/*
 * Turns rows of the pane table into up to two drop-down menus on a tool bar, and into shortcut
 * actions that belong to an item view. A menu entry is bound to one command when it is built; a
 * key chooses its command when pressed, from what paneSelection reports at that moment.
 */
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/panecommands.h"
#include "desktop/theme/toolbarentries.h"

#include "desktop/frame/navigationservice.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

// The panes' "New ▾" and "More ▾" menus and their focus keys, laid out from
// the pane table (panecommands.h). Each entry runs a window command by its
// id, so it stays disabled until the command is defined.
namespace iw::desktop::shell {

// The returned map holds plain entries only, without separators and submenus. If a command occurs
// twice, emplace keeps the first action.
std::map<QString, QAction *> MainWindow::addPaneMenus(QToolBar *toolBar, const QString &pane)
{
    std::map<QString, QAction *> byCommand;
    QMenu *menus[2] = { nullptr, nullptr };
    for (const PaneEntry &entry : paneEntries(pane)) {
        // A button is made at the first row that needs it, so a pane with no rows for one menu
        // gets no empty button.
        QMenu *&menu = menus[entry.menu == PaneMenu::newMenu ? 0 : 1];
        if (!menu)
            menu = theme::ToolBarEntries::addMenuButton(toolBar, paneMenuTitle(entry.menu));
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        const QString command = QString::fromLatin1(entry.command);
        if (entry.submenu) {
            QMenu *submenu = menu->addMenu(paneText(entry.text));
            m_commands.bindMenu(submenu, command);
            continue;
        }
        QAction *action = menu->addAction(paneText(entry.text));
        m_commands.bind(action, command);
        byCommand.emplace(command, action);
    }
    return byCommand;
}

void MainWindow::addPaneKeys(QAbstractItemView *view, const QString &name)
{
    for (const PaneKey &key : paneKeys(name)) {
        auto *action = new QAction(view);
        action->setShortcut(key.key);
        action->setShortcutContext(Qt::WidgetShortcut);
        view->addAction(action);
        connect(action, &QAction::triggered, this, [this, name, choose = key.command] {
            // No command for the present selection means the key does nothing.
            const char *command = choose(paneSelection(name));
            if (command)
                m_commands.run(QString::fromLatin1(command));
        });
    }
}

PaneSelection MainWindow::paneSelection(const QString &view) const
{
    if (view == QStringLiteral("codex"))
        return { !m_navigation->codexEntity().isNull(), !m_navigation->codexCategory().isNull() };
    return {};
}

} // namespace iw::desktop::shell
