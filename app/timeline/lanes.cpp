/*
 * Groups events into labelled lanes, applies the stored order and flags to lanes and value series,
 * and does the arithmetic for drawing and ordering them. Lanes and series share one arranging
 * routine, which works on labels and reports indexes back to its caller. Series values are kept as
 * text, so a single parser decides what counts as a number, both for listing series and for
 * collecting their points. The functions hold no state between calls and hand back new values,
 * except for one that fills a map given by the caller.
 */
#include "app/timeline/lanes.h"

#include "core/calendar/checkedmath.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace iw::app::timeline {

using core::entity::TimedValue;
using core::timeline::LaneArrangement;
using core::timeline::SeriesArrangement;
using core::timeline::TimelineGroupBy;

namespace {

// Shared by lanes and series: the arranged labels first, then the rest.
// arranged yields (label, hidden, collapsed) for each applicable entry.
template <typename Emit>
void laneApplyArrangement(const std::vector<QString> &labels, const std::vector<LaneState> &arranged, Emit emit)
{
    // When a label occurs twice, the map keeps its first index, and the later one comes out
    // unflagged in the second loop. Labels {A, B, C} with entries C (hidden), X, A are emitted as
    // C hidden, A, B: X matches nothing and B has no entry.
    std::map<QString, std::size_t> firstByLabel;
    for (std::size_t i = 0; i < labels.size(); ++i)
        firstByLabel.try_emplace(labels[i], i);
    // Marks what is already out, so the first of several entries for one label wins and the second
    // loop adds only what is left.
    std::vector<bool> emitted(labels.size(), false);
    for (const LaneState &entry : arranged) {
        const auto found = firstByLabel.find(entry.label);
        if (found == firstByLabel.end() || emitted[found->second])
            continue;
        emitted[found->second] = true;
        emit(found->second, entry.hidden, entry.collapsed);
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!emitted[i])
            emit(i, false, false);
    }
}

} // namespace

// An event with several keys appears in several lanes, and lanes stand in the order their keys are
// first met. Keys {{A, B}, {B}, {empty}} give A with event 0, B with events 0 and 1, and the
// fallback lane with event 2.
std::vector<TimelineLane> groupIntoLanes(
    const std::vector<std::vector<QString>> &keysPerEvent, const QString &fallbackLabel)
{
    std::vector<TimelineLane> lanes;
    std::map<QString, std::size_t> laneByLabel;
    std::vector<int> withoutLane;
    for (std::size_t i = 0; i < keysPerEvent.size(); ++i) {
        std::set<QString> seen;
        for (const QString &key : keysPerEvent[i]) {
            // Empty keys are skipped before the insert, so seen stays empty exactly when the event
            // has no usable key, which the test after the loop relies on.
            if (key.isEmpty() || !seen.insert(key).second)
                continue;
            auto [it, added] = laneByLabel.try_emplace(key, lanes.size());
            if (added)
                lanes.push_back({ key, {} });
            lanes[it->second].eventPositions.push_back(int(i));
        }
        if (seen.empty())
            withoutLane.push_back(int(i));
    }
    if (!withoutLane.empty())
        lanes.push_back({ fallbackLabel, std::move(withoutLane) });
    return lanes;
}

// Entries of another grouping are filtered out first, so the same label can carry different flags
// under each grouping.
std::vector<ArrangedLane> arrangeLanes(
    const std::vector<TimelineLane> &lanes, const std::vector<LaneArrangement> &arrangements, TimelineGroupBy groupBy)
{
    std::vector<QString> labels;
    for (const TimelineLane &lane : lanes)
        labels.push_back(lane.label);
    std::vector<LaneState> arranged;
    for (const LaneArrangement &entry : arrangements) {
        if (entry.groupBy == groupBy)
            arranged.push_back({ entry.label, entry.hidden, entry.collapsed });
    }
    std::vector<ArrangedLane> result;
    laneApplyArrangement(labels, arranged, [&](std::size_t i, bool hidden, bool collapsed) {
        result.push_back({ lanes[i].label, lanes[i].eventPositions, hidden, collapsed });
    });
    return result;
}

// Entries of the other groupings keep their relative order and come first. An empty new order
// therefore clears the arrangement of this grouping alone.
std::vector<LaneArrangement> replaceLaneArrangement(
    const std::vector<LaneArrangement> &current, TimelineGroupBy groupBy, const std::vector<LaneState> &newOrder)
{
    std::vector<LaneArrangement> result;
    for (const LaneArrangement &entry : current) {
        if (entry.groupBy != groupBy)
            result.push_back(entry);
    }
    for (const LaneState &state : newOrder) {
        if (!state.label.isEmpty())
            result.push_back({ groupBy, state.label, state.hidden, state.collapsed });
    }
    return result;
}

std::vector<LaneState> arrangeSeries(
    const std::vector<QString> &seriesNames, const std::vector<SeriesArrangement> &arrangements)
{
    std::vector<LaneState> arranged;
    for (const SeriesArrangement &entry : arrangements)
        arranged.push_back({ entry.label, entry.hidden, entry.collapsed });
    std::vector<LaneState> result;
    laneApplyArrangement(seriesNames, arranged, [&](std::size_t i, bool hidden, bool collapsed) {
        result.push_back({ seriesNames[i], hidden, collapsed });
    });
    return result;
}

std::vector<SeriesArrangement> seriesArrangementFrom(const std::vector<LaneState> &newOrder)
{
    std::vector<SeriesArrangement> result;
    for (const LaneState &state : newOrder) {
        if (!state.label.isEmpty())
            result.push_back({ state.label, state.hidden, state.collapsed });
    }
    return result;
}

