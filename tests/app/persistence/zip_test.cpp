#include "app/persistence/bundle.h"
#include "app/persistence/crc32.h"
#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"

#include "app/persistence/deflatetestdata.h"
#include "app/persistence/ziptools.h"
#include "support/appfixture.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <random>

using namespace iw::app::persistence;

namespace {

std::uint16_t u16At(const QByteArray &data, qsizetype pos)
{
    return qFromLittleEndian<std::uint16_t>(data.constData() + pos);
}

std::uint32_t u32At(const QByteArray &data, qsizetype pos)
{
    return qFromLittleEndian<std::uint32_t>(data.constData() + pos);
}

void set16(QByteArray &data, qsizetype pos, std::uint16_t value)
{
    qToLittleEndian(value, data.data() + pos);
}

void set32(QByteArray &data, qsizetype pos, std::uint32_t value)
{
    qToLittleEndian(value, data.data() + pos);
}

// Offsets of the records of an archive from writeZip with small entries.
qsizetype endRecordOf(const QByteArray &archive)
{
    return archive.size() - 22;
}

qsizetype centralDirectoryOf(const QByteArray &archive)
{
    return u32At(archive, endRecordOf(archive) + 16);
}

qsizetype centralEntry(const QByteArray &archive, int index)
{
    qsizetype pos = centralDirectoryOf(archive);
    for (int i = 0; i < index; ++i)
        pos += 46 + u16At(archive, pos + 28) + u16At(archive, pos + 30) + u16At(archive, pos + 32);
    return pos;
}

// A one-entry archive with a raw payload and whatever the headers claim, to
// give the reader entries that writeZip never makes (deflated, lying sizes).
QByteArray archiveWithRawEntry(
    const QByteArray &name, int method, const QByteArray &payload, std::uint32_t crc, std::uint32_t uncompressedSize)
{
    QByteArray out(30, '\0');
    set32(out, 0, 0x04034b50);
    set16(out, 4, 20);
    set16(out, 8, static_cast<std::uint16_t>(method));
    set32(out, 14, crc);
    set32(out, 18, static_cast<std::uint32_t>(payload.size()));
    set32(out, 22, uncompressedSize);
    set16(out, 26, static_cast<std::uint16_t>(name.size()));
    out += name + payload;
    const auto directory = static_cast<std::uint32_t>(out.size());
    QByteArray central(46, '\0');
    set32(central, 0, 0x02014b50);
    set16(central, 4, 20);
    set16(central, 6, 20);
    set16(central, 10, static_cast<std::uint16_t>(method));
    set32(central, 16, crc);
    set32(central, 20, static_cast<std::uint32_t>(payload.size()));
    set32(central, 24, uncompressedSize);
    set16(central, 28, static_cast<std::uint16_t>(name.size()));
    out += central + name;
    QByteArray end(22, '\0');
    set32(end, 0, 0x06054b50);
    set16(end, 8, 1);
    set16(end, 10, 1);
    set32(end, 12, static_cast<std::uint32_t>(out.size()) - directory);
    set32(end, 16, directory);
    return out + end;
}

std::vector<ZipFileEntry> sampleEntries()
{
    QByteArray binary;
    for (int i = 0; i < 512; ++i)
        binary.append(static_cast<char>(i));
    return {
        { QStringLiteral("project.json"), QByteArrayLiteral("{\n  \"name\": \"Saga\"\n}\n") },
        { QStringLiteral("objects/0f8fad5b-d9cb-469f-a165-70867728950e.json"), QByteArrayLiteral("{}") },
        { QStringLiteral("assets/"), QByteArray() },
        { QStringLiteral("assets/map.bin"), binary },
        { QStringLiteral("empty.txt"), QByteArray() },
    };
}

} // namespace

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(crc32(QByteArray()), 0u);
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32("hello"), 0x3610A686u);
    // Pieces chain into the checksum of the whole, whatever the split.
    const QByteArray text = iw::test::sampleProjectText(1000, 1);
    for (qsizetype cut : { 0, 1, 7, 8, 9, 500, 999 })
        EXPECT_EQ(crc32(text.mid(cut), crc32(text.left(cut))), crc32(text)) << cut;
}

