/*
 * Supplies the working handlers for the charts dock: one creates the panel, one refreshes it when
 * a followed object changes, one selects a chart in it. All share the panel pointer, which stays
 * null until the dock's factory has run.
 */
#include "desktop/chart/chartpanels.h"

#include "desktop/chart/chartspanel.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::chart {

using core::content::ObjectKind;
using core::foundation::ContentId;

namespace {

// The same key as in ChartModule's declaration; a change must be made in both places.
const char *const kCharts = "Charts";
const char *const kData = "&Data";

} // namespace

void ChartPanels::contribute(frame::ModuleContributions &into)
{
    // The translated titles stay empty here; the declaration carries them. The factory binds the
    // current workspace itself, as the panel did not exist at any earlier bindWorkspace call.
    into.docks.push_back({ kCharts, kData, {}, {}, frame::DockPlace::centre, true, false, false, [this] {
                              m_panel = new ChartsPanel;
                              frame::bindPanelWhenShown(context(), kCharts, m_panel, context().workspace());
                              return m_panel.data();
                          } });
    into.following.push_back(
        { kCharts, frame::kindBits({ ObjectKind::chart, ObjectKind::spreadsheet }), false, false, [this] {
             // The pointer is null before the dock is built and again once the panel is destroyed.
             if (m_panel)
                 m_panel->refresh();
         } });
    into.navigation.push_back({ ObjectKind::chart, kCharts, [this](ContentId id) {
                                   if (m_panel)
                                       m_panel->selectChart(id);
                               } });
}

void ChartPanels::bindWorkspace(app::workspace::Workspace *workspace)
{
    frame::bindPanelWhenShown(context(), kCharts, m_panel, workspace);
}

} // namespace iw::desktop::chart

// The library's entry point: the module that does the work for the one
// the window declared.
extern "C" Q_DECL_EXPORT iw::desktop::frame::WindowModule *iw_create_chart_module(
    iw::desktop::frame::ModuleContext &context)
{
    // C linkage keeps the exported name unmangled, so it can be found by its plain text.
    return new iw::desktop::chart::ChartPanels(context);
}
