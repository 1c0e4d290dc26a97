// Pixel geometry: painting, hit testing, hover and the keyboard share one
// layout of the current zoom, scroll, selection and drag, computed when any
// of them (or the model, or the font) changed since the last one, so a
// repaint or a mouse move over an unchanged view lays out nothing.

#include "desktop/timeline/timelinepanel.h"

#include "app/timeline/timelineaxis.h"
#include "app/workspace/workspace.h"
#include "core/calendar/checkedmath.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinerecords.h"
#include "desktop/timeline/stemlayer.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPaintDevice>

#include <algorithm>
#include <cmath>

namespace iw::desktop::timeline {

namespace {

// Pixels left of the axis: the axis runs from x = 96 to 96 + axisWidth(), and both the cull window
// and the era rectangles are measured from these two ends.
constexpr int kLayoutGutter = 96;
// Boxes further than this beyond either end of the axis are left out before
// packing, so the cost follows the events near the window.
constexpr int kCullMargin = 512;
// Must stay above zero, since the pan offset is divided by it. A larger step lets longer pans
// reuse the kept layout but packs more boxes beyond the right end.
constexpr qint64 kCullStep = 256;

} // namespace

// Of these metrics, layoutKey copies the area, row height, spacing, lane gap and bar thickness;
// the rest are constants here. A metric that starts to depend on a setting has to join LayoutKey
// too, or layoutFor would hand back a layout made with the old value.
app::timeline::TimelineLayoutMetrics TimelinePanel::layoutParams(const QFontMetrics &fm) const
{
    const core::timeline::TimelineViewSettings &settings = viewSettings();
    const bool compact = settings.density == core::timeline::TimelineDensity::compact;
    app::timeline::TimelineLayoutMetrics metrics;
    metrics.area = plotRect();
    // A stored height of zero or less means "follow the font": a font 15 pixels high gives rows of
    // 17 when compact and 21 otherwise. A positive one ignores the font and is held to 12..64.
    metrics.rowHeight
        = settings.rowHeight > 0 ? std::clamp(settings.rowHeight, 12, 64) : fm.height() + (compact ? 2 : 6);
    metrics.spacing = compact ? 2 : 4;
    metrics.laneGap = compact ? 6 : 10;
    metrics.axisGap = 30;
    metrics.minBoxWidth = 46;
    metrics.barThickness = settings.eventSize > 0 ? std::clamp(settings.eventSize, 3, 16) : 6;
    metrics.barGap = 2;
    return metrics;
}

// For a box that is not expanded this gives the same width as ensureBoxMetrics caches, so the
// glyph test and the 26 and 16 pixel paddings must change in both places together. computeLayout
// calls it just for expanded boxes, whose detail lines the cache leaves out.
int TimelinePanel::labelWidth(const EventBox &box, const QFontMetrics &fm, int colorMode) const
{
    const QString &text = m_ordinalMode ? box.title : box.label;
    bool glyph = box.hasChildren;
    // A box whose own style colour parses takes no slot from the colour key, so without children
    // it gets the narrower padding.
    if (!glyph && !QColor::fromString(box.styleColor).isValid()) {
        const auto cell = app::timeline::colorSlotForKey(m_colorKeyIndex, colorKeyFor(box, colorMode));
        glyph = cell.has_value();
    }
    int width = fm.horizontalAdvance(text) + (glyph ? 26 : 16);
    if (m_expandedEvents.contains(box.id)) {
        for (const QString &line : box.details)
            width = std::max(width, fm.horizontalAdvance(line) + 16);
        // The cap covers the title as well as the details, and applies to expanded boxes alone: a
        // text advance of 500 gives 516 when collapsed and 420 when expanded.
        width = std::min(width, 420);
    }
    return width;
}

// Drops both caches. The new generation is part of both keys, and clearing m_layoutValid also
// closes the shortcut in layoutFor that moves the old layout, whose boxes may no longer exist.
void TimelinePanel::modelChanged()
{
    ++m_modelGeneration;
    m_layoutValid = false;
    m_boxMetricsKey.reset();
}

// Fills m_boxMetrics and m_boxPlacing, both indexed by lane and then by box exactly as m_lanes is.
// The lanes, the compression, the ordinal mode and the colour key index are read here but are not
// in the key, so a change to one of them shows up only with a new model generation.
void TimelinePanel::ensureBoxMetrics(const QFontMetrics &fm, const QString &fontKey, int dpi, int colorMode) const
{
    auto key = std::make_tuple(m_modelGeneration, fontKey, dpi, colorMode);
    // After modelChanged the stored key is empty and equals no key, which forces the rebuild.
    if (m_boxMetricsKey == key)
        return;
    // Collapsed lanes get entries too, so that a lane index and box index from m_lanes are valid
    // in these arrays without translation.
    m_boxMetrics.assign(m_lanes.size(), {});
    m_boxPlacing.assign(m_lanes.size(), {});
    // The widths leave out expansion, which the layout adds per box.
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        const Lane &lane = m_lanes[i];
        std::vector<BoxMetrics> &metrics = m_boxMetrics[i];
        std::vector<BoxPlacing> &placing = m_boxPlacing[i];
        metrics.reserve(lane.boxes.size());
        placing.reserve(lane.boxes.size());
        for (const EventBox &box : lane.boxes) {
            BoxMetrics entry;
            BoxPlacing place;
            // Positions are kept in display minutes, after gap compression but before zoom and
            // scroll, so panning and zooming reuse them and boxSpans has just the scaling left to
            // do.
            place.displayStart = m_compression.displayFromReal(box.startMinute);
            place.displayEnd = m_compression.displayFromReal(box.endMinute);
            place.id = box.id;
            entry.dateQualifier = box.dateQualifier;
            const QString &text = m_ordinalMode ? box.title : box.label;
            bool glyph = box.hasChildren;
            if (!glyph && !QColor::fromString(box.styleColor).isValid())
                glyph = app::timeline::colorSlotForKey(m_colorKeyIndex, colorKeyFor(box, colorMode)).has_value();
            entry.textAdvance = fm.horizontalAdvance(text);
            place.labelWidth = entry.textAdvance + (glyph ? 26 : 16);
            entry.colour = eventColor(box, int(i), colorMode);
            QColor stem = entry.colour;
            stem.setAlpha(110);
            entry.stemColour = StemLayer::premultipliedArgb(stem);
            QColor bar = entry.colour;
            bar.setAlpha(180);
            entry.barColour = StemLayer::premultipliedArgb(bar);
            metrics.push_back(entry);
            placing.push_back(place);
        }
    }
    // Starts from all lanes, including collapsed ones, in ascending order; boxes that start
    // together each keep their own entry.
    m_sortedStarts.clear();
    for (const std::vector<BoxPlacing> &lane : m_boxPlacing) {
        for (const BoxPlacing &box : lane)
            m_sortedStarts.push_back(box.displayStart);
    }
    std::sort(m_sortedStarts.begin(), m_sortedStarts.end());
    m_boxMetricsKey = std::move(key);
}

