/*
 * Covers the calculations behind a timeline's lanes, value tracks and ordinal axis. Items are
 * grouped into lanes by label, and stored arrangements then set the order and flags of lanes and
 * series. Timed text values become numeric points, a range and a pixel height, and a new value is
 * written back as text. The last test covers ranks, reordering, index ranges and minute products
 * that stop at the limits.
 */
#include "app/timeline/lanes.h"
#include "timelinetestvalues.h"

#include <gtest/gtest.h>

using namespace iw::app::timeline;
using iw::core::entity::TimedValue;
using iw::core::timeline::LaneArrangement;
using iw::core::timeline::SeriesArrangement;
using iw::core::timeline::TimelineGroupBy;

TEST(TimelineLanes, GroupingAndFallback)
{
    // Each lane lists the positions of its items, and the repeated "a" counts once. An item with
    // only blank labels goes to the fallback lane at the end, which stays apart from a lane whose
    // real label happens to read the same.
    const std::vector<TimelineLane> lanes
        = groupIntoLanes({ { "a", "b", "a" }, { "", "" }, { "b" }, { "(No tag)" } }, "(No tag)");
    const std::vector<TimelineLane> expected { { "a", { 0 } }, { "b", { 0, 2 } }, { "(No tag)", { 3 } },
        { "(No tag)", { 1 } } };
    EXPECT_EQ(lanes, expected);
    // No fallback lane appears when every item has a label.
    EXPECT_EQ(groupIntoLanes({ { "x" } }, "All events"), (std::vector<TimelineLane> { { "x", { 0 } } }));

    // A label shared by two lanes maps to the first of them.
    const std::vector<LaneArrangement> stored { { TimelineGroupBy::tag, "(No tag)", true, false } };
    const std::vector<ArrangedLane> arranged = arrangeLanes(lanes, stored, TimelineGroupBy::tag);
    ASSERT_EQ(arranged.size(), 4u);
    EXPECT_EQ(arranged[0], (ArrangedLane { "(No tag)", { 3 }, true, false }));
    // The second lane of that label gets no flags and stays behind the lanes that have no stored
    // arrangement.
    EXPECT_EQ(arranged[3], (ArrangedLane { "(No tag)", { 1 }, false, false }));
}

TEST(TimelineLanes, ArrangementsPerGrouping)
{
    const std::vector<TimelineLane> lanes { { "North", { 0 } }, { "South", { 1 } }, { "East", { 2 } } };
    // For the location grouping, "Gone" matches no lane and is passed over, and the first entry
    // for "South" beats the later one. "East" is stored only under tag, so by location it comes
    // last with both flags off.
    const std::vector<LaneArrangement> stored { { TimelineGroupBy::tag, "East", false, false },
        { TimelineGroupBy::location, "Gone", true, true }, { TimelineGroupBy::location, "South", true, false },
        { TimelineGroupBy::location, "North", false, true }, { TimelineGroupBy::location, "South", false, true } };

    const std::vector<ArrangedLane> byLocation { { "South", { 1 }, true, false }, { "North", { 0 }, false, true },
        { "East", { 2 }, false, false } };
    EXPECT_EQ(arrangeLanes(lanes, stored, TimelineGroupBy::location), byLocation);
    // The tag order has no effect on the location grouping and vice versa.
    const std::vector<ArrangedLane> byCharacter { { "North", { 0 }, false, false }, { "South", { 1 }, false, false },
        { "East", { 2 }, false, false } };
    EXPECT_EQ(arrangeLanes(lanes, stored, TimelineGroupBy::character), byCharacter);

    // Every entry of the location grouping is replaced, the old "Gone" included, while the tag
    // entry is kept. The entry with an empty label is dropped.
    const std::vector<LaneArrangement> replaced = replaceLaneArrangement(
        stored, TimelineGroupBy::location, { { "East", false, true }, { "", true, true }, { "North", true, false } });
    const std::vector<LaneArrangement> expected { { TimelineGroupBy::tag, "East", false, false },
        { TimelineGroupBy::location, "East", false, true }, { TimelineGroupBy::location, "North", true, false } };
    EXPECT_EQ(replaced, expected);

    const std::vector<SeriesArrangement> series { { "mood", true, false }, { "gone", false, true } };
    // Stored series come first, names no longer present are skipped, and "gold", which has no
    // entry, follows with both flags off.
    EXPECT_EQ(arrangeSeries({ "gold", "mood" }, series),
        (std::vector<LaneState> { { "mood", true, false }, { "gold", false, false } }));
    EXPECT_EQ(seriesArrangementFrom({ { "gold", false, true }, { "", true, false } }),
        (std::vector<SeriesArrangement> { { "gold", false, true } }));
}

