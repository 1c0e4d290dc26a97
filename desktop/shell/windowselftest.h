#pragma once

#include "desktop/shell/dockcatalogue.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace ads {
class CDockManager;
class CDockWidget;
} // namespace ads

namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::frame {
struct DockContribution;
}

namespace iw::desktop::shell {

// The self-test run by --selftest-dialogs: builds the program's dialogs
// with one item and with hundreds, checks that they keep their height and
// what they are given, that every dock of the catalogue and of the modules'
// registry is reachable once from the Windows menu, and runs the live checks
// on the open project (each module's own among them). Logs every finding
// with the prefix "selftest: ". Adds objects to the open project: run it
// on a project nobody saves. GUI thread only.
class WindowSelfTest
{
public:
    // What it checks, handed over by the window; each is set and outlives
    // the self-test.
    struct Parts
    {
        // The menu bar's actions, the modified mark, the dialogs' parent.
        QMainWindow *window = nullptr;
        QMenu *windowsMenu = nullptr;
        ads::CDockManager *docks = nullptr;
        app::workspace::Workspace *workspace = nullptr;
        // The editor session's widget, the document editor.
        QWidget *editor = nullptr;
        // The docks the modules declared.
        const std::vector<frame::DockContribution> *moduleDocks = nullptr;
        // The window's dock of that object name, or null.
        std::function<ads::CDockWidget *(const QString &)> dock;
        std::function<std::vector<DockGroup>()> windowsMenuGroups;
        // The object names the Windows menu lists, in menu order.
        std::function<QStringList()> windowsMenuDocks;
        // Builds (and drops) the preferences dialog with its command's own
        // arguments.
        std::function<void()> buildPreferences;
        // Each module dock builds its panel, and each module's own check.
        std::function<bool()> modules;
    };

    explicit WindowSelfTest(Parts parts);

    // The number of dialogs built when all passed, else 0.
    int run();
    // The window's own wiring: every dock once under its name, shortcuts
    // that are each their own, no modified mark on a fresh project.
    bool checkWindow();
    // Adds 1 per action to `counts` for every action of the menu and of the
    // submenus it reaches, each submenu walked once however often it is
    // reachable; submenu entries themselves are not counted.
    static void countMenuActions(QMenu *menu, QHash<QAction *, int> &counts);

private:
    bool checkProofreading();
    bool checkExternalAdopt();

    Parts m_parts;
};

} // namespace iw::desktop::shell
