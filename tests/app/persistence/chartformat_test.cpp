#include "app/persistence/chartformat.h"
#include "core/chart/chart.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using namespace iw;
using namespace Qt::Literals::StringLiterals;
using core::chart::Chart;
using core::chart::ChartKind;
using core::chart::ChartSeries;
using core::foundation::ContentId;

namespace {

auto state(const Chart &c)
{
    return std::make_tuple(c.title(), c.kind(), c.categories(), c.series(), c.valueAxisTitle(), c.categoryAxisTitle());
}

std::unique_ptr<Chart> readChart(const char *text)
{
    return app::persistence::readChartObject(ContentId::create(), QJsonDocument::fromJson(QByteArray(text)).object());
}

} // namespace

TEST(ChartFormat, RoundTripOfEveryKind)
{
    for (ChartKind kind : { ChartKind::bar, ChartKind::line, ChartKind::area, ChartKind::pie }) {
        Chart c(ContentId::create(), u"Revenue"_s);
        c.setKind(kind);
        c.setCategories({ u"Q1"_s, QString(), u"Q3"_s });
        c.setSeries({ ChartSeries { u"North"_s, { 1.5, -2.0 } }, ChartSeries { QString(), {} } });
        c.setValueAxisTitle(u"Money"_s);
        c.setCategoryAxisTitle(u"Quarter"_s);
        QJsonObject json;
        app::persistence::writeChartObject(json, c);
        const QByteArray bytes = QJsonDocument(json).toJson();
        const auto back = app::persistence::readChartObject(c.id(), QJsonDocument::fromJson(bytes).object());
        EXPECT_TRUE(state(*back) == state(c)) << core::chart::chartKindName(kind).toStdString();
    }
}

TEST(ChartFormat, ValuesThatAreNotFiniteAreWrittenAsZero)
{
    Chart c(ContentId::create(), QString());
    c.setSeries({ ChartSeries { u"s"_s,
        { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
            -std::numeric_limits<double>::infinity(), 4.0 } } });
    c.setKind(static_cast<ChartKind>(9));
    QJsonObject json;
    app::persistence::writeChartObject(json, c);
    EXPECT_EQ(json.value(u"kind").toString(), u"bar");
    const auto back
        = app::persistence::readChartObject(c.id(), QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
    EXPECT_EQ(back->series()[0].values, (std::vector<double> { 0.0, 0.0, 0.0, 4.0 }));
}

TEST(ChartFormat, MalformedValuesFallBack)
{
    const auto c = readChart(R"({
        "title": "T",
        "kind": "Line",
        "categories": ["a", 5, null, "d"],
        "series": [{"values": [1, "two", 3]}, "junk", {"name": "n", "values": 4}],
        "valueAxisTitle": [],
        "extra": true
    })");
    EXPECT_EQ(c->kind(), ChartKind::bar);
    EXPECT_EQ(c->categories(), (std::vector<QString> { u"a"_s, QString(), QString(), u"d"_s }));
    EXPECT_EQ(c->series(), (std::vector<ChartSeries> { { QString(), { 1.0, 0.0, 3.0 } }, {}, { u"n"_s, {} } }));
    EXPECT_TRUE(c->valueAxisTitle().isEmpty());
    EXPECT_TRUE(c->categoryAxisTitle().isEmpty());
    EXPECT_EQ(readChart(R"({"kind": "pie"})")->kind(), ChartKind::pie);
}
