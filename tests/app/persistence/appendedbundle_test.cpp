#include "app/persistence/archivefile.h"
#include "app/persistence/bundle.h"
#include "app/persistence/crc32.h"
#include "app/persistence/zipwriter.h"
#include "support/appfixture.h"
#include "ziptools.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

// A single-file project that takes each save's changes at its end: the old
// bytes stay as they are, every reader (this program's, Python's zipfile,
// Info-ZIP) sees exactly the changed files, a compaction gives a fresh pack,
// and an append a kill cut short is cut back to the old archive.

using namespace iw::app::persistence;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

using AppendFiles = std::map<QString, QByteArray>;

QByteArray appendPackOf(const AppendFiles &files)
{
    std::vector<ZipFileEntry> entries;
    for (const auto &[path, bytes] : files)
        entries.push_back({ path, bytes });
    return writeZip(entries);
}

const AppendFiles &appendStartingFiles()
{
    static const AppendFiles files {
        { QStringLiteral("assets/map.png"), QByteArray("PNG").repeated(300) },
        { QStringLiteral("objects/b.json"), QByteArray("{\"id\": \"b\"}\n").repeated(50) },
        { QStringLiteral("objects/d.json"), QByteArray("{\"id\": \"d\"}\n") },
        { QStringLiteral("objects/f.json"), QByteArray("{\"id\": \"f\"}\n").repeated(20) },
        { QStringLiteral("project.json"), QByteArray("{\n}\n") },
        { QStringLiteral("taxonomy/c.json"), QByteArray("{\"id\": \"c\"}\n") },
    };
    return files;
}

// What this program reads from the file: every entry, by path.
AppendFiles readByArchiveFile(const QString &path)
{
    auto opened = ArchiveFile::open(path);
    EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
    if (!opened.ok())
        return {};
    AppendFiles files;
    for (const BundleEntry &entry : opened.value()->entries()) {
        const auto bytes = opened.value()->read(entry);
        EXPECT_TRUE(bytes.ok()) << entry.path.toStdString();
        files[entry.path] = bytes.ok() ? bytes.value() : QByteArray();
    }
    return files;
}

// What Python's zipfile reads: names once each, its own test passed, bytes.
AppendFiles readByPython(const QString &python, const QString &path)
{
    static const char *const script = R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    names = z.namelist()
    assert len(names) == len(set(names)), names
    json.dump({n: z.read(n).hex() for n in names}, sys.stdout)
)";
    const auto run = iw::test::runTool(python, { QStringLiteral("-c"), QString::fromUtf8(script), path });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    AppendFiles files;
    const QJsonObject object = QJsonDocument::fromJson(run.out).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        files[it.key()] = QByteArray::fromHex(it.value().toString().toLatin1());
    return files;
}

struct Appended
{
    QString digest;
    std::shared_ptr<const ArchiveLayout> layout;
    BundleAppendPoint from;
};

// Appends the changes to the file of the layout, which must be as stamped.
Appended appendTo(const QString &path, const ArchiveLayout &layout, const BundleChanges &changes)
{
    Appended appended;
    BundleAppend how;
    how.expected = iw::app::filestore::fileStamp(path);
    how.beforeAppend = [&appended](const QString &, const BundleAppendPoint &from) {
        appended.from = from;
        return iw::core::foundation::Result<void>::success();
    };
    const auto done = appendChangedBundle(layout, changes, path, how, &appended.digest, &appended.layout);
    EXPECT_TRUE(done.ok()) << done.message().toStdString();
    return appended;
}

void expectSameLayout(const ArchiveLayout &a, const ArchiveLayout &b)
{
    EXPECT_EQ(a.directoryOffset(), b.directoryOffset());
    EXPECT_EQ(a.fileSize(), b.fileSize());
    EXPECT_EQ(a.deadBytes(), b.deadBytes());
    ASSERT_EQ(a.entries().size(), b.entries().size());
    for (size_t i = 0; i < a.entries().size(); ++i) {
        EXPECT_EQ(a.path(a.entries()[i]), b.path(b.entries()[i]));
        EXPECT_EQ(a.entries()[i].offset, b.entries()[i].offset) << a.path(a.entries()[i]).toStdString();
        EXPECT_EQ(a.entries()[i].crc32, b.entries()[i].crc32);
    }
}

} // namespace

