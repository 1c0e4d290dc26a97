/*
 * Checks how project folders become bundles and backups, and how bundles are listed, read, hashed
 * and unpacked. Well-formed archives come from archiveOf, which goes through writeZip; rawArchive
 * writes the ZIP fields itself, so that sizes, names and directory records can be chosen freely.
 * The refusal tests run the same bad archive through several entry points and then check that no
 * output folder appeared. The backup tests compare archives with the files on disk and watch which
 * older archives survive.
 */
#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"
#include "app/persistence/crc32.h"
#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"
#include "app/workspace/workingcopy.h"
#include "support/appfixture.h"
#include "support/unreadablefile.h"

#include "app/persistence/deflatetestdata.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

// Creates three files that belong to the project and two hidden ones, .git/config and
// assets/.DS_Store, that must stay out of any archive. The folder lies inside dir, so it vanishes
// when the caller's QTemporaryDir is destroyed.
QString makeProjectFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("Novel"));
    writeFile(QDir(folder).filePath(QStringLiteral("project.json")), "{\n}\n");
    writeFile(QDir(folder).filePath(QStringLiteral("objects/b.json")), "{\"id\":\"b\"}\n");
    writeFile(QDir(folder).filePath(QStringLiteral("assets/Carte du monde \u2013 \u00e9t\u00e9.png")), "PNG");
    writeFile(QDir(folder).filePath(QStringLiteral(".git/config")), "hidden");
    writeFile(QDir(folder).filePath(QStringLiteral("assets/.DS_Store")), "hidden");
    return folder;
}

// Names and order are passed on as given, which lets a test pack names such as "../escape.json".
QByteArray archiveOf(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    std::vector<ZipFileEntry> zipEntries;
    for (const auto &[name, data] : entries)
        zipEntries.push_back({ name, data });
    return writeZip(zipEntries);
}

// A DEFLATE stream of "a" followed by `matches` copies of 258 bytes at
// distance 1, with one-bit codes: two bits of input per 258 bytes of output.
QByteArray runOfA(int matches)
{
    // DEFLATE packs plain numbers from their lowest bit and Huffman codes from their highest,
    // hence the separate calls bits and code.
    iw::test::DeflateBitWriter w;
    // A 1 marks the final block, and block type 2 announces code tables of its own.
    w.bits(1, 1).bits(2, 2);
    // The three counts are stored less their minimum: 286 - 257 = 29, 1 - 1 = 0 and 18 - 4 = 14.
    w.bits(29, 5).bits(0, 5).bits(14, 4); // 286 literal/length codes, 1 distance code, 18 code-length codes
    // Code-length codes in transmission order 16,17,18,0,8,7,9,6,10,5,11,4,12,3,13,2,14,1:
    // 0, 1, 2 and 18 get two bits (00, 01, 10, 11).
    const int clLengths[18] = { 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2 };
    // Each length takes three bits. The nonzero ones stand at positions 2, 3, 15 and 17 of the
    // transmission order, which are the symbols 18, 0, 2 and 1.
    for (int len : clLengths)
        w.bits(len, 3);
    // Symbol 18, code 11, repeats a zero length 11 to 138 times and stores the count less 11 in
    // seven bits. The 158 unused symbols from 98 to 255 therefore need two runs, 138 and 20.
    const auto zeros = [&](int n) { w.code(3, 2).bits(n - 11, 7); };
    zeros(97); // 0..96
    w.code(2, 2); // 'a' (97): length 2
    zeros(138);
    zeros(20); // 98..255
    w.code(2, 2); // end of block: length 2
    zeros(28); // 257..284
    w.code(1, 2); // 285 (length 258): length 1
    // The lengths written so far cover 97 + 1 + 158 + 1 + 28 + 1 = 286 literal/length symbols, as
    // announced; this last one belongs to the distance table.
    w.code(1, 2); // the one distance code: length 1
    // Codes: 285 -> 0, 'a' -> 10, end of block -> 11; distance 1 -> 0.
    w.code(2, 2);
    // Each round writes one bit for length 258 and one for distance 1. With 8,128 rounds that is
    // 16,256 bits, or 2,032 bytes.
    for (int i = 0; i < matches; ++i)
        w.code(0, 1).code(0, 1);
    // The end-of-block code closes the stream; without it the decoder would look for more symbols.
    w.code(3, 2);
    return w.result();
}

