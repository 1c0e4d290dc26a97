// The relationship graph: building it from a project and laying it out.
//
// buildRelationshipGraph over a project of 20,000 entities holding 40,000
// reference values (goal: under 0.3 s). forceDirectedLayout with its default
// 300 iterations on seeded random graphs of 1,000, 5,000 and 20,000 nodes with
// twice as many edges (goal: 20,000 nodes in under 2 s and no slower than the
// peer), beside Graphviz sfdp laying out the same graph read from a DOT file.
// Both sides are timed by the wall clock around one whole layout; sfdp's time
// includes starting its process and reading and writing its files. When sfdp
// is not installed its benchmarks say so and are skipped.

#include "app/entity/relationshipgraph.h"
#include "app/entity/relationshiplayout.h"
#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

using namespace iw;
using app::entity::RelationshipGraph;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

ContentId benchId(int n)
{
    return ContentId::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

const CategoryId benchPerson = CategoryId::fromString(QStringLiteral("10000000-0000-0000-0000-000000000001"));

// Entities with two reference fields each, both naming a random entity of the
// project: 2 x count reference values.
void fillReferencingEntities(core::project::Project &project, int count)
{
    using core::taxonomy::Field;
    using core::taxonomy::FieldType;
    core::taxonomy::Category people(benchPerson, QStringLiteral("Person"));
    people.setField(Field(QStringLiteral("ally"), QStringLiteral("Ally"), FieldType::reference));
    people.setField(Field(QStringLiteral("rival"), QStringLiteral("Rival"), FieldType::reference));
    project.taxonomy().addCategory(people);
    std::mt19937 random(27);
    std::uniform_int_distribution<int> pick(0, count - 1);
    for (int i = 0; i < count; ++i) {
        auto entity
            = std::make_unique<core::entity::Entity>(benchId(i), benchPerson, QStringLiteral("Person %1").arg(i));
        entity->setValue(QStringLiteral("ally"), benchId(pick(random)).toString());
        entity->setValue(QStringLiteral("rival"), benchId(pick(random)).toString());
        project.addObject(std::move(entity));
    }
}

// nodes nodes and 2 x nodes edges between random distinct nodes, same seed
// every time.
RelationshipGraph randomGraph(int nodes)
{
    RelationshipGraph graph;
    graph.nodes.reserve(nodes);
    for (int i = 0; i < nodes; ++i)
        graph.nodes.push_back({ benchId(i), QStringLiteral("N%1").arg(i), benchPerson, QStringLiteral("Person") });
    std::mt19937 random(static_cast<unsigned>(nodes));
    std::uniform_int_distribution<int> pick(0, nodes - 1);
    while (graph.edges.size() < static_cast<size_t>(2 * nodes)) {
        const int from = pick(random);
        const int to = pick(random);
        if (from != to)
            graph.edges.push_back({ benchId(from), benchId(to), QStringLiteral("Ally") });
    }
    return graph;
}

// The same graph for sfdp: nodes by their index, in node order.
QByteArray dotText(const RelationshipGraph &graph)
{
    std::map<ContentId, int> index;
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        index.emplace(graph.nodes[i].id, static_cast<int>(i));
    QByteArray dot = "digraph g {\n";
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        dot += "n" + QByteArray::number(static_cast<int>(i)) + ";\n";
    for (const auto &edge : graph.edges)
        dot += "n" + QByteArray::number(index.at(edge.from)) + " -> n" + QByteArray::number(index.at(edge.to)) + ";\n";
    dot += "}\n";
    return dot;
}

void BM_BuildRelationshipGraph_20000Entities(benchmark::State &state)
{
    core::project::Project project;
    fillReferencingEntities(project, 20000);
    app::library::MountedLibraries libraries;
    size_t edges = 0;
    for (auto _ : state) {
        const RelationshipGraph graph = app::entity::buildRelationshipGraph(project, libraries);
        edges = graph.edges.size();
        benchmark::DoNotOptimize(graph.nodes.data());
    }
    state.counters["edges"] = static_cast<double>(edges);
}

void BM_ForceDirectedLayout(benchmark::State &state)
{
    const RelationshipGraph graph = randomGraph(static_cast<int>(state.range(0)));
    const app::entity::ForceLayoutParams params; // the defaults: 300 iterations, 1200 x 900
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto positions = app::entity::forceDirectedLayout(graph, params);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(positions.size());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_Sfdp_Peer(benchmark::State &state)
{
    const QString sfdp = QStandardPaths::findExecutable(QStringLiteral("sfdp"));
    if (sfdp.isEmpty()) {
        std::printf("sfdp is not installed (Debian package graphviz): its peer benchmark is skipped\n");
        state.SkipWithError("sfdp is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("graph.dot"));
    const QString output = dir.filePath(QStringLiteral("layout.txt"));
    QFile file(input);
    const QByteArray dot = dotText(randomGraph(static_cast<int>(state.range(0))));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(dot) != dot.size() || !file.flush()) {
        state.SkipWithError("cannot write the DOT file");
        return;
    }
    file.close();
    for (auto _ : state) {
        QProcess process;
        const auto start = std::chrono::steady_clock::now();
        process.start(sfdp, { QStringLiteral("-Tplain"), QStringLiteral("-o"), output, input });
        const bool finished = process.waitForFinished(600'000);
        const auto end = std::chrono::steady_clock::now();
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            state.SkipWithError("sfdp did not finish");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

} // namespace

BENCHMARK(BM_BuildRelationshipGraph_20000Entities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForceDirectedLayout)->Arg(1000)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfdp_Peer)->Arg(1000)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForceDirectedLayout)->Arg(20000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sfdp_Peer)->Arg(20000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
