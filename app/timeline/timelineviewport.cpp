#include "app/timeline/timelineviewport.h"

#include "core/calendar/checkedmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace iw::app::timeline {

namespace checked = core::calendar::checked;

namespace {

constexpr double minuteLimit = 9e18;

// hi − lo for hi >= lo: always representable unsigned, even across the
// whole 64-bit range.
std::uint64_t distance(qint64 lo, qint64 hi)
{
    return std::uint64_t(hi) - std::uint64_t(lo);
}

// base + delta, pinned to the largest value when it would pass it.
qint64 advance(qint64 base, std::uint64_t delta)
{
    const std::uint64_t headroom = std::uint64_t(checked::maxValue) - std::uint64_t(base);
    if (delta > headroom)
        return checked::maxValue;
    return qint64(std::uint64_t(base) + delta);
}

// b − a as a double, exact wherever the 64-bit difference is.
double differenceAsDouble(qint64 a, qint64 b)
{
    const checked::CheckedValue difference = checked::subtract(b, a);
    if (difference.overflow == checked::Overflow::none)
        return double(difference.value);
    return double(b) - double(a);
}

int clampedMargin(int marginPx, int width)
{
    return std::clamp(marginPx, 0, width / 4);
}

double clampedZoom(double candidate, double current)
{
    if (!std::isfinite(candidate) || candidate <= 0)
        return current;
    return std::clamp(candidate, TimelineViewport::minMinutesPerPixel, TimelineViewport::maxMinutesPerPixel);
}

} // namespace

qint64 roundedMinutes(double minutes)
{
    if (std::isnan(minutes))
        return 0;
    return qint64(std::llround(std::clamp(minutes, -minuteLimit, minuteLimit)));
}

void TimelineViewport::setWidthPixels(int width)
{
    m_widthPx = std::max(width, 1);
}

qint64 TimelineViewport::visibleMinutes() const
{
    return roundedMinutes(m_widthPx * m_minutesPerPixel);
}

qint64 TimelineViewport::endMinute() const
{
    return checked::saturatingAdd(m_startMinute, visibleMinutes());
}

qint64 TimelineViewport::minuteAtPixel(double x) const
{
    return checked::saturatingAdd(m_startMinute, roundedMinutes(x * m_minutesPerPixel));
}

double TimelineViewport::xForInstant(qint64 minute) const
{
    return double(checked::saturatingSubtract(minute, m_startMinute)) / m_minutesPerPixel;
}

void TimelineViewport::scrollByPixels(double dx)
{
    m_startMinute = checked::saturatingAdd(m_startMinute, roundedMinutes(dx * m_minutesPerPixel));
}

void TimelineViewport::zoomAround(double x, double factor)
{
    if (!std::isfinite(factor) || factor <= 0 || !std::isfinite(x))
        return;
    const qint64 anchor = roundedMinutes(x * m_minutesPerPixel);
    m_minutesPerPixel = clampedZoom(m_minutesPerPixel / factor, m_minutesPerPixel);
    // Both offsets have the sign of x and lie within ±9e18, so their
    // difference cannot overflow; only the move of the start can saturate.
    const qint64 shift = anchor - roundedMinutes(x * m_minutesPerPixel);
    m_startMinute = checked::saturatingAdd(m_startMinute, shift);
}

void TimelineViewport::fitRange(qint64 from, qint64 to, int marginPx)
{
    const int margin = clampedMargin(marginPx, m_widthPx);
    if (to <= from) {
        m_startMinute = checked::saturatingSubtract(from, roundedMinutes(m_widthPx * 0.5 * m_minutesPerPixel));
        return;
    }
    const double candidate = differenceAsDouble(from, to) / std::max(m_widthPx - 2 * margin, 1);
    m_minutesPerPixel = clampedZoom(candidate, m_minutesPerPixel);
    m_startMinute = checked::saturatingSubtract(from, roundedMinutes(margin * m_minutesPerPixel));
}

VisibleRange TimelineViewport::visibleRange(qint64 a, qint64 b, bool include) const
{
    const qint64 start = m_startMinute;
    const qint64 end = endMinute();
    if (!include)
        return { start, end, false };
    const qint64 unionStart = std::min({ a, b, start });
    const qint64 unionEnd = std::max({ a, b, end });
    return { unionStart, unionEnd, distance(unionStart, unionEnd) > distance(start, end) };
}

