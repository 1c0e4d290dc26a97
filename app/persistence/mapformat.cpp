#include "app/persistence/mapformat.h"

#include "core/map/map.h"

#include <QtCore/QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::map;
using namespace Qt::Literals::StringLiterals;

namespace {

QString idText(ContentId id)
{
    return id.isNull() ? QString() : id.toString();
}

ContentId idValue(const QJsonValue &value)
{
    return ContentId::fromString(value.toString());
}

// JSON has no text for infinities or NaN; such a value is written as 0.
QJsonValue number(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

MapPoint readPoint(const QJsonObject &json)
{
    return MapPoint { json.value(u"x").toDouble(), json.value(u"y").toDouble() };
}

MapRegion readRegion(const QJsonObject &json)
{
    MapRegion region;
    region.label = json.value(u"label").toString();
    for (const QJsonValue &point : json.value(u"points").toArray())
        region.points.push_back(readPoint(point.toObject()));
    region.linkedEntityId = idValue(json.value(u"linkedEntityId"));
    region.linkedMapId = idValue(json.value(u"linkedMapId"));
    region.layer = json.value(u"layer").toString();
    region.revealed = json.value(u"revealed").toBool(true);
    return region;
}

MapRoute readRoute(const QJsonObject &json)
{
    return MapRoute { idValue(json.value(u"fromEntityId")), idValue(json.value(u"toEntityId")),
        json.value(u"distance").toDouble() };
}

MapPin readPin(const QJsonObject &json)
{
    return MapPin { json.value(u"x").toDouble(), json.value(u"y").toDouble(), json.value(u"label").toString(),
        json.value(u"note").toString() };
}

MapToken readToken(const QJsonObject &json)
{
    return MapToken { json.value(u"x").toDouble(), json.value(u"y").toDouble(), json.value(u"label").toString(),
        json.value(u"color").toString(), idValue(json.value(u"linkedEntityId")) };
}

template <typename T, typename Reader> std::vector<T> readList(const QJsonValue &value, Reader read)
{
    std::vector<T> list;
    for (const QJsonValue &element : value.toArray())
        list.push_back(read(element.toObject()));
    return list;
}

// A whole number, kept within int; 0 for anything else (which the column
// clamp then turns into 1).
int gridColumnsValue(const QJsonValue &value)
{
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(none);
    if (whole == none)
        return 0;
    return static_cast<int>(
        std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

std::unique_ptr<Map> readMapObject(ContentId id, const QJsonObject &json)
{
    auto map = std::make_unique<Map>(id, json.value(u"title").toString());
    map->setImageAssetPath(json.value(u"imageAssetPath").toString());
    map->setRegions(readList<MapRegion>(json.value(u"regions"), readRegion));
    map->setRoutes(readList<MapRoute>(json.value(u"routes"), readRoute));
    if (json.contains(u"travelSpeedPerHour"))
        map->setTravelSpeedPerHour(json.value(u"travelSpeedPerHour").toDouble());
    if (json.contains(u"distanceUnit"))
        map->setDistanceUnit(json.value(u"distanceUnit").toString());
    if (json.contains(u"widthDistance"))
        map->setWidthDistance(json.value(u"widthDistance").toDouble());
    map->setPins(readList<MapPin>(json.value(u"pins"), readPin));
    if (json.contains(u"gridKind")) {
        const std::optional<MapGridKind> kind = mapGridKindFromName(json.value(u"gridKind").toString());
        map->setGridKind(static_cast<int>(kind.value_or(MapGridKind::none)));
    }
    if (json.contains(u"gridColumns"))
        map->setGridColumns(gridColumnsValue(json.value(u"gridColumns")));
    map->setTokens(readList<MapToken>(json.value(u"tokens"), readToken));
    return map;
}

void writeMapObject(QJsonObject &json, const Map &map)
{
    json.insert(u"title", map.title());
    json.insert(u"imageAssetPath", map.imageAssetPath());

    QJsonArray regions;
    for (const MapRegion &region : map.regions()) {
        QJsonArray points;
        for (const MapPoint &point : region.points)
            points.append(QJsonObject { { u"x"_s, number(point.x) }, { u"y"_s, number(point.y) } });
        regions.append(QJsonObject { { u"label"_s, region.label }, { u"points"_s, points },
            { u"linkedEntityId"_s, idText(region.linkedEntityId) }, { u"linkedMapId"_s, idText(region.linkedMapId) },
            { u"layer"_s, region.layer }, { u"revealed"_s, region.revealed } });
    }
    json.insert(u"regions", regions);

    QJsonArray routes;
    for (const MapRoute &route : map.routes()) {
        routes.append(QJsonObject { { u"fromEntityId"_s, idText(route.fromEntityId) },
            { u"toEntityId"_s, idText(route.toEntityId) }, { u"distance"_s, number(route.distance) } });
    }
    json.insert(u"routes", routes);

    json.insert(u"travelSpeedPerHour", number(map.travelSpeedPerHour()));
    json.insert(u"distanceUnit", map.distanceUnit());
    json.insert(u"widthDistance", number(map.widthDistance()));

    QJsonArray pins;
    for (const MapPin &pin : map.pins()) {
        pins.append(QJsonObject {
            { u"x"_s, number(pin.x) }, { u"y"_s, number(pin.y) }, { u"label"_s, pin.label }, { u"note"_s, pin.note } });
    }
    json.insert(u"pins", pins);

    json.insert(u"gridKind", mapGridKindName(map.gridKind()));
    json.insert(u"gridColumns", map.gridColumns());

    QJsonArray tokens;
    for (const MapToken &token : map.tokens()) {
        tokens.append(
            QJsonObject { { u"x"_s, number(token.x) }, { u"y"_s, number(token.y) }, { u"label"_s, token.label },
                { u"color"_s, token.color }, { u"linkedEntityId"_s, idText(token.linkedEntityId) } });
    }
    json.insert(u"tokens", tokens);
}

} // namespace iw::app::persistence
