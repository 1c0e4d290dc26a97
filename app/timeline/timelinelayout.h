#pragma once

#include "app/timeline/timelineviewport.h"
#include "core/foundation/id.h"

#include <QtCore/QLine>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace iw::app::timeline {

using core::foundation::ContentId;

// The vertical geometry of the timeline view: event boxes stacked in rows
// inside lanes, lanes above and below a central time axis, stems tying boxes
// to the axis and span bars along it. Inputs are already in pixels. Pure
// computation on values, used on the GUI thread; nothing fails.

// One event to place in a lane.
struct LaneItem
{
    ContentId id;
    int x1 = 0; // the event's start
    int x2 = 0; // its end; equal to x1 for an instant
    int width = 0; // the width the box wants
    int rowSpan = 1; // rows the box is tall; below 1 counts as 1

    friend bool operator==(const LaneItem &, const LaneItem &) = default;
};

struct LaneSpec
{
    int side = 0; // 0 above the axis, anything else below
    std::vector<LaneItem> items;
    bool showBars = false; // draw the events' spans as bars along the axis
};

struct TimelineLayoutMetrics
{
    QRect area;
    int rowHeight = 0;
    int spacing = 0; // between rows, and between boxes in one row
    int laneGap = 0; // between neighbouring lanes
    int axisGap = 0; // between the axis line and the nearest lane on each side
    int minBoxWidth = 0;
    int barThickness = 0;
    int barGap = 0; // between stacked bars, and between bars in one track
};

// One lane packed into rows, before it is placed.
struct LaneLayout
{
    int side = 0;
    bool showBars = false;
    std::vector<LaneItem> items; // sorted by x1, ties by id
    std::vector<int> rows; // the row of each item
    int rowCount = 0; // 0 for an empty lane
    int height = 0;
};

struct LaneBand
{
    QRect rect;
    int side = 0;
    int rowCount = 0;

    friend bool operator==(const LaneBand &, const LaneBand &) = default;
};

struct EventBoxLayout
{
    ContentId id;
    QRect rect;
    // From x1 at the box edge facing the axis to x1 on the axis.
    QLine stem;
    int row = 0;
    // The span bar; null when the event has none.
    QRect bar;

    friend bool operator==(const EventBoxLayout &, const EventBoxLayout &) = default;
};

struct TimelineLayout
{
    int axisY = 0;
    std::vector<LaneBand> lanes; // in input lane order
    // Lane after lane; within a lane in the lane's sorted item order.
    std::vector<EventBoxLayout> boxes;
};

// A span bar to place for boxes[boxIndex].
struct SpanBarRequest
{
    int boxIndex = 0;
    int x1 = 0;
    int x2 = 0;
    int side = 0;
};

// 0/1 for each lane (1 below the axis). When no lane is explicitly below and
// there are at least two, the first ceil(n / 2) lanes stay above and the rest
// go below.
std::vector<int> defaultLaneSides(const std::vector<int> &sides);

// The order a lane's items are laid out in, and its boxes come back in: by
// start, then by id.
bool startsBefore(const LaneItem &a, const LaneItem &b);

// First fit of the sorted items into rows: each item takes the lowest run of
// rowSpan rows whose last boxes end at least `spacing` pixels before its x1.
// Returns the row of each item and sets rowCount to the number of rows used.
// Runs in O(n log n) for single-row boxes, however many rows the lane grows.
std::vector<int> packRows(
    const std::vector<LaneItem> &sortedItems, const TimelineLayoutMetrics &metrics, int &rowCount);

LaneLayout layoutLane(const LaneSpec &lane, const TimelineLayoutMetrics &metrics);

TimelineLayout layoutTimeline(const std::vector<LaneSpec> &lanes, const TimelineLayoutMetrics &metrics);
// The same into result, whose buffers are reused: a view laying out every
// frame keeps one and spares allocating them anew.
void layoutTimeline(const std::vector<LaneSpec> &lanes, const TimelineLayoutMetrics &metrics, TimelineLayout &result);

// Stacks the bars in tracks next to the axis (first fit, sorted by x1 then x2)
// and stores each in its box's `bar`. Requests naming no box are ignored.
void placeSpanBars(TimelineLayout &layout, std::vector<SpanBarRequest> requests, const TimelineLayoutMetrics &metrics);

// Rows for time spans: taken by start (stable), each into the first row whose
// last end is at or before its start, else a new row. Returns the row of each
// record in input order.
std::vector<int> rowsByTime(const std::vector<MinuteRange> &records);

// Rows for labels at xs with widths (the shorter list decides the count):
// taken by x (stable), each into the first row whose right edge is at or
// before its x, else a new row. No gap is added between labels.
std::vector<int> labelRows(const std::vector<int> &xs, const std::vector<int> &widths);

struct LifespanRecord
{
    ContentId id;
    QString name;
    std::optional<qint64> birth;
    std::optional<qint64> death;
};

struct LifespanBar
{
    ContentId id;
    QString name;
    qint64 start = 0;
    qint64 end = 0;
    bool openEnded = false;

    friend bool operator==(const LifespanBar &, const LifespanBar &) = default;
};

// Records without a birth are skipped; a death missing or before the birth
// gives a zero-length open-ended bar. Sorted by start (stable).
std::vector<LifespanBar> lifespanBars(const std::vector<LifespanRecord> &records);

struct DistinctNames
{
    QStringList names;
    bool hadEmpty = false;
};

// The distinct non-empty names, sorted case-sensitively, and whether an empty
// name occurred.
DistinctNames distinctNames(const QStringList &names);

} // namespace iw::app::timeline
