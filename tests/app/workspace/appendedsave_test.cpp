#include "app/filestore/changedetection.h"
#include "app/persistence/archivefile.h"
#include "app/persistence/bundle.h"
#include "app/workspace/workingcopy.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <algorithm>

// A single-file project of some size takes a save of a few changes at the
// file's end, in place, and is written anew once a third of it is dead
// space; every open, and every other program on the file, sees each save.

using namespace iw::app;
using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using iw::test::readFile;
using workspace::Workspace;

namespace {

constexpr int kAppendEntities = 60;

std::vector<ContentId> makeAppendProject(const QString &file)
{
    std::vector<ContentId> ids;
    Workspace blank;
    for (int i = 0; i < kAppendEntities; ++i) {
        auto entity = std::make_unique<entity::Entity>(ContentId::create(), CategoryId(), QStringLiteral("E%1").arg(i));
        entity->setTags({ QString(2000, QChar(char16_t(u'a' + i % 26))) });
        ids.push_back(entity->id());
        blank.undoStack().push(std::make_unique<content::AddObjectCommand>(&blank.project(), std::move(entity)));
    }
    EXPECT_TRUE(blank.saveAs(file).ok());
    return ids;
}

void renameEntity(Workspace &ws, ContentId id, const QString &name)
{
    static_cast<entity::Entity *>(ws.project().object(id))->setName(name);
    ws.markModified();
}

QString appendedNameOf(Workspace &ws, ContentId id)
{
    const auto *entity = dynamic_cast<const entity::Entity *>(ws.project().object(id));
    return entity ? entity->name() : QString();
}

} // namespace

TEST(AppendedSave, OneEditIsAppendedUntilAThirdIsDeadThenTheFileIsWrittenAnew)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
    const std::vector<ContentId> ids = makeAppendProject(file);
    auto opened = Workspace::open(file);
    ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    Workspace &ws = *opened.value();

    int appends = 0;
    int intoRoom = 0;
    int rewrites = 0;
    qint64 smallest = readFile(file).size();
    qint64 largest = smallest;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const filestore::FileStamp before = filestore::fileStamp(file);
        const QByteArray old = readFile(file);
        const auto oldLayout = persistence::archiveLayout(*persistence::ArchiveFile::open(file).value());
        const ContentId id = ids[size_t(round % 3)];
        const QString name = QStringLiteral("Round %1").arg(round);
        renameEntity(ws, id, name);
        ASSERT_TRUE(ws.save().ok());
        EXPECT_FALSE(ws.isModified());
        const filestore::FileStamp after = filestore::fileStamp(file);
        const QByteArray now = readFile(file);
        if (after.inode == before.inode) {
            // An append: below the old end only the room after the last
            // entry may change, never an entry or the old directory.
            ASSERT_TRUE(oldLayout);
            EXPECT_GT(now.size(), old.size()) << "an append adds a directory";
            const auto kept = qsizetype(oldLayout->liveEnd());
            EXPECT_EQ(now.left(kept), old.left(kept)) << "an append rewrote an entry";
            const auto directory = qsizetype(oldLayout->directoryOffset());
            EXPECT_EQ(now.mid(directory, old.size() - directory), old.mid(directory))
                << "an append rewrote the old directory";
            ++(now.startsWith(old) ? appends : intoRoom);
        } else {
            ++rewrites;
            EXPECT_LT(now.size(), old.size()) << "a rewrite drops the dead space";
        }
        smallest = std::min(smallest, now.size());
        largest = std::max(largest, now.size());
        // The file holds the edit whichever way it was written, and the
        // working folder's marker has nothing pending once the save is done.
        const auto entries = persistence::readBundleEntries(now);
        ASSERT_TRUE(entries.has_value());
        EXPECT_TRUE(
            entries->value(QStringLiteral("objects/") + id.toString() + QStringLiteral(".json")).contains(name));
        const auto marker = workspace::readWorkingCopyMarker(ws.folderPath());
        ASSERT_TRUE(marker.has_value());
        EXPECT_TRUE(marker->pendingDirectoryDigest.isEmpty());
        EXPECT_TRUE(marker->pendingAppendToDigest.isEmpty());
        EXPECT_EQ(marker->directoryDigest, persistence::ArchiveFile::open(file).value()->directoryDigest());
    }
    EXPECT_GT(appends + intoRoom, rewrites) << "most saves of one edit append";
    EXPECT_GT(intoRoom, 0) << "no edit went into the room an append left";
    EXPECT_GE(rewrites, 1) << "the dead space was never dropped";
    // At most a third dead: half again the live bytes, and a little more as
    // the live bytes vary.
    EXPECT_LE(largest * 5, smallest * 8) << "dead space stays within about a third of the file";

    // Opened again, by this program and in a fresh data folder: the last
    // save of each entity.
    opened.value().reset();
    for (const bool freshData : { false, true }) {
        SCOPED_TRACE(freshData ? "fresh data folder" : "same data folder");
        std::optional<iw::test::TemporaryUserData> fresh;
        if (freshData)
            fresh.emplace();
        auto reopened = Workspace::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        EXPECT_EQ(reopened.value()->workingCopyRecovery(),
            freshData ? workspace::WorkingCopyRecovery::freshCopy : workspace::WorkingCopyRecovery::reusedCopy);
        EXPECT_EQ(appendedNameOf(*reopened.value(), ids[0]), QStringLiteral("Round 39"));
        EXPECT_EQ(appendedNameOf(*reopened.value(), ids[1]), QStringLiteral("Round 37"));
        EXPECT_EQ(appendedNameOf(*reopened.value(), ids[2]), QStringLiteral("Round 38"));
    }
}

