// Mouse, wheel, keyboard, tool tips and context menus. The gestures change
// only the panel's view state or emit its signals; the owner makes every
// edit.

#include "desktop/timeline/timelinepanel.h"

#include "app/timeline/timelineviewutils.h"
#include "core/calendar/checkedmath.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace iw::desktop::timeline {

using core::calendar::checked::saturatingAdd;
using core::calendar::checked::saturatingSubtract;

namespace {

// Width in pixels of the column left of the time axis. Viewport pixels start at its right edge, so
// handlers subtract 96 before asking m_viewport about an x.
constexpr int kInputGutter = 96;
// Rows 0 to 35 belong to the ruler. The tests written as y > 35 below mean the same limit as y >=
// kInputRuler.
constexpr int kInputRuler = 36;
constexpr int kDragThreshold = 5;

} // namespace

// Arms at most one gesture by setting its flag or event id; mouseMoveEvent then advances it and
// mouseReleaseEvent finishes it. The order of the tests is the priority: toggle, event box, ruler,
// gap, rubber band, density strip, and panning for what remains right of the gutter.
void TimelinePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const int x = pos.x();
        const int y = pos.y();
        m_togglePressed = false;
        // The collapse toggles were drawn last, so they win over their boxes.
        for (auto it = m_toggleRects.constBegin(); it != m_toggleRects.constEnd(); ++it) {
            if (it.value().contains(pos)) {
                m_togglePressed = true;
                m_togglePressPos = pos;
                m_toggleEventId = it.key();
                break;
            }
        }
        // A press on a toggle skips the box search, so the event under it is neither selected nor
        // dragged.
        const EventBox *box = m_togglePressed ? nullptr : eventBoxAt(x, y);
        if (m_togglePressed) {
            // A click or, past the threshold, a pan (mouseMoveEvent).
        } else if (box) {
            pressOnEvent(*box, event);
        } else if (x >= kInputGutter && y < kInputRuler) {
            // Both ends start at the press point, so a plain click on the ruler has zero width and
            // falls below the minimum that mouseReleaseEvent asks for.
            m_spanSelecting = true;
            m_spanStartX = m_spanCurrentX = x;
        } else if ((elidedGapAt(x) || expandedGapAt(x)) && y > 35 && y < eventAreaBottom()) {
            // What the press means is still open here. A release close by opens or closes the gap,
            // while a longer move turns it into a pan.
            m_gapPressed = true;
            m_gapPressPos = pos;
        } else if ((event->modifiers() & Qt::ControlModifier) && x >= kInputGutter && y > 35 && y < eventAreaBottom()) {
            // Control starts a rubber band on empty lane area; over an event the earlier branch
            // has already taken the press to change the selection.
            m_rubberBanding = true;
            m_rubberOrigin = m_rubberCurrent = pos;
        } else if (m_hasContent && viewSettings().showDensityStrip && densityStripRect().contains(pos)) {
            const QRect strip = densityStripRect();
            const int offset = x - strip.left();
            const app::timeline::VisibleRange range = stripRange();
            const app::timeline::ThumbExtent window = app::timeline::overviewThumbExtent(
                { range.start, range.end }, strip.width(), m_viewport.startMinute(), m_viewport.endMinute(), 12);
            // A press inside the thumb remembers where it was grabbed, so the view does not jump.
            // A press elsewhere centres the thumb on the pointer first: with a thumb from 40 to
            // 100 and a press at 200, the grab offset is 30 and the thumb's left edge goes to 170.
            if (offset >= window.left && offset <= window.right) {
                m_stripGrabOffset = offset - window.left;
            } else {
                m_stripGrabOffset = (window.right - window.left) / 2;
                jumpFromDensityStrip(offset - m_stripGrabOffset);
            }
            m_stripDragging = true;
        } else if (x >= kInputGutter) {
            // The last x is stored rather than the first, because each move scrolls by the
            // distance since the previous one.
            m_panning = true;
            m_panLastX = x;
            setCursor(Qt::ClosedHandCursor);
        }
    }
    QWidget::mousePressEvent(event);
}