TEST(TimelineValueTracks, NumbersAndSeries)
{
    struct Case
    {
        const char *text;
        std::optional<double> expected;
    };
    // Spaces around a number are accepted, but digit grouping is not. Infinity, NaN and 1e999,
    // which is beyond the range of a double, count as no number.
    const Case cases[] = { { "12", 12.0 }, { "  7.5 ", 7.5 }, { "1e3", 1000.0 }, { "-2", -2.0 },
        { "abc", std::nullopt }, { "", std::nullopt }, { "inf", std::nullopt }, { "nan", std::nullopt },
        { "1,000", std::nullopt }, { "1e999", std::nullopt } };
    for (const Case &c : cases)
        EXPECT_EQ(parseSeriesNumber(c.text), c.expected) << c.text;

    const std::vector<TimedValue> values { { "gold", 20, "5" }, { "mood", 0, "glum" }, { "gold", 10, "1" },
        { "gold", 20, "7" }, { "Gold", 5, "3" }, { "gold", 30, "lots" }, { "age", 0, "40" } };
    // "mood" has no numeric value and is left out. Names are case-sensitive, so "Gold" and "gold"
    // are separate series, with the capital sorted first.
    EXPECT_EQ(numericSeriesNames(values), (std::vector<QString> { "Gold", "age", "gold" }));
    const ValueSeries gold = seriesPoints(values, "gold");
    // Points are sorted by minute, the later of the two values at 20 wins, and "lots" is skipped.
    EXPECT_EQ(gold, (ValueSeries { "gold", { { 10, 1.0 }, { 20, 7.0 } } }));
    EXPECT_EQ(seriesValueRange(gold), (std::pair<double, double> { 1.0, 7.0 }));
    EXPECT_EQ(seriesValueRange(seriesPoints(values, "mood")), std::nullopt);
}

TEST(TimelineValueTracks, PixelPlacement)
{
    // Track at top 100, height 48: minimum at 144, maximum at 104.
    EXPECT_EQ(seriesPixelY(0, 0, 10, 100, 48), 144);
    // The 4 pixels kept free at each edge leave 40 for the range. Values outside the range are
    // held at its ends, as -50 and 50 show below.
    EXPECT_EQ(seriesPixelY(10, 0, 10, 100, 48), 104);
    EXPECT_EQ(seriesPixelY(-50, 0, 10, 100, 48), 144);
    EXPECT_EQ(seriesPixelY(50, 0, 10, 100, 48), 104);
    EXPECT_EQ(seriesPixelY(1.25, 0, 10, 100, 48), 139); // 144 - 5 exactly
    EXPECT_EQ(seriesPixelY(0.125, 0, 10, 100, 48), 144); // 143.5 rounds away from zero
    // Minimum and maximum are equal, so there is no scale to divide by and the point goes to the
    // middle of the track.
    EXPECT_EQ(seriesPixelY(3, 3, 3, 100, 48), 124);
    // A height of 8 is used up by the two margins, leaving a single possible row at 104.
    EXPECT_EQ(seriesPixelY(5, 0, 10, 100, 8), 104);
}

