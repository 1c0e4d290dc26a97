/*
 * Holds the geometry behind editing a glyph's strokes: mapping between widget and glyph
 * coordinates, picking and selecting points, moving selections, and snapping. Pointer positions go
 * through mapToGlyph first, since picking, selection and snapping compare in glyph coordinates,
 * where the viewport box spans 0 to 1 on both axes. Selections are lists of stroke and point
 * indices, so they fit only strokes whose points have not been added or removed since. The
 * functions keep no state, and those that move a selection return a changed copy of the strokes.
 */
#include "app/writingsystem/glyphediting.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace iw::app::writingsystem {

using core::conlang::GuideLine;
using core::conlang::GuideOrientation;
using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::WritingMetrics;

namespace {

// Radians per degree: multiply to get radians, divide to get degrees.
constexpr double editingDegrees = std::numbers::pi / 180.0;

// Decides what picking and selecting may reach. The functions that move a selection do not ask
// again; they act on whichever points the references name.
bool editingPickable(const Stroke &stroke)
{
    return !stroke.hidden && !stroke.locked;
}

bool editingRefValid(const std::vector<Stroke> &strokes, const PointRef &ref)
{
    // The order matters: the stroke index must be proved in range before it is used to read that
    // stroke's point count. The negative checks come first because the casts would turn such
    // values into huge indices.
    return ref.stroke >= 0 && ref.point >= 0 && ref.stroke < static_cast<std::int64_t>(strokes.size())
        && ref.point < static_cast<std::int64_t>(strokes[static_cast<std::size_t>(ref.stroke)].points.size());
}

// The referenced point, or null for a reference outside the strokes.
const StrokePoint *editingPointAt(const std::vector<Stroke> &strokes, const PointRef &ref)
{
    return editingRefValid(strokes, ref)
        ? &strokes[static_cast<std::size_t>(ref.stroke)].points[static_cast<std::size_t>(ref.point)]
        : nullptr;
}

// The pointer lasts only while neither the strokes nor that stroke's points are resized.
StrokePoint *editingPointAt(std::vector<Stroke> &strokes, const PointRef &ref)
{
    return editingRefValid(strokes, ref)
        ? &strokes[static_cast<std::size_t>(ref.stroke)].points[static_cast<std::size_t>(ref.point)]
        : nullptr;
}

// Shared by marquee and lasso. References come out in stroke order and then point order, each
// point at most once.
std::vector<PointRef> editingSelectWhere(
    const std::vector<Stroke> &strokes, const std::function<bool(const StrokePoint &)> &inside)
{
    std::vector<PointRef> refs;
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        if (!editingPickable(strokes[s]))
            continue;
        const auto &points = strokes[s].points;
        for (std::size_t p = 0; p < points.size(); ++p) {
            if (inside(points[p]))
                refs.push_back({ static_cast<std::int64_t>(s), static_cast<std::int64_t>(p) });
        }
    }
    return refs;
}

} // namespace

// Fits the largest box of the given width-to-height ratio inside the margins and centres it. A 400
// by 300 widget with margin 20 and aspect 1 leaves 360 by 260, so the box is 260 by 260 at left
// 70, top 20.
GlyphViewport glyphViewport(double widgetWidth, double widgetHeight, double aspect, double margin)
{
    // The floor of 1 keeps the box from collapsing or turning negative when the margins exceed the
    // widget.
    const double w = std::max(widgetWidth - 2.0 * margin, 1.0);
    const double h = std::max(widgetHeight - 2.0 * margin, 1.0);
    const double a = aspect > 0.0 ? aspect : 1.0;
    double boxWidth = w;
    double boxHeight = w / a;
    // The box is sized from the full width first; if that is too tall, the height decides instead.
    if (boxHeight > h) {
        boxHeight = h;
        boxWidth = h * a;
    }
    return { (widgetWidth - boxWidth) / 2.0, (widgetHeight - boxHeight) / 2.0, boxWidth, boxHeight };
}

QPointF mapFromGlyph(const GlyphViewport &viewport, double u, double v)
{
    return { viewport.left + viewport.width * u, viewport.top + viewport.height * v };
}

