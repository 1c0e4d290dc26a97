/*
 * Checks the geometry behind a glyph editor, where strokes live in coordinates relative to a
 * viewport box. The first test maps between pixels and those coordinates; the others work on glyph
 * coordinates directly: picking points, selecting them by area, transforming a selection, snapping
 * a cursor and holding an angle. Selections are lists of stroke and point indices. Many positions
 * are chosen as binary fractions so that ties are exact, and changing them can change which
 * candidate wins.
 */
#include "app/writingsystem/glyphediting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

// The pressure of 0.8 differs from the 1.0 used for anchors, so a test can tell whether an edit
// carried it along.
StrokePoint editPoint(double x, double y)
{
    return { x, y, 0.8, false };
}

Stroke editStroke(std::vector<StrokePoint> points, bool closed = false)
{
    Stroke stroke;
    stroke.points = std::move(points);
    stroke.closed = closed;
    return stroke;
}

GuideLine editGuide(QString name, GuideOrientation orientation, double position, bool snap = true)
{
    return { std::move(name), orientation, position, snap };
}

} // namespace

TEST(GlyphEditing, ViewportMappingZoomAndTolerance)
{
    // The margin leaves 380 by 280 pixels. A square takes 280 and is centred at x = (400 - 280) /
    // 2 = 60; an aspect of 2 takes 380 by 190 and is centred at y = 55.
    EXPECT_EQ(glyphViewport(400, 300, 1.0, 10), (GlyphViewport { 60, 10, 280, 280 }));
    EXPECT_EQ(glyphViewport(400, 300, 2.0, 10), (GlyphViewport { 10, 55, 380, 190 }));
    EXPECT_EQ(glyphViewport(400, 300, 0.0, 10), glyphViewport(400, 300, 1.0, 10)) << "no aspect counts as square";
    EXPECT_EQ(glyphViewport(10, 10, 1.0, 24), (GlyphViewport { 4.5, 4.5, 1, 1 })) << "never smaller than a pixel";

    const GlyphViewport box { 60, 10, 280, 280 };
    const QPointF pixel = mapFromGlyph(box, 0.25, 0.5);
    EXPECT_EQ(pixel, QPointF(130, 150));
    const StrokePoint back = mapToGlyph(box, pixel.x(), pixel.y(), 0.4);
    EXPECT_EQ(back, (StrokePoint { 0.25, 0.5, 0.4, false }));
    // A box without size cannot be divided by, so the result falls back to the origin and keeps
    // the pressure.
    EXPECT_EQ(mapToGlyph(GlyphViewport { 5, 5, 0, 0 }, 9, 9, 1.0), (StrokePoint { 0, 0, 1.0, false }));

    // Each edge moves away from the fixed pixel by the factor: 200 - (200 - 60) * 2 = -80 and 150
    // - (150 - 10) * 2 = -130.
    const GlyphViewport zoomed = zoomViewportAbout(box, 2.0, 200, 150);
    EXPECT_EQ(zoomed, (GlyphViewport { -80, -130, 560, 560 }));
    EXPECT_EQ(mapToGlyph(zoomed, 200, 150, 1.0), mapToGlyph(box, 200, 150, 1.0)) << "the centre stays put";
    // Zero and negative factors leave the box as it was, while a tiny positive one is applied but
    // held at one pixel.
    EXPECT_EQ(zoomViewportAbout(box, 0.0, 1, 1), box);
    EXPECT_EQ(zoomViewportAbout(box, -2.0, 1, 1), box);
    const GlyphViewport tiny = zoomViewportAbout(box, 1e-9, 60, 10);
    EXPECT_EQ(tiny.width, 1.0);
    EXPECT_EQ(tiny.height, 1.0);

    EXPECT_DOUBLE_EQ(hitTolerance(GlyphViewport { 0, 0, 400, 500 }), 0.035);
    EXPECT_DOUBLE_EQ(hitTolerance(GlyphViewport {}), 0.035);
    // The result is not clamped to the 0 to 1 range: y becomes -0.3.
    EXPECT_EQ(offsetPoint({ 0.1, 0.2, 0.3, true }, 0.5, -0.5), (StrokePoint { 0.6, -0.3, 0.3, true }));
}

