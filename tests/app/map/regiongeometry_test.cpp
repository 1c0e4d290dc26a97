/*
 * Checks the plane geometry of map regions: the centroid, whether a point lies inside, and which
 * regions belong to given locations. Small tables pin down shapes whose answers can be worked out
 * by hand, and a randomised test then compares containment with QPolygonF under the same fill
 * rule. The geometry functions read the outline from a MapRegion, so a helper wraps bare point
 * lists in one. The coordinates go far beyond 0 to 1, so the geometry must not depend on that
 * range.
 */
#include "app/map/regiongeometry.h"

#include <QtGui/QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace iw::app::map;
using iw::core::map::MapPoint;
using iw::core::map::MapRegion;

namespace {

MapRegion regionGeometryOf(std::vector<MapPoint> points)
{
    MapRegion region;
    region.points = std::move(points);
    return region;
}

} // namespace

TEST(RegionGeometry, CentroidsOfKnownShapes)
{
    struct RegionCentroidCase
    {
        const char *name;
        std::vector<MapPoint> points;
        MapPoint centroid;
    };
    // The first four shapes have no area, so dividing by it would fail: no points give the origin,
    // and the collinear points 0, 5 and 10 give 5. Reversing the square flips the sign of its area
    // but must not move the centroid. The L is a 2 by 1 block centred at (1, 0.5) and a 1 by 1
    // block centred at (0.5, 1.5), so x is (2 * 1 + 1 * 0.5) / 3 = 5/6, and y comes out the same.
    const std::vector<RegionCentroidCase> cases {
        { "no points", {}, { 0, 0 } },
        { "one point", { { 3, 4 } }, { 3, 4 } },
        { "two points", { { 0, 0 }, { 4, 2 } }, { 2, 1 } },
        { "collinear", { { 0, 0 }, { 5, 0 }, { 10, 0 } }, { 5, 0 } },
        { "square", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, { 5, 5 } },
        { "square reversed", { { 0, 10 }, { 10, 10 }, { 10, 0 }, { 0, 0 } }, { 5, 5 } },
        // Area-weighted, not the vertex average (which would be 10/3 across).
        { "right triangle", { { 0, 0 }, { 6, 0 }, { 0, 3 } }, { 2, 1 } },
        { "L shape", { { 0, 0 }, { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } }, { 5.0 / 6.0, 5.0 / 6.0 } },
    };
    for (const RegionCentroidCase &test : cases) {
        SCOPED_TRACE(test.name);
        const MapPoint centroid = regionCentroid(regionGeometryOf(test.points));
        EXPECT_NEAR(centroid.x, test.centroid.x, 1e-12);
        EXPECT_NEAR(centroid.y, test.centroid.y, 1e-12);
    }
}