// The inverse of mapFromGlyph. Positions outside the box are not clamped and give values below 0
// or above 1; an axis without extent maps to 0.
StrokePoint mapToGlyph(const GlyphViewport &viewport, double px, double py, double pressure)
{
    const double u = viewport.width != 0.0 ? (px - viewport.left) / viewport.width : 0.0;
    const double v = viewport.height != 0.0 ? (py - viewport.top) / viewport.height : 0.0;
    return { u, v, pressure, false };
}

// Scales the viewport while the glyph position under (px, py) stays put. With left 100, width 200,
// px 150 and factor 2, the fraction is 0.25 and the width 400, so the left edge becomes 150 - 100
// = 50.
GlyphViewport zoomViewportAbout(const GlyphViewport &viewport, double factor, double px, double py)
{
    if (factor <= 0.0)
        return viewport;
    const double width = std::max(viewport.width * factor, 1.0);
    const double height = std::max(viewport.height * factor, 1.0);
    const double fx = viewport.width != 0.0 ? (px - viewport.left) / viewport.width : 0.0;
    const double fy = viewport.height != 0.0 ? (py - viewport.top) / viewport.height : 0.0;
    return { px - width * fx, py - height * fy, width, height };
}

// Converts a reach of 14 widget units into glyph units, so it looks the same at every zoom: a
// shorter side of 280 gives 0.05. The fallback equals the value for a side of 400.
double hitTolerance(const GlyphViewport &viewport)
{
    const double side = std::min(viewport.width, viewport.height);
    return side > 0.0 ? 14.0 / side : 0.035;
}

StrokePoint offsetPoint(const StrokePoint &point, double dx, double dy)
{
    return { point.x + dx, point.y + dy, point.pressure, point.corner };
}

PointHit nearestPoint(const std::vector<Stroke> &strokes, double x, double y, double tolerance)
{
    PointHit hit;
    double bound = tolerance;
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        if (!editingPickable(strokes[s]))
            continue;
        const auto &points = strokes[s].points;
        for (std::size_t p = 0; p < points.size(); ++p) {
            const double distance = std::hypot(points[p].x - x, points[p].y - y);
            // The bound shrinks to the best distance so far. As equality passes, a point exactly
            // at the tolerance still hits, and among equally near points the last one wins.
            if (distance <= bound) {
                hit = { static_cast<std::int64_t>(s), static_cast<std::int64_t>(p), true };
                bound = distance;
            }
        }
    }
    return hit;
}

// Finds the segment nearest to the position and returns the index of its end point, so inserting
// there puts the new point between the segment's two ends. For (0, 0), (1, 0), (1, 1) and the
// position (1.1, 0.5), the second segment is nearest and the result is 2.
std::int64_t insertionIndex(const Stroke &stroke, double x, double y)
{
    const auto n = static_cast<std::int64_t>(stroke.points.size());
    // Without a segment the new point is simply appended.
    if (n < 2)
        return n;
    // A closed stroke has one more segment, from the last point back to the first. The modulo
    // below finds its end, and choosing it returns n, which appends.
    const std::int64_t last = stroke.closed ? n : n - 1;
    std::int64_t best = 1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::int64_t i = 1; i <= last; ++i) {
        const StrokePoint &a = stroke.points[static_cast<std::size_t>(i - 1)];
        const StrokePoint &b = stroke.points[static_cast<std::size_t>(i % n)];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double lengthSquared = dx * dx + dy * dy;
        double distance = 0.0;
        // Coinciding neighbours form a segment without direction, where the projection would
        // divide by zero.
        if (lengthSquared == 0.0) {
            distance = std::hypot(x - a.x, y - a.y);
        } else {
            // The projection onto the segment, held between its ends so that the distance is to
            // the segment and not to the endless line through it.
            const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / lengthSquared, 0.0, 1.0);
            distance = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Counts the edges crossed by a ray towards larger x; an odd number means inside. The edge from
// the last point to the first is included, so the polygon need not repeat its first point.
bool pointInPolygon(const std::vector<StrokePoint> &polygon, double x, double y)
{
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const StrokePoint &pi = polygon[i];
        const StrokePoint &pj = polygon[j];
        // The first test passes only if the edge's ends lie on different sides of y, so the
        // division cannot be by zero. It counts a vertex at exactly y as below, so a ray through a
        // vertex does not count both edges of a simple pass.
        if ((pi.y > y) != (pj.y > y) && x < (pj.x - pi.x) * (y - pi.y) / (pj.y - pi.y) + pi.x)
            inside = !inside;
    }
    return inside;
}

