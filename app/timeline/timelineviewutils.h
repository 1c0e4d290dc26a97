#pragma once

#include "core/foundation/id.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QHash>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace iw::app::timeline {

using core::foundation::ContentId;

// Small pure functions behind the timeline view's drawing and interaction:
// colour slots, captions, the extent of approximate dates, keyboard
// navigation, snapping, culling, export sizes and span splitting. None of
// them touches the project; all run on the caller's thread and cannot fail.
// Minute arithmetic saturates at the 64-bit edges instead of wrapping.

// One event's real span in minutes.
struct EventSpan
{
    ContentId id;
    qint64 start = 0;
    qint64 end = 0;
};

// A cell of the view's palette grid.
struct ColorCell
{
    int column = 0;
    int row = 0;

    friend bool operator==(const ColorCell &, const ColorCell &) = default;
};

struct ColorSlot
{
    QString key;
    int column = 0;
    int row = 0;

    friend bool operator==(const ColorSlot &, const ColorSlot &) = default;
};

// Palette cells for keys in the order they were first seen.
struct ColorSlots
{
    std::vector<ColorSlot> cells;
    QHash<QString, ColorCell> index;
};

// The i-th new non-empty key gets column i mod columns and row
// (i div columns) mod rows, so the cells repeat after columns × rows keys.
// Columns and rows below 1 count as 1.
ColorSlots buildColorSlots(const QStringList &keys, int columns, int rows);
// No value for an empty or unregistered key; the caller uses its own colour.
std::optional<ColorCell> colorSlotForKey(const ColorSlots &slots, const QString &key);

// "Name, start – end", "Name, start" or the name alone. A blank title gives
// the fallback title.
QString eventCaption(
    const QString &title, const QString &startText, const QString &endText, const QString &fallbackTitle);

// The stretch of time to draw for a qualified date.
struct QualifierExtent
{
    qint64 start = 0;
    qint64 end = 0;
    bool uncertain = false;
    // Fades out toward its start or its end.
    bool openStart = false;
    bool openEnd = false;

    friend bool operator==(const QualifierExtent &, const QualifierExtent &) = default;
};

// The span between a and b widened by margin minutes (at least 0) where the
// qualifier leaves the date open. A value outside the enumeration counts as
// exact.
QualifierExtent qualifierExtent(core::timeline::DateQualifier qualifier, qint64 a, qint64 b, qint64 margin);

// The event to select after moving `direction` (its sign) from `current` in
// start order, ties by id; stays at the first or last event, never wraps.
// Without a current event in the list, forward goes to the first and backward
// to the last. Null when there are no spans or the direction is 0.
ContentId adjacentEvent(const std::vector<EventSpan> &spans, const ContentId &current, int direction);

// The number of events when there is at least one and every one lies wholly
// outside [lo, hi]; no value otherwise.
std::optional<int> eventsOutsideRange(const std::vector<EventSpan> &spans, qint64 lo, qint64 hi);

// The candidate nearest to t within maxDistance minutes (the earlier of two
// equally near), else t. A maxDistance below 1 never snaps.
qint64 snapToNearest(qint64 t, const std::vector<qint64> &candidates, qint64 maxDistance);

// Whether the pixel span between a and b reaches into [lo − margin, hi + margin].
bool pixelSpanNearRange(int a, int b, int lo, int hi, int margin);

// Whether the predicate accepts any id; false for an empty predicate.
bool anyIdMatches(const std::vector<ContentId> &ids, const std::function<bool(const ContentId &)> &predicate);

// The size of an exported timeline image: an axis as long as the span at
// pixelsPerDay, kept between the minimum axis width and the maximum dimension
// less the gutter, plus the gutter; the rows stacked, at most the maximum
// dimension tall.
QSize computeExportImageSize(qint64 spanMinutes, double pixelsPerDay, int gutterWidth, int headerHeight, int laneCount,
    int laneHeight, int extraHeight, int footerHeight, int minimumAxisWidth, int maximumDimension);

struct SpanPart
{
    qint64 start = 0;
    qint64 length = 0;

    friend bool operator==(const SpanPart &, const SpanPart &) = default;
};

// The part of the span before the limit, or with fromLimit the part from the
// limit to the span's end. Neither part is clipped on its other side.
SpanPart splitSpanAt(qint64 start, qint64 length, bool fromLimit, qint64 limit);

} // namespace iw::app::timeline