// Two programs on one file, each with its working folder, saving by turns:
// each append changes what the other compares, so each sees the other's
// save before its next one, and neither save is lost.
TEST(AppendedSave, TwoProgramsKeepSeeingEachOthersAppends)
{
    iw::test::TemporaryUserData userData;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Tale.inkwarden"));
    const std::vector<ContentId> ids = makeAppendProject(file);
    auto server = Workspace::open(file, workspace::serverWorkingCopyPaths(file));
    auto window = Workspace::open(file);
    ASSERT_TRUE(server.ok() && window.ok());
    Workspace *const programs[] = { server.value().get(), window.value().get() };
    const quint64 inode = filestore::fileStamp(file).inode;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Workspace &saver = *programs[round % 2];
        Workspace &other = *programs[(round + 1) % 2];
        const QString name = QStringLiteral("Turn %1").arg(round);
        renameEntity(saver, ids[size_t(round)], name);
        ASSERT_TRUE(saver.save().ok());
        ASSERT_TRUE(other.hasExternalChanges());
        ASSERT_TRUE(other.reloadFromDisk().ok());
        EXPECT_FALSE(other.hasExternalChanges());
        for (int earlier = 0; earlier <= round; ++earlier)
            EXPECT_EQ(appendedNameOf(other, ids[size_t(earlier)]), QStringLiteral("Turn %1").arg(earlier));
    }
    EXPECT_EQ(filestore::fileStamp(file).inode, inode) << "the saves were appended";
}

// A save killed while it appended leaves the marker noting where the file
// ended: the next open cuts an unfinished append back to the archive the
// working folder holds and reuses the folder; a finished one is taken whole.
TEST(AppendedSave, AnAppendCutShortByAKillIsCutBackOnTheNextOpen)
{
    struct KillCase
    {
        const char *name;
        bool intoRoom;
        bool finished;
        workspace::WorkingCopyRecovery expected;
    };
    const KillCase cases[] = {
        { "killed before the new end record", false, false, workspace::WorkingCopyRecovery::reusedCopy },
        { "killed after the append, before the folder followed", false, true,
            workspace::WorkingCopyRecovery::freshCopy },
        { "killed before the new end record, the entry in the room", true, false,
            workspace::WorkingCopyRecovery::reusedCopy },
        { "killed after the change into the room, before the folder followed", true, true,
            workspace::WorkingCopyRecovery::freshCopy },
    };
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::TemporaryUserData userData;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Novel.inkwarden"));
        const std::vector<ContentId> ids = makeAppendProject(file);
        QString folder;
        {
            auto opened = Workspace::open(file);
            ASSERT_TRUE(opened.ok());
            renameEntity(**opened, ids[0], QStringLiteral("Kept"));
            ASSERT_TRUE((*opened)->save().ok());
            folder = (*opened)->folderPath();
        }
        const QByteArray saved = readFile(file);

        // The next save's append, as the workspace makes it, noted first.
        auto archive = persistence::ArchiveFile::open(file);
        ASSERT_TRUE(archive.ok());
        const auto layout = persistence::archiveLayout(*archive.value());
        ASSERT_TRUE(layout);
        persistence::BundleChanges changes;
        const QString entry = QStringLiteral("objects/") + ids[1].toString() + QStringLiteral(".json");
        QByteArray lost = readFile(QDir(folder).filePath(entry)).replace("\"E1\"", "\"Lost\"");
        // Too long for the room the last save left: the file grows.
        if (!c.intoRoom)
            lost.append(QByteArray(qsizetype(layout->directoryOffset() - layout->liveEnd()) + 1, ' '));
        changes.written.insert(entry, lost);
        persistence::BundleAppend how;
        how.expected = archive.value()->stamp();
        const QString oldDigest = archive.value()->directoryDigest();
        how.beforeAppend = [&](const QString &digest, const persistence::BundleAppendPoint &from) {
            return workspace::markPendingAppend(folder, file, digest, from, oldDigest);
        };
        ASSERT_TRUE(persistence::appendChangedBundle(*layout, changes, file, how).ok());
        archive.value().reset();
        const QByteArray appended = readFile(file);
        QByteArray killed = appended;
        ASSERT_GT(appended.size(), saved.size());
        if (!c.intoRoom) {
            ASSERT_TRUE(appended.startsWith(saved));
        }
        if (!c.finished)
            killed = appended.left(appended.size() - 30);
        iw::test::writeFile(file, killed);

        auto reopened = Workspace::open(file);
        ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
        EXPECT_EQ((*reopened)->workingCopyRecovery(), c.expected);
        if (c.finished) {
            EXPECT_EQ(readFile(file), appended);
        } else if (c.intoRoom) {
            // Cut back to the old directory; the entry left in the room is
            // named by nothing.
            EXPECT_EQ(readFile(file).size(), saved.size());
            EXPECT_EQ(persistence::ArchiveFile::open(file).value()->directoryDigest(),
                persistence::archiveDirectoryDigest(
                    QByteArrayView(saved).sliced(qsizetype(layout->directoryOffset()))));
        } else {
            EXPECT_EQ(readFile(file), saved);
        }
        EXPECT_EQ(appendedNameOf(**reopened, ids[0]), QStringLiteral("Kept"));
        EXPECT_EQ(appendedNameOf(**reopened, ids[1]), c.finished ? QStringLiteral("Lost") : QStringLiteral("E1"));
    }
}
