// One change of 2,000 object files of a project folder (a find-and-replace
// over 2,000 documents) committed through the folder's journal, next to a
// plain loop writing the same files with the same syncs (the files written
// beside their place and renamed over it, synced at once, a journal-sized
// file synced, the folder synced), and next to the file-by-file commit that
// came before the journal (each file replaced and synced on its own).

#include "app/persistence/savejournal.h"
#include "app/filestore/savefile.h"

#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using iw::app::persistence::SaveJournal;

constexpr int kFiles = 2000;

struct ChangedFolder
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Novel"));
    std::vector<QString> paths;

    ChangedFolder()
    {
        QDir().mkpath(QDir(folder).filePath(QStringLiteral("objects")));
        for (int i = 0; i < kFiles; ++i) {
            paths.push_back(QStringLiteral("objects/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                + QStringLiteral(".json"));
            static_cast<void>(iw::app::filestore::writeFileWithoutSync(QDir(folder).filePath(paths.back()), bytes(0)));
        }
    }

    // A document's file of about 1.5 KB in the given round.
    static QByteArray bytes(qint64 round)
    {
        QByteArray json = "{\n    \"type\": \"document\",\n    \"body\": \"Round " + QByteArray::number(round) + ". ";
        while (json.size() < 1500)
            json += "The lantern swung over the harbour wall. ";
        return json + "\"\n}\n";
    }
};

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void BM_JournaledCommit(benchmark::State &state)
{
    ChangedFolder changed;
    qint64 round = 0;
    for (auto _ : state) {
        const QByteArray bytes = ChangedFolder::bytes(++round);
        auto journal = SaveJournal::begin(changed.folder);
        for (const QString &path : changed.paths)
            static_cast<void>(journal->stageWrite(path, bytes, SaveJournal::Expect::anything));
        if (!journal->commit(nullptr).ok())
            state.SkipWithError("the commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PlainLoopSameSyncs(benchmark::State &state)
{
    ChangedFolder changed;
    std::vector<QString> absolute;
    for (const QString &path : changed.paths)
        absolute.push_back(QDir(changed.folder).filePath(path));
    const QString journalSized = QDir(changed.folder).filePath(QStringLiteral(".record"));
    qint64 round = 0;
    for (auto _ : state) {
        const QByteArray bytes = ChangedFolder::bytes(++round);
        for (const QString &path : absolute)
            static_cast<void>(iw::app::filestore::writeFileWithoutSync(path, bytes));
        static_cast<void>(iw::app::filestore::syncFiles(changed.folder, absolute));
        static_cast<void>(iw::app::filestore::writeFileAtomically(journalSized, QByteArray(kFiles * 160, 'j')));
        syncFolder(changed.folder);
        syncFolder(QDir(changed.folder).filePath(QStringLiteral("objects")));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_EachFileOnItsOwn(benchmark::State &state)
{
    ChangedFolder changed;
    qint64 round = 0;
    for (auto _ : state) {
        const QByteArray bytes = ChangedFolder::bytes(++round);
        for (const QString &path : changed.paths) {
            iw::app::filestore::FileStamp stamp;
            static_cast<void>(iw::app::filestore::replaceFileIfUnchanged(
                QDir(changed.folder).filePath(path), bytes, true, [](const QString &) { return true; }, &stamp));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

} // namespace

BENCHMARK(BM_JournaledCommit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainLoopSameSyncs)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EachFileOnItsOwn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