// Selection is settled first, then a resize or a move is armed. The box is read only during this
// call; what the gesture needs later is copied into members.
void TimelinePanel::pressOnEvent(const EventBox &box, QMouseEvent *event)
{
    const ContentId id = box.id;
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_selectedEvents.contains(id)) {
            // When the current event leaves the selection, the first id left in the set takes
            // over, or a null id if none is left.
            m_selectedEvents.erase(id);
            if (m_currentEventId == id)
                m_currentEventId = m_selectedEvents.empty() ? ContentId() : *m_selectedEvents.begin();
        } else {
            m_selectedEvents.insert(id);
            m_currentEventId = id;
        }
        update();
        // Returning here leaves both gesture ids null, so a Control press changes the selection
        // without starting a drag or toggling the event on release.
        return;
    }
    // Pressing an event that is already selected keeps the whole selection, so that a drag can
    // move all of it. setCurrentEvent would cut it down to this one event.
    if (!m_selectedEvents.contains(id))
        setCurrentEvent(id);
    else
        m_currentEventId = id;
    const QPoint pos = event->position().toPoint();
    const int edge = resizeEdgeAt(box, pos.x());
    // The same pair of tests picks the resize cursor in mouseMoveEvent; keep them alike so that
    // the cursor tells what a press will do. An edge of -1 is the start, any other nonzero value
    // the end.
    if (edge != 0 && barContains(id, pos)) {
        m_resizeStartEdge = edge == -1;
        m_resizeEventId = id;
        m_resizeOriginStart = box.startMinute;
        m_resizeOriginDuration = saturatingSubtract(box.endMinute, box.startMinute);
        m_resizeEdgeMinute = m_resizeStartEdge ? box.startMinute : box.endMinute;
        m_dragCursorPos = pos;
    } else {
        m_moveEventId = id;
        m_movePressX = pos.x();
        m_moveOriginStart = box.startMinute;
        // A delta still at zero on release marks a click, which toggles the expanded state instead
        // of moving the event.
        m_moveDeltaMinutes = 0;
    }
    update();
}

// With no button held this tracks hover and cursor shape. With a button held it advances the armed
// gesture, and the signals for the finished edit wait for mouseReleaseEvent.
void TimelinePanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    // Holding Alt turns snapping off. It is read on each move, so it can be pressed or let go in
    // the middle of a drag.
    const bool snap = !(event->modifiers() & Qt::AltModifier);
    if (event->buttons() == Qt::NoButton) {
        if (pos.y() >= kInputRuler && pos.y() < eventAreaBottom()) {
            const EventBox *box = eventBoxAt(x, pos.y());
            if (box && resizeEdgeAt(*box, x) != 0 && barContains(box->id, pos))
                setCursor(Qt::SizeHorCursor);
            else
                setCursor(Qt::ArrowCursor);
            // A move within the same box (or over nothing again) changes
            // nothing drawn.
            const ContentId hover = box ? box->id : ContentId();
            if (hover != m_hoverEventId) {
                m_hoverEventId = hover;
                update();
            }
        } else {
            unsetCursor();
            if (!m_hoverEventId.isNull()) {
                m_hoverEventId = {};
                update();
            }
        }
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_gapPressed || m_togglePressed) {
        const QPoint origin = m_gapPressed ? m_gapPressPos : m_togglePressPos;
        // The distance is |dx| + |dy|: a move of 3 right and 1 down gives 4 and is still a click,
        // while 3 right and 2 down gives 5 and starts a pan.
        if ((pos - origin).manhattanLength() < kDragThreshold) {
            QWidget::mouseMoveEvent(event);
            return;
        }
        m_gapPressed = false;
        m_togglePressed = false;
        m_panning = true;
        // Panning counts from the press point, so the pixels spent on crossing the threshold are
        // scrolled too and the content stays under the pointer.
        m_panLastX = origin.x();
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_stripDragging) {
        // Subtracting the grab offset and the strip's left edge gives the thumb's new left edge in
        // strip pixels, the same coordinate that the press passes.
        jumpFromDensityStrip(x - m_stripGrabOffset - densityStripRect().left());
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_resizeEventId.isNull()) {
        // The resized event is left out of the snap targets; otherwise its own old edge would pull
        // the pointer back on small drags.
        m_resizeEdgeMinute = snapInstant(instantAtX(x), snap, { m_resizeEventId });
        m_dragCursorPos = pos;
    } else if (!m_moveEventId.isNull()) {
        // The press point keeps its offset into the event, in real minutes.
        const qint64 grab = saturatingSubtract(m_moveOriginStart, instantAtX(m_movePressX));
        // All selected events are left out as snap targets, since they move together with the
        // pressed one.
        const qint64 newStart = snapInstant(saturatingAdd(grab, instantAtX(x)), snap, m_selectedEvents);
        m_moveDeltaMinutes = saturatingSubtract(newStart, m_moveOriginStart);
        m_dragCursorPos = pos;
    } else if (m_rubberBanding) {
        m_rubberCurrent = pos;
    } else if (m_spanSelecting) {
        m_spanCurrentX = x;
    } else if (m_panning) {
        // Dragging left from 300 to 290 scrolls by +10, so the content follows the pointer.
        m_viewport.scrollByPixels(double(m_panLastX - x));
        m_panLastX = x;
        updateScrollBar();
    }
    update();
    QWidget::mouseMoveEvent(event);
}

