// The one paint pass of the timeline: frame, lane bands, axis and eras, the
// event boxes, gaps and markers, series lanes, the overview strip and the
// legend. Painting reads the model and writes nothing but the hit-test
// caches eventRects and toggleRects.

#include "desktop/timeline/timelinepanel.h"

#include "app/timeline/lanes.h"
#include "app/timeline/timelineaxis.h"
#include "app/workspace/workspace.h"
#include "core/calendar/checkedmath.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "desktop/timeline/stemlayer.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <cmath>

namespace iw::desktop::timeline {

namespace {

// The left column, in pixels, that holds lane and series names. The plot clip starts here, and
// names are elided to 88 px from x = 4, so they end at 92 at the latest and stay 4 px clear of the
// plot.
constexpr int kPaintGutter = 96;
// The height at the top of the view that the shading of elided gaps leaves free.
constexpr int kPaintRuler = 36;
// The spacing handed to visibleLabels, for the axis labels and the gap chips alike.
constexpr int kLabelGap = 14;
const QColor kConflictRed(224, 83, 63);
// The corner radius of an event box, which also tells the stem layer which
// of its pixels the box covers wholly.
constexpr int kBoxRadius = 4;
constexpr int kLaneBandRadius = 6;
// The most rows one fill covers: Qt's raster engine fills more than about
// a hundred rows on its thread pool, and waits for it.
constexpr int kRowsFilledInPlace = 64;

// Calls visit with the index of every laid-out box that shows in the plot,
// halo included, in the order of the layout: the boxes painted, and the
// only ones whose work is done.
template <typename LaidOut, typename Visit>
void forEachBoxInPlot(const LaidOut &layout, const QRect &plot, Visit &&visit)
{
    // Relies on two rules of the layout: boxes are stored grouped by band, and laneFirstBox has
    // one entry more than there are bands, so that band + 1 can be read for the last one. A band
    // without boxes has two equal entries and the inner loop does not run.
    for (std::size_t band = 0; band < layout.model.lanes.size(); ++band) {
        // A band's boxes lie inside it: a band above or below the plot has
        // nothing to draw (halos reach 3 px out).
        const QRect &bandRect = layout.model.lanes[band].rect;
        // With a plot whose top is 100, a band whose last row is 97 is still walked (97 + 3 is not
        // below 100), and one ending at 96 is skipped without a look at its boxes.
        if (bandRect.bottom() + 3 < plot.top() || bandRect.top() - 3 > plot.bottom())
            continue;
        const int end = layout.laneFirstBox[band + 1];
        for (int i = layout.laneFirstBox[band]; i < end; ++i) {
            if (layout.model.boxes[std::size_t(i)].rect.adjusted(-3, -3, 3, 3).intersects(plot))
                visit(std::size_t(i));
        }
    }
}

// What the first number of a sprite key names, besides an event box's
// address.
constexpr quint64 kLaneNameSprite = 1;
// The second number of a key tells pictures of one kind apart: the lane index for a name, count
// and side for a chip, the two colours for a band corner, the size for an event box. The legend
// has a single picture and uses 0.
constexpr quint64 kOverflowChipSprite = 2;
constexpr quint64 kLegendSprite = 3;
// With the corner (0 to 3) in the next eight bits.
constexpr quint64 kLaneBandCornerSprite = 4;

// Replaces the alpha, it does not scale it: a colour that was already translucent comes back with
// exactly the alpha asked for. The colour is taken by value, so the caller's stays as it was.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// Brightness from 0 to 1, used to pick white ink below 0.5 and black from there on. Pure red gives
// 0.299 and so white ink, pure green 0.587 and so black.
double paintLuma(const QColor &c)
{
    return (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) / 255.0;
}

// Callers read the result by index, one flag for each extent in the order given, so the extents
// must be built in step with whatever they stand for.
std::vector<bool> paintVisibleMask(const std::vector<app::timeline::LabelExtent> &extents)
{
    return app::timeline::visibleLabels(extents, kLabelGap);
}

// The overlap of two spans taken as half-open; an instant overlaps a span
// that contains it and another instant only when they are equal.
std::optional<std::pair<qint64, qint64>> paintSpanOverlap(qint64 s1, qint64 e1, qint64 s2, qint64 e2)
{
    // The cases with an instant come first because the general test below drops empty overlaps. An
    // instant at 10 overlaps the span 10 to 20, an instant at 20 does not, and a hit is returned
    // as a span of no length, which the caller has to widen before it can be drawn.
    if (s1 == e1 && s2 == e2)
        return s1 == s2 ? std::optional(std::pair(s1, s1)) : std::nullopt;
    if (s1 == e1)
        return (s1 >= s2 && s1 < e2) ? std::optional(std::pair(s1, s1)) : std::nullopt;
    if (s2 == e2)
        return (s2 >= s1 && s2 < e1) ? std::optional(std::pair(s2, s2)) : std::nullopt;
    // Spans that merely touch do not overlap: 0 to 10 and 10 to 20 give lo = hi = 10 and no
    // result. A span whose end lies before its start overlaps nothing either, since hi then falls
    // below lo.
    const qint64 lo = std::max(s1, s2);
    const qint64 hi = std::min(e1, e2);
    if (lo >= hi)
        return std::nullopt;
    return std::pair(lo, hi);
}

// Fills the shape with the brush and pen the caller has set. Callers switch the pen off first, or
// the outline would widen a glyph that is just a few pixels across.
void paintEmblem(QPainter &painter, const QRectF &r, int shape)
{
    // There are five shapes, and higher numbers start over: 7 gives the square of case 2. In C++
    // the remainder of a negative number is negative or zero, so negative shapes are brought to 0,
    // the circle.
    int index = shape % 5;
    if (index < 0)
        index = 0;
    const QPointF c = r.center();
    switch (index) {
    case 1:
        painter.drawPolygon(QPolygonF({ QPointF(c.x(), r.top()), r.bottomLeft(), r.bottomRight() }), Qt::OddEvenFill);
        break;
    case 2:
        painter.drawRect(r);
        break;
    case 3:
        painter.drawPolygon(QPolygonF({ QPointF(c.x(), r.top()), QPointF(r.right(), c.y()), QPointF(c.x(), r.bottom()),
                                QPointF(r.left(), c.y()) }),
            Qt::OddEvenFill);
        break;
    case 4:
        painter.drawPolygon(QPolygonF({ r.topLeft(), r.topRight(), QPointF(c.x(), r.bottom()) }), Qt::OddEvenFill);
        break;
    default:
        painter.drawEllipse(r);
        break;
    }
}

// The glyph square at the left of an event box.
QRectF boxGlyphRect(const QRect &r)
{
    // Leaves 3 px above and below, up to a square of 9 px: a box 15 high gives 9, one 12 high
    // gives 6. A very flat box gives a tiny or even negative size, so callers compare the width
    // with a minimum before they use the square. QRect::center() is a whole pixel, hence the added
    // half.
    const double size = std::min(double(r.height() - 6), 9.0);
    return QRectF(r.left() + 4, r.center().y() + 0.5 - size / 2, size, size);
}

} // namespace

// The content goes first and the widget's own overlays on top of it: focus frame, rubber band,
// drag tip. paintContent leaves its last pen, brush and render hint behind, so what follows sets
// the pen and brush it needs.
void TimelinePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintContent(painter);
    if (hasFocus()) {
        // Without antialiasing the straight frame has crisp edges. The rectangle is pulled in so
        // that the 2 px pen, which is centred on it, stays inside the widget. The hint stays off
        // afterwards; paintDragTip turns it on again for its rounded box.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (m_rubberBanding) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.0, Qt::DashLine));
        painter.setBrush(withAlpha(palette().color(QPalette::Highlight), 48));
        // normalized() lets the band be pulled in any direction, also up or to the left, where the
        // raw rectangle would have a negative size.
        painter.drawRect(QRect(m_rubberOrigin, m_rubberCurrent).normalized());
    }
    paintDragTip(painter);
}

