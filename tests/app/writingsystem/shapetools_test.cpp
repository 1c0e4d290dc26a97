/*
 * Checks the geometry behind the canvas tools on numbers that can be worked out by hand. A drag
 * becomes a stroke through shapeStroke, drawn points through finishDrawnStroke and pen nodes
 * through bezierPenStroke; the later tests edit strokes by simplifying, resampling, reversing,
 * splitting and joining them. Computed coordinates are compared within 1e-12, while strokes that
 * have to come back untouched are compared exactly. Some tests reuse one options object, so a
 * setting stays in force until it is changed.
 */
#include "app/writingsystem/shapetools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

StrokePoint shapePoint(double x, double y, bool corner = false)
{
    return { x, y, 1.0, corner };
}

void expectNear(const StrokePoint &actual, double x, double y, const char *what)
{
    EXPECT_NEAR(actual.x, x, 1e-12) << what;
    EXPECT_NEAR(actual.y, y, 1e-12) << what;
}

// Points lie 0.1 apart on the x axis. The pen scale and the lock are set so that a test can see
// whether an edit carries them over.
Stroke shapeLine(int points, bool closed = false)
{
    Stroke stroke;
    for (int i = 0; i < points; ++i)
        stroke.points.push_back(shapePoint(i * 0.1, 0.0));
    stroke.closed = closed;
    stroke.penScale = 1.5;
    stroke.locked = true;
    return stroke;
}

} // namespace

TEST(ShapeTools, ToolPredicatesAndBearing)
{
    EXPECT_TRUE(isDrawingTool(CanvasTool::line));
    EXPECT_TRUE(isDrawingTool(CanvasTool::arc));
    EXPECT_FALSE(isDrawingTool(CanvasTool::freehand));
    EXPECT_FALSE(isDrawingTool(CanvasTool::pen));
    EXPECT_TRUE(isClickPathTool(CanvasTool::pen));
    EXPECT_TRUE(isClickPathTool(CanvasTool::polyline));
    EXPECT_TRUE(isStrokeTool(CanvasTool::freehand));
    EXPECT_TRUE(isStrokeTool(CanvasTool::polyline));
    EXPECT_FALSE(isStrokeTool(CanvasTool::eraser));

    const StrokePoint centre = shapePoint(0.5, 0.5);
    // Bearings are in degrees, clockwise from straight up, with y growing downward: (0.5, 0.2)
    // lies above the centre and gives 0, (0.8, 0.5) to its right gives 90. The left counts as -90,
    // not 270.
    const struct
    {
        StrokePoint to;
        double degrees;
    } bearings[] = {
        { shapePoint(0.5, 0.2), 0.0 },
        { shapePoint(0.8, 0.5), 90.0 },
        { shapePoint(0.5, 0.9), 180.0 },
        { shapePoint(-0.0, 0.5), -90.0 },
        { shapePoint(0.5, 0.5), 0.0 },
    };
    for (const auto &row : bearings)
        EXPECT_NEAR(bearing(centre, row.to), row.degrees, 1e-12) << row.to.x << "," << row.to.y;
    // Straight down with a negative zero in x stays inside (-180, 180].
    EXPECT_EQ(bearing(shapePoint(0.0, 0.0), shapePoint(-0.0, 1.0)), 180.0);
}

TEST(ShapeTools, ZeroLengthDragsMakeDegenerateShapes)
{
    const StrokePoint at = shapePoint(0.3, 0.4);
    const ShapeOptions options;
    const Stroke rectangle = shapeStroke(CanvasTool::rectangle, at, at, options);
    ASSERT_EQ(rectangle.points.size(), 4u);
    for (const StrokePoint &point : rectangle.points)
        expectNear(point, 0.3, 0.4, "rectangle");
    const Stroke circle = shapeStroke(CanvasTool::circle, at, at, options);
    // Without this check an empty circle would pass, because the loop below would have nothing to
    // compare.
    ASSERT_FALSE(circle.points.empty());
    for (const StrokePoint &point : circle.points)
        expectNear(point, 0.3, 0.4, "circle");
    EXPECT_EQ(shapeStroke(CanvasTool::eraser, at, shapePoint(0.9, 0.9), options), Stroke {});
}

