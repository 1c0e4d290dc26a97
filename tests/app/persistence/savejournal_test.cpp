#include "app/filestore/changedetection.h"
#include "app/filestore/savefile.h"
#include "app/persistence/savejournal.h"
#include "support/appfixture.h"
#include "support/testchild.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>

// A change of many files through the folder's journal, stopped by a kill at
// chosen moments (in a child process that kills itself there) and finished by
// the next look: all of it or none of it, every time, and no journal left.

using namespace iw::app;
using iw::core::foundation::ErrorCode;
using iw::core::foundation::Result;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

constexpr int kJournalFiles = 40;
// The file the change removes.
const QString kRemovedFile = QStringLiteral("objects/gone.json");

QString journalTestPath(int i)
{
    return QStringLiteral("objects/%1.json").arg(i, 3, 10, QChar(u'0'));
}

QByteArray oldBytes(int i)
{
    return "{\"old\": " + QByteArray::number(i) + "}\n";
}

QByteArray newBytes(int i)
{
    return "{\"new\": " + QByteArray::number(i) + ", \"text\": \"" + QByteArray(3000, 'n') + "\"}\n";
}

void fillOldFolder(const QString &folder)
{
    for (int i = 0; i < kJournalFiles; ++i)
        writeFile(QDir(folder).filePath(journalTestPath(i)), oldBytes(i));
    writeFile(QDir(folder).filePath(kRemovedFile), "{\"gone\": false}\n");
}

// The files of the folder the change touches, read back: "old", "new" or
// what else a file holds.
QString stateOf(const QString &folder, int i)
{
    const QByteArray bytes = readFile(QDir(folder).filePath(journalTestPath(i)));
    if (bytes == oldBytes(i))
        return QStringLiteral("old");
    if (bytes == newBytes(i))
        return QStringLiteral("new");
    return QString::fromUtf8(bytes);
}

qsizetype journalFolderEntries(const QString &folder)
{
    return QDir(persistence::saveJournalFolder(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
        .size();
}

// Runs the child on the folder until it kills itself where mode says:
// "staged" once every file is staged, before the commit; "check:<k>" in the
// check of the k-th change (so after that change's swap).
void killChildAt(const QString &folder, const QString &mode)
{
    std::unique_ptr<QProcess> child = iw::test::startTestChild(QStringLiteral("DISABLED_JournalChild.*"),
        { { QStringLiteral("IW_JOURNAL_FOLDER"), folder }, { QStringLiteral("IW_JOURNAL_KILL"), mode } });
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit) << child->readAllStandardOutput().toStdString();
}

} // namespace

// Runs only inside the child process started by the tests below.
TEST(DISABLED_JournalChild, Run)
{
    iw::test::ensureApplication();
    const QString folder = qEnvironmentVariable("IW_JOURNAL_FOLDER");
    const QString mode = qEnvironmentVariable("IW_JOURNAL_KILL");
    const int killAt = mode.startsWith(QStringLiteral("check:")) ? mode.mid(6).toInt() : -1;
    Result<persistence::SaveJournal> journal = persistence::SaveJournal::begin(folder);
    ASSERT_TRUE(journal.ok());
    int checks = 0;
    // Only the checks of files swapped out count: the look before the swaps
    // reads each file in its place.
    const QString movedOut = persistence::saveJournalFolder(folder) + u'/';
    const filestore::DisplacedFileCheck check = [&checks, killAt, movedOut](const QString &path) {
        if (path.startsWith(movedOut) && checks++ == killAt)
            std::raise(SIGKILL);
        return true;
    };
    for (int i = 0; i < kJournalFiles; ++i)
        ASSERT_TRUE(
            journal->stageWrite(journalTestPath(i), newBytes(i), persistence::SaveJournal::Expect::known, check).ok());
    journal->stageRemoval(kRemovedFile, persistence::SaveJournal::Expect::known, check);
    if (mode == QStringLiteral("staged"))
        std::raise(SIGKILL);
    ASSERT_TRUE(journal->commit(nullptr).ok());
    std::_Exit(0);
}

