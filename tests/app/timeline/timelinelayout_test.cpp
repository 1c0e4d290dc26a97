#include "app/timeline/timelinelayout.h"
#include "timelinetestvalues.h"

#include "timeline/timelinereferences.h"

#include <gtest/gtest.h>

#include <random>

using namespace iw::app::timeline;

namespace {

TimelineLayoutMetrics metrics()
{
    TimelineLayoutMetrics m;
    m.area = QRect(0, 0, 1000, 400);
    m.rowHeight = 20;
    m.spacing = 4;
    m.laneGap = 10;
    m.axisGap = 6;
    m.minBoxWidth = 30;
    m.barThickness = 3;
    m.barGap = 2;
    return m;
}

LaneItem item(int id, int x1, int width, int rowSpan = 1, int x2 = -1)
{
    return { idOf(id), x1, x2 < 0 ? x1 : x2, width, rowSpan };
}

std::vector<LaneItem> randomItems(std::mt19937_64 &random, int count, int maxX, int maxSpan)
{
    std::vector<LaneItem> items;
    for (int i = 0; i < count; ++i) {
        const int x1 = int(random() % std::uint64_t(maxX));
        items.push_back({ ContentId::create(), x1, x1 + int(random() % 300), int(random() % 90),
            1 + int(random() % std::uint64_t(maxSpan)) });
    }
    return items;
}

} // namespace

