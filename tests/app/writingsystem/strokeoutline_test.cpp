/*
 * Checks how a stroke's control points become a filled shape. sampleStroke turns them into points
 * along the curve, nibHalfWidth gives half the pen's width at one place on the stroke, and
 * strokeOutline returns the polygon whose two sides run along the samples. The tests take these in
 * that order, so a failure in sampling or width is likely to show again in the outline tests
 * further down. Positions run from 0 to 1 along a stroke, and y grows downward throughout.
 */
#include "app/writingsystem/strokeoutline.h"

#include <QtGui/QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

StrokePoint outlinePoint(double x, double y, double pressure = 1.0, bool corner = false)
{
    return { x, y, pressure, corner };
}

Stroke makeStroke(std::vector<StrokePoint> points, StrokeSmoothing smoothing, bool closed = false)
{
    Stroke stroke;
    stroke.points = std::move(points);
    stroke.smoothing = smoothing;
    stroke.closed = closed;
    return stroke;
}

// A pen with no pressure, taper, angle or tremor: a plain round nib.
GlyphRenderStyle plainStyle(double nibWidth = 0.1)
{
    // Just the width and the pressure model are set here. Taper, nib angle and tremor are left at
    // the defaults of GlyphRenderStyle, and the expected widths below hold only while those
    // defaults have no effect.
    GlyphRenderStyle style;
    style.pen.nibWidth = nibWidth;
    style.pen.pressureModel = PressureModel::uniform;
    return style;
}

double distance(const StrokePoint &a, const StrokePoint &b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Distance of p from the line through a and b.
double offLine(const StrokePoint &p, const StrokePoint &a, const StrokePoint &b)
{
    // The cross product is twice the area of the triangle a, b, p; dividing by the base gives its
    // height. a and b must differ, or this divides by zero.
    return std::abs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / distance(a, b);
}

} // namespace

TEST(StrokeSampling, SampleCountsFollowSmoothingAndClosure)
{
    const std::vector<StrokePoint> four
        = { outlinePoint(0.1, 0.1), outlinePoint(0.5, 0.2), outlinePoint(0.7, 0.6), outlinePoint(0.2, 0.9) };
    struct Case
    {
        const char *name;
        Stroke stroke;
        int samplesPerSegment;
        std::size_t samples;
        std::size_t outline;
    };
    // Four open points make three segments, 3 * 12 + 1 = 37 samples; closing adds a segment but
    // does not repeat the start, 4 * 12 = 48. Asking for 0 or 1 samples per segment leaves the
    // four control points. The outline takes no such count and uses 12, so it stays at 2 * 37 in
    // those rows. A single point has a sample but no outline.
    const Case cases[] = {
        { "empty", makeStroke({}, StrokeSmoothing::catmull), 12, 0, 0 },
        { "single point", makeStroke({ outlinePoint(0.5, 0.5) }, StrokeSmoothing::catmull), 12, 1, 0 },
        { "two points, no smoothing", makeStroke({ four[0], four[1] }, StrokeSmoothing::none), 12, 2, 4 },
        { "open catmull", makeStroke(four, StrokeSmoothing::catmull), 12, 3 * 12 + 1, 2 * (3 * 12 + 1) },
        // A closed stroke's outline is a ring: each side comes back to its
        // first point, with a bridge between the sides.
        { "closed catmull", makeStroke(four, StrokeSmoothing::catmull, true), 12, 4 * 12, 2 * 4 * 12 + 2 },
        { "open quad", makeStroke(four, StrokeSmoothing::quad), 12, 3 * 12 + 1, 2 * (3 * 12 + 1) },
        { "no samples asked", makeStroke(four, StrokeSmoothing::catmull), 0, 4, 2 * (3 * 12 + 1) },
        { "one sample per segment", makeStroke(four, StrokeSmoothing::catmull), 1, 4, 2 * (3 * 12 + 1) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sampleStroke(c.stroke, c.samplesPerSegment).size(), c.samples);
        EXPECT_EQ(strokeOutline(c.stroke, plainStyle()).size(), c.outline);
    }
}