TEST(ShapeTools, ConstrainedLinesSnapToAxesAndDiagonals)
{
    ShapeOptions options;
    options.constrain = true;
    // Drags snap to the nearest of the axes and diagonals. (3, 1) is about 18 degrees, so y drops
    // to 0 and x stays 3. (1, 2) is about 63 degrees, nearer 45 than 90, so both offsets become (1
    // + 2) / 2 = 1.5. (1, 3) is about 72 degrees and goes to the axis.
    const struct
    {
        double dx, dy, ex, ey;
    } rows[] = {
        { 3, 1, 3, 0 }, // nearly horizontal
        { 1, 1, 1, 1 },
        { 1, 2, 1.5, 1.5 }, // diagonal with the mean offset
        { 1, 3, 0, 3 }, // nearly vertical
        { -1, -2, -1.5, -1.5 },
    };
    for (const auto &row : rows) {
        const Stroke line = shapeStroke(CanvasTool::line, shapePoint(0, 0), shapePoint(row.dx, row.dy), options);
        ASSERT_EQ(line.points.size(), 2u);
        EXPECT_FALSE(line.closed);
        EXPECT_EQ(line.smoothing, StrokeSmoothing::none);
        EXPECT_TRUE(line.points[0].corner && line.points[1].corner);
        expectNear(line.points[1], row.ex, row.ey, "constrained line");
    }
}

TEST(ShapeTools, BoxesFollowTheDragOrTheCentre)
{
    ShapeOptions options;
    // The drag runs up and to the left, yet point 0 must still be the corner with the smaller
    // coordinates.
    const StrokePoint start = shapePoint(0.8, 0.8);
    const StrokePoint end = shapePoint(0.5, 0.6);
    const Stroke corner = shapeStroke(CanvasTool::rectangle, start, end, options);
    ASSERT_EQ(corner.points.size(), 4u);
    expectNear(corner.points[0], 0.5, 0.6, "min corner");
    expectNear(corner.points[2], 0.8, 0.8, "the start stays a corner");
    EXPECT_TRUE(corner.closed);

    // The start is now the middle and the drag gives half the size: 0.8 - 0.3 = 0.5 and 0.8 + 0.3
    // = 1.1 in x. The box may reach past 1.
    options.fromCentre = true;
    const Stroke centred = shapeStroke(CanvasTool::rectangle, start, end, options);
    expectNear(centred.points[0], 0.5, 0.6, "twice the drag");
    expectNear(centred.points[2], 1.1, 1.0, "twice the drag");

    // The options carry over, so fromCentre is cleared first. The longer offset, 0.3, then counts
    // on both axes, which moves the top edge from 0.6 to 0.8 - 0.3 = 0.5.
    options.fromCentre = false;
    options.constrain = true;
    const Stroke square = shapeStroke(CanvasTool::rectangle, start, end, options);
    expectNear(square.points[0], 0.5, 0.5, "square");
}

TEST(ShapeTools, RoundedCornersAreClampedToHalfTheShorterSide)
{
    // The radius asked for is 0.5, but the shorter side is 0.2, so it is cut to 0.1. Four steps
    // give five points an arc, 4 * 5 = 20 in all.
    const Stroke rounded = roundedRectangleStroke(0.0, 0.0, 0.4, 0.2, 0.5, 4);
    ASSERT_EQ(rounded.points.size(), 20u);
    // The first arc starts at 270 degrees about (r, r) with r = 0.1.
    expectNear(rounded.points[0], 0.0, 0.1, "first arc start");
    expectNear(rounded.points[4], 0.1, 0.0, "first arc end");
    expectNear(rounded.points[5], 0.3, 0.0, "second arc start");
    EXPECT_EQ(roundedRectangleStroke(0.0, 0.0, 0.4, 0.2, 0.0, 4), rectangleStroke(0.0, 0.0, 0.4, 0.2));
}

