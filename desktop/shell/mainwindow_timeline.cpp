// The timeline panel in its dock: every edit the panel asks for becomes one
// undo step on the open workspace, after which the panel rebuilds itself
// from the project.

#include "app/settings/settings.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/timeline/timelineeditlink.h"
#include "desktop/timeline/timelinepanel.h"

namespace iw::desktop::shell {

using core::foundation::ContentId;
using timeline::TimelinePanel;

QWidget *MainWindow::createTimelinePanel()
{
    m_timelinePanel = new TimelinePanel;
    m_timelinePanel->setAccessibleName(tr("Timeline"));
    // The writer's choice from an earlier run; lifespans stay hidden until
    // asked for.
    m_timelinePanel->setShowLifespans(
        m_settings && m_settings->value(u"timeline/showLifespans") == QStringLiteral("true"));
    m_timelinePanel->setWorkspace(m_workspace);
    timeline::connectTimelineEdits(m_timelinePanel, this, [this] { return m_workspace; });
    connect(m_timelinePanel, &TimelinePanel::eventActivated, this, [this](ContentId id) { navigateToObject(id); });
    return m_timelinePanel;
}

} // namespace iw::desktop::shell