// The order carries the pass. Layout and box metrics are settled first, then the gutter texts are
// drawn unclipped, then the plot from back to front inside a clip, and last the strip and the
// legend with the clip gone. The hit-test rectangles are rebuilt on the way, and the conflict
// overlaps read them.
void TimelinePanel::paintContent(QPainter &painter)
{
    const QPalette &pal = palette();
    const int w = effectiveWidth();
    const int h = effectiveHeight();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_lanes.empty()) {
        painter.setPen(withAlpha(pal.color(QPalette::WindowText), 140));
        painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, tr("No timelines yet"));
        return;
    }
    // Font and resolution come from the painter and its device, not from the widget, because the
    // painter may draw on something else than the screen. Both go into the layout and the box
    // metrics, so that measured widths match the text that is drawn.
    const QFontMetrics fm = painter.fontMetrics();
    const QString fontKey = painter.font().key();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : logicalDpiY();
    const Layout &layout = layoutFor(fm, fontKey, dpi);
    // Must run before the stems, the box covers and the boxes are painted: they index m_boxMetrics
    // by lane and box without a check of their own.
    ensureBoxMetrics(fm, fontKey, dpi, colorMode());
    m_useSprites = SpriteCache::suits(painter);
    if (m_useSprites) {
        // What a kept picture depends on beyond its own key. The model generation matters most:
        // box pictures are keyed by the box's address, and a rebuilt model may put another box at
        // the same address. Hover and selection are not listed, since boxes in those states are
        // drawn directly. A new way to change a box's look at rest has to be added here, or old
        // pictures would go on showing.
        auto context = std::make_tuple(m_modelGeneration, fontKey, dpi, colorMode(), pal.cacheKey(), m_ordinalMode,
            viewSettings().showConflictMarks, m_anyWrittenScene);
        if (m_spriteContext != context) {
            m_sprites.clear();
            m_spriteContext = std::move(context);
        }
    }

    painter.setPen(pal.color(QPalette::WindowText));
    for (std::size_t i = 0; i < layout.model.lanes.size(); ++i) {
        const std::optional<int> centre = laneNameCentre(layout.model.lanes[i].rect, fm);
        if (!centre)
            continue;
        // Bands and lanes are numbered separately: i counts the bands of the layout, and bandLane
        // gives the index into m_lanes that names and colours go by.
        const int lane = layout.bandLane[i];
        const int baseline = *centre + fm.ascent() / 2;
        const auto paintName = [&](QPainter &target) {
            target.setPen(pal.color(QPalette::WindowText));
            target.drawText(4, baseline, fm.elidedText(m_lanes[std::size_t(lane)].name, Qt::ElideRight, 88));
        };
        if (!m_useSprites) {
            paintName(painter);
            continue;
        }
        // The key holds no position. When scrolling moves the name along its band, the same
        // picture is copied to the new place.
        const SpriteKey key { kLaneNameSprite, quint64(lane) };
        // Leaves 4 px above and below the line of text. paintName draws in the panel's
        // coordinates, also into a picture, so this rectangle has to enclose the text where it
        // would stand in the panel.
        const QPoint topLeft(0, baseline - fm.ascent() - 4);
        if (!m_sprites.drawKept(painter, key, topLeft))
            m_sprites.draw(painter, key, QRect(topLeft, QSize(kPaintGutter, fm.height() + 8)), paintName);
    }
    paintSeriesGutter(painter, fm);

    const int bottom = plotBottom();
    painter.save();
    // Keeps everything of the plot out of the name column and above the plot's bottom. The names
    // are already drawn by now, because this clip would cut them off.
    painter.setClipRect(QRect(kPaintGutter, 0, w - kPaintGutter, bottom));
    paintEraBands(painter);
    paintEraChips(painter);
    // Emptied before paintEvents, which fills both again with the boxes it meets. A box that has
    // left the plot thereby loses its place in the hit test.
    m_eventRects.clear();
    m_toggleRects.clear();
    painter.save();
    // Only what shows: inside a scroll area the view may be many times taller
    // than its part in sight, and the stems' layer composites what the clip
    // leaves.
    painter.setClipRect(shownPlotRect(), Qt::IntersectClip);
    paintEvents(painter, layout);
    // Has to follow paintEvents in the same pass: it takes the height of the shading from
    // m_eventRects.
    paintConflictOverlaps(painter);
    painter.restore();
    // Outside the inner clip again, but still inside the clip of the plot. The gaps are painted
    // after the boxes, so their shading and chips lie over them.
    paintElidedGaps(painter, layout.model.axisY);
    int y = eventAreaBottom();
    for (const SeriesLane &lane : m_seriesLanes) {
        if (lane.hidden)
            continue;
        // paintSeriesGutter walks the same lanes with the same start, the same skipping of hidden
        // ones and the same two heights. A change here must be made there too, or names and values
        // slide away from their curves.
        const int laneHeight = lane.collapsed ? 22 : 64;
        paintSeriesLane(painter, lane, y, laneHeight);
        y += laneHeight;
    }
    // After the series lanes, so that a marker's line runs unbroken from the top of the view over
    // the boxes and curves to the bottom of the plot.
    paintMarkers(painter);
    painter.restore();
    if (!m_exporting && m_hasContent && viewSettings().showDensityStrip)
        paintDensityStrip(painter);
    paintLegend(painter);
}

// Works out ticks and labels in one place for both paintAxis and axisLabels, so that what is
// reported is what is drawn. Every tick comes back, also those without a visible label, since
// their strokes are still drawn; labelShown tells which texts to draw.
std::vector<TimelinePanel::AxisTickMark> TimelinePanel::axisTickMarks(const QFont &normal, int axisY) const
{
    QFont bold = normal;
    // The major labels are measured in this font, and paintAxis builds the same one to draw them.
    // A font whose size was set in pixels reports a point size of -1; it is made bold but not
    // enlarged.
    bold.setWeight(QFont::Bold);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() + 1.0);
    const QFontMetrics fmN(normal);
    const QFontMetrics fmB(bold);

    std::vector<AxisTickMark> major;
    std::vector<AxisTickMark> minor;
    // The viewport counts display minutes, in which elided gaps are shortened. The ticks are
    // chosen by real time, so both ends are converted first.
    const qint64 viewStart = m_compression.realFromDisplay(m_viewport.startMinute());
    const qint64 viewEnd = m_compression.realFromDisplay(m_viewport.endMinute());
    // In ordinal mode each position in the sequence takes 1440 minutes of the axis, and the label
    // counts from 1: position 3 stands at display minute 4320 and reads "4". The calendar plays no
    // part, and there are no minor ticks.
    if (m_ordinalMode) {
        const auto [first, last]
            = app::timeline::clampIndexRange(viewStart / 1440, viewEnd / 1440 + 1, int(m_sequencePositions.size()));
        for (qint64 i = first; i <= last; ++i)
            major.push_back({ xForDisplayMinute(i * 1440), QString::number(i + 1), true, QRect(), false });
    } else {
        // The calendar counts from its own epoch. The offset is taken off before the ticks are
        // computed and put back on each tick: with an offset of 1000, a view from 5000 is asked
        // for as 4000, and a tick at 4500 lands at 5500. The saturating forms stop at the end of
        // the number range where plain arithmetic would overflow.
        const core::calendar::Reckoning reckoning = activeReckoningRecord();
        const qint64 offset = reckoning.epochOffsetMinutes;
        const app::timeline::AxisTicks ticks = app::timeline::computeAxisTicks(reckoning.calendar,
            core::calendar::checked::saturatingSubtract(viewStart, offset),
            core::calendar::checked::saturatingSubtract(viewEnd, offset), axisWidth(),
            tickLabelWidths(fmN, reckoning.calendar));
        for (const app::timeline::AxisTick &tick : ticks.majorTicks)
            major.push_back({ xForInstant(core::calendar::checked::saturatingAdd(tick.minute, offset)), tick.label,
                true, QRect(), false });
        for (const app::timeline::AxisTick &tick : ticks.minorTicks)
            minor.push_back({ xForInstant(core::calendar::checked::saturatingAdd(tick.minute, offset)), tick.label,
                false, QRect(), false });
    }
    // A gap's marker sits on the axis over the labels on either side of
    // it: a label it would cover is left out, and the room it leaves may go
    // to the next label.
    std::vector<QRect> markers;
    // Two pixels wider on either side, so that a label which just touches a marker counts as
    // covered. The height stays, as labels stand above or below the axis.
    for (const GapMarker &marker : gapMarkers(fmN, axisY))
        markers.push_back(marker.rect.adjusted(-2, 0, 2, 0));
    const auto place = [&markers](std::vector<AxisTickMark> &ticks, const QFontMetrics &fm, int baseline) {
        std::vector<app::timeline::LabelExtent> extents;
        // Remembers which tick each extent came from, because covered and empty labels are left
        // out of extents. If tick 1 of 0, 1 and 2 is covered, candidates is {0, 2}, and shown[1]
        // belongs to tick 2.
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            AxisTickMark &tick = ticks[i];
            const int width = fm.horizontalAdvance(tick.label);
            tick.labelRect = QRect(tick.x - width / 2, baseline - fm.ascent(), width, fm.height());
            const bool covered = std::any_of(markers.begin(), markers.end(),
                [&tick](const QRect &marker) { return marker.intersects(tick.labelRect); });
            if (covered || tick.label.isEmpty())
                continue;
            extents.push_back({ tick.x - width / 2, width });
            candidates.push_back(i);
        }
        const std::vector<bool> shown = paintVisibleMask(extents);
        for (std::size_t k = 0; k < candidates.size(); ++k)
            ticks[candidates[k]].labelShown = shown[k];
    };
    // The two kinds are thinned out separately, since they stand on opposite sides of the axis and
    // cannot collide: minor labels start 5 px below it, major ones end 6 px above it. paintAxis
    // repeats these two baselines when it draws, so they must be changed together.
    place(minor, fmN, axisY + fmN.ascent() + 5);
    place(major, fmB, axisY - fmB.descent() - 6);
    minor.insert(minor.end(), std::make_move_iterator(major.begin()), std::make_move_iterator(major.end()));
    return minor;
}

// Gives the labels without painting, from the widget's own font and the current layout. The list
// is empty when there are no lanes, as no axis is drawn then.
std::vector<TimelinePanel::AxisLabel> TimelinePanel::axisLabels() const
{
    std::vector<AxisLabel> labels;
    if (m_lanes.empty())
        return labels;
    for (const AxisTickMark &tick : axisTickMarks(font(), currentLayout().model.axisY)) {
        if (tick.labelShown)
            labels.push_back({ tick.labelRect, tick.label, tick.major });
    }
    return labels;
}

// The rectangles of the gap chips that survive the crowding test, followed by those of the
// expanded gaps, in the order gapMarkers returns them.
std::vector<QRect> TimelinePanel::gapMarkerRects() const
{
    std::vector<QRect> rects;
    if (m_lanes.empty())
        return rects;
    for (const GapMarker &marker : gapMarkers(fontMetrics(), currentLayout().model.axisY))
        rects.push_back(marker.rect);
    return rects;
}

// Draws from back to front: the span being selected, the axis line, the minor ticks, then the
// major ones over them. The positions come from axisTickMarks; just the baselines are worked out
// again here.
void TimelinePanel::paintAxis(QPainter &painter, int axisY)
{
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::WindowText);
    const QRect plot = plotRect();
    // The pointer may be on either side of where the selection began: from 300 back to 200 gives a
    // left edge of 200 and a width of 100.
    if (m_spanSelecting) {
        painter.fillRect(QRect(std::min(m_spanStartX, m_spanCurrentX), plot.top(),
                             std::abs(m_spanCurrentX - m_spanStartX), plot.height()),
            withAlpha(pal.color(QPalette::Highlight), 60));
    }
    painter.setPen(QPen(withAlpha(text, 235), 2.0));
    painter.drawLine(kPaintGutter, axisY, kPaintGutter + axisWidth(), axisY);

    const QFont normal = painter.font();
    // The same steps as in axisTickMarks. If the two fonts differed, the labels would not fit the
    // rectangles that were measured and thinned out for them.
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() + 1.0);
    const QFontMetrics fmN(normal);
    const QFontMetrics fmB(bold);
    const std::vector<AxisTickMark> ticks = axisTickMarks(normal, axisY);

    const QPen tickPen(withAlpha(text, 150), 1.0);
    const bool grid = viewSettings().showGridlines;
    for (const AxisTickMark &tick : ticks) {
        if (tick.major)
            continue;
        // The gridline setting governs the short strokes of the minor ticks. Their labels, and the
        // strokes of the major ticks, are drawn either way.
        if (grid) {
            painter.setPen(tickPen);
            painter.drawLine(tick.x, axisY, tick.x, axisY + 4);
        }
        if (tick.labelShown) {
            painter.setPen(withAlpha(text, 160));
            painter.drawText(tick.labelRect.left(), axisY + fmN.ascent() + 5, tick.label);
        }
    }
    painter.setFont(bold);
    for (const AxisTickMark &tick : ticks) {
        if (!tick.major)
            continue;
        painter.setPen(tickPen);
        painter.drawLine(tick.x, axisY - 5, tick.x, axisY + 5);
        if (tick.labelShown) {
            painter.setPen(text);
            painter.drawText(tick.labelRect.left(), axisY - fmB.descent() - 6, tick.label);
        }
    }
    // The painter has to leave with the font it came with: boxes, chips and markers are drawn
    // later with the painter's font, against metrics taken from the normal one.
    painter.setFont(normal);
}