// Killed before its commit point, the change is dropped; killed after it, at
// the first swap, halfway, at the last swap and at the removal, it is
// finished. What another program did meanwhile to a file the change had not
// swapped yet, or to a file it swapped out, is kept and named; a staged file
// cut short is named; a finish cut short is finished again.
TEST(SaveJournal, KilledChangeIsFinishedWholeOrDropped)
{
    iw::test::ensureApplication();
    struct KillCase
    {
        const char *name;
        const char *mode;
        // What happens to the folder between the kill and the next look.
        std::function<void(const QString &folder)> meanwhile;
        // The state every file is found in, but for those named in lost.
        const char *expected;
        std::map<int, QString> lost;
        bool removed;
    };
    const QString journal = QStringLiteral(".inkwarden-journal/");
    const KillCase cases[] = {
        { "before the commit point", "staged", nullptr, "old", {}, false },
        { "at the first swap", "check:0", nullptr, "new", {}, true },
        { "halfway", "check:20", nullptr, "new", {}, true },
        { "at the last swap", "check:39", nullptr, "new", {}, true },
        { "at the removal, the last change", "check:40", nullptr, "new", {}, true },
        { "then another program writes a file not swapped yet", "check:10",
            [](const QString &folder) { writeFile(QDir(folder).filePath(journalTestPath(30)), "theirs"); }, "new",
            { { 30, QStringLiteral("theirs") } }, true },
        { "after another program's file was swapped out", "check:10",
            [&journal](const QString &folder) { writeFile(QDir(folder).filePath(journal + u"10"_qs), "theirs"); },
            "new", { { 10, QStringLiteral("theirs") } }, true },
        { "then a staged file turns out cut short", "check:10",
            [&journal](const QString &folder) {
                QFile staged(QDir(folder).filePath(journal + u"30"_qs));
                ASSERT_TRUE(staged.resize(100));
            },
            "new", { { 30, QStringLiteral("old") } }, true },
        { "then a finish is cut short after one move", "check:10",
            [&journal](const QString &folder) {
                ASSERT_TRUE(QFile::remove(QDir(folder).filePath(journalTestPath(25))));
                ASSERT_TRUE(QFile::rename(
                    QDir(folder).filePath(journal + u"25"_qs), QDir(folder).filePath(journalTestPath(25))));
            },
            "new", {}, true },
    };
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Novel"));
        fillOldFolder(folder);
        killChildAt(folder, QString::fromLatin1(c.mode));
        ASSERT_TRUE(persistence::hasInterruptedSave(folder));
        if (c.meanwhile)
            c.meanwhile(folder);

        const Result<QString> finished = persistence::finishInterruptedSaveLocked(folder, std::chrono::seconds(5));
        ASSERT_TRUE(finished.ok()) << finished.message().toStdString();
        for (int i = 0; i < kJournalFiles; ++i) {
            const auto lost = c.lost.find(i);
            EXPECT_EQ(stateOf(folder, i), lost == c.lost.end() ? QString::fromLatin1(c.expected) : lost->second)
                << journalTestPath(i).toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(kRemovedFile)), !c.removed);
        for (const auto &[i, state] : c.lost)
            EXPECT_TRUE(finished->contains(journalTestPath(i))) << finished->toStdString();
        if (c.lost.empty()) {
            EXPECT_TRUE(finished->isEmpty()) << finished->toStdString();
        }
        EXPECT_FALSE(persistence::hasInterruptedSave(folder));
        EXPECT_EQ(journalFolderEntries(folder), 0);

        // A second look finds nothing more to do.
        const Result<QString> again = persistence::finishInterruptedSave(folder);
        ASSERT_TRUE(again.ok());
        EXPECT_TRUE(again->isEmpty());
    }
}

