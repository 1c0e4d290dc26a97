// The desktop window's start-up: from constructing the main window to its
// first painted frame with the project open, on the sample project and on
// the storage benchmark's 20,000-object project, next to opening the
// workspace alone (the goal: the window adds at most 25 % to the open, and
// takes under 300 ms on the sample). The window starts as the program
// starts it: shown, then the project opened in it, then painted with the
// project bound. Then the memory of the running window on the large project
// next to the workspace alone (goal: at most 1.3 times), each measured in a
// process of its own, and the window's peak above an empty window's next to
// the project's JSON, as a folder and as a single file (goal: at most 3
// times in both). Wall time (the first paint waits on the event loop);
// the offscreen platform, as on a build machine.
//
// Then the program as the writer starts it: the real inkwarden program run
// as a child process, from its start to its window's first paint without a
// project, next to a bare Qt main window program started the same way; and
// from its start to its window's first paint with the 20,000-object project
// open, as a folder and as a single file opened for the first time, next to
// opening that project's workspace alone (reading and parsing its files on
// the same threads). The child notes its paints on standard
// error (IW_LAUNCH_TIMING); each start has settings, data and sockets of its
// own, the welcome already seen.

#include "app/sample/samplefolder.h"
#include "app/workspace/workspace.h"
#include "bench/eventloopwatch.h"
#include "bench/storageproject.h"
#include "desktop/shell/mainwindow.h"
#include "desktopbench.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace iw;

namespace {

// Starts the window as the program does: shown first, then the project
// opened in it; returns once the window has painted with the project bound.
bool showOpenAndPaint(desktop::shell::MainWindow &window, const QString &folder)
{
    window.show();
    if (!window.openProjectPath(folder).ok())
        return false;
    bench::PaintWatch watch;
    window.installEventFilter(&watch);
    window.update();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window.removeEventFilter(&watch);
    return true;
}

// The peak resident memory of this process since it started its program, in
// MB: the kernel's high-water mark of the address space (VmHWM), which a new
// program starts afresh. (getrusage's ru_maxrss is not: a child started by a
// fork keeps its parent's peak across the exec, so every child of a large
// benchmark process reported at least the parent's peak.) 0 when unknown.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0.0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            // "VmHWM: <n> kB"
            return parts.size() >= 2 ? parts.at(1).toDouble() / 1024.0 : 0.0;
        }
    }
    return 0.0;
}

// Runs this program again to open the folder in one of the two ways
// ("workspace" or "window") and returns that process's peak memory in MB,
// so neither measurement inherits the other's heap; 0 on failure.
double peakMegabytesOf(const QString &way, const QString &folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--peak-memory-of"), way, folder });
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return 0.0;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// The child's side of peakMegabytesOf.
int measurePeakMemory(const QString &way, const QString &folder)
{
    if (way == QStringLiteral("workspace")) {
        auto opened = app::workspace::Workspace::open(folder);
        if (!opened.ok())
            return 1;
    } else if (way == QStringLiteral("empty")) {
        desktop::shell::MainWindow window;
        window.show();
        bench::PaintWatch watch;
        window.installEventFilter(&watch);
        window.update();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window.removeEventFilter(&watch);
    } else {
        desktop::shell::MainWindow window;
        if (!showOpenAndPaint(window, folder))
            return 1;
    }
    const double peak = peakMegabytes();
    if (peak <= 0.0)
        return 1;
    std::printf("%.1f\n", peak);
    return 0;
}

const QString &sampleFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const auto made = app::sample::prepareSampleProject(dir.filePath(QStringLiteral("Evermere")));
        if (!made.ok())
            qFatal("could not write the sample project");
        return made.value();
    }();
    return folder;
}

const QString &largeFolder()
{
    static bench::StorageProject project(20000);
    return project.folder;
}

const QString &folderOf(int which)
{
    return which == 0 ? sampleFolder() : largeFolder();
}

