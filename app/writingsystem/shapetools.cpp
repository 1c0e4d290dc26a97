/*
 * Builds strokes from drags, recorded points and pen nodes, and edits whole strokes. shapeStroke
 * reduces a drag to a box, a radius and a bearing and passes what the tool needs to a shape maker;
 * the makers sample curves into points and finish in makeStroke, which turns smoothing off. The
 * corner flag links the two halves: makers set it on points that must stay, and simplifyStroke and
 * evenOutStroke treat flagged points as fixed. The edits return new strokes and leave their input
 * as it was, and no state is kept between calls.
 */
#include "app/writingsystem/shapetools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace iw::app::writingsystem {

using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::StrokeSmoothing;

namespace {

// Multiply by this to get radians, divide by it to get degrees.
constexpr double shapeDegrees = std::numbers::pi / 180.0;

// With the corner flag set, simplifyStroke keeps every point made here, so shapes built from such
// points pass through it unchanged.
StrokePoint shapeCorner(double x, double y)
{
    return { x, y, 1.0, true };
}

// The point at angle theta (degrees clockwise from straight up) about a centre.
StrokePoint shapeOnCircle(double cx, double cy, double rx, double ry, double theta)
{
    // Sine drives x and the negated cosine drives y, because y grows downwards: 0 gives (cx, cy -
    // ry) and 90 gives (cx + rx, cy).
    const double radians = theta * shapeDegrees;
    return shapeCorner(cx + std::sin(radians) * rx, cy - std::cos(radians) * ry);
}

Stroke shapeEmptyStroke()
{
    return Stroke {};
}

// Ramer-Douglas-Peucker over the points strictly between first and last.
void shapeSimplifyRange(const std::vector<StrokePoint> &points, std::size_t first, std::size_t last, double tolerance,
    std::vector<bool> &keep)
{
    // An explicit stack takes the place of recursion, so a long stroke cannot exhaust the call
    // stack. The order of the ranges does not matter, as each marks only points strictly inside
    // itself.
    std::vector<std::pair<std::size_t, std::size_t>> ranges { { first, last } };
    while (!ranges.empty()) {
        const auto [a, b] = ranges.back();
        ranges.pop_back();
        if (b <= a + 1)
            continue;
        const StrokePoint &pa = points[a];
        const double dx = points[b].x - pa.x;
        const double dy = points[b].y - pa.y;
        const double length = std::hypot(dx, dy);
        double farthest = -1.0;
        std::size_t index = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            // The cross product over the chord's length is the distance to the line through both
            // ends: for (0, 0) to (10, 0) and the point (5, 2) it is 20 / 10 = 2. Ends that
            // coincide define no line, so the distance to that one spot is used.
            const double distance = length > 0.0
                ? std::abs(dx * (points[i].y - pa.y) - dy * (points[i].x - pa.x)) / length
                : std::hypot(points[i].x - pa.x, points[i].y - pa.y);
            if (distance > farthest) {
                farthest = distance;
                index = i;
            }
        }
        // The farthest point stays and becomes an end of both halves. A point exactly at the
        // tolerance is dropped along with the rest of its range.
        if (farthest > tolerance) {
            keep[index] = true;
            ranges.emplace_back(a, index);
            ranges.emplace_back(index, b);
        }
    }
}

} // namespace

bool isDrawingTool(CanvasTool tool)
{
    // Relies on the enumerator values: line to arc are 1 to 8, with freehand below and the click
    // tools above. Renumbering CanvasTool means changing this range and the one in isStrokeTool.
    const int value = static_cast<int>(tool);
    return value >= 1 && value <= 8;
}

bool isClickPathTool(CanvasTool tool)
{
    return tool == CanvasTool::pen || tool == CanvasTool::polyline;
}

bool isStrokeTool(CanvasTool tool)
{
    // Adds freehand (0), pen (9) and polyline (10) to the drag shapes; the eraser, selection and
    // point editing tools start at 11.
    const int value = static_cast<int>(tool);
    return value >= 0 && value <= 10;
}