std::optional<qint64> TimelineViewport::scrollToReveal(qint64 a, qint64 b, int marginPx) const
{
    const qint64 lo = std::min(a, b);
    const qint64 hi = std::max(a, b);
    const int pad = clampedMargin(marginPx, m_widthPx);
    // The zoom is bounded and the pad is at most a quarter of the width, so
    // 2 × padMinutes stays below the visible minutes' own size.
    const qint64 padMinutes = qint64(std::trunc(m_minutesPerPixel * pad));
    const qint64 start = m_startMinute;
    const qint64 end = endMinute();
    if (lo >= start && hi <= end)
        return std::nullopt;
    if (lo >= start) {
        const qint64 visible = visibleMinutes();
        // The span cannot fit between the margins: 2 × padMinutes + (hi − lo) >= visible.
        const qint64 room = visible - 2 * padMinutes;
        if (room <= 0 || distance(lo, hi) >= std::uint64_t(room))
            return checked::saturatingSubtract(lo, padMinutes);
        return checked::saturatingAdd(checked::saturatingSubtract(hi, visible), padMinutes);
    }
    return checked::saturatingSubtract(lo, padMinutes);
}

double overviewXForMinute(const MinuteRange &range, int width, qint64 minute)
{
    const double length = std::max(differenceAsDouble(range.start, range.end), 1.0);
    return differenceAsDouble(range.start, minute) / length * std::max(width, 1);
}

qint64 overviewMinuteAtX(const MinuteRange &range, int width, double x)
{
    if (!std::isfinite(x))
        return range.start;
    const double length = std::max(differenceAsDouble(range.start, range.end), 1.0);
    return checked::saturatingAdd(range.start, roundedMinutes(x / std::max(width, 1) * length));
}

std::vector<std::pair<int, int>> overviewStartTicks(
    const std::vector<qint64> &sortedStarts, const MinuteRange &range, int width)
{
    // One tick per pixel column is all the strip can show: mark the columns,
    // then make each run of marked columns one tick.
    width = std::max(width, 0);
    std::vector<bool> columns(std::size_t(width) + 1, false);
    // The starts map to columns in order: once a start marks its column,
    // every start before the next column is passed over, so the cost follows
    // the columns. A column holds a few starts, so the search gallops from
    // the marking one and then bisects the last stretch, rather than
    // bisecting all that remain.
    const auto stripX = [&](qint64 minute) { return overviewXForMinute(range, width, minute); };
    auto next = sortedStarts.cbegin();
    while (next != sortedStarts.cend()) {
        const double x = stripX(*next);
        if (x > width)
            break;
        const double bound = x >= 0 ? std::floor(x) + 1 : 0;
        if (x >= 0)
            columns[std::size_t(x)] = true;
        const auto before = [&](qint64 minute) { return stripX(minute) < bound; };
        // *next lies before the bound; the first start past it lies within
        // (next, next + step] once the gallop stops.
        std::ptrdiff_t remaining = sortedStarts.cend() - next;
        std::ptrdiff_t step = 1;
        while (step < remaining && before(next[step])) {
            next += step;
            remaining -= step;
            step *= 2;
        }
        next = std::partition_point(next + 1, next + std::min(step, remaining), before);
    }
    // Neighbouring marked columns make one tick: whole-pixel rectangles side
    // by side cover the pixels one wide rectangle covers.
    std::vector<std::pair<int, int>> ticks;
    for (std::size_t x = 0; x < columns.size();) {
        if (!columns[x]) {
            ++x;
            continue;
        }
        std::size_t end = x + 1;
        while (end < columns.size() && columns[end])
            ++end;
        ticks.emplace_back(int(x), int(end - x));
        x = end;
    }
    return ticks;
}

ThumbExtent overviewThumbExtent(const MinuteRange &range, int width, qint64 from, qint64 to, int minThumbPx)
{
    const int w = std::max(width, 1);
    const int thumb = std::min(std::max(minThumbPx, 1), w);
    const auto stripX = [&](qint64 minute) {
        return int(std::lround(std::clamp(overviewXForMinute(range, w, minute), 0.0, double(w))));
    };
    const int left = stripX(from);
    const int right = stripX(to);
    if (right - left >= thumb)
        return { left, right };
    const int c = (left + right) / 2 - thumb / 2;
    if (c < 0)
        return { 0, thumb };
    if (c + thumb > w)
        return { w - thumb, w };
    return { c, c + thumb };
}