// ZIP stores its numbers in little-endian order, whatever the byte order of the machine running
// the test.
void put16(QByteArray &out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// What rawArchive is to write for one entry. The method, crc and size are claims that go into the
// headers as they stand, so they may disagree with the payload; the compressed size is the one
// field taken from the payload itself.
struct RawEntry
{
    QByteArray name;
    // ZIP method numbers: 0 is stored, 8 is deflated.
    int method = 0;
    QByteArray payload;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    // Further directory records that point at this entry's data.
    QList<QByteArray> aliases;
};

// An archive written field by field, so that directory records can claim what
// writeZip never writes: deflated data, and several records for one entry.
QByteArray rawArchive(const std::vector<RawEntry> &entries)
{
    // Local headers and data go to out, directory records to a second buffer. The directory
    // follows the last entry in the file, so it is appended when all entries are written.
    QByteArray out;
    QByteArray directory;
    for (const RawEntry &entry : entries) {
        // Taken before the local header is appended, so it is where this entry begins. The records
        // of all its aliases repeat it, which is how they come to share the same data.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // The 30-byte local header: signature, version, flags, method, time and date, CRC-32,
        // compressed size, full size, name length and extra length. Flags, times and the extra
        // length are zero.
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, static_cast<std::uint16_t>(entry.method));
        put32(out, 0);
        put32(out, entry.crc);
        put32(out, static_cast<std::uint32_t>(entry.payload.size()));
        put32(out, entry.size);
        put16(out, static_cast<std::uint16_t>(entry.name.size()));
        put16(out, 0);
        out += entry.name + entry.payload;
        // One record for the entry's own name and one for each alias, so 160 aliases give 161
        // records over one piece of data.
        for (const QByteArray &name : QList<QByteArray> { entry.name } + entry.aliases) {
            put32(directory, 0x02014b50);
            put16(directory, 20);
            put16(directory, 20);
            put16(directory, 0);
            put16(directory, static_cast<std::uint16_t>(entry.method));
            put32(directory, 0);
            put32(directory, entry.crc);
            put32(directory, static_cast<std::uint32_t>(entry.payload.size()));
            put32(directory, entry.size);
            put16(directory, static_cast<std::uint16_t>(name.size()));
            // Twelve zero bytes fill the fields between the name length and the offset: extra
            // length, comment length, disk number and the internal and external attributes.
            directory += QByteArray(12, '\0');
            put32(directory, offset);
            directory += name;
        }
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    // Counts the signatures in the finished directory. This holds as long as no name or field in
    // it contains the same four bytes.
    const auto records = static_cast<std::uint16_t>(directory.count(QByteArrayView("PK\x01\x02", 4)));
    out += directory;
    // The end record gives the number of records twice, for this disk and in total, then the size
    // and start of the directory, from which a reader finds the records.
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, records);
    put16(out, records);
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// An entry whose CRC-32 and size are true, so that a refusal can be put down to its name or to
// another entry.
RawEntry storedEntry(const QByteArray &name, const QByteArray &data)
{
    return { name, 0, data, iw::app::persistence::crc32(data), static_cast<std::uint32_t>(data.size()), {} };
}

} // namespace