TEST(AppendedBundle, EveryReaderSeesTheChangedFilesAndACompactionIsAFreshPack)
{
    struct Case
    {
        const char *name;
        AppendFiles written;
        QStringList removed;
    };
    const QByteArray changed("{\"id\": \"changed\"}\n");
    const std::vector<Case> cases {
        { "one entry in the middle", { { QStringLiteral("objects/d.json"), changed } }, {} },
        { "the first and the last entry",
            { { QStringLiteral("assets/map.png"), changed }, { QStringLiteral("taxonomy/c.json"), changed } }, {} },
        { "added before the first, between two and after the last",
            { { QStringLiteral("a.md"), changed }, { QStringLiteral("objects/c.json"), changed },
                { QStringLiteral("zz/notes.md"), changed } },
            {} },
        { "removed only", {}, { QStringLiteral("objects/b.json"), QStringLiteral("taxonomy/c.json") } },
        { "changed, added and removed side by side",
            { { QStringLiteral("objects/d.json"), changed }, { QStringLiteral("objects/e.json"), changed } },
            { QStringLiteral("objects/f.json") } },
    };
    const auto python = iw::test::findTool(QStringLiteral("python3"));
    const auto unzip = iw::test::findTool(QStringLiteral("unzip"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
        const QByteArray original = appendPackOf(appendStartingFiles());
        writeFile(path, original);
        auto opened = ArchiveFile::open(path);
        ASSERT_TRUE(opened.ok());
        const std::shared_ptr<const ArchiveLayout> layout = archiveLayout(*opened.value());
        ASSERT_TRUE(layout);
        const quint64 inode = iw::app::filestore::fileStamp(path).inode;

        BundleChanges changes;
        AppendFiles expected = appendStartingFiles();
        for (const auto &[name, bytes] : c.written) {
            changes.written.insert(name, bytes);
            expected[name] = bytes;
        }
        for (const QString &name : c.removed) {
            changes.removed.append(name);
            expected.erase(name);
        }
        const Appended first = appendTo(path, *layout, changes);
        ASSERT_TRUE(first.layout);
        EXPECT_EQ(first.from.fileSize, original.size());
        EXPECT_EQ(first.from.directoryOffset, opened.value()->directory().directoryOffset());
        const QByteArray grown = readFile(path);
        EXPECT_TRUE(grown.startsWith(original)) << "the old bytes were rewritten";
        EXPECT_EQ(iw::app::filestore::fileStamp(path).inode, inode);
        EXPECT_EQ(readByArchiveFile(path), expected);

        // A second append, from the layout the first gave, without reading
        // the directory; then the file read anew gives that same layout.
        BundleChanges again;
        again.written.insert(QStringLiteral("objects/d.json"), "{\"id\": \"again\"}\n");
        expected[QStringLiteral("objects/d.json")] = "{\"id\": \"again\"}\n";
        const Appended second = appendTo(path, *first.layout, again);
        ASSERT_TRUE(second.layout);
        auto reopened = ArchiveFile::open(path);
        ASSERT_TRUE(reopened.ok());
        EXPECT_EQ(reopened.value()->directoryDigest(), second.digest);
        const std::shared_ptr<const ArchiveLayout> readLayout = archiveLayout(*reopened.value());
        ASSERT_TRUE(readLayout) << "an appended archive is still laid out as this program writes";
        expectSameLayout(*readLayout, *second.layout);
        EXPECT_GT(second.layout->deadBytes(), 0u);
        EXPECT_EQ(readByArchiveFile(path), expected);
        if (python) {
            EXPECT_EQ(readByPython(*python, path), expected);
        }
        if (unzip) {
            const auto test = iw::test::runTool(*unzip, { QStringLiteral("-tq"), path });
            EXPECT_EQ(test.exitCode, 0) << test.out.constData() << test.err.constData();
        }

        // Written anew from the appended file: the dead space goes, and the
        // bytes are those of a fresh pack.
        const QString compact = dir.filePath(QStringLiteral("Compact.inkwarden"));
        std::shared_ptr<const ArchiveLayout> compactLayout;
        ASSERT_TRUE(writeChangedBundle(*reopened.value(), {}, compact, nullptr, nullptr, &compactLayout).ok());
        EXPECT_EQ(readFile(compact), appendPackOf(expected));
        ASSERT_TRUE(compactLayout);
        EXPECT_EQ(compactLayout->deadBytes(), 0u);
    }
}

// The append goes on only over the file last read or written; another
// program's file in its place is left as it is, and the save reports a
// conflict.
TEST(AppendedBundle, NeverAppendsToAnotherProgramsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    writeFile(path, appendPackOf(appendStartingFiles()));
    auto opened = ArchiveFile::open(path);
    ASSERT_TRUE(opened.ok());
    const std::shared_ptr<const ArchiveLayout> layout = archiveLayout(*opened.value());
    ASSERT_TRUE(layout);
    const iw::app::filestore::FileStamp stamp = opened.value()->stamp();

    AppendFiles theirs = appendStartingFiles();
    theirs[QStringLiteral("objects/d.json")] = "{\"id\": \"theirs\"}\n";
    const QString side = dir.filePath(QStringLiteral("side"));
    writeFile(side, appendPackOf(theirs));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(side, path));

    BundleAppend how;
    how.expected = stamp;
    bool noted = false;
    how.beforeAppend = [&noted](const QString &, const BundleAppendPoint &) {
        noted = true;
        return iw::core::foundation::Result<void>::success();
    };
    BundleChanges changes;
    changes.written.insert(QStringLiteral("objects/b.json"), "{\"id\": \"mine\"}\n");
    const auto appended = appendChangedBundle(*layout, changes, path, how);
    ASSERT_FALSE(appended.ok());
    EXPECT_EQ(appended.error().code(), iw::core::foundation::ErrorCode::conflict);
    EXPECT_FALSE(noted) << "nothing is noted for a file that is not appended to";
    EXPECT_EQ(readFile(path), appendPackOf(theirs));
}