TEST(TimelineValueTracks, RecordingAValue)
{
    std::vector<TimedValue> values { { "gold", 10, "1" }, { "gold", 20, "2" } };
    // A value with the same name and minute is replaced where it stands. The text is "0.1",
    // without the trailing digits of the binary value.
    values = withTimedValue(std::move(values), "gold", 20, 0.1);
    EXPECT_EQ(values, (std::vector<TimedValue> { { "gold", 10, "1" }, { "gold", 20, "0.1" } }));
    values = withTimedValue(std::move(values), "gold", 30, 1.0 / 3.0);
    EXPECT_EQ(values.back(), (TimedValue { "gold", 30, "0.333333333333333" }));
    // "Gold" differs from "gold", so the entry at minute 10 is kept and a new one is appended.
    values = withTimedValue(std::move(values), "Gold", 10, 2.0);
    EXPECT_EQ(values.back(), (TimedValue { "Gold", 10, "2" }));
    EXPECT_EQ(values.size(), 4u);
}

TEST(TimelineOrdinalAxis, RanksReorderingAndRanges)
{
    const std::map<ContentId, int> ranks
        = ordinalRanks({ { 2, 0, idOf(1) }, { 1, 50, idOf(2) }, { 1, 50, idOf(3) }, { 1, 10, idOf(4) } });
    // The first number decides and the second breaks ties: idOf(4) at 10 leads the two at 50, and
    // idOf(1) comes last despite its 0 because its first number is 2.
    EXPECT_EQ(ranks, (std::map<ContentId, int> { { idOf(4), 0 }, { idOf(2), 1 }, { idOf(3), 2 }, { idOf(1), 3 } }));

    const std::vector<ContentId> ids { idOf(1), idOf(2), idOf(3), idOf(4), idOf(5) };
    // A target past the end is held at the last position, 4, and the ids behind the moved one
    // close up; a negative target below is held at 0.
    const std::map<ContentId, int> toEnd = reorderedPositions(ids, idOf(2), 99);
    EXPECT_EQ(toEnd.at(idOf(2)), 4);
    EXPECT_EQ(toEnd.at(idOf(3)), 1);
    const std::map<ContentId, int> toStart = reorderedPositions(ids, idOf(4), -3);
    EXPECT_EQ(toStart.at(idOf(4)), 0);
    EXPECT_EQ(toStart.at(idOf(1)), 1);
    EXPECT_EQ(toStart.at(idOf(5)), 4);
    // An id that is not in the list changes nothing and is not added.
    const std::map<ContentId, int> unchanged = reorderedPositions(ids, idOf(9), 0);
    EXPECT_EQ(unchanged.at(idOf(1)), 0);
    EXPECT_FALSE(unchanged.contains(idOf(9)));

    std::map<ContentId, int> positions { { idOf(9), 7 }, { idOf(1), 3 } };
    // Listed ids get their list position, replacing an old one; the entry for idOf(9), which is
    // not listed, is kept.
    positionsById(positions, { idOf(1), idOf(2) });
    EXPECT_EQ(positions, (std::map<ContentId, int> { { idOf(1), 0 }, { idOf(2), 1 }, { idOf(9), 7 } }));

    // Both ends are inclusive, so 10 items give 0 to 9. An empty range has its last index below
    // its first, as in the next two checks.
    EXPECT_EQ(clampIndexRange(-5, 100, 10), (std::pair<qint64, qint64> { 0, 9 }));
    EXPECT_EQ(clampIndexRange(3, 2, 10), (std::pair<qint64, qint64> { 3, 2 }));
    EXPECT_EQ(clampIndexRange(0, 5, 0), (std::pair<qint64, qint64> { 0, -1 }));

    EXPECT_EQ(multiplyMinutes(3, 1440), 4320);
    EXPECT_EQ(multiplyMinutes(-2, 1440), -2880);
    // The true product is far above the limit, so it is held at maxMinute instead of wrapping
    // round; a negative product is held at minMinute.
    EXPECT_EQ(multiplyMinutes(std::numeric_limits<int>::max(), maxMinute / 1000), maxMinute);
    EXPECT_EQ(multiplyMinutes(-3, maxMinute), minMinute);
    EXPECT_EQ(multiplyMinutes(0, minMinute), 0);
}
