// One project, several writers: what a workspace loaded is exactly what it
// compares the disk with, edits that keep a file's size and times are still
// noticed, and Inkwarden writers take turns through the project's lock.

#include "app/filestore/changedetection.h"
#include "app/filestore/projectlock.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using iw::app::filestore::ProjectLock;
using iw::app::workspace::Workspace;
using iw::core::foundation::ContentId;
using iw::core::foundation::ErrorCode;
using iw::test::readFile;
using iw::test::writeFile;
using namespace std::chrono_literals;

namespace {

ContentId addNamedEntity(iw::core::project::Project &project, const QString &name)
{
    return project
        .addObject(
            std::make_unique<iw::core::entity::Entity>(ContentId::create(), iw::core::foundation::CategoryId(), name))
        ->id();
}

QString entityFile(const QString &folder, ContentId id)
{
    return QDir(folder).filePath(u"objects/"_qs + id.toString() + u".json"_qs);
}

QString nameOf(Workspace &workspace, ContentId id)
{
    const auto *entity = dynamic_cast<const iw::core::entity::Entity *>(workspace.project().object(id));
    return entity ? entity->name() : QString();
}

// Rewrites a file in place with bytes of the same length and puts its
// modification time back, as cp -p, rsync -t or a sync client would.
void rewriteKeepingSizeAndTime(const QString &path, const QByteArray &bytes)
{
    struct stat before
    { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    ASSERT_EQ(qint64(before.st_size), bytes.size());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    const struct timespec times[2] = { before.st_atim, before.st_mtim };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after
    { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(after.st_ino, before.st_ino);
}

} // namespace

// What a load read is what the snapshot holds: a file changed or added after
// the load read the folder is found changed, never taken for the one loaded.
TEST(SharedProject, ALoadKeepsExactlyWhatItRead)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder, ContentId id)> afterRead;
        bool changed;
    };
    const Case cases[] = {
        { "nothing happens", [](const QString &, ContentId) {}, false },
        { "an object file rewritten",
            [](const QString &folder, ContentId id) {
                writeFile(entityFile(folder, id), readFile(entityFile(folder, id)).replace("Ash", "Ivy"));
            },
            true },
        { "an object file added",
            [](const QString &folder, ContentId) {
                writeFile(entityFile(folder, ContentId::create()), readFile(QDir(folder).filePath(u"project.json"_qs)));
            },
            true },
        { "a file with CRLF line ends left alone", [](const QString &, ContentId) {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"Saga"_qs);
        Workspace blank;
        const ContentId ash = addNamedEntity(blank.project(), u"Ash"_qs);
        ASSERT_TRUE(blank.saveAsFolder(folder).ok());
        if (QByteArray(c.name).contains("CRLF"))
            writeFile(entityFile(folder, ash), readFile(entityFile(folder, ash)).replace("\n", "\r\n"));

        iw::app::persistence::LoadReport report;
        report.keepTexts = true;
        ASSERT_TRUE(iw::app::persistence::loadProject(folder, &report).ok());
        c.afterRead(folder, ash);
        const iw::app::filestore::Snapshots snapshots = iw::app::filestore::snapshotsAfterLoad(folder, report.texts,
            report.stamps, {}, [](const QString &path) { return iw::app::persistence::isProjectDataPath(path); });
        EXPECT_EQ(!iw::app::filestore::textFilesUnchanged(folder, snapshots.texts, snapshots.textStamps), c.changed);
    }
}

// Edits that keep a file's size and modification time, which sync clients
// and cp -p make: noticed in a folder, in a single file, and when a single
// file's working copy is opened again.
TEST(SharedProject, EditsKeepingSizeAndTimeAreNoticed)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Saga"_qs);
    const QString file = dir.filePath(u"Tale.inkwarden"_qs);
    const QString other = dir.filePath(u"Other.inkwarden"_qs);
    const QString third = dir.filePath(u"Third.inkwarden"_qs);
    ContentId ash;
    {
        Workspace blank;
        ash = addNamedEntity(blank.project(), u"Ash"_qs);
        ASSERT_TRUE(blank.saveAsFolder(folder).ok());
        ASSERT_TRUE(blank.saveAs(file).ok());
        // The same project with a name of the same length: a file of the same size.
        auto *entity = dynamic_cast<iw::core::entity::Entity *>(blank.project().object(ash));
        entity->setName(u"Ivy"_qs);
        ASSERT_TRUE(blank.saveAs(other).ok());
        entity->setName(u"Oak"_qs);
        ASSERT_TRUE(blank.saveAs(third).ok());
    }
    ASSERT_EQ(QFileInfo(file).size(), QFileInfo(other).size());
    ASSERT_EQ(QFileInfo(file).size(), QFileInfo(third).size());
    // Only stamps older than the clock's resolution vouch for a file; these
    // must, or the content would be compared anyway.
    QThread::msleep(3200);

    auto inFolder = Workspace::open(folder);
    ASSERT_TRUE(inFolder.ok());
    auto inFile = Workspace::open(file);
    ASSERT_TRUE(inFile.ok());
    const QString path = entityFile(folder, ash);
    rewriteKeepingSizeAndTime(path, readFile(path).replace("Ash", "Ivy"));
    rewriteKeepingSizeAndTime(file, readFile(other));

    for (Workspace *ws : { inFolder->get(), inFile->get() }) {
        SCOPED_TRACE(ws->isBundled() ? "single file" : "folder");
        EXPECT_TRUE(ws->hasExternalChanges());
        ASSERT_TRUE(ws->reloadFromDisk().ok());
        EXPECT_EQ(nameOf(*ws, ash), u"Ivy"_qs);
    }

    // A working copy left from an earlier session is not reused for a file
    // changed since by the same number of bytes.
    inFile->reset();
    rewriteKeepingSizeAndTime(file, readFile(third));
    auto reopened = Workspace::open(file);
    ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
    EXPECT_EQ(nameOf(**reopened, ash), u"Oak"_qs);
}

