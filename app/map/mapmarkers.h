#pragma once

#include "core/foundation/result.h"
#include "core/map/map.h"

#include <QtCore/QString>

#include <cstddef>

namespace iw::core::undo {
class UndoStack;
}

// The edits of a map's pins, tokens and regions that the writer (or a tool)
// addresses by label: each pushes one command onto the stack it is given.
// Pins and regions are found by label, trimmed and ignoring case; a label
// borne by several cannot be told apart and is refused. The map must belong
// to the project of the stack. Main thread only.
namespace iw::app::map {

// Whether both coordinates lie in the map's normalised [0, 1] square.
bool isNormalisedPoint(const core::map::MapPoint &point);
// The refusal of a point outside that square.
core::foundation::Error pointOutsideMapError();

// The index of the one pin, or region, of the label; notFound naming the map
// when none bears it, a refusal counting them when several do.
core::foundation::Result<std::size_t> pinLabelled(const core::map::Map &map, const QString &label);
core::foundation::Result<std::size_t> regionLabelled(const core::map::Map &map, const QString &label);

// Appends a pin, or a token, to the map.
void addPin(core::undo::UndoStack &stack, core::map::Map &map, core::map::MapPin pin);
void addToken(core::undo::UndoStack &stack, core::map::Map &map, core::map::MapToken token);
// Moves the pin at the index (a valid one) to the point.
void movePin(core::undo::UndoStack &stack, core::map::Map &map, std::size_t index, const core::map::MapPoint &point);
// Shows the region at the index (a valid one) to players or hides it; false,
// with nothing pushed, when it already is as asked.
bool setRegionRevealed(core::undo::UndoStack &stack, core::map::Map &map, std::size_t index, bool revealed);

} // namespace iw::app::map