TEST(GlyphEditing, PickingSkipsHiddenAndLockedStrokes)
{
    // Strokes 0 and 1 lie right under the cursor but are hidden and locked. Stroke 2 has both
    // points 0.125 away, and stroke 3, once unlocked, is nearer at 0.0625.
    std::vector<Stroke> strokes { editStroke({ editPoint(0.5, 0.5) }), editStroke({ editPoint(0.5, 0.5) }),
        editStroke({ editPoint(0.375, 0.5), editPoint(0.625, 0.5) }), editStroke({ editPoint(0.5625, 0.5) }) };
    strokes[0].hidden = true;
    strokes[1].locked = true;
    strokes[3].locked = true;
    // Two points at the same distance: the later one wins.
    EXPECT_EQ(nearestPoint(strokes, 0.5, 0.5, 0.2), (PointHit { 2, 1, true }));
    EXPECT_EQ(nearestPoint(strokes, 0.5, 0.5, 0.1), PointHit {});
    strokes[3].locked = false;
    EXPECT_EQ(nearestPoint(strokes, 0.5, 0.5, 0.2), (PointHit { 3, 0, true }));

    const Stroke square = editStroke({ editPoint(0, 0), editPoint(1, 0), editPoint(1, 1), editPoint(0, 1) }, true);
    // The index is where a new point goes so that it splits the nearest segment: one past the
    // segment's first point.
    EXPECT_EQ(insertionIndex(square, 0.5, -0.1), 1);
    EXPECT_EQ(insertionIndex(square, 1.1, 0.5), 2);
    EXPECT_EQ(insertionIndex(square, -0.1, 0.5), 4) << "the closing segment inserts at the end";
    Stroke open = square;
    open.closed = false;
    // The first and third segments are equally far away here, and the earlier one wins, unlike the
    // tie between points above.
    EXPECT_EQ(insertionIndex(open, -0.1, 0.5), 1) << "an open stroke has no closing segment";
    EXPECT_EQ(insertionIndex(editStroke({ editPoint(0, 0) }), 1, 1), 1);
}

TEST(GlyphEditing, MarqueeAndLassoSelection)
{
    std::vector<Stroke> strokes { editStroke({ editPoint(0.2, 0.2), editPoint(0.5, 0.5), editPoint(0.9, 0.9) }),
        editStroke({ editPoint(0.3, 0.3) }), editStroke({ editPoint(0.4, 0.4) }) };
    strokes[1].hidden = true;
    strokes[2].locked = true;
    // The hidden and locked points lie inside the marquee too, so their absence shows they are
    // skipped. The corners may come in any order.
    const std::vector<PointRef> expected { { 0, 0 }, { 0, 1 } };
    EXPECT_EQ(marqueeSelection(strokes, 0.2, 0.2, 0.5, 0.5), expected) << "borders included";
    EXPECT_EQ(marqueeSelection(strokes, 0.5, 0.2, 0.2, 0.5), expected);
    EXPECT_EQ(marqueeSelection(strokes, 0.5, 0.5, 0.2, 0.2), expected);

    const std::vector<StrokePoint> triangle { editPoint(0.1, 0.1), editPoint(0.7, 0.1), editPoint(0.1, 0.7) };
    // The slanted side runs along x + y = 0.8, so (0.2, 0.2) is inside and (0.5, 0.5) is not. The
    // marquee would take both.
    EXPECT_EQ(lassoSelection(strokes, triangle), (std::vector<PointRef> { { 0, 0 } }));
    // Two vertices enclose no area, so nothing is selected.
    EXPECT_TRUE(lassoSelection(strokes, { triangle[0], triangle[1] }).empty());
    EXPECT_FALSE(pointInPolygon({}, 0, 0));
    EXPECT_TRUE(pointInPolygon(triangle, 0.2, 0.2));
    EXPECT_FALSE(pointInPolygon(triangle, 0.6, 0.6));
}