TEST(Bundle, BuildsSortedDeterministicArchiveWithoutHiddenFiles)
{
    QTemporaryDir dir;
    const QString folder = makeProjectFolder(dir);
    auto first = buildProjectBundle(folder);
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    // A second build of the unchanged folder must give the same bytes.
    auto second = buildProjectBundle(folder);
    EXPECT_EQ(first.value(), second.value());

    ZipReader reader(first.value());
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.entryNames(),
        (QStringList { QStringLiteral("assets/Carte du monde \u2013 \u00e9t\u00e9.png"),
            QStringLiteral("objects/b.json"), QStringLiteral("project.json") }));

    // The folder "out" does not exist yet, so writing the bundle has to create it.
    const QString file = dir.filePath(QStringLiteral("out/Novel.inkwarden"));
    ASSERT_TRUE(writeProjectBundle(folder, file).ok());
    // Where unzip is installed it serves as an independent reader: with -t it unpacks each entry
    // in memory and compares the CRC-32.
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-t"), file });
        ASSERT_TRUE(unzip.waitForFinished());
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    }
}

TEST(Bundle, BuildErrors)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(buildProjectBundle(missing).message(),
        QStringLiteral("The project folder does not exist: %1").arg(QDir::toNativeSeparators(missing)));
    // The temporary folder itself exists but holds no project.json, which gives the second message
    // instead of the first.
    EXPECT_EQ(buildProjectBundle(dir.path()).message(),
        QStringLiteral("The folder is not an Inkwarden project (no project.json): %1")
            .arg(QDir::toNativeSeparators(dir.path())));
}

TEST(Bundle, EntryPathSafety)
{
    // The second string is the path handed back, null where the name must be refused. Backslashes
    // become slashes, so "objects\a.json" is accepted as objects/a.json while "\evil" counts as
    // absolute. Doubled slashes and "." parts are refused, not tidied up.
    const std::pair<const char *, const char *> cases[] = {
        { "objects/a.json", "objects/a.json" },
        { "objects\\a.json", "objects/a.json" },
        { "../evil.json", nullptr },
        { "objects/../../evil", nullptr },
        { "/etc/passwd", nullptr },
        { "\\evil", nullptr },
        { "C:/evil", nullptr },
        { "a//b", nullptr },
        { "a/./b", nullptr },
        { "a/", nullptr },
        { "", nullptr },
        { "objects/a\tb.json", nullptr },
        { "objects/a\x7f.json", nullptr },
        { "objects/a\xc2\x85.json", nullptr }, // U+0085, a C1 control
        { "objects/\xc3\xa9t\xc3\xa9.json", "objects/\xc3\xa9t\xc3\xa9.json" },
    };
    for (const auto &[name, expected] : cases) {
        const auto path = isSafeBundleEntryPath(QString::fromUtf8(name));
        if (expected)
            EXPECT_EQ(path, QString::fromUtf8(expected)) << name;
        else
            EXPECT_FALSE(path.has_value()) << name;
    }
    // The extension is compared without regard to case, two extensions are accepted, and it has to
    // be the last one in the name.
    EXPECT_TRUE(isBundlePath(QStringLiteral("/x/Book.INKWARDEN")));
    EXPECT_TRUE(isBundlePath(QStringLiteral("Book.inkwell")));
    EXPECT_FALSE(isBundlePath(QStringLiteral("Book.inkwarden.bak")));
}

