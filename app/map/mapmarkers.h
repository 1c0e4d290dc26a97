#pragma once

#include "core/foundation/result.h"
#include "core/map/map.h"

#include <QtCore/QString>

#include <cstddef>

// Finding a map's pins and regions by label, as the map tools address them,
// and the rule for points on a map. Labels are matched trimmed and ignoring
// case; a label borne by several cannot be told apart and is refused. The
// changes themselves are the operations of mapobjectoperations.h.
namespace iw::app::map {

// Whether both coordinates lie in the map's normalised [0, 1] square.
bool isNormalisedPoint(const core::map::MapPoint &point);
// The refusal of a point outside that square.
core::foundation::Error pointOutsideMapError();

// The index of the one pin, or region, of the label; notFound naming the map
// when none bears it, a refusal counting them when several do.
core::foundation::Result<std::size_t> pinLabelled(const core::map::Map &map, const QString &label);
core::foundation::Result<std::size_t> regionLabelled(const core::map::Map &map, const QString &label);

} // namespace iw::app::map
