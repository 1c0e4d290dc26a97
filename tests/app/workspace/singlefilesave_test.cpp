#include "app/filestore/changedetection.h"
#include "app/filestore/savefile.h"
#include "app/persistence/bundle.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "support/appfixture.h"
#include "support/bundlefiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

// Saves of a single-file project write only what changed: nothing at all
// when nothing did, else the archive with its unchanged entries copied as
// they are, on the autosave worker when asked, and never over another
// program's save.

using namespace iw::app;
using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using foundation::ErrorCode;
using iw::test::readFile;
using iw::test::writeFile;
using workspace::Workspace;

namespace {

using iw::test::expectFileHoldsFolder;

void setEntityTag(Workspace &ws, ContentId id, const QString &tag)
{
    ws.undoStack().push(
        std::make_unique<content::SetObjectTagsCommand>(ws.project().object(id), std::set<QString> { tag }));
}

QString entryOf(ContentId id)
{
    return QStringLiteral("objects/") + id.toString() + QStringLiteral(".json");
}

// A single-file project of a few entities, saved and opened again (so its
// working folder is reused, as on every open after the first).
struct SingleFileProject
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    std::vector<ContentId> ids;
    std::unique_ptr<Workspace> ws;

    SingleFileProject()
    {
        {
            Workspace blank;
            for (int i = 0; i < 6; ++i) {
                auto entity = std::make_unique<entity::Entity>(
                    ContentId::create(), CategoryId(), QStringLiteral("Entity %1").arg(i));
                entity->setTags({ QStringLiteral("start") });
                ids.push_back(entity->id());
                blank.undoStack().push(
                    std::make_unique<content::AddObjectCommand>(&blank.project(), std::move(entity)));
            }
            EXPECT_TRUE(blank.saveAs(file).ok());
        }
        auto opened = Workspace::open(file);
        EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
        ws = std::move(opened).value();
    }

    // The file's entries, text files only.
    filestore::TextFiles entries() const
    {
        const auto texts = persistence::readBundleEntries(readFile(file));
        EXPECT_TRUE(texts.has_value());
        return texts.value_or(filestore::TextFiles());
    }
};

} // namespace

