#include "app/persistence/mapformat.h"
#include "core/map/map.h"
#include "support/json.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <tuple>

using namespace iw;
using namespace Qt::Literals::StringLiterals;
using core::foundation::ContentId;
using core::map::Map;
using core::map::MapPin;
using core::map::MapRegion;
using core::map::MapRoute;
using core::map::MapToken;

namespace {

auto mapState(const Map &m)
{
    return std::make_tuple(m.title(), m.imageAssetPath(), m.regions(), m.routes(), m.travelSpeedPerHour(),
        m.distanceUnit(), m.widthDistance(), m.pins(), m.gridKind(), m.gridColumns(), m.tokens());
}

using iw::test::parseJsonObject;

std::unique_ptr<Map> readMap(const QJsonObject &json)
{
    return app::persistence::readMapObject(ContentId::create(), json);
}

QJsonObject writtenMap(const Map &m)
{
    QJsonObject json;
    app::persistence::writeMapObject(json, m);
    return json;
}

} // namespace

TEST(MapFormat, RoundTripKeepsEveryField)
{
    for (int gridKind : { 0, 1, 2 }) {
        SCOPED_TRACE(gridKind);
        Map m(ContentId::create(), u"Westmarch"_s);
        m.setImageAssetPath(u"assets/westmarch.png"_s);
        m.setRegions({ MapRegion { u"Fen"_s, { { 0.1, 0.2 }, { 0.3, 0.4 } }, ContentId::create(), ContentId::create(),
                           u"Wilds"_s, false },
            MapRegion { u"Keep"_s, {}, {}, {}, {}, true } });
        m.setRoutes({ MapRoute { ContentId::create(), ContentId::create(), 42.5 }, MapRoute {} });
        m.setTravelSpeedPerHour(3.25);
        m.setDistanceUnit(QString());
        m.setWidthDistance(900.0);
        m.setPins({ MapPin { 0.25, 0.75, u"Well"_s, u"Dry\nsince spring"_s } });
        m.setGridKind(gridKind);
        m.setGridColumns(37);
        m.setTokens({ MapToken { 0.4, 0.45, u"Party"_s, u"#aa3300"_s, ContentId::create() }, MapToken {} });

        // Through the bytes a file holds, not just the JSON object.
        const QByteArray bytes = QJsonDocument(writtenMap(m)).toJson(QJsonDocument::Indented);
        const std::unique_ptr<Map> back
            = app::persistence::readMapObject(m.id(), QJsonDocument::fromJson(bytes).object());
        EXPECT_EQ(back->id(), m.id());
        EXPECT_TRUE(mapState(*back) == mapState(m));
    }
}

TEST(MapFormat, WriterSetsEveryKey)
{
    const Map m(ContentId::create(), u"Empty"_s);
    const QJsonObject json = writtenMap(m);
    EXPECT_EQ(json.keys(),
        (QStringList { u"distanceUnit"_s, u"gridColumns"_s, u"gridKind"_s, u"imageAssetPath"_s, u"pins"_s, u"regions"_s,
            u"routes"_s, u"title"_s, u"tokens"_s, u"travelSpeedPerHour"_s, u"widthDistance"_s }));
    EXPECT_TRUE(json.value(u"regions").isArray());
    EXPECT_EQ(json.value(u"gridKind").toString(), u"none");
    EXPECT_TRUE(json.value(u"gridColumns").isDouble());
    EXPECT_EQ(json.value(u"gridColumns").toInt(), 16);
}

TEST(MapFormat, OnlyTitleGivesTheDefaults)
{
    const std::unique_ptr<Map> m = readMap(parseJsonObject(R"({"id": "x", "type": "map", "title": "Atlas"})"));
    const Map fresh(ContentId::create(), u"Atlas"_s);
    EXPECT_TRUE(mapState(*m) == mapState(fresh));
    EXPECT_EQ(m->distanceUnit(), u"km");
    EXPECT_EQ(m->travelSpeedPerHour(), 5.0);
    EXPECT_EQ(m->gridColumns(), 16);
}

