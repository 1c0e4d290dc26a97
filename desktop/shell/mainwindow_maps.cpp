/*
 * Ties the map and timeline panels together in both directions: picking a region filters the
 * timeline, and picking a span on the timeline marks the places of the events in it.
 * createMapPanel() makes these connections, and bindMapPanels() hands a changed workspace to the
 * panel through bindWhenShown().
 */
#include "desktop/shell/mainwindow.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "desktop/map/mappanel.h"
#include "desktop/timeline/timelinepanel.h"

#include <algorithm>

// The docks and commands of the map panel with its view, tools and dialogs.
namespace iw::desktop::shell {

using core::foundation::ContentId;

QWidget *MainWindow::createMapPanel(const QString &name)
{
    if (name != QStringLiteral("Maps"))
        return nullptr;
    m_mapPanel = new map::MapPanel;
    m_mapPanel->setAccessibleName(tr("Maps"));
    m_mapPanel->setWorkspace(m_workspace);
    connect(m_mapPanel, &map::MapPanel::objectActivated, this, [this](ContentId id) { navigateToObject(id); });
    connect(m_mapPanel, &map::MapPanel::regionSelected, this, &MainWindow::filterTimelineByRegion);
    // Joined only if the timeline panel exists by now, so the order in which the two panels are
    // made matters.
    if (m_timelinePanel)
        connect(m_timelinePanel, &timeline::TimelinePanel::spanSelected, this, &MainWindow::highlightSpanOnMap);
    return m_mapPanel;
}

void MainWindow::registerMapCommands()
{ }

void MainWindow::bindMapPanels(app::workspace::Workspace *workspace)
{
    if (m_mapPanel) {
        bindWhenShown(QStringLiteral("Maps"), workspace,
            [panel = m_mapPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
}

void MainWindow::filterTimelineByRegion(ContentId locationId)
{
    if (!m_timelinePanel)
        return;
    // A timeline not filled yet keeps the filter for when it is.
    if (locationId.isNull())
        m_timelinePanel->clearLocationFilter();
    else
        m_timelinePanel->setLocationFilter({ locationId });
}

void MainWindow::highlightSpanOnMap(qint64 startInstant, qint64 endInstant)
{
    if (!m_mapPanel || !m_workspace)
        return;
    // The span may arrive with its ends in either order; the overlap test below needs the smaller
    // one first.
    const qint64 from = std::min(startInstant, endInstant);
    const qint64 to = std::max(startInstant, endInstant);
    std::vector<ContentId> locations;
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : project.objectIds()) {
        const auto *event = project.objectAs<core::timeline::TimelineEvent>(id);
        if (!event || event->locationId().isNull())
            continue;
        // Both ends count: for a span of 100 to 200, an event from 50 to 100 matches and one from
        // 201 to 300 does not. Two events at one place add it twice.
        if (event->startMinute() <= to && event->endMinute() >= from)
            locations.push_back(event->locationId());
    }
    // A bind still waiting for the dock has to happen before the highlight is set. With no
    // matching event the list is empty and is still passed on.
    fillIfPending(QStringLiteral("Maps"));
    m_mapPanel->highlightLocations(locations);
}

} // namespace iw::desktop::shell