// A save with nothing to write leaves the file alone (same inode, same
// times), also after an edit that was undone.
TEST(SingleFileSave, NothingChangedWritesNothing)
{
    SingleFileProject p;
    ASSERT_EQ(p.ws->workingCopyRecovery(), workspace::WorkingCopyRecovery::reusedCopy);
    const filestore::FileStamp before = filestore::fileStamp(p.file);
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_EQ(filestore::fileStamp(p.file), before);

    struct Case
    {
        const char *name;
        std::function<void()> changeAndBack;
    };
    const Case cases[] = {
        { "an edit undone",
            [&] {
                setEntityTag(*p.ws, p.ids[0], QStringLiteral("changed"));
                p.ws->undoStack().undo();
            } },
        // Not at the clean index of the undo stack: only the save finds
        // that nothing changed, and it makes the project clean.
        { "an edit changed back by another",
            [&] {
                setEntityTag(*p.ws, p.ids[0], QStringLiteral("changed"));
                setEntityTag(*p.ws, p.ids[0], QStringLiteral("start"));
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.changeAndBack();
        ASSERT_TRUE(p.ws->save().ok());
        EXPECT_EQ(filestore::fileStamp(p.file), before);
        EXPECT_FALSE(p.ws->isModified());
    }
}

// One edit gives a file that holds exactly the files of the working folder
// (so also of a fresh Save As of the same project), and opens with the edit
// in a fresh data folder.
TEST(SingleFileSave, OneEditGivesExactlyAFreshPack)
{
    SingleFileProject p;
    setEntityTag(*p.ws, p.ids[2], QStringLiteral("edited"));
    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_FALSE(p.ws->isModified());
    expectFileHoldsFolder(p.file, p.ws->folderPath());
    const filestore::TextFiles entries = p.entries();
    EXPECT_TRUE(entries.value(entryOf(p.ids[2])).contains(u"\"edited\""));
    EXPECT_TRUE(entries.value(entryOf(p.ids[3])).contains(u"\"start\""));

    iw::test::TemporaryUserData fresh;
    auto reopened = Workspace::open(p.file);
    ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
    EXPECT_EQ(reopened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::freshCopy);
    EXPECT_EQ(reopened.value()->project().object(p.ids[2])->tags(), std::set<QString> { QStringLiteral("edited") });
}

// The autosave path runs the whole disk work of a single-file save on the
// worker: the call returns at once, the result comes with finishSave, and
// an edit made meanwhile stays unsaved.
TEST(SingleFileSave, AutosaveWritesOnTheWorker)
{
    SingleFileProject p;
    setEntityTag(*p.ws, p.ids[1], QStringLiteral("first"));
    ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
    EXPECT_TRUE(p.ws->isSaving());
    setEntityTag(*p.ws, p.ids[4], QStringLiteral("meanwhile"));
    const auto finished = p.ws->finishSave();
    ASSERT_TRUE(finished.has_value());
    ASSERT_TRUE(finished->ok()) << finished->message().toStdString();
    EXPECT_TRUE(p.entries().value(entryOf(p.ids[1])).contains(u"\"first\""));
    EXPECT_TRUE(p.entries().value(entryOf(p.ids[4])).contains(u"\"start\""));
    EXPECT_TRUE(p.ws->isModified());
    EXPECT_FALSE(p.ws->hasExternalChanges());

    ASSERT_TRUE(p.ws->save().ok());
    EXPECT_TRUE(p.entries().value(entryOf(p.ids[4])).contains(u"\"meanwhile\""));
    EXPECT_FALSE(p.ws->isModified());
    // The folder and the file agree: the next open reuses the folder.
    p.ws.reset();
    auto reopened = Workspace::open(p.file);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::reusedCopy);
    EXPECT_EQ(reopened.value()->project().object(p.ids[4])->tags(), std::set<QString> { QStringLiteral("meanwhile") });
}

// Another program's save of the file in between is never replaced, on
// either path; a rewrite of the file with its own bytes is no such save.
TEST(SingleFileSave, AnotherProgramsSaveIsKept)
{
    struct Case
    {
        const char *name;
        bool onTheWorker;
    };
    for (const Case c : { Case { "save", false }, Case { "autosave", true } }) {
        SCOPED_TRACE(c.name);
        SingleFileProject p;
        const QByteArray ours = readFile(p.file);
        QThread::msleep(20);
        writeFile(p.file, ours);
        setEntityTag(*p.ws, p.ids[0], QStringLiteral("mine"));
        ASSERT_TRUE(p.ws->save().ok()) << "the same bytes are taken for the file last read";

        QThread::msleep(20);
        QTemporaryDir scratch;
        ASSERT_TRUE(persistence::extractProjectBundle(p.file, scratch.path()).ok());
        const QString object = QDir(scratch.path()).filePath(entryOf(p.ids[5]));
        writeFile(object, readFile(object).replace("\"start\"", "\"theirs\""));
        ASSERT_TRUE(persistence::writeProjectBundle(scratch.path(), p.file).ok());
        const QByteArray theirs = readFile(p.file);

        setEntityTag(*p.ws, p.ids[0], QStringLiteral("again"));
        foundation::Result<void> saved = foundation::Result<void>::success();
        if (c.onTheWorker) {
            ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
            saved = p.ws->finishSave().value();
        } else {
            saved = p.ws->save();
        }
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().code(), ErrorCode::conflict);
        EXPECT_EQ(readFile(p.file), theirs);
        EXPECT_TRUE(p.ws->isModified());
    }
}

