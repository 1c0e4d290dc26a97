// Opening the storage benchmark's 20,000-object project through the main
// window's open command (the workspace read on a worker thread, then bound
// to the window on the GUI thread: the panels, the trees, the recent list)
// next to the workspace's own open on a worker thread alone, the same
// threads without the window. The goal: the window's command takes at most
// 1.2 times the bare open. The quiet backup the command starts afterwards,
// and the destruction of the workspace it replaced, run on threads of their
// own and are waited for outside the timing, as the bare open lets go of
// its workspace outside it.

#include "app/workspace/workspace.h"
#include "bench/storageproject.h"
#include "desktop/shell/mainwindow.h"
#include "desktopbench.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace iw;

namespace {

const QString &largeFolder()
{
    static bench::StorageProject project(20000);
    return project.folder;
}

void workspaceOpenOnWorker(benchmark::State &state)
{
    const QString &folder = largeFolder();
    for (auto _ : state) {
        bool ok = false;
        std::unique_ptr<app::workspace::Workspace> opened;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            auto result = app::workspace::Workspace::open(folder);
            ok = result.ok();
            if (ok)
                opened = std::move(result).value();
        }));
        worker->start();
        worker->wait();
        if (!ok)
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
        window.loadProject(folder);
        if (!window.waitForProjectLoad())
            state.SkipWithError("the project did not open");
        state.PauseTiming();
        while (window.hasBackgroundWork())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(workspaceOpenOnWorker)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(windowOpenCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // The window's settings, recent list and backups go to a folder of
    // their own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