TEST(StrokeSampling, NoSmoothingKeepsPointsAndQuadStaysOnTheChord)
{
    const std::vector<StrokePoint> points
        = { outlinePoint(0.1, 0.1, 0.2), outlinePoint(0.9, 0.5, 0.8), outlinePoint(0.3, 0.9, 0.4, true) };
    EXPECT_EQ(sampleStroke(makeStroke(points, StrokeSmoothing::none), 12), points);

    // The first segment gives indices 0 to 11, then come points[1] at 12 and points[2] at 13.
    const auto quad = sampleStroke(makeStroke(points, StrokeSmoothing::quad), 12);
    ASSERT_EQ(quad.size(), 14u); // the second segment ends at a corner: no inserted points
    EXPECT_EQ(quad[0], points[0]);
    EXPECT_EQ(quad[12], points[1]);
    // Inserted points are evenly spaced and pressure runs linearly with them: at k = 6 it is 0.2 +
    // 0.6 * 6 / 12 = 0.5.
    for (int k = 1; k < 12; ++k) {
        SCOPED_TRACE(k);
        const StrokePoint &p = quad[static_cast<std::size_t>(k)];
        EXPECT_NEAR(offLine(p, points[0], points[1]), 0.0, 1e-12);
        EXPECT_NEAR(distance(points[0], p), distance(points[0], points[1]) * k / 12.0, 1e-12);
        EXPECT_NEAR(p.pressure, 0.2 + 0.6 * k / 12.0, 1e-12);
        EXPECT_FALSE(p.corner);
    }
    EXPECT_EQ(quad.back(), points[2]);
}

TEST(StrokeSampling, CornerAtEitherEndKeepsTheSegmentStraight)
{
    struct Case
    {
        const char *name;
        StrokeSmoothing smoothing;
        int cornerIndex;
    };
    const Case cases[] = {
        { "catmull, corner at the start", StrokeSmoothing::catmull, 1 },
        { "catmull, corner at the end", StrokeSmoothing::catmull, 2 },
        { "quad, corner at the start", StrokeSmoothing::quad, 1 },
        { "quad, corner at the end", StrokeSmoothing::quad, 2 },
    };
    // Four segments join the five points, and the corner straightens the two that touch it. The
    // other two get 11 inserted points each, so 5 + 2 * 11 = 27 samples are expected wherever the
    // corner sits.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StrokePoint> points = { outlinePoint(0.0, 0.0), outlinePoint(0.3, 0.6), outlinePoint(0.6, 0.1),
            outlinePoint(0.9, 0.8), outlinePoint(1.0, 0.0) };
        points[static_cast<std::size_t>(c.cornerIndex)].corner = true;
        const auto samples = sampleStroke(makeStroke(points, c.smoothing), 12);
        // The segment from points[1] to points[2] touches the corner: no samples between them.
        const auto from = std::find(samples.begin(), samples.end(), points[1]);
        // Both checks stop the test before it would read past the last sample.
        ASSERT_NE(from, samples.end());
        ASSERT_NE(from + 1, samples.end());
        EXPECT_EQ(*(from + 1), points[2]);
        // The segments away from the corner are still smoothed.
        EXPECT_EQ(samples.size(), 5u + 2u * 11u);
    }
}