// In the first four rows a valid project.json is present, so the other name is the reason for the
// refusal. The last row differs from a good archive by one capital letter: project.json is matched
// by exact case.
TEST(Bundle, ExtractRefusesUnsafeOrBrokenArchivesWhole)
{
    QTemporaryDir dir;
    const QByteArray json = "{}";
    struct Row
    {
        const char *name;
        std::vector<std::pair<QString, QByteArray>> entries;
    } rows[] = {
        { "parent component",
            { { QStringLiteral("project.json"), json }, { QStringLiteral("../escape.json"), json } } },
        { "absolute", { { QStringLiteral("project.json"), json }, { QStringLiteral("/tmp/escape.json"), json } } },
        { "drive letter", { { QStringLiteral("project.json"), json }, { QStringLiteral("C:\\escape.json"), json } } },
        { "backslash parent",
            { { QStringLiteral("project.json"), json }, { QStringLiteral("..\\escape.json"), json } } },
        { "no project.json", { { QStringLiteral("Project.json"), json } } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = dir.filePath(QString::fromUtf8(row.name) + QStringLiteral(".inkwarden"));
        writeFile(file, archiveOf(row.entries));
        const QString destination = dir.filePath(QStringLiteral("out-") + QString::fromUtf8(row.name));
        const auto result = extractProjectBundle(file, destination);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.message(),
            QStringLiteral("Not a valid Inkwarden project file: %1").arg(QDir::toNativeSeparators(file)));
        // The destination must not even be created, so the names are checked before the first
        // write. The next check looks where "../escape.json" would have landed, beside the
        // destination folder.
        EXPECT_FALSE(QFile::exists(destination));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.json"))));
    }
    const QString garbage = dir.filePath(QStringLiteral("garbage.inkwarden"));
    writeFile(garbage, "not a zip at all");
    EXPECT_FALSE(extractProjectBundle(garbage, dir.filePath(QStringLiteral("g"))).ok());
}

// A native path ends at a NUL: a name holding one must make the whole archive
// unusable, or "project.json\0.txt" would overwrite the checked project.json
// and a name starting with NUL would fail after other files were written.
TEST(Bundle, ControlCharactersInNamesInvalidateTheWholeArchive)
{
    QTemporaryDir dir;
    // Names with a NUL are given with their length, as the plain constructor would stop at the
    // NUL. "project.json", the NUL and ".txt" make 12 + 1 + 4 = 17 bytes.
    const struct
    {
        const char *label;
        QByteArray name;
    } rows[] = {
        { "NUL inside a name", QByteArray("objects/a\0b.json", 16) },
        { "NUL before a suffix of project.json", QByteArray("project.json\0.txt", 17) },
        { "NUL first", QByteArray("\0lead.json", 10) },
        { "line feed", QByteArray("objects/a\nb.json") },
        { "escape", QByteArray("objects/\x1b[2J.json") },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        // Guards the table itself: without its length the name that starts with NUL would be empty
        // and the row would test something else.
        ASSERT_TRUE(row.name.size() > 8);
        // The bad name comes last, after two good entries, so code that writes files as it meets
        // them would leave some behind and be caught below.
        const QByteArray archive = rawArchive({ storedEntry("project.json", "{}"),
            storedEntry("objects/first.json", "{\"id\":1}"), storedEntry(row.name, "{\"evil\":true}") });
        // The ZIP reader lists all three names, so the refusals that follow come from the rules
        // for bundles and not from a broken archive.
        ASSERT_EQ(ZipReader(archive).entryNames().size(), 3);
        EXPECT_FALSE(readBundleEntries(archive).has_value());
        EXPECT_FALSE(hashBundleEntries(archive).has_value());

        const QString file = dir.filePath(QStringLiteral("names.inkwarden"));
        writeFile(file, archive);
        const QString out = dir.filePath(QStringLiteral("out"));
        const auto result = extractProjectBundle(file, out);
        EXPECT_EQ(result.message(),
            QStringLiteral("Not a valid Inkwarden project file: %1").arg(QDir::toNativeSeparators(file)));
        EXPECT_FALSE(QFile::exists(out)) << "nothing is extracted";
    }
}