// A save copies the entries of the file it last read or wrote from where it
// knows they lie, without reading the directory again, only while the file's
// stamp vouches for it. A file another program rewrote in place since has its
// directory read again: the same bytes are still ours and the save gives
// exactly a fresh pack; other entries of the very same size are theirs, and
// the save leaves them be (copying by the kept layout would have mixed their
// bytes with our directory).
TEST(SingleFileSave, AFileRewrittenSinceHasItsDirectoryReadAgain)
{
    struct Case
    {
        const char *name;
        bool theirEntries;
    };
    for (const Case c : { Case { "the same bytes", false }, Case { "their entries, same size", true } }) {
        SCOPED_TRACE(c.name);
        SingleFileProject p;
        setEntityTag(*p.ws, p.ids[1], QStringLiteral("saved"));
        ASSERT_TRUE(p.ws->save().ok());

        QByteArray written = readFile(p.file);
        if (c.theirEntries) {
            // Their pack is compact: so is ours, written anew, for the two to
            // be of the same size.
            ASSERT_TRUE(p.ws->saveAs(p.file).ok());
            QTemporaryDir scratch;
            ASSERT_TRUE(persistence::extractProjectBundle(p.file, scratch.path()).ok());
            const QString object = QDir(scratch.path()).filePath(entryOf(p.ids[5]));
            writeFile(object, readFile(object).replace("\"start\"", "\"their\""));
            const QString theirs = scratch.filePath(QStringLiteral("theirs.inkwarden"));
            ASSERT_TRUE(persistence::writeProjectBundle(scratch.path(), theirs).ok());
            written = readFile(theirs);
            ASSERT_EQ(written.size(), readFile(p.file).size());
        }
        QThread::msleep(20);
        {
            QFile inPlace(p.file);
            ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
            ASSERT_EQ(inPlace.write(written), written.size());
            ASSERT_TRUE(inPlace.flush());
        }

        setEntityTag(*p.ws, p.ids[2], QStringLiteral("again"));
        const foundation::Result<void> saved = p.ws->save();
        if (c.theirEntries) {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error().code(), ErrorCode::conflict);
            EXPECT_EQ(readFile(p.file), written);
            continue;
        }
        ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
        expectFileHoldsFolder(p.file, p.ws->folderPath());
        EXPECT_TRUE(p.entries().value(entryOf(p.ids[2])).contains(u"\"again\""));
    }
}

// Saves one after another, on either path, each from the layout the last
// one left: every file written holds exactly the files of the project.
TEST(SingleFileSave, SavesInARowStayExact)
{
    SingleFileProject p;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        setEntityTag(*p.ws, p.ids[size_t(round)], QStringLiteral("round-%1").arg(round));
        if (round % 2 == 0) {
            ASSERT_TRUE(p.ws->save().ok());
        } else {
            ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
            const auto finished = p.ws->finishSave();
            ASSERT_TRUE(finished.has_value() && finished->ok());
        }
        expectFileHoldsFolder(p.file, p.ws->folderPath());
    }
    iw::test::TemporaryUserData fresh;
    auto reopened = Workspace::open(p.file);
    ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
    for (int round = 0; round < 4; ++round)
        EXPECT_EQ(reopened.value()->project().object(p.ids[size_t(round)])->tags(),
            std::set<QString> { QStringLiteral("round-%1").arg(round) });
}

// Saves that change, add and remove files, on either path, mark the working
// folder with the digest of its stamps as a fresh look at it gives them (so
// the next open trusts it without reading it), and leave the file holding
// exactly its files.
TEST(SingleFileSave, WorkingFolderStaysAsMarked)
{
    SingleFileProject p;
    const QString folder = p.ws->folderPath();
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    ContentId added;
    const Case cases[] = {
        { "one edit", [&] { setEntityTag(*p.ws, p.ids[0], QStringLiteral("edited")); } },
        { "an object added",
            [&] {
                auto entity
                    = std::make_unique<entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("New"));
                added = entity->id();
                p.ws->undoStack().push(
                    std::make_unique<content::AddObjectCommand>(&p.ws->project(), std::move(entity)));
            } },
        { "an object removed",
            [&] {
                p.ws->undoStack().push(std::make_unique<content::RemoveObjectCommand>(&p.ws->project(), p.ids[5]));
            } },
        { "the added one edited and another removed",
            [&] {
                setEntityTag(*p.ws, added, QStringLiteral("edited"));
                p.ws->undoStack().push(std::make_unique<content::RemoveObjectCommand>(&p.ws->project(), p.ids[4]));
            } },
    };
    // On the worker, each round takes the last undo step back instead.
    for (const bool onWorker : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(onWorker ? std::string("an undo step, on the worker") : std::string(c.name));
            if (onWorker)
                p.ws->undoStack().undo();
            else
                c.change();
            if (onWorker) {
                ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
                const auto finished = p.ws->finishSave();
                ASSERT_TRUE(finished.has_value() && finished->ok());
            } else {
                ASSERT_TRUE(p.ws->save().ok());
            }
            const std::optional<workspace::WorkingCopyMarker> marker = workspace::readWorkingCopyMarker(folder);
            ASSERT_TRUE(marker.has_value());
            const filestore::Snapshots stamps = filestore::stampFolder(folder);
            EXPECT_EQ(marker->folderDigest, workspace::folderStampsDigest(stamps.textStamps, stamps.hashStamps));
            expectFileHoldsFolder(p.file, folder);
        }
    }
}

