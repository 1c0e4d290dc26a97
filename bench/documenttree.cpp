// The document tree's first paint: a fresh model over a generated manuscript
// of 1,000 and 5,000 documents (a chapter per 20 documents, scenes of about
// 100 words), every row expanded and every cell asked for its display text,
// tool tip, flags and parent, as a fully expanded view does. Next to it the
// peer that bounds it from below: rendering and counting the words of every
// document alone, which the paint must do once. CPU time; best of the runs.

#include "app/document/documenttreemodel.h"
#include "app/document/plaintext.h"
#include "generatedproject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace iw;

namespace {

constexpr int kWordsPerScene = 100;

bench::BestTimes g_best;

const bench::GeneratedProject &manuscript(int documents)
{
    static std::map<int, bench::GeneratedProject> projects;
    auto it = projects.find(documents);
    if (it == projects.end())
        it = projects.emplace(documents, bench::generateProject(documents, 0, kWordsPerScene)).first;
    return it->second;
}

// Every cell of every row, depth first; returns the rows seen.
int paintAll(const QAbstractItemModel &model, const QModelIndex &parent)
{
    int rows = 0;
    const int count = model.rowCount(parent);
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex cell = model.index(row, column, parent);
            benchmark::DoNotOptimize(model.data(cell, Qt::DisplayRole));
            benchmark::DoNotOptimize(model.data(cell, Qt::ToolTipRole));
            benchmark::DoNotOptimize(model.flags(cell));
            benchmark::DoNotOptimize(model.parent(cell));
        }
        rows += 1 + paintAll(model, model.index(row, 0, parent));
    }
    return rows;
}

void firstPaint(benchmark::State &state)
{
    const int documents = int(state.range(0));
    const bench::GeneratedProject &generated = manuscript(documents);
    for (auto _ : state) {
        app::document::DocumentTreeModel model;
        int rows = 0;
        const double seconds = bench::cpuSecondsOf([&] {
            model.setProject(generated.project.get());
            for (int section = 0; section < 4; ++section)
                benchmark::DoNotOptimize(model.headerData(section, Qt::Horizontal));
            rows = paintAll(model, QModelIndex());
        });
        state.SetIterationTime(seconds);
        g_best.record("paint " + std::to_string(documents), seconds);
        if (rows != documents)
            state.SkipWithError("not every document was painted");
    }
}

void countAlone(benchmark::State &state)
{
    const int documents = int(state.range(0));
    const bench::GeneratedProject &generated = manuscript(documents);
    for (auto _ : state) {
        qint64 words = 0;
        const double seconds = bench::cpuSecondsOf([&] {
            for (const auto &[id, object] : generated.project->objects()) {
                if (const auto *document = dynamic_cast<const core::document::Document *>(object.get()))
                    words += core::document::countWords(app::document::documentRenderedText(*document));
            }
        });
        state.SetIterationTime(seconds);
        g_best.record("count " + std::to_string(documents), seconds);
        if (words < generated.bodyWords)
            state.SkipWithError("fewer words counted than written");
    }
}

void printSummary()
{
    const auto figure = [](const std::string &name) { return g_best[name]; };
    std::printf("\nSummary (best of runs, CPU time)\n");
    for (const int documents : { 1000, 5000 }) {
        const double paint = figure("paint " + std::to_string(documents));
        const double count = figure("count " + std::to_string(documents));
        std::printf("  first paint, %5d documents: %8.1f ms   peer, word counts alone: %8.1f ms   ratio: %.2f\n",
            documents, paint * 1e3, count * 1e3, paint / count);
    }
    std::printf(
        "  growth 1,000 -> 5,000 documents: %.2fx (5x is linear)\n", figure("paint 5000") / figure("paint 1000"));
}

} // namespace

BENCHMARK(firstPaint)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(countAlone)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, printSummary);
}