// Gathers what the geometry depends on, so that comparing two keys tells whether a layout can be
// kept. Whether a lane is collapsed is not in it: such a change has to invalidate the layout by
// another route, such as modelChanged.
TimelinePanel::LayoutKey TimelinePanel::layoutKey(const QFontMetrics &fm, const QString &fontKey, int dpi) const
{
    const app::timeline::TimelineLayoutMetrics metrics = layoutParams(fm);
    LayoutKey key;
    key.modelGeneration = m_modelGeneration;
    key.fontKey = fontKey;
    key.dpi = dpi;
    key.colorMode = colorMode();
    key.area = metrics.area;
    key.rowHeight = metrics.rowHeight;
    key.spacing = metrics.spacing;
    key.laneGap = metrics.laneGap;
    key.barThickness = metrics.barThickness;
    key.axisWidth = axisWidth();
    key.viewport = m_viewport;
    key.expanded = m_expandedEvents;
    key.resizeEventId = m_resizeEventId;
    // Drag fields are copied only during a drag, so values left over from an earlier one cannot
    // make two otherwise equal keys differ.
    if (!m_resizeEventId.isNull()) {
        key.resizeStartEdge = m_resizeStartEdge;
        key.resizeOriginStart = m_resizeOriginStart;
        key.resizeOriginDuration = m_resizeOriginDuration;
        key.resizeEdgeMinute = m_resizeEdgeMinute;
    }
    key.moveEventId = m_moveEventId;
    if (!m_moveEventId.isNull()) {
        key.moveDeltaMinutes = m_moveDeltaMinutes;
        // The selection matters to the geometry only while it is being moved, so selecting boxes
        // without dragging them keeps the layout.
        key.moving = m_selectedEvents;
    }
    return key;
}

