#pragma once

#include "desktop/frame/windowmodule.h"
#include "desktop/frame/writingdocks.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The main window's docks: one row per dock in the order they are created,
// with the Windows-menu group, the default place and whether it starts open.
// The object name is the untranslated English title: it keys the saved
// layout, the Windows menu and navigation, so it never changes with the
// interface language.
namespace iw::desktop::shell {

using frame::DockPlace;

// The editor, documents and codex modules' docks, which the window places
// and perspectives name.
using frame::codexDockName;
using frame::documentInfoDockName;
using frame::documentsDockName;
using frame::editorDockName;
using frame::footnotesDockName;
using frame::markdownPreviewDockName;
using frame::outlineDockName;
using frame::styleDockName;

struct DockSpec
{
    // The object name, and the source text of the title (translated in the
    // context "DockCatalogue").
    const char *name;
    // The source text of the Windows-menu group ("&World"), in the same
    // context.
    const char *group;
    DockPlace place;
    bool startsOpen;
    // The dock is the visible tab of its area in the first layout.
    bool startsCurrent;
    // A module's dock: its title, translated by the module. Empty for the
    // window's own, whose title is dockTitle(name).
    QString title = {};
    // The built-in perspectives that show it (frame::writingPerspective...).
    unsigned perspectives = 0;
};

// Every built-in dock, those of the built-in modules (windowmodules.h) in
// their order.
const std::vector<DockSpec> &dockCatalogue();
// The catalogue, then the docks of these (the window's modules') that it
// does not list, in their order: every dock of a window in the order that
// opens and fills the areas of the first layout.
std::vector<DockSpec> windowDocks(const std::vector<frame::DockContribution> &moduleDocks);
// The row of that object name, or null.
const DockSpec *findDockSpec(const QString &objectName);
// The translated title of a dock or group.
QString dockTitle(const char *sourceText);

// One group of the Windows menu: the translated group title and the object
// names of its docks in menu order.
struct DockGroup
{
    QString title;
    QStringList docks;
};
// The groups of the Windows menu in menu order, with the built-in modules'
// docks.
std::vector<DockGroup> dockMenuGroups();
// The same with these module docks: each goes at the end of its group, a
// group the window does not have coming last.
std::vector<DockGroup> dockMenuGroups(const std::vector<frame::DockContribution> &moduleDocks);

} // namespace iw::desktop::shell
