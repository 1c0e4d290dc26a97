/*
 * Builds small archives in a temporary folder with writeZip, opens them as ArchiveFile and checks
 * what reading and rewriting give. The read tests compare each entry, the stamp and the directory
 * digest with the files that were packed. The rewrite tests hand an opened archive and a set of
 * changes to writeChangedBundle, keep a map of expected files in step, and compare the output byte
 * for byte with a pack of that map. The last test swaps the file on disk between opening and
 * saving.
 */
#include "app/persistence/archivefile.h"
#include "app/persistence/bundle.h"
#include "app/persistence/zipwriter.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

// A single-file project read a piece at a time, and rewritten with only its
// changed entries: the result must be exactly the archive a fresh pack of
// the changed files gives, whatever the old archive looked like.

using namespace iw::app::persistence;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

using Files = std::map<QString, QByteArray>;

// Files is a std::map, so the entries come out sorted by path. With inPathOrder false the sorted
// list is reversed: taxonomy/c.json comes first, project.json second and assets/map.png last,
// which stands for an archive laid out by another tool.
QByteArray packOf(const Files &files, bool inPathOrder = true)
{
    std::vector<ZipFileEntry> entries;
    for (const auto &[path, bytes] : files)
        entries.push_back({ path, bytes });
    if (!inPathOrder)
        std::reverse(entries.begin(), entries.end());
    return writeZip(entries);
}

// The object names b, d and f leave gaps, so a case can add c.json or e.json between two entries
// that stay. The map is one shared constant; a test that changes files must work on a copy of it.
const Files &startingFiles()
{
    static const Files files {
        { QStringLiteral("assets/map.png"), QByteArray("PNG").repeated(300) },
        { QStringLiteral("objects/b.json"), QByteArray("{\"id\": \"b\"}\n").repeated(50) },
        { QStringLiteral("objects/d.json"), QByteArray("{\"id\": \"d\"}\n") },
        { QStringLiteral("objects/f.json"), QByteArray("{\"id\": \"f\"}\n").repeated(20) },
        { QStringLiteral("project.json"), QByteArray("{\n}\n") },
        { QStringLiteral("taxonomy/c.json"), QByteArray("{\"id\": \"c\"}\n") },
    };
    return files;
}

// A failed open is reported here with EXPECT, because ASSERT cannot be used in a function that
// returns a value. The caller then gets null and has to stop by itself before using the archive.
std::unique_ptr<ArchiveFile> openArchive(const QString &path)
{
    auto opened = ArchiveFile::open(path);
    EXPECT_TRUE(opened.ok()) << opened.message().toStdString();
    return opened.ok() ? std::move(opened).value() : nullptr;
}

} // namespace

TEST(ArchiveFile, ReadsEntriesFromTheFileAndDigestsItsDirectory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    writeFile(path, packOf(startingFiles()));
    const auto archive = openArchive(path);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->entries().size(), startingFiles().size());
    for (const BundleEntry &entry : archive->entries()) {
        const auto bytes = archive->read(entry);
        ASSERT_TRUE(bytes.ok()) << entry.path.toStdString();
        EXPECT_EQ(bytes.value(), startingFiles().at(entry.path)) << entry.path.toStdString();
    }
    // The stamp taken at opening still matches the file after all entries were read, so reading
    // does not disturb it.
    EXPECT_EQ(archive->stamp(), iw::app::filestore::fileStamp(path));

    // One byte of one entry moves its CRC-32, so the digest moves too; the
    // same entries give the same digest in another file.
    Files edited = startingFiles();
    // The new text is as long as the old one, 12 bytes, so sizes and offsets in the directory stay
    // the same and the CRC-32 is what tells the two archives apart.
    edited[QStringLiteral("objects/d.json")] = QByteArray("{\"id\": \"e\"}\n");
    const QString other = dir.filePath(QStringLiteral("Other.inkwarden"));
    writeFile(other, packOf(edited));
    EXPECT_NE(openArchive(other)->directoryDigest(), archive->directoryDigest());
    writeFile(other, packOf(startingFiles()));
    EXPECT_EQ(openArchive(other)->directoryDigest(), archive->directoryDigest());
}