TEST(GlyphEditing, TransformAlignAndSpread)
{
    const std::vector<Stroke> strokes { editStroke({ editPoint(0, 0.1), editPoint(0.9, 0.2), editPoint(0.3, 0.6) }) };
    // The last three references point at no existing stroke or point and must be passed over
    // without affecting the bounds.
    const std::vector<PointRef> all { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 5, 0 }, { 0, 7 }, { -1, 0 } };

    const auto moved = transformSelection(strokes, { { 0, 1 }, { 0, 1 }, { 3, 3 } }, translation(0.05, 0));
    EXPECT_DOUBLE_EQ(moved[0].points[1].x, 1.0) << "a point referenced twice moves twice";
    EXPECT_EQ(moved[0].points[1].pressure, 0.8);
    EXPECT_EQ(moved[0].points[0], strokes[0].points[0]);

    // Alignment uses the bounds of the selected points, 0 to 0.9 in x and 0.1 to 0.6 in y. The
    // centre is the middle of the bounds, 0.45, not the mean of the points, which would be 0.4. An
    // unknown mode changes nothing.
    const struct
    {
        int mode;
        double x0, y0, x1, y1;
    } aligns[] = {
        { alignLeft, 0, 0.1, 0, 0.2 },
        { alignHorizontalCentre, 0.45, 0.1, 0.45, 0.2 },
        { alignRight, 0.9, 0.1, 0.9, 0.2 },
        { alignTop, 0, 0.1, 0.9, 0.1 },
        { alignVerticalCentre, 0, 0.35, 0.9, 0.35 },
        { alignBottom, 0, 0.6, 0.9, 0.6 },
        { 9, 0, 0.1, 0.9, 0.2 },
    };
    for (const auto &row : aligns) {
        const auto aligned = alignSelection(strokes, all, row.mode);
        EXPECT_DOUBLE_EQ(aligned[0].points[0].x, row.x0) << row.mode;
        EXPECT_DOUBLE_EQ(aligned[0].points[0].y, row.y0) << row.mode;
        EXPECT_DOUBLE_EQ(aligned[0].points[1].x, row.x1) << row.mode;
        EXPECT_DOUBLE_EQ(aligned[0].points[1].y, row.y1) << row.mode;
    }
    EXPECT_EQ(alignSelection(strokes, { { 4, 4 } }, alignLeft), strokes);

    // Points are ordered by position and not by index: point 2 lies between the others at 0.3 and
    // moves to the middle, while the outer two stay. With only two points there is nothing to
    // spread.
    const auto spread = spreadSelection(strokes, all, true);
    EXPECT_DOUBLE_EQ(spread[0].points[2].x, 0.45);
    EXPECT_EQ(spread[0].points[0].x, 0.0);
    EXPECT_EQ(spread[0].points[1].x, 0.9);
    EXPECT_EQ(spread[0].points[2].y, 0.6) << "the other axis is untouched";
    EXPECT_EQ(spreadSelection(strokes, { { 0, 0 }, { 0, 2 } }, true), strokes);
}

