/*
 * Translates a map between its in-memory object and the keys of its object file. Reading
 * constructs the map from id and title and passes the other values to setters, with a small reader
 * per element type turning array entries into plain structs. Writing walks the map's collections
 * and builds one JSON array for each. The two directions spell their keys separately, so a key
 * renamed or added on one side has to change on the other too, or its value is lost over a save
 * and load.
 */
#include "app/persistence/mapformat.h"

#include "app/json/jsonvalues.h"
#include "core/map/map.h"

#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::foundation::ContentId;
using namespace core::map;
using namespace Qt::Literals::StringLiterals;

namespace {

// A coordinate that is missing or not a number becomes 0, so {"x": 3} reads as the point (3, 0).
MapPoint readPoint(const QJsonObject &json)
{
    return MapPoint { json.value(u"x").toDouble(), json.value(u"y").toDouble() };
}

MapRegion readRegion(const QJsonObject &json)
{
    MapRegion region;
    region.label = json.value(u"label").toString();
    region.points = json::objectList<MapPoint>(json.value(u"points"), readPoint);
    region.linkedEntityId = json::parseId<ContentId>(json.value(u"linkedEntityId"));
    region.linkedMapId = json::parseId<ContentId>(json.value(u"linkedMapId"));
    region.layer = json.value(u"layer").toString();
    // A region counts as revealed unless the file holds an explicit false; a missing key or a
    // non-boolean value gives true.
    region.revealed = json.value(u"revealed").toBool(true);
    return region;
}

// The members are filled by position. Both ends have the same type, so swapping them would still
// compile but would reverse the route.
MapRoute readRoute(const QJsonObject &json)
{
    return MapRoute { json::parseId<ContentId>(json.value(u"fromEntityId")),
        json::parseId<ContentId>(json.value(u"toEntityId")), json.value(u"distance").toDouble() };
}

MapPin readPin(const QJsonObject &json)
{
    return MapPin { json.value(u"x").toDouble(), json.value(u"y").toDouble(), json.value(u"label").toString(),
        json.value(u"note").toString() };
}

// Filled by position as well: label and color are both texts, and their order here must stay that
// of the struct.
MapToken readToken(const QJsonObject &json)
{
    return MapToken { json.value(u"x").toDouble(), json.value(u"y").toDouble(), json.value(u"label").toString(),
        json.value(u"color").toString(), json::parseId<ContentId>(json.value(u"linkedEntityId")) };
}

} // namespace

std::unique_ptr<Map> readMapObject(ContentId id, const QJsonObject &json)
{
    auto map = std::make_unique<Map>(id, json.value(u"title").toString());
    map->setImageAssetPath(json.value(u"imageAssetPath").toString());
    map->setRegions(json::objectList<MapRegion>(json.value(u"regions"), readRegion));
    map->setRoutes(json::objectList<MapRoute>(json.value(u"routes"), readRoute));
    // The scalars below are set only when their key is present, so a file without it keeps the
    // value a new Map starts with. A key that is present with the wrong type still reaches the
    // setter, as 0 or as an empty text.
    if (json.contains(u"travelSpeedPerHour"))
        map->setTravelSpeedPerHour(json.value(u"travelSpeedPerHour").toDouble());
    if (json.contains(u"distanceUnit"))
        map->setDistanceUnit(json.value(u"distanceUnit").toString());
    if (json.contains(u"widthDistance"))
        map->setWidthDistance(json.value(u"widthDistance").toDouble());
    map->setPins(json::objectList<MapPin>(json.value(u"pins"), readPin));
    if (json.contains(u"gridKind")) {
        const std::optional<MapGridKind> kind = mapGridKindFromName(json.value(u"gridKind").toString());
        // An unknown name falls back to none; the cast is there because the setter takes the kind
        // as an integer.
        map->setGridKind(static_cast<int>(kind.value_or(MapGridKind::none)));
    }
    // Anything but a whole number reads as 0, which the column clamp turns
    // into 1.
    if (json.contains(u"gridColumns"))
        map->setGridColumns(json::clampedIntOr(json.value(u"gridColumns"), 0));
    map->setTokens(json::objectList<MapToken>(json.value(u"tokens"), readToken));
    return map;
}

// Writes default values and empty collections too, so the presence checks in readMapObject all
// succeed for a file written here.
void writeMapObject(QJsonObject &json, const Map &map)
{
    json.insert(u"title", map.title());
    json.insert(u"imageAssetPath", map.imageAssetPath());

    QJsonArray regions;
    for (const MapRegion &region : map.regions()) {
        // The points must be complete before the region is appended: the region's JSON object
        // takes the array by value, and points added afterwards would not reach it.
        QJsonArray points;
        for (const MapPoint &point : region.points)
            points.append(
                QJsonObject { { u"x"_s, json::finiteNumber(point.x) }, { u"y"_s, json::finiteNumber(point.y) } });
        regions.append(QJsonObject { { u"label"_s, region.label }, { u"points"_s, points },
            { u"linkedEntityId"_s, json::idText(region.linkedEntityId) },
            { u"linkedMapId"_s, json::idText(region.linkedMapId) }, { u"layer"_s, region.layer },
            { u"revealed"_s, region.revealed } });
    }
    json.insert(u"regions", regions);

    QJsonArray routes;
    for (const MapRoute &route : map.routes()) {
        routes.append(QJsonObject { { u"fromEntityId"_s, json::idText(route.fromEntityId) },
            { u"toEntityId"_s, json::idText(route.toEntityId) },
            { u"distance"_s, json::finiteNumber(route.distance) } });
    }
    json.insert(u"routes", routes);

    // JSON has no notation for NaN or infinity, which is why the doubles here go through
    // finiteNumber first.
    json.insert(u"travelSpeedPerHour", json::finiteNumber(map.travelSpeedPerHour()));
    json.insert(u"distanceUnit", map.distanceUnit());
    json.insert(u"widthDistance", json::finiteNumber(map.widthDistance()));

    QJsonArray pins;
    for (const MapPin &pin : map.pins()) {
        pins.append(QJsonObject { { u"x"_s, json::finiteNumber(pin.x) }, { u"y"_s, json::finiteNumber(pin.y) },
            { u"label"_s, pin.label }, { u"note"_s, pin.note } });
    }
    json.insert(u"pins", pins);

    // Stored by name, so renumbering the enumeration does not change what existing files mean.
    json.insert(u"gridKind", mapGridKindName(map.gridKind()));
    json.insert(u"gridColumns", map.gridColumns());

    QJsonArray tokens;
    for (const MapToken &token : map.tokens()) {
        tokens.append(QJsonObject { { u"x"_s, json::finiteNumber(token.x) }, { u"y"_s, json::finiteNumber(token.y) },
            { u"label"_s, token.label }, { u"color"_s, token.color },
            { u"linkedEntityId"_s, json::idText(token.linkedEntityId) } });
    }
    json.insert(u"tokens", tokens);
}

} // namespace iw::app::persistence
