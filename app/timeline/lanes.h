#pragma once

#include "core/entity/entity.h"
#include "core/foundation/id.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace iw::app::timeline {

using core::foundation::ContentId;

// The data behind the timeline view's lanes and value tracks, free of
// painting: grouping events into lanes, applying and storing the writer's
// lane and series order, numeric series of an entity's dated values, the
// ordinal axis and row ranges. Nothing here fails; GUI thread only.

struct TimelineLane
{
    QString label;
    std::vector<int> eventPositions; // positions in the caller's event list

    friend bool operator==(const TimelineLane &, const TimelineLane &) = default;
};

struct ArrangedLane
{
    QString label;
    std::vector<int> eventPositions;
    bool hidden = false;
    bool collapsed = false;

    friend bool operator==(const ArrangedLane &, const ArrangedLane &) = default;
};

// A lane or series as shown, handed back in its new order after a drag.
struct LaneState
{
    QString label;
    bool hidden = false;
    bool collapsed = false;

    friend bool operator==(const LaneState &, const LaneState &) = default;
};

struct SeriesPoint
{
    qint64 instant = 0;
    double value = 0;

    friend bool operator==(const SeriesPoint &, const SeriesPoint &) = default;
};

struct ValueSeries
{
    QString name;
    std::vector<SeriesPoint> points; // strictly ascending by instant

    friend bool operator==(const ValueSeries &, const ValueSeries &) = default;
};

struct OrdinalKey
{
    int ordinal = 0;
    qint64 startMinute = 0;
    ContentId id;
};

// Lanes in order of first appearance of their keys; an event is in one lane
// per distinct non-empty key, and events without any go to a last lane
// labelled fallbackLabel (only when there are such events).
std::vector<TimelineLane> groupIntoLanes(
    const std::vector<std::vector<QString>> &keysPerEvent, const QString &fallbackLabel);
// The lanes in the stored order of this grouping first (with their flags),
// then every other lane in its own order, shown and expanded.
std::vector<ArrangedLane> arrangeLanes(const std::vector<TimelineLane> &lanes,
    const std::vector<core::timeline::LaneArrangement> &arrangements, core::timeline::TimelineGroupBy groupBy);
// The stored arrangements with this grouping's entries replaced by newOrder
// (entries without a label are dropped); other groupings' entries are kept.
std::vector<core::timeline::LaneArrangement> replaceLaneArrangement(
    const std::vector<core::timeline::LaneArrangement> &current, core::timeline::TimelineGroupBy groupBy,
    const std::vector<LaneState> &newOrder);
std::vector<LaneState> arrangeSeries(
    const std::vector<QString> &seriesNames, const std::vector<core::timeline::SeriesArrangement> &arrangements);
std::vector<core::timeline::SeriesArrangement> seriesArrangementFrom(const std::vector<LaneState> &newOrder);

// A finite double in the C locale after trimming, or no value.
std::optional<double> parseSeriesNumber(const QString &text);
// Distinct keys with at least one numeric value, ascending.
std::vector<QString> numericSeriesNames(const std::vector<core::entity::TimedValue> &values);
// The numeric values of key by instant; a later entry wins at the same instant.
ValueSeries seriesPoints(const std::vector<core::entity::TimedValue> &values, const QString &key);
// (minimum, maximum) of the point values; no value without points.
std::optional<std::pair<double, double>> seriesValueRange(const ValueSeries &series);
// The pixel row of value in a track: minimum 4 px above the bottom edge,
// maximum 4 px below the top; the middle when the range or track is empty.
int seriesPixelY(double value, double minimum, double maximum, int top, int height);
// values with the value at (key, instant) set to the number's text (15
// significant digits, shortest form), appended when there is none yet.
std::vector<core::entity::TimedValue> withTimedValue(
    std::vector<core::entity::TimedValue> values, const QString &key, qint64 instant, double value);

// out[ids[p]] = p for every position; other entries stay.
void positionsById(std::map<ContentId, int> &out, const std::vector<ContentId> &ids);
// (max(first, 0), min(last, count - 1)), or (0, -1) when count <= 0.
std::pair<qint64, qint64> clampIndexRange(qint64 first, qint64 last, int count);
// Rank of each event sorted by ordinal, start and id; a repeated id keeps its last rank.
std::map<ContentId, int> ordinalRanks(std::vector<OrdinalKey> keys);
// Positions after moving id to newPosition (clamped into the list); the
// unchanged positions when id is not in the list.
std::map<ContentId, int> reorderedPositions(const std::vector<ContentId> &ids, ContentId id, int newPosition);
// count * minutesPerUnit, pinned to the 64-bit edges instead of wrapping.
qint64 multiplyMinutes(int count, qint64 minutesPerUnit);

} // namespace iw::app::timeline
