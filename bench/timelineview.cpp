// The timeline view's per-repaint geometry on large timelines.
//
// Lanes: layoutTimeline with 10,000 boxes in one lane that all overlap
// (10,000 rows) and with 100,000 boxes over 20 lanes (goals: under 10 ms and
// under 50 ms). packRows is also timed on its own next to its peer, the plain
// first fit that searches every row from row 0 for every item, on the same
// sorted items; both must give the same rows.
//
// Compression: TimeCompression built from 100,000 spans, then
// displayFromReal and realFromDisplay (goal: under 1 microsecond a mapping),
// next to the plain walk over the segments from the first.
//
// Axis: computeAxisTicks at each step of the ladder (goal: under 0.1 ms a
// call); the counters show the step and tick counts it chose.

#include "app/timeline/timelineaxis.h"
#include "app/timeline/timelinelayout.h"
#include "app/timeline/timelineviewport.h"

#include "tests/app/timeline/timelinereferences.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace iw::app::timeline;

namespace {

// Ids drawn from the seeded generator, so that ties in x break the same way
// on every run.
ContentId seededId(std::mt19937_64 &random)
{
    const quint64 bits = random();
    return ContentId(QUuid(quint32(bits), quint16(bits >> 32), quint16(bits >> 48), 0x40, 0, 0, 0, 0, 0, 0, 1));
}

TimelineLayoutMetrics benchMetrics()
{
    TimelineLayoutMetrics m;
    m.area = QRect(0, 0, 100'000, 2000);
    m.rowHeight = 18;
    m.spacing = 4;
    m.laneGap = 8;
    m.axisGap = 6;
    m.minBoxWidth = 24;
    m.barThickness = 3;
    m.barGap = 2;
    return m;
}

// 10,000 boxes starting within 100 pixels and 200 wide: every box overlaps
// every other, so each needs a row of its own.
std::vector<LaneSpec> overlappingLane()
{
    std::mt19937_64 random(1);
    LaneSpec lane;
    for (int i = 0; i < 10'000; ++i) {
        const int x1 = int(random() % 100);
        lane.items.push_back({ seededId(random), x1, x1 + 150, 200, 1 });
    }
    lane.showBars = true;
    return { lane };
}

// 100,000 boxes over 20 lanes, 5,000 a lane spread over 5,000 pixels, some
// two rows tall: a zoomed-out view of a crowded timeline.
std::vector<LaneSpec> twentyLanes()
{
    std::mt19937_64 random(2);
    std::vector<LaneSpec> lanes;
    for (int l = 0; l < 20; ++l) {
        LaneSpec lane;
        lane.side = l % 2;
        lane.showBars = l % 4 == 0;
        for (int i = 0; i < 5'000; ++i) {
            const int x1 = int(random() % 5'000);
            lane.items.push_back({ seededId(random), x1, x1 + int(random() % 400), 40 + int(random() % 160),
                1 + int(random() % 8 == 0) });
        }
        lanes.push_back(std::move(lane));
    }
    return lanes;
}

const std::vector<LaneSpec> &lanesFor(int shape)
{
    static const std::vector<LaneSpec> overlapping = overlappingLane();
    static const std::vector<LaneSpec> twenty = twentyLanes();
    return shape == 0 ? overlapping : twenty;
}

// The lanes' items as layoutLane sorts them, so both packers get the same input.
const std::vector<std::vector<LaneItem>> &sortedItemsFor(int shape)
{
    static std::vector<std::vector<LaneItem>> sorted[2];
    if (sorted[shape].empty()) {
        for (const LaneSpec &lane : lanesFor(shape))
            sorted[shape].push_back(layoutLane(lane, benchMetrics()).items);
    }
    return sorted[shape];
}

const char *shapeName(int shape)
{
    return shape == 0 ? "10,000 overlapping boxes in 1 lane" : "100,000 boxes in 20 lanes";
}

void layoutTimelineBench(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const std::vector<LaneSpec> &lanes = lanesFor(shape);
    const TimelineLayoutMetrics metrics = benchMetrics();
    std::size_t boxes = 0;
    for (auto _ : state) {
        TimelineLayout layout = layoutTimeline(lanes, metrics);
        boxes = layout.boxes.size();
        benchmark::DoNotOptimize(layout);
    }
    state.SetLabel(shapeName(shape));
    state.counters["boxes"] = double(boxes);
}

template <bool naive> void packRowsBench(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const std::vector<std::vector<LaneItem>> &lanes = sortedItemsFor(shape);
    const TimelineLayoutMetrics metrics = benchMetrics();
    // Both packers must agree before either is timed.
    for (const std::vector<LaneItem> &items : lanes) {
        int ours = 0;
        int plain = 0;
        if (packRows(items, metrics, ours) != reference::naivePackRows(items, metrics, plain) || ours != plain) {
            state.SkipWithError("packRows differs from the plain first fit");
            return;
        }
    }
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const std::vector<LaneItem> &items : lanes) {
            int rowCount = 0;
            std::vector<int> packed
                = naive ? reference::naivePackRows(items, metrics, rowCount) : packRows(items, metrics, rowCount);
            benchmark::DoNotOptimize(packed);
            rows += rowCount;
        }
    }
    state.SetLabel(shapeName(shape));
    state.counters["rows"] = double(rows);
}

// 100,000 spans of up to a day, with gaps from none to ten years between
// them; a third of the gaps kept at full length.
const TimeCompression &compression()
{
    static const TimeCompression built = [] {
        std::mt19937_64 random(3);
        std::vector<MinuteRange> spans;
        std::vector<qint64> expanded;
        qint64 t = 0;
        for (int i = 0; i < 100'000; ++i) {
            const qint64 length = qint64(random() % 1440);
            spans.push_back({ t, t + length });
            t += length + qint64(random() % 5'256'000);
            if (i % 3 == 0)
                expanded.push_back(t);
        }
        TimeCompression c;
        c.build(spans, 525'600, 43'800, expanded);
        return c;
    }();
    return built;
}

std::vector<qint64> probes(qint64 lo, qint64 hi)
{
    std::mt19937_64 random(4);
    std::vector<qint64> result(4096);
    for (qint64 &p : result)
        p = lo + qint64(random() % std::uint64_t(hi - lo));
    return result;
}

template <bool naive, bool toDisplay> void compressionMapBench(benchmark::State &state)
{
    const TimeCompression &c = compression();
    const std::vector<CompressionSegment> &segments = c.segments();
    const std::vector<qint64> points = toDisplay ? probes(segments.front().realStart, segments.back().realEnd)
                                                 : probes(segments.front().displayStart, segments.back().displayEnd);
    std::size_t i = 0;
    for (auto _ : state) {
        const qint64 p = points[i++ & 4095];
        qint64 mapped = 0;
        if constexpr (naive)
            mapped = toDisplay ? reference::linearDisplayFromReal(segments, p)
                               : reference::linearRealFromDisplay(segments, p);
        else
            mapped = toDisplay ? c.displayFromReal(p) : c.realFromDisplay(p);
        benchmark::DoNotOptimize(mapped);
    }
    state.counters["segments"] = double(segments.size());
}

void compressionBuildBench(benchmark::State &state)
{
    std::mt19937_64 random(5);
    std::vector<MinuteRange> spans;
    for (int i = 0; i < 100'000; ++i) {
        const qint64 start = qint64(random() % 500'000'000);
        spans.push_back({ start, start + qint64(random() % 1440) });
    }
    for (auto _ : state) {
        TimeCompression c;
        c.build(spans, 525'600, 43'800, {});
        benchmark::DoNotOptimize(c);
    }
}

// A range on which the step at `index` of the ladder is the one chosen:
// its approximate length exactly 60 pixels long on a 1000-pixel axis.
void axisTicksBench(benchmark::State &state)
{
    const iw::core::calendar::Calendar calendar;
    const TickStep step = tickStepLadder()[std::size_t(state.range(0))];
    TickSpacing spacing;
    spacing.minor.fill(60);
    spacing.major.fill(120);
    const int width = 1000;
    const qint64 from = calendar.toInstant({ 2024, 3, 17, 9, 41 });
    const qint64 to = from + approximateStepMinutes(calendar, step) * width / 60;
    AxisTicks ticks;
    for (auto _ : state) {
        ticks = computeAxisTicks(calendar, from, to, width, spacing);
        benchmark::DoNotOptimize(ticks);
    }
    static const char *const unitNames[] = { "minutes", "hours", "days", "months", "years" };
    state.SetLabel(std::to_string(step.count) + ' ' + unitNames[int(step.unit)]);
    state.counters["chosenCount"] = double(ticks.count);
    state.counters["chosenUnit"] = double(int(ticks.unit));
    state.counters["minor"] = double(ticks.minorTicks.size());
    state.counters["major"] = double(ticks.majorTicks.size());
}

} // namespace

BENCHMARK(layoutTimelineBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(packRowsBench<false>)->Name("packRows/ours")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(packRowsBench<true>)->Name("packRows/naiveFirstFit")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(compressionBuildBench)->Name("TimeCompression/build100000")->Unit(benchmark::kMillisecond);
BENCHMARK(compressionMapBench<false, true>)->Name("TimeCompression/displayFromReal/ours");
BENCHMARK(compressionMapBench<true, true>)->Name("TimeCompression/displayFromReal/linearWalk");
BENCHMARK(compressionMapBench<false, false>)->Name("TimeCompression/realFromDisplay/ours");
BENCHMARK(compressionMapBench<true, false>)->Name("TimeCompression/realFromDisplay/linearWalk");
BENCHMARK(axisTicksBench)->DenseRange(0, 38)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