TEST(StrokeSampling, CatmullPassesThroughPointsAndClosingSegmentClampsItsNeighbours)
{
    const std::vector<StrokePoint> square
        = { outlinePoint(0, 0), outlinePoint(1, 0), outlinePoint(1, 1), outlinePoint(0, 1, 0.5) };
    const auto open = sampleStroke(makeStroke(square, StrokeSmoothing::catmull), 12);
    for (std::size_t i = 0; i < square.size(); ++i)
        EXPECT_EQ(open[i * 12], square[i]);

    // The closing segment runs from the last point back to the first; only its
    // end wraps, its outer neighbours are points[n - 2] and points[n - 1].
    const auto closed = sampleStroke(makeStroke(square, StrokeSmoothing::catmull, true), 12);
    ASSERT_EQ(closed.size(), 48u);
    EXPECT_EQ(closed[36], square[3]);
    // Index 42 is halfway along the closing segment, which starts at 3 * 12 = 36. There a
    // Catmull-Rom curve gives (-p0 + 9 * p1 + 9 * p2 - p3) / 16. With p0 = (1, 1), p1 = (0, 1), p2
    // = (0, 0) and p3 = (0, 1), x is -1 / 16 = -0.0625 and y is 7 / 16 = 0.4375. Wrapping p3 on to
    // points[1] would give (-0.125, 0.5) instead.
    EXPECT_NEAR(closed[42].x, -0.0625, 1e-12);
    EXPECT_NEAR(closed[42].y, 0.4375, 1e-12);
    EXPECT_NEAR(closed[42].pressure, 0.75, 1e-12);
}

TEST(StrokeSampling, LengthCountsTheClosingEdgeOnlyWhenClosed)
{
    const std::vector<StrokePoint> corner = { outlinePoint(0, 0), outlinePoint(0.3, 0), outlinePoint(0.3, 0.4) };
    EXPECT_DOUBLE_EQ(strokeLength(makeStroke(corner, StrokeSmoothing::none)), 0.7);
    // The closing edge from (0.3, 0.4) back to (0, 0) adds 0.5 to the 0.7. With two points, as in
    // the next check, closing adds nothing: the way back would count the same edge twice.
    EXPECT_DOUBLE_EQ(strokeLength(makeStroke(corner, StrokeSmoothing::none, true)), 1.2);
    EXPECT_DOUBLE_EQ(strokeLength(makeStroke({ corner[0], corner[2] }, StrokeSmoothing::none, true)), 0.5);
    EXPECT_DOUBLE_EQ(strokeLength(makeStroke({ corner[1] }, StrokeSmoothing::none)), 0.0);
}

