#pragma once

#include "core/map/map.h"

#include <vector>

namespace iw::app::map {

// Geometry of a map region's polygon, closed implicitly from the last point
// back to the first, in the coordinates of the map image. Pure functions.

// Where to anchor the region's label: the area centroid (the same for either
// winding), or the plain average of the points when the polygon has no area
// (one or two points, or all on one line); (0, 0) without points.
core::map::MapPoint regionCentroid(const core::map::MapRegion &region);

// Even-odd rule, so overlapping parts of a self-intersecting polygon count as
// outside. Fewer than three points contain nothing; a point exactly on an
// edge may fall either way.
bool regionContains(const core::map::MapRegion &region, double x, double y);

// The indices, ascending, of the map's regions linked to one of the
// locations; null ids match nothing.
std::vector<int> regionsLinkedToLocations(
    const core::map::Map &map, const std::vector<core::foundation::ContentId> &locations);

} // namespace iw::app::map
