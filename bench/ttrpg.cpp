// The seeded generator and the tabletop tools built on it.
//
// next64 and uniformInt(1, 6) of SeededRandom against std::mt19937_64 on the
// same seed (the engine it must match, draw for draw); the ratio printed at
// the end is our throughput over the peer's (goal: at least 0.8). Then
// rollDice("100000d6kh50000") against the same draws from std::mt19937_64
// kept by a stable sort of the positions (goal: under 10 ms), and a roll of a
// table whose entry names itself three times, stopped by the expansion cap
// (goal: under 50 ms; the text only grows, so its final length is the peak).

#include "app/ttrpg/dice.h"
#include "app/ttrpg/randomtableroll.h"
#include "core/foundation/seededrandom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>

using namespace iw::app::ttrpg;
using iw::core::foundation::multiplyAndReject;
using iw::core::foundation::SeededRandom;

namespace {

constexpr quint64 seed = 20240611;
constexpr int drawsPerIteration = 1 << 16;

void BM_Next64_SeededRandom(benchmark::State &state)
{
    SeededRandom random(seed);
    for (auto _ : state) {
        quint64 sum = 0;
        for (int i = 0; i < drawsPerIteration; ++i)
            sum += random.next64();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerIteration);
}

void BM_Next64_StdMt19937_64(benchmark::State &state)
{
    std::mt19937_64 engine(seed);
    for (auto _ : state) {
        quint64 sum = 0;
        for (int i = 0; i < drawsPerIteration; ++i)
            sum += engine();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerIteration);
}

void BM_UniformInt1To6_SeededRandom(benchmark::State &state)
{
    SeededRandom random(seed);
    for (auto _ : state) {
        qint64 sum = 0;
        for (int i = 0; i < drawsPerIteration; ++i)
            sum += random.uniformInt(1, 6);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerIteration);
}

// For reference: the standard distribution over the same engine (not used by
// the product, whose results must not depend on the standard library).
void BM_UniformInt1To6_StdDistribution(benchmark::State &state)
{
    std::mt19937_64 engine(seed);
    std::uniform_int_distribution<int> die(1, 6);
    for (auto _ : state) {
        qint64 sum = 0;
        for (int i = 0; i < drawsPerIteration; ++i)
            sum += die(engine);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * drawsPerIteration);
}

void BM_RollDice_KeepHalf_Ours(benchmark::State &state)
{
    const QString expression = QStringLiteral("100000d6kh50000");
    qint64 total = 0;
    for (auto _ : state) {
        const DiceRoll roll = rollDice(expression, seed);
        total = roll.total;
        benchmark::DoNotOptimize(total);
    }
    state.counters["total"] = double(total);
}

// The same 100,000 draws from std::mt19937_64 through the same range mapping,
// kept the plain way: a stable sort of the positions and a cut.
void BM_RollDice_KeepHalf_StdSortPeer(benchmark::State &state)
{
    qint64 total = 0;
    for (auto _ : state) {
        std::mt19937_64 engine(seed);
        std::vector<int> dice(100000);
        for (int &die : dice)
            die = 1 + int(multiplyAndReject(5, engine));
        std::vector<int> positions(dice.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) { return dice[a] > dice[b]; });
        positions.resize(50000);
        std::sort(positions.begin(), positions.end());
        total = 0;
        for (const int p : positions)
            total += dice[size_t(p)];
        benchmark::DoNotOptimize(total);
    }
    state.counters["total"] = double(total);
}

void BM_RollRandomTable_SelfNamingThreeTimes(benchmark::State &state)
{
    iw::core::ttrpg::RandomTable table(iw::core::foundation::ContentId::create(), QStringLiteral("Branch"));
    table.setEntries({ { 1, QStringLiteral("<[[Branch]] [[Branch]] [[Branch]]>") } });
    const RandomTableLookup lookup = [&table](const QString &name) -> const iw::core::ttrpg::RandomTable * {
        return name.compare(table.title(), Qt::CaseInsensitive) == 0 ? &table : nullptr;
    };
    RandomTableRoll roll;
    for (auto _ : state) {
        roll = rollRandomTable(table, seed, lookup);
        benchmark::DoNotOptimize(roll.text.size());
    }
    state.counters["peakTextLength"] = double(roll.text.size());
    state.counters["capped"] = roll.capped ? 1 : 0;
}

// Prints the usual table, then each of our figures over its peer's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            m_nsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::pair<const char *, const char *> pairs[] = {
            { "BM_Next64_SeededRandom", "BM_Next64_StdMt19937_64" },
            { "BM_UniformInt1To6_SeededRandom", "BM_Next64_StdMt19937_64" },
            { "BM_UniformInt1To6_SeededRandom", "BM_UniformInt1To6_StdDistribution" },
            { "BM_RollDice_KeepHalf_Ours", "BM_RollDice_KeepHalf_StdSortPeer" },
        };
        std::printf("\nThroughput ratio, ours / peer (above 1: ours is faster)\n");
        for (const auto &[ours, peer] : pairs) {
            const auto o = m_nsPerIteration.find(ours);
            const auto p = m_nsPerIteration.find(peer);
            if (o == m_nsPerIteration.end() || p == m_nsPerIteration.end() || o->second <= 0)
                continue;
            std::printf("  %-32s / %-36s %.3f\n", ours, peer, p->second / o->second);
        }
    }

private:
    std::map<std::string, double> m_nsPerIteration;
};

} // namespace

BENCHMARK(BM_Next64_SeededRandom);
BENCHMARK(BM_Next64_StdMt19937_64);
BENCHMARK(BM_UniformInt1To6_SeededRandom);
BENCHMARK(BM_UniformInt1To6_StdDistribution);
BENCHMARK(BM_RollDice_KeepHalf_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollDice_KeepHalf_StdSortPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RollRandomTable_SelfNamingThreeTimes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
