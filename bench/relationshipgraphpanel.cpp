// The relationship graph panel on 2,000 entities and 10,000 reference links
// (five reference fields on each entity, each naming another entity).
//
// Rows: the panel's rebuild (the whole graph read from the project, filtered,
// laid out force-directed and put on the scene as items) next to
// forceDirectedLayout alone on the same graph, both timed in the same
// iteration, with their ratio as a counter (goal: at most 1.2); a full
// repaint of the view's viewport as the screen repaints it (its paint event),
// fitted to the whole graph (goal: under 33 ms p99), after one first paint
// timed apart; the same picture through QGraphicsView::render, which the
// screen never uses (it finds every item by a path and makes a style option
// for each: shown for comparison with earlier figures); and a screen repaint
// after the pointer entered a box (the others dimmed) or left it, and after
// one step of dragging a box, without and with the pointer on it, and after
// one step of panning the view (each to a new place, as a writer pans).
// Times on a loaded machine are not figures.

#include "desktop/codex/relationshipgraphpanel.h"
#include "app/entity/relationshipgraph.h"
#include "app/entity/relationshiplayout.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "desktop/codex/relationshipgraphview.h"

#include "bench/toolcalltiming.h"
#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <functional>
#include <memory>
#include <random>

using namespace iw;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

constexpr int kEntities = 2000;
constexpr int kFields = 5;

std::unique_ptr<app::workspace::Workspace> linkedCodex()
{
    auto workspace = std::make_unique<app::workspace::Workspace>();
    core::project::Project &project = workspace->project();
    std::vector<CategoryId> categories;
    for (int c = 0; c < 8; ++c) {
        core::taxonomy::Category category(CategoryId::create(), QStringLiteral("Kind %1").arg(c));
        for (int f = 0; f < kFields; ++f) {
            category.setField(core::taxonomy::Field(
                QStringLiteral("r%1").arg(f), QStringLiteral("Link %1").arg(f), core::taxonomy::FieldType::reference));
        }
        categories.push_back(category.id());
        project.taxonomy().addCategory(std::move(category));
    }
    std::vector<core::entity::Entity *> entities;
    for (int i = 0; i < kEntities; ++i) {
        auto entity = std::make_unique<core::entity::Entity>(
            ContentId::create(), categories[std::size_t(i % 8)], QStringLiteral("Entity %1").arg(i));
        entities.push_back(static_cast<core::entity::Entity *>(project.addObject(std::move(entity))));
    }
    std::mt19937 random(71);
    std::uniform_int_distribution<int> pick(0, kEntities - 1);
    for (core::entity::Entity *entity : entities) {
        for (int f = 0; f < kFields; ++f)
            entity->setValue(QStringLiteral("r%1").arg(f), entities[std::size_t(pick(random))]->id().toString());
    }
    return workspace;
}

struct GraphFixture
{
    std::unique_ptr<app::workspace::Workspace> workspace = linkedCodex();
    desktop::codex::RelationshipGraphPanel panel;
    // What the view is painted into, as the window's backing store: one
    // picture kept for every row. The first paint into a new image costs
    // several times a repaint and would show as a row's slowest step.
    QImage screen;