// Two kinds of failure carry different messages: a file that opens but holds no usable project,
// and a file that cannot be opened at all.
TEST(ArchiveFile, RefusesWhatIsNoProject)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("Whole.inkwarden"));
    const QByteArray bytes = packOf(startingFiles());
    writeFile(whole, bytes);
    Files noProject = startingFiles();
    noProject.erase(QStringLiteral("project.json"));
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // A ZIP archive without a comment ends in a 22-byte end record, so cutting 30 bytes removes
    // that record and the last 8 bytes of the directory. The last two rows are well-formed
    // archives, refused for their entry names alone.
    const Case cases[] = {
        { "cut short", bytes.left(bytes.size() - 30) },
        { "not an archive", QByteArray("{}\n") },
        { "without project.json", packOf(noProject) },
        { "an unsafe path", packOf({ { QStringLiteral("project.json"), "{}" }, { QStringLiteral("../x"), "x" } }) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("Broken.inkwarden"));
        writeFile(path, c.bytes);
        const auto opened = ArchiveFile::open(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_TRUE(opened.message().startsWith(QStringLiteral("Not a valid Inkwarden project file: ")))
            << opened.message().toStdString();
    }
    const auto missing = ArchiveFile::open(dir.filePath(QStringLiteral("Missing.inkwarden")));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().startsWith(QStringLiteral("Could not open the project file: ")));

    // An entry whose bytes no longer match its CRC-32 is refused when read.
    QByteArray damaged = bytes;
    // The search finds the picture's bytes because writeZip puts them into the archive
    // uncompressed. The entry's name is in lower case and cannot match.
    const qsizetype at = damaged.indexOf("PNGPNG");
    ASSERT_GE(at, 0);
    damaged[at] = 'X';
    writeFile(whole, damaged);
    // Opening must still succeed: the directory is intact, and the damage lies in the data, which
    // is checked when the entry is read.
    const auto archive = openArchive(whole);
    ASSERT_TRUE(archive);
    const auto png = std::find_if(archive->entries().begin(), archive->entries().end(),
        [](const BundleEntry &entry) { return entry.path == QStringLiteral("assets/map.png"); });
    ASSERT_NE(png, archive->entries().end());
    EXPECT_FALSE(archive->read(*png).ok());
}

