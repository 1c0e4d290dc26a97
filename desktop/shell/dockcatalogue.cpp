#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/windowmodules.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::desktop::shell {

namespace {

const char *const kWriting = QT_TRANSLATE_NOOP("DockCatalogue", "&Writing");
const char *const kWorld = QT_TRANSLATE_NOOP("DockCatalogue", "W&orld");
const char *const kPlanning = QT_TRANSLATE_NOOP("DockCatalogue", "&Planning");
const char *const kResearch = QT_TRANSLATE_NOOP("DockCatalogue", "&Research");
const char *const kProgress = QT_TRANSLATE_NOOP("DockCatalogue", "Pro&gress");
const char *const kData = QT_TRANSLATE_NOOP("DockCatalogue", "&Data");
const char *const kTabletop = QT_TRANSLATE_NOOP("DockCatalogue", "&Tabletop");
const char *const kAssistant = QT_TRANSLATE_NOOP("DockCatalogue", "&Assistant");

} // namespace

const std::vector<DockSpec> &dockCatalogue()
{
    using enum DockPlace;
    static const std::vector<DockSpec> catalogue = [] {
        std::vector<DockSpec> specs = {
            { QT_TRANSLATE_NOOP("DockCatalogue", "Codex"), kWorld, leftLower, true, true },
            { QT_TRANSLATE_NOOP("DockCatalogue", "Documents"), kWriting, leftUpper, true, true },
            { QT_TRANSLATE_NOOP("DockCatalogue", "Editor"), kWriting, centre, true, true },
            { QT_TRANSLATE_NOOP("DockCatalogue", "Markdown Preview"), kWriting, rightUpper, false, false },
            { QT_TRANSLATE_NOOP("DockCatalogue", "Document Info"), kWriting, rightUpper, true, true },
            { QT_TRANSLATE_NOOP("DockCatalogue", "Outline"), kWriting, bottom, true, true },
            { QT_TRANSLATE_NOOP("DockCatalogue", "Footnotes"), kWriting, rightUpper, false, false },
            { QT_TRANSLATE_NOOP("DockCatalogue", "Style"), kProgress, bottom, true, false },
        };
        for (const frame::DockContribution &dock : builtInModuleDocks())
            specs.push_back({ dock.name, dock.group, dock.place, dock.startsOpen, dock.startsCurrent, dock.title });
        return specs;
    }();
    return catalogue;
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
    // The menu's own order, not the creation order of the docks.
    const std::vector<std::pair<const char *, QStringList>> groups = {
        { kWriting,
            { QStringLiteral("Editor"), QStringLiteral("Documents"), QStringLiteral("Document Info"),
                QStringLiteral("Outline"), QStringLiteral("Corkboard"), QStringLiteral("Comments"),
                QStringLiteral("Footnotes"), QStringLiteral("Markdown Preview"), QStringLiteral("Screenplay") } },
        { kWorld,
            { QStringLiteral("Codex"), QStringLiteral("Inspector"), QStringLiteral("Relationships"),
                QStringLiteral("Timeline"), QStringLiteral("Conflicts") } },
        { kPlanning,
            { QStringLiteral("Board"), QStringLiteral("Tasks"), QStringLiteral("Agenda"),
                QStringLiteral("Plot Threads"), QStringLiteral("Beat Sheet"), QStringLiteral("Submissions"),
                QStringLiteral("Pinned") } },
        { kResearch,
            { QStringLiteral("Sources"), QStringLiteral("PDF"), QStringLiteral("Media"), QStringLiteral("Gallery") } },
        { kProgress, { QStringLiteral("Goals"), QStringLiteral("Sprint"), QStringLiteral("Style") } },
        { kData, {} },
        { kTabletop, {} },
        { kAssistant, { QStringLiteral("AI Chat") } },
    };
    std::vector<DockGroup> result;
    for (const auto &[group, docks] : groups)
        result.push_back({ dockTitle(group), docks });
    for (const frame::DockContribution &dock : moduleDocks) {
        const auto sameGroup = [&dock](const auto &group) { return qstrcmp(group.first, dock.group) == 0; };
        const auto known = std::find_if(groups.begin(), groups.end(), sameGroup);
        const QString title = known != groups.end() ? dockTitle(known->first) : dock.groupTitle;
        auto found = std::find_if(
            result.begin(), result.end(), [&title](const DockGroup &group) { return group.title == title; });
        if (found == result.end())
            found = result.insert(result.end(), { title, {} });
        // A dock the group lists already keeps its place there.
        if (!found->docks.contains(QLatin1String(dock.name)))
            found->docks.append(QString::fromLatin1(dock.name));
    }
    // A group whose docks are all a module's that this window lacks.
    std::erase_if(result, [](const DockGroup &group) { return group.docks.isEmpty(); });
    return result;
}

} // namespace iw::desktop::shell