// Collects the starts and ends of the other events in the lanes and the calendar boundaries on
// both sides of the instant, then lets snapToNearest choose within the tolerance. The tolerance is
// measured in pixels, so it grows in minutes as the view zooms out.
qint64 TimelinePanel::snapInstant(qint64 instant, bool snap, const std::set<ContentId> &leaveOut) const
{
    if (!snap)
        return instant;
    std::vector<qint64> candidates;
    for (const Lane &lane : m_lanes) {
        for (const EventBox &box : lane.boxes) {
            if (leaveOut.contains(box.id))
                continue;
            candidates.push_back(box.startMinute);
            if (box.endMinute != box.startMinute)
                candidates.push_back(box.endMinute);
        }
    }
    const int x = xForInstant(instant);
    // Six pixels to the right are converted to time at this very spot, so the tolerance also
    // follows the compressed scale there.
    const qint64 six = instantAtX(x + 6);
    // The distance may not fit a qint64 near the 64-bit edges; it then
    // counts as far too wide to snap to a calendar unit.
    const long double distance = std::fabs((long double)six - (long double)instant);
    // The cap of 9e18 lies just below the qint64 maximum of about 9.22e18, so the cast cannot
    // overflow.
    const qint64 tolerance = distance > 9e18L ? qint64(9e18) : qint64(distance);

    const core::calendar::CalendarDate date = m_calendar.fromInstant(instant);
    const int months = int(m_calendar.months().size());
    const qint64 daysPerYear = std::max(m_calendar.daysPerYear(), 1);
    core::calendar::CalendarDate first = date;
    first.hour = 0;
    first.minute = 0;
    // The unit is the smallest one at least two tolerances long. Day boundaries serve up to a
    // tolerance of 720 minutes. With 365 days and 12 months a month averages 43800 minutes, so
    // month starts serve up to 21900 and year starts beyond that. A calendar without months is
    // taken here as well, which keeps the next test from dividing by zero.
    if (2 * (long double)tolerance <= 1440 || months == 0) {
        const qint64 day = m_calendar.toInstant(first);
        candidates.push_back(day);
        candidates.push_back(saturatingAdd(day, 1440));
    } else if (2 * (long double)tolerance <= (long double)daysPerYear * 1440 / months) {
        first.day = 1;
        candidates.push_back(m_calendar.toInstant(first));
        core::calendar::CalendarDate next = first;
        // Past the last month the next boundary is the first month of the following year: month 12
        // of 12 becomes month 1 with the year raised by one.
        if (next.month >= months) {
            next.month = 1;
            next.year = saturatingAdd(next.year, 1);
        } else {
            next.month += 1;
        }
        candidates.push_back(m_calendar.toInstant(next));
    } else {
        first.day = 1;
        first.month = 1;
        candidates.push_back(m_calendar.toInstant(first));
        core::calendar::CalendarDate next = first;
        next.year = saturatingAdd(next.year, 1);
        candidates.push_back(m_calendar.toInstant(next));
    }
    return app::timeline::snapToNearest(instant, candidates, tolerance);
}