TEST(ZipWriter, EmptyListGivesTheBareEndRecord)
{
    const QByteArray expected = QByteArray::fromHex("504b0506") + QByteArray(18, '\0');
    EXPECT_EQ(writeZip({}), expected);
}

TEST(ZipWriter, AsciiArchiveHasTheClassicLayout)
{
    const QByteArray expected = QByteArray::fromHex(
        // local header: version 20, flags 0, stored, 00:00 on 1980-01-01, CRC, sizes, name length
        "504b0304"
        "1400"
        "0000"
        "0000"
        "0000"
        "2100"
        "86a61036"
        "05000000"
        "05000000"
        "0500"
        "0000"
        "612e747874"
        "68656c6c6f"
        // central directory entry, local header at 0
        "504b0102"
        "1400"
        "1400"
        "0000"
        "0000"
        "0000"
        "2100"
        "86a61036"
        "05000000"
        "05000000"
        "0500"
        "0000"
        "0000"
        "0000"
        "0000"
        "00000000"
        "00000000"
        "612e747874"
        // end record: 1 entry, directory of 51 bytes at 40
        "504b0506"
        "0000"
        "0000"
        "0100"
        "0100"
        "33000000"
        "28000000"
        "0000");
    EXPECT_EQ(writeZip({ { QStringLiteral("a.txt"), QByteArrayLiteral("hello") } }), expected);
}

TEST(ZipWriter, SameEntriesGiveSameBytesAndReadBackInOrder)
{
    const std::vector<ZipFileEntry> entries = sampleEntries();
    const QByteArray archive = writeZip(entries);
    EXPECT_EQ(writeZip(entries), archive);

    const ZipReader reader(archive);
    ASSERT_TRUE(reader.isValid());
    QStringList names;
    for (const ZipFileEntry &entry : entries) {
        names.append(entry.name);
        EXPECT_EQ(reader.read(entry.name), std::optional<QByteArray>(entry.data)) << entry.name.toStdString();
    }
    EXPECT_EQ(reader.entryNames(), names);
}

TEST(ZipWriter, NonAsciiNamesCarryTheUtf8Flag)
{
    const QString accented = QStringLiteral(u"Carte du monde – été.png");
    const QByteArray archive = writeZip({ { QStringLiteral("plain.txt"), "a" }, { accented, "b" } });
    const qsizetype secondLocal = 30 + 9 + 1;
    EXPECT_EQ(u16At(archive, 6), 0) << "ASCII name, local header";
    EXPECT_EQ(u16At(archive, secondLocal + 6), 0x0800) << "UTF-8 name, local header";
    EXPECT_EQ(u16At(archive, centralEntry(archive, 0) + 8), 0) << "ASCII name, central directory";
    EXPECT_EQ(u16At(archive, centralEntry(archive, 1) + 8), 0x0800) << "UTF-8 name, central directory";
    EXPECT_EQ(u16At(archive, centralEntry(archive, 0) + 4), 20) << "ASCII name: made on MS-DOS";
    EXPECT_EQ(u16At(archive, centralEntry(archive, 1) + 4), 0x0314) << "UTF-8 name: made on Unix";
    EXPECT_EQ(u32At(archive, centralEntry(archive, 1) + 38), 0100644u << 16) << "UTF-8 name: rw-r--r--";
    EXPECT_EQ(ZipReader(archive).entryNames(), QStringList({ QStringLiteral("plain.txt"), accented }));
}

