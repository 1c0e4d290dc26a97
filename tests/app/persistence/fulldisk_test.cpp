#include "app/filestore/savefile.h"
#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"
#include "app/persistence/contentpack.h"
#include "app/persistence/jsonfile.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/smalldisk.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace iw::app::filestore;
using namespace iw::app::persistence;
using iw::core::foundation::Result;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

// A project folder off the small disk to pack from.
QString sourceProject(const QTemporaryDir &dir, qsizetype payload)
{
    const QString folder = dir.filePath(QStringLiteral("Source"));
    writeFile(QDir(folder).filePath(QStringLiteral("project.json")), "{\n}\n");
    writeFile(QDir(folder).filePath(QStringLiteral("objects/a.json")), QByteArray(payload, 'a'));
    return folder;
}

struct FullDiskWrite
{
    const char *name;
    const char *fileName; // of the file the write replaces
    qsizetype payload; // below Qt's 16 KiB write buffer, or above it
    std::function<Result<void>(const QString &target, const QTemporaryDir &scratch, qsizetype payload)> write;
};

} // namespace

// Whatever the size of the new bytes, a write onto a full disk fails, says
// the disk is full, and leaves the old file exactly as it was.
TEST(FullDisk, FailedWritesKeepTheOldFileWhole)
{
    const auto writeJson = [](const QString &target, const QTemporaryDir &, qsizetype payload) {
        return writeJsonBytes(target, "{\"text\": \"" + QByteArray(payload, 'n') + "\"}\n");
    };
    const auto writeBundle = [](const QString &target, const QTemporaryDir &scratch, qsizetype payload) {
        return writeProjectBundle(sourceProject(scratch, payload), target);
    };
    const auto writeBundleFromBytes = [](const QString &target, const QTemporaryDir &scratch, qsizetype payload) {
        const QMap<QString, QByteArray> files { { QStringLiteral("project.json"), "{\n}\n" },
            { QStringLiteral("objects/a.json"), QByteArray(payload, 'a') } };
        return writeProjectBundle(files, scratch.path(), {}, target);
    };
    const auto writeAtomically = [](const QString &target, const QTemporaryDir &, qsizetype payload) {
        return writeFileAtomically(target, QByteArray(payload, 'n'));
    };
    const auto writeBackupInto = [](const QString &target, const QTemporaryDir &scratch, qsizetype payload) {
        const BackupResult backup = writeBackup(sourceProject(scratch, payload), QFileInfo(target).path(),
            QStringLiteral("Novel"), QStringLiteral("1"), 15);
        return backup.error.isEmpty() ? Result<void>() : Result<void>(iw::core::foundation::Error(backup.error));
    };
    const auto writePackManifest = [](const QString &target, const QTemporaryDir &, qsizetype payload) {
        const iw::core::project::Project empty;
        return writeContentPack(
            empty, {}, { QStringLiteral("Pack"), QString(payload, u'd'), {}, {} }, QFileInfo(target).path());
    };
    const FullDiskWrite cases[] = {
        { "object file, buffered", "a.json", 6000, writeJson },
        { "object file, beyond the buffer", "a.json", 64 * 1024, writeJson },
        { "single-file project, buffered", "Novel.inkwarden", 6000, writeBundle },
        { "single-file project, beyond the buffer", "Novel.inkwarden", 64 * 1024, writeBundle },
        { "single-file project from the bytes written, buffered", "Novel.inkwarden", 6000, writeBundleFromBytes },
        { "single-file project from the bytes written, beyond the buffer", "Novel.inkwarden", 64 * 1024,
            writeBundleFromBytes },
        { "any file, buffered", "notes.md", 100, writeAtomically },
        { "backup archive", "Novel-1.iwbackup", 6000, writeBackupInto },
        { "content pack manifest", "pack.json", 6000, writePackManifest },
    };
    for (const FullDiskWrite &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::SmallDisk disk;
        IW_REQUIRE_SMALL_DISK(disk);
        QTemporaryDir scratch;
        const QString fileName = QString::fromLatin1(c.fileName);
        const QString target = disk.filePath(QStringLiteral("project/") + fileName);
        const QByteArray old = "{\"old\": true}\n";
        writeFile(target, old);
        disk.fill();

        const Result<void> written = c.write(target, scratch, c.payload);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.message(), diskFullMessage(target));
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(QDir(disk.filePath(QStringLiteral("project"))).entryList(QDir::Files | QDir::Hidden),
            QStringList { fileName })
            << "no temporary file is left behind";

        // With room again the same write goes through.
        disk.release();
        EXPECT_TRUE(c.write(target, scratch, c.payload).ok());
        EXPECT_NE(readFile(target), old);
    }
}
