#pragma once

#include "core/conlang/glyph.h"

#include <utility>
#include <vector>

// The geometry behind the glyph canvas's drawing tools and whole-stroke edits.
// Everything works in glyph units (the unit glyph box, y down) and is pure:
// the canvas keeps mouse state, previews and undo.
namespace iw::app::writingsystem {

enum class CanvasTool {
    freehand = 0,
    line = 1,
    rectangle = 2,
    roundedRectangle = 3,
    ellipse = 4,
    circle = 5,
    polygon = 6,
    star = 7,
    arc = 8,
    pen = 9,
    polyline = 10,
    eraser = 11,
    marqueeSelect = 12,
    lassoSelect = 13,
    editPoints = 14,
};

// Shapes made by one drag.
bool isDrawingTool(CanvasTool tool);
// Paths built click by click.
bool isClickPathTool(CanvasTool tool);
// Every tool that adds a stroke.
bool isStrokeTool(CanvasTool tool);

// The palette's settings for the shape tools.
struct ShapeOptions
{
    int sides = 5; // polygon sides and star spikes
    double starInner = 0.5; // inner radius of a star as a fraction of the outer one
    double cornerRadius = 0.05; // glyph units
    int smoothness = 16; // points per curve
    bool constrain = false; // square shapes, 45 degree lines
    bool fromCentre = false; // the drag starts at the shape's centre
};

// One node of the Bézier pen. The handle is the outgoing control point; the
// incoming one is its mirror image through the anchor.
struct PenNode
{
    core::conlang::StrokePoint anchor;
    core::conlang::StrokePoint handle;
};

// An open stroke of the points with no smoothing, so shapes keep their exact geometry.
core::conlang::Stroke makeStroke(std::vector<core::conlang::StrokePoint> points, bool closed);

// Degrees clockwise from straight up on screen, in (-180, 180]; 0 when the points coincide.
double bearing(const core::conlang::StrokePoint &from, const core::conlang::StrokePoint &to);

// The shape a drag from start to end makes with the tool; the empty default
// stroke for tools that draw no shape.
core::conlang::Stroke shapeStroke(CanvasTool tool, const core::conlang::StrokePoint &start,
    const core::conlang::StrokePoint &end, const ShapeOptions &options);

// The stroke of a finished freehand or polyline drawing; the empty default
// stroke for fewer than two points or another tool.
core::conlang::Stroke finishDrawnStroke(CanvasTool tool, const std::vector<core::conlang::StrokePoint> &points);

// The curve through the pen's nodes, segment by segment.
core::conlang::Stroke bezierPenStroke(const std::vector<PenNode> &nodes, bool closed, int smoothness);

// Shape makers. Angles are degrees clockwise from straight up.
core::conlang::Stroke lineStroke(double x0, double y0, double x1, double y1);
core::conlang::Stroke rectangleStroke(double x0, double y0, double x1, double y1);
core::conlang::Stroke roundedRectangleStroke(double x0, double y0, double x1, double y1, double radius, int steps);
core::conlang::Stroke ellipseStroke(double x0, double y0, double x1, double y1, int steps);
core::conlang::Stroke circleStroke(double cx, double cy, double r, int steps);
core::conlang::Stroke polygonStroke(double cx, double cy, double r, int sides, double rotation);
core::conlang::Stroke starStroke(double cx, double cy, double outer, double inner, int spikes, double rotation);
core::conlang::Stroke arcStroke(double cx, double cy, double r, double fromDegrees, double toDegrees, int steps);
core::conlang::Stroke cubicStroke(const core::conlang::StrokePoint &p0, const core::conlang::StrokePoint &p1,
    const core::conlang::StrokePoint &p2, const core::conlang::StrokePoint &p3, int steps);

// Whole-stroke edits.
// The points of a then b (b's first point left out when it lies exactly on
// a's last); the flags of a.
core::conlang::Stroke joinStrokes(const core::conlang::Stroke &a, const core::conlang::Stroke &b);
// Ramer-Douglas-Peucker between consecutive corners; ends and corners always stay.
core::conlang::Stroke simplifyStroke(const core::conlang::Stroke &stroke, double tolerance);
// Resampled at even spacing along the path; corners stay where they are.
core::conlang::Stroke evenOutStroke(const core::conlang::Stroke &stroke, double spacing);
core::conlang::Stroke reverseStroke(const core::conlang::Stroke &stroke);
// Two open halves sharing point k; for an index that is no inner point, the
// stroke itself and an empty stroke.
std::pair<core::conlang::Stroke, core::conlang::Stroke> splitStroke(
    const core::conlang::Stroke &stroke, long long pointIndex);

} // namespace iw::app::writingsystem
