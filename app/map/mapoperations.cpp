#include "app/map/mapoperations.h"

#include "core/map/mapcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <map>
#include <memory>
#include <optional>

namespace iw::app::map {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::map::Map;

namespace {

Error mapRefusal(const QString &message)
{
    return Error(ErrorCode::refused, message);
}

Result<Map *> mapOf(const core::project::Project &project, ContentId id)
{
    if (auto *map = id.isNull() ? nullptr : project.objectAs<Map>(id))
        return map;
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("MapOperations", "The map is no longer in the project."));
}

Result<void> checkTitle(const QString &title)
{
    if (title.trimmed().isEmpty())
        return mapRefusal(QCoreApplication::translate("MapOperations", "A map needs a title."));
    return {};
}

Result<void> checkGrid(int gridKind, int gridColumns)
{
    if (gridKind < int(core::map::MapGridKind::none) || gridKind > int(core::map::MapGridKind::hex))
        return mapRefusal(QCoreApplication::translate("MapOperations", "A map's grid is none, square or hex."));
    if (gridColumns < 1 || gridColumns > kMaxMapGridColumns) {
        return mapRefusal(QCoreApplication::translate("MapOperations", "A grid has between 1 and %1 columns.")
                              .arg(kMaxMapGridColumns));
    }
    return {};
}

Result<void> checkScale(double travelSpeedPerHour, const QString &distanceUnit, double widthDistance)
{
    if (!(travelSpeedPerHour > 0.0))
        return mapRefusal(QCoreApplication::translate("MapOperations", "A travel speed must be above 0."));
    if (distanceUnit.trimmed().isEmpty())
        return mapRefusal(QCoreApplication::translate("MapOperations", "Distances need a unit."));
    if (!(widthDistance >= 0.0))
        return mapRefusal(QCoreApplication::translate("MapOperations", "A map's width cannot be negative."));
    return {};
}

} // namespace

Result<ContentId> createMap(core::project::Project &project, core::undo::UndoStack &stack, const NewMap &wanted)
{
    if (const Result<void> checked = checkTitle(wanted.title); !checked)
        return checked.error();
    if (const Result<void> checked = checkGrid(wanted.gridKind, wanted.gridColumns); !checked)
        return checked.error();
    if (const Result<void> checked = checkScale(wanted.travelSpeedPerHour, wanted.distanceUnit, wanted.widthDistance);
        !checked)
        return checked.error();
    auto map = std::make_unique<Map>(ContentId::create(), wanted.title);
    map->setImageAssetPath(wanted.imageAssetPath);
    map->setWidthDistance(wanted.widthDistance);
    map->setDistanceUnit(wanted.distanceUnit);
    map->setTravelSpeedPerHour(wanted.travelSpeedPerHour);
    map->setGridKind(wanted.gridKind);
    (void)map->setGridColumns(wanted.gridColumns);
    const ContentId id = map->id();
    stack.beginMacro(QCoreApplication::translate("MapOperations", "Add Map “%1”").arg(wanted.title));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(map)));
    stack.endMacro();
    return id;
}

Result<bool> renameMap(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const QString &title)
{
    const Result<Map *> map = mapOf(project, mapId);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkTitle(title); !checked)
        return checked.error();
    if ((*map)->title() == title)
        return false;
    stack.beginMacro(QCoreApplication::translate("MapOperations", "Rename Map “%1”").arg((*map)->title()));
    stack.push(std::make_unique<core::map::SetMapTitleCommand>(*map, title));
    stack.endMacro();
    return true;
}

Result<void> deleteMap(core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId)
{
    const Result<Map *> map = mapOf(project, mapId);
    if (!map)
        return map.error();
    stack.beginMacro(QCoreApplication::translate("MapOperations", "Delete Map “%1”").arg((*map)->title()));
    stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, mapId));
    stack.endMacro();
    return {};
}

Result<bool> setMapImage(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const QString &assetPath)
{
    const Result<Map *> map = mapOf(project, mapId);
    if (!map)
        return map.error();
    if ((*map)->imageAssetPath() == assetPath)
        return false;
    stack.beginMacro(QCoreApplication::translate("MapOperations", "Set Image of Map “%1”").arg((*map)->title()));
    stack.push(std::make_unique<core::map::SetMapImageCommand>(*map, assetPath));
    stack.endMacro();
    return true;
}