Stroke makeStroke(std::vector<StrokePoint> points, bool closed)
{
    Stroke stroke;
    stroke.points = std::move(points);
    stroke.closed = closed;
    stroke.smoothing = StrokeSmoothing::none;
    return stroke;
}

double bearing(const StrokePoint &from, const StrokePoint &to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // Without this test coinciding points would give 180, because negating a zero dy makes atan2
    // see a negative zero.
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    // The swapped arguments measure clockwise from straight up: a point to the right has dx > 0
    // and dy = 0 and gives 90.
    const double degrees = std::atan2(dx, -dy) / shapeDegrees;
    // atan2 gives -180 for a point straight below with a negative zero in x.
    return degrees <= -180.0 ? 180.0 : degrees;
}

Stroke lineStroke(double x0, double y0, double x1, double y1)
{
    return makeStroke({ shapeCorner(x0, y0), shapeCorner(x1, y1) }, false);
}

Stroke rectangleStroke(double x0, double y0, double x1, double y1)
{
    // Sorting the corners makes the outline start at the top left and run clockwise whichever way
    // the drag went.
    const double minX = std::min(x0, x1);
    const double maxX = std::max(x0, x1);
    const double minY = std::min(y0, y1);
    const double maxY = std::max(y0, y1);
    return makeStroke(
        { shapeCorner(minX, minY), shapeCorner(maxX, minY), shapeCorner(maxX, maxY), shapeCorner(minX, maxY) }, true);
}

Stroke roundedRectangleStroke(double x0, double y0, double x1, double y1, double radius, int steps)
{
    const double minX = std::min(x0, x1);
    const double maxX = std::max(x0, x1);
    const double minY = std::min(y0, y1);
    const double maxY = std::max(y0, y1);
    // The radius can be at most half the shorter side: a 4 by 2 box with radius 3 gets radius 1.
    // At zero the plain rectangle avoids a pile of coinciding arc points.
    const double half = std::min(maxY - minY, maxX - minX) * 0.5;
    const double r = std::clamp(radius, 0.0, std::max(half, 0.0));
    if (r <= 0.0)
        return rectangleStroke(x0, y0, x1, y1);
    const int arcSteps = std::max(steps, 1);
    // Arc centres clockwise from the top left, each with its starting angle. The first arc runs
    // from (minX, minY + r) to (minX + r, minY); the straight sides arise from joining one arc's
    // end to the next one's start. The order must stay clockwise or the sides would cross.
    const struct
    {
        double cx;
        double cy;
        double from;
    } corners[] = {
        { minX + r, minY + r, 270.0 },
        { maxX - r, minY + r, 0.0 },
        { maxX - r, maxY - r, 90.0 },
        { minX + r, maxY - r, 180.0 },
    };
    std::vector<StrokePoint> points;
    points.reserve(4 * static_cast<std::size_t>(arcSteps + 1));
    for (const auto &corner : corners) {
        for (int k = 0; k <= arcSteps; ++k)
            points.push_back(shapeOnCircle(corner.cx, corner.cy, r, r, corner.from + 90.0 * k / arcSteps));
    }
    return makeStroke(std::move(points), true);
}

Stroke ellipseStroke(double x0, double y0, double x1, double y1, int steps)
{
    // Here steps counts the points of the whole ellipse, whereas roundedRectangleStroke spends it
    // on each quarter arc.
    const int n = std::max(steps, 3);
    const double cx = (x0 + x1) / 2.0;
    const double cy = (y0 + y1) / 2.0;
    const double rx = std::abs(x1 - x0) / 2.0;
    const double ry = std::abs(y1 - y0) / 2.0;
    std::vector<StrokePoint> points;
    points.reserve(static_cast<std::size_t>(n));
    // Stops short of 360 degrees, since the closed flag already leads back to the first point.
    for (int k = 0; k < n; ++k)
        points.push_back(shapeOnCircle(cx, cy, rx, ry, k * 360.0 / n));
    return makeStroke(std::move(points), true);
}

Stroke circleStroke(double cx, double cy, double r, int steps)
{
    return ellipseStroke(cx - r, cy - r, cx + r, cy + r, steps);
}