TEST(MapFormat, ScalarFallbacks)
{
    const struct
    {
        const char *name;
        const char *json;
        double speed;
        QString unit;
        double width;
        int gridKind;
        int columns;
    } rows[] = {
        { "zero speed", R"({"travelSpeedPerHour": 0})", 5.0, u"km"_s, 0.0, 0, 16 },
        { "negative speed", R"({"travelSpeedPerHour": -3})", 5.0, u"km"_s, 0.0, 0, 16 },
        { "speed of another type", R"({"travelSpeedPerHour": "fast"})", 5.0, u"km"_s, 0.0, 0, 16 },
        { "unit of another type", R"({"distanceUnit": 3})", 5.0, QString(), 0.0, 0, 16 },
        { "negative width", R"({"widthDistance": -10})", 5.0, u"km"_s, 0.0, 0, 16 },
        { "width of another type", R"({"widthDistance": true})", 5.0, u"km"_s, 0.0, 0, 16 },
        { "no columns", R"({"gridColumns": 0})", 5.0, u"km"_s, 0.0, 0, 1 },
        { "too many columns", R"({"gridColumns": 500})", 5.0, u"km"_s, 0.0, 0, 100 },
        { "fractional columns", R"({"gridColumns": 12.5})", 5.0, u"km"_s, 0.0, 0, 1 },
        { "columns as text", R"({"gridColumns": "12"})", 5.0, u"km"_s, 0.0, 0, 1 },
        { "huge columns", R"({"gridColumns": 1e12})", 5.0, u"km"_s, 0.0, 0, 100 },
        { "square", R"({"gridKind": "square"})", 5.0, u"km"_s, 0.0, 1, 16 },
        { "hex", R"({"gridKind": "hex"})", 5.0, u"km"_s, 0.0, 2, 16 },
        { "capital Square", R"({"gridKind": "Square"})", 5.0, u"km"_s, 0.0, 0, 16 },
        { "kind as a number", R"({"gridKind": 2})", 5.0, u"km"_s, 0.0, 0, 16 },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Map> m = readMap(parseJsonObject(row.json));
        EXPECT_EQ(m->travelSpeedPerHour(), row.speed);
        EXPECT_EQ(m->distanceUnit(), row.unit);
        EXPECT_EQ(m->widthDistance(), row.width);
        EXPECT_EQ(m->gridKind(), row.gridKind);
        EXPECT_EQ(m->gridColumns(), row.columns);
    }
}

TEST(MapFormat, ListElementFallbacks)
{
    const char *text = R"({
        "regions": [
            {"label": "Fen", "points": [{"x": 0.5}, 7], "linkedMapId": "", "layer": 4},
            "not an object",
            {"revealed": false, "linkedEntityId": "{0f8fad5b-d9cb-469f-a165-70867728950e}"}
        ],
        "routes": [{"fromEntityId": "nonsense", "distance": "far"}, 1],
        "pins": [null, {"x": 1, "y": 0.5, "label": "L", "note": "N"}],
        "tokens": [{"color": "#112233", "linkedEntityId": "0F8FAD5B-D9CB-469F-A165-70867728950E"}],
        "unknown": 1
    })";
    const std::unique_ptr<Map> m = readMap(parseJsonObject(text));
    const ContentId known = ContentId::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e");

    ASSERT_EQ(m->regions().size(), 3u);
    EXPECT_EQ(m->regions()[0], (MapRegion { u"Fen"_s, { { 0.5, 0.0 }, { 0.0, 0.0 } }, {}, {}, {}, true }));
    EXPECT_EQ(m->regions()[1], MapRegion());
    EXPECT_EQ(m->regions()[2], (MapRegion { {}, {}, known, {}, {}, false }));
    EXPECT_EQ(m->routes(), (std::vector<MapRoute> { MapRoute {}, MapRoute {} }));
    EXPECT_EQ(m->pins(), (std::vector<MapPin> { MapPin {}, MapPin { 1.0, 0.5, u"L"_s, u"N"_s } }));
    ASSERT_EQ(m->tokens().size(), 1u);
    EXPECT_EQ(m->tokens()[0].linkedEntityId, known);

    // Ids read with braces or capitals are written back in the plain form; a
    // null id is written as the empty string.
    const QJsonObject json = writtenMap(*m);
    const QJsonObject region = json.value(u"regions").toArray().at(2).toObject();
    EXPECT_EQ(region.value(u"linkedEntityId").toString(), known.toString());
    EXPECT_EQ(region.value(u"linkedMapId").toString(), QString());
    EXPECT_EQ(json.value(u"tokens").toArray().at(0).toObject().value(u"linkedEntityId").toString(), known.toString());
}

TEST(MapFormat, GridKindOutsideTheTableIsWrittenAsNone)
{
    Map m(ContentId::create(), QString());
    m.setGridKind(5);
    EXPECT_EQ(writtenMap(m).value(u"gridKind").toString(), u"none");
    EXPECT_EQ(readMap(writtenMap(m))->gridKind(), 0);
}