Result<bool> setMapGrid(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, int gridKind, int gridColumns)
{
    const Result<Map *> map = mapOf(project, mapId);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkGrid(gridKind, gridColumns); !checked)
        return checked.error();
    if ((*map)->gridKind() == gridKind && (*map)->gridColumns() == gridColumns)
        return false;
    stack.beginMacro(QCoreApplication::translate("MapOperations", "Change Grid of Map “%1”").arg((*map)->title()));
    stack.push(std::make_unique<core::map::SetMapGridCommand>(*map, gridKind, gridColumns));
    stack.endMacro();
    return true;
}

namespace {

// Metres in one of the unit, for the names it is known by.
std::optional<double> metresIn(const QString &unit)
{
    static const std::map<QString, double> metres {
        { QStringLiteral("km"), 1000.0 },
        { QStringLiteral("kilometre"), 1000.0 },
        { QStringLiteral("kilometer"), 1000.0 },
        { QStringLiteral("m"), 1.0 },
        { QStringLiteral("metre"), 1.0 },
        { QStringLiteral("meter"), 1.0 },
        { QStringLiteral("mi"), 1609.344 },
        { QStringLiteral("mile"), 1609.344 },
        { QStringLiteral("league"), 4828.032 },
        { QStringLiteral("nmi"), 1852.0 },
        { QStringLiteral("nautical mile"), 1852.0 },
        { QStringLiteral("yd"), 0.9144 },
        { QStringLiteral("yard"), 0.9144 },
        { QStringLiteral("ft"), 0.3048 },
        { QStringLiteral("foot"), 0.3048 },
        { QStringLiteral("feet"), 0.3048 },
    };
    const QString name = unit.simplified().toLower();
    auto found = metres.find(name);
    // "leagues", "kms", "yds": the plural of a known name.
    if (found == metres.end() && name.size() > 1 && name.endsWith(u's'))
        found = metres.find(name.chopped(1));
    if (found == metres.end())
        return std::nullopt;
    return found->second;
}

} // namespace

MapTravel inDistanceUnit(const MapTravel &travel, const QString &unit)
{
    MapTravel converted = travel;
    converted.distanceUnit = unit;
    const std::optional<double> from = metresIn(travel.distanceUnit);
    const std::optional<double> to = metresIn(unit);
    if (!from || !to || *from == *to)
        return converted;
    const double factor = *from / *to;
    converted.travelSpeedPerHour *= factor;
    converted.widthDistance *= factor;
    for (core::map::MapRoute &route : converted.routes)
        route.distance *= factor;
    return converted;
}

Result<bool> setMapTravel(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const MapTravel &travel)
{
    const Result<Map *> map = mapOf(project, mapId);
    if (!map)
        return map.error();
    if (const Result<void> checked = checkScale(travel.travelSpeedPerHour, travel.distanceUnit, travel.widthDistance);
        !checked)
        return checked.error();
    for (const core::map::MapRoute &route : travel.routes) {
        if (route.fromEntityId.isNull() || route.toEntityId.isNull() || route.fromEntityId == route.toEntityId) {
            return mapRefusal(
                QCoreApplication::translate("MapOperations", "A route leads from one place to another place."));
        }
        if (!(route.distance >= 0.0))
            return mapRefusal(QCoreApplication::translate("MapOperations", "A route's distance cannot be negative."));
    }
    Map &target = **map;
    const bool settingsChanged = target.travelSpeedPerHour() != travel.travelSpeedPerHour
        || target.distanceUnit() != travel.distanceUnit || target.widthDistance() != travel.widthDistance;
    const bool routesChanged = target.routes() != travel.routes;
    if (!settingsChanged && !routesChanged)
        return false;
    stack.beginMacro(QCoreApplication::translate("MapOperations", "Edit Travel on Map “%1”").arg(target.title()));
    if (settingsChanged) {
        stack.push(std::make_unique<core::map::SetMapTravelSettingsCommand>(
            &target, travel.travelSpeedPerHour, travel.distanceUnit, travel.widthDistance));
    }
    if (routesChanged)
        stack.push(std::make_unique<core::map::SetMapRoutesCommand>(&target, travel.routes));
    stack.endMacro();
    return true;
}

} // namespace iw::app::map
