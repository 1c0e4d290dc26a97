#include "app/persistence/chartformat.h"

#include "core/chart/chart.h"

#include <QtCore/QJsonArray>

#include <cmath>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::chart;
using namespace Qt::Literals::StringLiterals;

std::unique_ptr<Chart> readChartObject(ContentId id, const QJsonObject &json)
{
    auto chart = std::make_unique<Chart>(id, json.value(u"title").toString());
    if (const std::optional<ChartKind> kind = chartKindFromName(json.value(u"kind").toString()))
        chart->setKind(*kind);

    std::vector<QString> categories;
    for (const QJsonValue &category : json.value(u"categories").toArray())
        categories.push_back(category.toString());
    chart->setCategories(std::move(categories));

    std::vector<ChartSeries> series;
    for (const QJsonValue &element : json.value(u"series").toArray()) {
        const QJsonObject object = element.toObject();
        ChartSeries one { object.value(u"name").toString(), {} };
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
    QJsonArray categories;
    for (const QString &category : chart.categories())
        categories.append(category);
    json.insert(u"categories", categories);
    QJsonArray series;
    for (const ChartSeries &one : chart.series()) {
        QJsonArray values;
        for (double value : one.values)
            values.append(std::isfinite(value) ? value : 0.0);
        series.append(QJsonObject { { u"name"_s, one.name }, { u"values"_s, values } });
    }
    json.insert(u"series", series);
    json.insert(u"valueAxisTitle", chart.valueAxisTitle());
    json.insert(u"categoryAxisTitle", chart.categoryAxisTitle());
}

} // namespace iw::app::persistence
