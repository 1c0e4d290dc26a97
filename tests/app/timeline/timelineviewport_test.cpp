#include "app/timeline/timelineviewport.h"
#include "timelinetestvalues.h"

#include "timeline/timelinereferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace iw::app::timeline;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// A viewport of the given width showing `minutesPerPixel` from `start`; the
// zoom is set the public way, by fitting.
TimelineViewport viewport(int width, double minutesPerPixel, qint64 start = 0)
{
    TimelineViewport view;
    view.setWidthPixels(width);
    view.fitRange(0, qint64(std::llround(width * minutesPerPixel)), 0);
    view.setStartMinute(start);
    return view;
}

} // namespace

TEST(TimelineViewport, RoundedMinutesClampsThenRoundsHalfAwayFromZero)
{
    struct Case
    {
        const char *name;
        double minutes;
        qint64 expected;
    };
    const Case cases[] = {
        { "half up", 2.5, 3 },
        { "half down", -2.5, -3 },
        { "below half", 2.49, 2 },
        { "beyond the top", 1e19, 9'000'000'000'000'000'000 },
        { "beyond the bottom", -1e30, -9'000'000'000'000'000'000 },
        { "infinity", inf, 9'000'000'000'000'000'000 },
        { "not a number", notANumber, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundedMinutes(c.minutes), c.expected) << c.name;
}

TEST(TimelineViewport, WidthIsNeverBelowOnePixel)
{
    for (const int width : { 0, -5, std::numeric_limits<int>::min() }) {
        TimelineViewport view;
        view.setWidthPixels(width);
        EXPECT_EQ(view.widthPixels(), 1) << width;
    }
}

TEST(TimelineViewport, FitRange)
{
    struct Case
    {
        const char *name;
        int width;
        qint64 from;
        qint64 to;
        int margin;
        double expectedZoom;
        qint64 expectedStart;
    };
    const Case cases[] = {
        { "whole width", 1000, 0, 1000, 0, 1.0, 0 },
        { "margins on both sides", 1000, 0, 800, 100, 1.0, -100 },
        { "margin reduced to a quarter", 1000, 0, 500, 400, 1.0, -250 },
        { "negative margin counts as 0", 1000, 0, 1000, -30, 1.0, 0 },
        { "one minute stops at the finest zoom", 1000, 10, 11, 0, 0.05, 10 },
        { "huge range stops at the coarsest zoom", 10, 0, 1'000'000'000'000, 0, 1e7, 0 },
        // The view starts at 1 minute per pixel: an empty range keeps that and centres.
        { "empty range only centres", 1000, 5000, 5000, 0, 1.0, 4500 },
        { "reversed range only centres", 1000, 5000, 10, 0, 1.0, 4500 },
        { "whole 64-bit range", 1000, minMinute, maxMinute, 0, 1e7, minMinute },
        { "margin before the earliest minute saturates", 1000, minMinute + 5, minMinute + 805, 100, 1.0, minMinute },
    };
    for (const Case &c : cases) {
        TimelineViewport view;
        view.setWidthPixels(c.width);
        view.fitRange(c.from, c.to, c.margin);
        EXPECT_DOUBLE_EQ(view.minutesPerPixel(), c.expectedZoom) << c.name;
        EXPECT_EQ(view.startMinute(), c.expectedStart) << c.name;
    }
}

TEST(TimelineViewport, ZoomKeepsTheMinuteUnderThePointer)
{
    struct Case
    {
        const char *name;
        double x;
        double factor;
        double expectedZoom;
        qint64 expectedStart;
    };
    // From 1 minute per pixel, start 0, width 1000.
    const Case cases[] = {
        { "zoom in twice", 500, 2, 0.5, 250 },
        { "zoom out", 500, 0.5, 2.0, -500 },
        { "stops at the finest zoom", 500, 1000, 0.05, 475 },
        { "stops at the coarsest zoom", 100, 1e-9, 1e7, 100 - 1'000'000'000 },
        { "factor 0 changes nothing", 500, 0, 1.0, 0 },
        { "negative factor changes nothing", 500, -2, 1.0, 0 },
        { "NaN factor changes nothing", 500, notANumber, 1.0, 0 },
        { "infinite factor changes nothing", 500, inf, 1.0, 0 },
        { "infinite x changes nothing", inf, 2, 1.0, 0 },
        { "NaN x changes nothing", notANumber, 2, 1.0, 0 },
    };
    for (const Case &c : cases) {
        TimelineViewport view = viewport(1000, 1.0);
        view.zoomAround(c.x, c.factor);
        EXPECT_DOUBLE_EQ(view.minutesPerPixel(), c.expectedZoom) << c.name;
        EXPECT_EQ(view.startMinute(), c.expectedStart) << c.name;
        if (std::isfinite(c.x)) {
            EXPECT_EQ(view.minuteAtPixel(c.x), qint64(c.x)) << c.name;
        }
    }
}

TEST(TimelineViewport, PixelArithmeticSaturatesAtTheEdges)
{
    TimelineViewport nearTop = viewport(1000, 1.0, maxMinute - 10);
    EXPECT_EQ(nearTop.endMinute(), maxMinute);
    EXPECT_EQ(nearTop.minuteAtPixel(500), maxMinute);
    nearTop.scrollByPixels(1e30);
    EXPECT_EQ(nearTop.startMinute(), maxMinute);

    TimelineViewport nearBottom = viewport(1000, 2.0, minMinute + 10);
    nearBottom.scrollByPixels(-20);
    EXPECT_EQ(nearBottom.startMinute(), minMinute);
    // Zooming out around the right edge moves the start left past the edge.
    nearBottom.setStartMinute(minMinute + 10);
    nearBottom.zoomAround(1000, 0.5);
    EXPECT_EQ(nearBottom.startMinute(), minMinute);

    // The distance from the earliest to the latest minute does not wrap negative.
    const TimelineViewport atBottom = viewport(1000, 1.0, minMinute);
    EXPECT_GT(atBottom.xForInstant(maxMinute), 9e18);
    const TimelineViewport atTop = viewport(1000, 1.0, maxMinute);
    EXPECT_LT(atTop.xForInstant(minMinute), -9e18);

    // A pixel distance beyond ±9e18 minutes moves by 9e18, never wraps.
    TimelineViewport fromZero = viewport(1000, 1.0);
    fromZero.scrollByPixels(-1e300);
    EXPECT_EQ(fromZero.startMinute(), -9'000'000'000'000'000'000);
}

TEST(TimelineViewport, ScrollRoundsHalfAwayFromZero)
{
    TimelineViewport view = viewport(1000, 1.0);
    view.scrollByPixels(2.5);
    EXPECT_EQ(view.startMinute(), 3);
    view.scrollByPixels(-2.5);
    EXPECT_EQ(view.startMinute(), 0);
    EXPECT_EQ(view.minuteAtPixel(-2.5), -3);
    EXPECT_DOUBLE_EQ(view.xForInstant(250), 250.0);
}

TEST(TimelineViewport, VisibleRange)
{
    const TimelineViewport view = viewport(1000, 1.0, 100); // 100..1100
    struct Case
    {
        const char *name;
        qint64 a;
        qint64 b;
        bool include;
        VisibleRange expected;
    };
    const Case cases[] = {
        { "without include", -5000, 5000, false, { 100, 1100, false } },
        { "span inside", 200, 300, true, { 100, 1100, false } },
        { "span reversed and past the right edge", 2000, 500, true, { 100, 2000, true } },
        { "span left of the view", -50, 0, true, { -50, 1100, true } },
        { "whole 64-bit range", minMinute, maxMinute, true, { minMinute, maxMinute, true } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(view.visibleRange(c.a, c.b, c.include), c.expected) << c.name;
}

TEST(TimelineViewport, ScrollToReveal)
{
    const TimelineViewport view = viewport(1000, 1.0, 0); // 0..1000
    struct Case
    {
        const char *name;
        qint64 a;
        qint64 b;
        int margin;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        { "already in view", 100, 900, 40, std::nullopt },
        { "whole view exactly", 0, 1000, 40, std::nullopt },
        { "past the right edge lands inside by the pad", 900, 1100, 40, 140 },
        { "reversed arguments", 1100, 900, 40, 140 },
        { "wider than the view aligns its start", 500, 2000, 40, 460 },
        { "just too wide with the pads", 100, 1020, 40, 60 },
        { "starts left of the view", -300, 100, 40, -340 },
        { "margin reduced to a quarter", -300, 100, 900, -550 },
        { "negative margin counts as 0", -300, 100, -10, -300 },
        { "pad before the earliest minute saturates", minMinute, minMinute + 1, 10, minMinute },
    };
    for (const Case &c : cases)
        EXPECT_EQ(view.scrollToReveal(c.a, c.b, c.margin), c.expected) << c.name;
    EXPECT_EQ(view.startMinute(), 0);
}

TEST(TimelineOverview, MinutesAndStripPositions)
{
    const MinuteRange range { 0, 1000 };
    EXPECT_DOUBLE_EQ(overviewXForMinute(range, 100, 500), 50.0);
    EXPECT_DOUBLE_EQ(overviewXForMinute(range, 100, 2000), 200.0); // not clamped
    EXPECT_DOUBLE_EQ(overviewXForMinute({ 7, 7 }, 100, 8), 100.0); // zero length counts as one minute
    EXPECT_DOUBLE_EQ(overviewXForMinute(range, 0, 1000), 1.0); // width at least 1
    EXPECT_DOUBLE_EQ(overviewXForMinute({ minMinute, maxMinute }, 100, maxMinute), 100.0);

    EXPECT_EQ(overviewMinuteAtX(range, 100, 50), 500);
    EXPECT_EQ(overviewMinuteAtX(range, 100, 0.25), 3); // 2.5 rounds away from zero
    EXPECT_EQ(overviewMinuteAtX(range, 100, -0.25), -3);
    EXPECT_EQ(overviewMinuteAtX({ 40, 40 }, 100, 50), 41);
    EXPECT_EQ(overviewMinuteAtX(range, 100, notANumber), 0);
    EXPECT_EQ(overviewMinuteAtX({ 9, 1000 }, 100, -inf), 9);
    EXPECT_EQ(overviewMinuteAtX({ maxMinute - 10, maxMinute }, 100, 1e300), maxMinute);
}

// The ticks of the density strip are the runs of columns that some start
// falls in, whatever the starts' spacing: checked against marking each start
// on its own, for starts crowded many to a column, sparse ones, ones off
// either end of the strip, and a range at the edges of the minutes.
TEST(TimelineOverview, StartTicksAreTheRunsOfColumnsSomeStartFallsIn)
{
    const auto oneByOne = [](const std::vector<qint64> &starts, const MinuteRange &range, int width) {
        std::vector<bool> columns(std::size_t(width) + 1, false);
        for (const qint64 start : starts) {
            const double x = overviewXForMinute(range, width, start);
            if (x >= 0 && x <= width)
                columns[std::size_t(x)] = true;
        }
        std::vector<std::pair<int, int>> runs;
        for (int x = 0; x <= width; ++x) {
            if (!columns[std::size_t(x)])
                continue;
            if (!runs.empty() && runs.back().first + runs.back().second == x)
                ++runs.back().second;
            else
                runs.emplace_back(x, 1);
        }
        return runs;
    };
    struct Case
    {
        const char *name;
        MinuteRange range;
        int width;
        qint64 from;
        qint64 to;
        int count;
    };
    const Case cases[] = {
        { "hundreds of starts to a column", { 0, 1'000'000 }, 100, 0, 1'000'000, 20'000 },
        { "a few starts over many columns", { 0, 1'000'000 }, 1900, 0, 1'000'000, 40 },
        { "starts off both ends of the strip", { 5'000, 6'000 }, 300, 0, 12'000, 3'000 },
        { "a range across the edges of the minutes", { minMinute, maxMinute }, 500, minMinute, maxMinute, 5'000 },
    };
    std::mt19937_64 random(11);
    for (const Case &c : cases) {
        std::uniform_int_distribution<qint64> minute(c.from, c.to);
        std::vector<qint64> starts;
        for (int i = 0; i < c.count; ++i)
            starts.push_back(minute(random));
        // Clusters at one minute, as events on the same day give.
        starts.insert(starts.end(), 50, starts.front());
        starts.push_back(c.range.end);
        std::sort(starts.begin(), starts.end());
        EXPECT_EQ(overviewStartTicks(starts, c.range, c.width), oneByOne(starts, c.range, c.width)) << c.name;
    }
    EXPECT_TRUE(overviewStartTicks({}, { 0, 10 }, 100).empty());
    EXPECT_EQ(overviewStartTicks({ 0, 1, 2, 3, 4, 5 }, { 0, 5 }, 5), (std::vector<std::pair<int, int>> { { 0, 6 } }));
}

TEST(TimelineOverview, ThumbExtent)
{
    const MinuteRange range { 0, 1000 };
    struct Case
    {
        const char *name;
        qint64 from;
        qint64 to;
        int minThumb;
        ThumbExtent expected;
    };
    const Case cases[] = {
        { "wide enough", 100, 500, 10, { 10, 50 } },
        { "narrow thumb widened around its centre", 500, 510, 20, { 40, 60 } },
        { "kept on the strip at the left", 0, 5, 20, { 0, 20 } },
        { "kept on the strip at the right", 995, 1000, 20, { 80, 100 } },
        { "visible span beyond the content is clamped", -5000, 5000, 10, { 0, 100 } },
        { "minimum thumb wider than the strip", 500, 510, 500, { 0, 100 } },
        { "minimum thumb of 0 counts as 1", 500, 500, 0, { 50, 51 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(overviewThumbExtent(range, 100, c.from, c.to, c.minThumb), c.expected) << c.name;
}

using reference::linearDisplayFromReal;
using reference::linearRealFromDisplay;

TEST(TimeCompression, BuildsAlternatingSegments)
{
    struct Case
    {
        const char *name;
        std::vector<MinuteRange> spans;
        qint64 minGap;
        qint64 compressedLength;
        std::vector<qint64> expandedGapStarts;
        std::vector<CompressionSegment> expected;
    };
    const Case cases[] = {
        { "no spans", {}, 10, 2, {}, {} },
        { "one span", { { 100, 200 } }, 10, 2, {}, { { 100, 200, 100, 200, false, false } } },
        { "overlapping, touching and reversed spans merge", { { 150, 120 }, { 100, 130 }, { 130, 140 }, { 90, 95 } },
            1000, 2, {},
            { { 90, 95, 90, 95, false, false }, { 95, 100, 95, 100, false, false },
                { 100, 140, 100, 140, false, false }, { 140, 150, 140, 150, false, false },
                { 150, 150, 150, 150, false, false } } },
        { "long gap compressed, short gap kept", { { 0, 10 }, { 1000, 1010 }, { 1015, 1020 } }, 50, 7, {},
            { { 0, 10, 0, 10, false, false }, { 10, 1000, 10, 17, true, false }, { 1000, 1010, 17, 27, false, false },
                { 1010, 1015, 27, 32, false, false }, { 1015, 1020, 32, 37, false, false } } },
        { "a gap exactly minGap long keeps its length", { { 0, 10 }, { 60, 70 } }, 50, 7, {},
            { { 0, 10, 0, 10, false, false }, { 10, 60, 10, 60, false, false }, { 60, 70, 60, 70, false, false } } },
        { "expanded gap drawn at full length", { { 0, 10 }, { 1000, 1010 } }, 50, 7, { 10 },
            { { 0, 10, 0, 10, false, false }, { 10, 1000, 10, 1000, false, true },
                { 1000, 1010, 1000, 1010, false, false } } },
        { "listed short gap carries neither flag", { { 0, 10 }, { 30, 40 } }, 50, 7, { 10 },
            { { 0, 10, 0, 10, false, false }, { 10, 30, 10, 30, false, false }, { 30, 40, 30, 40, false, false } } },
        { "negative minGap counts as 0 and compressed length at least 1", { { 0, 0 }, { 5, 5 } }, -3, -9, {},
            { { 0, 0, 0, 0, false, false }, { 0, 5, 0, 1, true, false }, { 5, 5, 1, 1, false, false } } },
        { "spans across the whole 64-bit range", { { minMinute, 0 }, { 10, maxMinute } }, 5, 1, {},
            { { minMinute, 0, minMinute, 0, false, false }, { 0, 10, 0, 1, true, false },
                { 10, maxMinute, 1, maxMinute - 9, false, false } } },
    };
    for (const Case &c : cases) {
        TimeCompression compression;
        compression.build(c.spans, c.minGap, c.compressedLength, c.expandedGapStarts);
        EXPECT_EQ(compression.segments(), c.expected) << c.name;
        const bool anyCompressed = std::any_of(
            c.expected.begin(), c.expected.end(), [](const CompressionSegment &s) { return s.compressed; });
        EXPECT_EQ(compression.hasCompressedGaps(), anyCompressed) << c.name;
    }
}

TEST(TimeCompression, MapsBothWays)
{
    TimeCompression compression;
    // Spans 0..10 and 1000..1010; the gap 10..1000 is drawn 7 minutes long.
    compression.build({ { 0, 10 }, { 1000, 1010 } }, 50, 7, {});
    struct Case
    {
        const char *name;
        qint64 real;
        qint64 display;
    };
    const Case cases[] = {
        { "before the first span", -500, -500 },
        { "inside the first span", 4, 4 },
        { "end of the compressed gap is the next span's start", 1000, 17 },
        { "inside the second span", 1005, 22 },
        { "after the last span shifts by its offset", 5000, 5000 - 983 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compression.displayFromReal(c.real), c.display) << c.name;
        EXPECT_EQ(compression.realFromDisplay(c.display), c.real) << c.name;
    }
    // Inside the gap the mapping is many-to-one: the middle maps to the
    // middle, rounded half away from zero.
    EXPECT_EQ(compression.displayFromReal(505), 14);
    EXPECT_EQ(compression.realFromDisplay(14), 576); // 10 + 4/7 × 990, rounded

    TimeCompression identity;
    EXPECT_EQ(identity.displayFromReal(maxMinute), maxMinute);
    EXPECT_EQ(identity.realFromDisplay(minMinute), minMinute);
}

TEST(TimeCompression, BinarySearchAgreesWithAWalkAndRoundTripsOutsideCompressedGaps)
{
    std::mt19937_64 random(42);
    for (int round = 0; round < 20; ++round) {
        std::vector<MinuteRange> spans;
        const int count = 1 + int(random() % 60);
        for (int i = 0; i < count; ++i) {
            const qint64 start = qint64(random() % 2'000'000) - 1'000'000;
            spans.push_back({ start, start + qint64(random() % 5000) });
        }
        std::vector<qint64> expanded;
        for (const MinuteRange &span : spans) {
            if (random() % 4 == 0)
                expanded.push_back(span.end);
        }
        TimeCompression compression;
        compression.build(spans, qint64(random() % 20'000), 1 + qint64(random() % 500), expanded);
        const std::vector<CompressionSegment> &segments = compression.segments();
        for (int probe = 0; probe < 2000; ++probe) {
            const qint64 t = qint64(random() % 2'400'000) - 1'200'000;
            const qint64 display = compression.displayFromReal(t);
            ASSERT_EQ(display, linearDisplayFromReal(segments, t)) << round << ' ' << t;
            ASSERT_EQ(compression.realFromDisplay(t), linearRealFromDisplay(segments, t)) << round << ' ' << t;
            const bool inCompressedGap = std::any_of(segments.begin(), segments.end(),
                [&](const CompressionSegment &s) { return s.compressed && t > s.realStart && t < s.realEnd; });
            if (!inCompressedGap) {
                ASSERT_EQ(compression.realFromDisplay(display), t) << round << ' ' << t;
            }
        }
    }
}