// Clicks on gaps and toggles are finished first and return early. The other gestures fall through,
// each clearing its own state.
void TimelinePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_gapPressed) {
        m_gapPressed = false;
        // The flag surviving until release means that the pointer stayed under the drag threshold,
        // so this is a click on the gap.
        if (const app::timeline::CompressionSegment *gap = elidedGapAt(m_gapPressPos.x())) {
            // The bounds are copied out before rebuildCompression replaces m_compression, because
            // the segment pointer must not be used after that.
            const qint64 realStart = gap->realStart;
            const qint64 realEnd = gap->realEnd;
            m_expandedGapStarts.push_back(realStart);
            rebuildCompression();
            m_viewport.setWidthPixels(axisWidth());
            // Opening the gap changes the display scale, so its real bounds are converted only
            // after the rebuild.
            m_viewport.fitRange(m_compression.displayFromReal(realStart), m_compression.displayFromReal(realEnd), 24);
            updateScrollBar();
        } else if (const app::timeline::CompressionSegment *open = expandedGapAt(m_gapPressPos.x())) {
            const qint64 realStart = open->realStart;
            // The left edge of the view is kept as a real instant, because closing the gap shifts
            // the display minutes. Converting it back after the rebuild holds the view in place.
            const qint64 leftReal = visibleStart();
            const auto found = std::find(m_expandedGapStarts.begin(), m_expandedGapStarts.end(), realStart);
            if (found != m_expandedGapStarts.end())
                m_expandedGapStarts.erase(found);
            rebuildCompression();
            m_viewport.setStartMinute(m_compression.displayFromReal(leftReal));
            updateScrollBar();
        }
        update();
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_togglePressed) {
        m_togglePressed = false;
        Q_EMIT eventCollapseToggled(m_toggleEventId);
        update();
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_stripDragging = false;
    if (m_panning) {
        m_panning = false;
        unsetCursor();
    }
    if (m_spanSelecting) {
        m_spanSelecting = false;
        // A drag of 8 pixels or more selects a span; anything shorter counts as a click and leaves
        // the zoom alone.
        if (std::abs(m_spanCurrentX - m_spanStartX) > 7) {
            const int lo = std::min(m_spanStartX, m_spanCurrentX);
            const int hi = std::max(m_spanStartX, m_spanCurrentX);
            // The real instants for the signal are read before fitRange changes the scale under
            // these pixels. The viewport itself is fitted in display minutes.
            const qint64 a = instantAtX(lo);
            const qint64 b = instantAtX(hi);
            m_viewport.fitRange(m_viewport.minuteAtPixel(double(lo) - kInputGutter),
                m_viewport.minuteAtPixel(double(hi) - kInputGutter), 0);
            updateScrollBar();
            Q_EMIT spanSelected(a, b);
        }
    }
    if (!m_moveEventId.isNull()) {
        const ContentId id = m_moveEventId;
        const qint64 offset = m_moveDeltaMinutes;
        // The move is cleared before any signal goes out, so code run by the signal finds no drag
        // in progress.
        m_moveEventId = {};
        m_moveDeltaMinutes = 0;
        if (offset == 0)
            toggleExpanded(id);
        else
            emitMoveResult(id, offset);
    }
    if (m_rubberBanding) {
        m_rubberBanding = false;
        // Normalizing lets the band be drawn in any direction. Its result replaces the selection,
        // so an empty band clears it.
        const std::vector<ContentId> ids = eventsInRect(QRect(m_rubberOrigin, m_rubberCurrent).normalized());
        m_selectedEvents = std::set<ContentId>(ids.begin(), ids.end());
        m_currentEventId = m_selectedEvents.empty() ? ContentId() : *m_selectedEvents.begin();
    }
    if (!m_resizeEventId.isNull()) {
        const ContentId id = m_resizeEventId;
        m_resizeEventId = {};
        qint64 start = m_resizeOriginStart;
        qint64 duration = 0;
        // The edge that is not dragged stays fixed, and the dragged one stops there. For an event
        // from 100 to 150, a start dragged to 170 becomes 150 with duration 0, and an end dragged
        // to 80 also gives duration 0.
        if (m_resizeStartEdge) {
            const qint64 end = saturatingAdd(m_resizeOriginStart, m_resizeOriginDuration);
            start = std::min(end, m_resizeEdgeMinute);
            duration = saturatingSubtract(end, start);
        } else {
            duration = saturatingSubtract(std::max(m_resizeEdgeMinute, start), start);
        }
        if (start != m_resizeOriginStart || duration != m_resizeOriginDuration)
            Q_EMIT eventResized(id, start, duration);
    }
    update();
    QWidget::mouseReleaseEvent(event);
}