// The working folder's digest is kept from one save to the next and moved
// only by the files each save changed: after every kind of change, on either
// path, it is the digest a fresh look at the folder gives, so the next open
// trusts the folder exactly when it should.
TEST(SingleFileSave, FolderDigestFollowsEachFileChanged)
{
    SingleFileProject p;
    QTemporaryDir elsewhere;
    ContentId added;
    int pass = 0;
    const auto media = [&] { return QStringLiteral("assets/map-%1.png").arg(pass); };
    const auto writeMedia = [&](const QByteArray &bytes) {
        writeFile(QDir(p.ws->folderPath()).filePath(media()), bytes);
        p.ws->adoptWrittenFile(media());
    };
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "an object added",
            [&] {
                auto entity
                    = std::make_unique<entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("New"));
                added = entity->id();
                p.ws->undoStack().push(
                    std::make_unique<content::AddObjectCommand>(&p.ws->project(), std::move(entity)));
            } },
        { "an object changed", [&] { setEntityTag(*p.ws, p.ids[size_t(2 * pass)], QStringLiteral("once")); } },
        { "the same object changed again",
            [&] { setEntityTag(*p.ws, p.ids[size_t(2 * pass)], QStringLiteral("twice")); } },
        { "two changes of one file in one save",
            [&] {
                setEntityTag(*p.ws, added, QStringLiteral("first"));
                setEntityTag(*p.ws, added, QStringLiteral("second"));
            } },
        { "an object removed",
            [&] {
                p.ws->undoStack().push(
                    std::make_unique<content::RemoveObjectCommand>(&p.ws->project(), p.ids[size_t(2 * pass + 1)]));
            } },
        { "the removal undone", [&] { p.ws->undoStack().undo(); } },
        { "a media file imported", [&] { writeMedia(QByteArray(300, 'a')); } },
        { "the media file imported again, rewritten", [&] { writeMedia(QByteArray(500, 'b')); } },
        { "the media file deleted after it was imported",
            [&] {
                writeMedia(QByteArray(700, 'c'));
                ASSERT_TRUE(QFile::remove(QDir(p.ws->folderPath()).filePath(media())));
            } },
        { "read again from the file, then a change",
            [&] {
                ASSERT_TRUE(p.ws->reloadFromDisk().ok());
                setEntityTag(*p.ws, p.ids[size_t(2 * pass)], QStringLiteral("reloaded"));
            } },
        { "saved as another file, then a change",
            [&] {
                ASSERT_TRUE(p.ws->saveAs(elsewhere.filePath(QStringLiteral("Copy %1.inkwarden").arg(pass))).ok());
                setEntityTag(*p.ws, p.ids[size_t(2 * pass)], QStringLiteral("copied"));
            } },
        { "one more change", [&] { setEntityTag(*p.ws, p.ids[size_t(2 * pass)], QStringLiteral("last")); } },
    };
    for (pass = 0; pass < 2; ++pass) {
        const bool onWorker = pass == 1;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (onWorker ? ", on the worker" : ""));
            c.change();
            if (onWorker) {
                ASSERT_FALSE(p.ws->startSave(nullptr).has_value());
                const auto finished = p.ws->finishSave();
                ASSERT_TRUE(finished.has_value() && finished->ok());
            } else {
                ASSERT_TRUE(p.ws->save().ok());
            }
            const QString folder = p.ws->folderPath();
            const std::optional<workspace::WorkingCopyMarker> marker = workspace::readWorkingCopyMarker(folder);
            ASSERT_TRUE(marker.has_value());
            const filestore::Snapshots stamps = filestore::stampFolder(folder);
            EXPECT_EQ(marker->folderDigest, workspace::folderStampsDigest(stamps.textStamps, stamps.hashStamps));
            expectFileHoldsFolder(p.ws->bundleFilePath(), folder);
        }
    }
}