// Tints the area of each era very lightly, below everything else in the plot. The names follow
// separately in paintEraChips, which uses the same rectangles and the same choice of colour.
void TimelinePanel::paintEraBands(QPainter &painter)
{
    if (!m_workspace)
        return;
    const std::vector<core::timeline::TimelineEra> &eras = m_workspace->project().timelineEras();
    const std::vector<QRect> rects = eraRects();
    // Eras and rectangles belong together by index. An empty rectangle means there is nothing to
    // tint, but it keeps its place in the list, so the indices of the others still fit.
    for (std::size_t i = 0; i < eras.size() && i < rects.size(); ++i) {
        if (rects[i].isNull() || rects[i].isEmpty())
            continue;
        // An empty or unreadable colour text gives an invalid QColor. The era then takes the lane
        // colour of its index, which paintEraChips arrives at in the same way.
        QColor colour = QColor::fromString(eras[i].color);
        if (!colour.isValid())
            colour = laneColor(qint64(i));
        painter.fillRect(rects[i], withAlpha(colour, 30));
    }
}

// Draws the name of each era as a chip at the top of the plot, as wide as the era itself.
// rowsByTime assigns the rows from the spans, so the chips of different eras can stand one below
// the other.
void TimelinePanel::paintEraChips(QPainter &painter)
{
    if (!m_workspace)
        return;
    const std::vector<core::timeline::TimelineEra> &eras = m_workspace->project().timelineEras();
    const std::vector<QRect> rects = eraRects();
    std::vector<app::timeline::MinuteRange> spans;
    // An end before the start is raised to the start, so that rowsByTime gets no reversed range.
    for (const core::timeline::TimelineEra &era : eras)
        spans.push_back({ era.startMinute, std::max(era.startMinute, era.endMinute) });
    const std::vector<int> rows = app::timeline::rowsByTime(spans);
    const QFontMetrics fm = painter.fontMetrics();
    const int unit = fm.height() + 4;
    for (std::size_t i = 0; i < eras.size() && i < rects.size(); ++i) {
        const QRect &r = rects[i];
        if (r.isNull() || r.isEmpty())
            continue;
        QColor colour = QColor::fromString(eras[i].color);
        if (!colour.isValid())
            colour = laneColor(qint64(i));
        const int row = i < rows.size() ? rows[i] : 0;
        // With a font 16 px high the unit is 20: row 0 covers y 2 to 20 and row 1 starts at 22,
        // which leaves 2 px between the rows.
        const QRect chip(r.left(), row * unit + 2, r.width(), unit - 2);
        painter.setPen(QPen(colour, 1.0));
        painter.setBrush(withAlpha(colour, 80));
        painter.drawRoundedRect(chip, 3.0, 3.0);
        if (!eras[i].name.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            // The name has 6 px of room at either end. In a chip narrower than that the width left
            // over would be zero or negative, so at least 1 is passed to the eliding.
            painter.drawText(chip.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(eras[i].name, Qt::ElideRight, std::max(chip.width() - 12, 1)));
        }
    }
}

// Paints the lane bands, the axis over them, then stems and bars, the boxes, and on top the chips
// that count hidden boxes. colorBy and fm are fetched once here and passed down to every box.
void TimelinePanel::paintEvents(QPainter &painter, const Layout &layout)
{
    const QFontMetrics fm = painter.fontMetrics();
    const int colorBy = colorMode();
    // Only the bands that reach the plot, with the half pixel of outline
    // around each: in a large project most lanes lie above or below the
    // view, and a shape handed to the raster engine costs something even
    // when all of it is clipped away.
    const QRect shown = shownPlotRect();
    for (std::size_t i = 0; i < layout.model.lanes.size(); ++i) {
        if (!layout.model.lanes[i].rect.adjusted(-1, -1, 1, 1).intersects(shown))
            continue;
        paintLaneBand(painter, layout.model.lanes[i].rect, laneColor(layout.bandLane[i]));
    }
    paintAxis(painter, layout.model.axisY);
    paintStemsAndBars(painter, layout);
    // Two passes over the same boxes: those at rest first, then the selected ones, so that a
    // selected box and its halo lie over its neighbours whatever their order in the layout.
    paintEventBoxes(painter, layout, colorBy, fm, false);
    paintEventBoxes(painter, layout, colorBy, fm, true);
    paintBandOverflow(painter, layout);
}

void TimelinePanel::paintLaneBand(QPainter &painter, const QRect &band, const QColor &lane)
{
    const QColor fill = withAlpha(lane, 18);
    const QColor outline = withAlpha(lane, 95);
    // A corner's kept picture reaches a pixel past the rounding, and the
    // outline's half pixel past the band.
    constexpr int kCorner = kLaneBandRadius + 3;
    // Without kept pictures, or in a band too small for four separate corners of 9 px, the plain
    // rounded rectangle is drawn. In a band under 18 px wide or high the corner pieces would
    // overlap, and translucent colour laid down twice shows darker.
    if (!m_useSprites || band.width() < 2 * kCorner || band.height() < 2 * kCorner) {
        painter.setBrush(fill);
        painter.setPen(QPen(outline, 1.0));
        painter.drawRoundedRect(band, kLaneBandRadius, kLaneBandRadius);
        return;
    }
    // Qt's raster engine hands a fill of a hundred rows or so, and a long
    // 1-pixel line (drawn a pixel at a time), to its thread pool and waits
    // for it; a band as tall as the view drawn as one rounded rectangle does
    // both, dozens of times. In pieces of fewer rows (its corners copied
    // from kept pictures, the rest plain rectangles) it is filled here and
    // now, and looks the same up to 8-bit rounding: the outline's pen lies
    // on the band's edges and covers half of the pixel on either side.
    const int left = band.left();
    const int top = band.top();
    const int right = left + band.width();
    const int bottom = top + band.height();
    // Corners 0 to 3 are top left, top right, bottom left and bottom right: even numbers lie at
    // the left, numbers below 2 at the top.
    for (int corner = 0; corner < 4; ++corner) {
        const bool atLeft = corner % 2 == 0;
        const bool atTop = corner < 2;
        // Each piece starts one pixel outside the band. For a band with its left edge at 100 the
        // left corners cover the columns 99 to 107, and the strips below begin at 108.
        const QRect bounds(
            atLeft ? left - 1 : right + 1 - kCorner, atTop ? top - 1 : bottom + 1 - kCorner, kCorner, kCorner);
        // A rounded rectangle no larger than needs be, with this corner
        // where the band has it.
        const QRect shape(
            atLeft ? left : right - 4 * kCorner, atTop ? top : bottom - 4 * kCorner, 4 * kCorner, 4 * kCorner);
        // The key holds the colours but not the band, so bands of the same colour share their
        // corner pictures whatever their size or place. The alpha is part of rgba() and thereby of
        // the key.
        const SpriteKey key { kLaneBandCornerSprite | quint64(corner) << 8,
            quint64(fill.rgba()) << 32 | quint64(outline.rgba()) };
        if (!m_sprites.drawKept(painter, key, bounds.topLeft())) {
            m_sprites.draw(painter, key, bounds, [&](QPainter &target) {
                target.setBrush(fill);
                target.setPen(QPen(outline, 1.0));
                target.drawRoundedRect(shape, kLaneBandRadius, kLaneBandRadius);
            });
        }
    }
    // Between the corners: the fill, then the pen over it.
    const int innerLeft = left - 1 + kCorner;
    const int innerRight = right + 1 - kCorner;
    const int innerTop = top - 1 + kCorner;
    const int innerBottom = bottom + 1 - kCorner;
    // Only the rows that can show: a lane's band may reach far past the
    // view, and each fill costs a call even when clipped away.
    const QRect shown
        = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : band.adjusted(-1, -1, 1, 1);
    // Here x2 and y2 are the first column and row past the area, hence the + 1 on QRect::bottom(),
    // which is the last row inside. The height is cut into steps: 150 rows become 64, 64 and 22.
    // If nothing lies in view, y1 is not below y2 and no fill is made.
    const auto fillRows = [&painter, &shown](int x1, int x2, int y1, int y2, const QColor &colour) {
        y1 = std::max(y1, shown.top());
        y2 = std::min(y2, shown.bottom() + 1);
        for (int y = y1; y < y2; y += kRowsFilledInPlace)
            painter.fillRect(QRect(x1, y, x2 - x1, std::min(kRowsFilledInPlace, y2 - y)), colour);
    };
    // Three rectangles make up the fill: between the top corners, the full width between the
    // corner rows, and between the bottom corners.
    fillRows(innerLeft, innerRight, top, innerTop, fill);
    fillRows(left, right, innerTop, innerBottom, fill);
    fillRows(innerLeft, innerRight, innerBottom, bottom, fill);
    // Half the outline's alpha, rounded: 95 becomes (95 * 128 + 127) / 255 = 48. The 1 px pen,
    // centred on the edge between two pixels, covers half of each, so each strip below is two
    // pixels wide at half strength.
    const QColor pen = withAlpha(outline, (outline.alpha() * 128 + 127) / 255);
    fillRows(innerLeft, innerRight, top - 1, top + 1, pen);
    fillRows(innerLeft, innerRight, bottom - 1, bottom + 1, pen);
    fillRows(left - 1, left + 1, innerTop, innerBottom, pen);
    fillRows(right - 1, right + 1, innerTop, innerBottom, pen);
}