TEST(ShapeTools, PolygonsStarsAndArcs)
{
    ShapeOptions options;
    // Two sides make no polygon, so the count is raised to three.
    options.sides = 2;
    const StrokePoint centre = shapePoint(0.5, 0.5);
    const Stroke triangle = shapeStroke(CanvasTool::polygon, centre, shapePoint(0.5, 0.3), options);
    ASSERT_EQ(triangle.points.size(), 3u);
    expectNear(triangle.points[0], 0.5, 0.3, "a vertex points at the cursor");

    options.sides = 5;
    // An inner radius above the outer one is held down to it, so all ten points lie 0.3 from the
    // centre, the length of the drag.
    options.starInner = 1.5;
    const Stroke star = shapeStroke(CanvasTool::star, centre, shapePoint(0.8, 0.5), options);
    ASSERT_EQ(star.points.size(), 10u);
    for (const StrokePoint &point : star.points)
        EXPECT_NEAR(std::hypot(point.x - 0.5, point.y - 0.5), 0.3, 1e-12);

    // Four steps give five points. The arc turns from straight up to a bearing of -90, so point 2
    // sits at -45 degrees, with x about 0.36; the long way round would put it right of the centre.
    options.smoothness = 4;
    const Stroke arc = shapeStroke(CanvasTool::arc, centre, shapePoint(0.3, 0.5), options);
    ASSERT_EQ(arc.points.size(), 5u);
    EXPECT_FALSE(arc.closed);
    expectNear(arc.points.front(), 0.5, 0.3, "starts straight up");
    expectNear(arc.points.back(), 0.3, 0.5, "ends at the cursor");
    EXPECT_LT(arc.points[2].x, 0.5) << "to the left the arc sweeps anticlockwise";
}

TEST(ShapeTools, FreehandPolylineAndPen)
{
    // The mixed corner flags show that both tools overwrite them: freehand clears them and
    // polyline sets them.
    const std::vector<StrokePoint> drawn { { 0, 0, 0.5, true }, { 0.1, 0.2, 0.7, false }, { 0.3, 0.3, 1.0, true } };
    const Stroke freehand = finishDrawnStroke(CanvasTool::freehand, drawn);
    EXPECT_EQ(freehand.smoothing, StrokeSmoothing::catmull);
    for (const StrokePoint &point : freehand.points)
        EXPECT_FALSE(point.corner);
    EXPECT_EQ(freehand.points[1].pressure, 0.7);
    const Stroke polyline = finishDrawnStroke(CanvasTool::polyline, drawn);
    EXPECT_EQ(polyline.smoothing, StrokeSmoothing::none);
    for (const StrokePoint &point : polyline.points)
        EXPECT_TRUE(point.corner);
    EXPECT_EQ(finishDrawnStroke(CanvasTool::freehand, { drawn[0] }), Stroke {});
    EXPECT_EQ(finishDrawnStroke(CanvasTool::circle, drawn), Stroke {});

    // Nodes clicked without dragging leave the curve straight.
    const std::vector<PenNode> nodes { { shapePoint(0, 0), shapePoint(0, 0) },
        { shapePoint(1, 0.5), shapePoint(1, 0.5) }, { shapePoint(0, 1), shapePoint(0, 1) } };
    // Three nodes make two segments of four steps, 2 * 4 + 1 = 9 points, with the second node at
    // index 4.
    const Stroke open = bezierPenStroke(nodes, false, 4);
    ASSERT_EQ(open.points.size(), 9u);
    EXPECT_TRUE(open.points[4].corner) << "a segment's end stays a corner";
    EXPECT_FALSE(open.points[2].corner);
    for (int k = 0; k <= 4; ++k)
        EXPECT_NEAR(open.points[k].y, open.points[k].x * 0.5, 1e-12) << "straight";
    // Closing adds a third segment, 3 * 4 = 12 points, and the start is not repeated at the end.
    const Stroke closed = bezierPenStroke(nodes, true, 4);
    EXPECT_TRUE(closed.closed);
    ASSERT_EQ(closed.points.size(), 12u);
    EXPECT_NE(closed.points.back(), closed.points.front());
    EXPECT_EQ(bezierPenStroke({ nodes[0] }, false, 4), Stroke {});
}

