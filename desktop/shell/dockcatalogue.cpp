#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/windowmodules.h"

#include "desktop/ai/aimodule.h"
#include "desktop/codex/codexmodule.h"
#include "desktop/manuscript/manuscriptmodule.h"
#include "desktop/media/mediamodule.h"
#include "desktop/planning/planningmodule.h"
#include "desktop/research/researchmodule.h"
#include "desktop/timeline/timelinemodule.h"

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

DockSpec specOf(const frame::DockContribution &dock)
{
    return { dock.name, dock.group, dock.place, dock.startsOpen, dock.startsCurrent, dock.title, dock.perspectives };
}

} // namespace

const std::vector<DockSpec> &dockCatalogue()
{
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
    // The menu's own order, not the creation order of the docks.
    const std::vector<std::pair<const char *, std::vector<const char *>>> groups = {
        { kWriting,
            { editorDockName, documentsDockName, documentInfoDockName, outlineDockName, manuscript::corkboardDockName,
                research::commentsDockName, footnotesDockName, markdownPreviewDockName,
                manuscript::screenplayDockName } },
        { kWorld,
            { codexDockName, codex::inspectorDockName, codex::relationshipsDockName, timeline::kTimelineDock,
                timeline::kConflictsDock } },
        { kPlanning,
            { planning::boardDockName, planning::tasksDockName, planning::agendaDockName,
                manuscript::plotThreadsDockName, manuscript::beatSheetDockName, planning::submissionsDockName,
                codex::pinnedDockName } },
        { kResearch, { research::sourcesDockName, media::pdfDockName, media::mediaDockName, media::galleryDockName } },
        { kProgress, { planning::goalsDockName, planning::sprintDockName, styleDockName } },
        { kData, {} },
        { kTabletop, {} },
        { kAssistant, { ai::aiChatDockName } },
    };
    std::vector<DockGroup> result;
    for (const auto &[group, docks] : groups) {
        QStringList names;
        for (const char *dock : docks)
            names.append(QString::fromLatin1(dock));
        result.push_back({ dockTitle(group), names });
    }
    for (const frame::DockContribution &dock : moduleDocks) {
        // Listed with the other docks no group names.
        if (!dock.group)
            continue;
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
