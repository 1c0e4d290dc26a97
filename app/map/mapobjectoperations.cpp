#include "app/map/mapobjectoperations.h"

#include "app/map/mapmarkers.h"
#include "core/map/mapcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QColor>

#include <memory>
#include <utility>
#include <vector>

namespace iw::app::map {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::map::Map;
using core::map::MapPin;
using core::map::MapPoint;
using core::map::MapRegion;
using core::map::MapToken;

namespace {

Result<Map *> objectsMap(const core::project::Project &project, ContentId id)
{
    if (auto *map = id.isNull() ? nullptr : project.objectAs<Map>(id))
        return map;
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("MapObjectOperations", "The map is no longer in the project."));
}

// The map when the index lies in the list the accessor gives, else the
// refusal.
template <typename Items>
Result<Map *> mapWithIndex(const core::project::Project &project, ContentId id, std::size_t index, Items items)
{
    Result<Map *> map = objectsMap(project, id);
    if (map && index >= (map.value()->*items)().size()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("MapObjectOperations", "That item is no longer on the map."));
    }
    return map;
}

Result<void> checkPoint(const MapPoint &point)
{
    if (!isNormalisedPoint(point))
        return pointOutsideMapError();
    return {};
}

Result<void> checkColour(const QString &colour)
{
    if (!colour.isEmpty() && !QColor::isValidColor(colour)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("MapObjectOperations", "“%1” is not a colour.").arg(colour));
    }
    return {};
}

Result<void> checkSubMap(ContentId mapId, ContentId linkedMapId)
{
    if (!linkedMapId.isNull() && linkedMapId == mapId) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("MapObjectOperations", "A region cannot open the map it lies on."));
    }
    return {};
}

QString pinName(const QString &label)
{
    return label.isEmpty() ? QCoreApplication::translate("MapObjectOperations", "(unlabelled)") : label;
}

QString regionName(const QString &label)
{
    return label.isEmpty() ? QCoreApplication::translate("MapObjectOperations", "(unnamed)") : label;
}

void pushPins(core::undo::UndoStack &stack, Map &map, const QString &label, std::vector<MapPin> pins)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::map::SetMapPinsCommand>(&map, std::move(pins)));
    stack.endMacro();
}

void pushRegions(core::undo::UndoStack &stack, Map &map, const QString &label, std::vector<MapRegion> regions)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::map::SetMapRegionsCommand>(&map, std::move(regions)));
    stack.endMacro();
}

void pushTokens(core::undo::UndoStack &stack, Map &map, const QString &label, std::vector<MapToken> tokens)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::map::SetMapTokensCommand>(&map, std::move(tokens)));
    stack.endMacro();
}

} // namespace

// --- Pins -------------------------------------------------------------------

Result<std::size_t> addMapPin(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const MapPin &pin)
{
    const Result<Map *> map = objectsMap(project, mapId);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkPoint({ pin.x, pin.y }); !checked)
        return checked.error();
    std::vector<MapPin> pins = (*map)->pins();
    pins.push_back(pin);
    pushPins(
        stack, **map, QCoreApplication::translate("MapObjectOperations", "Add Pin “%1”").arg(pinName(pin.label)), pins);
    return pins.size() - 1;
}

Result<bool> editMapPin(core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId,
    std::size_t index, const QString &label, const QString &note)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::pins);
    if (!map)
        return map.error();
    std::vector<MapPin> pins = (*map)->pins();
    const QString old = pins[index].label;
    if (old == label && pins[index].note == note)
        return false;
    pins[index].label = label;
    pins[index].note = note;
    pushPins(stack, **map, QCoreApplication::translate("MapObjectOperations", "Edit Pin “%1”").arg(pinName(old)),
        std::move(pins));
    return true;
}

Result<bool> moveMapPin(core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId,
    std::size_t index, const MapPoint &point)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::pins);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkPoint(point); !checked)
        return checked.error();
    std::vector<MapPin> pins = (*map)->pins();
    if (pins[index].x == point.x && pins[index].y == point.y)
        return false;
    pins[index].x = point.x;
    pins[index].y = point.y;
    const QString label = pinName(pins[index].label);
    pushPins(
        stack, **map, QCoreApplication::translate("MapObjectOperations", "Move Pin “%1”").arg(label), std::move(pins));
    return true;
}

Result<void> deleteMapPin(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::pins);
    if (!map)
        return map.error();
    std::vector<MapPin> pins = (*map)->pins();
    const QString label = pinName(pins[index].label);
    pins.erase(pins.begin() + std::ptrdiff_t(index));
    pushPins(stack, **map, QCoreApplication::translate("MapObjectOperations", "Delete Pin “%1”").arg(label),
        std::move(pins));
    return {};
}

// --- Regions ----------------------------------------------------------------