// A kill at any point of an append leaves the old archive and part of what
// followed it; the next open cuts the file back to the old archive, exactly.
// A whole new archive, or another program's file, is never cut.
TEST(AppendedBundle, AnUnfinishedAppendIsCutBackToTheOldArchive)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    const QByteArray original = appendPackOf(appendStartingFiles());
    writeFile(path, original);
    auto opened = ArchiveFile::open(path);
    ASSERT_TRUE(opened.ok());
    const QString oldDigest = opened.value()->directoryDigest();
    BundleChanges changes;
    // As large as an append may make it: a cut within it leaves the old end
    // record as the one a reader finds, but the file longer.
    changes.written.insert(QStringLiteral("objects/d.json"), QByteArray("{\"id\": \"d\"}\n").repeated(4000));
    const Appended appended = appendTo(path, *archiveLayout(*opened.value()), changes);
    opened.value().reset();
    ASSERT_TRUE(appended.layout);
    const QByteArray whole = readFile(path);
    const qsizetype entriesEnd = qsizetype(appended.layout->directoryOffset());

    struct Cut
    {
        const char *name;
        qsizetype length;
        bool cutBack;
    };
    const Cut cuts[] = {
        { "a few bytes into the new entry", original.size() + 10, true },
        { "inside the new entry's data, far past the old end", original.size() + 40000, true },
        { "after the entries, before the directory", entriesEnd, true },
        { "inside the new directory", entriesEnd + 50, true },
        { "inside the new end record", whole.size() - appendedArchiveComment().size() - 5, true },
        { "the whole new archive", whole.size(), false },
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.name);
        writeFile(path, whole.left(cut.length));
        const auto result = truncateUnfinishedAppend(path, appended.from, oldDigest);
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        EXPECT_EQ(result.value(), cut.cutBack);
        EXPECT_EQ(readFile(path), cut.cutBack ? original : whole);
        EXPECT_EQ(readByArchiveFile(path).size(), appendStartingFiles().size());
    }

    // Another program's archive, longer than the old one, is left alone.
    AppendFiles theirs = appendStartingFiles();
    theirs[QStringLiteral("objects/b.json")] = QByteArray("theirs").repeated(5000);
    const QByteArray other = appendPackOf(theirs);
    ASSERT_GT(other.size(), original.size());
    writeFile(path, other);
    const auto result = truncateUnfinishedAppend(path, appended.from, oldDigest);
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.value());
    EXPECT_EQ(readFile(path), other);
    // So is a file cut short that is not the old archive's continuation.
    writeFile(path, other.left(other.size() - 10));
    EXPECT_FALSE(truncateUnfinishedAppend(path, appended.from, oldDigest).value());
    EXPECT_EQ(readFile(path), other.left(other.size() - 10));
}

