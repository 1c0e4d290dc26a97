// Opening and saving a writer's project at 20,000 and 100,000 objects, as a
// folder and as a single file: parts, chapters and scenes of mixed length in
// prose that compresses as a manuscript does, entities with values for the
// fields of nested categories, timeline events, tasks and a few media files.
// Every figure is printed next to its yardstick, measured on the same files
// in the same (warm) cache state, and every side that can use more than one
// thread uses the same number (printed):
//   open (folder)         next to reading and parsing every JSON file with
//                         QFile + QJsonDocument on the threads of the load
//                         (the floor)
//   open (single file)    next to unpacking the file with Info-ZIP's unzip
//                         (one thread: it has no other) plus the floor on
//                         what it unpacked; first with no working copy,
//                         then with the one the first open left
//   making the working folder's files alone (open, write, fstat, close on
//                         the load's threads) next to what a first open
//                         takes beyond an open of the folder: the part of
//                         the gap the files themselves cost
//   peak memory of open   next to the bytes of JSON on disk
//   save, nothing changed next to an open (and what it wrote: files of the
//                         folder, or whether the single file kept its inode
//                         and time)
//   save, one body edited next to an open (and what it wrote)
//   longest autosave stall: the longest the calling thread is busy with an
//                         autosave: planning it in the timer's slot, and
//                         taking in the result once the worker wrote it
//   copy + fsync + rename of the single file: what any save that replaces
//                         it atomically costs at least, next to an open
//   Save As a single file next to an open; then the file is opened in a
//                         fresh data folder, and every file it unpacks to
//                         must be byte for byte the folder's (the run stops
//                         when one is not)
//   Save As another single file, from an open single file with one body
//                         edited, next to an open of the folder; the copy
//                         must unpack to the source's working folder byte
//                         for byte
//
//   build/bench/bench_projectstorage [--sizes=20000,100000]
//   build/bench/bench_projectstorage --make-fixture=<folder> [--sizes=N]
//                                    (writes the generated folder and stops;
//                                    a path ending in .inkwarden gets the
//                                    project as a single file)

#include "app/persistence/parallelfor.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "bench/storageproject.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace iw;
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