// Walks the boxes in layout order and draws for each its date band, its bar and its stem. Shapes
// that the layer can take are collected there; before one is drawn directly the layer is flushed,
// which keeps the order of overlapping shapes. A repaint with nothing changed can end early with
// the image of the last one.
void TimelinePanel::paintStemsAndBars(QPainter &painter, const Layout &layout)
{
    const QRect plot = plotRect();
    // Plain stems and bars go through the layer, which composites them in
    // this same order; anything else is drawn directly once the shapes
    // before it are out.
    const bool layered = StemLayer::suits(painter);
    // Nothing of a stem or bar this far off the plot shows; a date band may
    // reach further, so a qualified date is always drawn.
    const auto skipped = [&](const app::timeline::EventBoxLayout &placed, const BoxMetrics &metrics) {
        // The horizontal reach of what is drawn here, with 8 px to spare for thick pens and the
        // dot at a selected stem. Without a bar, the stem's own column counts as the right end. In
        // ordinal mode no date bands are drawn, so a qualified date is skipped like the others.
        const int x = placed.stem.x1();
        const int barRight = placed.bar.isNull() ? x : placed.bar.right();
        const bool offPlot = barRight < plot.left() - 8 || std::min(x, placed.rect.left()) > plot.right() + 8;
        return offPlot && (m_ordinalMode || metrics.dateQualifier == 0);
    };
    // A stem the layer draws: a vertical line at rest, neither hovered nor
    // selected.
    const auto plainStem = [&](const app::timeline::EventBoxLayout &placed) {
        // Slanted stems and stems of no length are not plain; they go the direct way, like those
        // of hovered and selected boxes.
        const bool vertical = placed.stem.x1() == placed.stem.x2() && placed.stem.y1() != placed.stem.y2();
        return vertical && placed.id != m_hoverEventId && !m_selectedEvents.contains(placed.id);
    };
    bool findLayeredOnly = false;
    bool layeredOnly = true;
    if (layered) {
        // The device's rectangle is carried back through the painter's transform into the
        // coordinates used here, so that area, the part of the clip that lies on the device, is
        // right under a scaled or shifted painter too.
        const QRect device = painter.deviceTransform().inverted().mapRect(
            QRect(0, 0, painter.device()->width(), painter.device()->height()));
        const QRect area
            = (painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : device).intersected(device);
        // Whether every stem and bar drawn goes through the layer, so that
        // its run is drawn in one go. It follows from the layout, the hover
        // and the selection: the same ones as last time give the same answer.
        StemLayerKey key { m_layoutSerial, m_layoutBase, m_layoutMoved, true, m_hoverEventId, m_selectedEvents };
        // Compares all of the key except layeredOnly, which is still to be found out at this
        // point.
        const bool sameShapes = m_stemLayerKey && m_stemLayerKey->layoutSerial == key.layoutSerial
            && m_stemLayerKey->layoutBase == key.layoutBase && m_stemLayerKey->layoutMoved == key.layoutMoved
            && m_stemLayerKey->hover == key.hover && m_stemLayerKey->selected == key.selected;
        // Only a run that may be the last one moved needs the answer before
        // it starts; otherwise it is found while the shapes go in.
        const bool mayMove = m_stemLayerKey && m_stemLayerKey->layeredOnly && m_stemLayerKey->layoutBase == m_layoutBase
            && m_stemLayerKey->hover == m_hoverEventId && m_stemLayerKey->selected == m_selectedEvents;
        // Three ways to the answer. The same shapes as last time keep the old one. If the run
        // cannot be a moved one, the main loop finds it as a by-product and it is stored at the
        // end. Otherwise the boxes are tested now, up to the first that needs direct drawing,
        // because beginMoved is allowed just when the whole run goes through the layer.
        if (sameShapes) {
            key.layeredOnly = m_stemLayerKey->layeredOnly;
        } else if (!mayMove) {
            findLayeredOnly = true;
        } else {
            for (std::size_t i = 0; i < layout.model.boxes.size() && key.layeredOnly; ++i) {
                const app::timeline::EventBoxLayout &placed = layout.model.boxes[i];
                const BoxMetrics &metrics
                    = m_boxMetrics[std::size_t(layout.boxLane[i])][std::size_t(layout.boxIndex[i])];
                if (skipped(placed, metrics))
                    continue;
                // Must agree with the main loop: the same two things, a date band and a stem that
                // is not plain, make that loop draw directly.
                key.layeredOnly = (m_ordinalMode || metrics.dateQualifier == 0) && plainStem(placed);
            }
        }
        layeredOnly = key.layeredOnly;
        // The same layout, hover and selection give the same shapes: a
        // repaint of an unchanged view draws the images of the last one. A
        // layout only moved by pans gives the same shapes moved, and the
        // layer composites only the columns the move brings in.
        if (m_stemLayerKey == key) {
            m_stemLayer->begin(area, true);
            // When one image holds every stem and bar, draw it and skip
            // going through the boxes.
            if (layeredOnly && m_stemLayer->replay(painter))
                return;
        } else if (layeredOnly && mayMove) {
            // The layer is told how far the layout has moved since the last run, not since the
            // layout was built, so the old key has to be read before it is replaced below.
            m_stemLayer->beginMoved(area, m_layoutMoved - m_stemLayerKey->layoutMoved);
        } else {
            m_stemLayer->begin(area, false);
        }
        // Stored once the layer has begun, as the record of what its images now show. The covers
        // come next, before the first stem or bar is added.
        m_stemLayerKey = std::move(key);
        addBoxCovers(layout);
    }
    for (std::size_t i = 0; i < layout.model.boxes.size(); ++i) {
        const app::timeline::EventBoxLayout &placed = layout.model.boxes[i];
        const std::size_t laneIndex = std::size_t(layout.boxLane[i]);
        const std::size_t boxIndex = std::size_t(layout.boxIndex[i]);
        const BoxMetrics &metrics = m_boxMetrics[laneIndex][boxIndex];
        if (skipped(placed, metrics))
            continue;
        // The two branches of direct drawing below both clear layeredOnly and flush first. Without
        // the flush, stems that come earlier in the layout would end up over the shape drawn here.
        const int x = placed.stem.x1();
        const QColor &c = metrics.colour;
        if (!m_ordinalMode && metrics.dateQualifier != 0) {
            layeredOnly = false;
            if (layered)
                m_stemLayer->flush(painter);
            const EventBox &box = m_lanes[laneIndex].boxes[boxIndex];
            // paintDateQualifier reads just the top and height of this rectangle, a strip 10 px
            // high centred on the axis. It works out the horizontal extent from the dates, so
            // zeros are passed for it.
            paintDateQualifier(painter, QRectF(0, layout.model.axisY - 5, 0, 10), box.dateQualifier, box.startMinute,
                box.endMinute, c);
        }
        if (!placed.bar.isNull()) {
            if (layered) {
                m_stemLayer->addBar(placed.bar, metrics.barColour);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(withAlpha(c, 180));
                painter.drawRoundedRect(placed.bar, 2.0, 2.0);
            }
        }
        if (layered && plainStem(placed)) {
            m_stemLayer->addStem(x, placed.stem.y1(), placed.stem.y2(), metrics.stemColour);
            continue;
        }
        layeredOnly = false;
        if (layered)
            m_stemLayer->flush(painter);
        const bool selected = m_selectedEvents.contains(placed.id);
        const bool hovered = placed.id == m_hoverEventId;
        // Selection wins over hover when a box is both. From rest to selected, the stem grows
        // wider and less translucent.
        if (selected)
            painter.setPen(QPen(withAlpha(c, 235), 2.5));
        else if (hovered)
            painter.setPen(QPen(withAlpha(c, 180), 1.5));
        else
            painter.setPen(QPen(withAlpha(c, 110), 1.0));
        painter.drawLine(placed.stem);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawEllipse(QPointF(placed.stem.p2()), 4.0, 4.0);
        }
    }
    // Puts out what has gathered since the last direct shape and closes the run. The answer found
    // on the way replaces the provisional true in the key, so that the next repaint can tell
    // whether it may replay or move the images.
    if (layered) {
        m_stemLayer->flush(painter);
        m_stemLayer->end();
        if (findLayeredOnly)
            m_stemLayerKey->layeredOnly = layeredOnly;
    }
}

void TimelinePanel::addBoxCovers(const Layout &layout)
{
    // The boxes paintEventBoxes fills opaquely hide the stems and bars
    // under them, which need not be composited.
    forEachBoxInPlot(layout, shownPlotRect(), [&](std::size_t i) {
        // A box covers what is under it just when paintEventBox fills it with an opaque colour.
        // Ghost boxes are filled with a faint tint, and a colour with an alpha below 255 lets the
        // stems show through, so neither may be registered, or stems would be missing beneath
        // them.
        const std::size_t laneIndex = std::size_t(layout.boxLane[i]);
        const std::size_t boxIndex = std::size_t(layout.boxIndex[i]);
        const EventBox &box = m_lanes[laneIndex].boxes[boxIndex];
        const bool ghost = m_anyWrittenScene && !box.hasWrittenScene;
        if (!ghost && m_boxMetrics[laneIndex][boxIndex].colour.alpha() == 255)
            m_stemLayer->addCover(layout.model.boxes[i].rect, kBoxRadius);
    });
}

