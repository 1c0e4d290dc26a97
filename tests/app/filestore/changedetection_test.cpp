/*
 * Checks how changes in a project folder are noticed, using real files in temporary folders. A
 * test typically writes files, takes a snapshot, alters the disk and then compares what the
 * functions report with what is there. Text files are kept by content and other files by hash.
 * Refreshing a text snapshot also fills in file stamps, and the text and stamps of one look are
 * handed together to the next so that it can tell which files need reading again.
 */
#include "app/filestore/changedetection.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace iw::app::filestore;
using iw::test::writeFile;

// The last suffix decides, in either case: "x.YML" is text, while "a.json.bak" is not. A bare
// "json" has no suffix and doesn't count.
TEST(ChangeDetection, TextFileRule)
{
    const std::pair<const char *, bool> cases[] = {
        { "objects/a.json", true },
        { "notes/README.MD", true },
        { "a.txt", true },
        { "x.yaml", true },
        { "x.YML", true },
        { "a.json.bak", false },
        { "image.png", false },
        { "json", false },
    };
    for (const auto &[path, text] : cases)
        EXPECT_EQ(isTextFilePath(QString::fromLatin1(path)), text) << path;
}

TEST(ChangeDetection, SnapshotsSplitTextAndOtherFiles)
{
    QTemporaryDir dir;
    // Written with CRLF so that the check on its text below can show line endings arriving as a
    // plain LF.
    writeFile(dir.filePath(QStringLiteral("project.json")), "{\r\n}\r\n");
    writeFile(dir.filePath(QStringLiteral("objects/a.json")), "{\n}\n");
    writeFile(dir.filePath(QStringLiteral("assets/map.png")), "PNGDATA");

    const TextSnapshot text = takeTextSnapshot(dir.path());
    // Keys are paths relative to the folder, in sorted order and not in the order of writing. The
    // image must not be among them.
    EXPECT_EQ(text.keys(), (QStringList { QStringLiteral("objects/a.json"), QStringLiteral("project.json") }));
    EXPECT_EQ(text.value(QStringLiteral("project.json")).bytes(), QStringLiteral("{\n}\n"));
    const HashSnapshot hashes = takeHashSnapshot(dir.path());
    EXPECT_EQ(hashes.keys(), QStringList { QStringLiteral("assets/map.png") });
    EXPECT_EQ(hashes.value(QStringLiteral("assets/map.png")).size(), 40);

    // A folder that doesn't exist gives an empty result, not an error.
    EXPECT_TRUE(takeTextSnapshot(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(watchPaths(dir.filePath(QStringLiteral("missing"))).isEmpty());
    // The folders alone: a watch on a folder reports the files in it.
    const QStringList watched = watchPaths(dir.path());
    // The folder itself has to come first. The subfolders may follow in any order, so the whole
    // list is compared as a set.
    EXPECT_EQ(watched.first(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(QSet<QString>(watched.begin(), watched.end()),
        QSet<QString>({ QFileInfo(dir.path()).absoluteFilePath(), dir.filePath(QStringLiteral("objects")),
            dir.filePath(QStringLiteral("assets")) }));
}

TEST(ChangeDetection, CompareHashSnapshots)
{
    const HashSnapshot before { { QStringLiteral("a.png"), QStringLiteral("1") },
        { QStringLiteral("b.png"), QStringLiteral("2") } };
    EXPECT_FALSE(compareHashSnapshots(before, before).hasChanges());
    // The content of b.png now sits under c.png. Files are matched by path, so a rename counts as
    // one file added and one removed, two changes in all, and nothing as changed.
    const HashSnapshot moved { { QStringLiteral("a.png"), QStringLiteral("1") },
        { QStringLiteral("c.png"), QStringLiteral("2") } };
    const FileChanges changes = compareHashSnapshots(before, moved);
    EXPECT_EQ(changes.added, QStringList { QStringLiteral("c.png") });
    EXPECT_EQ(changes.removed, QStringList { QStringLiteral("b.png") });
    EXPECT_TRUE(changes.changed.isEmpty());
    EXPECT_EQ(changes.count(), 2);
    // The same path with another hash, "1" to "9", is what makes a file changed.
    const HashSnapshot edited { { QStringLiteral("a.png"), QStringLiteral("9") },
        { QStringLiteral("b.png"), QStringLiteral("2") } };
    EXPECT_EQ(compareHashSnapshots(before, edited).changed, QStringList { QStringLiteral("a.png") });
}

TEST(ChangeDetection, RemoveProjectFilesOnlyInsideFolder)
{
    QTemporaryDir outer;
    // The project sits one level down, so "../victim.txt" names a real file that would vanish if
    // the path were followed.
    const QString folder = outer.filePath(QStringLiteral("project"));
    writeFile(QDir(folder).filePath(QStringLiteral("assets/old.png")), "x");
    writeFile(outer.filePath(QStringLiteral("victim.txt")), "keep");

    // Refused are paths that climb out, even by way of a folder inside, those starting with a
    // slash or backslash, and the empty path.
    for (const char *bad : { "../victim.txt", "/etc/passwd", "\\x", "", "assets/../../victim.txt" })
        EXPECT_FALSE(isSafeRelativePath(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(isSafeRelativePath(QStringLiteral("assets/old.png")));

    // The call still returns true when one path is refused and another names no file; the
    // remaining file is deleted all the same.
    EXPECT_TRUE(removeProjectFiles(folder,
        { QStringLiteral("../victim.txt"), QStringLiteral("assets/old.png"), QStringLiteral("assets/none.png") }));
    EXPECT_TRUE(QFile::exists(outer.filePath(QStringLiteral("victim.txt"))));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("assets/old.png"))));
}

// A refresh reads only what moved: files whose stamps vouch for them keep
// their text, a rewritten file is read again, and a file changed just before
// the last look is never trusted to its stamp.
TEST(ChangeDetection, RefreshReadsOnlyFilesWhoseStampsMoved)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("objects/a.json"));
    const QString b = dir.filePath(QStringLiteral("objects/b.json"));
    writeFile(a, "{\"a\":1}");
    writeFile(b, "{\"b\":1}");
    // Moves the modification times an hour back. Setting them is itself a change to the file, so
    // the status-change times stay at the present.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &path : { a, b }) {
        QFile file(path);
        // Qt sets a file time only on an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    StampSnapshot stamps;
    // With no earlier text or stamps there is nothing to reuse, so both files are read. The stamps
    // of this look come back through the pointer.
    const TextSnapshot first = refreshTextSnapshot(dir.path(), {}, {}, &stamps);
    EXPECT_EQ(first.size(), 2);
    // The files' status-change times are now: only a look taken well after
    // them may trust the stamps, as if it had been taken a minute later.
    EXPECT_FALSE(stampStillValid(stamps, QStringLiteral("objects/a.json"), fileStamp(a)));
    // 60 seconds in nanoseconds is 60,000,000,000, too large for a 32-bit int, so the
    // multiplication starts from a qint64.
    stamps.takenAtNs += qint64(60) * 1000 * 1000 * 1000;
    EXPECT_TRUE(stampStillValid(stamps, QStringLiteral("objects/a.json"), fileStamp(a)));

    // Both versions are 7 bytes long, so the size can't give the change away.
    writeFile(b, "{\"b\":2}"); // same size, rewritten now
    StampSnapshot second;
    const TextSnapshot refreshed = refreshTextSnapshot(dir.path(), first, stamps, &second);
    EXPECT_EQ(refreshed.value(QStringLiteral("objects/b.json")).bytes(), QStringLiteral("{\"b\":2}"));
    EXPECT_EQ(refreshed.value(QStringLiteral("objects/a.json")).bytes(), QStringLiteral("{\"a\":1}"));
    // b changed moments before this look: its stamp vouches for nothing yet.
    EXPECT_FALSE(stampStillValid(second, QStringLiteral("objects/b.json"), fileStamp(b)));
    // Again 7 bytes, and written so soon after the last look that the times may not differ. The
    // next refresh must read the file anyway.
    writeFile(b, "{\"b\":3}");
    // The stamps are optional: null is passed when no later look will need them.
    const TextSnapshot third = refreshTextSnapshot(dir.path(), refreshed, second, nullptr);
    EXPECT_EQ(third.value(QStringLiteral("objects/b.json")).bytes(), QStringLiteral("{\"b\":3}"));
}

// The quick look at a folder answers as comparing a fresh snapshot would,
// for every way another program can change it; so does the look at only the
// files a watch names as touched.
TEST(ChangeDetection, TextFilesUnchangedAgreesWithAFreshSnapshot)
{
    const struct
    {
        const char *name;
        std::function<void(const QDir &)> change;
        // Whether the text snapshot stays equal, not whether the disk was left alone: adding an
        // image or a hidden file still counts as unchanged. Writing the same bytes again does too,
        // so a moved stamp alone must not be taken for a change.
        bool unchanged;
        // Paths relative to the folder, as a watch would name them. An empty list means nothing
        // was touched.
        QStringList touched;
    } cases[] = {
        { "nothing", [](const QDir &) {}, true, {} },
        { "an object rewritten",
            [](const QDir &d) { writeFile(d.filePath(QStringLiteral("objects/a.json")), "{\"a\":2}"); }, false,
            { QStringLiteral("objects/a.json") } },
        { "a text file added", [](const QDir &d) { writeFile(d.filePath(QStringLiteral("notes.md")), "new"); }, false,
            { QStringLiteral("notes.md") } },
        { "a text file in a new folder",
            [](const QDir &d) { writeFile(d.filePath(QStringLiteral("more/x.txt")), "x"); }, false,
            { QStringLiteral("more/x.txt") } },
        { "a file removed", [](const QDir &d) { QFile::remove(d.filePath(QStringLiteral("taxonomy/c.json"))); }, false,
            { QStringLiteral("taxonomy/c.json") } },
        { "a suffix in capitals", [](const QDir &d) { writeFile(d.filePath(QStringLiteral("READ.ME.TXT")), "x"); },
            false, { QStringLiteral("READ.ME.TXT") } },
        { "an image added", [](const QDir &d) { writeFile(d.filePath(QStringLiteral("assets/map.png")), "png"); }, true,
            { QStringLiteral("assets/map.png") } },
        { "a hidden file added", [](const QDir &d) { writeFile(d.filePath(QStringLiteral(".sync.json")), "{}"); }, true,
            { QStringLiteral(".sync.json") } },
        { "a file in a hidden folder",
            [](const QDir &d) { writeFile(d.filePath(QStringLiteral(".git/x.json")), "{}"); }, true,
            { QStringLiteral(".git/x.json") } },
        { "the same bytes written again",
            [](const QDir &d) { writeFile(d.filePath(QStringLiteral("objects/a.json")), "{\"a\":1}"); }, true,
            { QStringLiteral("objects/a.json") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so one change can't leak into the next.
        QTemporaryDir dir;
        const QDir root(dir.path());
        writeFile(root.filePath(QStringLiteral("objects/a.json")), "{\"a\":1}");
        writeFile(root.filePath(QStringLiteral("taxonomy/c.json")), "{\"c\":1}");
        writeFile(root.filePath(QStringLiteral("project.json")), "{}");
        StampSnapshot stamps;
        // Must be taken before the change: the text and stamps together are the state that both
        // quick looks compare against.
        const TextSnapshot before = refreshTextSnapshot(dir.path(), {}, {}, &stamps);
        c.change(root);
        EXPECT_EQ(textFilesUnchanged(dir.path(), before, stamps), c.unchanged);
        EXPECT_EQ(textFilesUnchangedAmong(dir.path(), c.touched, before, stamps), c.unchanged);
        // Holds the expected value itself against a full new snapshot, so the table can't drift
        // from what the quick looks are meant to match.
        EXPECT_EQ(takeTextSnapshot(dir.path()) == before, c.unchanged);
    }
}

// A snapshot keeps what the load read for the whole session: the buffer must
// hold the file's bytes and no spare room, wherever the read starts.
TEST(ChangeDetection, ReadWholeFileHoldsExactlyTheRestOfTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        QByteArray content;
        // The offset where the read begins, as if the caller had already consumed that many bytes.
        qint64 startAt;
    };
    // 27 bytes repeated 5000 times make 135,000 bytes. Starting at 1000 must therefore return
    // 134,000.
    const QByteArray large = QByteArray("{\"body\": \"Ink and paper.\"}\n").repeated(5000);
    const std::vector<Case> cases {
        { "empty", QByteArray(), 0 },
        { "small", QByteArray("{}\n"), 0 },
        { "large", large, 0 },
        { "after a first read", large, 1000 },
        { "at the end", QByteArray("{}\n"), 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("file.json"));
        QFile out(path);
        // The path is reused by each case, so the content of the one before has to be cut away.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(c.content), c.content.size());
        // Closing writes out what is still buffered; without it the second QFile could see a
        // shorter file.
        out.close();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.seek(c.startAt));
        const QByteArray read = readWholeFile(file);
        // Starting at byte 3 of a 3-byte file leaves nothing, so an empty array is expected there.
        EXPECT_EQ(read, c.content.mid(c.startAt));
        // One byte beyond the content is tolerated. A buffer grown in steps, or sized for the
        // whole file when reading from 1000, would exceed this.
        EXPECT_LE(read.capacity(), read.size() + 1);
        EXPECT_TRUE(file.atEnd());
    }
}