// Directory records of a few kilobytes that all point at one deflated entry
// claim far more than the budget: every path that reads a bundle refuses it
// from the claims, before inflating anything.
TEST(Bundle, ClaimsPastTheBudgetAreRefusedBeforeInflating)
{
    QTemporaryDir dir;
    const int matches = 8128; // "a" and 8,128 x 258 bytes: 2,097,025 bytes from 2 KB
    const QByteArray stream = runOfA(matches);
    // The unpacked text, needed for a true CRC-32 and size: with these the single entry is valid
    // and the first row can succeed.
    const QByteArray plain(1 + 258 * matches, 'a');
    RawEntry blob { "objects/blob.json", 8, stream, iw::app::persistence::crc32(plain),
        static_cast<std::uint32_t>(plain.size()), {} };
    RawEntry overlapping = blob;
    // Together with the entry's own record this makes 161 claims of 2,097,025 bytes, 337,621,025
    // in all, although the data is stored once.
    for (int i = 0; i < 160; ++i)
        overlapping.aliases.append("objects/blob.json"); // 160 x 2 MiB = 320 MiB claimed
    RawEntry oversized = blob;
    oversized.name = "assets/huge.bin";
    // The claim is 68,157,440 bytes while the stream still unpacks to about 2 MiB, so the refusal
    // has to rest on the claimed size.
    oversized.size = 65 * 1024 * 1024; // past the 64 MiB a compressed entry may claim

    const struct
    {
        const char *label;
        std::vector<RawEntry> entries;
        bool usable;
    } rows[] = {
        { "one record for the entry", { storedEntry("project.json", "{}"), blob }, true },
        { "overlapping records past the budget", { storedEntry("project.json", "{}"), overlapping }, false },
        { "a compressed entry past the per-entry limit", { storedEntry("project.json", "{}"), oversized }, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        const QByteArray archive = rawArchive(row.entries);
        // Shows how little input is needed. Even the overlapping row has 161 records of 46 + 17 =
        // 63 bytes, 10,143 in all, plus a stream of about 2 KB.
        EXPECT_LT(archive.size(), 16 * 1024);
        const auto texts = readBundleEntries(archive);
        EXPECT_EQ(texts.has_value(), row.usable);
        EXPECT_EQ(hashBundleEntries(archive).has_value(), row.usable);
        // The text is all ASCII, so its length in characters equals the number of unpacked bytes.
        if (texts) {
            EXPECT_EQ(texts->value(QStringLiteral("objects/blob.json")).size(), plain.size());
        }

        const QString file = dir.filePath(QString::fromUtf8(row.label) + QStringLiteral(".inkwarden"));
        writeFile(file, archive);
        const QString invalid
            = QStringLiteral("Not a valid Inkwarden project file: %1").arg(QDir::toNativeSeparators(file));
        const QString out = dir.filePath(QStringLiteral("out-") + QString::fromUtf8(row.label));
        const auto extracted = extractProjectBundle(file, out);
        EXPECT_EQ(extracted.ok(), row.usable) << extracted.message().toStdString();
        if (!row.usable) {
            EXPECT_EQ(extracted.message(), invalid);
            EXPECT_FALSE(QFile::exists(out));
        }

        // Opening a bundle as a working copy is another way in, and it must refuse the same
        // archives with the same message as extraction.
        iw::app::workspace::WorkingCopyPaths paths { dir.filePath(QStringLiteral("copies")),
            dir.filePath(QStringLiteral("backups")), QStringLiteral("20261213-120000000") };
        const auto copy = iw::app::workspace::prepareWorkingCopy(file, paths);
        EXPECT_EQ(copy.ok(), row.usable);
        if (!row.usable) {
            EXPECT_EQ(copy.message(), invalid);
        }
    }
}

TEST(Bundle, ExtractNormalizesSkipsHiddenAndNeedsEmptyDestination)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.inkwarden"));
    // The archive holds a folder entry without data, a name with a backslash, a file in a hidden
    // folder and project.json. None of them makes it invalid: the backslash name is normalized and
    // the hidden file is left out.
    writeFile(file,
        archiveOf({ { QStringLiteral("assets/"), QByteArray() }, { QStringLiteral("objects\\a.json"), "{\"a\":1}" },
            { QStringLiteral(".hidden/x.json"), "{}" }, { QStringLiteral("project.json"), "{}" } }));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(extractProjectBundle(file, out).ok());
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("objects/a.json"))), QByteArray("{\"a\":1}"));
    EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral(".hidden"))));
    // The first extraction filled the folder, so the same call now fails. Unpacking over existing
    // files could mix two projects.
    EXPECT_EQ(extractProjectBundle(file, out).message(),
        QStringLiteral("The extraction folder is not empty: %1").arg(QDir::toNativeSeparators(out)));
}