// A change whose new entries fit in the room an append left writes them
// there and adds only a new directory after the old end: every reader sees
// the new entries, and the old directory is never written over.
// An earlier version of this program put such a change in place, over the
// old directory's records, and noted them as they were: a kill after any
// byte of that still leaves a file that the next open puts back to the old
// archive or finds whole as the new one.
TEST(AppendedBundle, AChangeInTheRoomAddsOnlyADirectoryAndAnOldInPlaceNoteIsStillPutRight)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    writeFile(path, appendPackOf(appendStartingFiles()));
    auto opened = ArchiveFile::open(path);
    ASSERT_TRUE(opened.ok());
    BundleChanges grow;
    grow.written.insert(QStringLiteral("objects/b.json"), "{\"id\": \"b2\"}\n");
    const Appended first = appendTo(path, *archiveLayout(*opened.value()), grow);
    opened.value().reset();
    ASSERT_TRUE(first.layout);
    ASSERT_LT(first.layout->liveEnd(), first.layout->directoryOffset()) << "room left for the next change";
    const QByteArray before = readFile(path);
    const AppendFiles oldFiles = readByArchiveFile(path);

    BundleChanges changes;
    changes.written.insert(QStringLiteral("objects/d.json"), "{\"id\": \"d2\"}\n");
    changes.written.insert(QStringLiteral("taxonomy/c.json"), "{\"id\": \"c2\"}\n");
    AppendFiles newFiles = oldFiles;
    newFiles[QStringLiteral("objects/d.json")] = "{\"id\": \"d2\"}\n";
    newFiles[QStringLiteral("taxonomy/c.json")] = "{\"id\": \"c2\"}\n";
    const Appended second = appendTo(path, *first.layout, changes);
    ASSERT_TRUE(second.layout);
    EXPECT_TRUE(second.from.overwritten.empty()) << "nothing written over";
    EXPECT_EQ(second.layout->directoryOffset(), quint64(before.size())) << "the directory follows the old end";
    const QByteArray after = readFile(path);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            ASSERT_GE(i, qsizetype(first.layout->liveEnd())) << "a byte an entry uses was written over";
            ASSERT_LT(i, qsizetype(first.layout->directoryOffset())) << "the old directory was written over";
        }
    }
    EXPECT_EQ(readByArchiveFile(path), newFiles);
    auto reopened = ArchiveFile::open(path);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.value()->directoryDigest(), second.digest);
    expectSameLayout(*archiveLayout(*reopened.value()), *second.layout);
    reopened.value().reset();
    if (const auto python = iw::test::findTool(QStringLiteral("python3"))) {
        EXPECT_EQ(readByPython(*python, path), newFiles);
    }
    if (const auto unzip = iw::test::findTool(QStringLiteral("unzip"))) {
        const auto test = iw::test::runTool(*unzip, { QStringLiteral("-tq"), path });
        EXPECT_EQ(test.exitCode, 0) << test.out.constData() << test.err.constData();
    }

    // The same change made in place, as that version made it: the entries
    // in the room, then the two directory records written over.
    QByteArray inPlace = before;
    BundleAppendPoint from { qint64(before.size()), qint64(first.layout->directoryOffset()) };
    std::uint64_t entryAt = first.layout->liveEnd();
    std::uint64_t recordAt = first.layout->directoryOffset();
    for (const ArchiveLayout::Entry &entry : first.layout->entries()) {
        const QByteArray oldRecord
            = ZipAssembler::directoryRecord(first.layout->name(entry), entry.crc32, entry.size, entry.offset);
        const QString name = first.layout->path(entry);
        if (changes.written.contains(name)) {
            const QByteArray &bytes = changes.written.value(name);
            ZipAssembler assembler;
            assembler.moveTo(entryAt);
            const QByteArray header = assembler.addEntryWithCrc(name, crc32(bytes), quint64(bytes.size()));
            inPlace.replace(qsizetype(entryAt), header.size() + bytes.size(), QByteArray(header + bytes));
            const QByteArray record = ZipAssembler::directoryRecord(
                first.layout->name(entry), crc32(bytes), quint64(bytes.size()), entryAt);
            from.overwritten.push_back({ qint64(recordAt), oldRecord });
            inPlace.replace(qsizetype(recordAt), record.size(), record);
            entryAt += quint64(header.size() + bytes.size());
        }
        recordAt += quint64(oldRecord.size());
    }
    writeFile(path, inPlace);
    ASSERT_EQ(readByArchiveFile(path), newFiles);
    const QString inPlaceDigest = ArchiveFile::open(path).value()->directoryDigest();

    // A kill may come after any byte that differs, in the order of the file.
    std::vector<qsizetype> changed;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != inPlace[i])
            changed.push_back(i);
    }
    ASSERT_GT(qsizetype(changed.size()), 0);
    QByteArray killed = before;
    for (size_t written = 0; written <= changed.size(); ++written) {
        SCOPED_TRACE(written);
        if (written > 0)
            killed[changed[written - 1]] = inPlace[changed[written - 1]];
        writeFile(path, killed);
        const auto result = truncateUnfinishedAppend(path, from, first.digest, inPlaceDigest);
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        const bool whole = written == changed.size();
        const AppendFiles files = readByArchiveFile(path);
        ASSERT_EQ(files, whole ? newFiles : oldFiles);
        EXPECT_EQ(ArchiveFile::open(path).value()->directoryDigest(), whole ? inPlaceDigest : first.digest);
    }

    // Another program's file of the same size is left as it is.
    QByteArray other = inPlace;
    other[other.size() - 1] = 'x';
    writeFile(path, other);
    EXPECT_FALSE(truncateUnfinishedAppend(path, from, first.digest, inPlaceDigest).value());
    EXPECT_EQ(readFile(path), other);
}

