// Opening and saving a large project: a synthetic project of 20,000 objects
// (documents of about 1,000 words, plus entities and tasks), compared with the
// floor of reading and parsing the same files with QJsonDocument alone.

#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/task/task.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

using namespace iw;
using core::foundation::ContentId;

namespace {

constexpr int kDocuments = 16000;
constexpr int kEntities = 3000;
constexpr int kTasks = 1000;

QString prose(QRandomGenerator &random, int words)
{
    static const char *vocabulary[]
        = { "the", "river", "lantern", "whispered", "across", "broken", "stone", "and", "she", "remembered", "a",
              "harbour", "where", "ships", "never", "returned", "*softly*", "**iron**", "gate", "of" };
    QString text;
    text.reserve(words * 7);
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            text += (i % 120 == 0) ? QStringLiteral("\n\n") : QStringLiteral(" ");
        text += QLatin1StringView(vocabulary[random.bounded(20)]);
    }
    return text;
}

struct Fixture
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Big"));
    qint64 bytes = 0;
    int files = 0;

    Fixture()
    {
        QRandomGenerator random(42);
        core::project::Project project;
        for (int i = 0; i < kDocuments; ++i) {
            auto doc = std::make_unique<core::document::Document>(
                ContentId::create(), core::document::DocumentKind::prose, QStringLiteral("Scene %1").arg(i));
            doc->setBody(prose(random, 1000));
            doc->setSortOrder(i);
            project.addObject(std::move(doc));
        }
        for (int i = 0; i < kEntities; ++i)
            project.addObject(std::make_unique<core::entity::Entity>(
                ContentId::create(), core::foundation::CategoryId(), QStringLiteral("Character %1").arg(i)));
        for (int i = 0; i < kTasks; ++i)
            project.addObject(
                std::make_unique<core::task::Task>(ContentId::create(), QStringLiteral("Task %1").arg(i)));
        if (!app::persistence::saveProject(project, folder).ok())
            qFatal("could not write the synthetic project");
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            bytes += it.fileInfo().size();
            ++files;
        }
        // The workspace reads again every file changed within a few seconds
        // of its last look (the file system's clock may be too coarse to
        // show a second change); a project on disk is normally older.
        QThread::sleep(4);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Counts files whose modification time moved, to report what a save wrote.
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

void floorReadAndParse(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QDirIterator it(f.folder, { QStringLiteral("*.json") }, QDir::Files, QDirIterator::Subdirectories);
        int objects = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            objects += QJsonDocument::fromJson(file.readAll()).isObject();
        }
        benchmark::DoNotOptimize(objects);
    }
    state.counters["files"] = f.files;
    state.counters["MB"] = double(f.bytes) / 1e6;
}

void openProject(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto ws = app::workspace::Workspace::open(f.folder);
        if (!ws.ok())
            state.SkipWithError(ws.message().toUtf8().constData());
        benchmark::DoNotOptimize(ws);
    }
}

void saveWithoutChange(benchmark::State &state)
{
    Fixture &f = fixture();
    auto ws = std::move(app::workspace::Workspace::open(f.folder)).value();
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto before = stamps(f.folder);
        state.ResumeTiming();
        if (!ws->save().ok())
            state.SkipWithError("save failed");
        state.PauseTiming();
        written = changedFiles(before, stamps(f.folder));
        state.ResumeTiming();
    }
    state.counters["files_written"] = written;
}

void saveAfterOneChange(benchmark::State &state)
{
    Fixture &f = fixture();
    auto ws = std::move(app::workspace::Workspace::open(f.folder)).value();
    const ContentId target = ws->project().objectIds().front();
    int written = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *doc = ws->project().objectAs<core::document::Document>(target);
        ws->undoStack().push(
            std::make_unique<core::document::SetDocumentSynopsisCommand>(doc, QStringLiteral("Round %1").arg(++round)));
        const auto before = stamps(f.folder);
        state.ResumeTiming();
        if (!ws->save().ok())
            state.SkipWithError("save failed");
        state.PauseTiming();
        written = changedFiles(before, stamps(f.folder));
        state.ResumeTiming();
    }
    state.counters["files_written"] = written;
}

void packSingleFile(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString file = f.dir.filePath(QStringLiteral("Big.inkwarden"));
    for (auto _ : state) {
        if (!app::persistence::writeProjectBundle(f.folder, file).ok())
            state.SkipWithError("pack failed");
    }
    state.counters["MB"] = double(QFileInfo(file).size()) / 1e6;
}

} // namespace

BENCHMARK(floorReadAndParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(saveWithoutChange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(saveAfterOneChange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(packSingleFile)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
