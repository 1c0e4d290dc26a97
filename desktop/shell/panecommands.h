#pragma once

#include <QtCore/QString>
#include <QtGui/QKeySequence>

#include <vector>

// The commands of the panes that pair a tool bar with a view: the entries of
// each pane's tool bar (under "New ▾", under "More ▾", or on the bar) and
// the keys that act on a view only while it has focus, each naming the
// window command it runs by its id (desktop/frame/windowcommands.h). A pane that joins the
// window adds its rows here; its commands are defined where they are built.
namespace iw::desktop::shell {

enum class PaneMenu {
    newMenu,
    moreMenu,
};

struct PaneEntry
{
    // The pane's tool-bar id ("codex", "manuscript").
    const char *pane;
    PaneMenu menu;
    // The source text (context "PaneCommands"); null for a separator.
    const char *text;
    // The window command; for a submenu filled each time it opens, the id of
    // its filler.
    const char *command;
    bool submenu = false;
};

// The pane's entries in menu order.
std::vector<PaneEntry> paneEntries(const QString &pane);
// The translated text of an entry.
QString paneText(const char *sourceText);
// The translated title of a "New ▾" or "More ▾" button.
QString paneMenuTitle(PaneMenu menu);

// What is current in a view when a key reaches it.
struct PaneSelection
{
    bool entity = false;
    bool category = false;
};

struct PaneKey
{
    // The view's name ("codex", "documents", "outline").
    const char *view;
    QKeySequence key;
    // The command the key runs for what is current; null runs nothing.
    const char *(*command)(const PaneSelection &);
};

// The view's keys. Each acts only while the view has focus.
std::vector<PaneKey> paneKeys(const QString &view);

} // namespace iw::desktop::shell