// One iteration opens the project's workspace alone and, next to it, builds
// the window, opens the project in it and waits for its first paint; the
// side that goes first changes from one iteration to the next, so neither
// always finds what the other left warm. The window's time is the row's
// time. The counters hold the open alone (open_ms, the mean), the window
// next to it (ratio, of the means, the first start's costs included) and
// the median of the two sides' ratio within each iteration (pair_ratio):
// the speed of a shared machine drifts by a fifth over seconds, which falls
// on both sides of one iteration alike. Both opens load on the same threads
// (the same helper hands out the files in both).
void startupToFirstPaint(benchmark::State &state)
{
    const QString &folder = folderOf(int(state.range(0)));
    double openSeconds = 0.0;
    double windowSeconds = 0.0;
    std::vector<double> pairRatios;
    bool openFirst = true;
    const auto openAlone = [&] {
        QElapsedTimer clock;
        clock.start();
        auto opened = app::workspace::Workspace::open(folder);
        if (!opened.ok())
            state.SkipWithError("the project did not open");
        return double(clock.nsecsElapsed()) / 1e9;
    };
    const auto startWindow = [&] {
        QElapsedTimer clock;
        clock.start();
        desktop::shell::MainWindow window;
        if (!showOpenAndPaint(window, folder))
            state.SkipWithError("the project did not open in the window");
        return double(clock.nsecsElapsed()) / 1e9;
    };
    for (auto _ : state) {
        double open = 0.0;
        double window = 0.0;
        if (openFirst) {
            open = openAlone();
            window = startWindow();
        } else {
            window = startWindow();
            open = openAlone();
        }
        openFirst = !openFirst;
        openSeconds += open;
        windowSeconds += window;
        if (open > 0.0)
            pairRatios.push_back(window / open);
        state.SetIterationTime(window);
        QCoreApplication::processEvents();
    }
    const double iterations = double(state.iterations());
    state.counters["open_ms"] = iterations > 0 ? openSeconds * 1000.0 / iterations : 0.0;
    state.counters["ratio"] = openSeconds > 0.0 ? windowSeconds / openSeconds : 0.0;
    std::sort(pairRatios.begin(), pairRatios.end());
    const std::size_t middle = pairRatios.size() / 2;
    state.counters["pair_ratio"] = pairRatios.empty() ? 0.0
        : pairRatios.size() % 2                       ? pairRatios[middle]
                                                      : (pairRatios[middle - 1] + pairRatios[middle]) / 2.0;
    state.counters["threads"] = QThread::idealThreadCount();
}

// The peak memory of a process that opens the 20,000-object project in a
// shown window, next to one that opens its workspace alone.
void windowPeakMemory(benchmark::State &state)
{
    const QString &folder = largeFolder();
    double workspaceOnly = 0.0;
    double withWindow = 0.0;
    for (auto _ : state) {
        workspaceOnly = peakMegabytesOf(QStringLiteral("workspace"), folder);
        withWindow = peakMegabytesOf(QStringLiteral("window"), folder);
        if (workspaceOnly <= 0.0 || withWindow <= 0.0)
            state.SkipWithError("a measuring process failed");
    }
    state.counters["workspace_MB"] = workspaceOnly;
    state.counters["window_MB"] = withWindow;
    state.counters["ratio"] = workspaceOnly > 0.0 ? withWindow / workspaceOnly : 0.0;
    // Both processes are this program with the same environment.
    state.counters["threads"] = QThread::idealThreadCount();
}

#ifdef IW_DESKTOP_PROGRAM

// Starts the program as a child process and answers the seconds from its
// start to the line on its standard error; 0 when it never came.
double launchUntil(const QString &program, const QStringList &arguments, const QByteArray &line)
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    {
        QSettings settings(config + QStringLiteral("/Brackenfold Games/Inkwarden.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("onboarding/welcomed"), true);
        settings.sync();
    }
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("TMPDIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("IW_LAUNCH_TIMING"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    QByteArray written;
    double seconds = 0.0;
    while (child.waitForReadyRead(120000)) {
        written += child.readAllStandardError();
        if (written.contains(line)) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            break;
        }
    }
    child.kill();
    child.waitForFinished(30000);
    return seconds;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Times the program next to its peer, the side that goes first changing
// from one iteration to the next; the program's time is the row's time.
// Counters: the peer's mean (peerCounter, in ms), the program next to it
// (ratio, of the means) and the median of the ratio within each iteration
// (pair_ratio). Each side answers its seconds, 0 when it failed.
void timeTakingTurns(benchmark::State &state, const std::function<double()> &program,
    const std::function<double()> &peer, const char *peerCounter, const char *failure)
{
    double programSeconds = 0.0;
    double peerSeconds = 0.0;
    std::vector<double> pairRatios;
    bool programFirst = true;
    for (auto _ : state) {
        double programTime = 0.0;
        double peerTime = 0.0;
        if (programFirst) {
            programTime = program();
            peerTime = peer();
        } else {
            peerTime = peer();
            programTime = program();
        }
        programFirst = !programFirst;
        if (programTime <= 0.0 || peerTime <= 0.0) {
            state.SkipWithError(failure);
            return;
        }
        programSeconds += programTime;
        peerSeconds += peerTime;
        pairRatios.push_back(programTime / peerTime);
        state.SetIterationTime(programTime);
    }
    const double iterations = double(state.iterations());
    state.counters[peerCounter] = iterations > 0 ? peerSeconds * 1000.0 / iterations : 0.0;
    state.counters["ratio"] = peerSeconds > 0.0 ? programSeconds / peerSeconds : 0.0;
    state.counters["pair_ratio"] = median(pairRatios);
}

// The desktop program started without a project, next to the bare window
// program started the same way (bare_ms).
void launchToFirstPaint(benchmark::State &state)
{
    const QByteArray painted("inkwarden: window painted");
    timeTakingTurns(
        state,
        [&] { return launchUntil(QStringLiteral(IW_DESKTOP_PROGRAM), { QStringLiteral("--new-instance") }, painted); },
        [&] { return launchUntil(QStringLiteral(IW_BARE_WINDOW_PROGRAM), {}, painted); }, "bare_ms",
        "a program did not paint its window");
}

// The desktop program started on the 20,000-object project, next to opening
// the project's workspace alone in this process (open_ms).
void launchToProjectOnScreen(benchmark::State &state)
{
    const QString &folder = largeFolder();
    timeTakingTurns(
        state,
        [&] {
            return launchUntil(QStringLiteral(IW_DESKTOP_PROGRAM), { QStringLiteral("--new-instance"), folder },
                QByteArray("inkwarden: project painted"));
        },
        [&] {
            QElapsedTimer clock;
            clock.start();
            auto opened = app::workspace::Workspace::open(folder);
            return opened.ok() ? double(clock.nsecsElapsed()) / 1e9 : 0.0;
        },
        "open_ms", "the project was not shown or did not open");
    state.counters["threads"] = QThread::idealThreadCount();
}

#endif

// The 20,000-object project as a single file, saved once from the folder.
const QString &largeSingleFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("Writer.inkwarden"));
        auto source = app::workspace::Workspace::open(largeFolder());
        if (!source.ok() || !source.value()->saveAs(path).ok())
            qFatal("could not save the large project as a single file");
        return path;
    }();
    return file;
}