// Has three outcomes: an equal key returns the kept layout, a pure pan shifts it, and anything
// else computes it again. The reference is to m_layout, which a later call may change in place.
const TimelinePanel::Layout &TimelinePanel::layoutFor(const QFontMetrics &fm, const QString &fontKey, int dpi) const
{
    LayoutKey key = layoutKey(fm, fontKey, dpi);
    if (m_layoutValid && key == m_layoutKey)
        return m_layout;
    // Counts each change of the layout, whether moved or computed. m_layoutBase keeps the serial
    // of the last full computation and m_layoutMoved the pixels moved since: computed at serial 7,
    // then panned by -12 and +5, gives serial 9, base 7 and moved -7.
    ++m_layoutSerial;
    // A pan alone moves every box by the same whole pixels (see
    // xForDisplayMinute): when each box is moved alike and none crosses the
    // cull margins, the layout is the kept one moved.
    LayoutKey unpanned = key;
    // With the old start minute put in, the keys are equal exactly when the start was the sole
    // difference; a pan combined with a zoom, resize or drag step fails the comparison.
    unpanned.viewport.setStartMinute(m_layoutKey.viewport.startMinute());
    if (m_layoutValid && unpanned == m_layoutKey) {
        // The new spans go into the second buffer because m_layoutSpans must still describe the
        // kept layout for the comparison.
        boxSpans(m_movedSpans, fm, fontKey, dpi);
        if (const std::optional<int> dx = uniformMove(m_layoutSpans, m_movedSpans)) {
            ++m_layoutPasses;
            moveLayout(m_layout, *dx);
            // From here m_layoutSpans has to match the layout as moved; otherwise the next pan
            // would measure its distance from outdated positions.
            std::swap(m_layoutSpans, m_movedSpans);
            m_layoutKey = std::move(key);
            m_layoutMoved += *dx;
            return m_layout;
        }
        // The pan was not uniform, but its spans are already right for the new view, so they are
        // handed to computeLayout instead of being worked out twice.
        std::swap(m_layoutSpans, m_movedSpans);
    } else {
        boxSpans(m_layoutSpans, fm, fontKey, dpi);
    }
    computeLayout(m_layoutSpans, fm, fontKey, dpi, m_layout);
    m_layoutValid = true;
    m_layoutKey = std::move(key);
    m_layoutBase = m_layoutSerial;
    m_layoutMoved = 0;
    return m_layout;
}

// Writes one span for each box of each lane that is not collapsed, in lane and then box order,
// including boxes outside the cull window. computeLayout walks the list with a running index, so
// both must skip the same lanes and nothing else.
void TimelinePanel::boxSpans(std::vector<BoxSpan> &spans, const QFontMetrics &fm, const QString &fontKey, int dpi) const
{
    spans.clear();
    ensureBoxMetrics(fm, fontKey, dpi, colorMode());
    const auto [cullLeft, cullRight] = cullWindow();
    const XScale scale = xScale();
    const bool resizing = !m_resizeEventId.isNull();
    const bool moving = !m_moveEventId.isNull();
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        const Lane &lane = m_lanes[i];
        if (lane.collapsed)
            continue;
        const std::vector<BoxPlacing> &placing = m_boxPlacing[i];
        for (std::size_t b = 0; b < lane.boxes.size(); ++b) {
            const EventBox &box = lane.boxes[b];
            qint64 displayStart = placing[b].displayStart;
            qint64 displayEnd = placing[b].displayEnd;
            // A resized box is placed from the origin saved for the drag and the current edge, not
            // from its stored minutes. This case comes first, so it wins if a move is under way as
            // well.
            if (resizing && box.id == m_resizeEventId) {
                const app::timeline::SpanPart part = app::timeline::splitSpanAt(
                    m_resizeOriginStart, m_resizeOriginDuration, m_resizeStartEdge, m_resizeEdgeMinute);
                displayStart = m_compression.displayFromReal(part.start);
                displayEnd
                    = m_compression.displayFromReal(core::calendar::checked::saturatingAdd(part.start, part.length));
            } else if (moving && m_selectedEvents.contains(box.id)) {
                // Both ends are converted separately because a span moved into or out of a
                // compressed gap can change its displayed length. The saturating sum keeps an
                // extreme drag from overflowing the minute count.
                displayStart = m_compression.displayFromReal(
                    core::calendar::checked::saturatingAdd(box.startMinute, m_moveDeltaMinutes));
                displayEnd = m_compression.displayFromReal(
                    core::calendar::checked::saturatingAdd(box.endMinute, m_moveDeltaMinutes));
            }
            const int x1 = scale.x(displayStart);
            // Most events are instants, whose end needs no second conversion.
            const int right = displayEnd == displayStart ? x1 : std::max(x1, scale.x(displayEnd));
            // A box is kept if its span touches the window, so one that starts far to the left and
            // ends far to the right stays. The label's width is not considered; the margin is what
            // leaves room for labels that begin outside the view.
            spans.push_back({ x1, right, right >= cullLeft && x1 <= cullRight });
        }
    }
}

