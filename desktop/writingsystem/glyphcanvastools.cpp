/*
 * Turns mouse, key and wheel input into edits of the glyph's strokes. A press starts a gesture,
 * moves feed it in glyph coordinates, and a release, double-click or Enter makes a stroke, a
 * selection or a finished drag of it. The geometry comes from app::writingsystem functions; the
 * methods here choose targets, store results, repaint and emit signals. Strokes and points are
 * named by index, so erasing, splitting, joining or reversing strokes also clears the selection.
 * Pending drawing stays out of the glyph until appendStroke adds it.
 */
#include "desktop/writingsystem/glyphcanvas.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

// The canvas under the mouse and keyboard, and the point and stroke
// operations the host's buttons call.
namespace iw::desktop::writingsystem {

namespace {

using app::writingsystem::CanvasTool;
using core::conlang::Stroke;
using core::conlang::StrokePoint;

// Arrow-key steps in glyph coordinates, the larger one with Shift: two plain presses to the right
// add 0.01 to x, one with Shift adds 0.05.
constexpr double nudgeStep = 0.005;
constexpr double nudgeStepLarge = 0.05;

} // namespace

// Choosing the current tool again returns early, so a half-drawn pen or polyline path survives. A
// real change drops the gesture, whose points belong to the old tool.
void GlyphCanvas::setTool(CanvasTool tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    abortGesture();
}

app::writingsystem::ShapeOptions GlyphCanvas::shapeOptions() const
{
    app::writingsystem::ShapeOptions options;
    options.sides = m_toolOptions.sides;
    options.starInner = m_toolOptions.starInner;
    options.cornerRadius = m_toolOptions.cornerRadius;
    options.smoothness = m_toolOptions.smoothness;
    options.constrain = m_toolOptions.constrain;
    options.fromCentre = m_toolOptions.fromCentre;
    return options;
}

Stroke GlyphCanvas::pendingShape() const
{
    return app::writingsystem::shapeStroke(m_tool, m_start, m_current, shapeOptions());
}

// Maps through m_box, so the same pixel gives another glyph point after a pan or zoom. Moves use
// it unsnapped for freehand paths, pen handles and point drags.
StrokePoint GlyphCanvas::rawPoint(const QPointF &position) const
{
    StrokePoint point = app::writingsystem::mapToGlyph(m_box, position.x(), position.y(), 1.0);
    point.corner = false;
    return point;
}

// Works in two stages: first guides, grid or points within the tolerance, then an angle from a
// reference point. The angle stage starts from the snapped point and has the last word, so the
// result may lie off the snap target.
StrokePoint GlyphCanvas::snappedPoint(const QPointF &position)
{
    const StrokePoint point = rawPoint(position);
    app::writingsystem::SnapOptions options;
    options.tolerance = m_snapOptions.radius;
    options.snapGuides = m_snapOptions.guides;
    options.snapGrid = m_snapOptions.grid && m_writingSystem.metrics.snapToGrid;
    options.snapPoints = m_snapOptions.points;
    const app::writingsystem::SnapResult snap
        = app::writingsystem::snapPoint(point, m_writingSystem.metrics, m_glyph.strokes, options);
    if (snap.snapped)
        Q_EMIT statusMessage(tr("Snapped to %1.").arg(snap.label));
    const double step = m_writingSystem.metrics.snapAngle;
    // An angle needs a point to be measured from, so the press that begins a gesture is not held:
    // m_gesture is still false then. A step of zero or less turns the hold off too.
    if (m_snapOptions.angle && step > 0.0 && m_gesture) {
        const StrokePoint reference = m_path.empty() ? m_start : m_path.back();
        const StrokePoint held = app::writingsystem::constrainAngle(reference, snap.point, step);
        if (!snap.snapped)
            Q_EMIT statusMessage(tr("Held to %1 degrees.").arg(QString::number(step)));
        return held;
    }
    return snap.point;
}

bool GlyphCanvas::isEditable(std::size_t stroke) const
{
    return stroke < m_glyph.strokes.size() && !m_glyph.strokes[stroke].hidden && !m_glyph.strokes[stroke].locked;
}

// Gives the stroke operations a checked index. The negative test precedes the cast because -1
// would become a huge size_t. Callers must test valid before using index.
GlyphCanvas::ActiveEdit GlyphCanvas::editableActive() const
{
    if (m_activeStroke < 0 || !isEditable(static_cast<std::size_t>(m_activeStroke)))
        return {};
    return { true, static_cast<std::size_t>(m_activeStroke) };
}

bool GlyphCanvas::isSelected(std::int64_t stroke, std::int64_t point) const
{
    return std::find(m_selection.begin(), m_selection.end(), PointRef { stroke, point }) != m_selection.end();
}

// Needed after strokes are removed. With three strokes and the last active, erasing one makes last
// 1 and moves the active index from 2 to 1. An empty glyph gives -1.
void GlyphCanvas::clampActive()
{
    const int last = static_cast<int>(m_glyph.strokes.size()) - 1;
    m_activeStroke = last < 0 ? -1 : std::min(m_activeStroke, last);
}

// Strokes of fewer than two points are dropped without a signal, so callers can pass on a result
// without counting its points.
void GlyphCanvas::appendStroke(Stroke stroke)
{
    if (stroke.points.size() < 2)
        return;
    if (m_symmetry) {
        // The mirror must be made before stroke is moved from. It is pushed last, so with symmetry
        // on the mirrored copy becomes the active stroke.
        Stroke mirror = app::writingsystem::mirrorStrokeAcross(stroke, m_symmetryAxis);
        m_glyph.strokes.push_back(std::move(stroke));
        m_glyph.strokes.push_back(std::move(mirror));
    } else {
        m_glyph.strokes.push_back(std::move(stroke));
    }
    m_activeStroke = static_cast<int>(m_glyph.strokes.size()) - 1;
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

// The stroke has to be appended before abortGesture clears the nodes and corners it is built from.
// The abort also runs when the stroke was too short to keep.
void GlyphCanvas::finishPendingStroke()
{
    if (m_tool == CanvasTool::pen)
        appendStroke(app::writingsystem::bezierPenStroke(m_nodes, false, m_toolOptions.smoothness));
    else if (m_tool == CanvasTool::polyline)
        appendStroke(app::writingsystem::finishDrawnStroke(CanvasTool::polyline, m_corners));
    abortGesture();
}

// Resets the gathered points and the drag and pan flags together, so no later move or release acts
// on leftovers. It serves after success as well as on cancel.
void GlyphCanvas::abortGesture()
{
    m_gesture = false;
    m_path.clear();
    m_corners.clear();
    m_nodes.clear();
    m_draggingHandle = false;
    m_draggingPoint = false;
    m_dragSelection = false;
    m_panning = false;
    update();
}

// --- Point and stroke operations ------------------------------------------

void GlyphCanvas::alignSelection(int edge)
{
    if (m_selection.size() < 2) {
        Q_EMIT statusMessage(tr("Select two or more points to align them."));
        return;
    }
    if (edge < 0 || edge > 5)
        return;
    m_glyph.strokes = app::writingsystem::alignSelection(m_glyph.strokes, m_selection, edge);
    Q_EMIT glyphEdited();
    update();
}

void GlyphCanvas::distributeSelection(bool horizontally)
{
    if (m_selection.size() < 3) {
        Q_EMIT statusMessage(tr("Select three or more points to spread them out."));
        return;
    }
    m_glyph.strokes = app::writingsystem::spreadSelection(m_glyph.strokes, m_selection, horizontally);
    Q_EMIT glyphEdited();
    update();
}

// With nothing selected, the targets are the points of the whole glyph except hidden and locked
// strokes: an editable stroke of 3 points and a locked one of 4 give 3 targets. m_selection itself
// stays empty.
void GlyphCanvas::transformSelection(const app::writingsystem::Affine &affine)
{
    std::vector<PointRef> targets = m_selection;
    if (targets.empty()) {
        for (std::size_t i = 0; i < m_glyph.strokes.size(); ++i) {
            if (!isEditable(i))
                continue;
            for (std::size_t j = 0; j < m_glyph.strokes[i].points.size(); ++j)
                targets.push_back({ static_cast<std::int64_t>(i), static_cast<std::int64_t>(j) });
        }
    }
    m_glyph.strokes = app::writingsystem::transformSelection(m_glyph.strokes, targets, affine);
    Q_EMIT glyphEdited();
    update();
}

void GlyphCanvas::nudgeSelection(double dx, double dy)
{
    // transformSelection takes an empty selection to mean the whole glyph, so without this guard
    // an arrow key would shift all editable strokes.
    if (m_selection.empty())
        return;
    transformSelection(app::writingsystem::translation(dx, dy));
}

void GlyphCanvas::deleteSelectedPoints()
{
    if (m_selection.empty())
        return;
    std::vector<PointRef> doomed = m_selection;
    // Highest indices go first, so an erase does not shift a point still to be deleted. With
    // points 1 and 3 selected, 3 goes first and 1 keeps its place; in the other order, old point 3
    // would have moved to 2.
    std::sort(doomed.begin(), doomed.end(), [](const PointRef &a, const PointRef &b) {
        return a.stroke != b.stroke ? a.stroke > b.stroke : a.point > b.point;
    });
    for (const PointRef &ref : doomed) {
        if (ref.stroke < 0 || ref.stroke >= static_cast<std::int64_t>(m_glyph.strokes.size()))
            continue;
        std::vector<StrokePoint> &points = m_glyph.strokes[static_cast<std::size_t>(ref.stroke)].points;
        if (ref.point < 0 || ref.point >= static_cast<std::int64_t>(points.size()))
            continue;
        points.erase(points.begin() + ref.point);
    }
    // Short strokes are removed only after the loop, so the stroke indices in doomed hold
    // throughout it. Deleting two points of a three-point stroke removes the stroke.
    std::erase_if(m_glyph.strokes, [](const Stroke &stroke) { return stroke.points.size() < 2; });
    m_selection.clear();
    clampActive();
    Q_EMIT selectionChanged();
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

void GlyphCanvas::clearSelection()
{
    if (m_selection.empty())
        return;
    m_selection.clear();
    Q_EMIT selectionChanged();
    update();
}

// told needs two markers: the first arg call fills %1 with the count before, the second fills %2
// with the count after. Without an editable active stroke nothing happens.
void GlyphCanvas::resampleActiveStroke(const std::function<Stroke(const Stroke &)> &resample, const QString &told)
{
    const ActiveEdit active = editableActive();
    if (!active.valid)
        return;
    Stroke &stroke = m_glyph.strokes[active.index];
    const std::size_t before = stroke.points.size();
    stroke = resample(stroke);
    Q_EMIT statusMessage(told.arg(before).arg(stroke.points.size()));
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

void GlyphCanvas::simplifyActiveStroke()
{
    resampleActiveStroke([](const Stroke &stroke) { return app::writingsystem::simplifyStroke(stroke, 0.01); },
        tr("Simplified from %1 points to %2."));
}

void GlyphCanvas::evenOutActiveStroke()
{
    resampleActiveStroke([](const Stroke &stroke) { return app::writingsystem::evenOutStroke(stroke, 0.025); },
        tr("Evened out from %1 points to %2."));
}

void GlyphCanvas::reverseActiveStroke()
{
    const ActiveEdit active = editableActive();
    if (!active.valid)
        return;
    m_glyph.strokes[active.index] = app::writingsystem::reverseStroke(m_glyph.strokes[active.index]);
    // The selection holds indices in the old point order, so it would name other points now.
    m_selection.clear();
    Q_EMIT selectionChanged();
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

// Only the flag flips. Indices keep their meaning, so the selection stays and strokesChanged is
// not emitted.
void GlyphCanvas::toggleActiveStrokeClosed()
{
    const ActiveEdit active = editableActive();
    if (!active.valid)
        return;
    m_glyph.strokes[active.index].closed = !m_glyph.strokes[active.index].closed;
    Q_EMIT glyphEdited();
    update();
}

// Puts the head in the active slot and the tail right after it, so the head stays active and later
// strokes move up by one. Of several selected points, the first one selected decides the cut.
void GlyphCanvas::splitActiveStroke()
{
    const ActiveEdit active = editableActive();
    if (!active.valid || m_selection.empty()) {
        Q_EMIT statusMessage(tr("Select the point to split the stroke at."));
        return;
    }
    const PointRef first = m_selection.front();
    if (first.stroke != static_cast<std::int64_t>(active.index)) {
        Q_EMIT statusMessage(tr("Select a point on the active stroke."));
        return;
    }
    const Stroke &stroke = m_glyph.strokes[active.index];
    const auto count = static_cast<std::int64_t>(stroke.points.size());
    // Both end points are refused, since a cut there divides nothing. With 5 points, indices 1 to
    // 3 pass.
    if (first.point < 1 || first.point > count - 2) {
        Q_EMIT statusMessage(tr("There is nothing to cut off an end of the stroke."));
        return;
    }
    auto [head, tail] = app::writingsystem::splitStroke(stroke, first.point);
    if (tail.points.empty()) {
        Q_EMIT statusMessage(tr("There is nothing to cut off an end of the stroke."));
        return;
    }
    // Do not use stroke from here on: it refers to this slot, and the insert below may reallocate
    // the vector.
    m_glyph.strokes[active.index] = std::move(head);
    m_glyph.strokes.insert(m_glyph.strokes.begin() + static_cast<std::ptrdiff_t>(active.index) + 1, std::move(tail));
    m_selection.clear();
    Q_EMIT selectionChanged();
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

// The joined stroke is stored before the next one is erased, since joinStrokes still has to read
// it. The active slot remains, so no clamp is needed, but later strokes move down by one.
void GlyphCanvas::joinActiveStrokeWithNext()
{
    const ActiveEdit active = editableActive();
    if (!active.valid || active.index + 1 >= m_glyph.strokes.size()) {
        Q_EMIT statusMessage(tr("There is no stroke after this one to join it to."));
        return;
    }
    m_glyph.strokes[active.index]
        = app::writingsystem::joinStrokes(m_glyph.strokes[active.index], m_glyph.strokes[active.index + 1]);
    m_glyph.strokes.erase(m_glyph.strokes.begin() + static_cast<std::ptrdiff_t>(active.index) + 1);
    m_selection.clear();
    Q_EMIT selectionChanged();
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

void GlyphCanvas::eraseStrokeAt(double x, double y)
{
    const app::writingsystem::PointHit hit
        = app::writingsystem::nearestPoint(m_glyph.strokes, x, y, app::writingsystem::hitTolerance(m_box));
    if (!hit.found)
        return;
    m_glyph.strokes.erase(m_glyph.strokes.begin() + hit.stroke);
    m_selection.clear();
    clampActive();
    Q_EMIT selectionChanged();
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

// --- Selection and point editing under the mouse --------------------------

void GlyphCanvas::beginSelection(const StrokePoint &point, Qt::KeyboardModifiers modifiers)
{
    const app::writingsystem::PointHit hit
        = app::writingsystem::nearestPoint(m_glyph.strokes, point.x, point.y, app::writingsystem::hitTolerance(m_box));
    if (hit.found && modifiers.testFlag(Qt::AltModifier)) {
        m_selection = { { hit.stroke, hit.point } };
        deleteSelectedPoints();
        return;
    }
    if (hit.found) {
        const bool already = isSelected(hit.stroke, hit.point);
        // A plain press on a selected point keeps the whole selection, so several points can be
        // dragged together; on another point it replaces the selection. Shift adds a point, but
        // not twice, because deletion erases once per entry.
        if (!modifiers.testFlag(Qt::ShiftModifier)) {
            if (!already)
                m_selection = { { hit.stroke, hit.point } };
        } else if (!already) {
            m_selection.push_back({ hit.stroke, hit.point });
        }
        m_activeStroke = static_cast<int>(hit.stroke);
        m_draggingPoint = true;
        m_dragged = { hit.stroke, hit.point };
        m_dragSelection = m_selection.size() > 1;
        m_dragOrigin = point;
        m_gesture = true;
        Q_EMIT selectionChanged();
        update();
        return;
    }
    // Empty space starts a marquee or lasso. Both corners begin at the press, so a release without
    // a move spans a rectangle of no size.
    m_start = point;
    m_current = point;
    m_path = { point };
    m_gesture = true;
    if (!modifiers.testFlag(Qt::ShiftModifier) && !m_selection.empty()) {
        m_selection.clear();
        Q_EMIT selectionChanged();
    }
    update();
}

void GlyphCanvas::insertPointAt(const StrokePoint &point)
{
    const ActiveEdit active = editableActive();
    if (!active.valid)
        return;
    std::vector<StrokePoint> &points = m_glyph.strokes[active.index].points;
    // The end is the default, kept while the stroke has fewer than two points and so no segment to
    // insert into. The clamp allows index size, which appends.
    std::int64_t index = static_cast<std::int64_t>(points.size());
    if (points.size() >= 2)
        index = std::clamp<std::int64_t>(
            app::writingsystem::insertionIndex(m_glyph.strokes[active.index], point.x, point.y), 0,
            static_cast<std::int64_t>(points.size()));
    points.insert(points.begin() + index, point);
    m_selection = { { static_cast<std::int64_t>(active.index), index } };
    Q_EMIT selectionChanged();
    Q_EMIT glyphEdited();
    Q_EMIT strokesChanged();
    update();
}

void GlyphCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // Panning leaves m_gesture and the gathered points alone, so the view can be moved halfway
    // through a pen or polyline path.
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_lastPan = event->position();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const StrokePoint point = snappedPoint(event->position());
    switch (m_tool) {
    case CanvasTool::marqueeSelect:
    case CanvasTool::lassoSelect:
    case CanvasTool::editPoints:
        beginSelection(point, event->modifiers());
        return;
    case CanvasTool::freehand:
        m_path = { point };
        m_gesture = true;
        break;
    case CanvasTool::polyline:
        m_corners.push_back(point);
        m_gesture = true;
        break;
    case CanvasTool::pen:
        // The handle starts on the point itself and moves away only if the pointer is dragged
        // before release.
        m_nodes.push_back({ point, point });
        m_draggingHandle = true;
        m_gesture = true;
        break;
    case CanvasTool::eraser:
        eraseStrokeAt(point.x, point.y);
        return;
    default:
        m_start = point;
        m_current = point;
        m_gesture = true;
        break;
    }
    update();
}

void GlyphCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panning) {
        const QPointF delta = event->position() - m_lastPan;
        m_lastPan = event->position();
        m_box.left += delta.x();
        m_box.top += delta.y();
        m_viewAdjusted = true;
        update();
        return;
    }
    if (!m_gesture)
        return;
    // Read again on each move, so a change of Shift shows at the next move. Outside the drawing
    // tools Shift means adding to the selection.
    m_toolOptions.constrain
        = event->modifiers().testFlag(Qt::ShiftModifier) && app::writingsystem::isDrawingTool(m_tool);
    const StrokePoint raw = rawPoint(event->position());
    if (m_draggingHandle && !m_nodes.empty()) {
        m_nodes.back().handle = raw;
    } else if (m_draggingPoint) {
        // Each step covers just the way since the last event, because m_dragOrigin is reset
        // afterwards. From x 0.30 to 0.32 to 0.35 the steps are 0.02 and 0.03. Without the reset
        // the second would be 0.05 and the points would run ahead.
        const app::writingsystem::Affine step
            = app::writingsystem::translation(raw.x - m_dragOrigin.x, raw.y - m_dragOrigin.y);
        const std::vector<PointRef> targets = m_dragSelection ? m_selection : std::vector<PointRef> { m_dragged };
        m_glyph.strokes = app::writingsystem::transformSelection(m_glyph.strokes, targets, step);
        m_dragOrigin = raw;
    } else if (m_tool == CanvasTool::freehand || m_tool == CanvasTool::lassoSelect) {
        m_path.push_back(raw);
    } else if (m_tool != CanvasTool::eraser) {
        m_current = snappedPoint(event->position());
    }
    update();
}

void GlyphCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    m_panning = false;
    if (event->button() != Qt::LeftButton || !m_gesture) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Ends the handle drag only; m_gesture stays set, as the next click continues the path.
    if (m_draggingHandle) {
        m_draggingHandle = false;
        update();
        return;
    }
    if (m_draggingPoint) {
        m_draggingPoint = false;
        m_dragSelection = false;
        m_gesture = false;
        // The moves have already changed the strokes, so this one signal stands for the whole
        // drag.
        Q_EMIT glyphEdited();
        update();
        return;
    }
    switch (m_tool) {
    case CanvasTool::polyline:
    case CanvasTool::pen:
        return;
    case CanvasTool::freehand:
        appendStroke(app::writingsystem::finishDrawnStroke(CanvasTool::freehand, m_path));
        abortGesture();
        return;
    case CanvasTool::lassoSelect:
        m_selection = app::writingsystem::lassoSelection(m_glyph.strokes, m_path);
        abortGesture();
        Q_EMIT selectionChanged();
        return;
    case CanvasTool::marqueeSelect:
    case CanvasTool::editPoints:
        m_selection
            = app::writingsystem::marqueeSelection(m_glyph.strokes, m_start.x, m_start.y, m_current.x, m_current.y);
        abortGesture();
        Q_EMIT selectionChanged();
        return;
    default:
        if (app::writingsystem::isDrawingTool(m_tool))
            appendStroke(pendingShape());
        abortGesture();
        return;
    }
}

// Qt delivers the second press of a double-click here and not to mousePressEvent. The first press
// has already added its corner or node, so finishing adds no duplicate.
void GlyphCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_tool == CanvasTool::pen || m_tool == CanvasTool::polyline) {
        finishPendingStroke();
        return;
    }
    if (m_tool == CanvasTool::marqueeSelect || m_tool == CanvasTool::editPoints) {
        insertPointAt(snappedPoint(event->position()));
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void GlyphCanvas::keyPressEvent(QKeyEvent *event)
{
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? nudgeStepLarge : nudgeStep;
    switch (event->key()) {
    case Qt::Key_Escape:
        abortGesture();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        deleteSelectedPoints();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_tool == CanvasTool::pen || m_tool == CanvasTool::polyline) {
            finishPendingStroke();
            return;
        }
        break;
    case Qt::Key_Left:
        nudgeSelection(-step, 0.0);
        return;
    case Qt::Key_Right:
        nudgeSelection(step, 0.0);
        return;
    case Qt::Key_Up:
        nudgeSelection(0.0, -step);
        return;
    case Qt::Key_Down:
        nudgeSelection(0.0, step);
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void GlyphCanvas::wheelEvent(QWheelEvent *event)
{
    // angleDelta counts 120 for one notch of an ordinary wheel. Finer devices send less: 60 is
    // half a step and zooms by about 1.07.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) {
        QWidget::wheelEvent(event);
        return;
    }
    // The power makes equal turns cancel out: two steps one way give 1.3225, two back give its
    // inverse.
    m_box = app::writingsystem::zoomViewportAbout(
        m_box, std::pow(1.15, steps), event->position().x(), event->position().y());
    m_viewAdjusted = true;
    event->accept();
    update();
}

} // namespace iw::desktop::writingsystem