std::vector<PointRef> marqueeSelection(const std::vector<Stroke> &strokes, double x0, double y0, double x1, double y1)
{
    // The drag may run in any direction, so the corners are sorted first. Points on the border
    // count as selected.
    const double minX = std::min(x0, x1);
    const double maxX = std::max(x0, x1);
    const double minY = std::min(y0, y1);
    const double maxY = std::max(y0, y1);
    return editingSelectWhere(strokes, [&](const StrokePoint &point) {
        return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
    });
}

std::vector<PointRef> lassoSelection(const std::vector<Stroke> &strokes, const std::vector<StrokePoint> &lasso)
{
    // Fewer than three points enclose no area.
    if (lasso.size() < 3)
        return {};
    return editingSelectWhere(
        strokes, [&](const StrokePoint &point) { return pointInPolygon(lasso, point.x, point.y); });
}

std::vector<Stroke> transformSelection(
    const std::vector<Stroke> &strokes, const std::vector<PointRef> &selection, const Affine &affine)
{
    std::vector<Stroke> result = strokes;
    // References that no longer fit are skipped. The selection functions here list each point
    // once; a repeated reference would apply the affine to that point twice.
    for (const PointRef &ref : selection) {
        if (StrokePoint *point = editingPointAt(result, ref)) {
            const StrokePoint mapped = transformPoint(affine, *point);
            // Only the position is taken over, so the point keeps its own pressure and corner.
            point->x = mapped.x;
            point->y = mapped.y;
        }
    }
    return result;
}

// Gathers the bounds of the selected points, then moves each point along one axis to an edge or to
// the middle of those bounds. Points at x 0.2 and 0.6 both go to 0.4 for the horizontal centre. An
// unknown mode changes nothing.
std::vector<Stroke> alignSelection(const std::vector<Stroke> &strokes, const std::vector<PointRef> &selection, int mode)
{
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    bool any = false;
    for (const PointRef &ref : selection) {
        if (const StrokePoint *point = editingPointAt(strokes, ref)) {
            any = true;
            minX = std::min(minX, point->x);
            maxX = std::max(maxX, point->x);
            minY = std::min(minY, point->y);
            maxY = std::max(maxY, point->y);
        }
    }
    std::vector<Stroke> result = strokes;
    // Without a valid reference the bounds are still infinite and describe no position.
    if (!any)
        return result;
    for (const PointRef &ref : selection) {
        StrokePoint *point = editingPointAt(result, ref);
        if (!point)
            continue;
        switch (mode) {
        case alignLeft:
            point->x = minX;
            break;
        case alignHorizontalCentre:
            point->x = (minX + maxX) / 2.0;
            break;
        case alignRight:
            point->x = maxX;
            break;
        case alignTop:
            point->y = minY;
            break;
        case alignVerticalCentre:
            point->y = (minY + maxY) / 2.0;
            break;
        case alignBottom:
            point->y = maxY;
            break;
        default:
            break;
        }
    }
    return result;
}