namespace {

// One write of an append: where it went and how long it was.
struct AppendWrite
{
    qint64 offset = 0;
    qint64 length = 0;
};

// Appends the changes as appendTo does, but with the writes limited to the
// first `bytes` bytes in all, as a kill after them would leave the file.
bool appendStoppedAfter(const QString &path, const ArchiveLayout &layout, const BundleChanges &changes, qint64 bytes)
{
    BundleAppend how;
    how.expected = iw::app::filestore::fileStamp(path);
    how.writeLimit = [&bytes](qint64, qint64 length) {
        const qint64 allowed = std::min(bytes, length);
        bytes -= allowed;
        return allowed;
    };
    return appendChangedBundle(layout, changes, path, how).ok();
}

} // namespace

// A kill after any byte of an append leaves a file that every reader reads
// as it is, without the repair an open makes, as the old archive or as the
// new one: the old end record stays the one a reader searching backwards
// from the end finds until the new directory and end record are whole.
// The changes follow one another on the same file: the first grows a fresh
// pack, the next goes into the room the first left, the last adds and
// removes entries.
TEST(AppendedBundle, AKillAfterAnyByteLeavesTheOldOrNewArchiveForEveryReader)
{
    // A directory of about 40 KB over entries of about 1.4 KB: a growing
    // append's entries, room and directory together reach further than a
    // reader searches backwards for an end record.
    AppendFiles files;
    files[QStringLiteral("project.json")] = "{}\n";
    for (int i = 0; i < 400; ++i) {
        files[QStringLiteral("objects/%1-with-a-name-as-long-as-a-generated-id.json").arg(i, 3, 10, QLatin1Char('0'))]
            = QByteArray("{\"n\": \"") + QByteArray::number(i).repeated(500) + "\"}\n";
    }
    const auto objectName = [](int i) {
        return QStringLiteral("objects/%1-with-a-name-as-long-as-a-generated-id.json").arg(i, 3, 10, QLatin1Char('0'));
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    writeFile(path, appendPackOf(files));
    std::shared_ptr<const ArchiveLayout> layout;
    {
        auto opened = ArchiveFile::open(path);
        ASSERT_TRUE(opened.ok());
        layout = archiveLayout(*opened.value());
    }
    ASSERT_TRUE(layout);

    struct Step
    {
        const char *name;
        AppendFiles written;
        QStringList removed;
    };
    const std::vector<Step> steps {
        { "the first change grows a fresh pack", { { objectName(0), "{\"n\": \"first\"}\n" } }, {} },
        { "two changes that fit in the room the first left",
            { { objectName(100), "{\"n\": \"second\"}\n" }, { objectName(200), "{\"n\": \"second\"}\n" } }, {} },
        { "an entry added and one removed", { { QStringLiteral("objects/zz.json"), "{\"n\": \"third\"}\n" } },
            { objectName(300) } },
    };
    const auto python = iw::test::findTool(QStringLiteral("python3"));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        BundleChanges changes;
        AppendFiles expected = files;
        for (const auto &[name, bytes] : step.written) {
            changes.written.insert(name, bytes);
            expected[name] = bytes;
        }
        for (const QString &name : step.removed) {
            changes.removed.append(name);
            expected.erase(name);
        }
        const QByteArray before = readFile(path);
        const auto oldTexts = readBundleEntries(before);
        ASSERT_TRUE(oldTexts);

        // The whole append, its writes noted.
        std::vector<AppendWrite> writes;
        BundleAppend how;
        how.expected = iw::app::filestore::fileStamp(path);
        how.writeLimit = [&writes](qint64 offset, qint64 length) {
            writes.push_back({ offset, length });
            return length;
        };
        std::shared_ptr<const ArchiveLayout> next;
        ASSERT_TRUE(appendChangedBundle(*layout, changes, path, how, nullptr, &next).ok());
        ASSERT_TRUE(next);
        const QByteArray after = readFile(path);
        const auto newTexts = readBundleEntries(after);
        ASSERT_TRUE(newTexts);
        EXPECT_EQ(readByArchiveFile(path), expected);

        // Stops at the edges of each write, inside the end record, and every
        // few kilobytes of the long ones.
        qint64 writtenBefore = 0;
        std::set<qint64> stops;
        for (const AppendWrite &write : writes) {
            for (const qint64 into : { qint64(0), qint64(1), qint64(3), qint64(4), write.length / 2, write.length - 25,
                     write.length - 22, write.length - 21, write.length - 1 }) {
                if (into >= 0 && into < write.length)
                    stops.insert(writtenBefore + into);
            }
            for (qint64 into = 4096; into < write.length; into += 4096)
                stops.insert(writtenBefore + into);
            writtenBefore += write.length;
        }
        int pythonChecks = 0;
        for (const qint64 stop : stops) {
            SCOPED_TRACE(stop);
            writeFile(path, before);
            ASSERT_FALSE(appendStoppedAfter(path, *layout, changes, stop));
            const auto texts = readBundleEntries(readFile(path));
            ASSERT_TRUE(texts) << "no reader finds a whole archive after " << stop << " of " << writtenBefore;
            EXPECT_TRUE(*texts == *oldTexts || *texts == *newTexts) << "a mix of the two archives";
            // Python's reader, slower to start, at every eighth stop.
            if (python && pythonChecks++ % 8 == 0) {
                const AppendFiles read = readByPython(*python, path);
                EXPECT_TRUE(read == files || read == expected);
            }
        }
        writeFile(path, after);
        layout = next;
        files = expected;
    }

    // Twice the entries: the directory alone is longer than a reader
    // searches, so no append could keep the old end record in reach; it is
    // refused, the file untouched, and the save writes the file anew.
    for (int i = 400; i < 800; ++i)
        files[objectName(i)] = "{}\n";
    const QByteArray big = appendPackOf(files);
    writeFile(path, big);
    auto opened = ArchiveFile::open(path);
    ASSERT_TRUE(opened.ok());
    layout = archiveLayout(*opened.value());
    ASSERT_TRUE(layout);
    BundleChanges one;
    one.written.insert(objectName(0), "{}\n");
    EXPECT_FALSE(appendStaysReadable(*layout, one));
    BundleAppend how;
    how.expected = iw::app::filestore::fileStamp(path);
    const auto refused = appendChangedBundle(*layout, one, path, how);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code(), iw::core::foundation::ErrorCode::refused);
    EXPECT_EQ(readFile(path), big);
}

