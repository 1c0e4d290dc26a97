/*
 * Plain functions that turn event times, names and display limits into what a timeline draws or
 * selects. They share no state, and each result depends on the arguments alone. The one fixed
 * order is that the colour table is built first and then looked up by key. Sums and differences of
 * minutes go through the saturating helpers or unsigned distances, while pixel sums are widened to
 * 64 bits and capped before they become int again.
 */
#include "app/timeline/timelineviewutils.h"

#include "core/calendar/checkedmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace iw::app::timeline {

namespace checked = core::calendar::checked;
using core::timeline::DateQualifier;

ColorSlots buildColorSlots(const QStringList &keys, int columns, int rows)
{
    const int columnCount = std::max(columns, 1);
    const int rowCount = std::max(rows, 1);
    ColorSlots slots;
    for (const QString &key : keys) {
        // A repeated key takes no cell, so the number of cells is also the position of the next
        // distinct key.
        if (key.isEmpty() || slots.index.contains(key))
            continue;
        const std::size_t i = slots.cells.size();
        // With 3 columns and 2 rows, the fifth key (i = 4) gets column 1, row 1, and the seventh
        // (i = 6) wraps back to column 0, row 0, sharing the first key's cell.
        const ColorCell cell { int(i % std::size_t(columnCount)),
            int((i / std::size_t(columnCount)) % std::size_t(rowCount)) };
        slots.cells.push_back({ key, cell.column, cell.row });
        slots.index.insert(key, cell);
    }
    return slots;
}

std::optional<ColorCell> colorSlotForKey(const ColorSlots &slots, const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto it = slots.index.constFind(key);
    if (it == slots.index.constEnd())
        return std::nullopt;
    return *it;
}

QString eventCaption(
    const QString &title, const QString &startText, const QString &endText, const QString &fallbackTitle)
{
    const QString trimmedTitle = title.trimmed();
    const QString name = trimmedTitle.isEmpty() ? fallbackTitle : trimmedTitle;
    const QString start = startText.trimmed();
    const QString end = endText.trimmed();
    // An end text without a start text is dropped.
    if (start.isEmpty())
        return name;
    // The trimmed texts are compared, not the times, so two moments that read the same show as one
    // date. Passing all the parts to one arg call keeps a "%1" inside a title from being replaced.
    if (!end.isEmpty() && end != start)
        return QStringLiteral("%1, %2 \u2013 %3").arg(name, start, end);
    return QStringLiteral("%1, %2").arg(name, start);
}

QualifierExtent qualifierExtent(DateQualifier qualifier, qint64 a, qint64 b, qint64 margin)
{
    const qint64 lo = std::min(a, b);
    const qint64 hi = std::max(a, b);
    const qint64 m = std::max<qint64>(margin, 0);
    // For a = 160, b = 100 and margin 30, circa gives 70 to 190, before 70 to 100, after 160 to
    // 190, and during stays 100 to 160. During uses the margin only when both ends coincide.
    switch (qualifier) {
    case DateQualifier::circa:
        return { checked::saturatingSubtract(lo, m), checked::saturatingAdd(hi, m), true, false, false };
    case DateQualifier::before:
        return { checked::saturatingSubtract(lo, m), lo, true, true, false };
    case DateQualifier::after:
        return { hi, checked::saturatingAdd(hi, m), true, false, true };
    case DateQualifier::during:
        return { lo, hi > lo ? hi : checked::saturatingAdd(lo, m), true, false, false };
    case DateQualifier::exact:
        break;
    }
    return { lo, hi, false, false, false };
}

ContentId adjacentEvent(const std::vector<EventSpan> &spans, const ContentId &current, int direction)
{
    if (spans.empty() || direction == 0)
        return {};
    std::vector<EventSpan> sorted = spans;
    // The id tie-break gives events with equal starts a fixed order, so stepping does not depend
    // on the order of the input.
    std::sort(sorted.begin(), sorted.end(), [](const EventSpan &a, const EventSpan &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.id < b.id;
    });
    const bool forward = direction > 0;
    if (!current.isNull()) {
        const auto it
            = std::find_if(sorted.begin(), sorted.end(), [&](const EventSpan &span) { return span.id == current; });
        if (it != sorted.end()) {
            // The position is signed so that stepping back from the first event gives -1 instead
            // of wrapping to a huge index.
            const std::ptrdiff_t q = (it - sorted.begin()) + (forward ? 1 : -1);
            if (q < 0)
                return sorted.front().id;
            if (q >= std::ptrdiff_t(sorted.size()))
                return sorted.back().id;
            return sorted[std::size_t(q)].id;
        }
    }
    return forward ? sorted.front().id : sorted.back().id;
}