// Shows an inexact date as a band that fades where the date is open. The caller gives the vertical
// place; qualifierExtent turns the qualifier and the dates into a span and says which end is open.
void TimelinePanel::paintDateQualifier(
    QPainter &painter, const QRectF &band, int qualifier, qint64 start, qint64 end, const QColor &colour)
{
    // The blur is a thirtieth of the real time in view, so it follows the zoom: with 30 days in
    // view, 43200 minutes, it comes to 1440 minutes, one day. The subtraction saturates for views
    // at the ends of the number range.
    const qint64 fuzz = std::max<qint64>(core::calendar::checked::saturatingSubtract(
                                             m_compression.realFromDisplay(m_viewport.endMinute()),
                                             m_compression.realFromDisplay(m_viewport.startMinute())),
                            1)
        / 30;
    // The dates are put in order first, as an end may lie before its start.
    const app::timeline::QualifierExtent span = app::timeline::qualifierExtent(
        core::timeline::DateQualifier(qualifier), std::min(start, end), std::max(start, end), fuzz);
    const double x1 = xForInstant(span.start);
    const double x2 = xForInstant(span.end);
    // At least 2 px wide, so that an instant, or a span far below a pixel, still leaves something
    // to see.
    const QRectF r(x1, band.top(), std::max(x2 - x1, 2.0), band.height());
    QLinearGradient gradient(r.left(), 0, r.right(), 0);
    const QColor solid = withAlpha(colour, 170);
    const QColor clear = withAlpha(colour, 0);
    // A span open at its start grows from clear to solid towards its end, one open at its end the
    // reverse; otherwise the colour is strongest in the middle. An open start is tested first and
    // wins if both are set, here and for the bracket below.
    if (span.openStart) {
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, solid);
    } else if (span.openEnd) {
        gradient.setColorAt(0, solid);
        gradient.setColorAt(1, clear);
    } else {
        gradient.setColorAt(0, clear);
        gradient.setColorAt(0.5, solid);
        gradient.setColorAt(1, clear);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(r, 3.0, 3.0);
    if (span.openStart || span.openEnd) {
        // A bracket at the open end: an upright line with two arms of 3 px that point into the
        // band, hence the negative length at the right.
        const double e = span.openStart ? r.left() : r.right();
        const double d = span.openStart ? 3 : -3;
        painter.setPen(QPen(colour, 1.5));
        painter.drawLine(QPointF(e, r.top()), QPointF(e, r.bottom()));
        painter.drawLine(QPointF(e, r.top()), QPointF(e + d, r.top()));
        painter.drawLine(QPointF(e, r.bottom()), QPointF(e + d, r.bottom()));
        painter.setPen(Qt::NoPen);
    }
}

// Called twice for each repaint, and each box passes the test on selectedPass in exactly one of
// the calls. Box and metrics are found by the same pair of lane and index; the metrics are passed
// writable because paintBoxLabel keeps its laid-out text in them.
void TimelinePanel::paintEventBoxes(
    QPainter &painter, const Layout &layout, int colorBy, const QFontMetrics &fm, bool selectedPass)
{
    const app::timeline::TimelineLayoutMetrics rows = layoutParams(fm);
    forEachBoxInPlot(layout, shownPlotRect(), [&](std::size_t i) {
        const app::timeline::EventBoxLayout &placed = layout.model.boxes[i];
        if (m_selectedEvents.contains(placed.id) != selectedPass)
            return;
        const std::size_t laneIndex = std::size_t(layout.boxLane[i]);
        const std::size_t boxIndex = std::size_t(layout.boxIndex[i]);
        paintEventBox(
            painter, placed, m_lanes[laneIndex].boxes[boxIndex], m_boxMetrics[laneIndex][boxIndex], colorBy, fm, rows);
    });
}

void TimelinePanel::paintEventBox(QPainter &painter, const app::timeline::EventBoxLayout &placed, const EventBox &box,
    BoxMetrics &metrics, int colorBy, const QFontMetrics &fm, const app::timeline::TimelineLayoutMetrics &rows)
{
    const QPalette &pal = palette();
    // The part inside the plot is what the mouse can hit. A box that reaches the walk with just
    // its halo in the plot gets no entry, and paintConflictOverlaps then leaves it out.
    const QRect visible = placed.rect.intersected(plotRect());
    if (!visible.isEmpty())
        m_eventRects.insert(box.id, QRectF(visible));
    const QColor &c = metrics.colour;
    const bool ghost = m_anyWrittenScene && !box.hasWrittenScene;
    const bool selected = m_selectedEvents.contains(box.id);
    const bool hovered = box.id == m_hoverEventId && !selected;
    // A ghost box is nearly transparent, so its text is read against the window and takes the
    // window's text colour. On a filled box the ink is chosen by the brightness of the fill.
    const QColor ink = ghost ? pal.color(QPalette::WindowText) : (paintLuma(c) < 0.5 ? Qt::white : Qt::black);
    // One routine for both ways of drawing: straight to the panel, or into a picture to be kept.
    // It draws in panel coordinates and must stay inside the bounds given to the cache below.
    const auto paintFace = [&](QPainter &target) {
        if (ghost) {
            target.setBrush(withAlpha(c, hovered ? 80 : 46));
            target.setPen(QPen(c, 1.0));
        } else {
            target.setBrush(hovered ? c.lighter(112) : c);
            target.setPen(Qt::NoPen);
        }
        target.drawRoundedRect(placed.rect, kBoxRadius, kBoxRadius);
        if (hovered) {
            target.setBrush(Qt::NoBrush);
            target.setPen(QPen(pal.color(QPalette::Highlight), 1.5));
            target.drawRoundedRect(placed.rect.adjusted(-1, -1, 1, 1), 4.0, 4.0);
            target.setPen(Qt::NoPen);
        }
        const int labelX = paintBoxGlyph(target, placed, box, colorBy, ink);
        paintBoxLabel(target, placed, box, metrics, labelX, ink, fm, rows);
        if (box.conflicted && viewSettings().showConflictMarks)
            paintConflictMark(target, placed.rect);
    };
    // A box at rest and one line high looks the same from frame to frame
    // until the model or its size changes: it is copied from its picture.
    // The key holds the box's place in the lanes, which the model keeps
    // until it changes, and its size.
    if (m_useSprites && !selected && !hovered && placed.rect.height() <= rows.rowHeight) {
        // The toggle rectangle is recorded here because copying a kept picture does not run
        // paintBoxGlyph, which records it otherwise. The limit of 4 px and the margin of 3 px are
        // the same as there and have to stay so.
        const QRectF glyph = boxGlyphRect(placed.rect);
        if (box.hasChildren && glyph.width() >= 4.0)
            m_toggleRects.insert(box.id, glyph.adjusted(-3, -3, 3, 3));
        // The conflict mark's dashes reach a pixel out of the box.
        const QRect bounds = placed.rect.adjusted(-2, -2, 2, 2);
        // Width and height share the second number, 32 bits each. The size belongs to the key
        // because it decides how much of the label fits; the position does not, so a pan reuses
        // the pictures.
        const SpriteKey key { quint64(reinterpret_cast<quintptr>(&box)),
            (quint64(quint32(placed.rect.width())) << 32) | quint32(placed.rect.height()) };
        if (!m_sprites.drawKept(painter, key, bounds.topLeft()))
            m_sprites.draw(painter, key, bounds, paintFace);
        return;
    }
    paintFace(painter);
    if (selected) {
        // Three frames from the outside in: a wide, faint halo, a thin line in the ink colour next
        // to the box, and a solid frame in the highlight colour.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(pal.color(QPalette::Highlight), 70), 6.0));
        painter.drawRoundedRect(placed.rect.adjusted(-2, -2, 2, 2), 6.0, 6.0);
        painter.setPen(QPen(ink, 1.0));
        painter.drawRoundedRect(placed.rect.adjusted(-1, -1, 1, 1), 4.0, 4.0);
        painter.setPen(QPen(pal.color(QPalette::Highlight), 2.0));
        painter.drawRoundedRect(placed.rect.adjusted(-2, -2, 2, 2), 5.0, 5.0);
    }
}

// Draws at most one glyph and returns the x at which the label starts. A box at 100 with a 9 px
// glyph has it from 104 to 113 and its label from 117; without a glyph the label starts at 108.
// The triangle of a box with children goes before the emblem of its colour.
int TimelinePanel::paintBoxGlyph(
    QPainter &painter, const app::timeline::EventBoxLayout &placed, const EventBox &box, int colorBy, const QColor &ink)
{
    const QRect &r = placed.rect;
    const int defaultX = r.left() + 8;
    const QRectF g = boxGlyphRect(r);
    const double size = g.width();
    if (box.hasChildren) {
        if (size < 4.0)
            return defaultX;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // Points right while the children are folded away and down while they are shown.
        if (box.collapsed) {
            painter.drawPolygon(QPolygonF({ g.topLeft(), QPointF(g.right(), g.center().y()), g.bottomLeft() }));
        } else {
            painter.drawPolygon(QPolygonF({ g.topLeft(), g.topRight(), QPointF(g.center().x(), g.bottom()) }));
        }
        m_toggleRects.insert(box.id, g.adjusted(-3, -3, 3, 3));
        return int(g.right()) + 4;
    }
    // A box with a valid colour of its own gets no emblem, since the emblem is chosen by the slot
    // of the box's colour key.
    if (QColor::fromString(box.styleColor).isValid())
        return defaultX;
    const auto cell = app::timeline::colorSlotForKey(m_colorKeyIndex, colorKeyFor(box, colorBy));
    // No slot for the key, a negative row or too little room all lead to the plain label start.
    // Rows beyond the five shapes begin again with the first, as paintEmblem wraps them.
    if (!cell || cell->row < 0 || size < 3.0)
        return defaultX;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    paintEmblem(painter, g, cell->row);
    return int(g.right()) + 4;
}