    GraphFixture()
    {
        panel.resize(1600, 1040);
        panel.setWorkspace(workspace.get());
        panel.show();
        QCoreApplication::processEvents();
        screen = QImage(panel.view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
};

// Made on first use and gone before the application: its widgets must not
// outlive it.
std::unique_ptr<GraphFixture> &fixtureHolder()
{
    static std::unique_ptr<GraphFixture> graph;
    return graph;
}

GraphFixture &fixture()
{
    if (!fixtureHolder())
        fixtureHolder() = std::make_unique<GraphFixture>();
    return *fixtureHolder();
}

void BM_PanelRebuild_NextToLayoutService(benchmark::State &state)
{
    GraphFixture &graph = fixture();
    const app::entity::RelationshipGraph whole
        = app::entity::buildRelationshipGraph(graph.workspace->project(), graph.workspace->libraries());
    double panelTotal = 0;
    double serviceTotal = 0;
    for (auto _ : state) {
        serviceTotal += bench::millisecondsOf([&] {
            benchmark::DoNotOptimize(app::entity::forceDirectedLayout(whole, { 300, 1200.0, 900.0 }));
        });
        const double panel = bench::millisecondsOf([&] { graph.panel.rebuild(); });
        panelTotal += panel;
        state.SetIterationTime(panel / 1000);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["panel_ms"] = panelTotal / runs;
    state.counters["service_ms"] = serviceTotal / runs;
    state.counters["ratio"] = panelTotal / serviceTotal;
    state.counters["links"] = static_cast<double>(graph.panel.edgeItems().size());
}

// The viewport painted through its paint event, as the window's backing
// store has it painted.
void paintScreen(GraphFixture &graph)
{
    graph.panel.view()->viewport()->render(&graph.screen);
}

void BM_FullRepaint_2000Entities10000Links(benchmark::State &state)
{
    GraphFixture &graph = fixture();
    graph.panel.fitToView();
    // The first paint after a rebuild also lays out every name and works out
    // what each link covers: shown on its own, outside the percentiles.
    const double first = bench::millisecondsOf([&] { paintScreen(graph); });
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(bench::millisecondsOf([&] { paintScreen(graph); }));
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["first_ms"] = first;
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}

void BM_ViewRender_2000Entities10000Links(benchmark::State &state)
{
    GraphFixture &graph = fixture();
    graph.panel.fitToView();
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const double first = bench::millisecondsOf([&] {
        QPainter painter(&image);
        graph.panel.view()->render(&painter);
    });
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(bench::millisecondsOf([&] {
            QPainter painter(&image);
            graph.panel.view()->render(&painter);
        }));
    }
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["first_ms"] = first;
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}

// Each iteration changes the picture as the writer does and repaints it all:
// the pointer entering a box (every other link and box dimmed) or leaving it,
// or one step of dragging a box (the links at it laid out again).
void repaintAfter(benchmark::State &state, const std::function<void(int)> &change)
{
    GraphFixture &graph = fixture();
    graph.panel.fitToView();
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        change(step++);
        times.push_back(bench::millisecondsOf([&] { paintScreen(graph); }));
    }
    const bench::Percentiles p = bench::percentilesOf(times);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
}

void BM_RepaintAfterHover_2000Entities10000Links(benchmark::State &state)
{
    GraphFixture &graph = fixture();
    const ContentId hovered = graph.panel.nodeItems().begin()->first;
    repaintAfter(state, [&graph, hovered](int step) {
        if (step % 2 == 0)
            graph.panel.highlightNeighbours(hovered);
        else
            graph.panel.clearHighlight();
    });
}

void BM_RepaintAfterDragStep_2000Entities10000Links(benchmark::State &state)
{
    GraphFixture &graph = fixture();
    desktop::codex::NodeItem *box = std::prev(graph.panel.nodeItems().end())->second;
    repaintAfter(state, [box](int step) { box->moveBy(step % 2 == 0 ? 3 : -3, 0); });
}

// A box dragged as the writer drags it: the pointer is on it, so it and its
// neighbours stand out and every other box and link is dimmed.
void BM_RepaintAfterHoveredDragStep_2000Entities10000Links(benchmark::State &state)
{
    GraphFixture &graph = fixture();
    const auto last = std::prev(graph.panel.nodeItems().end());
    graph.panel.highlightNeighbours(last->first);
    desktop::codex::NodeItem *box = last->second;
    repaintAfter(state, [box](int step) { box->moveBy(step % 2 == 0 ? 3 : -3, 0); });
    graph.panel.clearHighlight();
}

// The view panned by a few pixels each step, never back to where it was.
void BM_RepaintAfterPanStep_2000Entities10000Links(benchmark::State &state)
{
    GraphFixture &graph = fixture();
    repaintAfter(state, [&graph](int) { graph.panel.view()->translate(5, 0); });
    graph.panel.fitToView();
}

} // namespace

BENCHMARK(BM_PanelRebuild_NextToLayoutService)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint_2000Entities10000Links)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewRender_2000Entities10000Links)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterHover_2000Entities10000Links)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterDragStep_2000Entities10000Links)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterHoveredDragStep_2000Entities10000Links)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterPanStep_2000Entities10000Links)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv, {}, [] { fixtureHolder().reset(); });
}
