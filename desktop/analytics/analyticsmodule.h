#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::analytics {

// The docks by object name, each also the source text of its title: the
// name keys the saved layout, the Windows menu and navigation, so it never
// changes with the interface language.
inline constexpr char statisticsDockName[] = QT_TRANSLATE_NOOP("AnalyticsModule", "Statistics");
inline constexpr char pacingDockName[] = QT_TRANSLATE_NOOP("AnalyticsModule", "Pacing");
inline constexpr char pointOfViewDockName[] = QT_TRANSLATE_NOOP("AnalyticsModule", "POV Balance");
inline constexpr char tensionDockName[] = QT_TRANSLATE_NOOP("AnalyticsModule", "Tension");

class PacingPanel;
class PointOfViewBalancePanel;
class StatisticsPanel;
class TensionCurvePanel;

// The analytics docks: statistics with the writing heatmap, pacing, the
// point-of-view balance and the tension curve. They read the project; a
// scene chosen in a chart is shown through the navigation service.
class AnalyticsModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    // The workspace the window bound last (none before the first): a panel
    // built later is bound to it when shown.
    app::workspace::Workspace *m_bound = nullptr;
    QPointer<StatisticsPanel> m_statistics;
    QPointer<PacingPanel> m_pacing;
    QPointer<PointOfViewBalancePanel> m_pointOfView;
    QPointer<TensionCurvePanel> m_tension;
};

} // namespace iw::desktop::analytics