std::optional<int> eventsOutsideRange(const std::vector<EventSpan> &spans, qint64 lo, qint64 hi)
{
    if (spans.empty())
        return std::nullopt;
    for (const EventSpan &span : spans) {
        // Both comparisons are strict, so a span that only touches an edge counts as inside: 50 to
        // 100 is not outside 100 to 200.
        const bool outside = std::min(span.start, span.end) > hi || std::max(span.start, span.end) < lo;
        if (!outside)
            return std::nullopt;
    }
    return int(std::min<std::size_t>(spans.size(), std::numeric_limits<int>::max()));
}

qint64 snapToNearest(qint64 t, const std::vector<qint64> &candidates, qint64 maxDistance)
{
    if (maxDistance < 1)
        return t;
    // Distances in unsigned arithmetic, where every |c − t| and maxDistance + 1
    // are representable; anything past the limit counts as just past it.
    const std::uint64_t limit = std::uint64_t(maxDistance) + 1;
    std::uint64_t bestDistance = limit;
    qint64 best = t;
    for (const qint64 c : candidates) {
        // Subtracting the smaller from the larger in unsigned arithmetic is exact even across
        // zero: t = -5 and c = 3 give 8.
        const std::uint64_t exact = c >= t ? std::uint64_t(c) - std::uint64_t(t) : std::uint64_t(t) - std::uint64_t(c);
        const std::uint64_t d = std::min(exact, limit);
        if (d < bestDistance || (d == bestDistance && c < best)) {
            bestDistance = d;
            best = c;
        }
    }
    // A candidate out of reach can still end up in best, because its capped distance ties with the
    // starting value. With t = 100, maxDistance 10 and the single candidate 50, best is 50 at
    // distance 11, and this check returns 100.
    return bestDistance <= std::uint64_t(maxDistance) ? best : t;
}

bool pixelSpanNearRange(int a, int b, int lo, int hi, int margin)
{
    return qint64(std::max(a, b)) >= qint64(lo) - margin && qint64(std::min(a, b)) <= qint64(hi) + margin;
}

bool anyIdMatches(const std::vector<ContentId> &ids, const std::function<bool(const ContentId &)> &predicate)
{
    // Calling an empty std::function would throw.
    if (!predicate)
        return false;
    return std::any_of(ids.begin(), ids.end(), predicate);
}

QSize computeExportImageSize(qint64 spanMinutes, double pixelsPerDay, int gutterWidth, int headerHeight, int laneCount,
    int laneHeight, int extraHeight, int footerHeight, int minimumAxisWidth, int maximumDimension)
{
    const qint64 gutter = std::max(gutterWidth, 0);
    const qint64 minAxis = std::max(minimumAxisWidth, 1);
    // The gutter counts once clamped, so a negative one cannot stretch the
    // image past the maximum dimension.
    const qint64 maxAxis = std::max(minAxis, qint64(maximumDimension) - gutter);
    double axis = double(spanMinutes) / 1440.0 * pixelsPerDay;
    // A NaN must not reach the integer conversion below, where the result would be undefined. An
    // infinite length also falls back to the minimum, not the maximum.
    if (!std::isfinite(axis) || axis <= 0)
        axis = double(minAxis);
    // The upper bound is never below the lower one, as std::clamp requires; when they conflict,
    // the minimum axis width wins.
    const qint64 axisWidth = qint64(std::clamp(axis, double(minAxis), double(maxAxis)));
    const qint64 width = std::min<qint64>(axisWidth + gutter, std::numeric_limits<int>::max());

    // The first factor is 64-bit, so the product and the sums after it cannot overflow int.
    // Negative parts count as 0.
    const qint64 height = qint64(std::max(laneCount, 0)) * std::max(laneHeight, 0) + std::max(headerHeight, 0)
        + std::max(extraHeight, 0) + std::max(footerHeight, 0);
    const qint64 boundedHeight = std::min<qint64>(std::max<qint64>(height, 1), std::max(maximumDimension, 1));
    return QSize(int(width), int(boundedHeight));
}

SpanPart splitSpanAt(qint64 start, qint64 length, bool fromLimit, qint64 limit)
{
    // For start 100, length 60 and limit 130, the parts are 100 with length 30 and 130 with length
    // 30. The length is not read here, so a limit of 200 gives this part length 100, while the
    // other part is empty at 160.
    if (!fromLimit)
        return { start, checked::saturatingSubtract(std::max(limit, start), start) };
    const qint64 end = checked::saturatingAdd(start, length);
    const qint64 s = std::min(end, limit);
    return { s, checked::saturatingSubtract(end, s) };
}

} // namespace iw::app::timeline
