// Typing in a scene of the 20,000-object project: every keystroke is one
// body edit (the scene's text with a character added or taken away) pushed
// on an undo stack, where it merges into the step before. Measured three
// ways: on a bare stack that tells nobody; on the workspace's stack, whose
// project events take in each step with nobody listening; and with a
// listener connected to every signal of the events. The change signals are
// the difference. CPU time of 2,000 keystrokes; best of the runs.

#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "generatedproject.h"
#include "storageproject.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace iw;

namespace {

constexpr int kKeystrokes = 2000;

bench::BestTimes g_best;

struct Typing
{
    bench::StorageProject project { 20000 };
    std::unique_ptr<app::workspace::Workspace> workspace;
    core::document::Document *scene = nullptr;
    core::undo::UndoStack bareStack;

    Typing()
    {
        auto opened = app::workspace::Workspace::open(project.folder);
        if (!opened.ok())
            qFatal("could not open the generated project");
        workspace = std::move(opened).value();
        scene = workspace->project().objectAs<core::document::Document>(project.editedScene);
        if (!scene)
            qFatal("the generated project has no scene to edit");
    }
};

Typing &typing()
{
    static Typing fixture;
    return fixture;
}

// Types kKeystrokes characters and takes them back, one edit each.
double typeOn(core::undo::UndoStack &stack, core::document::Document *scene)
{
    return bench::cpuSecondsOf([&] {
        for (int k = 0; k < kKeystrokes; ++k) {
            QString next = scene->body();
            if (k % 2 == 0)
                next.append(u'x');
            else
                next.chop(1);
            stack.push(std::make_unique<core::document::SetDocumentBodyCommand>(scene, std::move(next)));
        }
    });
}

void run(benchmark::State &state, const char *name, core::undo::UndoStack &stack)
{
    Typing &t = typing();
    for (auto _ : state) {
        const double seconds = typeOn(stack, t.scene);
        state.SetIterationTime(seconds);
        g_best.record(name, seconds);
    }
    if (stack.undoCount() > 1)
        state.SkipWithError("the edits did not merge into one step");
}

void bareStack(benchmark::State &state)
{
    run(state, "bare", typing().bareStack);
}

void eventsUnheard(benchmark::State &state)
{
    run(state, "unheard", typing().workspace->undoStack());
}

void eventsHeard(benchmark::State &state)
{
    Typing &t = typing();
    app::events::ProjectEvents &events = t.workspace->events();
    QObject listener;
    qint64 heard = 0;
    const auto count = [&heard] { ++heard; };
    QObject::connect(&events, &app::events::ProjectEvents::objectsChanged, &listener,
        [&heard](const app::events::ObjectChanges &changes) { heard += qint64(changes.changed.size()); });
    QObject::connect(&events, &app::events::ProjectEvents::categoriesChanged, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::projectRecordsChanged, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::projectAboutToBeReplaced, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::projectReplaced, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::indexChanged, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::cleanChanged, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::canUndoChanged, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::canRedoChanged, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::undoTextChanged, &listener, count);
    QObject::connect(&events, &app::events::ProjectEvents::redoTextChanged, &listener, count);
    run(state, "heard", t.workspace->undoStack());
    if (heard < qint64(kKeystrokes) * qint64(state.iterations()))
        state.SkipWithError("the listener missed keystrokes");
}

void printSummary()
{
    const double bare = g_best["bare"];
    const double unheard = g_best["unheard"];
    const double heard = g_best["heard"];
    const auto perKeystroke = [](double seconds) { return seconds / kKeystrokes * 1e6; };
    std::printf("\nSummary (best of runs, CPU time per keystroke, %d keystrokes, scene of %lld characters)\n",
        kKeystrokes, static_cast<long long>(typing().scene->body().size()));
    std::printf("  bare stack, nobody told:            %7.3f us\n", perKeystroke(bare));
    std::printf("  workspace stack, nobody listening:  %7.3f us   ratio to bare: %.3f\n", perKeystroke(unheard),
        unheard / bare);
    std::printf("  workspace stack, every signal heard: %6.3f us   ratio to bare: %.3f\n", perKeystroke(heard),
        heard / bare);
    std::printf("  with a listener on every signal / without: %.3f (goal under 1.05)\n", heard / unheard);
}

} // namespace

BENCHMARK(bareStack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(eventsUnheard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(eventsHeard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, printSummary);
}