Stroke polygonStroke(double cx, double cy, double r, int sides, double rotation)
{
    const int n = std::max(sides, 3);
    std::vector<StrokePoint> points;
    points.reserve(static_cast<std::size_t>(n));
    // The first vertex lies at the rotation angle, the others follow clockwise; five sides are 72
    // degrees apart.
    for (int k = 0; k < n; ++k)
        points.push_back(shapeOnCircle(cx, cy, r, r, k * 360.0 / n + rotation));
    return makeStroke(std::move(points), true);
}

Stroke starStroke(double cx, double cy, double outer, double inner, int spikes, double rotation)
{
    const int n = std::max(spikes, 3);
    std::vector<StrokePoint> points;
    points.reserve(2 * static_cast<std::size_t>(n));
    // Even steps are spikes and odd ones the notches between them, so five spikes give ten points
    // 36 degrees apart.
    for (int k = 0; k < 2 * n; ++k) {
        const double r = k % 2 == 0 ? outer : inner;
        points.push_back(shapeOnCircle(cx, cy, r, r, k * 360.0 / (2 * n) + rotation));
    }
    return makeStroke(std::move(points), true);
}

Stroke arcStroke(double cx, double cy, double r, double fromDegrees, double toDegrees, int steps)
{
    const int s = std::max(steps, 1);
    std::vector<StrokePoint> points;
    points.reserve(static_cast<std::size_t>(s) + 1);
    // Both ends are included, so s steps give s + 1 points. A toDegrees below fromDegrees runs the
    // arc counterclockwise.
    for (int k = 0; k <= s; ++k)
        points.push_back(
            shapeOnCircle(cx, cy, r, r, fromDegrees + (static_cast<double>(k) / s) * (toDegrees - fromDegrees)));
    return makeStroke(std::move(points), false);
}

Stroke cubicStroke(
    const StrokePoint &p0, const StrokePoint &p1, const StrokePoint &p2, const StrokePoint &p3, int steps)
{
    const int s = std::max(steps, 1);
    std::vector<StrokePoint> points;
    points.reserve(static_cast<std::size_t>(s) + 1);
    // At k = 0 and k = s the weights are exactly 1 and 0, so the curve meets p0 and p3 without
    // rounding; bezierPenStroke counts on this when it drops repeated joints. Only these two
    // points are corners, which lets simplifyStroke thin the samples between them.
    for (int k = 0; k <= s; ++k) {
        const double t = static_cast<double>(k) / s;
        const double u = 1.0 - t;
        const double a = u * u * u;
        const double b = 3.0 * u * u * t;
        const double c = 3.0 * u * t * t;
        const double d = t * t * t;
        points.push_back({ a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y, 1.0,
            k == 0 || k == s });
    }
    return makeStroke(std::move(points), false);
}

