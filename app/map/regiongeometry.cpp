/*
 * Computes label anchors and hit tests for region polygons with shoelace and ray-crossing sums,
 * and picks out regions by their linked id. Both polygon loops pair point i with its predecessor
 * j, which starts at the last point so that the closing edge is covered.
 */
#include "app/map/regiongeometry.h"

#include <algorithm>
#include <cmath>

namespace iw::app::map {

using core::map::MapPoint;
using core::map::MapRegion;

MapPoint regionCentroid(const MapRegion &region)
{
    const std::vector<MapPoint> &points = region.points;
    const size_t n = points.size();
    if (n == 0)
        return {};
    double a = 0.0, sx = 0.0, sy = 0.0;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double c = points[j].x * points[i].y - points[i].x * points[j].y;
        a += c;
        sx += (points[i].x + points[j].x) * c;
        sy += (points[i].y + points[j].y) * c;
    }
    const double area = a / 2.0;
    // Dividing by an area near zero would give infinite or meaningless coordinates. Otherwise the
    // area keeps its sign, which cancels that of sx and sy: the unit square gives a = 2 and sx =
    // sy = 3, hence (0.5, 0.5).
    if (std::abs(area) < 1e-12) {
        double mx = 0.0, my = 0.0;
        for (const MapPoint &p : points) {
            mx += p.x;
            my += p.y;
        }
        return { mx / static_cast<double>(n), my / static_cast<double>(n) };
    }
    return { sx / (6.0 * area), sy / (6.0 * area) };
}

bool regionContains(const MapRegion &region, double x, double y)
{
    const std::vector<MapPoint> &points = region.points;
    const size_t n = points.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const MapPoint &pi = points[i];
        const MapPoint &pj = points[j];
        // The strict comparison on both ends counts a vertex lying exactly at y for one side only,
        // and skips horizontal edges, so the division below never has a zero divisor.
        if ((pi.y > y) != (pj.y > y)) {
            const double xCross = (pj.x - pi.x) * (y - pi.y) / (pj.y - pi.y) + pi.x;
            if (x < xCross)
                inside = !inside;
        }
    }
    return inside;
}

std::vector<int> regionsLinkedToLocations(
    const core::map::Map &map, const std::vector<core::foundation::ContentId> &locations)
{
    std::vector<int> indices;
    const std::vector<MapRegion> &regions = map.regions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const core::foundation::ContentId &linked = regions[i].linkedEntityId;
        // Without the null test, unlinked regions would match a null id in the list.
        if (!linked.isNull() && std::find(locations.begin(), locations.end(), linked) != locations.end())
            indices.push_back(static_cast<int>(i));
    }
    return indices;
}

} // namespace iw::app::map