// Example: an offset of 600 lies 88 past the step at 512, so the window runs from 96 - 512 - 88 =
// -504 to axisRight + 680. At offset 610 both ends are 10 pixels further left, just as the boxes
// are.
std::pair<int, int> TimelinePanel::cullWindow() const
{
    // The window moves in steps of kCullStep pixels rather than with every
    // pan, so that a pan within a step leaves out the same boxes and the
    // layout can be moved; each side keeps at least kCullMargin pixels.
    const qint64 offset = viewOffsetPixels();
    // Flooring keeps the slack within 0..255 for negative offsets too: -10 gives 246, so the
    // window does not jump as the view passes zero.
    const int slack = int(offset - core::calendar::checked::floorDivide(offset, kCullStep) * kCullStep);
    const int axisRight = axisWidth() + kLayoutGutter;
    return { kLayoutGutter - kCullMargin - slack, axisRight + kCullMargin + kCullStep - slack };
}

// Yields the distance that each box moved, or nothing if they disagree. Starts at 100 and 300 that
// become 88 and 288 give -12 if the right ends follow; a second start at 289 gives nothing, and
// the caller packs again.
std::optional<int> TimelinePanel::uniformMove(const std::vector<BoxSpan> &from, const std::vector<BoxSpan> &to) const
{
    if (from.size() != to.size())
        return std::nullopt;
    // Has to come before front(), which must not be called on an empty vector. With no boxes, a
    // move by zero is correct.
    if (from.empty())
        return 0;
    const int dx = to.front().x1 - from.front().x1;
    for (std::size_t i = 0; i < from.size(); ++i) {
        // The right end is compared as well, since bars depend on it, and so is the kept flag,
        // since a box that enters or leaves the window can change the packing.
        if (to[i].x1 - from[i].x1 != dx || to[i].right - from[i].right != dx || to[i].kept != from[i].kept)
            return std::nullopt;
    }
    return dx;
}

// Shifts only horizontal positions. Rows, order and the box index arrays depend on how boxes lie
// relative to each other, which a uniform move does not alter.
void TimelinePanel::moveLayout(Layout &layout, int dx)
{
    for (app::timeline::EventBoxLayout &box : layout.model.boxes) {
        box.rect.translate(dx, 0);
        box.stem.translate(dx, 0);
        if (!box.bar.isNull())
            box.bar.translate(dx, 0);
    }
}

