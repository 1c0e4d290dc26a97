#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/smalldisk.h"
#include "support/testchild.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>

// The first open of a single file, with no working folder yet: the project
// is read from the file's entries while the folder is unpacked. It must give
// what a load of the same files as a folder gives, refuse what that refuses,
// and leave nothing a later open trusts when it is cut short.

using namespace iw::app;
using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using iw::test::folderFiles;
using iw::test::readFile;
using iw::test::writeFile;
using workspace::Workspace;

namespace {

std::map<QString, QByteArray> archiveFiles(const QString &file)
{
    std::map<QString, QByteArray> files;
    const persistence::ZipReader reader(readFile(file));
    for (const QString &name : reader.entryNames())
        files[name] = reader.read(name).value_or(QByteArray("<unreadable>"));
    return files;
}

// A project as the files a save of it writes: two projects that save alike
// are the same project.
std::map<QString, QByteArray> savedForm(const project::Project &project)
{
    QTemporaryDir dir;
    EXPECT_TRUE(persistence::saveProject(project, dir.path()).ok());
    return folderFiles(dir.path());
}

// A folder the program saved, holding `entities` entities and a media file.
QString makeFolder(const QString &folder, int entities)
{
    Workspace blank;
    for (int i = 0; i < entities; ++i) {
        auto object = std::make_unique<entity::Entity>(
            ContentId::create(), CategoryId(), QStringLiteral("Person %1 of the harbour").arg(i));
        blank.undoStack().push(std::make_unique<content::AddObjectCommand>(&blank.project(), std::move(object)));
    }
    EXPECT_TRUE(blank.saveAsFolder(folder).ok());
    writeFile(QDir(folder).filePath(QStringLiteral("assets/map.png")), QByteArray("\x89PNG\r\n\x1a\n", 8) + "pixels");
    return folder;
}

QString workingFolderOf(const QString &file)
{
    return workspace::workingFolderFor(workspace::desktopWorkingCopyPaths(file).workingCopiesRoot, file);
}

} // namespace

// Each archive is opened for the first time in a fresh data folder. One that
// opens gives the project and the report a load of its files as a folder
// gives, and its working folder holds exactly its entries; one that is
// refused names the writer's own file and unpacks nothing outside.
TEST(FirstOpen, GivesWhatALoadOfTheSameFolderGives)
{
    const QByteArray cut = R"({"id": "x", "title": "Harbour", "bo)";
    const QByteArray json = "{}";
    struct Row
    {
        const char *name;
        // Changes the folder before it is packed.
        std::function<void(const QString &folder)> change;
        // Changes the packed archive's bytes.
        std::function<void(QByteArray &archive)> damage;
        bool opens;
    };
    const Row rows[] = {
        { "ordinary", {}, {}, true },
        { "an object file cut short",
            [&](const QString &folder) { writeFile(QDir(folder).filePath(QStringLiteral("objects/cut.json")), cut); },
            {}, true },
        { "an entry whose bytes no longer match its checksum", {},
            [](QByteArray &archive) {
                const qsizetype at = archive.indexOf("Person 1 of the harbour");
                ASSERT_GE(at, 0);
                archive[at] = 'p';
            },
            false },
        { "an entry whose path leads out of the folder", {},
            [&](QByteArray &archive) {
                archive = persistence::writeZip(
                    { { QStringLiteral("project.json"), json }, { QStringLiteral("../escape.json"), json } });
            },
            false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        iw::test::TemporaryUserData userData;
        QTemporaryDir dir;
        const QString folder = makeFolder(dir.filePath(QStringLiteral("Saga")), 40);
        if (row.change)
            row.change(folder);
        const auto bundle = persistence::buildProjectBundle(folder);
        ASSERT_TRUE(bundle.ok()) << bundle.message().toStdString();
        QByteArray archive = bundle.value();
        if (row.damage)
            row.damage(archive);
        const QString file = dir.filePath(QStringLiteral("Saga.inkwarden"));
        writeFile(file, archive);

        auto opened = Workspace::open(file);
        if (!row.opens) {
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.message(),
                QStringLiteral("Not a valid Inkwarden project file: %1").arg(QDir::toNativeSeparators(file)));
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape.json"))));
            EXPECT_FALSE(QFileInfo::exists(
                QDir(QFileInfo(workingFolderOf(file)).absolutePath()).filePath(QStringLiteral("escape.json"))));
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        Workspace &ws = *opened.value();
        EXPECT_EQ(ws.workingCopyRecovery(), workspace::WorkingCopyRecovery::freshCopy);

        persistence::LoadReport report;
        const auto fromFolder = persistence::loadProject(folder, &report);
        ASSERT_TRUE(fromFolder.ok()) << fromFolder.message().toStdString();
        EXPECT_EQ(savedForm(ws.project()), savedForm(*fromFolder.value()));
        std::vector<QString> skipped;
        for (const auto &each : ws.skippedFiles())
            skipped.push_back(each.first);
        std::vector<QString> skippedByFolder;
        for (const auto &each : report.skipped)
            skippedByFolder.push_back(each.first);
        EXPECT_EQ(skipped, skippedByFolder);
        EXPECT_EQ(folderFiles(ws.folderPath()), archiveFiles(file));

        // A save right away keeps the file whole and the same.
        ASSERT_TRUE(ws.save().ok());
        EXPECT_EQ(archiveFiles(file), folderFiles(folder));
    }
}

