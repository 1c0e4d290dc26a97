// Opening the storage benchmark's 20,000-object project through the main
// window's open command (the workspace read on a worker thread, then bound
// to the window on the GUI thread: the panels, the trees, the recent list)
// next to the workspace's own open on a worker thread alone, the same
// threads without the window. The goal: the window's command takes at most
// 1.2 times the bare open.
//
// The verdict is the row openedSideBySide. Run one after the other, the two
// sides' rows drift apart: a bare open of this project swings by a fifth
// between runs, and its CPU time swings with it, so the same read simply
// costs the processor more or less as the machine around it (other
// programs, shared caches, the host's clock) changes over the seconds a row
// takes; the pages the allocator faults in again after the last project was
// let go of are a few milliseconds of it. Drift of that kind falls on both
// sides alike when they take turns: the row opens the project once by each
// side per iteration, the side that goes first changing from one iteration
// to the next, and reports each side's median time, the ratio of the
// medians and the median of the two sides' ratio within each pair (the
// process's CPU time per open too, steadier than the wall clock on a busy
// machine). Both sides open the same folder on a fresh worker thread
// of their own; both get one untimed open first (the page cache, the
// window's first binding), and each starts with one other workspace alive,
// the window's: the window holds the project it opened last while it reads
// the next, and during a bare open it holds the one it has. What each side
// lets go of afterwards, the bare open's workspace and the window's
// replaced one with the quiet backup the command starts, is let go of and
// waited for outside the timing. The two rows of one side each stay for the
// wall and GUI-thread CPU times Google Benchmark reports per side.

#include "app/workspace/workspace.h"
#include "bench/storageproject.h"
#include "desktop/shell/mainwindow.h"
#include "desktopbench.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace iw;

namespace {

const QString &largeFolder()
{
    static bench::StorageProject project(20000);
    return project.folder;
}

// The process's CPU time so far (every thread's), in milliseconds.
double processCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The bare side: Workspace::open on a thread of its own, waited for. The
// workspace it made is handed back for the caller to let go of untimed.
std::unique_ptr<app::workspace::Workspace> openOnWorker(const QString &folder)
{
    std::unique_ptr<app::workspace::Workspace> opened;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        auto result = app::workspace::Workspace::open(folder);
        if (result.ok())
            opened = std::move(result).value();
    }));
    worker->start();
    worker->wait();
    return opened;
}

// The window side: the open command, waited for as its callers do.
bool openInWindow(desktop::shell::MainWindow &window, const QString &folder)
{
    window.loadProject(folder);
    return window.waitForProjectLoad();
}

// The replaced workspace's end and the quiet backup, which run on threads
// of their own after the command; waiting on the event loop rather than
// spinning leaves them the processor.
void settleWindow(desktop::shell::MainWindow &window)
{
    while (window.projectLifecycle().hasBackgroundWork())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void workspaceOpenOnWorker(benchmark::State &state)
{
    const QString &folder = largeFolder();
    for (auto _ : state) {
        std::unique_ptr<app::workspace::Workspace> opened = openOnWorker(folder);
        if (!opened)
            state.SkipWithError("the project did not open");
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}

void windowOpenCommand(benchmark::State &state)
{
    const QString &folder = largeFolder();
    desktop::shell::MainWindow window;
    window.show();
    for (auto _ : state) {
        if (!openInWindow(window, folder))
            state.SkipWithError("the project did not open");
        state.PauseTiming();
        settleWindow(window);
        state.ResumeTiming();
    }
}

void openedSideBySide(benchmark::State &state)
{
    const QString &folder = largeFolder();
    desktop::shell::MainWindow window;
    window.show();
    using Clock = std::chrono::steady_clock;
    std::vector<double> bareMs, windowMs, bareCpuMs, windowCpuMs;

    const auto bareOnce = [&](bool timed) {
        const double cpu = processCpuMs();
        const Clock::time_point start = Clock::now();
        std::unique_ptr<app::workspace::Workspace> opened = openOnWorker(folder);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double used = processCpuMs() - cpu;
        if (!opened)
            state.SkipWithError("the project did not open");
        opened.reset();
        if (timed) {
            bareMs.push_back(wall);
            bareCpuMs.push_back(used);
        }
        return wall;
    };
    const auto windowOnce = [&](bool timed) {
        const double cpu = processCpuMs();
        const Clock::time_point start = Clock::now();
        const bool ok = openInWindow(window, folder);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double used = processCpuMs() - cpu;
        if (!ok)
            state.SkipWithError("the project did not open");
        settleWindow(window);
        if (timed) {
            windowMs.push_back(wall);
            windowCpuMs.push_back(used);
        }
        return wall;
    };

    windowOnce(false);
    bareOnce(false);
    bool bareFirst = true;
    std::vector<double> pairRatios;
    for (auto _ : state) {
        double bare = 0;
        double bound = 0;
        if (bareFirst) {
            bare = bareOnce(true);
            bound = windowOnce(true);
        } else {
            bound = windowOnce(true);
            bare = bareOnce(true);
        }
        bareFirst = !bareFirst;
        if (bare > 0)
            pairRatios.push_back(bound / bare);
        state.SetIterationTime((bare + bound) / 1e3);
    }
    const double bare = median(bareMs);
    const double bound = median(windowMs);
    state.counters["bare_ms"] = bare;
    state.counters["window_ms"] = bound;
    state.counters["ratio"] = bare > 0 ? bound / bare : 0;
    // The two opens of one pair follow each other, so drift slower than a
    // pair cancels out of their ratio.
    state.counters["pair_ratio"] = median(pairRatios);
    state.counters["bare_cpu_ms"] = median(bareCpuMs);
    state.counters["window_cpu_ms"] = median(windowCpuMs);
}

} // namespace

BENCHMARK(workspaceOpenOnWorker)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(windowOpenCommand)->Unit(benchmark::kMillisecond)->Iterations(5);
// Ten turns each, in pairs whose order alternates.
BENCHMARK(openedSideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char **argv)
{
    // The window's settings, recent list and backups go to a folder of
    // their own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
