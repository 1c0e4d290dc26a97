// Glyph editor geometry:
// - the crossings of an articulation with 10 channels of 2,000 points each,
//   next to testing every segment of every channel against every segment of
//   every other (the plain scan the indexed search must agree with), and the
//   nearest-neighbour route through the nodes found;
// - traceImage of a generated 2,000 by 2,000 scan with strokes 30 pixels wide;
// - simplifyStroke and evenOutStroke of a stroke of 100,000 points.

#include "app/writingsystem/articulationderivation.h"
#include "app/writingsystem/shapetools.h"
#include "app/writingsystem/tracing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

// Ten wavy channels across the box at different angles, as a dense diagram would draw them.
std::vector<std::vector<StrokePoint>> benchChannelLines()
{
    std::vector<std::vector<StrokePoint>> lines;
    for (int c = 0; c < 10; ++c) {
        const double angle = c * std::numbers::pi / 10.0;
        std::vector<StrokePoint> line;
        line.reserve(2000);
        for (int k = 0; k < 2000; ++k) {
            // t runs from -0.5 to 0.5, so a channel is centred on (0.5, 0.5) and the wave is added
            // at right angles to its direction. The wave is 0 at t = 0, so all ten channels pass
            // through the centre, halfway along the segment from point 999 to point 1000.
            const double t = k / 1999.0 - 0.5;
            const double wave = 0.08 * std::sin(t * 2.0 * std::numbers::pi * (3 + c));
            line.push_back({ 0.5 + t * std::cos(angle) - wave * std::sin(angle),
                0.5 + t * std::sin(angle) + wave * std::cos(angle), 1.0, false });
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The plain scan: every segment pair of every channel pair.
std::vector<ArticulationNode> benchPlainCrossings(const std::vector<std::vector<StrokePoint>> &lines)
{
    // Ten channels make 45 pairs of 1,999 by 1,999 segments, about 180 million tests in one call.
    std::vector<ArticulationNode> nodes;
    for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            for (std::size_t i = 1; i < lines[a].size(); ++i) {
                const StrokePoint p = lines[a][i - 1];
                const double d1x = lines[a][i].x - p.x;
                const double d1y = lines[a][i].y - p.y;
                for (std::size_t j = 1; j < lines[b].size(); ++j) {
                    const StrokePoint q = lines[b][j - 1];
                    const double d2x = lines[b][j].x - q.x;
                    const double d2y = lines[b][j].y - q.y;
                    const double det = d1x * d2y - d1y * d2x;
                    // det is the cross product of the two directions, near zero for parallel
                    // segments, which have no single crossing and would make the divisions below
                    // blow up. Segments here are at least 1/1999 long, so two at right angles give
                    // 2.5e-7 or more, far above the limit.
                    if (std::abs(det) < 1e-12)
                        continue;
                    // Solves p + s * d1 = q + u * d2. With p = (0, 0), d1 = (2, 0), q = (1, -1)
                    // and d2 = (0, 2), det is 4 and s and u are both 0.5, which puts the crossing
                    // at (1, 0).
                    const double s = (d2y * (q.x - p.x) - d2x * (q.y - p.y)) / det;
                    const double u = (d1y * (q.x - p.x) - d1x * (q.y - p.y)) / det;
                    // Both ends count, so a crossing exactly on a point shared by two segments is
                    // added once for each of them. The last value is the place along channel a by
                    // point index, not by length: i = 1000 with s = 0.5 gives 999.5 / 1999 = 0.5.
                    if (s >= 0 && s <= 1 && u >= 0 && u <= 1)
                        nodes.push_back({ p.x + s * d1x, p.y + s * d1y, static_cast<std::uint32_t>(a),
                            static_cast<std::uint32_t>(b), (i - 1 + s) / static_cast<double>(lines[a].size() - 1) });
                }
            }
        }
    }
    return nodes;
}

void BM_ChannelCrossings(benchmark::State &state)
{
    const auto lines = benchChannelLines();
    std::size_t count = 0;
    for (auto _ : state) {
        const auto nodes = channelCrossings(lines);
        count = nodes.size();
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["nodes"] = static_cast<double>(count);
}
BENCHMARK(BM_ChannelCrossings)->Unit(benchmark::kMillisecond);

void BM_ChannelCrossingsPlainScan(benchmark::State &state)
{
    const auto lines = benchChannelLines();
    // The vector lives until the end of the statement, so the pointer is still valid when it is
    // used, and freeing the vector is timed too.
    for (auto _ : state)
        benchmark::DoNotOptimize(benchPlainCrossings(lines).data());
}
BENCHMARK(BM_ChannelCrossingsPlainScan)->Unit(benchmark::kMillisecond);

void BM_NearestRoute(benchmark::State &state)
{
    // Found once, before the loop, so the timing covers the route alone.
    const auto nodes = channelCrossings(benchChannelLines());
    for (auto _ : state)
        benchmark::DoNotOptimize(nearestRoute(nodes, { 0.0, 1.0, 1.0, false }).data());
    state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_NearestRoute)->Unit(benchmark::kMillisecond);

// A 2,000 pixel scan: bars, a diagonal and a ring, each 30 pixels wide.
GreyImage benchScan()
{
    constexpr int side = 2000;
    GreyImage image { side, side, QByteArray(side * side, char(255)) };
    // Pixels are stored row by row, and nothing checks the range: x and y must both be below side.
    const auto ink = [&](int x, int y) { image.pixels[y * side + x] = char(20); };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool bar
                = (y >= 300 && y < 330 && x >= 200 && x < 1800) || (x >= 985 && x < 1015 && y >= 300 && y < 1700);
            // The band is 41 pixels wide along a row, which is 41 / √2, about 29, measured across
            // the diagonal.
            const bool diagonal = std::abs(x - y) < 21 && x > 200 && x < 1800;
            // A radius of 500 around (1000, 1200) keeps the ring inside the image and makes it
            // cross both the upright bar and the diagonal, so the scan has junctions as well as
            // plain lines.
            const double r = std::hypot(x - 1000.0, y - 1200.0);
            const bool ring = r >= 485 && r < 515;
            if (bar || diagonal || ring)
                ink(x, y);
        }
    }
    return image;
}