// Expects spans that boxSpans made for the same model, view and drag. It turns the kept ones into
// lane items, puts these in the layout model's order and lets layoutTimeline place them, while
// boxLane and boxIndex record which source box each placed box stands for.
void TimelinePanel::computeLayout(
    const std::vector<BoxSpan> &spans, const QFontMetrics &fm, const QString &fontKey, int dpi, Layout &layout) const
{
    ++m_layoutPasses;
    const app::timeline::TimelineLayoutMetrics metrics = layoutParams(fm);
    std::vector<int> sides(m_lanes.size(), 0);
    for (std::size_t i = 0; i < m_lanes.size(); ++i)
        sides[i] = m_lanes[i].isLifespanLane ? 1 : 0;
    sides = app::timeline::defaultLaneSides(sides);

    const int mode = colorMode();
    ensureBoxMetrics(fm, fontKey, dpi, mode);
    layout.bandLane.clear();
    layout.boxLane.clear();
    layout.boxIndex.clear();
    layout.laneFirstBox.clear();
    layout.bandLane.reserve(m_lanes.size());
    layout.laneFirstBox.reserve(m_lanes.size() + 1);
    layout.boxIndex.reserve(spans.size());
    layout.boxLane.reserve(spans.size());
    // laneFirstBox holds running totals with one entry more than there are lanes, so lane i owns
    // the boxes from entry i up to, but not including, entry i + 1. Lanes with 3, 0 and 2 kept
    // boxes give 0, 3, 3, 5.
    layout.laneFirstBox.push_back(0);
    // The specs live in a member so that their item vectors keep their capacity between layouts;
    // each lane's items are therefore cleared before they are filled.
    std::vector<app::timeline::LaneSpec> &specs = m_laneSpecs;
    specs.resize(m_lanes.size());
    // A lane's boxes sorted into the layout model's order, with their box
    // indices; only lanes whose starts are out of order need it.
    std::vector<std::pair<app::timeline::LaneItem, int>> sorting;
    const auto before
        = [](const std::pair<app::timeline::LaneItem, int> &p, const std::pair<app::timeline::LaneItem, int> &q) {
              return app::timeline::startsBefore(p.first, q.first);
          };
    const bool anyExpanded = !m_expandedEvents.empty();
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        const Lane &lane = m_lanes[i];
        const std::vector<BoxPlacing> &placing = m_boxPlacing[i];
        app::timeline::LaneSpec &spec = specs[i];
        spec.side = sides[i];
        spec.showBars = true;
        spec.items.clear();
        layout.bandLane.push_back(int(i));
        const std::size_t first = layout.boxIndex.size();
        if (!lane.collapsed) {
            // Lifespan labels are at least as wide as the span they cover. In ordinal mode the
            // items are passed on with no length, so there is no span to fill.
            const bool widenToSpan = lane.isLifespanLane && !m_ordinalMode;
            for (std::size_t b = 0; b < lane.boxes.size(); ++b) {
                // The index advances before the kept test, because culled boxes have spans too;
                // advancing later would give each following box its neighbour's span.
                const BoxSpan &span = spans[next++];
                if (!span.kept)
                    continue;
                const BoxPlacing &place = placing[b];
                const int x1 = span.x1;
                const int right = span.right;
                const bool expanded = anyExpanded && m_expandedEvents.contains(place.id);
                // One row for the title and at most four for details: six detail lines give 5
                // rows, none gives 1.
                const int rows = expanded ? std::min(int(lane.boxes[b].details.size()), 4) + 1 : 1;
                int width = expanded ? labelWidth(lane.boxes[b], fm, mode) : place.labelWidth;
                if (widenToSpan)
                    width = std::max(width, right - x1);
                spec.items.push_back({ place.id, x1, m_ordinalMode ? x1 : right, width, rows });
                layout.boxIndex.push_back(int(b));
            }
        }
        // In the layout model's own order (by start x, then id), so the
        // placed boxes come back in this order and each finds its box.
        std::vector<app::timeline::LaneItem> &items = spec.items;
        // Sorts the items in [from, to) together with their entries in boxIndex, which would
        // otherwise point at the wrong boxes. The item positions count from the lane's first box,
        // hence the offset by first.
        const auto sortRange = [&](std::size_t from, std::size_t to) {
            sorting.clear();
            for (std::size_t k = from; k < to; ++k)
                sorting.emplace_back(items[k], layout.boxIndex[first + k]);
            std::sort(sorting.begin(), sorting.end(), before);
            for (std::size_t k = from; k < to; ++k) {
                items[k] = sorting[k - from].first;
                layout.boxIndex[first + k] = sorting[k - from].second;
            }
        };
        const bool startsInOrder = std::is_sorted(items.begin(), items.end(),
            [](const app::timeline::LaneItem &a, const app::timeline::LaneItem &b) { return a.x1 < b.x1; });
        if (startsInOrder) {
            // A lane's boxes come by start, so their x are mostly in order
            // already: only boxes that start on the same pixel need sorting.
            std::size_t run = 0;
            // Walks over runs of equal x: for starts at 10, 20, 20, 35 only the two at 20 are
            // sorted, to settle their order by id.
            while (run < items.size()) {
                std::size_t runEnd = run + 1;
                while (runEnd < items.size() && items[runEnd].x1 == items[run].x1)
                    ++runEnd;
                if (runEnd - run > 1)
                    sortRange(run, runEnd);
                run = runEnd;
            }
        } else {
            // Reached when some start lies left of the one before it, for example when a drag has
            // carried a box past its neighbour.
            sortRange(0, items.size());
        }
        layout.boxLane.insert(layout.boxLane.end(), items.size(), int(i));
        layout.laneFirstBox.push_back(layout.laneFirstBox.back() + int(items.size()));
    }
    app::timeline::layoutTimeline(specs, metrics, layout.model);
}