void TimelinePanel::paintBoxLabel(QPainter &painter, const app::timeline::EventBoxLayout &placed, const EventBox &box,
    BoxMetrics &metrics, int labelX, const QColor &ink, const QFontMetrics &fm,
    const app::timeline::TimelineLayoutMetrics &rows)
{
    const QRect &r = placed.rect;
    const int lineH = rows.rowHeight;
    const int step = rows.rowHeight + rows.spacing;
    // The label ends 8 px before the right edge: a box at 100, 120 wide, with its label from 117,
    // leaves 95 px. With 4 px or less nothing is written at all, and the detail lines are dropped
    // as well.
    const QRect labelRect(labelX, r.top(), r.left() + r.width() - 8 - labelX, lineH);
    if (labelRect.width() <= 4)
        return;
    painter.setPen(ink);
    const QString &text = m_ordinalMode ? box.title : box.label;
    if (metrics.textAdvance <= labelRect.width()) {
        // The whole label fits, as it does in every box but a capped
        // expanded one: draw the text laid out once, centred as the
        // aligned drawText would centre it.
        if (!metrics.label) {
            metrics.label.emplace(text);
            metrics.label->setTextFormat(Qt::PlainText);
        }
        const QFontMetricsF exact(fm);
        const double top = labelRect.top() + (labelRect.height() - (exact.ascent() + exact.descent())) / 2;
        painter.drawStaticText(QPointF(labelRect.left(), top), *metrics.label);
    } else {
        painter.drawText(
            labelRect, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, labelRect.width()));
    }
    // A box of one line has no room for details. A higher one shows up to four, one row height
    // plus the spacing apart, and stops at the first that would reach below the box.
    if (r.height() <= lineH)
        return;
    painter.setPen(withAlpha(ink, 200));
    for (int j = 0; j < 4 && j < int(box.details.size()); ++j) {
        const QRect line(r.left() + 8, r.top() + step * (j + 1), r.width() - 16, lineH);
        if (line.bottom() > r.bottom())
            break;
        painter.drawText(
            line, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(box.details[j], Qt::ElideRight, line.width()));
    }
}

void TimelinePanel::paintConflictMark(QPainter &painter, const QRect &box)
{
    painter.setPen(QPen(kConflictRed, 2.0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 3.0, 3.0);
    // The triangle fits inside the box with a pixel to spare above and below, up to 9 px. Below 5
    // px it is left out, and the dashed frame alone marks the conflict.
    const double size = std::min({ double(box.height() - 2), double(box.width() - 2), 9.0 });
    if (size < 5.0)
        return;
    const QRectF t(box.left() + box.width() - 1 - size - 1, box.center().y() + 0.5 - size / 2, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kConflictRed);
    painter.drawPolygon(QPolygonF({ QPointF(t.center().x(), t.top()), t.bottomRight(), t.bottomLeft() }));
}

// The same count for callers outside a repaint, taken from the current layout.
std::map<int, int> TimelinePanel::hiddenBoxCounts() const
{
    return hiddenBoxCounts(currentLayout());
}

std::map<int, int> TimelinePanel::hiddenBoxCounts(const Layout &layout) const
{
    // Only boxes cut off above or below the plot, where the chips point; a
    // box off to the side is merely outside the time shown, and scrolling,
    // not the chips, brings it in.
    const QRect plot = plotRect();
    // Counted per lane in a plain vector: most boxes of a large project lie
    // above or below the plot, and a map lookup for each cost more than the
    // rest of a repaint's bookkeeping.
    std::vector<int> perLane(m_lanes.size(), 0);
    for (std::size_t i = 0; i < layout.model.boxes.size(); ++i) {
        const QRect &rect = layout.model.boxes[i].rect;
        // Boxes beside the plot are set aside first; what then fails to meet the plot lies above
        // or below it.
        const bool besidePlot = rect.right() < plot.left() || rect.left() > plot.right();
        if (!besidePlot && !rect.intersects(plot))
            ++perLane[std::size_t(layout.boxLane[i])];
    }
    std::map<int, int> counts;
    for (std::size_t lane = 0; lane < perLane.size(); ++lane) {
        // Lanes with nothing hidden get no entry, so an empty map means that no chip is needed.
        if (perLane[lane] > 0)
            counts.emplace(int(lane), perLane[lane]);
    }
    return counts;
}

// The one answer to what part of the plot is in sight, shared by the clip, the lane bands, the
// boxes and their covers, the names and the chips. An export, or a widget that is not shown, gets
// the whole plot, and so does the case where plot and visible part do not meet, so those users are
// not handed an empty rectangle.
QRect TimelinePanel::shownPlotRect() const
{
    const QRect plot = plotRect();
    // Inside a scroll area only part of the view shows: the names and chips
    // keep to that part.
    if (m_exporting || !isVisible())
        return plot;
    const QRect visible = visibleRegion().boundingRect();
    const QRect shown = plot.intersected(visible);
    return shown.isEmpty() ? plot : shown;
}

std::optional<int> TimelinePanel::laneNameCentre(const QRect &band, const QFontMetrics &fm) const
{
    // The name stays in view while any of its band does: at the band's
    // middle when that shows, else at the edge of the part that shows.
    const QRect shown = band.intersected(shownPlotRect());
    // Half the text height plus 2 px of air: a font 16 px high needs 20 rows in sight, or the name
    // is left out. For a band over the rows 0 to 399 of which 300 to 399 show, the middle at 199
    // is out of sight and the name moves to 310.
    const int half = fm.height() / 2 + 2;
    if (shown.height() < 2 * half)
        return std::nullopt;
    return std::clamp(band.center().y(), shown.top() + half, shown.bottom() - half);
}

// Places a chip for each band whose lane has boxes cut off above or below. Bands with too little
// in sight are handled first and stacked at the edge of the view; those in sight come second, when
// it is known how much room the stacks take.
std::vector<TimelinePanel::OverflowChip> TimelinePanel::overflowChips(
    const Layout &layout, const QFontMetrics &fm) const
{
    std::vector<OverflowChip> chips;
    const std::map<int, int> cutOff = hiddenBoxCounts(layout);
    if (cutOff.empty())
        return chips;
    const QRect shown = shownPlotRect();
    const int chipH = fm.height() + 4;
    // A lane wholly out of sight has no row to hold its chip: those chips
    // stand at the edge of the view, one under the other, and name their
    // lane; the chips of lanes in sight then keep clear of them.
    int topY = shown.top() + 4;
    // The two cursors close in on each other: topY moves down with every chip at the top, bottomY
    // moves up with every chip at the bottom.
    int bottomY = shown.bottom() - 4 - chipH;
    const auto make = [&](std::size_t band, int count, bool inLane, int y) {
        // Side 0 lies above the axis: its chips carry the upward arrow and gather at the top, the
        // others the downward arrow and the bottom.
        const bool above = layout.model.lanes[band].side == 0;
        OverflowChip chip;
        chip.lane = layout.bandLane[band];
        chip.count = count;
        chip.above = above;
        chip.inLane = inLane;
        const QString arrow(QChar(above ? 0x25B2 : 0x25BC));
        chip.text = inLane ? QStringLiteral("%1 %2").arg(arrow, tr("%1 more").arg(count))
                           : QStringLiteral("%1 %2").arg(arrow,
                               tr("%1: %2 more")
                                   .arg(fm.elidedText(m_lanes[std::size_t(chip.lane)].name, Qt::ElideRight, 120),
                                       QString::number(count)));
        // Starts 6 px inside the plot and gives the text 6 px on either side. The text must be
        // complete by now, as it sets the width.
        chip.rect = QRect(kPaintGutter + 6, y, fm.horizontalAdvance(chip.text) + 12, chipH);
        chips.push_back(std::move(chip));
    };
    const auto stack = [&](std::size_t band, int count) {
        const bool above = layout.model.lanes[band].side == 0;
        make(band, count, false, above ? topY : bottomY);
        if (above)
            topY += chipH + 4;
        else
            bottomY -= chipH + 4;
    };
    std::vector<std::pair<std::size_t, int>> inSight;
    for (std::size_t i = 0; i < layout.model.lanes.size(); ++i) {
        const auto found = cutOff.find(layout.bandLane[i]);
        if (found == cutOff.end())
            continue;
        // A chip needs its own height plus 2 px above and below within the visible part of the
        // band.
        if (layout.model.lanes[i].rect.intersected(shown).height() >= chipH + 4)
            inSight.emplace_back(i, found->second);
        else
            stack(i, found->second);
    }
    for (const auto &[band, count] : inSight) {
        // In the lane's own row nearest to where its boxes are cut off.
        const QRect inView = layout.model.lanes[band].rect.intersected(shown);
        const bool above = layout.model.lanes[band].side == 0;
        // If the visible part of a band above the axis starts at 40 and the stack already reaches
        // to 64, the chip goes to 64 and not to 42. When that no longer fits inside the band, the
        // chip joins the stack instead and names its lane.
        const int y = above ? std::max(inView.top() + 2, topY) : std::min(inView.bottom() - 2 - chipH, bottomY);
        if (y < inView.top() || y + chipH > inView.bottom()) {
            stack(band, count);
            continue;
        }
        make(band, count, true, y);
        // A chip stacked later keeps clear of this one.
        if (above)
            topY = std::max(topY, y + chipH + 4);
        else
            bottomY = std::min(bottomY, y - chipH - 4);
    }
    return chips;
}

// The chips as they stand now, measured with the widget's own font, for callers outside a repaint.
std::vector<TimelinePanel::OverflowChip> TimelinePanel::overflowChips() const
{
    if (m_lanes.empty())
        return {};
    return overflowChips(currentLayout(), fontMetrics());
}

void TimelinePanel::paintBandOverflow(QPainter &painter, const Layout &layout)
{
    const QFontMetrics fm = painter.fontMetrics();
    const QPalette &pal = palette();
    for (const OverflowChip &chip : overflowChips(layout, fm)) {
        const auto paintChip = [&](QPainter &target) {
            target.setPen(QPen(pal.color(QPalette::Highlight), 1.0));
            target.setBrush(pal.color(QPalette::Base));
            target.drawRoundedRect(chip.rect, 3.0, 3.0);
            target.setPen(pal.color(QPalette::WindowText));
            target.drawText(chip.rect, Qt::AlignCenter, chip.text);
        };
        // A chip in its lane's row looks the same wherever it stands: its
        // picture is kept by its count and side, which also give its width.
        if (!m_useSprites || !chip.inLane) {
            paintChip(painter);
            continue;
        }
        // The lowest bit holds the side, the rest the count: 5 hidden boxes above give 11, and 5
        // below give 10. The picture takes in one more pixel around the chip for its outline,
        // hence the shift by (1, 1) when it is copied.
        const SpriteKey key { kOverflowChipSprite, (quint64(chip.count) << 1) | (chip.above ? 1 : 0) };
        if (m_sprites.drawKept(painter, key, chip.rect.topLeft() - QPoint(1, 1)))
            continue;
        m_sprites.draw(painter, key, chip.rect.adjusted(-1, -1, 1, 1), paintChip);
    }
}

// Shades the time that two conflicting events share, from the top of the upper box to the bottom
// of the lower. It works from the rectangles paintEvents has just recorded, so a pair is left out
// unless both boxes lie at least partly in the plot.
void TimelinePanel::paintConflictOverlaps(QPainter &painter)
{
    if (!viewSettings().showConflictMarks)
        return;
    for (const app::timeline::TimelineConflict &conflict : m_conflicts) {
        // An overlap is defined here between two events; conflicts that name fewer or more objects
        // get no shading.
        if (conflict.objectIds.size() != 2)
            continue;
        const EventBox *b1 = findBox(conflict.objectIds[0]);
        const EventBox *b2 = findBox(conflict.objectIds[1]);
        if (!b1 || !b2)
            continue;
        const auto o = paintSpanOverlap(b1->startMinute, b1->endMinute, b2->startMinute, b2->endMinute);
        const auto r1 = m_eventRects.constFind(b1->id);
        const auto r2 = m_eventRects.constFind(b2->id);
        if (!o || r1 == m_eventRects.constEnd() || r2 == m_eventRects.constEnd())
            continue;
        double x1 = xForInstant(o->first);
        double x2 = xForInstant(o->second);
        // Put in order first so that the width cannot be negative, then widened to 2 px if needed:
        // two equal instants at 200 are shaded from 199 to 201.
        if (x2 < x1)
            std::swap(x1, x2);
        if (x2 - x1 < 2) {
            const double mid = (x1 + x2) / 2;
            x1 = mid - 1;
            x2 = mid + 1;
        }
        const double top = std::min(r1->top(), r2->top());
        const double bottom = std::max(r1->bottom(), r2->bottom());
        painter.setBrush(withAlpha(kConflictRed, 52));
        painter.setPen(QPen(kConflictRed, 1.0, Qt::DashLine));
        painter.drawRect(QRectF(x1, top, x2 - x1, bottom - top));
    }
}

// Builds the chips that stand on the axis for elided gaps and for gaps opened again. The axis
// labels, gapMarkerRects and the painting all use this list, so labels make way for precisely the
// chips that are drawn.
std::vector<TimelinePanel::GapMarker> TimelinePanel::gapMarkers(const QFontMetrics &fm, int axisY) const
{
    std::vector<GapMarker> chips;
    std::vector<GapMarker> expanded;
    const int w = effectiveWidth();
    for (const app::timeline::CompressionSegment &segment : m_compression.segments()) {
        // An opened gap keeps a small marker of fixed width at its start. It is shown when that
        // start is in view and takes no part in the crowding test.
        if (segment.expanded) {
            const int x = xForDisplayMinute(segment.displayStart);
            if (x < kPaintGutter || x > w)
                continue;
            expanded.push_back({ QRect(x, axisY - (fm.height() + 2) / 2, 44, fm.height() + 2),
                QStringLiteral("%1%2").arg(QString(QChar(0x27E9)), QString(QChar(0x27E8))), true, 0, 0 });
        } else if (segment.compressed) {
            const int x1 = xForDisplayMinute(segment.displayStart);
            const int x2 = xForDisplayMinute(segment.displayEnd);
            if (x2 < kPaintGutter || x1 > w)
                continue;
            // States the real length of the gap, not the shortened one it has on the axis.
            const QString text = QStringLiteral("%1 %2 %3")
                                     .arg(QString(QChar(0x27E8)),
                                         elidedSpanText(core::calendar::checked::saturatingSubtract(
                                             segment.realEnd, segment.realStart)),
                                         QString(QChar(0x27E9)));
            // The chip is centred on the gap and may be wider than it: a gap from 200 to 240 with
            // 60 px of text gives a chip from 186 that is 68 px wide.
            const int width = fm.horizontalAdvance(text);
            const int centre = (x1 + x2) / 2;
            chips.push_back({ QRect(centre - width / 2 - 4, axisY - fm.height() / 2 - 2, width + 8, fm.height() + 4),
                text, false, x1, x2 });
        }
    }
    // Chips that would crowd each other: the first of them is kept.
    std::vector<app::timeline::LabelExtent> extents;
    // The 4 px of padding on each side are taken off again, so that the spacing is measured from
    // text to text.
    for (const GapMarker &chip : chips)
        extents.push_back({ chip.rect.left() + 4, chip.rect.width() - 8 });
    const std::vector<bool> shown = paintVisibleMask(extents);
    std::vector<GapMarker> markers;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        if (shown[i])
            markers.push_back(std::move(chips[i]));
    }
    markers.insert(markers.end(), std::make_move_iterator(expanded.begin()), std::make_move_iterator(expanded.end()));
    return markers;
}

