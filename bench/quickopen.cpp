// Quick Open on a project of 5,000 documents and 20,000 entities: the time
// from a keystroke in the search field to the updated result list on screen
// (the search, the list's model and the painting of the rows in view, the
// palette shown on the offscreen platform), typed a character at a time for
// three queries (two common words, an entity's name, a word found nowhere),
// next to the object search service alone on the same prefixes, asked for
// what the palette shows: the ranking and the hits of as many rows as the
// palette has in view. Wall time per keystroke; the 99th percentile of all
// keystrokes is the figure (goal: under 16 ms, at most 1.2 times the search
// alone).

#include "app/content/objectsearch.h"
#include "app/workspace/workspace.h"
#include "desktop/shell/commandpalette.h"
#include "desktopbench.h"
#include "generatedproject.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace iw;

namespace {

app::workspace::Workspace &workspace()
{
    static app::workspace::Workspace *held = [] {
        bench::GeneratedProject generated = bench::generateProject(5000, 20000, 100);
        return new app::workspace::Workspace(std::move(generated.project), QString());
    }();
    return *held;
}

// Every prefix of the three queries, as typed.
QStringList keystrokes()
{
    QString name;
    for (const auto &[id, object] : workspace().project().objects()) {
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get())) {
            name = entity->name();
            break;
        }
    }
    QStringList typed;
    for (const QString &query : { QStringLiteral("silver tower"), name, QStringLiteral("quixotry") }) {
        for (int length = 1; length <= query.size(); ++length)
            typed << query.left(length);
    }
    return typed;
}

double percentile99(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

double g_paletteP99 = 0.0;
double g_searchP99 = 0.0;
// The most rows the palette had in view: the hits the search alone makes.
std::size_t g_rowsInView = 0;

std::size_t rowsInView(QListView *list)
{
    const QModelIndex last = list->indexAt(QPoint(1, list->viewport()->height() - 1));
    return last.isValid() ? std::size_t(last.row()) + 1 : std::size_t(list->model()->rowCount());
}

void paletteKeystroke(benchmark::State &state)
{
    const QStringList typed = keystrokes();
    std::vector<double> samples;
    for (auto _ : state) {
        desktop::shell::CommandPalette palette(&workspace());
        palette.show();
        // The first search builds the index; the writer's first key pays it once.
        palette.searchField()->setText(QStringLiteral("warm up"));
        palette.searchField()->clear();
        QCoreApplication::processEvents();
        for (const QString &prefix : typed) {
            QElapsedTimer clock;
            clock.start();
            palette.searchField()->setText(prefix);
            // The list lays out and paints the rows in view (each row's text
            // is made as it is painted).
            palette.resultsList()->doItemsLayout();
            palette.resultsList()->viewport()->repaint();
            samples.push_back(double(clock.nsecsElapsed()) / 1e6);
            g_rowsInView = std::max(g_rowsInView, rowsInView(palette.resultsList()));
        }
        palette.searchField()->clear();
    }
    g_paletteP99 = percentile99(samples);
    state.counters["p99_ms"] = g_paletteP99;
    state.counters["keystrokes"] = double(samples.size());
}

void searchAlone(benchmark::State &state)
{
    const QStringList typed = keystrokes();
    std::vector<double> samples;
    std::size_t made = 0;
    const std::size_t shown = std::max<std::size_t>(g_rowsInView, 1);
    for (auto _ : state) {
        app::content::ObjectSearch search(&workspace().project(), &workspace().libraries());
        (void)search.rank(QStringLiteral("warm up"), app::content::ObjectSearchScope::All);
        for (const QString &prefix : typed) {
            QElapsedTimer clock;
            clock.start();
            const std::size_t found = search.rank(prefix, app::content::ObjectSearchScope::All);
            for (std::size_t row = 0; row < std::min(found, shown); ++row) {
                const app::content::ObjectSearchHit hit = search.rankedHit(row);
                made += std::size_t(hit.name.size() + hit.snippet.size());
            }
            samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    benchmark::DoNotOptimize(made);
    g_searchP99 = percentile99(samples);
    state.counters["p99_ms"] = g_searchP99;
    state.counters["rows"] = double(shown);
}

} // namespace

BENCHMARK(paletteKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(searchAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv, {}, [] {
        if (g_paletteP99 > 0.0 && g_searchP99 > 0.0)
            std::printf("Quick Open keystroke p99 %.2f ms (goal < 16 ms); search alone p99 %.2f ms; ratio %.2f (goal "
                        "<= 1.2)\n",
                g_paletteP99, g_searchP99, g_paletteP99 / g_searchP99);
    });
}
