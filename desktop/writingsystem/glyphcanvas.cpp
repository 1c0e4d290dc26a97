/*
 * Keeps the glyph, view and display settings of the canvas and paints them. Setters store their
 * value and, where it shows on screen, ask for a repaint. Glyph coordinates reach the widget
 * through m_box, which is refitted on resize until zoomBy marks the view as adjusted. paintEvent
 * builds the picture from back to front: backdrop, ink with centre lines and points, the gesture
 * in progress, rulers. While points are dragged, paintGlyph splits the strokes into those that
 * move, painted afresh, and those that stay, kept in two cached image layers.
 */
#include "desktop/writingsystem/glyphcanvas.h"

#include "app/writingsystem/strokeoutline.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>

#include <algorithm>
#include <utility>

namespace iw::desktop::writingsystem {

namespace {

using core::conlang::Glyph;
using core::conlang::GuideLine;
using core::conlang::GuideOrientation;
using core::conlang::Stroke;
using core::conlang::StrokePoint;
using core::conlang::StrokeSmoothing;
using core::conlang::WritingSystem;

// Space left around the glyph box by a fit, in widget pixels. The constructor and refit both pass
// it, so the first box and later fits agree.
constexpr double boxMargin = 24.0;

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

} // namespace

// Strong focus lets the canvas take key presses after a click or by Tab, and mouse tracking
// delivers moves while no button is held. The first box uses aspect 1.0; setWritingSystem refits
// it with the script's own aspect.
GlyphCanvas::GlyphCanvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(240, 240);
    setAutoFillBackground(true);
    setAccessibleName(tr("Glyph canvas"));
    m_box = app::writingsystem::glyphViewport(width(), height(), 1.0, boxMargin);
}

// Falls back to a square box when the metrics hold zero or a negative aspect, so a fit is given a
// positive ratio.
double GlyphCanvas::boxAspect() const
{
    const double aspect = m_writingSystem.metrics.boxAspect;
    return aspect > 0.0 ? aspect : 1.0;
}

void GlyphCanvas::refit()
{
    m_box = app::writingsystem::glyphViewport(width(), height(), boxAspect(), boxMargin);
}

// The box is refitted because the new metrics may change its aspect, but a view the user has
// zoomed is kept.
void GlyphCanvas::setWritingSystem(const WritingSystem &writingSystem)
{
    m_writingSystem = writingSystem;
    if (!m_viewAdjusted) {
        refit();
        m_viewAdjusted = false;
    }
    update();
}

// Loads a glyph without emitting glyphEdited itself, because a host that records edits would
// otherwise record the load as one. The gesture and the selection are dropped since they refer to
// strokes of the previous glyph by index. The active stroke becomes the first one, or -1 when
// there is none.
void GlyphCanvas::setGlyph(const Glyph &glyph)
{
    m_glyph = glyph;
    abortGesture();
    m_selection.clear();
    m_activeStroke = m_glyph.strokes.empty() ? -1 : 0;
    Q_EMIT selectionChanged();
    Q_EMIT strokesChanged();
    update();
}