void BM_TraceImage(benchmark::State &state)
{
    const GreyImage image = benchScan();
    TraceOptions options;
    options.simplifyTolerance = 0.002;
    std::size_t strokes = 0;
    for (auto _ : state) {
        const auto traced = traceImage(image, options);
        strokes = traced.size();
        benchmark::DoNotOptimize(traced.data());
    }
    state.counters["strokes"] = static_cast<double>(strokes);
}
BENCHMARK(BM_TraceImage)->Unit(benchmark::kMillisecond);

// A wavy stroke of 100,000 points with a corner every 10,000.
Stroke benchLongStroke()
{
    Stroke stroke;
    stroke.points.reserve(100'000);
    for (int k = 0; k < 100'000; ++k) {
        const double t = k / 100'000.0;
        // The slow wave makes about nine and a half turns; the ripple repeats about every nine
        // points, and its height of 0.001 is half the 0.002 that BM_SimplifyStroke passes. Corners
        // fall on points 0, 10,000 and so on up to 90,000, ten in all.
        stroke.points.push_back(
            { t, 0.5 + 0.2 * std::sin(t * 60.0) + 0.001 * std::sin(k * 0.7), 1.0, k % 10'000 == 0 });
    }
    return stroke;
}

void BM_SimplifyStroke(benchmark::State &state)
{
    const Stroke stroke = benchLongStroke();
    std::size_t kept = 0;
    for (auto _ : state) {
        const Stroke simplified = simplifyStroke(stroke, 0.002);
        kept = simplified.points.size();
        benchmark::DoNotOptimize(simplified.points.data());
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_SimplifyStroke)->Unit(benchmark::kMillisecond);

void BM_EvenOutStroke(benchmark::State &state)
{
    const Stroke stroke = benchLongStroke();
    std::size_t made = 0;
    for (auto _ : state) {
        const Stroke even = evenOutStroke(stroke, 0.0005);
        made = even.points.size();
        benchmark::DoNotOptimize(even.points.data());
    }
    state.counters["points"] = static_cast<double>(made);
}
BENCHMARK(BM_EvenOutStroke)->Unit(benchmark::kMillisecond);

} // namespace

// Expands to a main that makes no Qt application object, so nothing benchmarked here may depend on
// one.
BENCHMARK_MAIN();
