// The window's Ctrl+S of a large change: every entity of the storage
// benchmark's project (about 15,000 of 34,000 objects) renamed in one step,
// then File › Save in the real main window, shown with its default docks, on
// the offscreen platform. Next to it, a plain loop writing the same files
// with the same syncs: each file's new bytes written beside it, synced and
// renamed over it, then the folder synced, in the same folder, on as many
// threads as the save's own writing uses (parallelFor's), so that the ratio
// compares the work and not the thread counts. The two sides take turns, a fresh change before each, so that
// both run at the same moments of a drifting machine.
//
// Printed per row: the save's wall time, the plain loop's, their ratio
// (goal: at most 2x), and the longest the window's event loop went without
// turning during the save (sampled by a 1 ms timer): the disk work runs on
// a worker, so the window keeps drawing.
//
//   build/bench/bench_windowsave [--rounds=N]

#include "app/persistence/parallelfor.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "bench/storageproject.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/shell/mainwindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace iw;
using core::foundation::ContentId;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open %s", qPrintable(path));
    ::fsync(fd);
    ::close(fd);
}

// Renames every entity (a mark added or taken off) in one step.
std::vector<ContentId> renameEveryEntity(desktop::shell::MainWindow &window, int round)
{
    core::project::Project &project = window.workspace().project();
    core::undo::UndoStack &stack = window.workspace().undoStack();
    std::vector<ContentId> renamed;
    stack.beginMacro(QStringLiteral("Rename every entity"));
    for (const ContentId id : project.objectIds()) {
        auto *entity = dynamic_cast<core::entity::Entity *>(project.object(id));
        if (!entity)
            continue;
        QString name = entity->name();
        const int mark = name.indexOf(u'#');
        if (mark >= 0)
            name.truncate(mark);
        stack.push(
            std::make_unique<core::entity::SetEntityNameCommand>(entity, name + QStringLiteral("#%1").arg(round)));
        renamed.push_back(id);
    }
    stack.endMacro();
    return renamed;
}

// The plain loop: the given bytes written beside each file, one sync of the
// file system, each renamed over its file; the folders synced at the end.
double plainLoop(const QString &folder, const std::vector<std::pair<QString, QByteArray>> &files)
{
    QElapsedTimer timer;
    timer.start();
    const auto temporaryOf
        = [&](size_t i) { return QFile::encodeName(QDir(folder).filePath(files[i].first) + QStringLiteral(".plain")); };
    iw::app::persistence::parallelFor(files.size(), [&](size_t i) {
        const QByteArray &bytes = files[i].second;
        const int fd = ::open(temporaryOf(i).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            qFatal("the plain loop could not write %s", qPrintable(files[i].first));
        ::close(fd);
    });
    const int root = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0 || ::syncfs(root) != 0)
        qFatal("the plain loop could not sync %s", qPrintable(folder));
    ::close(root);
    iw::app::persistence::parallelFor(files.size(), [&](size_t i) {
        const QByteArray target = QFile::encodeName(QDir(folder).filePath(files[i].first));
        if (::rename(temporaryOf(i).constData(), target.constData()) != 0)
            qFatal("the plain loop could not rename over %s", target.constData());
    });
    syncPath(QDir(folder).filePath(QStringLiteral("objects")), O_RDONLY | O_DIRECTORY);
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brackenfold Games"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkwarden Bench"));
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
    }

    bench::StorageProject project(34000);
    desktop::shell::MainWindow window;
    if (!window.openProjectPath(project.folder).ok())
        qFatal("the project did not open");
    window.show();
    // The first paint and the docks that fill once shown are the opening's.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    std::vector<double> saves;
    std::vector<double> loops;
    std::vector<double> stalls;
    int files = 0;
    for (int round = 1; round <= rounds; ++round) {
        const std::vector<ContentId> renamed = renameEveryEntity(window, round);
        files = int(renamed.size());

        QElapsedTimer sinceTurn;
        sinceTurn.start();
        double longest = 0;
        QTimer sampler;
        sampler.setInterval(1);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        sampler.start();
        QElapsedTimer timer;
        timer.start();
        window.saveProject();
        saves.push_back(double(timer.nsecsElapsed()) / 1e6);
        sampler.stop();
        stalls.push_back(std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6));
        if (window.workspace().isModified())
            qFatal("the save did not leave the project clean");

        // The same files, with the bytes the save wrote, by the plain loop.
        std::vector<std::pair<QString, QByteArray>> written;
        written.reserve(renamed.size());
        for (const ContentId id : renamed) {
            const QString relative = app::persistence::objectFilePath(id);
            QFile file(QDir(project.folder).filePath(relative));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read back %s", qPrintable(relative));
            written.emplace_back(relative, file.readAll());
        }
        loops.push_back(plainLoop(project.folder, written));
        // The window takes the plain loop's rewrite of its own bytes for no
        // change of another program's: nothing to take in.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::printf("round %d: save %.0f ms, plain loop %.0f ms, longest event-loop gap during the save %.1f ms\n",
            round, saves.back(), loops.back(), stalls.back());
    }
    const double save = median(saves);
    const double loop = median(loops);
    std::printf("files per save: %d (of %d objects); threads on both sides: %d\n", files, project.objects,
        QThread::idealThreadCount());
    std::printf("window save p50 %.0f ms, plain loop p50 %.0f ms, ratio %.2fx (goal at most 2x)\n", save, loop,
        loop > 0 ? save / loop : 0.0);
    std::printf("longest event-loop gap during a save: p50 %.1f ms, max %.1f ms\n", median(stalls),
        *std::max_element(stalls.begin(), stalls.end()));
    return 0;
}