// Shades the gaps first and then sets the chips over them. The shading is taken from the segments
// themselves, as the list of markers lacks the gaps whose chip was dropped.
void TimelinePanel::paintElidedGaps(QPainter &painter, int axisY)
{
    const QFontMetrics fm = painter.fontMetrics();
    const QPalette &pal = palette();
    const int w = effectiveWidth();
    const int bottom = plotBottom();
    // Every elided gap is shaded, its chip shown or not.
    for (const app::timeline::CompressionSegment &segment : m_compression.segments()) {
        if (segment.expanded || !segment.compressed)
            continue;
        const int x1 = xForDisplayMinute(segment.displayStart);
        const int x2 = xForDisplayMinute(segment.displayEnd);
        if (x2 < kPaintGutter || x1 > w)
            continue;
        // At least one pixel wide, so that a gap shortened to nothing at this zoom still leaves a
        // trace.
        painter.fillRect(QRect(x1, kPaintRuler, std::max(x2 - x1, 1), bottom - kPaintRuler),
            withAlpha(pal.color(QPalette::WindowText), 24));
    }
    for (const GapMarker &marker : gapMarkers(fm, axisY)) {
        // The opaque base hides the axis line and the shading behind the text. The markers of
        // opened gaps get a tint on top, which sets them apart from the chips of closed ones.
        painter.setPen(Qt::NoPen);
        painter.setBrush(pal.color(QPalette::Base));
        painter.drawRoundedRect(marker.rect, 3.0, 3.0);
        if (marker.expanded) {
            painter.setBrush(withAlpha(pal.color(QPalette::WindowText), 30));
            painter.drawRoundedRect(marker.rect, 3.0, 3.0);
        }
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(marker.rect, Qt::AlignCenter, marker.text);
    }
}

// Works in two steps: measure the names of all markers, let labelRows spread them over rows, then
// draw lines and names. Lines are drawn for markers on the axis, with or without a name.
void TimelinePanel::paintMarkers(QPainter &painter)
{
    if (!m_workspace)
        return;
    const std::vector<core::timeline::TimelineMarker> &markers = m_workspace->project().timelineMarkers();
    if (markers.empty())
        return;
    const QFontMetrics fm = painter.fontMetrics();
    const QPalette &pal = palette();
    const int axisRight = kPaintGutter + axisWidth();
    const int bottom = plotBottom();
    std::vector<int> xs;
    std::vector<int> starts;
    std::vector<int> widths;
    for (const core::timeline::TimelineMarker &marker : markers) {
        const int x = xForInstant(marker.instant);
        xs.push_back(x);
        starts.push_back(x + 4);
        // Markers off the axis or without a name enter with a width of 0. They stay in the lists
        // so that xs, starts, widths and rows keep the same index as markers.
        const bool onAxis = x >= kPaintGutter && x <= axisRight;
        widths.push_back(onAxis && !marker.name.isEmpty() ? fm.horizontalAdvance(marker.name) + 6 : 0);
    }
    const std::vector<int> rows = app::timeline::labelRows(starts, widths);
    const int rowH = fm.height() + 2;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const int x = xs[i];
        if (x < kPaintGutter || x > axisRight)
            continue;
        const core::timeline::TimelineMarker &marker = markers[i];
        if (marker.isNow)
            painter.setPen(QPen(pal.color(QPalette::Highlight), 2.0, Qt::SolidLine));
        else
            painter.setPen(QPen(withAlpha(pal.color(QPalette::WindowText), 150), 1.0, Qt::DashLine));
        painter.drawLine(x, 0, x, bottom);
        if (marker.name.isEmpty() || i >= rows.size())
            continue;
        // Uses the same start and width that were handed to labelRows, or names could run into
        // each other. With a font 16 px high, row 1 begins at y = 19.
        const QRect label(x + 4, rowH * rows[i] + 1, fm.horizontalAdvance(marker.name) + 6, rowH);
        painter.fillRect(label, withAlpha(pal.color(QPalette::Base), 200));
        painter.setPen(marker.isNow ? pal.color(QPalette::Highlight) : pal.color(QPalette::WindowText));
        painter.drawText(label.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, marker.name);
    }
}

// Shows the date that the running drag would give, next to the pointer. There is nothing to show
// unless an event is being moved or resized.
void TimelinePanel::paintDragTip(QPainter &painter)
{
    if (m_moveEventId.isNull() && m_resizeEventId.isNull())
        return;
    qint64 instant = 0;
    // A resize is asked for first. It shows the edge being dragged: the start of the part that
    // splitSpanAt returns, or that start plus its length. A move shows the original start shifted
    // by the distance so far.
    if (!m_resizeEventId.isNull()) {
        const app::timeline::SpanPart part = app::timeline::splitSpanAt(
            m_resizeOriginStart, m_resizeOriginDuration, m_resizeStartEdge, m_resizeEdgeMinute);
        instant = m_resizeStartEdge ? part.start : core::calendar::checked::saturatingAdd(part.start, part.length);
    } else {
        instant = core::calendar::checked::saturatingAdd(m_moveOriginStart, m_moveDeltaMinutes);
    }
    const QString text = activeReckoningRecord().formatInstant(instant);
    const QFontMetrics fm = painter.fontMetrics();
    const int w = fm.horizontalAdvance(text) + 14;
    const int h = fm.height() + 4;
    // Kept inside the widget: with 400 px of width, a tip of 120 and the pointer at 350, the tip
    // goes to 280 instead of 364. The inner max matters in a widget smaller than the tip, where
    // the upper bound would fall below 0, which std::clamp does not allow.
    const int x = std::clamp(m_dragCursorPos.x() + 14, 0, std::max(width() - w, 0));
    const int y = std::clamp(m_dragCursorPos.y() - h - 14, 0, std::max(height() - h, 0));
    const QPalette &pal = palette();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(pal.color(QPalette::Highlight), 1.0));
    painter.setBrush(pal.color(QPalette::ToolTipBase));
    painter.drawRoundedRect(QRect(x, y, w, h), 3.0, 3.0);
    painter.setPen(pal.color(QPalette::ToolTipText));
    painter.drawText(QRect(x, y, w, h), Qt::AlignCenter, text);
}

