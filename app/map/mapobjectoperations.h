#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/map/map.h"

#include <QtCore/QString>

#include <cstddef>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The pins, regions and tokens on a map, as the map panel and the map tools
// change them. A map is named by id; its pins, regions and tokens have no
// ids and are named by their index in the map's lists (mapmarkers.h finds
// the index of a label). Every point lies in the map's normalised [0, 1]
// square. Each operation checks its inputs first (an id that names no map
// and an index outside its list are always refused): a refusal carries a
// message for the writer and pushes nothing; otherwise it pushes exactly one
// undo step whose label names the action and the pin, region or token. Main
// thread only, like the project.
namespace iw::app::map {

using core::foundation::ContentId;

// What the region editor sets; the outline and the reveal state stay.
struct MapRegionDetails
{
    QString label;
    ContentId linkedEntityId; // null: none
    ContentId linkedMapId; // null: none
    QString layer; // empty: no layer
};

// What the token editor sets; the position stays.
struct MapTokenDetails
{
    QString label;
    QString color; // a colour text Qt reads ("#3a7ad0", "red"); empty: none
    ContentId linkedEntityId; // null: none
};

// Appends the pin and answers its index. Refused for a point off the map.
// "Add Pin “%1”".
core::foundation::Result<std::size_t> addMapPin(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const core::map::MapPin &pin);
// Relabels the pin and rewrites its note; false, pushing nothing, when both
// are so already. "Edit Pin “%1”" with the label it had.
core::foundation::Result<bool> editMapPin(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId mapId, std::size_t index, const QString &label, const QString &note);
// False, pushing nothing, when the pin is there already. Refused for a point
// off the map. "Move Pin “%1”".
core::foundation::Result<bool> moveMapPin(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId mapId, std::size_t index, const core::map::MapPoint &point);
// "Delete Pin “%1”".
core::foundation::Result<void> deleteMapPin(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index);

// Appends the region and answers its index. Refused for an outline of fewer
// than three corners or with a corner off the map, and for a region that
// would open the very map it lies on. "Add Region “%1”".
core::foundation::Result<std::size_t> addMapRegion(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const core::map::MapRegion &region);
// False, pushing nothing, when the region has these details already. Refused
// for a region that would open the very map it lies on. "Edit Region “%1”"
// with the label it had.
core::foundation::Result<bool> editMapRegion(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId mapId, std::size_t index, const MapRegionDetails &details);
// "Delete Region “%1”".
core::foundation::Result<void> deleteMapRegion(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index);
// Shows the region to players or hides it from them; false, pushing
// nothing, when it already is as asked. "Reveal Region “%1”" or "Hide Region
// “%1”".
core::foundation::Result<bool> setMapRegionRevealed(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index, bool revealed);

// Appends the token and answers its index. Refused for a point off the map
// and a colour text that is no colour. "Add Token “%1”".
core::foundation::Result<std::size_t> addMapToken(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, const core::map::MapToken &token);
// False, pushing nothing, when the token has these details already. Refused
// for a colour text that is no colour. "Edit Token “%1”" with the label it
// had.
core::foundation::Result<bool> editMapToken(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId mapId, std::size_t index, const MapTokenDetails &details);
// False, pushing nothing, when the token is there already. Refused for a
// point off the map. "Move Token “%1”".
core::foundation::Result<bool> moveMapToken(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId mapId, std::size_t index, const core::map::MapPoint &point);
// "Delete Token “%1”".
core::foundation::Result<void> deleteMapToken(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId mapId, std::size_t index);

} // namespace iw::app::map