// Inode and modification time of one file: whether a save left it alone.
struct FileIdentity
{
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

FileIdentity identity(const QString &path)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return { quint64(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec };
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Wall and CPU time of one run, in milliseconds.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

Timing timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    const double cpuStart = cpuSeconds();
    timer.start();
    work();
    return { double(timer.nsecsElapsed()) / 1e6, (cpuSeconds() - cpuStart) * 1e3 };
}

double milliseconds(const std::function<void()> &work)
{
    return timed(work).wall;
}

// Medians of the wall and CPU times of several runs.
struct Medians
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(Timing t)
    {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    Timing value() const { return { median(wall), median(cpu) }; }
};

// Reads and parses every JSON file of the folder, nothing else, on the
// threads the load uses (the same helper hands out the files).
int floorReadAndParse(const QString &folder)
{
    QStringList paths;
    QDirIterator it(folder, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    std::atomic<int> parsed { 0 };
    app::persistence::parallelFor(size_t(paths.size()), [&](size_t i) {
        QFile file(paths.at(qsizetype(i)));
        if (file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).isObject())
            ++parsed;
    });
    return parsed;
}

// The threads parallelFor runs a large batch on (the load's and the floor's).
int loadThreads()
{
    return std::max(1, QThread::idealThreadCount());
}

std::unique_ptr<app::workspace::Workspace> openOrDie(const QString &path)
{
    auto opened = app::workspace::Workspace::open(path);
    if (!opened.ok())
        qFatal("open failed: %s", qPrintable(opened.message()));
    return std::move(opened).value();
}

void mustSave(app::workspace::Workspace &ws)
{
    const auto saved = ws.save();
    if (!saved.ok())
        qFatal("save failed: %s", qPrintable(saved.message()));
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

// The peak resident memory of a fresh process that opens the path (in its
// own data folder, dataHome), less that of one that only starts: the open's
// own peak.
qint64 openPeakBytes(const QString &path, const QString &dataHome)
{
    const auto run = [&](const QStringList &arguments) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            qFatal("the memory probe failed");
        return child.readAllStandardOutput().trimmed().toLongLong();
    };
    const qint64 opened = run({ QStringLiteral("--open-peak"), path });
    const qint64 idle = run({ QStringLiteral("--open-peak") });
    std::fprintf(stderr, "peak resident memory: %lld KiB after opening %s, %lld KiB without\n", opened,
        qPrintable(QFileInfo(path).fileName()), idle);
    return (opened - idle) * 1024;
}

// Wall time of Info-ZIP's unzip unpacking the file into a new folder.
double unzipInto(const QString &file, const QString &folder)
{
    QProcess unzip;
    QElapsedTimer timer;
    timer.start();
    unzip.start(
        QStringLiteral("unzip"), { QStringLiteral("-q"), QStringLiteral("-o"), file, QStringLiteral("-d"), folder });
    if (!unzip.waitForFinished(-1) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0)
        qFatal("unzip failed: %s", unzip.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e6;
}

// Every file below the folder by relative path.
std::map<QString, QByteArray> folderBytes(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        files[root.relativeFilePath(path)] = file.readAll();
    }
    return files;
}

void pushEdit(app::workspace::Workspace &ws, ContentId scene, const QString &words)
{
    auto *document = ws.project().objectAs<core::document::Document>(scene);
    ws.undoStack().push(
        std::make_unique<core::document::SetDocumentBodyCommand>(document, document->body() + u' ' + words));
}

// Autosave: an edit, then the controller's save as its timer would run it,
// then the event loop until the worker's result is taken in; every run of
// the calling thread is timed, the time waiting for the worker not.
double longestAutosaveStall(app::workspace::Workspace &ws, ContentId scene, int rounds)
{
    double longest = 0;
    app::workspace::AutosaveController autosave(&ws);
    bool finished = false;
    QObject::connect(&autosave, &app::workspace::AutosaveController::saved, [&] { finished = true; });
    QObject::connect(&autosave, &app::workspace::AutosaveController::saveFailed,
        [](const QString &message) { qFatal("autosave failed: %s", qPrintable(message)); });
    for (int round = 0; round < rounds; ++round) {
        pushEdit(ws, scene, QStringLiteral("Autosave %1.").arg(round));
        finished = false;
        longest = std::max(longest, milliseconds([&] { autosave.saveNow(); }));
        while (!finished) {
            longest = std::max(longest, milliseconds([] { QCoreApplication::processEvents(); }));
            if (!finished)
                QThread::msleep(1);
        }
        if (ws.isModified())
            qFatal("the autosave left the project modified");
    }
    return longest;
}

struct SaveFigures
{
    double noChange = 0;
    QString noChangeWrote;
    double oneEdit = 0;
    QString oneEditWrote;
    double stall = 0;
};

// Saves with nothing changed and with one body edited, then autosaves.
SaveFigures measureSaves(app::workspace::Workspace &ws, ContentId scene, int rounds)
{
    SaveFigures figures;
    std::vector<double> noChange;
    std::vector<double> oneEdit;
    for (int round = 0; round < rounds; ++round) {
        if (ws.isBundled()) {
            const FileIdentity before = identity(ws.bundleFilePath());
            noChange.push_back(milliseconds([&] { mustSave(ws); }));
            figures.noChangeWrote
                = identity(ws.bundleFilePath()) == before ? QStringLiteral("kept") : QStringLiteral("rewritten");
            pushEdit(ws, scene, QStringLiteral("Round %1.").arg(round));
            oneEdit.push_back(milliseconds([&] { mustSave(ws); }));
            figures.oneEditWrote
                = identity(ws.bundleFilePath()) == before ? QStringLiteral("kept") : QStringLiteral("rewritten");
        } else {
            auto before = stamps(ws.folderPath());
            noChange.push_back(milliseconds([&] { mustSave(ws); }));
            figures.noChangeWrote
                = QString::number(changedFiles(before, stamps(ws.folderPath()))) + QStringLiteral(" files");
            pushEdit(ws, scene, QStringLiteral("Round %1.").arg(round));
            before = stamps(ws.folderPath());
            oneEdit.push_back(milliseconds([&] { mustSave(ws); }));
            figures.oneEditWrote
                = QString::number(changedFiles(before, stamps(ws.folderPath()))) + QStringLiteral(" files");
        }
    }
    figures.noChange = median(noChange);
    figures.oneEdit = median(oneEdit);
    figures.stall = longestAutosaveStall(ws, scene, rounds);
    return figures;
}

// rewriteFloor: for a single file, what copying, syncing and renaming it
// costs (copyAndSyncFloor), which a save that writes it cannot go below.
void printSaves(const char *form, const SaveFigures &saves, double open, double rewriteFloor = 0)
{
    std::printf("  %-12s save, nothing changed %9.1f ms %6.2f%% of open  (%s)\n", form, saves.noChange,
        100 * saves.noChange / open, qPrintable(saves.noChangeWrote));
    std::printf("  %-12s save, one body edited %9.1f ms %6.2f%% of open  (%s)\n", form, saves.oneEdit,
        100 * saves.oneEdit / open, qPrintable(saves.oneEditWrote));
    if (rewriteFloor > 0)
        std::printf("  %-12s copy + fsync + rename of the file (a rewrite's floor) %7.1f ms %6.2f%% of open; "
                    "the one-edit save is %5.2fx it\n",
            form, rewriteFloor, 100 * rewriteFloor / open, saves.oneEdit / rewriteFloor);
    std::printf("  %-12s longest autosave stall %8.1f ms\n", form, saves.stall);
}

// What any save that replaces the single file atomically must at least do:
// copy its bytes into a new file inside the kernel (copy_file_range, no
// user-space buffers), fsync the copy and rename it over a scratch name.
// Nothing is parsed or packed: the floor of a rewrite.
double copyAndSyncFloor(const QString &file)
{
    const QByteArray source = QFile::encodeName(file);
    const QByteArray copy = source + ".floor";
    const QByteArray swapped = source + ".floor-swapped";
    const double ms = milliseconds([&] {
        const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(copy.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        struct stat info
        { };
        if (in < 0 || out < 0 || ::fstat(in, &info) != 0)
            qFatal("cannot open the copy of %s", source.constData());
        for (off_t done = 0; done < info.st_size;) {
            const ssize_t count = ::copy_file_range(in, nullptr, out, nullptr, size_t(info.st_size - done), 0);
            if (count <= 0)
                qFatal("copy_file_range failed");
            done += count;
        }
        if (::fsync(out) != 0 || ::close(out) != 0 || ::rename(copy.constData(), swapped.constData()) != 0)
            qFatal("the copy could not be synced and renamed");
        ::close(in);
    });
    ::unlink(swapped.constData());
    return ms;
}

// The floor of filling a working folder: the files (by relative path)
// created in the empty folder with open, write, fstat and close, on the
// threads of the load, their folders made first; the bytes are in memory
// before the clock starts.
double createFilesFloor(const std::map<QString, QByteArray> &files, const QString &folder)
{
    std::vector<std::pair<QByteArray, const QByteArray *>> targets;
    std::set<QString> folders;
    for (const auto &[relative, bytes] : files) {
        const QString path = QDir(folder).filePath(relative);
        folders.insert(QFileInfo(path).absolutePath());
        targets.emplace_back(QFile::encodeName(path), &bytes);
    }
    return milliseconds([&] {
        for (const QString &each : folders) {
            if (!QDir().mkpath(each))
                qFatal("cannot make %s", qPrintable(each));
        }
        app::persistence::parallelFor(targets.size(), [&](size_t i) {
            const int fd = ::open(targets[i].first.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            const QByteArray &bytes = *targets[i].second;
            struct stat info
            { };
            if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
                || ::fstat(fd, &info) != 0 || ::close(fd) != 0)
                qFatal("cannot write %s", targets[i].first.constData());
        });
    });
}

// How well the scenes' files compress, each on its own, with zlib's default
// level (through Qt's qCompress): a novel's scenes give about 2.5.
double compressionRatio(const QString &folder)
{
    qint64 plain = 0;
    qint64 packed = 0;
    QDirIterator it(QDir(folder).filePath(QStringLiteral("objects")), { QStringLiteral("*.json") }, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (!bytes.contains("\"type\": \"document\"") || bytes.size() < 2000)
            continue;
        plain += bytes.size();
        packed += qCompress(bytes, 6).size();
    }
    return packed > 0 ? double(plain) / double(packed) : 0;
}

void measure(int size, const QString &dataHome)
{
    constexpr int kRounds = 3;
    std::fprintf(stderr, "generating %d objects...\n", size);
    bench::StorageProject f(size);
    const int threads = loadThreads();
    std::printf("\n%d objects, %d JSON files, %.1f MB of JSON (a scene's file compresses %.2fx with zlib -6); "
                "threads: ours %d, floor %d, unzip 1\n",
        f.objects, f.files, double(f.jsonBytes) / 1e6, compressionRatio(f.folder), threads, threads);

    // Folder: warm the cache once, then alternate so both see the same state.
    floorReadAndParse(f.folder);
    Medians floor;
    Medians open;
    for (int round = 0; round < kRounds; ++round) {
        floor.add(timed([&] {
            if (floorReadAndParse(f.folder) != f.files)
                qFatal("the floor did not parse every file");
        }));
        open.add(timed([&] { openOrDie(f.folder); }));
    }
    const Timing floorTime = floor.value();
    const Timing openTime = open.value();
    std::printf("  folder       open %9.0f ms (CPU %7.0f) | floor %9.0f ms (CPU %7.0f) | %5.2fx (CPU %5.2fx)\n",
        openTime.wall, openTime.cpu, floorTime.wall, floorTime.cpu, openTime.wall / floorTime.wall,
        openTime.cpu / floorTime.cpu);
    std::printf("  folder       peak memory of an open %5.2fx the JSON bytes\n",
        double(openPeakBytes(f.folder, QDir(dataHome).filePath(QStringLiteral("probe")))) / double(f.jsonBytes));
    std::fflush(stdout);
    {
        auto ws = openOrDie(f.folder);
        printSaves("folder", measureSaves(*ws, f.editedScene, kRounds), openTime.wall);
    }
    std::fflush(stdout);

    // Save As a single file, each round from a freshly opened folder.
    const QString file = f.dir.filePath(QStringLiteral("Writer.inkwarden"));
    std::vector<double> saveAs;
    for (int round = 0; round < kRounds; ++round) {
        auto source = openOrDie(f.folder);
        saveAs.push_back(milliseconds([&] {
            const auto saved = source->saveAs(file);
            if (!saved.ok())
                qFatal("Save As failed: %s", qPrintable(saved.message()));
        }));
    }
    std::printf("  Save As a single file %9.0f ms, %5.2fx an open of the folder\n", median(saveAs),
        median(saveAs) / openTime.wall);

    // Opened in a fresh data folder: what it unpacks is the folder, byte for byte.
    {
        const QString fresh = QDir(dataHome).filePath(QStringLiteral("fresh"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(fresh));
        auto reopened = openOrDie(file);
        const std::map<QString, QByteArray> expected = folderBytes(f.folder);
        const std::map<QString, QByteArray> unpacked = folderBytes(reopened->folderPath());
        if (unpacked != expected)
            qFatal("the single file reopened in a fresh data folder is not the folder byte for byte");
        std::printf("  reopened in a fresh data folder: %zu files, byte for byte the folder's\n", unpacked.size());
        reopened.reset();
        QDir(fresh).removeRecursively();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    }

    // Single file: unzip plus the floor on what it unpacked, next to a first
    // open (no working copy) and a later one (the working copy kept).
    Medians peer;
    Medians first;
    Medians later;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir unpacked;
        const double unzip = unzipInto(file, unpacked.path());
        const Timing parse = timed([&] {
            if (floorReadAndParse(unpacked.path()) != f.files)
                qFatal("the floor did not parse every unpacked file");
        });
        peer.add({ unzip + parse.wall, parse.cpu });
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        first.add(timed([&] { openOrDie(file); }));
        later.add(timed([&] { openOrDie(file); }));
    }
    const Timing peerTime = peer.value();
    const Timing firstTime = first.value();
    const Timing laterTime = later.value();
    std::printf("  single file  first open %9.0f ms | unzip + floor %9.0f ms | %5.2fx\n", firstTime.wall, peerTime.wall,
        firstTime.wall / peerTime.wall);
    std::printf("  single file  first open %9.0f ms | open of the folder %9.0f ms | %5.2fx\n", firstTime.wall,
        openTime.wall, firstTime.wall / openTime.wall);
    std::printf("  single file  later open %9.0f ms | unzip + floor %9.0f ms | %5.2fx\n", laterTime.wall, peerTime.wall,
        laterTime.wall / peerTime.wall);
    {
        // What a first open adds to an open of the folder at least: making
        // the working folder's files, timed alone.
        const std::map<QString, QByteArray> files = folderBytes(f.folder);
        std::vector<double> writes;
        for (int round = 0; round < kRounds; ++round) {
            QTemporaryDir target;
            writes.push_back(createFilesFloor(files, target.path()));
        }
        std::printf("  single file  making its %zu files alone (open, write, fstat, close; %d threads) %7.0f ms | "
                    "first open less the folder's open %7.0f ms\n",
            files.size(), threads, median(writes), firstTime.wall - openTime.wall);
    }
    {
        const QString probe = QDir(dataHome).filePath(QStringLiteral("probe"));
        QDir(probe).removeRecursively();
        std::printf("  single file  peak memory of a first open %5.2fx the JSON bytes\n",
            double(openPeakBytes(file, probe)) / double(f.jsonBytes));
        std::printf("  single file  peak memory of a later open %5.2fx the JSON bytes\n",
            double(openPeakBytes(file, probe)) / double(f.jsonBytes));
        QDir(probe).removeRecursively();
    }
    std::fflush(stdout);
    {
        std::vector<double> floorCopy;
        for (int round = 0; round < kRounds; ++round)
            floorCopy.push_back(copyAndSyncFloor(file));
        std::printf("  single file  %.1f MB\n", double(QFileInfo(file).size()) / 1e6);
        auto ws = openOrDie(file);
        // The file just written is as recent as it can be: a save right
        // away is the hardest case for telling it from another program's.
        printSaves("single file", measureSaves(*ws, f.editedScene, kRounds), laterTime.wall, median(floorCopy));
    }
    std::fflush(stdout);

    // Save As from the single file into another, each round from a fresh
    // open of it with one body edited; the copy, opened in a fresh data
    // folder, must unpack to the source's working folder byte for byte.
    {
        const QString copy = f.dir.filePath(QStringLiteral("Copy.inkwarden"));
        std::vector<double> fromFile;
        std::unique_ptr<app::workspace::Workspace> source;
        for (int round = 0; round < kRounds; ++round) {
            source.reset();
            source = openOrDie(file);
            pushEdit(*source, f.editedScene, QStringLiteral("Copy %1.").arg(round));
            fromFile.push_back(milliseconds([&] {
                const auto saved = source->saveAs(copy);
                if (!saved.ok())
                    qFatal("Save As failed: %s", qPrintable(saved.message()));
            }));
        }
        std::printf("  single file  Save As another single file %9.0f ms, %5.2fx an open of the folder\n",
            median(fromFile), median(fromFile) / openTime.wall);
        const QString fresh = QDir(dataHome).filePath(QStringLiteral("fresh"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(fresh));
        auto reopened = openOrDie(copy);
        if (folderBytes(reopened->folderPath()) != folderBytes(source->folderPath()))
            qFatal("the copy reopened in a fresh data folder is not its source's working folder byte for byte");
        reopened.reset();
        QDir(fresh).removeRecursively();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden"));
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
    QString fixture;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QStringLiteral("--sizes="))) {
            sizes.clear();
            for (const QString &size : argument.mid(8).split(u','))
                sizes.push_back(size.toInt());
        } else if (argument.startsWith(QStringLiteral("--make-fixture="))) {
            fixture = argument.mid(15);
        }
    }
    if (!fixture.isEmpty() && fixture.endsWith(QStringLiteral(".inkwarden"))) {
        bench::StorageProject f(sizes.front());
        auto source = openOrDie(f.folder);
        if (const auto saved = source->saveAs(QFileInfo(fixture).absoluteFilePath()); !saved.ok())
            qFatal("could not save %s: %s", qPrintable(fixture), qPrintable(saved.message()));
        std::printf("%d objects, %.1f MB of JSON in %s\n", f.objects, double(f.jsonBytes) / 1e6, qPrintable(fixture));
        return 0;
    }
    if (!fixture.isEmpty()) {
        bench::StorageProject f(sizes.front());
        if (!QDir().rename(f.folder, fixture))
            qFatal("could not move the generated folder to %s", qPrintable(fixture));
        std::printf("%d objects, %.1f MB of JSON in %s\n", f.objects, double(f.jsonBytes) / 1e6, qPrintable(fixture));
        return 0;
    }

    // Working copies and the memory probes' data go to a folder of the run.
    QTemporaryDir home;
    const QString dataHome = home.filePath(QStringLiteral("data"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));

    std::printf("Project storage, medians of 3, warm cache; wall time unless noted\n");
    for (int size : sizes)
        measure(size, dataHome);
    std::printf("\nfloor: read and parse every JSON file with QFile + QJsonDocument on the load's threads;\n"
                "unzip + floor: Info-ZIP unpacking the single file, then the floor on what it unpacked;\n"
                "peak memory: of a fresh process that only opens, less one that only starts.\n");
    return 0;
}
