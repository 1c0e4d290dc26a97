#pragma once

#include <QtCore/QStringList>
#include <QtGui/QImage>

class QChart;

namespace iw::core::chart {
class Chart;
}

// The one mapping of a chart record to Qt Charts: series, axes and legend.
// GUI thread only (Qt Charts items are graphics items).
namespace iw::desktop::chart {

// A new chart without parent, owned by the caller. Value i of a series
// belongs to category i; a missing value counts as 0 and values past the
// last category are left out. A kind outside the four known ones draws bars.
QChart *buildChart(const core::chart::Chart &chart);
// The same chart drawn into a white image of exactly that size.
QImage renderChartImage(const core::chart::Chart &chart, int width, int height);
// The chart's categories in order.
QStringList categoryLabels(const core::chart::Chart &chart);

} // namespace iw::desktop::chart