// A file that another program changed (or created, or removed) since the
// caller's look stops the change at its swap: everything already swapped is
// put back, that program's file is kept, and the change fails as a conflict.
TEST(SaveJournal, ConflictInTheMiddleUndoesTheWholeChange)
{
    iw::test::ensureApplication();
    struct ConflictCase
    {
        const char *name;
        // The other program's write, made after the caller looked.
        std::function<void(const QString &folder)> write;
        QString theirFile;
        QByteArray theirBytes;
    };
    const ConflictCase cases[] = {
        { "a file replaced",
            [](const QString &folder) { writeFile(QDir(folder).filePath(journalTestPath(20)), "theirs"); },
            journalTestPath(20), "theirs" },
        { "the removed file rewritten",
            [](const QString &folder) { writeFile(QDir(folder).filePath(kRemovedFile), "theirs"); }, kRemovedFile,
            "theirs" },
        { "a file the change creates made first",
            [](const QString &folder) { writeFile(QDir(folder).filePath(u"objects/new.json"_qs), "theirs"); },
            QStringLiteral("objects/new.json"), "theirs" },
    };
    for (const ConflictCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Novel"));
        fillOldFolder(folder);
        // What the caller saw: every file as it is now.
        filestore::TextSnapshot seen;
        for (int i = 0; i < kJournalFiles; ++i)
            seen.insert(journalTestPath(i), oldBytes(i));
        seen.insert(kRemovedFile, readFile(QDir(folder).filePath(kRemovedFile)));
        c.write(folder);

        Result<persistence::SaveJournal> journal = persistence::SaveJournal::begin(folder);
        ASSERT_TRUE(journal.ok());
        for (int i = 0; i < kJournalFiles; ++i)
            ASSERT_TRUE(journal
                            ->stageWrite(journalTestPath(i), newBytes(i), persistence::SaveJournal::Expect::known,
                                filestore::holdsText(seen.value(journalTestPath(i))))
                            .ok());
        ASSERT_TRUE(journal->stageWrite(u"objects/new.json"_qs, "{}\n", persistence::SaveJournal::Expect::absent).ok());
        journal->stageRemoval(
            kRemovedFile, persistence::SaveJournal::Expect::known, filestore::holdsText(seen.value(kRemovedFile)));
        persistence::SaveJournal::Outcome outcome;
        const Result<void> committed = journal->commit(&outcome);
        ASSERT_FALSE(committed.ok());
        EXPECT_EQ(committed.code(), ErrorCode::conflict);
        EXPECT_TRUE(committed.message().contains(QDir::toNativeSeparators(QDir(folder).filePath(c.theirFile))))
            << committed.message().toStdString();

        for (int i = 0; i < kJournalFiles; ++i) {
            if (journalTestPath(i) != c.theirFile) {
                EXPECT_EQ(stateOf(folder, i), QStringLiteral("old")) << i;
            }
        }
        EXPECT_EQ(readFile(QDir(folder).filePath(c.theirFile)), c.theirBytes);
        if (c.theirFile != QStringLiteral("objects/new.json")) {
            EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(u"objects/new.json"_qs)));
        }
        if (c.theirFile != kRemovedFile) {
            EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(kRemovedFile)));
        }
        EXPECT_FALSE(persistence::hasInterruptedSave(folder));
    }
}