// Runs only inside the child process the kill test starts: opens the file
// and ends.
TEST(DISABLED_FirstOpenChild, Run)
{
    iw::test::ensureApplication();
    const auto opened = Workspace::open(qEnvironmentVariable("IW_FIRST_OPEN_PATH"));
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
}

// A program killed while its first open unpacks the file leaves a folder
// without a marker; the next open must not take it for the file's files nor
// for the writer's work: it gives the file's project and makes the folder
// the file's entries again, and the file itself is left as it was.
TEST(FirstOpen, KilledDuringTheUnpackReopensRight)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString folder = makeFolder(dir.filePath(QStringLiteral("Saga")), 1500);
    const QString file = dir.filePath(QStringLiteral("Saga.inkwarden"));
    const auto bundle = persistence::buildProjectBundle(folder);
    ASSERT_TRUE(bundle.ok()) << bundle.message().toStdString();
    writeFile(file, bundle.value());
    const std::map<QString, QByteArray> entries = archiveFiles(file);
    const QString working = workingFolderOf(file);
    const QString objects = QDir(working).filePath(QStringLiteral("objects"));

    int insideTheUnpack = 0;
    for (int round = 0; round < 5 && insideTheUnpack < 2; ++round) {
        SCOPED_TRACE(round);
        QDir(working).removeRecursively();
        QFile::remove(workspace::markerPathFor(working));
        std::unique_ptr<QProcess> child = iw::test::startTestChild(
            QStringLiteral("DISABLED_FirstOpenChild.*"), { { QStringLiteral("IW_FIRST_OPEN_PATH"), file } });
        ASSERT_TRUE(child);
        // Killed as soon as the first object file is there, a little later
        // each round.
        QElapsedTimer waited;
        waited.start();
        while (child->state() == QProcess::Running && waited.elapsed() < 60000
            && !QDirIterator(objects, QDir::Files).hasNext())
            QThread::usleep(200);
        QThread::msleep(round * 3);
        child->kill();
        child->waitForFinished();
        const bool cutShort = QFileInfo::exists(working) && !QFileInfo::exists(workspace::markerPathFor(working));
        insideTheUnpack += cutShort;

        auto reopened = Workspace::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        const auto fromFolder = persistence::loadProject(folder);
        ASSERT_TRUE(fromFolder.ok());
        EXPECT_EQ(savedForm(reopened.value()->project()), savedForm(*fromFolder.value()));
        EXPECT_EQ(folderFiles(reopened.value()->folderPath()), entries);
        EXPECT_EQ(archiveFiles(file), entries);
        if (cutShort) {
            EXPECT_NE(reopened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::restoredUnsavedChanges);
        }
        reopened.value().reset();

        // And the open after that trusts the folder it left.
        auto again = Workspace::open(file);
        ASSERT_TRUE(again.ok()) << again.message().toStdString();
        EXPECT_EQ(again.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::reusedCopy);
    }
    EXPECT_GE(insideTheUnpack, 1);
}

// A disk that fills up while the first open unpacks the file fails the open
// with the full-disk message and leaves no marker that vouches for the
// folder cut short; once there is room, the next open gives the file's
// project and makes the folder the file's entries, the file left as it was.
TEST(FirstOpen, AFullDiskFailsTheUnpackAndLeavesNothingTrusted)
{
    iw::test::SmallDisk disk(4096);
    IW_REQUIRE_SMALL_DISK(disk);
    iw::test::TemporaryUserData userData; // backups stay off the small disk
    QTemporaryDir dir;
    const QString folder = makeFolder(dir.filePath(QStringLiteral("Saga")), 300);
    const QString file = dir.filePath(QStringLiteral("Saga.inkwarden"));
    const auto bundle = persistence::buildProjectBundle(folder);
    ASSERT_TRUE(bundle.ok()) << bundle.message().toStdString();
    writeFile(file, bundle.value());
    const std::map<QString, QByteArray> entries = archiveFiles(file);
    workspace::WorkingCopyPaths paths = workspace::desktopWorkingCopyPaths(file);
    paths.workingCopiesRoot = disk.filePath(QStringLiteral("copies"));
    const QString working = workspace::workingFolderFor(paths.workingCopiesRoot, file);
    ASSERT_TRUE(QDir().mkpath(paths.workingCopiesRoot));

    disk.fill(64 * 1024);
    const auto failed = Workspace::open(file, paths);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.message().contains(QStringLiteral("because the disk is full")))
        << failed.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(workspace::markerPathFor(working)));
    EXPECT_EQ(archiveFiles(file), entries);

    disk.release();
    auto opened = Workspace::open(file, paths);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    EXPECT_NE(opened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::reusedCopy);
    EXPECT_NE(opened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::restoredUnsavedChanges);
    EXPECT_EQ(folderFiles(opened.value()->folderPath()), entries);
    const auto fromFolder = persistence::loadProject(folder);
    ASSERT_TRUE(fromFolder.ok());
    EXPECT_EQ(savedForm(opened.value()->project()), savedForm(*fromFolder.value()));
    EXPECT_EQ(archiveFiles(file), entries);
}