// Each change gives exactly the bytes of a fresh pack of the changed files,
// both when the unchanged entries are copied as they are and when an archive
// laid out by another tool is packed anew.
TEST(ChangedBundle, GivesTheBytesOfAFreshPack)
{
    struct Case
    {
        const char *name;
        std::map<QString, QByteArray> written;
        QStringList removed;
    };
    const QByteArray changed("{\"id\": \"changed\"}\n");
    // A path in written replaces the entry if the archive has it and adds a new one otherwise. In
    // the last row objects/d.json grows from 12 to 100,000 bytes, so the entries after it are
    // copied to offsets far from their old ones.
    const std::vector<Case> cases {
        { "nothing", {}, {} },
        { "one entry in the middle", { { QStringLiteral("objects/d.json"), changed } }, {} },
        { "the first and the last entry",
            { { QStringLiteral("assets/map.png"), changed }, { QStringLiteral("taxonomy/c.json"), changed } }, {} },
        { "added between two kept entries", { { QStringLiteral("objects/c.json"), changed } }, {} },
        { "added before the first and after the last",
            { { QStringLiteral("a.md"), changed }, { QStringLiteral("zz/notes.md"), changed } }, {} },
        { "removed", {}, { QStringLiteral("objects/b.json"), QStringLiteral("taxonomy/c.json") } },
        { "changed, added and removed side by side",
            { { QStringLiteral("objects/d.json"), changed }, { QStringLiteral("objects/e.json"), changed } },
            { QStringLiteral("objects/f.json") } },
        { "a new entry past the size of the old one",
            { { QStringLiteral("objects/d.json"), QByteArray("x").repeated(100000) } }, {} },
    };
    for (const bool inPathOrder : { true, false }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inPathOrder ? "" : ", from an archive in another order"));
            QTemporaryDir dir;
            const QString from = dir.filePath(QStringLiteral("From.inkwarden"));
            const QString to = dir.filePath(QStringLiteral("To.inkwarden"));
            writeFile(from, packOf(startingFiles(), inPathOrder));
            const auto archive = openArchive(from);
            ASSERT_TRUE(archive);

            // The changes and the expected map are filled side by side, so that packing the map
            // afresh says what the rewrite must give.
            BundleChanges changes;
            Files expected = startingFiles();
            for (const auto &[path, bytes] : c.written) {
                changes.written.insert(path, bytes);
                expected[path] = bytes;
            }
            for (const QString &path : c.removed) {
                changes.removed.append(path);
                expected.erase(path);
            }
            QString digest;
            std::shared_ptr<const ArchiveLayout> layout;
            const auto written = writeChangedBundle(*archive, changes, to, nullptr, &digest, &layout);
            ASSERT_TRUE(written.ok()) << written.message().toStdString();
            EXPECT_EQ(readFile(to), packOf(expected));
            // The digest handed back by the write equals the one computed by opening the new file,
            // so a caller can keep it without reading the file again.
            EXPECT_EQ(digest, openArchive(to)->directoryDigest());
            EXPECT_EQ(readFile(from), packOf(startingFiles(), inPathOrder)) << "the old file was touched";

            // The layout the write gave stands for the new file: a further
            // change copied by it, without reading that file's directory,
            // is again exactly a fresh pack. (A file packed anew gives none:
            // the next write reads its directory.)
            if (!inPathOrder) {
                EXPECT_FALSE(layout);
                continue;
            }
            ASSERT_TRUE(layout);
            // This overload copies the kept entries through a file handle and a layout instead of
            // an ArchiveFile, so newFile must stay open until the call returns.
            QFile newFile(to);
            ASSERT_TRUE(newFile.open(QIODevice::ReadOnly));
            BundleChanges further;
            // In most cases this replaces objects/b.json, but in the case named "removed" the
            // first write dropped that entry, so there the same change adds it back.
            further.written.insert(QStringLiteral("objects/b.json"), "{\"id\": \"further\"}\n");
            expected[QStringLiteral("objects/b.json")] = "{\"id\": \"further\"}\n";
            const QString again = dir.filePath(QStringLiteral("Again.inkwarden"));
            std::shared_ptr<const ArchiveLayout> furtherLayout;
            ASSERT_TRUE(
                writeChangedBundle(newFile.handle(), *layout, further, again, nullptr, &digest, &furtherLayout).ok());
            EXPECT_EQ(readFile(again), packOf(expected));
            EXPECT_EQ(digest, openArchive(again)->directoryDigest());
            ASSERT_TRUE(furtherLayout);
            // The layout from the second write must agree with the directory read from disk, or a
            // third write based on it would copy from wrong places.
            EXPECT_EQ(
                furtherLayout->directoryOffset(), std::uint64_t(openArchive(again)->directory().directoryOffset()));
        }
    }
}

// The file is replaced only while it is the one the archive was opened
// from: another program's save in between is kept, and the save reports a
// conflict.
TEST(ChangedBundle, NeverReplacesAnotherProgramsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.inkwarden"));
    writeFile(path, packOf(startingFiles()));
    const auto archive = openArchive(path);
    ASSERT_TRUE(archive);
    const iw::app::filestore::FileStamp opened = archive->stamp();

    Files theirs = startingFiles();
    theirs[QStringLiteral("objects/d.json")] = "{\"id\": \"theirs\"}\n";
    // The other program's version is written as a separate file while the original still exists,
    // so the two have different inodes. Renaming it over the path then gives the same name with
    // another inode, as a save through a temporary file does.
    const QString side = dir.filePath(QStringLiteral("side"));
    writeFile(side, packOf(theirs));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(side, path));

    BundleReplacement replacement;
    // The callback gets the path of the displaced file and compares inodes. Here the displaced
    // file is theirs, so the answer is false and the write has to fail.
    replacement.isExpected
        = [opened](const QString &displaced) { return iw::app::filestore::fileStamp(displaced).inode == opened.inode; };
    BundleChanges changes;
    changes.written.insert(QStringLiteral("objects/b.json"), "{\"id\": \"mine\"}\n");
    const auto written = writeChangedBundle(*archive, changes, path, &replacement);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code(), iw::core::foundation::ErrorCode::conflict);
    // The path must hold their archive unchanged, without the edit to objects/b.json.
    EXPECT_EQ(readFile(path), packOf(theirs));
}
