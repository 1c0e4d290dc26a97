// Opening and saving a writer's project at 20,000 and 100,000 objects: parts,
// chapters and scenes of mixed length, entities with values for the fields
// of nested categories, timeline events, tasks and a few media files. Every
// figure is printed next to its yardstick, measured on the same files in the
// same (warm) cache state:
//   open                  next to reading and parsing every file with
//                         QFile + QJsonDocument (the floor)
//   peak memory of open   next to the bytes of JSON on disk
//   save, nothing changed next to an open (and the files it wrote)
//   save, one body edited next to an open (and the files it wrote)
//   Save As a single file next to an open
//   longest autosave stall: the longest the GUI thread is busy with an
//                         autosave: planning it in the timer's slot, and
//                         taking in the result once the worker wrote it
//
//   build/bench/bench_projectstorage [--sizes=20000,100000]

#include "app/persistence/projectfolder.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "bench/storageproject.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/media/media.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <sys/stat.h>

using namespace iw;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// Modification times, to count the files a save wrote.
std::map<QString, qint64> stamps(const QString &folder)
{
    std::map<QString, qint64> result;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info
        { };
        ::stat(QFile::encodeName(path).constData(), &info);
        result[path] = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
    return result;
}

int changedFiles(const std::map<QString, qint64> &before, const std::map<QString, qint64> &after)
{
    int changed = 0;
    for (const auto &[path, stamp] : after) {
        auto it = before.find(path);
        if (it == before.end() || it->second != stamp)
            ++changed;
    }
    return changed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Work> double milliseconds(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Reads and parses every JSON file of the folder, nothing else.
int floorReadAndParse(const QString &folder)
{
    int parsed = 0;
    QDirIterator it(folder, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            parsed += QJsonDocument::fromJson(file.readAll()).isObject();
    }
    return parsed;
}

std::unique_ptr<app::workspace::Workspace> openOrDie(const QString &path)
{
    auto opened = app::workspace::Workspace::open(path);
    if (!opened.ok())
        qFatal("open failed: %s", qPrintable(opened.message()));
    return std::move(opened).value();
}

// The process's own peak resident memory (VmHWM, in KiB). getrusage's
// ru_maxrss is no use here: it keeps the parent's peak across fork and exec.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The peak resident memory of a fresh process that opens the folder, less
// that of one that only starts: the open's own peak.
qint64 openPeakBytes(const QString &folder)
{
    const auto run = [](const QStringList &arguments) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            qFatal("the memory probe failed");
        return child.readAllStandardOutput().trimmed().toLongLong();
    };
    const qint64 opened = run({ QStringLiteral("--open-peak"), folder });
    const qint64 idle = run({ QStringLiteral("--open-peak") });
    std::fprintf(stderr, "peak resident memory: %lld KiB after an open, %lld KiB without\n", opened, idle);
    return (opened - idle) * 1024;
}

struct Figures
{
    int objects = 0;
    double jsonMB = 0;
    double floor = 0;
    double open = 0;
    double peakPerJson = 0;
    double noChangeSave = 0;
    int noChangeFiles = 0;
    double oneEditSave = 0;
    int oneEditFiles = 0;
    double saveAsFile = 0;
    double longestStall = 0;
};

Figures measure(int size)
{
    std::fprintf(stderr, "generating %d objects...\n", size);
    bench::StorageProject f(size);
    Figures figures;
    figures.objects = f.objects;
    figures.jsonMB = double(f.jsonBytes) / 1e6;
    constexpr int kRounds = 3;

    // Warm the cache once, then alternate so both see the same state.
    floorReadAndParse(f.folder);
    std::vector<double> floors;
    std::vector<double> opens;
    for (int round = 0; round < kRounds; ++round) {
        floors.push_back(milliseconds([&] {
            if (floorReadAndParse(f.folder) != f.files)
                qFatal("the floor did not parse every file");
        }));
        opens.push_back(milliseconds([&] { openOrDie(f.folder); }));
    }
    figures.floor = median(floors);
    figures.open = median(opens);
    figures.peakPerJson = double(openPeakBytes(f.folder)) / double(f.jsonBytes);

    auto ws = openOrDie(f.folder);
    std::vector<double> noChange;
    std::vector<double> oneEdit;
    for (int round = 0; round < kRounds; ++round) {
        auto before = stamps(f.folder);
        noChange.push_back(milliseconds([&] {
            if (!ws->save().ok())
                qFatal("save failed");
        }));
        figures.noChangeFiles = changedFiles(before, stamps(f.folder));

        auto *scene = ws->project().objectAs<core::document::Document>(f.editedScene);
        ws->undoStack().push(std::make_unique<core::document::SetDocumentBodyCommand>(
            scene, scene->body() + QStringLiteral(" Round %1.").arg(round)));
        before = stamps(f.folder);
        oneEdit.push_back(milliseconds([&] {
            if (!ws->save().ok())
                qFatal("save failed");
        }));
        figures.oneEditFiles = changedFiles(before, stamps(f.folder));
    }
    figures.noChangeSave = median(noChange);
    figures.oneEditSave = median(oneEdit);

    // Autosave: an edit, then the controller's save as its timer would run
    // it, then the event loop until the worker's result is taken in; every
    // run of the GUI thread is timed, the time waiting for the worker not.
    {
        app::workspace::AutosaveController autosave(ws.get());
        bool finished = false;
        QObject::connect(&autosave, &app::workspace::AutosaveController::saved, [&] { finished = true; });
        QObject::connect(&autosave, &app::workspace::AutosaveController::saveFailed,
            [](const QString &message) { qFatal("autosave failed: %s", qPrintable(message)); });
        for (int round = 0; round < kRounds; ++round) {
            auto *scene = ws->project().objectAs<core::document::Document>(f.editedScene);
            ws->undoStack().push(std::make_unique<core::document::SetDocumentBodyCommand>(
                scene, scene->body() + QStringLiteral(" Autosave %1.").arg(round)));
            finished = false;
            figures.longestStall = std::max(figures.longestStall, milliseconds([&] { autosave.saveNow(); }));
            while (!finished) {
                figures.longestStall
                    = std::max(figures.longestStall, milliseconds([] { QCoreApplication::processEvents(); }));
                if (!finished)
                    QThread::msleep(1);
            }
            if (ws->isModified())
                qFatal("the autosave left the project modified");
        }
    }

    // Save As a single file, each round from a freshly opened folder.
    std::vector<double> saveAs;
    for (int round = 0; round < kRounds; ++round) {
        auto source = openOrDie(f.folder);
        const QString file = f.dir.filePath(QStringLiteral("Writer%1.inkwarden").arg(round));
        const app::workspace::WorkingCopyPaths paths { f.dir.filePath(QStringLiteral("copies")),
            f.dir.filePath(QStringLiteral("backups")), QStringLiteral("20261213-120000000") };
        saveAs.push_back(milliseconds([&] {
            const auto saved = source->saveAs(file, paths);
            if (!saved.ok())
                qFatal("Save As failed: %s", qPrintable(saved.message()));
        }));
    }
    figures.saveAsFile = median(saveAs);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() >= 2 && arguments.at(1) == QStringLiteral("--open-peak")) {
        if (arguments.size() >= 3) {
            auto opened = app::workspace::Workspace::open(arguments.at(2));
            if (!opened.ok())
                return 1;
        }
        std::printf("%ld\n", peakKilobytes());
        return 0;
    }
    std::vector<int> sizes { 20000, 100000 };
    for (const QString &argument : arguments) {
        if (argument.startsWith(QStringLiteral("--sizes="))) {
            sizes.clear();
            for (const QString &size : argument.mid(8).split(u','))
                sizes.push_back(size.toInt());
        }
    }

    std::printf("Project storage, medians of 3, warm cache (ms unless noted)\n");
    std::printf("%9s %8s | %8s %8s %6s | %10s | %9s %6s %6s | %9s %6s %6s | %9s %6s | %9s\n", "objects", "JSON MB",
        "floor", "open", "x", "peak/JSON", "no-change", "%open", "files", "one-edit", "%open", "files", "Save As",
        "x open", "autosave");
    for (int size : sizes) {
        const Figures f = measure(size);
        std::printf("%9d %8.1f | %8.0f %8.0f %6.2f | %9.2fx | %9.0f %5.1f%% %6d | %9.0f %5.1f%% %6d | %9.0f %6.2f | "
                    "%7.0f ms\n",
            f.objects, f.jsonMB, f.floor, f.open, f.open / f.floor, f.peakPerJson, f.noChangeSave,
            100 * f.noChangeSave / f.open, f.noChangeFiles, f.oneEditSave, 100 * f.oneEditSave / f.open, f.oneEditFiles,
            f.saveAsFile, f.saveAsFile / f.open, f.longestStall);
        std::fflush(stdout);
    }
    std::printf("floor: read and parse every JSON file with QFile + QJsonDocument; x: open / floor;\n"
                "peak/JSON: peak memory of an open / JSON bytes; %%open: save / open; files: files the save wrote;\n"
                "Save As: to a single file, x open: Save As / open; autosave: longest run of an autosave.\n");
    return 0;
}