// Save As into another file takes the working folder along: the new file
// holds the project with its unsaved change, its folder is marked so that
// the next open reuses it without reading it, and the old file is left byte
// for byte as it was, unpacked afresh when opened next. A Save As that
// cannot write the new file leaves the workspace with the old file and its
// folder, and the change still to save there.
TEST(SingleFileSave, SaveAsAnotherFileTakesTheWorkingFolderAlong)
{
    struct Case
    {
        const char *name;
        // The new file's path in the project's folder, and what is there
        // before the Save As.
        const char *path;
        const char *present;
        bool saves;
    };
    const Case cases[] = {
        { "over another file", "Copy.inkwarden", "not a project", true },
        { "where nothing is", "Copy.inkwarden", nullptr, true },
        { "below a file, where no folder can be made", "Novel.inkwarden/Copy.inkwarden", nullptr, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SingleFileProject p;
        const QString copy = p.dir.filePath(QString::fromLatin1(c.path));
        if (c.present)
            writeFile(copy, c.present);
        const QByteArray before = readFile(p.file);
        const QString oldFolder = p.ws->folderPath();
        setEntityTag(*p.ws, p.ids[1], QStringLiteral("edited"));

        const auto saved = p.ws->saveAs(copy);
        ASSERT_EQ(saved.ok(), c.saves) << (saved.ok() ? std::string("saved") : saved.message().toStdString());
        EXPECT_EQ(readFile(p.file), before);
        const QString folder = p.ws->folderPath();
        ASSERT_TRUE(QFileInfo(folder).isDir());
        if (c.saves) {
            EXPECT_FALSE(QFileInfo::exists(oldFolder));
            EXPECT_EQ(p.ws->bundleFilePath(), QFileInfo(copy).absoluteFilePath());
            EXPECT_FALSE(p.ws->isModified());
            expectFileHoldsFolder(copy, folder);
        } else {
            EXPECT_EQ(folder, oldFolder);
            EXPECT_EQ(p.ws->bundleFilePath(), QFileInfo(p.file).absoluteFilePath());
            EXPECT_TRUE(p.ws->isModified());
            EXPECT_FALSE(QFileInfo::exists(copy));
            ASSERT_TRUE(p.ws->save().ok());
            expectFileHoldsFolder(p.file, folder);
        }
        p.ws.reset();

        struct Reopen
        {
            QString file;
            workspace::WorkingCopyRecovery recovery;
            const char *tag;
        };
        const std::vector<Reopen> reopens = c.saves
            ? std::vector<Reopen> { { copy, workspace::WorkingCopyRecovery::reusedCopy, "edited" },
                  { p.file, workspace::WorkingCopyRecovery::freshCopy, "start" } }
            : std::vector<Reopen> { { p.file, workspace::WorkingCopyRecovery::reusedCopy, "edited" } };
        for (const Reopen &reopen : reopens) {
            SCOPED_TRACE(reopen.file.toStdString());
            auto opened = Workspace::open(reopen.file);
            ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
            EXPECT_EQ(opened.value()->workingCopyRecovery(), reopen.recovery);
            EXPECT_EQ(opened.value()->project().object(p.ids[1])->tags(),
                std::set<QString> { QString::fromLatin1(reopen.tag) });
        }
    }
}

// A working folder that differs from the file it belongs to holds unsaved
// work only when it loads as a project: one whose files a crash left empty
// is set aside in a backup, never packed into the file.
TEST(SingleFileSave, WorkingFolderCutShortIsNeverPackedIntoTheFile)
{
    SingleFileProject p;
    const QString folder = p.ws->folderPath();
    p.ws.reset();
    const QByteArray before = readFile(p.file);
    writeFile(QDir(folder).filePath(entryOf(p.ids[3])), QByteArray());

    auto reopened = Workspace::open(p.file);
    ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
    EXPECT_EQ(reopened.value()->workingCopyRecovery(), workspace::WorkingCopyRecovery::replacedStaleCopy);
    EXPECT_TRUE(QFileInfo(reopened.value()->recoveryBackupPath()).isFile());
    EXPECT_EQ(readFile(p.file), before);
    EXPECT_EQ(reopened.value()->project().object(p.ids[3])->tags(), std::set<QString> { QStringLiteral("start") });
}

// A Save As fills the new working folder without waiting for the disk: its
// marker names the boot, and only that boot trusts the folder's stamps or
// takes what differs in it for the writer's unsaved work. After another boot
// (a power loss may have emptied files whose stamps still look right) the
// file's content wins and the folder is kept in a backup.
TEST(WorkingCopyUnsynced, OnlyTheBootThatWroteTheFolderTrustsIt)
{
    if (filestore::bootId().isEmpty())
        GTEST_SKIP() << "the system names no boot";
    enum class Damage { none, emptiedAsMarked, edited };
    struct Case
    {
        const char *name;
        Damage damage;
        bool sameBoot;
        workspace::WorkingCopyRecovery recovery;
        const char *tag; // the damaged object's tag once opened, and in the file
    };
    using Recovery = workspace::WorkingCopyRecovery;
    const Case cases[] = {
        { "untouched, same boot", Damage::none, true, Recovery::reusedCopy, "start" },
        { "untouched, another boot", Damage::none, false, Recovery::reusedCopy, "start" },
        { "emptied, stamps as marked, another boot", Damage::emptiedAsMarked, false, Recovery::replacedStaleCopy,
            "start" },
        { "edited, same boot", Damage::edited, true, Recovery::restoredUnsavedChanges, "folder" },
        { "edited, another boot", Damage::edited, false, Recovery::replacedStaleCopy, "start" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SingleFileProject p;
        const QString folder = p.ws->folderPath();
        p.ws.reset();
        std::optional<workspace::WorkingCopyMarker> marker = workspace::readWorkingCopyMarker(folder);
        ASSERT_TRUE(marker.has_value());
        ASSERT_EQ(marker->unsyncedBootId, filestore::bootId());
        const QString damaged = QDir(folder).filePath(entryOf(p.ids[2]));
        const QByteArray original = readFile(damaged);
        if (c.damage == Damage::emptiedAsMarked) {
            // As a crash leaves a file whose size reached the disk and whose
            // bytes did not; the marker's digest is made to match, as it
            // would when the stamps came through.
            writeFile(damaged, QByteArray(original.size(), '\0'));
            const filestore::Snapshots stamps = filestore::stampFolder(folder);
            marker->folderDigest = workspace::folderStampsDigest(stamps.textStamps, stamps.hashStamps);
        } else if (c.damage == Damage::edited) {
            QByteArray edited = original;
            edited.replace("\"start\"", "\"folder\"");
            ASSERT_NE(edited, original);
            writeFile(damaged, edited);
        }
        if (!c.sameBoot)
            marker->unsyncedBootId = QStringLiteral("00000000-0000-0000-0000-000000000000");
        ASSERT_TRUE(workspace::writeWorkingCopyMarker(folder, *marker).ok());
        const QByteArray fileBefore = readFile(p.file);

        auto reopened = Workspace::open(p.file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        Workspace &ws = *reopened.value();
        EXPECT_EQ(ws.workingCopyRecovery(), c.recovery);
        EXPECT_EQ(ws.project().object(p.ids[2])->tags(), std::set<QString> { QString::fromLatin1(c.tag) });
        const bool replaced = c.recovery == Recovery::replacedStaleCopy;
        if (replaced) {
            // Nothing lost: the folder as it was is in the backup.
            EXPECT_TRUE(QFileInfo(ws.recoveryBackupPath()).isFile());
            EXPECT_EQ(readFile(p.file), fileBefore);
        }
        expectFileHoldsFolder(p.file, ws.folderPath());
        // A folder unpacked anew is unsynced again; one read back whole
        // after another boot is what the disk holds.
        const std::optional<workspace::WorkingCopyMarker> after = workspace::readWorkingCopyMarker(ws.folderPath());
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->unsyncedBootId, c.sameBoot || replaced ? filestore::bootId() : QString());
    }
}

// Markers written after a Save As keep saying that the folder was not
// synced (an open that reuses it writes one too) until a save writes the
// writer's edits into it: that save, on either path, syncs the folder first
// and its marker names no boot, nor does any later one, also of a save that
// only packs a file written outside saves.
TEST(WorkingCopyUnsynced, ASaveThatWritesIntoTheFolderSyncsItFirst)
{
    if (filestore::bootId().isEmpty())
        GTEST_SKIP() << "the system names no boot";
    struct Case
    {
        const char *name;
        std::function<foundation::Result<void>(Workspace &)> save;
    };
    const Case cases[] = {
        { "save", [](Workspace &ws) { return ws.save(); } },
        { "save on a worker",
            [](Workspace &ws) {
                EXPECT_FALSE(ws.startSave(nullptr).has_value());
                return ws.finishSave().value_or(foundation::Error(QStringLiteral("no save ran")));
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SingleFileProject p;
        const QString folder = p.ws->folderPath();
        const auto markedBoot = [&] {
            const std::optional<workspace::WorkingCopyMarker> marker = workspace::readWorkingCopyMarker(folder);
            EXPECT_TRUE(marker.has_value());
            return marker ? marker->unsyncedBootId : QStringLiteral("no marker");
        };
        EXPECT_EQ(p.ws->workingCopyRecovery(), workspace::WorkingCopyRecovery::reusedCopy);
        EXPECT_EQ(markedBoot(), filestore::bootId());

        setEntityTag(*p.ws, p.ids[0], QStringLiteral("edited"));
        ASSERT_TRUE(c.save(*p.ws).ok());
        EXPECT_EQ(markedBoot(), QString());
        expectFileHoldsFolder(p.file, folder);

        const QString media = QStringLiteral("assets/map.png");
        writeFile(QDir(folder).filePath(media), QByteArray("\x89PNG map"));
        p.ws->adoptWrittenFile(media);
        ASSERT_TRUE(c.save(*p.ws).ok());
        EXPECT_EQ(markedBoot(), QString());
        setEntityTag(*p.ws, p.ids[1], QStringLiteral("edited"));
        ASSERT_TRUE(c.save(*p.ws).ok());
        EXPECT_EQ(markedBoot(), QString());
        expectFileHoldsFolder(p.file, folder);
    }
}

// An OS crash during a save after a Save As, once the edit is in the folder
// and before the file has it: the marker is the one from before the save as
// the save's first step leaves it (without the boot). The next boot's open
// restores the edit into the file; had the marker kept the boot, the folder
// would only be backed up.
TEST(WorkingCopyUnsynced, EditInTheFolderAfterACrashIsRestoredIntoTheFile)
{
    if (filestore::bootId().isEmpty())
        GTEST_SKIP() << "the system names no boot";
    struct Case
    {
        const char *name;
        bool bootDropped;
        workspace::WorkingCopyRecovery recovery;
        const char *tag; // the edited object's tag once opened, and in the file
    };
    using Recovery = workspace::WorkingCopyRecovery;
    const Case cases[] = {
        { "marker as the save's first step leaves it", true, Recovery::restoredUnsavedChanges, "edited" },
        { "marker still naming a boot", false, Recovery::replacedStaleCopy, "start" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SingleFileProject p;
        const QString folder = p.ws->folderPath();
        std::optional<workspace::WorkingCopyMarker> marker = workspace::readWorkingCopyMarker(folder);
        ASSERT_TRUE(marker.has_value());
        ASSERT_EQ(marker->unsyncedBootId, filestore::bootId());
        const QByteArray fileBefore = readFile(p.file);
        // The save itself writes the folder; the crash then takes back the
        // file and the markers that followed the first step.
        setEntityTag(*p.ws, p.ids[2], QStringLiteral("edited"));
        ASSERT_TRUE(p.ws->save().ok());
        p.ws.reset();
        writeFile(p.file, fileBefore);
        // As a crash in the boot that left the folder unsynced leaves it.
        marker->unsyncedBootId = c.bootDropped ? QString() : QStringLiteral("00000000-0000-0000-0000-000000000000");
        ASSERT_TRUE(workspace::writeWorkingCopyMarker(folder, *marker).ok());

        auto reopened = Workspace::open(p.file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        Workspace &ws = *reopened.value();
        EXPECT_EQ(ws.workingCopyRecovery(), c.recovery);
        const std::set<QString> tag { QString::fromLatin1(c.tag) };
        EXPECT_EQ(ws.project().object(p.ids[2])->tags(), tag);
        EXPECT_TRUE(
            p.entries().value(entryOf(p.ids[2])).contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.tag))));
        if (!c.bootDropped) {
            EXPECT_TRUE(QFileInfo(ws.recoveryBackupPath()).isFile());
        }
        expectFileHoldsFolder(p.file, ws.folderPath());
    }
}