// The length field holds 65,535 bytes; a longer name is cut before the
// character that would not fit, so the stored name is still valid UTF-8.
TEST(ZipWriter, OverlongNameIsCutBeforeACharacter)
{
    const struct
    {
        const char *name;
        QString entryName;
        int storedBytes;
    } cases[] = {
        { "two-byte characters, odd limit", QString(35'000, QChar(0x00E9)), 65'534 },
        { "two-byte characters after one ASCII byte", u'a' + QString(35'000, QChar(0x00E9)), 65'535 },
        { "three-byte characters ending on the limit", QString(30'000, QChar(0x20AC)), 65'535 },
        { "four-byte characters", u'x' + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(20'000), 65'533 },
        { "ASCII", QString(70'000, u'n'), 65'535 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray archive = writeZip({ { c.entryName, "x" } });
        EXPECT_EQ(u16At(archive, 26), c.storedBytes);
        EXPECT_EQ(u16At(archive, centralEntry(archive, 0) + 28), c.storedBytes);
        const QByteArray stored = archive.mid(30, c.storedBytes);
        EXPECT_TRUE(QString::fromUtf8(stored).toUtf8() == stored) << "the stored name is valid UTF-8";
        const ZipReader reader(archive);
        ASSERT_EQ(reader.entryNames().size(), 1);
        EXPECT_TRUE(c.entryName.startsWith(reader.entryNames().first()));
        EXPECT_EQ(reader.read(reader.entryNames().first()), std::optional<QByteArray>("x"));
    }
}

TEST(ZipWriter, MoreThan65535EntriesUseZip64Records)
{
    std::vector<ZipFileEntry> entries;
    for (int i = 0; i < 70'000; ++i)
        entries.push_back({ QStringLiteral("objects/%1.json").arg(i), QByteArray::number(i) });
    const QByteArray archive = writeZip(entries);

    const qsizetype end = archive.size() - 22;
    EXPECT_EQ(u32At(archive, end), 0x06054b50u);
    EXPECT_EQ(u16At(archive, end + 10), 0xFFFF) << "the classic count defers to the ZIP64 record";
    EXPECT_EQ(u32At(archive, end - 20), 0x07064b50u) << "ZIP64 locator";
    const qsizetype zip64End = qFromLittleEndian<qint64>(archive.constData() + end - 20 + 8);
    EXPECT_EQ(u32At(archive, zip64End), 0x06064b50u);
    EXPECT_EQ(qFromLittleEndian<qint64>(archive.constData() + zip64End + 32), 70'000);

    const ZipReader reader(archive);
    ASSERT_TRUE(reader.isValid());
    ASSERT_EQ(reader.entryNames().size(), 70'000);
    for (int i : { 0, 1, 65'534, 65'535, 65'536, 69'999 }) {
        EXPECT_EQ(reader.entryNames().at(i), entries[i].name);
        EXPECT_EQ(reader.read(entries[i].name), std::optional<QByteArray>(entries[i].data)) << i;
    }

    // At the classic limit nothing changes.
    entries.resize(65'535);
    const QByteArray classic = writeZip(entries);
    EXPECT_EQ(u16At(classic, classic.size() - 22 + 10), 65'535);
    EXPECT_NE(u32At(classic, classic.size() - 42), 0x07064b50u);
    EXPECT_EQ(ZipReader(classic).entryNames().size(), 65'535);
}

// An entry over 4 GiB, or one that starts past 4 GiB, keeps its size or
// offset in a ZIP64 extra field of its directory entry, whose length field
// must cover exactly the numbers it holds or every later entry is misread.
// The writer is made to treat small numbers as large, so the archive is small
// enough to read back whole, here and in Python's zipfile.
TEST(ZipWriter, LargeSizesAndOffsetsGoThroughZip64ExtraFields)
{
    const std::vector<ZipFileEntry> entries = {
        { QStringLiteral("big.bin"), QByteArray(1000, 'b') },
        { QStringLiteral("small.txt"), QByteArrayLiteral("small") },
        { QStringLiteral("empty.txt"), QByteArray() },
    };
    struct Zip64Case
    {
        const char *name;
        std::uint64_t zip64From;
        // Per entry: its size and its offset are past the limit.
        std::vector<std::pair<bool, bool>> large;
    };
    const Zip64Case cases[] = {
        { "every size and offset", 0, { { true, true }, { true, true }, { true, true } } },
        { "the first entry's size, the later ones' offsets", 500,
            { { true, false }, { false, true }, { false, true } } },
        { "nothing", 0xFFFFFFFF, { { false, false }, { false, false }, { false, false } } },
    };
    const auto python = iw::test::findTool(QStringLiteral("python3"));
    for (const Zip64Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QByteArray> pieces = writeZipPiecesWithZip64From(entries, c.zip64From);
        QByteArray archive;
        for (const QByteArray &piece : pieces)
            archive += piece;

        // Walk the directory by the lengths it gives.
        const QByteArray &directory = pieces.back();
        qsizetype pos = 0;
        bool anyZip64 = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            ASSERT_EQ(u32At(directory, pos), 0x02014b50u) << "entry " << i;
            const auto [largeSize, largeOffset] = c.large[i];
            anyZip64 = anyZip64 || largeSize || largeOffset;
            EXPECT_EQ(u32At(directory, pos + 20) == 0xFFFFFFFFu, largeSize) << "entry " << i;
            EXPECT_EQ(u32At(directory, pos + 42) == 0xFFFFFFFFu, largeOffset) << "entry " << i;
            const std::uint16_t numbers = (largeSize ? 2 : 0) + (largeOffset ? 1 : 0);
            const std::uint16_t extra = u16At(directory, pos + 30);
            const qsizetype name = u16At(directory, pos + 28);
            if (numbers == 0) {
                EXPECT_EQ(extra, 0) << "entry " << i;
            } else {
                EXPECT_EQ(extra, 4 + 8 * numbers) << "entry " << i;
                EXPECT_EQ(u16At(directory, pos + 46 + name), 0x0001) << "entry " << i;
                EXPECT_EQ(u16At(directory, pos + 46 + name + 2), 8 * numbers) << "entry " << i;
            }
            pos += 46 + name + extra + u16At(directory, pos + 32);
        }
        EXPECT_EQ(u32At(directory, pos), anyZip64 ? 0x06064b50u : 0x06054b50u) << "the directory ends here";

        const ZipReader reader(archive);
        ASSERT_TRUE(reader.isValid());
        ASSERT_EQ(reader.entryNames().size(), static_cast<qsizetype>(entries.size()));
        for (const ZipFileEntry &entry : entries)
            EXPECT_EQ(reader.read(entry.name), std::optional<QByteArray>(entry.data)) << entry.name.toStdString();

        if (python) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("zip64.zip"));
            iw::test::writeFile(path, archive);
            const auto run = iw::test::runTool(*python,
                { QStringLiteral("-c"),
                    QStringLiteral("import sys, zipfile\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "assert z.testzip() is None\n"
                                   "print(','.join('%s=%d' % (i.filename, len(z.read(i))) for i in z.infolist()))\n"),
                    path });
            EXPECT_EQ(run.exitCode, 0) << run.err.constData();
            EXPECT_EQ(run.out.trimmed(), QByteArray("big.bin=1000,small.txt=5,empty.txt=0"));
        }
    }
}

// Some writers leave out the ZIP64 records past 65,535 entries: the 16-bit
// count wraps while the directory's size and offset stay right (Info-ZIP's
// unzip accepts such files). Every entry must still be found, project.json
// included, which sorts after the first 65,536 object files.
TEST(ZipReader, WrappedCountsReadTheWholeDirectory)
{
    std::vector<ZipFileEntry> entries;
    for (int i = 0; i < 70'000; ++i)
        entries.push_back({ QStringLiteral("objects/%1.json").arg(i, 5, 10, QLatin1Char('0')), QByteArray::number(i) });
    entries.push_back({ QStringLiteral("project.json"), "{}" });
    const QByteArray zip64 = writeZip(entries);

    // The same archive with its ZIP64 records dropped and a classic end
    // record whose counts hold the low 16 bits.
    const qsizetype locator = zip64.size() - 22 - 20;
    ASSERT_EQ(u32At(zip64, locator), 0x07064b50u);
    const qsizetype zip64End = qFromLittleEndian<qint64>(zip64.constData() + locator + 8);
    const auto directorySize = qFromLittleEndian<quint64>(zip64.constData() + zip64End + 40);
    const auto directoryOffset = qFromLittleEndian<quint64>(zip64.constData() + zip64End + 48);
    QByteArray end(22, '\0');
    set32(end, 0, 0x06054b50);
    set16(end, 8, static_cast<std::uint16_t>(entries.size() & 0xFFFF));
    set16(end, 10, static_cast<std::uint16_t>(entries.size() & 0xFFFF));
    set32(end, 12, static_cast<std::uint32_t>(directorySize));
    set32(end, 16, static_cast<std::uint32_t>(directoryOffset));
    const QByteArray wrapped = zip64.left(zip64End) + end;
    ASSERT_EQ(u16At(wrapped, wrapped.size() - 22 + 10), 70'001 - 65'536);

    const ZipReader reader(wrapped);
    ASSERT_TRUE(reader.isValid());
    ASSERT_EQ(reader.entryNames().size(), qsizetype(entries.size()));
    int unreadable = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (reader.entryNames().at(qsizetype(i)) != entries[i].name || reader.read(entries[i].name) != entries[i].data)
            ++unreadable;
    }
    EXPECT_EQ(unreadable, 0);
    const auto texts = readBundleEntries(wrapped);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->size(), qsizetype(entries.size()));
    EXPECT_EQ(texts->value(QStringLiteral("project.json")), QStringLiteral("{}"));

    // A count that disagrees with the size by less than a whole wrap still
    // rules: only the records it counts are entries.
    QByteArray undercounted = wrapped;
    set16(undercounted, undercounted.size() - 22 + 10, 3);
    EXPECT_EQ(ZipReader(undercounted).entryNames().size(), 3);
}

TEST(ZipReader, FindsTheEndRecord)
{
    const QByteArray archive = writeZip({ { QStringLiteral("a.txt"), "alpha" } });
    auto withComment = [&](qsizetype commentLength, qsizetype trailing) -> QByteArray {
        QByteArray out = archive;
        set16(out, out.size() - 2, static_cast<std::uint16_t>(commentLength));
        return out + QByteArray(commentLength + trailing, 'c');
    };
    QByteArray secondEnd = archive.right(22);
    set16(secondEnd, 10, 0); // an empty archive's record, nearer the end
    QByteArray twoEnds = archive;
    set16(twoEnds, twoEnds.size() - 2, 22);
    twoEnds += secondEnd;

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool valid;
        QStringList names;
    };
    const QStringList one { QStringLiteral("a.txt") };
    const Case cases[] = {
        { "21 bytes", QByteArray(21, '\0'), false, {} },
        { "empty archive", writeZip({}), true, {} },
        { "no end record", QByteArray(1000, 'z'), false, {} },
        { "longest comment", withComment(65'535, 0), true, one },
        { "end record too far from the end", withComment(65'535, 1), false, {} },
        { "two end records: the later counts", twoEnds, true, {} },
    };
    for (const Case &c : cases) {
        const ZipReader reader(c.bytes);
        EXPECT_EQ(reader.isValid(), c.valid) << c.name;
        EXPECT_EQ(reader.entryNames(), c.names) << c.name;
    }
    EXPECT_FALSE(ZipReader(QByteArray(21, '\0')).read(QStringLiteral("a.txt")));
}

TEST(ZipReader, DirectoryQuirks)
{
    const QByteArray duplicates = writeZip(
        { { QStringLiteral("a"), "first" }, { QStringLiteral("b"), "b" }, { QStringLiteral("a"), "second" } });
    const ZipReader reader(duplicates);
    EXPECT_EQ(reader.entryNames(), QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a") }));
    EXPECT_EQ(reader.read(QStringLiteral("a")), std::optional<QByteArray>("second"));

    QByteArray brokenThird
        = writeZip({ { QStringLiteral("a"), "1" }, { QStringLiteral("b"), "2" }, { QStringLiteral("c"), "3" } });
    brokenThird[centralEntry(brokenThird, 2)] = 'X';
    const ZipReader partial(brokenThird);
    EXPECT_TRUE(partial.isValid());
    EXPECT_EQ(partial.entryNames(), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(partial.read(QStringLiteral("b")), std::optional<QByteArray>("2"));
}

// Every entry read is checked against the directory; a damaged one is an
// error that names it, and read() gives no value for it.
TEST(ZipReader, DamagedEntriesAreReported)
{
    const QByteArray good = writeZip({ { QStringLiteral("chapter.md"), "Once upon a time" } });
    const qsizetype central = centralEntry(good, 0);
    auto patched = [&](auto change) {
        QByteArray bytes = good;
        change(bytes);
        return bytes;
    };
    const QByteArray text = iw::test::sampleProjectText(5000, 9);
    const std::uint32_t textCrc = crc32(text);

    struct Case
    {
        const char *name;
        QByteArray archive;
        QString entry;
        const char *message;
    };
    const QString chapter = QStringLiteral("chapter.md");
    std::vector<Case> cases = {
        { "changed data byte", patched([](QByteArray &b) { b[30 + 10 + 3] = 'X'; }), chapter,
            "The entry 'chapter.md' of the archive is damaged." },
        { "wrong CRC", patched([&](QByteArray &b) { set32(b, central + 16, 1); }), chapter,
            "The entry 'chapter.md' of the archive is damaged." },
        { "size past the end", patched([&](QByteArray &b) { set32(b, central + 20, 5000); }), chapter,
            "The entry 'chapter.md' of the archive is damaged." },
        { "sizes disagree", patched([&](QByteArray &b) { set32(b, central + 24, 3); }), chapter,
            "The entry 'chapter.md' of the archive is damaged." },
        { "no local header", patched([](QByteArray &b) { b[0] = 'X'; }), chapter,
            "The entry 'chapter.md' of the archive is damaged." },
        { "local header offset past the end", patched([&](QByteArray &b) { set32(b, central + 42, 0x7FFFFFFF); }),
            chapter, "The entry 'chapter.md' of the archive is damaged." },
        { "method 12", patched([&](QByteArray &b) { set16(b, central + 10, 12); }), chapter,
            "The entry 'chapter.md' of the archive uses an unsupported compression method (12)." },
        { "missing entry", good, QStringLiteral("other.md"), "The archive has no entry named 'other.md'." },
    };
#ifdef IW_TEST_HAVE_ZLIB
    const QByteArray deflated = iw::test::deflateRaw(text);
    const QByteArray zeros = iw::test::deflateRaw(QByteArray(70'000'000, '\0'), 9);
    const QString notes = QStringLiteral("notes.txt");
    cases.push_back({ "truncated deflate stream",
        archiveWithRawEntry(
            "notes.txt", 8, deflated.left(deflated.size() / 2), textCrc, static_cast<std::uint32_t>(text.size())),
        notes, "The entry 'notes.txt' of the archive is damaged." });
    cases.push_back(
        { "deflated entry longer than recorded", archiveWithRawEntry("notes.txt", 8, deflated, textCrc, 1000), notes,
            "The entry 'notes.txt' of the archive is damaged." });
    cases.push_back({ "deflated entry over 64 MiB",
        archiveWithRawEntry("notes.txt", 8, zeros, crc32(QByteArray(70'000'000, '\0')), 70'000'000), notes,
        "The entry 'notes.txt' of the archive is larger than 64 MiB and cannot be read." });
#endif
    for (const Case &c : cases) {
        const ZipReader reader(c.archive);
        ASSERT_TRUE(reader.isValid()) << c.name;
        const auto result = reader.readEntry(c.entry);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.message(), QString::fromUtf8(c.message)) << c.name;
        EXPECT_FALSE(reader.read(c.entry)) << c.name;
    }

#ifdef IW_TEST_HAVE_ZLIB
    const ZipReader intact(
        archiveWithRawEntry("notes.txt", 8, deflated, textCrc, static_cast<std::uint32_t>(text.size())));
    EXPECT_EQ(intact.read(QStringLiteral("notes.txt")), std::optional<QByteArray>(text));
#endif
}

// Damaged archives of every kind must parse and read without crashing or
// reading outside the archive (run under a sanitizer to see the latter).
TEST(ZipReader, SurvivesMutatedArchives)
{
    std::vector<ZipFileEntry> entries = sampleEntries();
    std::vector<QByteArray> seeds = { writeZip(entries) };
#ifdef IW_TEST_HAVE_ZLIB
    const QByteArray text = iw::test::sampleProjectText(3000, 8);
    seeds.push_back(archiveWithRawEntry(
        "notes.txt", 8, iw::test::deflateRaw(text), crc32(text), static_cast<std::uint32_t>(text.size())));
#endif
    std::mt19937 rng(5);
    for (int run = 0; run < 3000; ++run) {
        QByteArray archive = seeds[rng() % seeds.size()];
        for (int n = 1 + static_cast<int>(rng() % 6); n > 0; --n) {
            // Mostly the headers and the directory, where numbers steer the reader.
            const qsizetype at = rng() % 2 ? rng() % archive.size()
                                           : archive.size() - 1 - rng() % std::min<qsizetype>(archive.size(), 200);
            archive[at] = static_cast<char>(rng() % 3 == 0 ? 0xFF : rng());
        }
        if (rng() % 4 == 0)
            archive.truncate(rng() % archive.size());
        const ZipReader reader(archive);
        for (const QString &name : reader.entryNames()) {
            const auto result = reader.readEntry(name);
            if (!result.ok()) {
                EXPECT_TRUE(result.message().contains(name)) << result.message().toStdString();
            }
        }
    }
}

// Sizes and offsets beyond 32 bits live in ZIP64 records: the directory's
// count and offset in the ZIP64 end record, an entry's sizes and offset in its
// ZIP64 extra field (listed only for the fields that hold the marker).
TEST(ZipReader, ReadsZip64Records)
{
    const QByteArray data = "ZIP64 entry";
    const QByteArray name = "big.bin";
    QByteArray archive(30, '\0');
    set32(archive, 0, 0x04034b50);
    set16(archive, 4, 45);
    set32(archive, 14, crc32(data));
    set32(archive, 18, static_cast<std::uint32_t>(data.size()));
    set32(archive, 22, static_cast<std::uint32_t>(data.size()));
    set16(archive, 26, static_cast<std::uint16_t>(name.size()));
    archive += name + data;

    const qsizetype directory = archive.size();
    QByteArray timestamp(9, '\0'); // an unrelated extra field first
    set16(timestamp, 0, 0x5455);
    set16(timestamp, 2, 5);
    QByteArray zip64(28, '\0');
    set16(zip64, 0, 0x0001);
    set16(zip64, 2, 24);
    qToLittleEndian<quint64>(data.size(), zip64.data() + 4); // uncompressed
    qToLittleEndian<quint64>(data.size(), zip64.data() + 12); // compressed
    qToLittleEndian<quint64>(0, zip64.data() + 20); // local header offset
    QByteArray central(46, '\0');
    set32(central, 0, 0x02014b50);
    set16(central, 4, 45);
    set16(central, 6, 45);
    set32(central, 16, crc32(data));
    set32(central, 20, 0xFFFFFFFF);
    set32(central, 24, 0xFFFFFFFF);
    set16(central, 28, static_cast<std::uint16_t>(name.size()));
    set16(central, 30, static_cast<std::uint16_t>(timestamp.size() + zip64.size()));
    set32(central, 42, 0xFFFFFFFF);
    archive += central + name + timestamp + zip64;

    const qsizetype zip64End = archive.size();
    QByteArray end64(56, '\0');
    set32(end64, 0, 0x06064b50);
    qToLittleEndian<quint64>(44, end64.data() + 4);
    qToLittleEndian<quint64>(1, end64.data() + 24);
    qToLittleEndian<quint64>(1, end64.data() + 32);
    qToLittleEndian<quint64>(zip64End - directory, end64.data() + 40);
    qToLittleEndian<quint64>(directory, end64.data() + 48);
    QByteArray locator(20, '\0');
    set32(locator, 0, 0x07064b50);
    qToLittleEndian<quint64>(zip64End, locator.data() + 8);
    set32(locator, 16, 1);
    QByteArray end(22, '\0');
    set32(end, 0, 0x06054b50);
    set16(end, 8, 0xFFFF);
    set16(end, 10, 0xFFFF);
    set32(end, 12, 0xFFFFFFFF);
    set32(end, 16, 0xFFFFFFFF);
    archive += end64 + locator + end;

    const ZipReader reader(archive);
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.entryNames(), QStringList { QStringLiteral("big.bin") });
    const auto bytes = reader.readEntry(QStringLiteral("big.bin"));
    ASSERT_TRUE(bytes.ok()) << bytes.message().toStdString();
    EXPECT_EQ(*bytes, data);
}