TEST(GlyphEditing, SnappingPrefersGuidesThenGridThenPoints)
{
    WritingMetrics metrics;
    metrics.gridDivisions = 4;
    metrics.snapToGrid = true;
    SnapOptions options;
    options.tolerance = 0.02;
    // Distances in binary fractions, so ties are exact.
    const StrokePoint cursor { 0.25 + 1.0 / 128, 0.5, 0.7, true };
    const std::vector<Stroke> noStrokes;

    metrics.guides = { editGuide(QString(), GuideOrientation::vertical, 0.25 + 2.0 / 128) };
    SnapResult result = snapPoint(cursor, metrics, noStrokes, options);
    EXPECT_TRUE(result.snapped);
    EXPECT_EQ(result.label, QStringLiteral("guide")) << "a guide beats the grid on a tie";
    EXPECT_EQ(result.point, (StrokePoint { 0.25 + 2.0 / 128, 0.5, 0.7, true }));

    // This guide is 2/128 away and within tolerance, but the grid at 1/128 is closer. Distance
    // decides first, and a guide's precedence only matters on a tie.
    metrics.guides = { editGuide(QStringLiteral("x-height"), GuideOrientation::vertical, 0.25 + 3.0 / 128) };
    result = snapPoint(cursor, metrics, noStrokes, options);
    EXPECT_EQ(result.label, QStringLiteral("grid"));
    EXPECT_EQ(result.point.x, 0.25);

    metrics.guides[0].position = 0.25 + 1.5 / 128;
    EXPECT_EQ(snapPoint(cursor, metrics, noStrokes, options).label, QStringLiteral("x-height"));
    metrics.guides[0].snap = false;
    EXPECT_EQ(snapPoint(cursor, metrics, noStrokes, options).label, QStringLiteral("grid")) << "a guide with snap off";

    metrics.snapToGrid = false;
    // The point at the cursor's own place is no target. Of the rest, 0.26 is hidden and 0.265
    // beats 0.27.
    std::vector<Stroke> strokes { editStroke({ editPoint(cursor.x, cursor.y), editPoint(0.27, 0.5) }),
        editStroke({ editPoint(0.26, 0.5) }), editStroke({ editPoint(0.265, 0.5) }) };
    strokes[1].hidden = true;
    strokes[2].locked = true;
    result = snapPoint(cursor, metrics, strokes, options);
    EXPECT_EQ(result.label, QStringLiteral("point")) << "the grid is off in the metrics";
    EXPECT_EQ(result.point.x, 0.265) << "locked strokes are targets, hidden ones and the point under the cursor not";

    // Guide, grid and points are now all off, so the cursor must come back unchanged.
    options.snapPoints = false;
    result = snapPoint(cursor, metrics, strokes, options);
    EXPECT_FALSE(result.snapped);
    EXPECT_EQ(result.point, cursor);
    EXPECT_TRUE(result.label.isEmpty());

    // A horizontal guide fixes only y; x stays with the cursor.
    const SnapCandidate horizontal
        = snapToGuide(cursor, editGuide(QStringLiteral("base"), GuideOrientation::horizontal, 0.51), 0.02);
    EXPECT_TRUE(horizontal.found);
    EXPECT_EQ(horizontal.x, cursor.x);
    EXPECT_EQ(horizontal.y, 0.51);
}

TEST(GlyphEditing, AngleStepsKeepTheLength)
{
    const StrokePoint anchor { 0.1, 0.1, 1.0, false };
    // 40 degrees is 2.67 steps of 15, which rounds to 3 steps or 45 degrees. The distance of 0.5
    // from the anchor must survive the turn.
    const double radians = 40.0 * std::numbers::pi / 180.0;
    const StrokePoint point { 0.1 + 0.5 * std::cos(radians), 0.1 + 0.5 * std::sin(radians), 0.6, true };
    const StrokePoint held = constrainAngle(anchor, point, 15.0);
    EXPECT_NEAR(std::atan2(held.y - 0.1, held.x - 0.1) * 180.0 / std::numbers::pi, 45.0, 1e-9);
    EXPECT_NEAR(std::hypot(held.x - 0.1, held.y - 0.1), 0.5, 1e-12);
    EXPECT_EQ(held.pressure, 0.6);
    EXPECT_TRUE(held.corner);
    // A step of zero gives no angles to round to, and a point on the anchor has no direction, so
    // both come back as they were.
    EXPECT_EQ(constrainAngle(anchor, point, 0.0), point);
    EXPECT_EQ(constrainAngle(anchor, anchor, 15.0), anchor);
}