Stroke shapeStroke(CanvasTool tool, const StrokePoint &start, const StrokePoint &end, const ShapeOptions &options)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    double w = std::abs(dx);
    double h = std::abs(dy);
    // The longer side wins: a drag of (3, -1) gives a 3 by 3 box.
    if (options.constrain)
        w = h = std::max(std::abs(dx), std::abs(dy));
    double x0 = start.x;
    double y0 = start.y;
    // The box keeps to the side of the start the drag went to, also when constrain has lengthened
    // w or h.
    double x1 = start.x + (start.x <= end.x ? w : -w);
    double y1 = start.y + (start.y <= end.y ? h : -h);
    // The box now reaches w and h to both sides of the start, twice the size of a box drawn from
    // its corner.
    if (options.fromCentre) {
        x0 = start.x - w;
        y0 = start.y - h;
        x1 = start.x + w;
        y1 = start.y + h;
    }
    // A drag of (3, 4) gives radius 5, or 4 when constrained. Circle, polygon, star and arc use
    // this radius around the start and ignore the box and fromCentre.
    const double r = options.constrain ? std::max(std::abs(dx), std::abs(dy)) : std::hypot(dx, dy);
    const int steps = std::max(options.smoothness, 2);

    switch (tool) {
    case CanvasTool::line: {
        double ex = end.x;
        double ey = end.y;
        if (options.constrain) {
            // One direction must be more than twice the other to snap to its axis: (5, 2) becomes
            // horizontal, while (3, 2) becomes the diagonal (2.5, 2.5). copysign keeps the
            // quadrant of the drag.
            if (std::abs(dx) > 2.0 * std::abs(dy)) {
                ey = start.y;
            } else if (std::abs(dy) > 2.0 * std::abs(dx)) {
                ex = start.x;
            } else {
                const double d = (std::abs(dx) + std::abs(dy)) * 0.5;
                ex = start.x + std::copysign(d, dx);
                ey = start.y + std::copysign(d, dy);
            }
        }
        return lineStroke(start.x, start.y, ex, ey);
    }
    case CanvasTool::rectangle:
        return rectangleStroke(x0, y0, x1, y1);
    case CanvasTool::roundedRectangle:
        return roundedRectangleStroke(x0, y0, x1, y1, options.cornerRadius, steps);
    case CanvasTool::ellipse:
        return ellipseStroke(x0, y0, x1, y1, steps);
    case CanvasTool::circle:
        return circleStroke(start.x, start.y, r, steps);
    case CanvasTool::polygon:
        // Using the bearing as rotation turns the first vertex towards the cursor; without
        // constrain it lands on it.
        return polygonStroke(start.x, start.y, r, std::max(options.sides, 3), bearing(start, end));
    case CanvasTool::star:
        return starStroke(start.x, start.y, r, r * std::clamp(options.starInner, 0.0, 1.0), std::max(options.sides, 3),
            bearing(start, end));
    case CanvasTool::arc:
        // Sweeps from straight up to the cursor's bearing. Bearings on the left are negative, so a
        // drag straight left draws a quarter turn counterclockwise.
        return arcStroke(start.x, start.y, r, 0.0, bearing(start, end), steps);
    default:
        return shapeEmptyStroke();
    }
}

Stroke finishDrawnStroke(CanvasTool tool, const std::vector<StrokePoint> &points)
{
    if (points.size() < 2)
        return shapeEmptyStroke();
    // Recorded pressure is kept. Clearing the corner flags leaves simplifyStroke free to thin
    // everything between the two ends.
    if (tool == CanvasTool::freehand) {
        Stroke stroke;
        stroke.points = points;
        for (StrokePoint &point : stroke.points)
            point.corner = false;
        stroke.smoothing = StrokeSmoothing::catmull;
        return stroke;
    }
    if (tool == CanvasTool::polyline) {
        Stroke stroke = makeStroke(points, false);
        for (StrokePoint &point : stroke.points)
            point.corner = true;
        return stroke;
    }
    return shapeEmptyStroke();
}

Stroke bezierPenStroke(const std::vector<PenNode> &nodes, bool closed, int smoothness)
{
    if (nodes.size() < 2)
        return shapeEmptyStroke();
    const int s = std::max(smoothness, 2);
    // A closed path has one more segment, from the last node back to the first, which the modulo
    // below supplies.
    const std::size_t segments = closed ? nodes.size() : nodes.size() - 1;
    std::vector<StrokePoint> points;
    points.reserve(segments * static_cast<std::size_t>(s) + 1);
    for (std::size_t i = 0; i < segments; ++i) {
        const PenNode &from = nodes[i];
        const PenNode &to = nodes[(i + 1) % nodes.size()];
        // The handle mirrored through its anchor: anchor (5, 5) with handle (7, 4) gives (3, 6).
        // The path thus passes the node without a kink.
        const StrokePoint incoming { 2.0 * to.anchor.x - to.handle.x, 2.0 * to.anchor.y - to.handle.y, 1.0, false };
        const Stroke segment = cubicStroke(from.anchor, from.handle, incoming, to.anchor, s);
        // Each later segment starts where the previous one ended.
        points.insert(points.end(), segment.points.begin() + (i == 0 ? 0 : 1), segment.points.end());
    }
    // The last segment ended on the first anchor, which is already the first point. Three nodes at
    // s = 2 give seven points, of which six remain.
    if (closed)
        points.pop_back();
    return makeStroke(std::move(points), closed);
}