// On the real time scale one event is reported with its new start and several with their common
// offset. In ordinal mode the drop position becomes a sequence index for the pressed event.
void TimelinePanel::emitMoveResult(ContentId id, qint64 offset)
{
    if (!m_ordinalMode) {
        if (m_selectedEvents.size() < 2) {
            Q_EMIT eventMoved(id, saturatingAdd(m_moveOriginStart, offset));
        } else {
            Q_EMIT eventsMoved(std::vector<ContentId>(m_selectedEvents.begin(), m_selectedEvents.end()), offset);
        }
        return;
    }
    const qint64 v = saturatingAdd(m_moveOriginStart, offset);
    // buildLanes puts each position 1440 minutes after the last, so adding half a step before
    // dividing rounds to the nearest: 2000 gives 1 and 2200 gives 2. Positions at or below zero
    // give 0.
    const qint64 index = v > 0 ? saturatingAdd(v, 720) / 1440 : 0;
    Q_EMIT eventReordered(id, int(std::min<qint64>(index, std::numeric_limits<int>::max())));
}

// Tries an event box, then the series lanes, then empty lane area. The base handler is not called:
// it would pass the event to mousePressEvent and arm a gesture.
void TimelinePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int x = pos.x();
    const int y = pos.y();
    const int axisRight = kInputGutter + axisWidth();
    if (const EventBox *box = eventBoxAt(x, y)) {
        Q_EMIT eventActivated(box->id);
        return;
    }
    if (!m_seriesLanes.empty() && x >= kInputGutter && x <= axisRight) {
        // Series lanes are stacked downward from the event area, and hidden ones take no height.
        // With the area ending at 400, a collapsed lane covers 400 to 421 and an open one after it
        // 422 to 485. The heights must agree with the drawn ones.
        int top = eventAreaBottom();
        for (const SeriesLane &lane : m_seriesLanes) {
            if (lane.hidden)
                continue;
            const int h = lane.collapsed ? 22 : 64;
            if (y >= top && y < top + h) {
                Q_EMIT seriesPointRequested(lane.entityId, lane.fieldKey, instantAtX(x));
                return;
            }
            top += h;
        }
    }
    if (x >= kInputGutter && x <= axisRight && y > 35 && y < eventAreaBottom()) {
        const Layout &layout = currentLayout();
        // Bands and lanes are numbered separately, so bandLane translates. The value stays -1 when
        // no band lies under the pointer.
        int lane = -1;
        for (std::size_t i = 0; i < layout.model.lanes.size(); ++i) {
            const QRect &band = layout.model.lanes[i].rect;
            if (y >= band.top() && y <= band.bottom()) {
                lane = layout.bandLane[i];
                break;
            }
        }
        Q_EMIT createEventRequested(instantAtX(x), timelineIdForLane(lane));
    }
}

// Zooms around the pointer, or scrolls sideways with Shift. A common wheel notch is 120 units, so
// one notch up zooms by 1.25, two by about 1.56, and one down by 0.8.
void TimelinePanel::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    if (dy == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        m_viewport.scrollByPixels(double(-dy));
    else
        m_viewport.zoomAround(event->position().x() - kInputGutter, std::pow(1.25, dy / 120.0));
    updateScrollBar();
    update();
    event->accept();
}

void TimelinePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        m_selectedEvents.clear();
        for (const Lane &lane : m_lanes) {
            // Lifespan boxes carry entity ids rather than event ids, so they must stay out of an
            // event selection.
            if (lane.collapsed || lane.isLifespanLane)
                continue;
            for (const EventBox &box : lane.boxes)
                m_selectedEvents.insert(box.id);
        }
        m_currentEventId = m_selectedEvents.empty() ? ContentId() : *m_selectedEvents.begin();
        update();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End: {
        std::vector<app::timeline::EventSpan> order = navigationOrder();
        // Sorting by start and then id gives events with equal starts a fixed order, so Home and
        // End reach the same event each time.
        std::sort(order.begin(), order.end(), [](const app::timeline::EventSpan &a, const app::timeline::EventSpan &b) {
            return std::tie(a.start, a.id) < std::tie(b.start, b.id);
        });
        revealEvent(order.empty() ? ContentId() : (event->key() == Qt::Key_Home ? order.front().id : order.back().id));
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int direction = event->key() == Qt::Key_Left ? -1 : 1;
        if (event->modifiers() & Qt::ShiftModifier) {
            m_viewport.scrollByPixels(40.0 * direction);
            updateScrollBar();
            update();
        } else {
            stepCurrentEvent(direction);
        }
        break;
    }
    case Qt::Key_Space:
        toggleExpanded(m_currentEventId);
        break;
    case Qt::Key_Escape:
        setCurrentEvent({});
        // setCurrentEvent does not repaint by itself, so the caller has to.
        update();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_currentEventId.isNull())
            Q_EMIT eventActivated(m_currentEventId);
        break;
    default:
        // Unhandled keys go to the base class and skip the accept below, so a parent widget can
        // still get them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TimelinePanel::stepCurrentEvent(int direction)
{
    const ContentId next = app::timeline::adjacentEvent(navigationOrder(), m_currentEventId, direction);
    if (!next.isNull())
        revealEvent(next);
}

// Makes the id the whole selection; a null id clears it. Assistive technology is told about the
// new focus when it is active.
void TimelinePanel::setCurrentEvent(ContentId id)
{
    m_currentEventId = id;
    m_selectedEvents.clear();
    if (!id.isNull())
        m_selectedEvents.insert(id);
    if (!id.isNull() && QAccessible::isActive()) {
        const int k = accessibleIndexOf(id);
        if (k >= 0) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this);
            // Events are the last accessible children, so their first index is the child count
            // less the event count: with 5 children and 3 events, event 1 is child 3.
            const int base = iface ? iface->childCount() - accessibleEventCount() : 0;
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(base + k);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void TimelinePanel::toggleExpanded(ContentId id)
{
    if (id.isNull())
        return;
    // The erase reports whether the id was present, so one call both closes an expanded event and
    // tells when to open it.
    if (!m_expandedEvents.erase(id))
        m_expandedEvents.insert(id);
    update();
}

void TimelinePanel::contextMenuEvent(QContextMenuEvent *event)
{
    const EventBox *box = eventBoxAt(event->pos().x(), event->pos().y());
    Q_EMIT contextMenuRequested(box ? box->id : ContentId(), event->globalPos());
}

bool TimelinePanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const EventBox *box = eventBoxAt(help->pos().x(), help->pos().y())) {
            const QString title = box->title.isEmpty() ? tr("Untitled event") : box->title;
            // Passing both texts in one arg call keeps a title that contains %2 from being filled
            // in with the date.
            QToolTip::showText(help->globalPos(),
                QStringLiteral("%1\n%2").arg(title, activeReckoningRecord().formatInstant(box->startMinute)), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

// No further moves arrive once the pointer is outside, so the hover mark has to be cleared here.
void TimelinePanel::leaveEvent(QEvent *event)
{
    if (!m_hoverEventId.isNull()) {
        m_hoverEventId = {};
        update();
    }
    QWidget::leaveEvent(event);
}

// The x is the wanted left edge of the thumb in strip pixels, not the pointer position; callers
// take the grab offset off first.
void TimelinePanel::jumpFromDensityStrip(int x)
{
    const QRect strip = densityStripRect();
    const app::timeline::VisibleRange range = stripRange();
    m_viewport.setStartMinute(app::timeline::overviewMinuteAtX({ range.start, range.end }, strip.width(), double(x)));
    updateScrollBar();
    update();
}

} // namespace iw::desktop::timeline