TEST(ShapeTools, SimplifyKeepsEndsAndCornersAndCollapsesStraightRuns)
{
    Stroke stroke;
    // The corner at x = 0.3 cuts the stroke into two runs. In the second, (0.5, 0.201) lies about
    // 0.0007 off the line from (0.3, 0) to (0.6, 0.3), within the tolerance of 0.01, so it goes.
    stroke.points = { shapePoint(0, 0), shapePoint(0.1, 0), shapePoint(0.2, 0), shapePoint(0.3, 0, true),
        shapePoint(0.4, 0.1), shapePoint(0.5, 0.201), shapePoint(0.6, 0.3), shapePoint(0.7, 0) };
    const Stroke simplified = simplifyStroke(stroke, 0.01);
    const std::vector<StrokePoint> expected { stroke.points[0], stroke.points[3], stroke.points[6], stroke.points[7] };
    EXPECT_EQ(simplified.points, expected);
    EXPECT_EQ(simplifyStroke(stroke, 0.0), stroke);
    EXPECT_EQ(simplifyStroke(stroke, 10.0).points.size(), 3u) << "the corner survives any tolerance";
}

TEST(ShapeTools, EvenOutResamplesBetweenCorners)
{
    Stroke stroke;
    stroke.points = { shapePoint(0, 0), shapePoint(1, 0) };
    const Stroke even = evenOutStroke(stroke, 0.25);
    ASSERT_EQ(even.points.size(), 5u);
    for (int k = 0; k < 5; ++k)
        expectNear(even.points[k], 0.25 * k, 0.0, "even spacing");
    EXPECT_EQ(evenOutStroke(stroke, 5.0).points, stroke.points);

    // The carried distance runs on through a smooth point and restarts at a corner.
    stroke.points = { shapePoint(0, 0), shapePoint(0.3, 0), shapePoint(0.3, 0), shapePoint(0.3, 0.3, true),
        shapePoint(0.3, 0.5) };
    // The sample at 0.2 leaves 0.1 before the bend, so the next falls 0.1 below it. The repeated
    // point adds no length. The step after that lands on the corner and the last on the end, and
    // neither may appear twice.
    const Stroke carried = evenOutStroke(stroke, 0.2);
    const std::vector<std::pair<double, double>> expected { { 0, 0 }, { 0.2, 0 }, { 0.3, 0.1 }, { 0.3, 0.3 },
        { 0.3, 0.5 } };
    ASSERT_EQ(carried.points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        expectNear(carried.points[k], expected[k].first, expected[k].second, "carried");
    EXPECT_TRUE(carried.points[3].corner);
    EXPECT_EQ(evenOutStroke(stroke, 0.0), stroke);
}

TEST(ShapeTools, ReverseSplitAndJoin)
{
    const Stroke line = shapeLine(4, true);
    const Stroke reversed = reverseStroke(line);
    EXPECT_EQ(reversed.points.front(), line.points.back());
    EXPECT_EQ(reverseStroke(reversed), line);

    // The split point belongs to both halves: points 0 to 2, then points 2 to 3.
    const auto [first, second] = splitStroke(line, 2);
    EXPECT_EQ(first.points.size(), 3u);
    EXPECT_EQ(second.points.size(), 2u);
    EXPECT_EQ(first.points.back(), second.points.front());
    EXPECT_FALSE(first.closed || second.closed) << "splitting a closed stroke opens both halves";
    EXPECT_TRUE(first.locked && second.locked);
    EXPECT_EQ(second.penScale, 1.5);
    // Indices 0 and 3 are the ends, -1 and 9 lie outside. None leaves two halves, so the whole
    // stroke comes back first, still closed.
    for (const long long index : { 0LL, 3LL, -1LL, 9LL }) {
        const auto [whole, empty] = splitStroke(line, index);
        EXPECT_EQ(whole, line) << index;
        EXPECT_TRUE(empty.points.empty());
        EXPECT_FALSE(empty.closed);
    }

    Stroke a;
    a.points = { shapePoint(0, 0), shapePoint(0.5, 0.5) };
    Stroke b;
    b.points = { shapePoint(0.5, 0.5), shapePoint(1, 0) };
    b.closed = true;
    const Stroke joined = joinStrokes(a, b);
    EXPECT_EQ(joined.points.size(), 3u);
    EXPECT_FALSE(joined.closed) << "the flags are the first stroke's";
    b.points[0].x = 0.50001;
    EXPECT_EQ(joinStrokes(a, b).points.size(), 4u);
    // With one side empty the other is returned as it is, so b keeps its closed flag here.
    EXPECT_EQ(joinStrokes(Stroke {}, b), b);
    EXPECT_EQ(joinStrokes(a, Stroke {}), a);
}