// Spaces the selected points evenly along one axis between the outermost two, which keep their
// places: x values 0, 0.1 and 1 become 0, 0.5 and 1.
std::vector<Stroke> spreadSelection(
    const std::vector<Stroke> &strokes, const std::vector<PointRef> &selection, bool horizontal)
{
    std::vector<Stroke> result = strokes;
    // These pointers lead into result, so its vectors must not be resized before the values are
    // written.
    std::vector<StrokePoint *> points;
    for (const PointRef &ref : selection) {
        if (StrokePoint *point = editingPointAt(result, ref))
            points.push_back(point);
    }
    // With two points or fewer there is nothing between the ends to move, and a single point would
    // make the divisor below zero.
    if (points.size() < 3)
        return result;
    const auto coordinate = [horizontal](const StrokePoint *point) { return horizontal ? point->x : point->y; };
    // Sorting by position keeps the points in their present order along the axis; points at the
    // same coordinate stay in selection order.
    std::stable_sort(points.begin(), points.end(),
        [&](const StrokePoint *a, const StrokePoint *b) { return coordinate(a) < coordinate(b); });
    const double first = coordinate(points.front());
    const double last = coordinate(points.back());
    const double m = static_cast<double>(points.size());
    // The values are computed first: a point referenced twice must not move twice.
    std::vector<double> values;
    values.reserve(points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        values.push_back(first + static_cast<double>(k) * (last - first) / (m - 1.0));
    for (std::size_t k = 0; k < points.size(); ++k)
        (horizontal ? points[k]->x : points[k]->y) = values[k];
    return result;
}

// A guide fixes only one coordinate, x for a vertical guide and y otherwise, and the other stays
// as it was. The candidate is filled in even when out of reach, so callers must check found.
SnapCandidate snapToGuide(const StrokePoint &point, const GuideLine &guide, double tolerance)
{
    SnapCandidate candidate;
    const bool vertical = guide.orientation == GuideOrientation::vertical;
    candidate.distance = vertical ? std::abs(point.x - guide.position) : std::abs(point.y - guide.position);
    candidate.x = vertical ? guide.position : point.x;
    candidate.y = vertical ? point.y : guide.position;
    candidate.label = guide.name.isEmpty() ? QStringLiteral("guide") : guide.name;
    candidate.found = guide.snap && candidate.distance <= tolerance;
    return candidate;
}

SnapResult snapPoint(const StrokePoint &point, const WritingMetrics &metrics, const std::vector<Stroke> &strokes,
    const SnapOptions &options)
{
    SnapCandidate best;
    // Keeps the nearest candidate over all sources. The strict comparison gives ties to the one
    // considered first, so guides come before the grid and the grid before points.
    const auto consider = [&best](SnapCandidate candidate) {
        if (candidate.found && (!best.found || candidate.distance < best.distance))
            best = std::move(candidate);
    };
    if (options.snapGuides) {
        for (const GuideLine &guide : metrics.guides)
            consider(snapToGuide(point, guide, options.tolerance));
    }
    // The grid has to be enabled both in the options and in the metrics, and the division count
    // must be positive for the step to exist.
    if (options.snapGrid && metrics.snapToGrid && metrics.gridDivisions > 0) {
        const double step = 1.0 / metrics.gridDivisions;
        SnapCandidate grid;
        // With 8 divisions the step is 0.125, so x = 0.3 is 2.4 steps, rounds to 2 and snaps to
        // 0.25.
        grid.x = std::round(point.x / step) * step;
        grid.y = std::round(point.y / step) * step;
        grid.distance = std::hypot(grid.x - point.x, grid.y - point.y);
        grid.label = QStringLiteral("grid");
        grid.found = grid.distance <= options.tolerance;
        consider(std::move(grid));
    }
    if (options.snapPoints) {
        SnapCandidate nearest;
        for (const Stroke &stroke : strokes) {
            // Locked strokes still serve as snap targets, unlike in picking; only hidden ones are
            // left out.
            if (stroke.hidden)
                continue;
            for (const StrokePoint &other : stroke.points) {
                const double distance = std::hypot(other.x - point.x, other.y - point.y);
                // Distance zero is excluded so that a point being dragged does not snap to itself
                // when the strokes contain it.
                if (distance > 0.0 && distance <= options.tolerance && (!nearest.found || distance < nearest.distance))
                    nearest = { other.x, other.y, distance, QStringLiteral("point"), true };
            }
        }
        consider(std::move(nearest));
    }
    if (!best.found)
        return { point, QString(), false };
    // Only the position comes from the target; pressure and corner stay those of the moved point.
    return { { best.x, best.y, point.pressure, point.corner }, best.label, true };
}

StrokePoint constrainAngle(const StrokePoint &anchor, const StrokePoint &point, double stepDegrees)
{
    const double dx = point.x - anchor.x;
    const double dy = point.y - anchor.y;
    // A step of zero or less would spoil the division below, and a point on its anchor has no
    // angle to hold.
    if (stepDegrees <= 0.0 || (dx == 0.0 && dy == 0.0))
        return point;
    const double r = std::hypot(dx, dy);
    const double theta = std::atan2(dy, dx) / editingDegrees;
    const double held = std::round(theta / stepDegrees) * stepDegrees * editingDegrees;
    return { anchor.x + r * std::cos(held), anchor.y + r * std::sin(held), point.pressure, point.corner };
}

} // namespace iw::app::writingsystem
