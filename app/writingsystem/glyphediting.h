#pragma once

#include "app/writingsystem/glyphpath.h"
#include "core/conlang/glyph.h"
#include "core/conlang/writingsystem.h"

#include <QtCore/QPointF>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

// The geometry of the glyph canvas: where the glyph box sits in the widget,
// picking, selecting, moving and snapping points. The canvas keeps the state
// (glyph, selection, undo) and calls these pure functions.
namespace iw::app::writingsystem {

// The glyph box in widget pixels; glyph units (0..1 on both axes, y down) map
// onto it linearly.
struct GlyphViewport
{
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;

    friend bool operator==(const GlyphViewport &, const GlyphViewport &) = default;
};

// One selected point. References with negative or out-of-range indexes are
// ignored by every function here.
struct PointRef
{
    std::int64_t stroke = 0;
    std::int64_t point = 0;

    friend bool operator==(const PointRef &, const PointRef &) = default;
};

struct PointHit
{
    std::int64_t stroke = -1;
    std::int64_t point = -1;
    bool found = false;

    friend bool operator==(const PointHit &, const PointHit &) = default;
};

struct SnapOptions
{
    double tolerance = 0.0; // glyph units
    bool snapGuides = true;
    bool snapGrid = true;
    bool snapPoints = true;
};

struct SnapCandidate
{
    double x = 0.0;
    double y = 0.0;
    double distance = 0.0;
    QString label;
    bool found = false;
};

struct SnapResult
{
    core::conlang::StrokePoint point;
    QString label; // the guide's name, "guide", "grid" or "point"
    bool snapped = false;
};

enum AlignMode {
    alignLeft = 0,
    alignHorizontalCentre = 1,
    alignRight = 2,
    alignTop = 3,
    alignVerticalCentre = 4,
    alignBottom = 5
};

// The largest box of the aspect (width / height) inside the widget less the
// margin on every side, centred in the whole widget.
GlyphViewport glyphViewport(double widgetWidth, double widgetHeight, double aspect, double margin);
QPointF mapFromGlyph(const GlyphViewport &viewport, double u, double v);
core::conlang::StrokePoint mapToGlyph(const GlyphViewport &viewport, double px, double py, double pressure);
// Scaled by factor while the glyph position under (px, py) stays under it.
GlyphViewport zoomViewportAbout(const GlyphViewport &viewport, double factor, double px, double py);
// Fourteen pixels in glyph units.
double hitTolerance(const GlyphViewport &viewport);
core::conlang::StrokePoint offsetPoint(const core::conlang::StrokePoint &point, double dx, double dy);

// The nearest point of a visible, unlocked stroke within the tolerance; the
// later one among equally near points.
PointHit nearestPoint(const std::vector<core::conlang::Stroke> &strokes, double x, double y, double tolerance);
// Where a point double-clicked at (x, y) goes: between points i - 1 and i of
// the nearest segment.
std::int64_t insertionIndex(const core::conlang::Stroke &stroke, double x, double y);
// The even-odd rule over the closed polygon.
bool pointInPolygon(const std::vector<core::conlang::StrokePoint> &polygon, double x, double y);
std::vector<PointRef> marqueeSelection(
    const std::vector<core::conlang::Stroke> &strokes, double x0, double y0, double x1, double y1);
std::vector<PointRef> lassoSelection(
    const std::vector<core::conlang::Stroke> &strokes, const std::vector<core::conlang::StrokePoint> &lasso);

std::vector<core::conlang::Stroke> transformSelection(
    const std::vector<core::conlang::Stroke> &strokes, const std::vector<PointRef> &selection, const Affine &affine);
std::vector<core::conlang::Stroke> alignSelection(
    const std::vector<core::conlang::Stroke> &strokes, const std::vector<PointRef> &selection, int mode);
// Even spacing between the outermost selected points along one axis.
std::vector<core::conlang::Stroke> spreadSelection(
    const std::vector<core::conlang::Stroke> &strokes, const std::vector<PointRef> &selection, bool horizontal);

SnapCandidate snapToGuide(
    const core::conlang::StrokePoint &point, const core::conlang::GuideLine &guide, double tolerance);
// Guides, then the grid, then other points; on equal distance the earlier kind wins.
SnapResult snapPoint(const core::conlang::StrokePoint &point, const core::conlang::WritingMetrics &metrics,
    const std::vector<core::conlang::Stroke> &strokes, const SnapOptions &options);
// The point turned about the anchor to the nearest multiple of the step (degrees).
core::conlang::StrokePoint constrainAngle(
    const core::conlang::StrokePoint &anchor, const core::conlang::StrokePoint &point, double stepDegrees);

} // namespace iw::app::writingsystem
