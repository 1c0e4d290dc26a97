// The script host: building an engine with `app` and `world` exposed, and a
// project of 20,000 entities read through world.entities() and changed through
// world.setField inside one undo macro. No peer: the figures are measured
// against the goals (engine under 50 ms, reading under 0.2 s, changing under 1 s).

#include "app/scripting/scriptapp.h"
#include "app/scripting/scriptengine.h"
#include "app/scripting/scriptworld.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

#include <memory>

using namespace iw::app::scripting;

namespace {

// BM_ReadEntities compares the script's answer with this same constant, so the project size and
// the check change together.
constexpr int kEntities = 20'000;

// The entities are named "Entity 0" to "Entity 19999", each with a fresh id and a
// default-constructed category id. The caller owns the project and must keep it alive while a
// ScriptWorld holds the raw pointer to it.
std::unique_ptr<iw::core::project::Project> makeBenchProject()
{
    auto project = std::make_unique<iw::core::project::Project>();
    for (int i = 0; i < kEntities; ++i) {
        project->addObject(std::make_unique<iw::core::entity::Entity>(iw::core::foundation::ContentId::create(),
            iw::core::foundation::CategoryId(), QStringLiteral("Entity %1").arg(i)));
    }
    return project;
}

void BM_EngineWithAppAndWorld(benchmark::State &state)
{
    // The empty project and the undo stack are shared by all iterations, which keeps their
    // construction out of the timing.
    iw::core::project::Project project;
    iw::core::undo::UndoStack undo;
    for (auto _ : state) {
        // The host is declared first and so destroyed last, after the two objects exposed to it.
        // This teardown falls inside the timed loop body.
        ScriptEngine host;
        ScriptApp app(&host);
        ScriptWorld world(&project, &undo);
        exposeObject(host, QStringLiteral("app"), &app);
        exposeObject(host, QStringLiteral("world"), &world);
        benchmark::DoNotOptimize(host.engine.get());
    }
}
BENCHMARK(BM_EngineWithAppAndWorld)->Unit(benchmark::kMillisecond);

void BM_ReadEntities(benchmark::State &state)
{
    const auto project = makeBenchProject();
    iw::core::undo::UndoStack undo;
    ScriptEngine host;
    host.timeLimitMs = 0;
    ScriptWorld world(project.get(), &undo);
    exposeObject(host, QStringLiteral("world"), &world);
    for (auto _ : state) {
        // The script hands back just the length, so the check costs one short text comparison with
        // "20000" while the list itself is still built in the script.
        const ScriptRunResult result = host.run(QStringLiteral("world.entities().length"));
        if (result.value != QString::number(kEntities))
            state.SkipWithError("wrong entity count");
    }
}
BENCHMARK(BM_ReadEntities)->Unit(benchmark::kMillisecond);

void BM_SetFieldInOneMacro(benchmark::State &state)
{
    const auto project = makeBenchProject();
    iw::core::undo::UndoStack undo;
    ScriptEngine host;
    host.timeLimitMs = 0;
    ScriptWorld world(project.get(), &undo);
    exposeObject(host, QStringLiteral("world"), &world);
    for (auto _ : state) {
        // The macro is opened and closed inside the timed loop, so its cost counts along with the
        // 20,000 setField calls.
        undo.beginMacro(QStringLiteral("Run script"));
        const ScriptRunResult result
            = host.run(QStringLiteral("var ids = world.entityIds(); for (var i = 0; i < ids.length; ++i) "
                                      "world.setField(ids[i], 'Status', 'Draft');"));
        // The macro is closed before the result is looked at, so a failed script does not leave it
        // open.
        undo.endMacro();
        if (!result.ok)
            state.SkipWithError("script failed");
    }
}
BENCHMARK(BM_SetFieldInOneMacro)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A main of its own, instead of BENCHMARK_MAIN, lets the Qt application object exist before
    // the first benchmark runs and outlive the last.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