const TimelinePanel::Layout &TimelinePanel::currentLayout() const
{
    return layoutFor(QFontMetrics(font()), font().key(), logicalDpiY());
}

// Computes a layout from nothing for the current state and leaves m_layout, its key and its spans
// alone. It does count as a layout pass and overwrites m_movedSpans.
TimelinePanel::Layout TimelinePanel::freshLayout() const
{
    const QFontMetrics fm(font());
    // The scratch spans: layoutFor fills them anew before each use.
    boxSpans(m_movedSpans, fm, font().key(), logicalDpiY());
    Layout layout;
    computeLayout(m_movedSpans, fm, font().key(), logicalDpiY(), layout);
    return layout;
}

// Label boxes are tried before bars, so a label wins where the two overlap. Both passes run
// backwards, which prefers the box placed last, and both ignore lifespan lanes.
const TimelinePanel::EventBox *TimelinePanel::eventBoxAt(int x, int y) const
{
    const QPoint point(x, y);
    if (!plotRect().contains(point))
        return nullptr;
    const Layout &layout = currentLayout();
    const auto &boxes = layout.model.boxes;
    const auto inLifespans = [&](std::size_t i) { return m_lanes[std::size_t(layout.boxLane[i])].isLifespanLane; };
    for (std::size_t i = boxes.size(); i-- > 0;) {
        if (!inLifespans(i) && boxes[i].rect.contains(point))
            return findBox(boxes[i].id);
    }
    for (std::size_t i = boxes.size(); i-- > 0;) {
        // Two extra pixels above and below make a thin bar easier to hit: one 6 pixels high
        // responds over 10.
        if (!inLifespans(i) && !boxes[i].bar.isNull() && boxes[i].bar.adjusted(0, -2, 0, 2).contains(point))
            return findBox(boxes[i].id);
    }
    return nullptr;
}

// An event counts if its label or its bar touches the part of the rectangle inside the plot; full
// enclosure is not needed. Lifespan lanes are left out, as in eventBoxAt.
std::vector<ContentId> TimelinePanel::eventsInRect(const QRect &rect) const
{
    const QRect area = rect.intersected(plotRect());
    std::vector<ContentId> ids;
    const Layout &layout = currentLayout();
    for (std::size_t i = 0; i < layout.model.boxes.size(); ++i) {
        const app::timeline::EventBoxLayout &placed = layout.model.boxes[i];
        if (m_lanes[std::size_t(layout.boxLane[i])].isLifespanLane)
            continue;
        if (placed.rect.intersects(area) || (!placed.bar.isNull() && placed.bar.intersects(area)))
            ids.push_back(placed.id);
    }
    return ids;
}

// Returns -1 for the start edge, 1 for the end edge and 0 for neither. Each edge reaches 4 pixels
// to both sides, so the minimum width of 12 leaves the middle pixels 5 to 7 free for grabbing the
// box itself.
int TimelinePanel::resizeEdgeAt(const EventBox &box, int x) const
{
    const int x1 = xForInstant(box.startMinute);
    const int x2 = xForInstant(box.endMinute);
    if (x2 - x1 < 12)
        return 0;
    if (std::abs(x - x1) < 5)
        return -1;
    if (std::abs(x - x2) < 5)
        return 1;
    return 0;
}

bool TimelinePanel::barContains(ContentId id, const QPoint &point) const
{
    const Layout &layout = currentLayout();
    for (const app::timeline::EventBoxLayout &placed : layout.model.boxes) {
        if (placed.id == id && !placed.bar.isNull() && placed.bar.adjusted(0, -2, 0, 2).contains(point))
            return true;
    }
    return false;
}

const app::timeline::CompressionSegment *TimelinePanel::elidedGapAt(int x) const
{
    if (!m_compression.hasCompressedGaps())
        return nullptr;
    for (const app::timeline::CompressionSegment &segment : m_compression.segments()) {
        if (!segment.compressed)
            continue;
        if (x >= xForDisplayMinute(segment.displayStart) - 4 && x <= xForDisplayMinute(segment.displayEnd) + 4)
            return &segment;
    }
    return nullptr;
}