TEST(Bundle, ReadAndHashEntries)
{
    // The two readers share the archive between them: project.json comes back as text with CRLF
    // turned into LF, while the picture is left to the hashes. Its bytes include a line ending and
    // 0xff, which is not valid UTF-8.
    const QByteArray archive = archiveOf(
        { { QStringLiteral("project.json"), "{\r\n}\r\n" }, { QStringLiteral("assets/a.png"), "\r\n\xff" } });
    const auto texts = readBundleEntries(archive);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->value(QStringLiteral("project.json")), QStringLiteral("{\n}\n"));
    EXPECT_FALSE(texts->contains(QStringLiteral("assets/a.png")));
    const auto hashes = hashBundleEntries(archive);
    ASSERT_TRUE(hashes.has_value());
    EXPECT_EQ(hashes->keys(), QStringList { QStringLiteral("assets/a.png") });
    EXPECT_FALSE(readBundleEntries("junk").has_value());
    EXPECT_EQ(
        sha256Hex(QByteArray()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

// A small archive that claims to unpack to far more than a sane multiple of
// its own size is refused before anything is written. The budget is scaled
// down so the archive needs a few megabytes: the same file unpacks under the
// default budget, so only the budget refuses it.
TEST(Bundle, ExtractRefusesArchivesPastTheExpansionBudget)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bomb.inkwarden"));
    // Python writes the archive because writeZip does not deflate. Six blobs of 1 MiB of zeros
    // shrink to almost nothing.
    const QString script = QStringLiteral("import zipfile,sys\n"
                                          "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                                          "z.writestr('project.json','{}')\n"
                                          "for i in range(6): z.writestr('assets/blob%d.bin'%i, b'\\0'*(1024*1024))\n"
                                          "z.close()\n");
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, file });
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0);
    const qint64 archiveSize = QFileInfo(file).size();
    // 6 MiB divided by 100 is about 62,914 bytes, so the archive must be smaller than that for the
    // reduced budget to refuse it.
    ASSERT_LT(archiveSize * 100, 6 * 1024 * 1024) << "the blobs must expand past 100 times the archive";

    // The 6 MiB claimed lies above both 100 times the archive and 1 MiB, the two numbers given
    // here.
    const ExpansionBudget small { 100, 1024 * 1024 };
    const QString refused = dir.filePath(QStringLiteral("refused"));
    const auto extracted = extractProjectBundle(file, refused, small);
    EXPECT_EQ(extracted.message(),
        QStringLiteral("Not a valid Inkwarden project file: %1").arg(QDir::toNativeSeparators(file)));
    EXPECT_FALSE(QFile::exists(refused));
    // Listing applies the budget as well, so a caller that never extracts gets the same refusal.
    EXPECT_FALSE(listBundleEntries(ZipReader(readFile(file)), small).has_value());

    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(extractProjectBundle(file, unpacked).ok());
    EXPECT_EQ(QFileInfo(QDir(unpacked).filePath(QStringLiteral("assets/blob5.bin"))).size(), 1024 * 1024);
}