TEST(NibWidth, PressureModels)
{
    // Tangents are unit vectors, and a positive y points down the page.
    const double down[2] = { 0.0, 1.0 };
    const double across[2] = { 1.0, 0.0 };
    const double up[2] = { 0.0, -1.0 };
    struct Case
    {
        const char *name;
        PressureModel model;
        double depth;
        const double *tangent;
        double captured;
        double expectedFactor;
    };
    // The expected factors follow 1 - depth * (1 - pressure), with depth held between 0 and 1.
    // Captured pressure 0.2 at depth 0.5 gives 1 - 0.5 * 0.8 = 0.6. Synthesised pressure is 0.5 +
    // 0.5 * y of the tangent: 1 going down, 0.5 across, 0 going up. The combined model reads a
    // captured value of 1 as no reading and falls back to the synthesised one.
    const Case cases[] = {
        { "uniform ignores captured pressure", PressureModel::uniform, 1.0, across, 0.0, 1.0 },
        { "captured", PressureModel::captured, 0.5, across, 0.2, 1.0 - 0.8 * 0.5 },
        { "captured above 1 counts as 1", PressureModel::captured, 0.5, across, 3.0, 1.0 },
        { "synthesised downstroke presses fully", PressureModel::synthesised, 1.0, down, 0.0, 1.0 },
        { "synthesised across presses half", PressureModel::synthesised, 1.0, across, 0.0, 0.5 },
        { "synthesised upstroke not at all", PressureModel::synthesised, 1.0, up, 1.0, 0.0 },
        { "combined uses captured below 1", PressureModel::combined, 1.0, down, 0.3, 0.3 },
        { "combined with captured 1 acts as synthesised", PressureModel::combined, 1.0, up, 1.0, 0.0 },
        { "depth 0 removes pressure", PressureModel::captured, 0.0, across, 0.0, 1.0 },
        { "depth above 1 counts as 1", PressureModel::captured, 7.0, across, 0.25, 0.25 },
        { "negative depth counts as 0", PressureModel::synthesised, -1.0, up, 1.0, 1.0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GlyphRenderStyle style = plainStyle(0.2);
        style.pen.pressureModel = c.model;
        style.pen.pressureDepth = c.depth;
        EXPECT_NEAR(nibHalfWidth(0.5, c.tangent[0], c.tangent[1], c.captured, style), 0.1 * c.expectedFactor, 1e-12);
    }
    // A zero tangent has no direction and counts as full pressure, not as the 0.5 the formula
    // would give. The next check shows that the tangent is normalised first: (3, 3) has a unit y
    // of sqrt(0.5).
    EXPECT_DOUBLE_EQ(synthesisedPressure(0.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(synthesisedPressure(3.0, 3.0), 0.5 + 0.5 * std::sqrt(0.5));
}

TEST(NibWidth, AngleTaperAndClamp)
{
    GlyphRenderStyle round = plainStyle(0.2);
    for (double angle : { 0.0, 0.7, 1.6, 3.0, -2.2 })
        EXPECT_DOUBLE_EQ(nibHalfWidth(0.5, std::cos(angle), std::sin(angle), 1.0, round), 0.1);

    GlyphRenderStyle flat = plainStyle(0.2);
    // The angle is in degrees. A nib held at 90 stands upright, so a stroke across it gets the
    // full width and a stroke along it keeps 0.15 of it, not zero.
    flat.pen.nibAngle = 90.0;
    EXPECT_NEAR(nibHalfWidth(0.5, 1.0, 0.0, 1.0, flat), 0.1, 1e-12);
    EXPECT_NEAR(nibHalfWidth(0.5, 0.0, 1.0, 1.0, flat), 0.1 * 0.15, 1e-12);
    EXPECT_NEAR(nibHalfWidth(0.5, 0.0, 0.0, 1.0, flat), 0.1, 1e-12); // no direction: no angle effect

    GlyphRenderStyle tapered = plainStyle(0.2);
    tapered.pen.taper = 1.0;
    tapered.taperStart = true;
    tapered.taperEnd = true;
    // With both ends tapered the nearer one decides: a quarter of the way along leaves a quarter
    // of the width, and even the middle reaches just half, 0.05.
    EXPECT_NEAR(nibHalfWidth(0.0, 1.0, 0.0, 1.0, tapered), 0.0, 1e-12);
    EXPECT_NEAR(nibHalfWidth(1.0, 1.0, 0.0, 1.0, tapered), 0.0, 1e-12);
    EXPECT_NEAR(nibHalfWidth(0.5, 1.0, 0.0, 1.0, tapered), 0.05, 1e-12);
    EXPECT_NEAR(nibHalfWidth(0.25, 1.0, 0.0, 1.0, tapered), 0.025, 1e-12);

    tapered.taperEnd = false;
    EXPECT_NEAR(nibHalfWidth(1.0, 1.0, 0.0, 1.0, tapered), 0.1, 1e-12);
    tapered.taperStart = false;
    EXPECT_NEAR(nibHalfWidth(0.0, 1.0, 0.0, 1.0, tapered), 0.1, 1e-12);

    // A taper above 1 is not clamped, but the width never goes negative.
    GlyphRenderStyle strong = plainStyle(0.2);
    strong.pen.taper = 3.0;
    strong.taperStart = true;
    // The values above fit a start taper of 1 - taper * (1 - t). Here that is 1 - 3 * 0.9 = -1.7,
    // which has to come out as exactly 0; at 0.9 it is 0.7 again.
    EXPECT_EQ(nibHalfWidth(0.1, 1.0, 0.0, 1.0, strong), 0.0);
    EXPECT_GT(nibHalfWidth(0.9, 1.0, 0.0, 1.0, strong), 0.0);
}

TEST(StrokeOutline, SidesLieHalfTheNibAwayAcrossTheStroke)
{
    const Stroke line = makeStroke({ outlinePoint(0.1, 0.5), outlinePoint(0.9, 0.5) }, StrokeSmoothing::none);
    const auto outline = strokeOutline(line, plainStyle(0.1));
    ASSERT_EQ(outline.size(), 4u);
    // Left side in order, then the right side reversed; y grows downward so the
    // normal of a rightward stroke points down.
    const std::vector<StrokePoint> expected
        = { outlinePoint(0.1, 0.55), outlinePoint(0.9, 0.55), outlinePoint(0.9, 0.45), outlinePoint(0.1, 0.45) };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(outline[i].x, expected[i].x, 1e-12);
        EXPECT_NEAR(outline[i].y, expected[i].y, 1e-12);
        EXPECT_EQ(outline[i].pressure, 1.0);
        EXPECT_FALSE(outline[i].corner);
    }

    Stroke collapsed = makeStroke(
        { outlinePoint(0.1, 0.2), outlinePoint(0.5, 0.8), outlinePoint(0.9, 0.3) }, StrokeSmoothing::catmull);
    // With no width both sides fall onto the samples, which pins the order of the outline: sample
    // i is matched by point i on the left and by point size - 1 - i on the right.
    collapsed.penScale = 0.0;
    const auto flat = strokeOutline(collapsed, plainStyle(0.1));
    const auto samples = sampleStroke(collapsed, 12);
    ASSERT_EQ(flat.size(), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_NEAR(distance(flat[i], samples[i]), 0.0, 1e-12);
        EXPECT_NEAR(distance(flat[flat.size() - 1 - i], samples[i]), 0.0, 1e-12);
    }
}

// A closed square as the rectangle tool draws it (four corners) is a ring:
// every side, the closing one included, is inked across the nib's whole width
// all along, a taper asked for at the stroke's ends does not thin the join,
// and the inside stays empty, under either fill rule.
TEST(StrokeOutline, ClosedSquareIsAFullWidthRingOnEverySide)
{
    const std::vector<StrokePoint> corners = { outlinePoint(0.2, 0.2, 1.0, true), outlinePoint(0.8, 0.2, 1.0, true),
        outlinePoint(0.8, 0.8, 1.0, true), outlinePoint(0.2, 0.8, 1.0, true) };
    GlyphRenderStyle tapered = plainStyle(0.1);
    tapered.pen.taper = 1.0;
    tapered.taperStart = true;
    tapered.taperEnd = true;
    QPolygonF ring;
    for (const StrokePoint &point : strokeOutline(makeStroke(corners, StrokeSmoothing::catmull, true), tapered))
        ring << QPointF(point.x, point.y);
    const double half = 0.05;
    struct Side
    {
        const char *name;
        StrokePoint from;
        StrokePoint to;
    };
    const Side sides[] = {
        { "top", corners[0], corners[1] },
        { "right", corners[1], corners[2] },
        { "bottom", corners[2], corners[3] },
        { "left, the closing one", corners[3], corners[0] },
    };
    // Under the winding rule the middle stays empty only if the inner side runs against the outer
    // one. The odd-even rule would not notice two sides running the same way, so both are tried.
    for (const Qt::FillRule rule : { Qt::WindingFill, Qt::OddEvenFill }) {
        SCOPED_TRACE(rule == Qt::WindingFill ? "winding" : "odd-even");
        for (const Side &side : sides) {
            SCOPED_TRACE(side.name);
            const double length = distance(side.from, side.to);
            // This is the unit normal of the side, so across = 1 or -1 lies right on the edge of
            // the ink.
            const double nx = -(side.to.y - side.from.y) / length;
            const double ny = (side.to.x - side.from.x) / length;
            for (const double along : { 0.02, 0.25, 0.5, 0.75, 0.98 }) {
                const double x = side.from.x + (side.to.x - side.from.x) * along;
                const double y = side.from.y + (side.to.y - side.from.y) * along;
                for (const double across : { -0.95, 0.0, 0.95 })
                    EXPECT_TRUE(ring.containsPoint(QPointF(x + across * half * nx, y + across * half * ny), rule))
                        << along << " " << across;
                // Near a corner a point just off one side can lie in the ink of the next. At 0.02
                // along the top x is 0.212, inside the left side's band from 0.15 to 0.25, so the
                // outside is tested away from the corners.
                if (along > 0.1 && along < 0.9) {
                    for (const double across : { -1.1, 1.1 })
                        EXPECT_FALSE(ring.containsPoint(QPointF(x + across * half * nx, y + across * half * ny), rule))
                            << along << " " << across;
                }
            }
        }
        EXPECT_FALSE(ring.containsPoint(QPointF(0.5, 0.5), rule));
    }
}

TEST(StrokeOutline, TremorIsStableSeededAndFadesAtTheEnds)
{
    const Stroke stroke = makeStroke(
        { outlinePoint(0.1, 0.2), outlinePoint(0.4, 0.8), outlinePoint(0.9, 0.4) }, StrokeSmoothing::catmull);
    GlyphRenderStyle still = plainStyle(0.08);
    GlyphRenderStyle shaky = still;
    shaky.pen.tremor = 0.05;
    shaky.pen.tremorScale = 0.1;
    shaky.seed = fnv1aHash(QStringLiteral("ka"));

    const auto base = strokeOutline(stroke, still);
    const auto first = strokeOutline(stroke, shaky);
    EXPECT_EQ(first, strokeOutline(stroke, shaky));
    ASSERT_EQ(first.size(), base.size());

    // The displacement is along the normal and within half the tremor.
    const std::size_t n = base.size() / 2;
    // Both outlines come from the same samples, so the distance between points with equal index is
    // the tremor alone. The lower bound below shows that it does something, the upper one is half
    // of 0.05.
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        largest = std::max(largest, distance(first[i], base[i]));
    EXPECT_GT(largest, 0.001);
    EXPECT_LE(largest, 0.025 + 1e-12);

    GlyphRenderStyle otherSeed = shaky;
    otherSeed.seed = fnv1aHash(QStringLiteral("ga"));
    EXPECT_NE(strokeOutline(stroke, otherSeed), first);

    GlyphRenderStyle faded = shaky;
    faded.tremorAtEnds = false;
    const auto ends = strokeOutline(stroke, faded);
    // Indices 0 and n - 1 are the ends of the left side. The right side is stored backwards, so n
    // is its far end and 2 * n - 1 its start.
    for (std::size_t i : { std::size_t { 0 }, n - 1, n, 2 * n - 1 }) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(distance(ends[i], base[i]), 0.0, 1e-12);
    }

    // A zero-length stroke has nothing to shake along.
    const Stroke dot = makeStroke({ outlinePoint(0.5, 0.5), outlinePoint(0.5, 0.5) }, StrokeSmoothing::none);
    EXPECT_EQ(strokeOutline(dot, shaky), strokeOutline(dot, still));
}

TEST(StrokeOutline, Fnv1aHashOverUtf8)
{
    // With no bytes to mix in, the start value comes back; 2166136261 is the 0x811C9DC5 used
    // below.
    EXPECT_EQ(fnv1aHash(QString()), 2166136261u);
    EXPECT_EQ(fnv1aHash(QStringLiteral("a")), 0xE40C292Cu);
    // Non-ASCII text hashes its UTF-8 bytes, not its UTF-16 units.
    std::uint32_t h = 0x811C9DC5u;
    // The expected hash is built by hand from the two UTF-8 bytes. The exclusive or comes before
    // the multiplication, and the 32-bit product is meant to wrap.
    for (unsigned char b : { 0xC3u, 0xA9u }) {
        h ^= b;
        h *= 16777619u;
    }
    EXPECT_EQ(fnv1aHash(QString::fromUtf8("\xC3\xA9")), h);
}
