// Object search over a generated project of 5,000 documents (scenes of about
// 100 words) and 20,000 entities (names, aliases and two property values):
// the first search, which builds the index, and later searches for three
// queries: two common words (many hits), an entity's name (few hits) and a
// word found nowhere (every text scanned to the end). Next to each later
// search, the peer: a plain case-insensitive scan (QString::contains) of the
// same names and texts, taken from the built index, with the same rule for a
// hit (every term in the name or the text). CPU time; best of the runs.

#include "app/content/objectsearch.h"
#include "generatedproject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace iw;

namespace {

bench::BestTimes g_best;

const bench::GeneratedProject &project()
{
    static const bench::GeneratedProject generated = bench::generateProject(5000, 20000, 100);
    return generated;
}

QString query(int which)
{
    switch (which) {
    case 0:
        return QStringLiteral("silver tower");
    case 1:
        return project().entityNames.at(12345);
    default:
        return QStringLiteral("quixotry");
    }
}

void firstSearch(benchmark::State &state)
{
    for (auto _ : state) {
        app::content::ObjectSearch search(project().project.get(), nullptr);
        std::vector<app::content::ObjectSearchHit> hits;
        const double seconds
            = bench::cpuSecondsOf([&] { hits = search.search(query(0), app::content::ObjectSearchScope::All); });
        state.SetIterationTime(seconds);
        g_best.record("first", seconds);
        if (search.index().size() != 25000 || hits.empty())
            state.SkipWithError("the index or the hits are wrong");
    }
}

void laterSearch(benchmark::State &state)
{
    const int which = int(state.range(0));
    app::content::ObjectSearch search(project().project.get(), nullptr);
    (void)search.search(QStringLiteral("warm up"), app::content::ObjectSearchScope::All);
    size_t found = 0;
    for (auto _ : state) {
        // From an empty field, as if typed afresh: a repeat of the same query
        // would look only through the last hits.
        (void)search.search(QString(), app::content::ObjectSearchScope::All);
        const double seconds = bench::cpuSecondsOf(
            [&] { found = search.search(query(which), app::content::ObjectSearchScope::All).size(); });
        state.SetIterationTime(seconds);
        g_best.record("later " + std::to_string(which), seconds);
    }
    state.counters["hits"] = double(found);
}

// The peer: the same entries scanned with Qt's case-insensitive contains.
void plainScan(benchmark::State &state)
{
    const int which = int(state.range(0));
    app::content::ObjectSearch search(project().project.get(), nullptr);
    (void)search.search(QStringLiteral("warm up"), app::content::ObjectSearchScope::All);
    const auto &entries = search.index();
    const QStringList terms = query(which).toLower().split(u' ', Qt::SkipEmptyParts);
    size_t found = 0;
    for (auto _ : state) {
        const double seconds = bench::cpuSecondsOf([&] {
            found = 0;
            for (const auto &entry : entries) {
                bool every = true;
                for (const QString &term : terms) {
                    if (!entry.name.contains(term, Qt::CaseInsensitive)
                        && !entry.text.contains(term, Qt::CaseInsensitive)) {
                        every = false;
                        break;
                    }
                }
                found += every ? 1 : 0;
            }
        });
        state.SetIterationTime(seconds);
        g_best.record("plain " + std::to_string(which), seconds);
    }
    state.counters["hits"] = double(found);
}

void printSummary()
{
    const auto figure = [](const std::string &name) { return g_best[name]; };
    const char *const labels[] = { "two common words", "an entity's name", "a word found nowhere" };
    std::printf("\nSummary (best of runs, CPU time; 5,000 documents, 20,000 entities)\n");
    std::printf("  first search, index built:  %8.1f ms\n", figure("first") * 1e3);
    for (int which = 0; which < 3; ++which) {
        const double ours = figure("later " + std::to_string(which));
        const double plain = figure("plain " + std::to_string(which));
        std::printf("  later search, %-20s %8.2f ms   peer, plain case-insensitive scan: %8.2f ms   ratio: %.2f\n",
            labels[which], ours * 1e3, plain * 1e3, ours / plain);
    }
}

} // namespace

BENCHMARK(firstSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(laterSearch)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(plainScan)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, printSummary);
}