// Appends go on while dead space stays within a third of the file; past
// that the file is to be written anew.
TEST(AppendedBundle, DeadSpacePastAThirdAsksForACompaction)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    AppendFiles files;
    files[QStringLiteral("project.json")] = "{}";
    for (int i = 0; i < 30; ++i)
        files[QStringLiteral("objects/%1.json").arg(i, 2, 10, QLatin1Char('0'))] = QByteArray("x").repeated(1000);
    writeFile(path, appendPackOf(files));
    auto opened = ArchiveFile::open(path);
    ASSERT_TRUE(opened.ok());
    std::shared_ptr<const ArchiveLayout> layout = archiveLayout(*opened.value());
    ASSERT_TRUE(layout);

    BundleChanges all;
    for (const auto &[name, bytes] : files)
        all.written.insert(name, bytes + "y");
    EXPECT_TRUE(appendLeavesTooMuchDeadSpace(*layout, all)) << "rewriting every entry kills half the file";

    BundleChanges one;
    one.written.insert(QStringLiteral("objects/07.json"), QByteArray("z").repeated(1000));
    int appends = 0;
    while (!appendLeavesTooMuchDeadSpace(*layout, one) && appends < 100) {
        layout = appendTo(path, *layout, one).layout;
        ASSERT_TRUE(layout);
        ++appends;
        EXPECT_LE(layout->deadBytes() * 3, layout->fileSize()) << "after append " << appends;
    }
    // Each append kills about a tenth of the file (the entry and the old
    // directory).
    EXPECT_GE(appends, 3);
    EXPECT_LT(appends, 30);
}

// The directory digest tells apart directories that differ in any one byte,
// wherever it lies (in the blocks hashed 32 bytes at a time or in the last
// few), or only in trailing zero bytes, and is the same for the same bytes.
TEST(DirectoryDigest, EveryByteAndTheLengthCount)
{
    for (const qsizetype size :
        { qsizetype(0), qsizetype(1), qsizetype(31), qsizetype(32), qsizetype(33), qsizetype(100), qsizetype(4099) }) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + 3);
        const QString digest = archiveDirectoryDigest(bytes);
        EXPECT_EQ(digest.size(), 32);
        EXPECT_EQ(archiveDirectoryDigest(QByteArray(bytes)), digest);
        std::set<QString> seen { digest };
        for (qsizetype i = 0; i < size; ++i) {
            QByteArray flipped = bytes;
            flipped[i] = char(flipped[i] ^ 0x01);
            EXPECT_TRUE(seen.insert(archiveDirectoryDigest(flipped)).second) << "byte " << i;
        }
        EXPECT_TRUE(seen.insert(archiveDirectoryDigest(QByteArray(bytes).append(1, '\0'))).second);
        EXPECT_TRUE(seen.insert(archiveDirectoryDigest(QByteArray(bytes).append(8, '\0'))).second);
    }
}
