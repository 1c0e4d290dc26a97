/*
 * Moves a chart's title, kind, categories, series and axis titles between a Chart and JSON. Reader
 * and writer share the key names only as repeated literals, so a key renamed on one side loads as
 * empty text or an empty list, with no error.
 */
#include "app/persistence/chartformat.h"

#include "app/json/jsonvalues.h"
#include "core/chart/chart.h"

#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::chart;
using namespace Qt::Literals::StringLiterals;

std::unique_ptr<Chart> readChartObject(ContentId id, const QJsonObject &json)
{
    auto chart = std::make_unique<Chart>(id, json.value(u"title").toString());
    // Without a match the setter is not called and the kind chosen by the Chart constructor stays.
    if (const std::optional<ChartKind> kind = chartKindFromName(json.value(u"kind").toString()))
        chart->setKind(*kind);

    chart->setCategories(json::textList(json.value(u"categories")));

    std::vector<ChartSeries> series;
    for (const QJsonValue &element : json.value(u"series").toArray()) {
        const QJsonObject object = element.toObject();
        ChartSeries one { object.value(u"name").toString(), {} };
        // A non-number reads as 0 rather than being dropped, so later values keep their index: [1,
        // "x", 3] becomes 1, 0, 3.
        for (const QJsonValue &value : object.value(u"values").toArray())
            one.values.push_back(value.toDouble());
        series.push_back(std::move(one));
    }
    chart->setSeries(std::move(series));

    chart->setValueAxisTitle(json.value(u"valueAxisTitle").toString());
    chart->setCategoryAxisTitle(json.value(u"categoryAxisTitle").toString());
    return chart;
}

void writeChartObject(QJsonObject &json, const Chart &chart)
{
    json.insert(u"title", chart.title());
    json.insert(u"kind", chartKindName(chart.kind()));
    json.insert(u"categories", json::stringListToJson(chart.categories()));
    QJsonArray series;
    for (const ChartSeries &one : chart.series()) {
        QJsonArray values;
        // JSON has no NaN or infinity, so each value passes through finiteNumber.
        for (double value : one.values)
            values.append(json::finiteNumber(value));
        series.append(QJsonObject { { u"name"_s, one.name }, { u"values"_s, values } });
    }
    json.insert(u"series", series);
    json.insert(u"valueAxisTitle", chart.valueAxisTitle());
    json.insert(u"categoryAxisTitle", chart.categoryAxisTitle());
}

} // namespace iw::app::persistence