// Only the first 44 pixels from the gap's left end respond, however wide the expanded gap is.
const app::timeline::CompressionSegment *TimelinePanel::expandedGapAt(int x) const
{
    for (const app::timeline::CompressionSegment &segment : m_compression.segments()) {
        if (!segment.expanded)
            continue;
        const int left = xForDisplayMinute(segment.displayStart);
        if (x >= left && x <= left + 44)
            return &segment;
    }
    return nullptr;
}

// The result has one rectangle per era in the project's order, with a null one for an era outside
// the axis, so an index into it is also an index into the eras. Without a workspace or in ordinal
// mode it is empty.
std::vector<QRect> TimelinePanel::eraRects() const
{
    std::vector<QRect> rects;
    if (!m_workspace || m_ordinalMode)
        return rects;
    const int axisRight = kLayoutGutter + axisWidth();
    for (const core::timeline::TimelineEra &era : m_workspace->project().timelineEras()) {
        const int x1 = xForInstant(era.startMinute);
        const int x2 = xForInstant(std::max(era.startMinute, era.endMinute));
        if (x2 <= kLayoutGutter || x1 >= axisRight) {
            rects.emplace_back();
            continue;
        }
        const int left = std::max(x1, kLayoutGutter);
        const int right = std::min(x2, axisRight);
        // An era of no length, or one whose end precedes its start, still gets a width of 1 and
        // stays visible.
        rects.emplace_back(left, 0, std::max(right - left, 1), plotBottom());
    }
    return rects;
}

app::timeline::TickSpacing TimelinePanel::tickLabelWidths(
    const QFontMetrics &fm, const core::calendar::Calendar &calendar) const
{
    using app::timeline::TickUnit;
    app::timeline::TickSpacing spacing;
    const TickUnit units[5] = { TickUnit::minute, TickUnit::hour, TickUnit::day, TickUnit::month, TickUnit::year };
    for (int i = 0; i < 5; ++i)
        spacing.minor[std::size_t(i)] = fm.horizontalAdvance(app::timeline::widestMinorLabel(calendar, units[i])) + 14;
    // Stops before the year, which gets a minor width but no major one. Both arrays use the same
    // index for the same unit.
    for (int i = 0; i < 4; ++i)
        spacing.major[std::size_t(i)] = fm.horizontalAdvance(app::timeline::widestMajorLabel(calendar, units[i])) + 14;
    return spacing;
}

// Finds the timeline by comparing titles with the lane's name, which is why it answers only when
// lanes are grouped by timeline. If two timelines share a title, the first in the project's object
// order is returned; no match gives a null id.
ContentId TimelinePanel::timelineIdForLane(int laneIndex) const
{
    if (laneIndex < 0 || laneIndex >= int(m_lanes.size()) || !m_workspace
        || viewSettings().groupBy != core::timeline::TimelineGroupBy::timeline)
        return {};
    const QString &name = m_lanes[std::size_t(laneIndex)].name;
    for (const auto &[id, object] : m_workspace->project().objects()) {
        const auto *timeline = dynamic_cast<const core::timeline::Timeline *>(object.get());
        if (timeline && timeline->title() == name)
            return id;
    }
    return {};
}

QSize TimelinePanel::exportImageSize(qint64 from, qint64 to, double scale) const
{
    // Subtracting in floating point avoids the overflow that two distant qint64 values could
    // cause, and the minimum of 1 covers an empty or reversed range.
    const long double span = std::max<long double>(
        (long double)m_compression.displayFromReal(to) - (long double)m_compression.displayFromReal(from), 1);
    int series = 0;
    for (const SeriesLane &lane : m_seriesLanes)
        series += lane.hidden ? 0 : 1;
    // The cap of 9e18 lies just below the largest qint64, about 9.22e18, so the conversion back
    // stays in range. Hidden series lanes add no height, and each visible one adds 80.
    return app::timeline::computeExportImageSize(qint64(std::min<long double>(span, 9e18)), scale, kLayoutGutter, 36,
        int(m_lanes.size()), 90, 80 * series, 24, 480, 20000);
}

} // namespace iw::desktop::timeline