Stroke joinStrokes(const Stroke &a, const Stroke &b)
{
    if (a.points.empty())
        return b;
    if (b.points.empty())
        return a;
    Stroke joined = a;
    const StrokePoint &last = a.points.back();
    const StrokePoint &first = b.points.front();
    // The comparison is exact, so ends that merely lie close together both stay. When they match,
    // a's point survives with its own pressure and corner flag.
    const bool touching = first.x == last.x && first.y == last.y;
    joined.points.insert(joined.points.end(), b.points.begin() + (touching ? 1 : 0), b.points.end());
    return joined;
}

Stroke simplifyStroke(const Stroke &stroke, double tolerance)
{
    const std::vector<StrokePoint> &points = stroke.points;
    if (points.size() < 3 || tolerance <= 0.0)
        return stroke;
    std::vector<bool> keep(points.size(), false);
    keep.front() = true;
    keep.back() = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].corner)
            keep[i] = true;
    }
    std::size_t previous = 0;
    // Each call marks only points before i, which this loop has already passed, so it stops just
    // at the original corners and the last point.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!keep[i])
            continue;
        shapeSimplifyRange(points, previous, i, tolerance, keep);
        previous = i;
    }
    Stroke simplified = stroke;
    simplified.points.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (keep[i])
            simplified.points.push_back(points[i]);
    }
    return simplified;
}

Stroke evenOutStroke(const Stroke &stroke, double spacing)
{
    const std::vector<StrokePoint> &points = stroke.points;
    if (spacing <= 0.0 || points.size() < 2)
        return stroke;
    Stroke even = stroke;
    even.points.clear();
    even.points.push_back(points.front());
    // Path length covered since the last emitted point, carried across segments and at most one
    // spacing.
    double carried = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const StrokePoint &from = points[i - 1];
        const StrokePoint &to = points[i];
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        // Repeated points add no length and would make the division below fail.
        if (length <= 0.0)
            continue;
        // Negative means nothing was emitted in this segment. Zero cannot serve, because a point
        // may fall exactly on the segment's start.
        double lastEmission = -1.0;
        for (long long k = 1;; ++k) {
            // With spacing 3 and two smooth segments of length 5, the first emits at 3 and carries
            // 2; the second emits at 1 and 4, which are 6 and 9 along the path. A point due
            // exactly at a segment's end is left to the next segment.
            const double distance = static_cast<double>(k) * spacing - carried;
            if (distance >= length)
                break;
            const double t = distance / length;
            even.points.push_back({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                from.pressure + (to.pressure - from.pressure) * t, false });
            lastEmission = distance;
        }
        carried = lastEmission >= 0.0 ? length - lastEmission : carried + length;
        // A corner is copied with its own pressure, and the spacing starts afresh from it, so the
        // gap before it may be shorter than the rest.
        if (to.corner) {
            even.points.push_back(to);
            carried = 0.0;
        }
    }
    // A smooth end is added here so the stroke keeps its full length; a corner is left to the
    // loop.
    if (!points.back().corner)
        even.points.push_back(points.back());
    return even;
}

Stroke reverseStroke(const Stroke &stroke)
{
    Stroke reversed = stroke;
    std::reverse(reversed.points.begin(), reversed.points.end());
    return reversed;
}

std::pair<Stroke, Stroke> splitStroke(const Stroke &stroke, long long pointIndex)
{
    // Signed, so that n - 2 goes below zero for very short strokes instead of wrapping round.
    const auto n = static_cast<long long>(stroke.points.size());
    Stroke second = stroke;
    second.points.clear();
    second.closed = false;
    // Both halves need at least two points: of five points, indices 1 to 3 can split. At 2 the
    // halves are points 0 to 2 and 2 to 4.
    if (pointIndex < 1 || pointIndex > n - 2)
        return { stroke, second };
    Stroke first = second;
    first.points.assign(stroke.points.begin(), stroke.points.begin() + pointIndex + 1);
    second.points.assign(stroke.points.begin() + pointIndex, stroke.points.end());
    return { first, second };
}

} // namespace iw::app::writingsystem