#ifdef IW_DESKTOP_PROGRAM

// The desktop program started on the 20,000-object project as a single file
// opened for the first time, next to opening that file's workspace alone in
// this process (open_ms), also for the first time: each side's data folder
// is a new one, so neither finds a working copy made before.
void launchToSingleFileOnScreen(benchmark::State &state)
{
    const QString &file = largeSingleFile();
    timeTakingTurns(
        state,
        [&] {
            return launchUntil(QStringLiteral(IW_DESKTOP_PROGRAM), { QStringLiteral("--new-instance"), file },
                QByteArray("inkwarden: project painted"));
        },
        [&] {
            QTemporaryDir data;
            qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
            QElapsedTimer clock;
            clock.start();
            auto opened = app::workspace::Workspace::open(file);
            const double seconds = opened.ok() ? double(clock.nsecsElapsed()) / 1e9 : 0.0;
            qunsetenv("XDG_DATA_HOME");
            return seconds;
        },
        "open_ms", "the single file was not shown or did not open");
    state.counters["threads"] = QThread::idealThreadCount();
}

#endif

// The peak memory of a process that opens the 20,000-object project in a
// shown window, less that of a shown window without a project, next to the
// bytes of the project's JSON: as a folder (0) and as a single file opened
// for the first time (1: no working copy yet, each process in a data folder
// of its own). The goal: at most 3 times the JSON in both forms.
void windowPeakOverJson(benchmark::State &state)
{
    const bool singleFile = state.range(0) == 1;
    const QString &path = singleFile ? largeSingleFile() : largeFolder();
    qint64 jsonBytes = 0;
    QDirIterator files(largeFolder(), { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        jsonBytes += files.fileInfo().size();
    }
    double empty = 0.0;
    double opened = 0.0;
    for (auto _ : state) {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        empty = peakMegabytesOf(QStringLiteral("empty"), QString());
        opened = peakMegabytesOf(QStringLiteral("window"), path);
        qunsetenv("XDG_DATA_HOME");
        if (empty <= 0.0 || opened <= 0.0)
            state.SkipWithError("a measuring process failed");
    }
    const double json = double(jsonBytes) / (1024.0 * 1024.0);
    state.counters["empty_MB"] = empty;
    state.counters["window_MB"] = opened;
    state.counters["json_MB"] = json;
    state.counters["ratio"] = json > 0.0 ? (opened - empty) / json : 0.0;
    state.counters["threads"] = QThread::idealThreadCount();
}

} // namespace

// 0: the sample project, 1: the 20,000-object project.
BENCHMARK(startupToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(windowPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
#ifdef IW_DESKTOP_PROGRAM
BENCHMARK(launchToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(launchToProjectOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(launchToSingleFileOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
#endif
// 0: the folder, 1: the single file.
BENCHMARK(windowPeakOverJson)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv, []() -> std::optional<int> {
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--peak-memory-of"))
            return measurePeakMemory(arguments.at(2), arguments.at(3));
        return std::nullopt;
    });
}