TEST(RegionGeometry, ContainmentByTheEvenOddRule)
{
    const std::vector<MapPoint> square { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    // A 20 by 20 square without its far quarter, so (15, 15) is inside the bounding box but
    // outside the region.
    const std::vector<MapPoint> ell { { 0, 0 }, { 20, 0 }, { 20, 10 }, { 10, 10 }, { 10, 20 }, { 0, 20 } };
    // A pentagram: its middle pentagon is covered twice and lies outside.
    const std::vector<MapPoint> star { { 50, 0 }, { 79, 90 }, { 2, 35 }, { 98, 35 }, { 21, 90 } };
    struct RegionContainsCase
    {
        const char *name;
        std::vector<MapPoint> points;
        MapPoint at;
        bool inside;
    };
    // For (5, 10) a horizontal ray to the right runs along the edge from (20, 10) to (10, 10) and
    // touches the upright edges at both its ends. Those touches must add up to an odd number of
    // crossings, or the point would count as outside. Fewer than three points enclose nothing,
    // even when the point lies on the line between them.
    const std::vector<RegionContainsCase> cases {
        { "empty", {}, { 0, 0 }, false },
        { "two points", { { 0, 0 }, { 10, 10 } }, { 5, 5 }, false },
        { "square middle", square, { 5, 5 }, true },
        { "right of square", square, { 15, 5 }, false },
        { "left of square", square, { -5, 5 }, false },
        { "L lower arm", ell, { 15, 5 }, true },
        { "L upper arm", ell, { 5, 15 }, true },
        { "L missing corner", ell, { 15, 15 }, false },
        { "ray through a vertex", ell, { 5, 10 }, true },
        { "star point", star, { 50, 10 }, true },
        { "star middle", star, { 50, 50 }, false },
    };
    for (const RegionContainsCase &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(regionContains(regionGeometryOf(test.points), test.at.x, test.at.y), test.inside);
    }
}

TEST(RegionGeometry, ContainmentAgreesWithQtOnRandomPolygons)
{
    // A fixed seed, so a failing polygon can be met again on the next run.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int insideCount = 0, outsideCount = 0;
    for (int polygon = 0; polygon < 200; ++polygon) {
        // Star-shaped around a centre: sorted angles with random radii make a
        // simple polygon of any winding.
        const int corners = 3 + static_cast<int>(unit(random) * 20);
        // The corner count above runs from 3 to 22, since the random factor stays below 1.
        std::vector<double> angles;
        for (int i = 0; i < corners; ++i)
            angles.push_back(unit(random) * 2.0 * M_PI);
        std::sort(angles.begin(), angles.end());
        // Every second polygon runs the other way round, so both windings are compared.
        if (polygon % 2)
            std::reverse(angles.begin(), angles.end());
        const double cx = unit(random) * 100.0, cy = unit(random) * 100.0;
        std::vector<MapPoint> points;
        QPolygonF qt;
        for (double angle : angles) {
            // Radii run from 5 to 55, which makes deep notches and spikes.
            const double r = 5.0 + unit(random) * 50.0;
            points.push_back({ cx + r * std::cos(angle), cy + r * std::sin(angle) });
            qt << QPointF(points.back().x, points.back().y);
        }
        const MapRegion region = regionGeometryOf(points);
        for (int sample = 0; sample < 200; ++sample) {
            // Samples reach 60 to each side of the centre, beyond the largest radius of 55, so
            // there is always room outside the polygon.
            const double x = cx - 60.0 + unit(random) * 120.0;
            const double y = cy - 60.0 + unit(random) * 120.0;
            const bool ours = regionContains(region, x, y);
            ASSERT_EQ(ours, qt.containsPoint(QPointF(x, y), Qt::OddEvenFill))
                << "polygon " << polygon << " at " << x << ", " << y;
            // The conditional yields one of the two counters itself, and that one is incremented.
            ++(ours ? insideCount : outsideCount);
        }
    }
    // Of 40000 samples a good number must fall on each side; otherwise the agreement above would
    // prove little.
    EXPECT_GT(insideCount, 1000);
    EXPECT_GT(outsideCount, 1000);
}

TEST(RegionGeometry, RegionsLinkedToLocations)
{
    using iw::core::foundation::ContentId;
    const ContentId port = ContentId::create();
    const ContentId keep = ContentId::create();
    const ContentId elsewhere = ContentId::create();
    iw::core::map::Map map(ContentId::create(), QStringLiteral("World"));
    // Regions 1 and 4 keep a null link. A null id in the question must not match them, as one of
    // the rows checks.
    std::vector<MapRegion> regions(5);
    regions[0].linkedEntityId = keep;
    regions[2].linkedEntityId = port;
    regions[3].linkedEntityId = keep;
    map.setRegions(regions);

    struct LinkedCase
    {
        const char *name;
        std::vector<ContentId> locations;
        std::vector<int> indices;
    };
    // The result follows the order of the regions, not of the question: asking for port and then
    // keep still gives 0, 2, 3.
    const std::vector<LinkedCase> cases {
        { "none asked", {}, {} },
        { "one location twice linked", { keep }, { 0, 3 } },
        { "two locations ascending", { port, keep }, { 0, 2, 3 } },
        { "null id matches no unlinked region", { ContentId() }, {} },
        { "unlinked location", { elsewhere }, {} },
    };
    for (const LinkedCase &c : cases)
        EXPECT_EQ(regionsLinkedToLocations(map, c.locations), c.indices) << c.name;
}
