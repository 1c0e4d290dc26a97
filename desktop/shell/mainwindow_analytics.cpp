/*
 * Creates the four analytics panels by dock name and later hands each existing one its workspace.
 * createAnalyticsPanel has to run first for a panel to be bound, since bindAnalyticsPanels skips a
 * panel whose member is null. The two methods are tied together by the literal dock names, which
 * have to stay the same in both.
 */
#include "desktop/shell/mainwindow.h"

#include "desktop/analytics/pacingpanel.h"
#include "desktop/analytics/pointofviewbalancepanel.h"
#include "desktop/analytics/statisticspanel.h"
#include "desktop/analytics/tensioncurvepanel.h"

// The analytics docks: statistics with the writing heatmap, pacing, the
// point-of-view balance and the tension curve. They read the project and
// are refreshed with the other views; a scene chosen in a chart opens
// through navigateToObject.
namespace iw::desktop::shell {

using core::foundation::ContentId;

// Returns a new panel without a parent, or nullptr for a name that is not an analytics panel. The
// panel is also kept in a member, so asking twice for one name would replace the panel that
// bindAnalyticsPanels reaches.
QWidget *MainWindow::createAnalyticsPanel(const QString &name)
{
    if (name == QStringLiteral("Statistics")) {
        m_statisticsPanel = new analytics::StatisticsPanel;
        return m_statisticsPanel;
    }
    if (name == QStringLiteral("Pacing")) {
        m_pacingPanel = new analytics::PacingPanel;
        connect(m_pacingPanel, &analytics::PacingPanel::sceneActivated, this,
            [this](ContentId id) { navigateToObject(id); });
        return m_pacingPanel;
    }
    if (name == QStringLiteral("POV Balance")) {
        m_pointOfViewPanel = new analytics::PointOfViewBalancePanel;
        return m_pointOfViewPanel;
    }
    if (name == QStringLiteral("Tension")) {
        m_tensionPanel = new analytics::TensionCurvePanel;
        connect(m_tensionPanel, &analytics::TensionCurvePanel::sceneActivated, this,
            [this](ContentId id) { navigateToObject(id); });
        return m_tensionPanel;
    }
    return nullptr;
}

// Each callback copies the panel pointer but takes the workspace as its argument, so it uses the
// one bindWhenShown hands over when it runs.
void MainWindow::bindAnalyticsPanels(app::workspace::Workspace *workspace)
{
    if (m_statisticsPanel) {
        bindWhenShown(QStringLiteral("Statistics"), workspace,
            [panel = m_statisticsPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_pacingPanel) {
        bindWhenShown(QStringLiteral("Pacing"), workspace,
            [panel = m_pacingPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_pointOfViewPanel) {
        bindWhenShown(QStringLiteral("POV Balance"), workspace,
            [panel = m_pointOfViewPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_tensionPanel) {
        bindWhenShown(QStringLiteral("Tension"), workspace,
            [panel = m_tensionPanel](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
}

} // namespace iw::desktop::shell
