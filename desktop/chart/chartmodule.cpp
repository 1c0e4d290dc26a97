#include "desktop/chart/chartmodule.h"

#include "desktop/chart/chartspanel.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::chart {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

const char *const kCharts = QT_TRANSLATE_NOOP("ChartModule", "Charts");
const char *const kData = QT_TRANSLATE_NOOP("ChartModule", "&Data");

QString text(const char *source)
{
    return QCoreApplication::translate("ChartModule", source);
}

} // namespace

void ChartModule::contribute(frame::ModuleContributions &into)
{
    into.docks.push_back(
        { kCharts, kData, text(kCharts), text(kData), frame::DockPlace::centre, true, false, false, [this] {
             m_panel = new ChartsPanel;
             frame::bindPanelWhenShown(context(), kCharts, m_panel, context().workspace());
             return m_panel.data();
         } });
    into.following.push_back(
        { kCharts, frame::kindBits({ ObjectKind::chart, ObjectKind::spreadsheet }), false, false, [this] {
             if (m_panel)
                 m_panel->refresh();
         } });
    into.navigation.push_back({ ObjectKind::chart, kCharts, [this](ContentId id) {
                                   if (m_panel)
                                       m_panel->selectChart(id);
                               } });
}

void ChartModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kCharts, m_panel, workspace);
}

} // namespace iw::desktop::chart