// While another Inkwarden program holds the project's lock, neither a save
// nor a reload runs; each waits, then fails saying so, with nothing written.
TEST(SharedProject, InkwardenWritersTakeTurns)
{
    QTemporaryDir dir;
    for (const bool singleFile : { false, true }) {
        SCOPED_TRACE(singleFile ? "single file" : "folder");
        iw::test::TemporaryUserData userData;
        const QString path = dir.filePath(singleFile ? u"Tale.inkwarden"_qs : u"Saga"_qs);
        {
            Workspace blank;
            addNamedEntity(blank.project(), u"Ash"_qs);
            ASSERT_TRUE(singleFile ? blank.saveAs(path).ok() : blank.saveAsFolder(path).ok());
        }
        auto opened = Workspace::open(path);
        ASSERT_TRUE(opened.ok());
        Workspace &ws = **opened;
        ws.setLockPatience(30ms);
        addNamedEntity(ws.project(), u"Birch"_qs);
        ws.markModified();
        const QByteArray before = singleFile ? readFile(path) : QByteArray();

        auto held = ProjectLock::acquire(ProjectLock::lockPathFor(path, singleFile), 0ms);
        ASSERT_TRUE(held.ok() && held->isHeld());
        const auto saved = ws.save();
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.message().startsWith(u"Another Inkwarden program"_qs)) << saved.message().toStdString();
        EXPECT_FALSE(ws.reloadFromDisk().ok());
        EXPECT_EQ(ws.project().objectIds().size(), 2u) << "a refused reload dropped the unsaved change";
        if (singleFile) {
            EXPECT_EQ(readFile(path), before);
        }

        held->release();
        ASSERT_TRUE(ws.save().ok());
        // Nested: a holder's own saves reuse its lock.
        const auto guard = ws.lockProject();
        ASSERT_TRUE(guard.ok());
        EXPECT_TRUE(ws.save().ok());
        EXPECT_TRUE(ws.reloadFromDisk().ok());
        EXPECT_FALSE(ProjectLock::acquire(ProjectLock::lockPathFor(path, singleFile), 0ms).ok());
    }
}

// Two programs with one root of working copies (two MCP servers of one user)
// on one single file: each works in a folder of its own. Were they to share
// one, the folder would hold what the first saved, which the second takes
// for its own unsaved work and packs into the file at its next reload, over
// whatever a third program saved since.
TEST(SharedProject, ProgramsSharingARootOfWorkingCopiesKeepEachOthersSaves)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Tale.inkwarden"_qs);
    ContentId ash;
    {
        Workspace blank;
        ash = addNamedEntity(blank.project(), u"Ash"_qs);
        ASSERT_TRUE(blank.saveAs(file).ok());
    }
    const iw::app::workspace::WorkingCopyPaths serverPaths = iw::app::workspace::serverWorkingCopyPaths(file);
    auto first = Workspace::open(file, serverPaths);
    auto second = Workspace::open(file, serverPaths);
    auto window = Workspace::open(file);
    ASSERT_TRUE(first.ok() && second.ok() && window.ok());
    EXPECT_NE((*first)->folderPath(), (*second)->folderPath());
    EXPECT_EQ((*first)->folderPath(), iw::app::workspace::workingFolderFor(serverPaths.workingCopiesRoot, file))
        << "the first program keeps the folder of earlier sessions";

    const auto rename = [&ash](Workspace &ws, const QString &name) {
        static_cast<iw::core::entity::Entity *>(ws.project().object(ash))->setName(name);
        ws.markModified();
    };
    rename(**first, u"Alder"_qs);
    ASSERT_TRUE((*first)->save().ok());
    QThread::msleep(20);
    ASSERT_TRUE((*window)->reloadFromDisk().ok());
    rename(**window, u"Oak"_qs);
    ASSERT_TRUE((*window)->save().ok());
    QThread::msleep(20);
    // What a server does before each call once the file changed.
    ASSERT_TRUE((*second)->hasExternalChanges());
    ASSERT_TRUE((*second)->reloadFromDisk().ok());
    EXPECT_EQ(nameOf(**second, ash), u"Oak"_qs);

    iw::test::TemporaryUserData fresh;
    auto reopened = Workspace::open(file);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(nameOf(**reopened, ash), u"Oak"_qs) << "the window's save was packed over";

    // A program that ends gives its folder up to the next, which, finding
    // the file saved since, takes it anew: the folder held nothing that was
    // not saved, so there is nothing to back up or to tell.
    const QString secondFolder = (*second)->folderPath();
    second.value().reset();
    rename(**window, u"Elm"_qs);
    ASSERT_TRUE((*window)->save().ok());
    auto third = Workspace::open(file, serverPaths);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ((*third)->folderPath(), secondFolder);
    EXPECT_EQ((*third)->workingCopyRecovery(), iw::app::workspace::WorkingCopyRecovery::freshCopy);
    EXPECT_TRUE((*third)->recoveryBackupPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(serverPaths.backupFolder));
    EXPECT_EQ(nameOf(**third, ash), u"Elm"_qs);
}