TEST(TimelineLayout, DefaultLaneSides)
{
    struct Case
    {
        const char *name;
        std::vector<int> sides;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { "no lanes", {}, {} },
        { "one lane stays above", { 0 }, { 0 } },
        { "two lanes split", { 0, 0 }, { 0, 1 } },
        { "three lanes put the third below", { 0, 0, 0 }, { 0, 0, 1 } },
        { "four lanes split in half", { 0, 0, 0, 0 }, { 0, 0, 1, 1 } },
        { "explicit sides kept as 0/1", { 0, 5, 0 }, { 0, 1, 0 } },
        { "negative side is below", { -1, 0 }, { 1, 0 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(defaultLaneSides(c.sides), c.expected) << c.name;
}

TEST(TimelineLayout, PackRowsFirstFit)
{
    struct Case
    {
        const char *name;
        std::vector<LaneItem> sortedItems;
        std::vector<int> expectedRows;
        int expectedRowCount;
    };
    // Spacing 4, minimum box width 30.
    const Case cases[] = {
        { "empty lane", {}, {}, 0 },
        { "joins a row only spacing pixels after its last box", { item(1, 0, 40), item(2, 43, 40), item(3, 44, 40) },
            { 0, 1, 0 }, 2 },
        { "narrow boxes widened to the minimum", { item(1, 0, 5), item(2, 33, 5), item(3, 34, 5) }, { 0, 1, 0 }, 2 },
        { "a tall box needs all its rows free; a later box fills a free lower row",
            { item(1, 0, 30), item(2, 0, 200), item(3, 40, 30, 2), item(4, 40, 30) }, { 0, 1, 2, 0 }, 4 },
        { "a tall box skips past a taken row inside its run",
            { item(1, 0, 100), item(2, 0, 30), item(3, 0, 100), item(4, 40, 30, 2), item(5, 40, 30) },
            { 0, 1, 2, 3, 1 }, 5 },
        { "row span below 1 counts as 1", { item(1, 0, 30, 0), item(2, 0, 30, -3) }, { 0, 1 }, 2 },
    };
    for (const Case &c : cases) {
        int rowCount = -1;
        EXPECT_EQ(packRows(c.sortedItems, metrics(), rowCount), c.expectedRows) << c.name;
        EXPECT_EQ(rowCount, c.expectedRowCount) << c.name;
    }
}

TEST(TimelineLayout, PackRowsEqualsPlainFirstFitOnRandomLanes)
{
    std::mt19937_64 random(7);
    struct Shape
    {
        int count;
        int maxX;
        int maxSpan;
        int spacing;
    };
    // Sparse and dense lanes, single and multi-row boxes, with and without
    // spacing; dense lanes grow hundreds of rows, and one grows just past the
    // few rows a plain scan serves before the packer keeps its tree. A long
    // dense lane of single rows frees and retakes rows thousands of times.
    const Shape shapes[] = { { 300, 20000, 1, 4 }, { 500, 300, 1, 4 }, { 400, 2000, 4, 4 }, { 600, 500, 3, 0 },
        { 200, 100, 6, 12 }, { 90, 40, 1, 4 }, { 3000, 1500, 1, 4 } };
    for (const Shape &shape : shapes) {
        for (int round = 0; round < 10; ++round) {
            TimelineLayoutMetrics m = metrics();
            m.spacing = shape.spacing;
            LaneLayout lane = layoutLane({ 0, randomItems(random, shape.count, shape.maxX, shape.maxSpan), false }, m);
            int expectedRowCount = -1;
            const std::vector<int> expected = reference::naivePackRows(lane.items, m, expectedRowCount);
            ASSERT_EQ(lane.rows, expected) << shape.count << ' ' << shape.maxX << ' ' << round;
            ASSERT_EQ(lane.rowCount, expectedRowCount);
        }
    }
}

TEST(TimelineLayout, LaneSortsItemsByStartThenId)
{
    const LaneLayout lane = layoutLane({ 1, { item(2, 10, 30), item(1, 10, 30), item(3, 5, 30) }, true }, metrics());
    ASSERT_EQ(lane.items.size(), 3u);
    EXPECT_EQ(lane.items[0].id, idOf(3));
    EXPECT_EQ(lane.items[1].id, idOf(1));
    EXPECT_EQ(lane.items[2].id, idOf(2));
    EXPECT_EQ(lane.rows, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(lane.rowCount, 3);
    EXPECT_EQ(lane.height, 4 * 4 + 3 * 20);
    EXPECT_EQ(lane.side, 1);
    EXPECT_TRUE(lane.showBars);
}

TEST(TimelineLayout, PlacesLanesBoxesStemsAndBars)
{
    // Lane A above with bars, lane B below with bars, lane C above and empty.
    const std::vector<LaneSpec> lanes = {
        { 0, { item(13, 160, 40, 2, 400), item(11, 100, 50, 1, 300), item(12, 120, 10) }, true },
        { 1, { item(21, 500, 40, 1, 600), item(22, 602, 40, 1, 700) }, true },
        { 0, {}, false },
    };
    const TimelineLayout layout = layoutTimeline(lanes, metrics());
    EXPECT_EQ(layout.axisY, 200);

    const std::vector<LaneBand> expectedLanes = {
        { QRect(0, 142, 1000, 52), 0, 2 },
        { QRect(0, 206, 1000, 28), 1, 1 },
        // An empty lane is still one row tall: (1 + 1) × spacing + rowHeight.
        { QRect(0, 104, 1000, 28), 0, 0 },
    };
    EXPECT_EQ(layout.lanes, expectedLanes);

    const std::vector<EventBoxLayout> expectedBoxes = {
        { idOf(11), QRect(100, 169, 50, 20), QLine(100, 188, 100, 200), 0, QRect(100, 193, 200, 3) },
        // An instant never gets a bar; its narrow box is widened to 30.
        { idOf(12), QRect(120, 145, 30, 20), QLine(120, 164, 120, 200), 1, QRect() },
        // Two rows tall; its bar overlaps the first one's and stacks outward.
        { idOf(13), QRect(160, 145, 40, 44), QLine(160, 188, 160, 200), 0, QRect(160, 188, 240, 3) },
        // Below the axis stems start at the box top; bars barGap apart share track 0.
        { idOf(21), QRect(500, 210, 40, 20), QLine(500, 210, 500, 200), 0, QRect(500, 204, 100, 3) },
        { idOf(22), QRect(602, 210, 40, 20), QLine(602, 210, 602, 200), 0, QRect(602, 204, 98, 3) },
    };
    ASSERT_EQ(layout.boxes.size(), expectedBoxes.size());
    for (std::size_t i = 0; i < expectedBoxes.size(); ++i) {
        EXPECT_EQ(layout.boxes[i].id, expectedBoxes[i].id) << i;
        EXPECT_EQ(layout.boxes[i].rect, expectedBoxes[i].rect) << i;
        EXPECT_EQ(layout.boxes[i].stem, expectedBoxes[i].stem) << i;
        EXPECT_EQ(layout.boxes[i].row, expectedBoxes[i].row) << i;
        EXPECT_EQ(layout.boxes[i].bar, expectedBoxes[i].bar) << i;
        EXPECT_EQ(layout.boxes[i].bar.isNull(), expectedBoxes[i].bar.isNull()) << i;
    }
}

TEST(TimelineLayout, RandomLanesKeepBoxesApartAndStemsOnTheAxis)
{
    std::mt19937_64 random(11);
    for (int round = 0; round < 5; ++round) {
        std::vector<LaneSpec> lanes;
        for (int lane = 0; lane < 4; ++lane)
            lanes.push_back({ lane % 2, randomItems(random, 120, 900, 3), true });
        const TimelineLayoutMetrics m = metrics();
        const TimelineLayout layout = layoutTimeline(lanes, m);

        std::size_t first = 0;
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            const std::size_t end = first + lanes[lane].items.size();
            const QRect band = layout.lanes[lane].rect;
            for (std::size_t i = first; i < end; ++i) {
                const EventBoxLayout &a = layout.boxes[i];
                EXPECT_TRUE(band.contains(a.rect)) << round << ' ' << i;
                EXPECT_EQ(a.stem.x1(), a.rect.left());
                EXPECT_EQ(a.stem.x2(), a.rect.left());
                EXPECT_EQ(a.stem.y1(), lanes[lane].side == 0 ? a.rect.bottom() : a.rect.top());
                EXPECT_EQ(a.stem.y2(), layout.axisY);
                for (std::size_t j = i + 1; j < end; ++j) {
                    const EventBoxLayout &b = layout.boxes[j];
                    // Boxes sharing a row lie spacing pixels apart; the
                    // later one (by x1) is on the right.
                    const bool shareRows = a.rect.top() <= b.rect.bottom() && b.rect.top() <= a.rect.bottom();
                    if (shareRows) {
                        ASSERT_LE(a.rect.left() + a.rect.width() + m.spacing, b.rect.left()) << round << ' ' << i;
                    }
                    ASSERT_FALSE(a.rect.intersects(b.rect));
                }
            }
            first = end;
        }
        // Bars on one side never overlap one another within spacing.
        for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < layout.boxes.size(); ++j) {
                const QRect &a = layout.boxes[i].bar;
                const QRect &b = layout.boxes[j].bar;
                if (a.isNull() || b.isNull() || a.top() != b.top())
                    continue;
                const bool apart
                    = a.left() + a.width() + m.barGap <= b.left() || b.left() + b.width() + m.barGap <= a.left();
                ASSERT_TRUE(apart) << i << ' ' << j;
            }
        }
    }
}

TEST(TimelineLayout, SpanBarsStackOutwardFromTheAxis)
{
    TimelineLayout layout;
    layout.axisY = 100;
    layout.boxes.resize(5);
    // Given out of order: sorting by x1 then x2 decides the tracks.
    placeSpanBars(layout,
        { { 0, 50, 80, 0 }, { 1, 0, 60, 0 }, { 2, 0, 40, 0 }, { 3, 42, 70, 0 }, { 4, 0, 10, 1 }, { 9, 0, 10, 1 } },
        metrics());
    // Above: {2: 0..40} track 0, {1: 0..60} track 1, {3: 42..70} track 0,
    // {0: 50..80} track 2 (track 0 ends at 70, track 1 at 60 + 2 > 50).
    EXPECT_EQ(layout.boxes[2].bar, QRect(0, 100 - 3 - 4, 40, 3));
    EXPECT_EQ(layout.boxes[1].bar, QRect(0, 100 - 6 - 2 - 4, 60, 3));
    EXPECT_EQ(layout.boxes[3].bar, QRect(42, 100 - 3 - 4, 28, 3));
    EXPECT_EQ(layout.boxes[0].bar, QRect(50, 100 - 9 - 4 - 4, 30, 3));
    // Below, track 0 starts 4 pixels under the axis; a request naming no box is ignored.
    EXPECT_EQ(layout.boxes[4].bar, QRect(0, 104, 10, 3));
}

TEST(TimelineLayout, RowsByTime)
{
    const std::vector<MinuteRange> records = { { 0, 10 }, { 10, 20 }, { 5, 8 }, { -5, -1 }, { 30, 25 }, { 5, 6 } };
    // Taken by start: -5, 0, 5 (input order among equal starts), 5, 10, 30.
    // Touching is allowed; a reversed record reserves its row up to its start.
    EXPECT_EQ(rowsByTime(records), (std::vector<int> { 0, 0, 1, 0, 0, 2 }));
    EXPECT_TRUE(rowsByTime({}).empty());
}

TEST(TimelineLayout, LabelRows)
{
    // The shorter list decides: the sixth width is ignored. Equal xs keep
    // input order; a negative width counts as 0.
    EXPECT_EQ(labelRows({ 50, 0, 10, 60, 0 }, { 10, 50, 5, -5, 20, 99 }), (std::vector<int> { 0, 0, 2, 0, 1 }));
    EXPECT_TRUE(labelRows({ 1, 2 }, {}).empty());
}

TEST(TimelineLayout, LifespanBars)
{
    const std::vector<LifespanRecord> records = {
        { idOf(1), QStringLiteral("Ada"), 100, 200 },
        { idOf(2), QStringLiteral("Bo"), std::nullopt, 300 },
        { idOf(3), QStringLiteral("Cy"), 50, std::nullopt },
        { idOf(4), QStringLiteral("Di"), 100, 90 },
        { idOf(5), QStringLiteral("Ed"), 100, 100 },
    };
    const std::vector<LifespanBar> expected = {
        { idOf(3), QStringLiteral("Cy"), 50, 50, true },
        { idOf(1), QStringLiteral("Ada"), 100, 200, false },
        { idOf(4), QStringLiteral("Di"), 100, 100, true },
        { idOf(5), QStringLiteral("Ed"), 100, 100, false },
    };
    EXPECT_EQ(lifespanBars(records), expected);
}

TEST(TimelineLayout, DistinctNames)
{
    const DistinctNames withEmpty = distinctNames(
        { QStringLiteral("b"), QStringLiteral("a"), QString(), QStringLiteral("B"), QStringLiteral("a") });
    EXPECT_EQ(withEmpty.names, (QStringList { QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_TRUE(withEmpty.hadEmpty);
    const DistinctNames without = distinctNames({ QStringLiteral("x") });
    EXPECT_EQ(without.names, QStringList { QStringLiteral("x") });
    EXPECT_FALSE(without.hadEmpty);
}
