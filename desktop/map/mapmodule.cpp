/*
 * Joins the map panel to the window. The frame calls the factory given in contribute() to build
 * the panel, which is then bound to the workspace and has its signals wired to the navigation
 * service. Signals run the other way too: a span of time chosen elsewhere is turned into the
 * locations of its events and passed to the panel. The panel pointer is null until the panel is
 * built, so callbacks test it first.
 */
#include "desktop/map/mapmodule.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/map/mappanel.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <vector>

namespace iw::desktop::map {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

const char *const kMaps = mapsDockName;
const char *const kWorld = QT_TRANSLATE_NOOP("MapModule", "W&orld");

QString text(const char *source)
{
    return QCoreApplication::translate("MapModule", source);
}

} // namespace

MapModule::MapModule(frame::ModuleContext &context) : WindowModule(context)
{
    // The connection's context is the navigation service, so it lasts as long as that service and
    // not as long as the module.
    QObject::connect(&context.navigation(), &frame::NavigationService::spanChosen, &context.navigation(),
        [this](qint64 startInstant, qint64 endInstant) { lightUpSpan(startInstant, endInstant); });
}

void MapModule::contribute(frame::ModuleContributions &into)
{
    // The raw name goes in beside its translation: the first is the key that bindNow() and the
    // other entries use, the second is for display.
    into.docks.push_back({ kMaps, kWorld, text(kMaps), text(kWorld), frame::DockPlace::centre, true, false, false,
        [this] { return createPanel(); } });
    frame::showInPerspective(into.docks, frame::planningPerspective, { kMaps });
    // The maps follow entities by id (linked regions anchor routes) and show
    // none of their names: a rename passes them by.
    into.following.push_back({ kMaps,
        frame::kindBits({ ObjectKind::map, ObjectKind::entity, ObjectKind::timeline_event, ObjectKind::media }), true,
        true,
        [this] {
            if (m_panel)
                m_panel->refresh();
        },
        false });
    into.navigation.push_back({ ObjectKind::map, kMaps, [this](ContentId id) {
                                   if (m_panel)
                                       m_panel->selectMap(id);
                               } });
}

MapPanel *MapModule::createPanel()
{
    // Must be set before bindWorkspace(), which hands m_panel on.
    m_panel = new MapPanel;
    // Built out of sight (asked for by name), it reads the project once shown.
    bindWorkspace(context().workspace());
    frame::NavigationService *navigation = &context().navigation();
    QObject::connect(
        m_panel, &MapPanel::objectActivated, navigation, [navigation](ContentId id) { navigation->showObject(id); });
    QObject::connect(m_panel, &MapPanel::regionSelected, navigation, &frame::NavigationService::publishRegion);
    return m_panel;
}

void MapModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kMaps, m_panel, workspace);
}

void MapModule::lightUpSpan(qint64 startInstant, qint64 endInstant)
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!m_panel || !workspace)
        return;
    // The ends may come in either order, and the overlap test below needs them sorted.
    const qint64 from = std::min(startInstant, endInstant);
    const qint64 to = std::max(startInstant, endInstant);
    std::vector<ContentId> locations;
    const core::project::Project &project = workspace->project();
    for (const ContentId &id : project.objectIds()) {
        const auto *event = project.objectAs<core::timeline::TimelineEvent>(id);
        if (!event || event->locationId().isNull())
            continue;
        // Both ends count: for the span 200 to 300, an event from 100 to 200 is lit and one from
        // 100 to 199 is not.
        if (event->startMinute() <= to && event->endMinute() >= from)
            locations.push_back(event->locationId());
    }
    // A map out of sight may not have its project yet.
    context().bindNow(QString::fromLatin1(kMaps));
    // Called even with an empty list, which clears the previous highlight.
    m_panel->highlightLocations(locations);
}

} // namespace iw::desktop::map