// Draws the overview: a background, a tick for the starts of events, and over them the window that
// marks the part in view. Ticks and window are both placed by stripRange(), so they share one
// scale.
void TimelinePanel::paintDensityStrip(QPainter &painter)
{
    const QRect strip = densityStripRect();
    const QPalette &pal = palette();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawRect(strip);
    const app::timeline::VisibleRange visible = stripRange();
    const app::timeline::MinuteRange range { visible.start, visible.end };
    painter.setBrush(withAlpha(pal.color(QPalette::Highlight), 70));
    // The ticks are positions within the strip, so its left edge is added here. They leave 4 px
    // free above and below.
    for (const auto &[x, width] : densityStripTicks())
        painter.drawRect(QRect(strip.left() + x, strip.top() + 4, width, 34 - 8));
    const app::timeline::ThumbExtent window = app::timeline::overviewThumbExtent(
        range, strip.width(), m_viewport.startMinute(), m_viewport.endMinute(), 12);
    painter.setBrush(withAlpha(pal.color(QPalette::Highlight), 50));
    painter.setPen(QPen(pal.color(QPalette::Highlight), 1.0));
    painter.drawRect(QRect(strip.left() + window.left, strip.top(), window.right - window.left, 34 - 1));
}

// Returns a reference to the kept list, so the contents may change with the next call that finds a
// different key.
const std::vector<std::pair<int, int>> &TimelinePanel::densityStripTicks() const
{
    // The ticks follow the events' starts and the strip's range, not the
    // view: a zoom or pan within the range draws the same ones. The starts
    // are made with the box metrics, for the model as it then was.
    const int width = densityStripRect().width();
    const app::timeline::VisibleRange visible = stripRange();
    // Stands in for a comparison of the starts themselves: the first element of the metrics' key,
    // or the highest number as long as no metrics have been made.
    const quint64 startsFor = m_boxMetricsKey ? std::get<0>(*m_boxMetricsKey) : ~quint64(0);
    auto key = std::make_tuple(startsFor, m_sortedStarts.size(), width, visible.start, visible.end);
    if (m_stripTicksKey != key) {
        m_stripTicks = app::timeline::overviewStartTicks(m_sortedStarts, { visible.start, visible.end }, width);
        m_stripTicksKey = std::move(key);
    }
    return m_stripTicks;
}

// Writes the names and value ranges beside the series lanes. It runs before the clip of the plot
// is set, because the texts lie in the name column.
void TimelinePanel::paintSeriesGutter(QPainter &painter, const QFontMetrics &fm)
{
    const QColor dim = withAlpha(palette().color(QPalette::WindowText), 150);
    int y = eventAreaBottom();
    for (const SeriesLane &lane : m_seriesLanes) {
        if (lane.hidden)
            continue;
        const int h = lane.collapsed ? 22 : 64;
        painter.setPen(lane.color);
        painter.drawText(4, y + 14, fm.elidedText(lane.name, Qt::ElideRight, 88));
        // An open lane is 64 px high and has room for the highest value under the name and the
        // lowest near its bottom edge. A collapsed one has 22 px, enough for the name alone.
        if (!lane.collapsed) {
            painter.setPen(dim);
            painter.drawText(4, y + 28, QString::number(lane.maxValue, 'g', 4));
            painter.drawText(4, y + 58, QString::number(lane.minValue, 'g', 4));
        }
        y += h;
    }
}

// Turns the points into pixels once and uses them three times: for the area, the line and the
// dots. A lane without points keeps its empty frame.
void TimelinePanel::paintSeriesLane(QPainter &painter, const SeriesLane &lane, int top, int height)
{
    painter.setBrush(withAlpha(lane.color, 14));
    painter.setPen(QPen(withAlpha(lane.color, 95), 1.0));
    painter.drawRoundedRect(QRect(kPaintGutter, top + 1, axisWidth(), height - 2), 6.0, 6.0);
    if (lane.points.empty())
        return;
    std::vector<QPointF> samples;
    samples.reserve(lane.points.size());
    for (const SeriesPoint &point : lane.points) {
        samples.emplace_back(xForInstant(point.instant),
            app::timeline::seriesPixelY(point.value, lane.minValue, lane.maxValue, top, height));
    }
    const auto shape = viewSettings().seriesShape;
    QPolygonF curve;
    // For the stepped shape a corner is put in before each sample but the first, at the new x and
    // the old y: (10, 5) and (20, 8) become (10, 5), (20, 5), (20, 8). The value is held until the
    // next sample and then jumps.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (shape == core::timeline::TimelineSeriesShape::stepped && i > 0)
            curve.append(QPointF(samples[i].x(), samples[i - 1].y()));
        curve.append(samples[i]);
    }
    if (shape == core::timeline::TimelineSeriesShape::area) {
        const double base = top + height - 2.0;
        QPolygonF area = curve;
        area.append(QPointF(curve.last().x(), base));
        area.append(QPointF(curve.first().x(), base));
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(lane.color, 45));
        painter.drawPolygon(area, Qt::OddEvenFill);
    }
    painter.setPen(QPen(lane.color, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(curve);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lane.color);
    // The dots mark the samples themselves, not the corners added for the stepped shape.
    for (const QPointF &sample : samples)
        painter.drawEllipse(sample, 2.5, 2.5);
}

// Places the legend at the top right and draws it, from its kept picture when there is one. Its
// width depends on the longest label, and the left edge follows from that, since the right edge is
// fixed at axisWidth() + 90, 6 px short of the plot's end.
void TimelinePanel::paintLegend(QPainter &painter)
{
    if (m_legend.empty())
        return;
    // The legend changes only with the model, and its width gives its place.
    const SpriteKey key { kLegendSprite, 0 };
    if (m_useSprites) {
        const QSize kept = m_sprites.keptSize(key);
        // The place is worked out from the picture's size, which saves measuring the labels. The
        // picture is a pixel larger on every side: taking off 2 gives the box's width, and the
        // last 1 and the 41, for a box at 42, step out to the picture's corner.
        if (!kept.isEmpty() && m_sprites.drawKept(painter, key, QPoint(axisWidth() + 90 - (kept.width() - 2) - 1, 41)))
            return;
    }
    const QFontMetrics fm = painter.fontMetrics();
    const int n = int(m_legend.size());
    // Up to eight entries are listed, and one more row counts the rest: ten entries give eight
    // rows and "+2 more", nine rows in all.
    const int shown = std::min(n, 8);
    const QString more = n > 8 ? tr("+%n more", nullptr, n - 8) : QString();
    int maxW = n > 8 ? fm.horizontalAdvance(more) : 0;
    for (int i = 0; i < shown; ++i)
        maxW = std::max(maxW, fm.horizontalAdvance(m_legend[std::size_t(i)].label));
    const int rows = shown + (n > 8 ? 1 : 0);
    // The 29 px are 23 before the text, for the swatch and its margins, and 6 after it. With an
    // axis of 800 and a longest label of 100 the box is 129 wide and runs from 761 to 890.
    const int x = axisWidth() - (maxW + 29) + 90;
    const QRect box(x, 42, maxW + 29, rows * 18 + 6);
    if (m_useSprites) {
        m_sprites.draw(painter, key, box.adjusted(-1, -1, 1, 1),
            [&](QPainter &target) { paintLegendBox(target, box, x, maxW, more); });
        return;
    }
    paintLegendBox(painter, box, x, maxW, more);
}

// Draws the box at the place paintLegend worked out, into a picture or straight to the panel. The
// rows of 18 px, starting 3 px below the top of the box at 42, must match the height computed
// there.
void TimelinePanel::paintLegendBox(QPainter &painter, const QRect &box, int x, int maxW, const QString &more)
{
    const QFontMetrics fm = painter.fontMetrics();
    const QPalette &pal = palette();
    const int n = int(m_legend.size());
    const int shown = std::min(n, 8);
    painter.setPen(QPen(withAlpha(pal.color(QPalette::WindowText), 70), 1.0));
    painter.setBrush(withAlpha(pal.color(QPalette::Base), 225));
    painter.drawRoundedRect(box, 4.0, 4.0);
    for (int i = 0; i < shown; ++i) {
        const LegendEntry &entry = m_legend[std::size_t(i)];
        const int r = 45 + 18 * i;
        const QRect swatch(x + 6, r + 3, 11, 11);
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.color);
        painter.drawRoundedRect(swatch, 2.0, 2.0);
        // A negative shape means that the entry has no emblem. Otherwise it is drawn in the 7 px
        // square inside the swatch, in white or black by the same brightness rule as on the event
        // boxes.
        if (entry.shape >= 0) {
            painter.setBrush(paintLuma(entry.color) < 0.5 ? Qt::white : Qt::black);
            paintEmblem(painter, QRectF(swatch).adjusted(2, 2, -2, -2), entry.shape);
        }
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(QRect(x + 23, r, maxW + 6, 18), Qt::AlignLeft | Qt::AlignVCenter,
            fm.elidedText(entry.label, Qt::ElideRight, maxW + 6));
    }
    if (n > 8) {
        painter.setPen(withAlpha(pal.color(QPalette::WindowText), 150));
        // The ninth row, at y = 189. It has no swatch, so its text starts at the swatch's edge.
        painter.drawText(QRect(x + 6, 45 + 18 * 8, maxW + 17, 18), Qt::AlignLeft | Qt::AlignVCenter, more);
    }
}

} // namespace iw::desktop::timeline