void TimeCompression::build(std::vector<MinuteRange> spans, qint64 minGap, qint64 compressedLength,
    const std::vector<qint64> &expandedGapStarts)
{
    m_segments.clear();
    const std::uint64_t gapThreshold = std::uint64_t(std::max<qint64>(minGap, 0));
    const std::uint64_t shortLength = std::uint64_t(std::max<qint64>(compressedLength, 1));

    for (MinuteRange &span : spans)
        span.end = std::max(span.end, span.start);
    std::sort(spans.begin(), spans.end(), [](const MinuteRange &a, const MinuteRange &b) { return a.start < b.start; });
    std::vector<MinuteRange> merged;
    for (const MinuteRange &span : spans) {
        if (!merged.empty() && span.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    if (merged.empty())
        return;

    std::vector<qint64> expanded = expandedGapStarts;
    std::sort(expanded.begin(), expanded.end());

    m_segments.reserve(merged.size() * 2 - 1);
    qint64 display = merged.front().start;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const MinuteRange &span = merged[i];
        if (i > 0) {
            const qint64 gapStart = merged[i - 1].end;
            const std::uint64_t gapLength = distance(gapStart, span.start);
            const bool kept = std::binary_search(expanded.begin(), expanded.end(), gapStart);
            const bool longGap = gapLength > gapThreshold;
            const bool compressed = !kept && longGap;
            const qint64 displayEnd = advance(display, compressed ? shortLength : gapLength);
            m_segments.push_back({ gapStart, span.start, display, displayEnd, compressed, kept && longGap });
            display = displayEnd;
        }
        const qint64 displayEnd = advance(display, distance(span.start, span.end));
        m_segments.push_back({ span.start, span.end, display, displayEnd, false, false });
        display = displayEnd;
    }
}

namespace {

// One direction of the mapping; the other exchanges the roles of the real and
// display fields. The segments' ends never decrease in either scale, so the
// first segment whose end is at or after t is found by binary search.
qint64 mapThrough(const std::vector<CompressionSegment> &segments, qint64 t, qint64 CompressionSegment::*fromStart,
    qint64 CompressionSegment::*fromEnd, qint64 CompressionSegment::*toStart, qint64 CompressionSegment::*toEnd)
{
    if (segments.empty())
        return t;
    const CompressionSegment &first = segments.front();
    if (t <= first.*fromStart) {
        // The first segment starts at the same minute on both scales.
        const checked::CheckedValue offset = checked::subtract(first.*toStart, first.*fromStart);
        return checked::saturatingAdd(t, offset.saturated());
    }
    const CompressionSegment &last = segments.back();
    if (t > last.*fromEnd) {
        // Past the end both scales run at the same rate again.
        return advance(last.*toEnd, distance(last.*fromEnd, t));
    }
    const auto it = std::partition_point(
        segments.begin(), segments.end(), [&](const CompressionSegment &segment) { return segment.*fromEnd < t; });
    const CompressionSegment &segment = *it;
    const std::uint64_t fromLength = distance(segment.*fromStart, segment.*fromEnd);
    const std::uint64_t toLength = distance(segment.*toStart, segment.*toEnd);
    if (fromLength == 0)
        return segment.*toStart;
    const std::uint64_t into = distance(segment.*fromStart, t);
    if (fromLength == toLength)
        return advance(segment.*toStart, into);
    const double r = double(into) / double(fromLength) * double(toLength);
    const double roundedR = std::trunc(r + 0.5);
    const std::uint64_t step = roundedR >= double(toLength) ? toLength : std::uint64_t(roundedR);
    return advance(segment.*toStart, step);
}

} // namespace

qint64 TimeCompression::displayFromReal(qint64 real) const
{
    return mapThrough(m_segments, real, &CompressionSegment::realStart, &CompressionSegment::realEnd,
        &CompressionSegment::displayStart, &CompressionSegment::displayEnd);
}

qint64 TimeCompression::realFromDisplay(qint64 display) const
{
    return mapThrough(m_segments, display, &CompressionSegment::displayStart, &CompressionSegment::displayEnd,
        &CompressionSegment::realStart, &CompressionSegment::realEnd);
}

bool TimeCompression::hasCompressedGaps() const
{
    return std::any_of(
        m_segments.begin(), m_segments.end(), [](const CompressionSegment &segment) { return segment.compressed; });
}

} // namespace iw::app::timeline