Result<std::size_t> addMapRegion(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const MapRegion &region)
{
    const Result<Map *> map = objectsMap(project, mapId);
    if (!map)
        return map.error();
    if (region.points.size() < 3) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("MapObjectOperations", "A region needs an outline of at least three corners."));
    }
    for (const MapPoint &point : region.points) {
        if (const Result<void> checked = checkPoint(point); !checked)
            return checked.error();
    }
    if (const Result<void> checked = checkSubMap(mapId, region.linkedMapId); !checked)
        return checked.error();
    std::vector<MapRegion> regions = (*map)->regions();
    regions.push_back(region);
    pushRegions(stack, **map,
        QCoreApplication::translate("MapObjectOperations", "Add Region “%1”").arg(regionName(region.label)), regions);
    return regions.size() - 1;
}

Result<bool> editMapRegion(core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId,
    std::size_t index, const MapRegionDetails &details)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::regions);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkSubMap(mapId, details.linkedMapId); !checked)
        return checked.error();
    std::vector<MapRegion> regions = (*map)->regions();
    MapRegion &region = regions[index];
    if (region.label == details.label && region.linkedEntityId == details.linkedEntityId
        && region.linkedMapId == details.linkedMapId && region.layer == details.layer)
        return false;
    const QString old = regionName(region.label);
    region.label = details.label;
    region.linkedEntityId = details.linkedEntityId;
    region.linkedMapId = details.linkedMapId;
    region.layer = details.layer;
    pushRegions(stack, **map, QCoreApplication::translate("MapObjectOperations", "Edit Region “%1”").arg(old),
        std::move(regions));
    return true;
}

Result<void> deleteMapRegion(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::regions);
    if (!map)
        return map.error();
    std::vector<MapRegion> regions = (*map)->regions();
    const QString label = regionName(regions[index].label);
    regions.erase(regions.begin() + std::ptrdiff_t(index));
    pushRegions(stack, **map, QCoreApplication::translate("MapObjectOperations", "Delete Region “%1”").arg(label),
        std::move(regions));
    return {};
}

Result<bool> setMapRegionRevealed(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index, bool revealed)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::regions);
    if (!map)
        return map.error();
    std::vector<MapRegion> regions = (*map)->regions();
    if (regions[index].revealed == revealed)
        return false;
    regions[index].revealed = revealed;
    const QString label = regionName(regions[index].label);
    pushRegions(stack, **map,
        revealed ? QCoreApplication::translate("MapObjectOperations", "Reveal Region “%1”").arg(label)
                 : QCoreApplication::translate("MapObjectOperations", "Hide Region “%1”").arg(label),
        std::move(regions));
    return true;
}

// --- Tokens -----------------------------------------------------------------

Result<std::size_t> addMapToken(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const MapToken &token)
{
    const Result<Map *> map = objectsMap(project, mapId);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkPoint({ token.x, token.y }); !checked)
        return checked.error();
    if (const Result<void> checked = checkColour(token.color); !checked)
        return checked.error();
    std::vector<MapToken> tokens = (*map)->tokens();
    tokens.push_back(token);
    pushTokens(stack, **map,
        QCoreApplication::translate("MapObjectOperations", "Add Token “%1”").arg(pinName(token.label)), tokens);
    return tokens.size() - 1;
}

Result<bool> editMapToken(core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId,
    std::size_t index, const MapTokenDetails &details)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::tokens);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkColour(details.color); !checked)
        return checked.error();
    std::vector<MapToken> tokens = (*map)->tokens();
    MapToken &token = tokens[index];
    if (token.label == details.label && token.color == details.color && token.linkedEntityId == details.linkedEntityId)
        return false;
    const QString old = pinName(token.label);
    token.label = details.label;
    token.color = details.color;
    token.linkedEntityId = details.linkedEntityId;
    pushTokens(stack, **map, QCoreApplication::translate("MapObjectOperations", "Edit Token “%1”").arg(old),
        std::move(tokens));
    return true;
}

Result<bool> moveMapToken(core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId,
    std::size_t index, const MapPoint &point)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::tokens);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkPoint(point); !checked)
        return checked.error();
    std::vector<MapToken> tokens = (*map)->tokens();
    if (tokens[index].x == point.x && tokens[index].y == point.y)
        return false;
    tokens[index].x = point.x;
    tokens[index].y = point.y;
    const QString label = pinName(tokens[index].label);
    pushTokens(stack, **map, QCoreApplication::translate("MapObjectOperations", "Move Token “%1”").arg(label),
        std::move(tokens));
    return true;
}

Result<void> deleteMapToken(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index)
{
    const Result<Map *> map = mapWithIndex(project, mapId, index, &Map::tokens);
    if (!map)
        return map.error();
    std::vector<MapToken> tokens = (*map)->tokens();
    const QString label = pinName(tokens[index].label);
    tokens.erase(tokens.begin() + std::ptrdiff_t(index));
    pushTokens(stack, **map, QCoreApplication::translate("MapObjectOperations", "Delete Token “%1”").arg(label),
        std::move(tokens));
    return {};
}

} // namespace iw::app::map
