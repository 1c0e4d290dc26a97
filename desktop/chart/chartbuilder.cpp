/*
 * Turns a chart record into a Qt Charts item and can paint that item off screen into an image. A
 * pie returns early with its own series and no axes. The other kinds first add their series to the
 * chart, then share one category axis and one value axis. The image path builds its chart through
 * the same function as the on-screen view, so both follow one mapping.
 */
#include "desktop/chart/chartbuilder.h"

#include "core/chart/chart.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

namespace iw::desktop::chart {

using core::chart::ChartKind;
using core::chart::ChartSeries;

namespace {

// Pads a short series: with values 4 and 7 and three categories, index 2 gives 0.0. Callers loop
// up to the category count, so surplus values are not read.
double valueAt(const ChartSeries &series, std::size_t index)
{
    return index < series.values.size() ? series.values[index] : 0.0;
}

} // namespace

QStringList categoryLabels(const core::chart::Chart &chart)
{
    QStringList labels;
    for (const QString &category : chart.categories())
        labels.append(category);
    return labels;
}

QChart *buildChart(const core::chart::Chart &chart)
{
    auto *result = new QChart;
    result->setTitle(chart.title());
    const std::size_t count = chart.categories().size();

    // One pie has room for one series, so only the first is drawn; without any, the pie is added
    // empty. The legend stays on because it names the slices, which no axis does here.
    if (chart.kind() == ChartKind::pie) {
        auto *pie = new QPieSeries;
        if (!chart.series().empty()) {
            const ChartSeries &first = chart.series().front();
            for (std::size_t i = 0; i < count; ++i)
                pie->append(chart.categories()[i], valueAt(first, i));
        }
        result->addSeries(pie);
        result->legend()->setVisible(true);
        return result;
    }

    // Remembers what was added, since a series can be attached to an axis only once both belong to
    // the chart.
    std::vector<QAbstractSeries *> added;
    if (chart.kind() == ChartKind::line || chart.kind() == ChartKind::area) {
        for (const ChartSeries &series : chart.series()) {
            auto *line = new QLineSeries;
            line->setName(series.name);
            // The x value is the category's index, which is where QBarCategoryAxis places that
            // category, so point 2 sits over the third label.
            for (std::size_t i = 0; i < count; ++i)
                line->append(double(i), valueAt(series, i));
            if (chart.kind() == ChartKind::line) {
                result->addSeries(line);
                added.push_back(line);
            } else {
                // The line is only the upper edge of the area. The area is what joins the chart,
                // so it needs the name for the legend and is the one attached to the axes.
                auto *area = new QAreaSeries(line);
                area->setName(series.name);
                result->addSeries(area);
                added.push_back(area);
            }
        }
    } else {
        auto *bars = new QBarSeries;
        for (const ChartSeries &series : chart.series()) {
            auto *set = new QBarSet(series.name);
            for (std::size_t i = 0; i < count; ++i)
                set->append(valueAt(series, i));
            bars->append(set);
        }
        result->addSeries(bars);
        added.push_back(bars);
    }

    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categoryLabels(chart));
    categoryAxis->setTitleText(chart.categoryAxisTitle());
    result->addAxis(categoryAxis, Qt::AlignBottom);
    auto *valueAxis = new QValueAxis;
    valueAxis->setTitleText(chart.valueAxisTitle());
    result->addAxis(valueAxis, Qt::AlignLeft);
    for (QAbstractSeries *series : added) {
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
    }
    // A lone series needs no legend to tell it apart; from two on it is shown.
    result->legend()->setVisible(chart.series().size() >= 2);
    return result;
}

QImage renderChartImage(const core::chart::Chart &chart, int width, int height)
{
    QGraphicsScene scene;
    QChart *drawn = buildChart(chart);
    // The size must be set before rendering, because the chart's geometry is the source rectangle
    // below. The scene takes ownership of the chart and deletes it on return.
    drawn->resize(width, height);
    scene.addItem(drawn);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, width, height), drawn->geometry(), Qt::KeepAspectRatio);
    painter.end();
    return image;
}

} // namespace iw::desktop::chart