TEST(Backup, WritesPrunesAndSkipsItself)
{
    QTemporaryDir dir;
    const QString folder = makeProjectFolder(dir);
    // The backups lie inside the project folder on purpose: an archive that took them in would
    // grow with each backup.
    const QString backups = QDir(folder).filePath(QStringLiteral("backups/Novel"));
    // This name also begins with "Novel-" but belongs to another project, so it must be neither
    // counted nor pruned.
    writeFile(QDir(backups).filePath(QStringLiteral("Novel-Other-1.iwbackup")), "other project");
    // The number is padded to two digits, giving 000000000 to 000000014, so that sorting by name
    // is sorting by time.
    for (int i = 0; i < 15; ++i)
        writeFile(
            QDir(backups).filePath(QStringLiteral("Novel-20260101-0000000%1.iwbackup").arg(i, 2, 10, QChar(u'0'))),
            "old");

    const BackupResult result
        = writeBackup(folder, backups, QStringLiteral("Novel"), QStringLiteral("20261213-101010123"), 15);
    ASSERT_FALSE(result.path.isEmpty());
    EXPECT_TRUE(result.path.endsWith(QStringLiteral("Novel-20261213-101010123.iwbackup")));
    // Fifteen old archives and the new one make 16. With a limit of 15 one has to go, the lowest
    // in name order, 000000000.
    EXPECT_EQ(result.prunedCount, 1);
    EXPECT_FALSE(QFile::exists(QDir(backups).filePath(QStringLiteral("Novel-20260101-000000000.iwbackup"))));
    EXPECT_TRUE(QFile::exists(QDir(backups).filePath(QStringLiteral("Novel-Other-1.iwbackup"))));

    ZipReader reader(readFile(result.path));
    ASSERT_TRUE(reader.isValid());
    for (const QString &name : reader.entryNames())
        EXPECT_FALSE(name.startsWith(QStringLiteral("backups/"))) << name.toStdString();
    // A limit of 0 removes nothing; it does not mean that no archive may stay.
    EXPECT_EQ(pruneBackups(backups, QStringLiteral("Novel"), 0), 0);

    QTemporaryDir hiddenOnly;
    // With nothing but a hidden file there is nothing to back up, and the result has an empty
    // path.
    writeFile(hiddenOnly.filePath(QStringLiteral(".git/x")), "x");
    EXPECT_TRUE(writeBackup(hiddenOnly.path(), backups, QStringLiteral("H"), QStringLiteral("1"), 15).path.isEmpty());
}

// A backup holds the project's files, never a version-control folder or
// other hidden files and folders kept next to them.
TEST(Backup, LeavesOutHiddenFilesAndFolders)
{
    struct BackupFileCase
    {
        const char *path;
        bool backedUp;
    };
    // A file is left out when any part of its path starts with a dot, as in
    // objects/.pending/b.json. A dot further inside a name, as in notes.v2, does not hide it.
    const BackupFileCase cases[] = {
        { "project.json", true },
        { "objects/a.json", true },
        { "assets/map.png", true },
        { "notes.v2/readme.txt", true },
        { ".git/config", false },
        { ".git/objects/ab/cdef", false },
        { ".gitignore", false },
        { "assets/.DS_Store", false },
        { "objects/.pending/b.json", false },
    };
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Novel"));
    QStringList expected;
    for (const BackupFileCase &c : cases) {
        // Each file holds its own path as content, so reading the entries back shows that every
        // name kept its own bytes.
        writeFile(QDir(folder).filePath(QString::fromLatin1(c.path)), QByteArray(c.path));
        if (c.backedUp)
            expected.append(QString::fromLatin1(c.path));
    }
    // The archive lists its entries in path order, so the expected names need the same order
    // before they are compared.
    expected.sort();
    const BackupResult result = writeBackup(
        folder, dir.filePath(QStringLiteral("backups")), QStringLiteral("Novel"), QStringLiteral("1"), 15);
    ASSERT_FALSE(result.path.isEmpty()) << result.error.toStdString();
    const ZipReader reader(readFile(result.path));
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.entryNames(), expected);
    for (const QString &name : expected)
        EXPECT_EQ(reader.read(name), std::optional<QByteArray>(name.toUtf8())) << name.toStdString();
}

