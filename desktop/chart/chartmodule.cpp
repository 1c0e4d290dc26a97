/*
 * Declares the charts dock, the object kinds it follows and the navigation to it, leaving every
 * handler empty. The charts library supplies the working handlers.
 */
#include "desktop/chart/chartmodule.h"

#include <QtCore/QCoreApplication>

namespace iw::desktop::chart {

using core::content::ObjectKind;

namespace {

// Marked for translation but kept untranslated, because the raw text is also the dock's key and
// must equal the one in ChartPanels.
const char *const kCharts = QT_TRANSLATE_NOOP("ChartModule", "Charts");
const char *const kData = QT_TRANSLATE_NOOP("ChartModule", "&Data");

QString text(const char *source)
{
    return QCoreApplication::translate("ChartModule", source);
}

frame::ModuleContributions declarations()
{
    frame::ModuleContributions declared;
    declared.docks
        = { { kCharts, kData, text(kCharts), text(kData), frame::DockPlace::centre, true, false, false, {} } };
    declared.following
        = { { kCharts, frame::kindBits({ ObjectKind::chart, ObjectKind::spreadsheet }), false, false, {} } };
    declared.navigation = { { ObjectKind::chart, kCharts, {} } };
    return declared;
}

} // namespace

// The second name must match the function the charts library exports.
ChartModule::ChartModule(frame::ModuleContext &context)
    : LibraryModule(context, QStringLiteral("iw_feature_chart"), "iw_create_chart_module", declarations())
{ }

} // namespace iw::desktop::chart
