#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// The main window's docks: one row per dock in the order they are created,
// with the Windows-menu group, the default place and whether it starts open.
// The object name is the untranslated English title: it keys the saved
// layout, the Windows menu and navigation, so it never changes with the
// interface language.
namespace iw::desktop::shell {

enum class DockPlace {
    leftUpper,
    leftLower,
    centre,
    rightUpper,
    rightLower,
    bottom,
};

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
};

// Every dock, in creation order.
const std::vector<DockSpec> &dockCatalogue();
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
// The groups of the Windows menu in menu order.
std::vector<DockGroup> dockMenuGroups();

} // namespace iw::desktop::shell