// Another program's write found by the look before the swaps moves nothing:
// no file is swapped out and back, so a third program writing at that moment
// never sees its file taken away. One that lands after that look, in the
// moment before the swaps, is still caught by the check after its swap. Both
// fail as a conflict with that program's file kept and every other file old.
TEST(SaveJournal, AnotherProgramsWriteBeforeTheSwapsIsKept)
{
    iw::test::ensureApplication();
    struct WriteCase
    {
        const char *name;
        // Whether the other program writes before the commit, or from inside
        // the look of the last change (after file 20 was looked at).
        bool beforeCommit;
        // Whether a file was swapped out before the conflict was found.
        bool moved;
    };
    const WriteCase cases[] = {
        { "written before the commit", true, false },
        { "written between the look and the swaps", false, true },
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Novel"));
        fillOldFolder(folder);
        const QString theirPath = QDir(folder).filePath(journalTestPath(20));
        const QString lastPath = QDir(folder).filePath(journalTestPath(kJournalFiles - 1));
        const QString movedOut = persistence::saveJournalFolder(folder) + u'/';
        bool swappedOut = false;
        const auto check = [&](int i) -> filestore::DisplacedFileCheck {
            return [&, i, expected = filestore::holdsText(filestore::SnapshotText::compressed(oldBytes(i)))](
                       const QString &path) {
                if (path.startsWith(movedOut))
                    swappedOut = true;
                else if (!c.beforeCommit && path == lastPath)
                    writeFile(theirPath, "theirs");
                return expected(path);
            };
        };
        if (c.beforeCommit)
            writeFile(theirPath, "theirs");

        Result<persistence::SaveJournal> journal = persistence::SaveJournal::begin(folder);
        ASSERT_TRUE(journal.ok());
        for (int i = 0; i < kJournalFiles; ++i)
            ASSERT_TRUE(
                journal->stageWrite(journalTestPath(i), newBytes(i), persistence::SaveJournal::Expect::known, check(i))
                    .ok());
        const Result<void> committed = journal->commit(nullptr);
        ASSERT_FALSE(committed.ok());
        EXPECT_EQ(committed.code(), ErrorCode::conflict);
        EXPECT_TRUE(committed.message().contains(QDir::toNativeSeparators(theirPath)))
            << committed.message().toStdString();
        EXPECT_EQ(swappedOut, c.moved);
        EXPECT_EQ(readFile(theirPath), QByteArray("theirs"));
        for (int i = 0; i < kJournalFiles; ++i) {
            if (i != 20) {
                EXPECT_EQ(stateOf(folder, i), QStringLiteral("old")) << i;
            }
        }
        EXPECT_FALSE(persistence::hasInterruptedSave(folder));
    }
}

// A change that goes through: every file new with the permissions of the
// file it replaced, the removed file gone, the stamps those of the files in
// place, and an empty journal's folder, which the walk of the folder leaves
// out.
TEST(SaveJournal, CommittedChangeIsWholeAndLeavesNoJournal)
{
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Novel"));
    fillOldFolder(folder);
    ASSERT_TRUE(QFile::setPermissions(QDir(folder).filePath(journalTestPath(3)),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));

    Result<persistence::SaveJournal> journal = persistence::SaveJournal::begin(folder);
    ASSERT_TRUE(journal.ok());
    for (int i = 0; i < kJournalFiles; ++i)
        ASSERT_TRUE(
            journal->stageWrite(journalTestPath(i), newBytes(i), persistence::SaveJournal::Expect::anything).ok());
    ASSERT_TRUE(journal->stageWrite(u"taxonomy/made.json"_qs, "{}\n", persistence::SaveJournal::Expect::anything).ok());
    journal->stageRemoval(kRemovedFile, persistence::SaveJournal::Expect::anything);
    journal->stageRemoval(u"objects/never-there.json"_qs, persistence::SaveJournal::Expect::anything);
    persistence::SaveJournal::Outcome outcome;
    ASSERT_TRUE(journal->commit(&outcome).ok());

    EXPECT_EQ(outcome.done, std::vector<bool>(kJournalFiles + 3, true));
    for (int i = 0; i < kJournalFiles; ++i) {
        EXPECT_EQ(stateOf(folder, i), QStringLiteral("new"));
        EXPECT_EQ(
            outcome.stamps.value(journalTestPath(i)), filestore::fileStamp(QDir(folder).filePath(journalTestPath(i))));
    }
    EXPECT_EQ(QFile::permissions(QDir(folder).filePath(journalTestPath(3)))
            & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(readFile(QDir(folder).filePath(u"taxonomy/made.json"_qs)), QByteArray("{}\n"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(kRemovedFile)));
    EXPECT_FALSE(persistence::hasInterruptedSave(folder));
    EXPECT_EQ(filestore::takeTextSnapshot(folder).size(), kJournalFiles + 1);
}
