#pragma once

#include <QtCore/QString>
#include <QtGui/QKeySequence>

#include <vector>

// The entries of the main window's menus and its "Main" tool bar, one row
// each in menu order. A row names its command by id; the window looks the
// command up when the entry is triggered, so a command plugs in
// (MainWindow::setCommand) without this table changing. An entry whose
// command has not been plugged in is shown disabled, its tool tip saying
// so.
namespace iw::desktop::shell {

enum class MenuRowKind {
    // An action that runs the command of its id.
    entry,
    // A submenu; the rows that follow name it by its path.
    submenu,
    separator,
    // Submenus filled by the window itself: the rows only place them.
    recentProjects,
    perspectives,
    themes,
    languages,
    // Where the "Main" tool bar is made (between two Edit entries).
    mainToolBar,
    // The plug-in commands at the end of the View menu.
    pluginCommands,
};

struct MenuRow
{
    MenuRowKind kind = MenuRowKind::entry;
    // The menu the row goes into: "file", "file/import", "edit", ... The top
    // menus are made in the order their first row comes.
    const char *menu = nullptr;
    // Source texts, translated in the context "MenuTable" when shown. For a
    // submenu row, text is its title and commandId the path it opens.
    const char *text = nullptr;
    const char *toolTip = nullptr;
    const char *commandId = nullptr;
    // Rebindable: registered with the shortcut registry under this label.
    const char *shortcutLabel = nullptr;
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    // A portable key text ("Ctrl+P") when there is no standard key.
    const char *keys = nullptr;
    bool checkable = false;
    // The shortcut works in every window of the application.
    bool applicationWide = false;
};

const std::vector<MenuRow> &menuRows();
// The row of the entry with that command id, or null.
const MenuRow *findMenuRow(const QString &commandId);
// The default shortcut of a row (empty when it has none).
QKeySequence defaultShortcut(const MenuRow &row);
// Translated texts of the table.
QString menuText(const char *sourceText);

// The "Main" tool bar, left to right: command ids with their themed icon,
// a null id being a separator.
struct ToolBarSlot
{
    const char *commandId;
    int iconId;
};
const std::vector<ToolBarSlot> &mainToolBarSlots();

} // namespace iw::desktop::shell
