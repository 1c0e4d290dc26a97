// The window's pass over another program's save on the storage benchmark's
// 20,000-object project: one scene rewritten and saved by a second workspace
// (as the MCP server does), then the window's watch, its quiet time and the
// pass that takes the change in. The figure is the longest stall of the GUI
// thread's event loop from the outside save until the window shows the
// change, sampled by a 1 ms timer (goal: never above 50 ms), in the window
// as the writer first sees it: the default layout with its docks shown and
// painting. Next to it the pass's service alone
// (app::workspace::reconcileExternalChanges) on a workspace of its own. Wall
// time; the offscreen platform.

#include "app/workspace/externalchanges.h"
#include "app/workspace/workspace.h"
#include "bench/storageproject.h"
#include "core/document/document.h"
#include "desktop/shell/mainwindow.h"
#include "desktopbench.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace iw;

namespace {

bench::StorageProject &project()
{
    static bench::StorageProject made(20000);
    return made;
}

// Rewrites the scene from outside and saves, as another program would.
bool saveFromOutside(int round)
{
    auto other = app::workspace::Workspace::open(project().folder);
    if (!other.ok())
        return false;
    auto *scene = dynamic_cast<core::document::Document *>((*other)->project().object(project().editedScene));
    if (!scene)
        return false;
    scene->setBody(scene->body() + QStringLiteral("\n\nRound %1.").arg(round));
    (*other)->markModified();
    return (*other)->save().ok();
}

void windowPassStall(benchmark::State &state)
{
    // The default layout, not one a former run left behind.
    QSettings().clear();
    desktop::shell::MainWindow window;
    if (!window.openProjectPath(project().folder).ok()) {
        state.SkipWithError("the project did not open");
        return;
    }
    window.show();
    // The window's first paint and the docks that fill once shown are the
    // opening's, not the pass's: let them finish before sampling.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    double longest = 0.0;
    int round = 0;
    for (auto _ : state) {
        if (!saveFromOutside(++round)) {
            state.SkipWithError("the outside save failed");
            return;
        }
        const QString expected = QStringLiteral("Round %1.").arg(round);
        const auto shown = [&] {
            const auto *scene = dynamic_cast<const core::document::Document *>(
                window.workspace().project().object(project().editedScene));
            return scene && scene->body().endsWith(expected);
        };
        QElapsedTimer sinceLast;
        sinceLast.start();
        double stall = 0.0;
        QTimer sampler;
        sampler.setInterval(1);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            stall = std::max(stall, double(sinceLast.nsecsElapsed()) / 1e6);
            sinceLast.restart();
        });
        sampler.start();
        QElapsedTimer bound;
        bound.start();
        while (!shown() && bound.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();
        stall = std::max(stall, double(sinceLast.nsecsElapsed()) / 1e6);
        if (!shown()) {
            state.SkipWithError("the window never took the change in");
            return;
        }
        longest = std::max(longest, stall);
        state.SetIterationTime(double(bound.nsecsElapsed()) / 1e9);
    }
    state.counters["longest_stall_ms"] = longest;
}

void servicePassAlone(benchmark::State &state)
{
    auto opened = app::workspace::Workspace::open(project().folder);
    if (!opened.ok()) {
        state.SkipWithError("the project did not open");
        return;
    }
    int round = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        if (!saveFromOutside(++round)) {
            state.SkipWithError("the outside save failed");
            return;
        }
        state.ResumeTiming();
        const app::workspace::ExternalChangePass pass = app::workspace::reconcileExternalChanges(**opened);
        if (pass.outcome != app::workspace::ExternalChangeOutcome::reloaded)
            state.SkipWithError("the pass did not reload");
    }
}

} // namespace

BENCHMARK(windowPassStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(servicePassAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