std::optional<double> parseSeriesNumber(const QString &text)
{
    // Plain C number syntax only: no group separators.
    QLocale c = QLocale::c();
    // With this option "1,234" is refused instead of being read as 1234, while "1.5e3" still gives
    // 1500.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(text.trimmed(), &ok);
    // Qt can read "inf" and "nan" as numbers, but neither can be placed on a scale, so they are
    // turned away here.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// One numeric value is enough for a key to count as a series. The set removes repeats and returns
// the names sorted, whatever the order of the values.
std::vector<QString> numericSeriesNames(const std::vector<TimedValue> &values)
{
    std::set<QString> names;
    for (const TimedValue &value : values) {
        if (parseSeriesNumber(value.value))
            names.insert(value.key);
    }
    return { names.begin(), names.end() };
}

ValueSeries seriesPoints(const std::vector<TimedValue> &values, const QString &key)
{
    // Keying by instant puts the points in ascending time. For two numbers at the same instant the
    // later entry wins, while a later text that is no number leaves the earlier number in place.
    std::map<qint64, double> points;
    for (const TimedValue &value : values) {
        if (value.key != key)
            continue;
        if (const auto number = parseSeriesNumber(value.value))
            points[value.instant] = *number;
    }
    ValueSeries series { key, {} };
    for (const auto &[instant, number] : points)
        series.points.push_back({ instant, number });
    return series;
}

std::optional<std::pair<double, double>> seriesValueRange(const ValueSeries &series)
{
    if (series.points.empty())
        return std::nullopt;
    // Starting from the first point rather than zero keeps the range right when all values are
    // negative or all are positive.
    std::pair<double, double> range { series.points.front().value, series.points.front().value };
    for (const SeriesPoint &point : series.points) {
        range.first = std::min(range.first, point.value);
        range.second = std::max(range.second, point.value);
    }
    return range;
}

int seriesPixelY(double value, double minimum, double maximum, int top, int height)
{
    // Four pixels stay free above and below. Pixels grow downwards, so the minimum lies at the
    // bottom: with top 0, height 48 and range 0 to 10, the values 0, 5 and 10 land at 44, 24 and
    // 4. A flat range or too little height gives the middle, which also avoids dividing by zero.
    const int inner = height - 8;
    if (inner < 1 || minimum >= maximum)
        return top + height / 2;
    const double clamped = std::clamp(value, minimum, maximum);
    const double y = double(top + height - 4) - (clamped - minimum) / (maximum - minimum) * inner;
    return int(std::round(y));
}

std::vector<TimedValue> withTimedValue(std::vector<TimedValue> values, const QString &key, qint64 instant, double value)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is stored as "0.3". The text
    // does not follow the user's locale, so parseSeriesNumber can read it back.
    const QString text = QString::number(value, 'g', 15);
    for (TimedValue &entry : values) {
        if (entry.key == key && entry.instant == instant) {
            entry.value = text;
            return values;
        }
    }
    values.push_back({ key, instant, text });
    return values;
}

// Entries already in the map stay unless their id is listed, and a repeated id ends with its last
// position.
void positionsById(std::map<ContentId, int> &out, const std::vector<ContentId> &ids)
{
    for (std::size_t p = 0; p < ids.size(); ++p)
        out[ids[p]] = int(p);
}

// Both ends are inclusive, so with count 10 the range 3 to 20 becomes 3 to 9. A range wholly
// outside comes back with first above last, as 12 to 20 becomes 12 to 9, and callers must read
// that as empty.
std::pair<qint64, qint64> clampIndexRange(qint64 first, qint64 last, int count)
{
    if (count <= 0)
        return { 0, -1 };
    return { std::max<qint64>(first, 0), std::min<qint64>(last, qint64(count) - 1) };
}

// Start and then id break ties, so the ranks do not depend on input order. Ordinals 5, 5, 2 with
// starts 30, 10, 99 get ranks 2, 1, 0.
std::map<ContentId, int> ordinalRanks(std::vector<OrdinalKey> keys)
{
    std::sort(keys.begin(), keys.end(), [](const OrdinalKey &a, const OrdinalKey &b) {
        return std::tie(a.ordinal, a.startMinute, a.id) < std::tie(b.ordinal, b.startMinute, b.id);
    });
    std::map<ContentId, int> ranks;
    for (std::size_t i = 0; i < keys.size(); ++i)
        ranks[keys[i].id] = int(i);
    return ranks;
}

std::map<ContentId, int> reorderedPositions(const std::vector<ContentId> &ids, ContentId id, int newPosition)
{
    std::vector<ContentId> order = ids;
    const auto found = std::find(order.begin(), order.end(), id);
    if (found != order.end()) {
        order.erase(found);
        // The position counts in the finished list. Moving B to 2 in {A, B, C, D} first leaves {A,
        // C, D} and then gives {A, C, B, D}. The last index of the full list equals the length
        // after the erase, so inserting there appends.
        const int last = int(ids.size()) - 1;
        const int target = std::clamp(newPosition, 0, last);
        order.insert(order.begin() + target, id);
    }
    std::map<ContentId, int> positions;
    positionsById(positions, order);
    return positions;
}

qint64 multiplyMinutes(int count, qint64 minutesPerUnit)
{
    // The product goes through checked arithmetic because plain signed overflow would be
    // undefined; a result out of range is saturated instead.
    return core::calendar::checked::multiply(count, minutesPerUnit).saturated();
}

} // namespace iw::app::timeline