// Unlike setGlyph this counts as an edit and emits glyphEdited. The glyph keeps its name and other
// data; only its strokes are replaced. The selection holds stroke and point indices, which would
// mean other points in the new list, so it is cleared.
void GlyphCanvas::setStrokes(std::vector<Stroke> strokes)
{
    m_glyph.strokes = std::move(strokes);
    m_selection.clear();
    m_activeStroke = m_glyph.strokes.empty() ? -1 : 0;
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

// Appends at the end, so the indices held by the selection stay valid. The last added stroke
// becomes active: adding 2 strokes to 3 makes index 4 active. An empty list returns early and does
// not announce an edit.
void GlyphCanvas::addStrokes(std::vector<Stroke> strokes)
{
    if (strokes.empty())
        return;
    for (Stroke &stroke : strokes)
        m_glyph.strokes.push_back(std::move(stroke));
    m_activeStroke = static_cast<int>(m_glyph.strokes.size()) - 1;
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

// One selected point is enough to take its whole stroke. Strokes come out in glyph order and once
// each, however many of their points are selected. With no selection the result is the whole
// glyph, so callers can act on "selection or everything" without a check.
std::vector<Stroke> GlyphCanvas::selectedStrokes() const
{
    if (m_selection.empty())
        return m_glyph.strokes;
    std::vector<Stroke> result;
    for (std::size_t i = 0; i < m_glyph.strokes.size(); ++i) {
        const bool held = std::any_of(m_selection.begin(), m_selection.end(),
            [i](const PointRef &ref) { return ref.stroke == static_cast<std::int64_t>(i); });
        if (held)
            result.push_back(m_glyph.strokes[i]);
    }
    return result;
}

void GlyphCanvas::setActiveStroke(int index)
{
    m_activeStroke = index;
    update();
}

// Copies the glyph, so the pointer need not outlive the call. Null removes the reference.
void GlyphCanvas::setReferenceGlyph(const Glyph *glyph)
{
    if (glyph)
        m_referenceGlyph = *glyph;
    else
        m_referenceGlyph.reset();
    update();
}

void GlyphCanvas::setReferenceImage(const QImage &image)
{
    m_referenceImage = image;
    update();
}

void GlyphCanvas::setReferenceOpacity(double opacity)
{
    m_referenceOpacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void GlyphCanvas::setReferenceImageFillsCanvas(bool fills)
{
    m_referenceFills = fills;
    update();
}

void GlyphCanvas::setShowGrid(bool on)
{
    m_showGrid = on;
    update();
}

void GlyphCanvas::setShowGuides(bool on)
{
    m_showGuides = on;
    update();
}

void GlyphCanvas::setShowRulers(bool on)
{
    m_showRulers = on;
    update();
}

void GlyphCanvas::setSymmetryEnabled(bool on)
{
    m_symmetry = on;
    update();
}

// The axis is a fraction of the box width, so 0.5 runs through the middle; values outside the box
// are pulled to its nearer edge.
void GlyphCanvas::setSymmetryAxis(double axis)
{
    m_symmetryAxis = std::clamp(axis, 0.0, 1.0);
    update();
}

// Repaints because the preview of a gesture reads these options, for instance the smoothness of
// the pen curve.
void GlyphCanvas::setToolOptions(const ToolOptions &options)
{
    m_toolOptions = options;
    update();
}

// Needs no repaint: the options act on where presses land. The strength of a guide's line comes
// from the guide's own snap flag instead.
void GlyphCanvas::setSnapOptions(const SnapOptions &options)
{
    m_snapOptions = options;
}

// Clearing the flag makes the box follow resizes and new metrics again after a zoom.
void GlyphCanvas::fitToView()
{
    refit();
    m_viewAdjusted = false;
    update();
}

// Zooms about the centre of the widget. Zero and negative factors are ignored, since they would
// collapse or mirror the box. Setting the flag stops the next resize from undoing the zoom.
void GlyphCanvas::zoomBy(double factor)
{
    if (factor <= 0.0)
        return;
    m_box = app::writingsystem::zoomViewportAbout(m_box, factor, width() / 2.0, height() / 2.0);
    m_viewAdjusted = true;
    update();
}

QPointF GlyphCanvas::mapFromGlyph(double u, double v) const
{
    return app::writingsystem::mapFromGlyph(m_box, u, v);
}

void GlyphCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_viewAdjusted)
        refit();
}

app::writingsystem::GlyphRenderStyle GlyphCanvas::renderStyle() const
{
    app::writingsystem::GlyphRenderStyle style;
    style.pen = m_writingSystem.pen;
    // Seeding from the name gives a glyph the same seed on each repaint, so its ink does not
    // change between paints. Renaming the glyph changes the seed, which is why the ink cache also
    // remembers the name.
    style.seed = app::writingsystem::fnv1aHash(m_glyph.name);
    style.taperStart = true;
    style.taperEnd = true;
    // Anchored ends have to meet fixed points, so the tremor is kept off them.
    style.tremorAtEnds = !m_writingSystem.metrics.anchoredEnds;
    return style;
}

// Maps the points to widget pixels, so the path is valid only for the current box. No points give
// an empty path, which draws nothing.
QPainterPath GlyphCanvas::pathOf(const std::vector<StrokePoint> &points, bool close) const
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(mapFromGlyph(points.front().x, points.front().y));
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(mapFromGlyph(points[i].x, points[i].y));
    if (close)
        path.closeSubpath();
    return path;
}

void GlyphCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    paintBackdrop(painter);
    paintGlyph(painter);
    paintGesture(painter);
    paintRulers(painter);
}

void GlyphCanvas::paintBackdrop(QPainter &painter) const
{
    const QRectF box(m_box.left, m_box.top, m_box.width, m_box.height);
    const QColor text = palette().color(QPalette::Text);
    const QColor highlight = palette().color(QPalette::Highlight);
    if (!m_referenceImage.isNull()) {
        painter.setOpacity(m_referenceOpacity);
        painter.drawImage(m_referenceFills ? QRectF(rect()) : box, m_referenceImage);
        // Without this reset the grid, the ink and the rest painted later with the same painter
        // would be as faint as the image.
        painter.setOpacity(1.0);
    }
    const int divisions = m_writingSystem.metrics.gridDivisions;
    if (m_showGrid && divisions > 0) {
        painter.setPen(QPen(withAlpha(text, 35), 1.0));
        // Starts at 1 and stops before the last division because the box outline already draws the
        // outer edges. With 4 divisions, a box starting at 24 and 400 wide gets vertical lines at
        // 124, 224 and 324.
        for (int i = 1; i < divisions; ++i) {
            const double x = box.x() + box.width() * i / divisions;
            const double y = box.y() + box.height() * i / divisions;
            painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
            painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        }
    }
    painter.setPen(QPen(withAlpha(text, 90), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.setPen(QPen(text, 1.0, Qt::DotLine));
    // Measured down from the top of the box: a baseline of 0.75 in a box 400 high with its top at
    // 24 lies at y = 424 - 100 = 324.
    const double baseline = box.y() + box.height() * m_writingSystem.metrics.baseline;
    painter.drawLine(QPointF(box.left(), baseline), QPointF(box.right(), baseline));
    if (m_referenceGlyph)
        inkStrokes(
            painter, app::writingsystem::resolveGlyphStrokes(*m_referenceGlyph, m_writingSystem), withAlpha(text, 45));
    if (m_showGuides)
        paintGuides(painter);
    if (m_symmetry) {
        painter.setPen(QPen(withAlpha(highlight, 140), 1.0, Qt::DashDotLine));
        const double x = box.x() + box.width() * m_symmetryAxis;
        painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    }
    if (m_writingSystem.metrics.anchoredEnds) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        for (const StrokePoint &anchor : { m_writingSystem.metrics.startAnchor, m_writingSystem.metrics.endAnchor })
            painter.drawEllipse(mapFromGlyph(anchor.x, anchor.y), 5.0, 5.0);
        painter.setBrush(Qt::NoBrush);
    }
}

void GlyphCanvas::paintGuides(QPainter &painter) const
{
    const QRectF box(m_box.left, m_box.top, m_box.width, m_box.height);
    QFont font = painter.font();
    // Two points smaller than the widget's font, but at least 6: 10 gives 8, and 7 gives 6. A font
    // sized in pixels reports -1 here and also ends at 6, so the size set is always positive.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2.0));
    // The smaller font and the guide pens must not leak into what is painted afterwards.
    painter.save();
    painter.setFont(font);
    const QColor highlight = palette().color(QPalette::Highlight);
    for (const GuideLine &guide : m_writingSystem.metrics.guides) {
        painter.setPen(QPen(withAlpha(highlight, guide.snap ? 170 : 90), 1.0, Qt::DashLine));
        if (guide.orientation == GuideOrientation::horizontal) {
            const double y = box.y() + box.height() * guide.position;
            painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
            painter.drawText(QPointF(box.x() + 4.0, y - 3.0), guide.name);
        } else {
            const double x = box.x() + box.width() * guide.position;
            painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
            painter.drawText(QPointF(x + 3.0, box.y() + 12.0), guide.name);
        }
    }
    painter.restore();
}

void GlyphCanvas::inkStrokes(QPainter &painter, const std::vector<Stroke> &strokes, const QColor &colour) const
{
    const app::writingsystem::GlyphRenderStyle style = renderStyle();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPolygonF polygon;
    for (const Stroke &stroke : strokes) {
        if (stroke.hidden)
            continue;
        const std::vector<StrokePoint> outline = app::writingsystem::strokeOutline(stroke, style);
        // Two points or fewer enclose no area, so there is nothing to fill.
        if (outline.size() <= 2)
            continue;
        // A polygon rather than a path: the rasteriser's cheapest way in.
        polygon.clear();
        for (const StrokePoint &point : outline)
            polygon.append(mapFromGlyph(point.x, point.y));
        // The winding rule keeps places where an outline overlaps itself filled; the odd-even rule
        // could leave holes where a stroke crosses its own path.
        painter.drawPolygon(polygon, Qt::WindingFill);
    }
    painter.setBrush(Qt::NoBrush);
}

void GlyphCanvas::paintGlyph(QPainter &painter) const
{
    const QColor colour = palette().color(QPalette::Text);
    if (!m_draggingPoint || m_glyph.strokes.empty()) {
        inkStrokes(painter, app::writingsystem::resolveGlyphStrokes(m_glyph, m_writingSystem), colour);
        paintCentreLines(painter);
        return;
    }
    // A drag changes only the strokes it moves points of: the others are
    // inked once into a layer that every move of the drag reuses.
    std::vector<bool> moving(m_glyph.strokes.size(), false);
    const auto mark = [&moving](const PointRef &ref) {
        // References that fit no stroke are ignored, which keeps the index into the flags within
        // range.
        if (ref.stroke >= 0 && ref.stroke < static_cast<std::int64_t>(moving.size()))
            moving[static_cast<std::size_t>(ref.stroke)] = true;
    };
    // A drag of the selection moves points in several strokes; otherwise only the stroke of the
    // grabbed point changes.
    if (m_dragSelection) {
        for (const PointRef &ref : m_selection)
            mark(ref);
    } else {
        mark(m_dragged);
    }
    std::vector<Stroke> still;
    std::vector<Stroke> moved;
    for (std::size_t i = 0; i < m_glyph.strokes.size(); ++i)
        (moving[i] ? moved : still).push_back(m_glyph.strokes[i]);
    const qreal ratio = devicePixelRatioF();
    // The layers are sized in device pixels, so 400 by 300 at a ratio of 1.5 gives 600 by 450.
    // Setting the ratio on the image lets the same widget coordinates be used for painting into
    // it.
    const QSize pixels = size() * ratio;
    // Compares what the cached ink was painted from with the present state. Anything new that
    // renderStyle or inkStrokes reads must be compared here and stored below, or a drag would go
    // on showing old ink.
    const bool stale = m_inkCache.size() != pixels || m_inkCache.devicePixelRatio() != ratio
        || !(m_inkCacheBox == m_box) || m_inkCachePalette != palette() || !(m_inkCachePen == m_writingSystem.pen)
        || m_inkCacheName != m_glyph.name || m_inkCacheAnchored != m_writingSystem.metrics.anchoredEnds
        || m_inkCacheStrokes != still;
    if (stale) {
        m_inkCache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_inkCache.setDevicePixelRatio(ratio);
        m_inkCache.fill(Qt::transparent);
        QPainter layer(&m_inkCache);
        layer.setRenderHint(QPainter::Antialiasing, true);
        inkStrokes(layer, still, colour);
        layer.end();
        // A new QImage holds undefined pixels; the line block below clears it before painting.
        m_lineCache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_lineCache.setDevicePixelRatio(ratio);
        // One less than the active index can never equal it, so the check below is sure to fail:
        // active 2 stores 1, and -1 stores -2.
        m_lineCacheActive = m_activeStroke - 1; // forces the lines to be redrawn below
        m_inkCacheStrokes = std::move(still);
        m_inkCacheBox = m_box;
        m_inkCachePalette = palette();
        m_inkCachePen = m_writingSystem.pen;
        m_inkCacheName = m_glyph.name;
        m_inkCacheAnchored = m_writingSystem.metrics.anchoredEnds;
    }
    // Lines have their own check, so a changed selection or active stroke redraws them without
    // inking the still strokes again.
    if (m_lineCacheActive != m_activeStroke || m_lineCacheSelection != m_selection) {
        m_lineCache.fill(Qt::transparent);
        QPainter layer(&m_lineCache);
        layer.setRenderHint(QPainter::Antialiasing, true);
        paintCentreLines(layer, moving, false);
        m_lineCacheActive = m_activeStroke;
        m_lineCacheSelection = m_selection;
    }
    // Both ink parts go down before both line parts, so the ink of a moving stroke does not cover
    // the centre lines and points of the still ones.
    painter.drawImage(QPointF(0.0, 0.0), m_inkCache);
    inkStrokes(painter, moved, colour);
    painter.drawImage(QPointF(0.0, 0.0), m_lineCache);
    paintCentreLines(painter, moving, true);
}

// A point's marker drawn once into an image; stamping it is far cheaper than
// rasterising thousands of small outlined shapes on every repaint.
QImage GlyphCanvas::pointMarker(bool corner, bool selected) const
{
    const qreal ratio = devicePixelRatioF();
    // An 8 pixel shape centred at 5.5 spans 1.5 to 9.5, and its 1 pixel pen widens that to 1 to
    // 10, so nothing is clipped. paintCentreLines offsets the stamp by half this side and must
    // change with it.
    const int side = 11;
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.setPen(QPen(highlight, 1.0));
    painter.setBrush(selected ? highlight : palette().color(QPalette::Base));
    const QPointF centre(side / 2.0, side / 2.0);
    if (corner)
        painter.drawRect(QRectF(centre.x() - 4.0, centre.y() - 4.0, 8.0, 8.0));
    else
        painter.drawEllipse(centre, 4.0, 4.0);
    return image;
}

// Works in two passes, lines first and then markers, so no line crosses a point's marker within
// one call. A non-empty `part` needs an entry for each stroke, because it is indexed by stroke
// number.
void GlyphCanvas::paintCentreLines(QPainter &painter, const std::vector<bool> &part, bool which) const
{
    const QColor highlight = palette().color(QPalette::Highlight);
    // Strokes other than the active one share their pen, so their lines are
    // drawn as one path per pen style.
    QPainterPath solid;
    QPainterPath dotted;
    for (std::size_t i = 0; i < m_glyph.strokes.size(); ++i) {
        const Stroke &stroke = m_glyph.strokes[i];
        if (stroke.hidden || (!part.empty() && part[i] != which))
            continue;
        // Unsmoothed strokes are straight between their points, so the points serve as the line;
        // others are sampled into a polyline first.
        const std::vector<StrokePoint> line
            = stroke.smoothing == StrokeSmoothing::none ? stroke.points : app::writingsystem::sampleStroke(stroke, 8);
        const QPainterPath path = pathOf(line, stroke.closed);
        if (static_cast<int>(i) == m_activeStroke) {
            painter.setPen(QPen(highlight, 1.6, stroke.locked ? Qt::DotLine : Qt::SolidLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        } else {
            (stroke.locked ? dotted : solid).addPath(path);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(highlight, 150), 1.0, Qt::SolidLine));
    painter.drawPath(solid);
    painter.setPen(QPen(withAlpha(highlight, 150), 1.0, Qt::DotLine));
    painter.drawPath(dotted);

    // Indexed by corner, then by selected. The four images are made once per call and stamped for
    // each point.
    const QImage markers[2][2] = { { pointMarker(false, false), pointMarker(false, true) },
        { pointMarker(true, false), pointMarker(true, true) } };
    // Moves the stamp's centre onto the point; it is half of the marker's side of 11.
    const QPointF half(5.5, 5.5);
    for (std::size_t i = 0; i < m_glyph.strokes.size(); ++i) {
        const Stroke &stroke = m_glyph.strokes[i];
        if (stroke.hidden || (!part.empty() && part[i] != which))
            continue;
        for (std::size_t j = 0; j < stroke.points.size(); ++j) {
            const StrokePoint &point = stroke.points[j];
            const bool selected = isSelected(static_cast<std::int64_t>(i), static_cast<std::int64_t>(j));
            painter.drawImage(mapFromGlyph(point.x, point.y) - half, markers[point.corner ? 1 : 0][selected ? 1 : 0]);
        }
    }
}

// Previews the unfinished gesture from the points gathered so far. These are in glyph units and
// are mapped at paint time, so the preview follows the box. Which member is read depends on the
// tool: m_path for freehand and lasso, m_corners for the polyline, m_nodes for the pen.
void GlyphCanvas::paintGesture(QPainter &painter) const
{
    if (!m_gesture)
        return;
    using app::writingsystem::CanvasTool;
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.setBrush(Qt::NoBrush);
    QPen pen(highlight, 1.4);
    if (app::writingsystem::isDrawingTool(m_tool)) {
        const Stroke shape = pendingShape();
        painter.setPen(pen);
        painter.drawPath(pathOf(shape.points, shape.closed));
    } else if (m_tool == CanvasTool::freehand || m_tool == CanvasTool::lassoSelect) {
        if (m_tool == CanvasTool::lassoSelect)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawPath(pathOf(m_path, false));
    } else if (m_tool == CanvasTool::polyline) {
        painter.setPen(pen);
        painter.drawPath(pathOf(m_corners, false));
    } else if (m_tool == CanvasTool::pen && !m_nodes.empty()) {
        painter.setPen(pen);
        const Stroke curve = app::writingsystem::bezierPenStroke(m_nodes, false, m_toolOptions.smoothness);
        painter.drawPath(pathOf(curve.points, false));
        painter.setPen(QPen(withAlpha(highlight, 140), 1.0, Qt::DashLine));
        const app::writingsystem::PenNode &last = m_nodes.back();
        // Shows the handle of the newest node, the one that shapes how the curve goes on.
        painter.drawLine(mapFromGlyph(last.anchor.x, last.anchor.y), mapFromGlyph(last.handle.x, last.handle.y));
    } else if ((m_tool == CanvasTool::marqueeSelect || m_tool == CanvasTool::editPoints) && !m_draggingPoint) {
        painter.setPen(QPen(highlight, 1.0, Qt::DashLine));
        painter.drawRect(QRectF(mapFromGlyph(m_start.x, m_start.y), mapFromGlyph(m_current.x, m_current.y)));
    }
}

void GlyphCanvas::paintRulers(QPainter &painter) const
{
    if (!m_showRulers)
        return;
    painter.setPen(QPen(withAlpha(palette().color(QPalette::Text), 120), 1.0));
    // Eleven ticks mark tenths of the box along the widget's top and left edges, with longer ones
    // at 0, 5 and 10. Their places come from m_box, so they move with zoom: a box starting at 24
    // and 400 wide has its middle tick at 224.
    for (int i = 0; i <= 10; ++i) {
        const double length = i % 5 == 0 ? 8.0 : 4.0;
        const double x = m_box.left + m_box.width * i / 10.0;
        const double y = m_box.top + m_box.height * i / 10.0;
        painter.drawLine(QPointF(x, 0.0), QPointF(x, length));
        painter.drawLine(QPointF(0.0, y), QPointF(length, y));
    }
}

} // namespace iw::desktop::writingsystem