// The archive written file by file holds exactly the bytes writeZip gives
// the files read at once, names and sizes of every kind included.
TEST(Backup, ArchiveIsTheZipOfTheFilesInPathOrder)
{
    struct BackupFileCase
    {
        const char *name;
        QString path;
        QByteArray bytes;
    };
    // The large file has 307,203 bytes, three past a multiple of 1,024, so copying in blocks ends
    // on a partial one. The empty file checks the opposite end.
    const BackupFileCase cases[] = {
        { "project file", QStringLiteral("project.json"), "{\n}\n" },
        { "empty file", QStringLiteral("objects/empty.json"), QByteArray() },
        { "file larger than a write buffer", QStringLiteral("objects/big.json"), QByteArray(300 * 1024 + 3, 'b') },
        { "name beyond ASCII", QStringLiteral("assets/Carte du monde \u2013 \u00e9t\u00e9.png"), "PNG" },
        { "deep folder", QStringLiteral("a/b/c/d/notes.md"), "# Notes\n" },
    };
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Novel"));
    for (const BackupFileCase &c : cases)
        writeFile(QDir(folder).filePath(c.path), c.bytes);
    const auto collected = collectProjectFiles(folder, QString());
    ASSERT_TRUE(collected.ok());
    ASSERT_EQ(collected->size(), std::size(cases));
    // The entries keep the order collectProjectFiles returned them in, and the backup must use
    // that same order to match byte for byte.
    std::vector<ZipFileEntry> entries;
    for (const auto &[name, data] : *collected)
        entries.push_back({ name, data });

    const BackupResult result = writeBackup(
        folder, dir.filePath(QStringLiteral("backups")), QStringLiteral("Novel"), QStringLiteral("1"), 15);
    ASSERT_FALSE(result.path.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(readFile(result.path), writeZip(entries));
    const ZipReader reader(readFile(result.path));
    // Reading the files back by name checks the content itself, which the comparison above cannot
    // do if both writers make the same mistake.
    for (const BackupFileCase &c : cases)
        EXPECT_EQ(reader.read(c.path), std::optional<QByteArray>(c.bytes)) << c.name;
}

// A file that cannot be read fails the backup without touching the archives
// already there, and leaves no part-written archive behind.
TEST(Backup, ReadFailureKeepsTheEarlierArchives)
{
    QTemporaryDir dir;
    const QString folder = makeProjectFolder(dir);
    const QString notes = QDir(folder).filePath(QStringLiteral("notes.md"));
    writeFile(notes, "only copy");
    const QString backups = dir.filePath(QStringLiteral("backups"));
    // A first backup made while all files are readable is the archive that the failed one must
    // leave alone.
    const BackupResult first
        = writeBackup(folder, backups, QStringLiteral("Novel"), QStringLiteral("20261213-101010123"), 15);
    ASSERT_FALSE(first.path.isEmpty()) << first.error.toStdString();
    const QByteArray firstBytes = readFile(first.path);

    // Takes effect from here on. Where the file stays readable in spite of it, active() is false
    // and the test is skipped, since the backup would simply succeed.
    iw::test::UnreadableFile unreadable(notes);
    if (!unreadable.active())
        GTEST_SKIP() << "cannot make a file unreadable here";
    // The limit is 1, so a run that pruned in spite of the failure could delete the first archive,
    // the one good copy.
    const BackupResult failed = writeBackup(folder, backups, QStringLiteral("Novel"), QStringLiteral("2"), 1);
    EXPECT_TRUE(failed.path.isEmpty());
    EXPECT_EQ(failed.error, QStringLiteral("Could not read a project file: %1").arg(QDir::toNativeSeparators(notes)));
    EXPECT_EQ(failed.prunedCount, 0);
    // Hidden files are listed too, so a part-written archive under a name starting with a dot
    // would also show up.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(first.path).fileName() });
    EXPECT_EQ(readFile(first.path), firstBytes);
}
