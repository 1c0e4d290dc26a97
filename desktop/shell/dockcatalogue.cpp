/*
 * Turns the dock contributions of modules into rows that describe each dock and into translated
 * groups for the Windows menu. The rows of the built-in modules are built once and shared; a
 * window's list starts as a copy of them and gains the docks whose names they lack. The menu
 * groups do not use those rows: they are gathered from the contributions on each call, so a group
 * title known here follows the language then in use.
 */
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/windowmodules.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <iterator>

namespace iw::desktop::shell {

namespace {

// Modules name a group by this exact text, ampersand included, and dockTitle() looks it up in the
// same context, so a change here must also reach the contributions and the translations.
const char *const kWriting = QT_TRANSLATE_NOOP("DockCatalogue", "&Writing");
const char *const kWorld = QT_TRANSLATE_NOOP("DockCatalogue", "W&orld");
const char *const kPlanning = QT_TRANSLATE_NOOP("DockCatalogue", "&Planning");
const char *const kResearch = QT_TRANSLATE_NOOP("DockCatalogue", "&Research");
const char *const kProgress = QT_TRANSLATE_NOOP("DockCatalogue", "Pro&gress");
const char *const kData = QT_TRANSLATE_NOOP("DockCatalogue", "&Data");
const char *const kTabletop = QT_TRANSLATE_NOOP("DockCatalogue", "&Tabletop");
const char *const kAssistant = QT_TRANSLATE_NOOP("DockCatalogue", "&Assistant");

DockSpec specOf(const frame::DockContribution &dock)
{
    return { dock.name, dock.group, dock.place, dock.startsOpen, dock.startsCurrent, dock.title, dock.perspectives };
}

} // namespace

const std::vector<DockSpec> &dockCatalogue()
{
    // Never changed once built, so the pointers findDockSpec() returns stay valid until the
    // program ends.
    static const std::vector<DockSpec> catalogue = [] {
        std::vector<DockSpec> specs;
        for (const frame::DockContribution &dock : builtInModuleDocks())
            specs.push_back(specOf(dock));
        return specs;
    }();
    return catalogue;
}

std::vector<DockSpec> windowDocks(const std::vector<frame::DockContribution> &moduleDocks)
{
    std::vector<DockSpec> docks = dockCatalogue();
    for (const frame::DockContribution &dock : moduleDocks) {
        // A name the catalogue lists keeps the catalogue's row.
        if (!findDockSpec(QString::fromLatin1(dock.name)))
            docks.push_back(specOf(dock));
    }
    return docks;
}

const DockSpec *findDockSpec(const QString &objectName)
{
    for (const DockSpec &spec : dockCatalogue()) {
        if (objectName == QLatin1String(spec.name))
            return &spec;
    }
    return nullptr;
}

QString dockTitle(const char *sourceText)
{
    return QCoreApplication::translate("DockCatalogue", sourceText);
}

std::vector<DockGroup> dockMenuGroups()
{
    return dockMenuGroups(builtInModuleDocks());
}

std::vector<DockGroup> dockMenuGroups(const std::vector<frame::DockContribution> &moduleDocks)
{
    // The menu's own order of the groups; each dock says where it goes in
    // its group.
    const char *const groups[] = { kWriting, kWorld, kPlanning, kResearch, kProgress, kData, kTabletop, kAssistant };
    struct Listed
    {
        QString title;
        std::vector<const frame::DockContribution *> docks;
    };
    std::vector<Listed> listed;
    // Every known group is entered first, even if it stays empty, so the menu order does not
    // depend on which dock comes first.
    for (const char *group : groups)
        listed.push_back({ dockTitle(group), {} });
    for (const frame::DockContribution &dock : moduleDocks) {
        // Listed with the other docks no group names.
        if (!dock.group)
            continue;
        const auto sameGroup = [&dock](const char *group) { return qstrcmp(group, dock.group) == 0; };
        const auto *known = std::find_if(std::begin(groups), std::end(groups), sameGroup);
        const QString title = known != std::end(groups) ? dockTitle(*known) : dock.groupTitle;
        // Compared by title as shown, so docks of different modules whose unknown group has the
        // same title share one group.
        auto found = std::find_if(
            listed.begin(), listed.end(), [&title](const Listed &group) { return group.title == title; });
        if (found == listed.end())
            found = listed.insert(listed.end(), { title, {} });
        // A dock declared twice keeps its first place.
        const auto sameName
            = [&dock](const frame::DockContribution *other) { return qstrcmp(other->name, dock.name) == 0; };
        if (std::none_of(found->docks.begin(), found->docks.end(), sameName))
            found->docks.push_back(&dock);
    }
    std::vector<DockGroup> result;
    for (Listed &group : listed) {
        // A group whose docks are all a module's that this window lacks.
        if (group.docks.empty())
            continue;
        // Docks with a position come first in rising order, and the rest keep the order they were
        // contributed in: positions none, 20, 10, none become 10, 20, none, none.
        std::stable_sort(group.docks.begin(), group.docks.end(),
            [](const frame::DockContribution *left, const frame::DockContribution *right) {
                if (!left->groupPosition || !right->groupPosition)
                    return left->groupPosition && !right->groupPosition;
                return *left->groupPosition < *right->groupPosition;
            });
        DockGroup menuGroup { group.title, {} };
        for (const frame::DockContribution *dock : group.docks)
            menuGroup.docks.append(QString::fromLatin1(dock->name));
        result.push_back(std::move(menuGroup));
    }
    return result;
}

} // namespace iw::desktop::shell
