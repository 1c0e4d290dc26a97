#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/map/map.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of whole maps that the map panel and the map tools make alike:
// making, renaming and deleting a map, its base image, its battle grid and
// its travel settings with their routes. Maps are named by id. Each checks
// its inputs first: a refusal carries a message for the writer and pushes
// nothing; otherwise it pushes exactly one undo step whose label names the
// action and the map. Copying an image file into the project is the
// caller's (workspace::importAsset); these only store the relative path.
// Main thread only, like the project.
namespace iw::app::map {

using core::foundation::ContentId;

// The most grid cells across a map: a grid is drawn cell by cell, and more
// make a map no view can draw in reasonable time.
inline constexpr int kMaxMapGridColumns = 100;

// What a new map starts with; the defaults are a new map's own.
struct NewMap
{
    QString title;
    QString imageAssetPath; // relative to the project folder; empty: none
    double widthDistance = 0.0; // 0: no scale
    QString distanceUnit = QStringLiteral("km");
    double travelSpeedPerHour = 5.0;
    int gridKind = int(core::map::MapGridKind::none);
    int gridColumns = 16;
};

// The travel settings and routes the travel editor changes together.
struct MapTravel
{
    double travelSpeedPerHour = 5.0;
    QString distanceUnit;
    double widthDistance = 0.0;
    std::vector<core::map::MapRoute> routes;
};

// The travel in another distance unit. Between two units a writer commonly
// names (kilometres, metres, miles, leagues, nautical miles, yards, feet;
// singular, plural or abbreviated, any case) the speed, the map width and
// every route's distance are converted, so that a route keeps its length;
// with a unit not among them the numbers stay and only the name changes.
MapTravel inDistanceUnit(const MapTravel &travel, const QString &unit);

// Adds the map and answers its id. Refused for a blank title, a grid kind
// that is none of MapGridKind, a column count outside 1..kMaxMapGridColumns,
// a negative width, a speed not above 0 and a blank distance unit.
// "Add Map “%1”".
core::foundation::Result<ContentId> createMap(
    core::project::Project &project, core::undo::UndoStack &stack, const NewMap &map);

// Gives the map the title, kept as given; false, pushing nothing, when it
// already bears it. Refused for an id that names no map and a blank title.
// "Rename Map “%1”" with the title it had.
core::foundation::Result<bool> renameMap(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const QString &title);

// Takes the map out of the project. Refused for an id that names no map.
// "Delete Map “%1”".
core::foundation::Result<void> deleteMap(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId);

// Shows the image at the path (relative to the project folder; empty for
// none) under the map. False, pushing nothing, when it already does. Refused
// for an id that names no map. "Set Image of Map “%1”".
core::foundation::Result<bool> setMapImage(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const QString &assetPath);

// Overlays a grid of the kind (a MapGridKind number) with that many columns.
// False, pushing nothing, when the map already has that grid. Refused for an
// id that names no map, an unknown kind and a column count outside
// 1..kMaxMapGridColumns. "Change Grid of Map “%1”".
core::foundation::Result<bool> setMapGrid(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, int gridKind, int gridColumns);

// Sets the speed, unit and width and the routes together. False, pushing
// nothing, when the map already has them all. Refused for an id that names
// no map, a speed not above 0, a blank unit, a negative width, and a route
// whose ends are missing or the same place or whose distance is negative.
// "Edit Travel on Map “%1”".
core::foundation::Result<bool> setMapTravel(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const MapTravel &travel);

} // namespace iw::app::map
