// Archives cross the program's border both ways: ours must open in Info-ZIP
// and Python's zipfile, and theirs must read back byte for byte.

#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"

#include "app/persistence/deflatetestdata.h"
#include "app/persistence/ziptools.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace iw::app::persistence;
using iw::test::findTool;
using iw::test::runTool;

namespace {

// Sends archives both ways between this program and outside tools: writeZip output goes to unzip,
// zipinfo and Python, and archives made by zip and Python go through ZipReader. Tests look up
// their tools first and skip if they lack what they need, then work in a temporary folder of their
// own. The entries a test starts from are also its expected result, so names and bytes are
// compared with the same vector that was written. Python's findings come back as JSON through
// pythonDump, while the Info-ZIP tools are judged by exit code, printed text and extracted files.
const QString kAccentedName = QStringLiteral(u"assets/Carte du monde – été.png");

// Creates the parent folders first, because QFile::open does not make them; if that fails, the
// open fails too and the result is false. A short write also gives false. The file closes when the
// function returns, so a tool started afterwards finds the buffered bytes on disk.
bool zipInteropWrite(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::vector<ZipFileEntry> projectLikeEntries()
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. Random bytes
    // hardly compress, which makes this entry the opposite case to the JSON text.
    std::mt19937 rng(42);
    QByteArray image(20'000, '\0');
    for (char &c : image)
        c = static_cast<char>(rng());
    // The mix covers text, noise, a non-ASCII name, an empty file and a folder entry, which is a
    // name ending in a slash with no data. Names must stay unique, since pythonDump keys the data
    // by name, and their order counts, since the tests compare the listed names in sequence.
    return {
        { QStringLiteral("project.json"), QByteArrayLiteral("{\n  \"name\": \"Saga\"\n}\n") },
        { QStringLiteral("objects/0f8fad5b-d9cb-469f-a165-70867728950e.json"), iw::test::sampleProjectText(30'000, 2) },
        { QStringLiteral("assets/"), QByteArray() },
        { kAccentedName, image },
        { QStringLiteral("empty.txt"), QByteArray() },
    };
}

// Python's view of an archive: its names, its own integrity test and every
// entry's bytes in hex.
const char *const kPythonDump = R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    bad = z.testzip()
    data = {} if len(names) > 1000 else {n: z.read(n).hex() for n in names}
    json.dump({"names": names if len(names) <= 1000 else names[:3] + names[-3:], "count": len(names),
               "bad": bad, "data": data}, sys.stdout)
)";

// Uses EXPECT, not ASSERT, because a fatal assertion cannot return from a function with a result.
// If the script fails without output, the object is empty and "bad" is undefined rather than null,
// so the callers' isNull checks fail as well.
QJsonObject pythonDump(const QString &python, const QString &archivePath)
{
    // With -c, Python puts "-c" in sys.argv[0], so the archive path arrives as sys.argv[1].
    const auto run = runTool(python, { QStringLiteral("-c"), QString::fromUtf8(kPythonDump), archivePath });
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    return QJsonDocument::fromJson(run.out).object();
}

} // namespace

TEST(ZipInterop, OurArchivesOpenInUnzipAndZipinfo)
{
    const auto unzip = findTool(QStringLiteral("unzip"));
    const auto zipinfo = findTool(QStringLiteral("zipinfo"));
    // GTEST_SKIP returns from the test, so both optionals hold a path wherever they are
    // dereferenced below.
    if (!unzip || !zipinfo)
        GTEST_SKIP() << "unzip or zipinfo is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saga.inkwarden"));
    const auto entries = projectLikeEntries();
    ASSERT_TRUE(zipInteropWrite(path, writeZip(entries)));

    // The -t option unpacks each entry in memory and checks it against its stored CRC, without
    // writing files.
    const auto test = runTool(*unzip, { QStringLiteral("-t"), path });
    EXPECT_EQ(test.exitCode, 0) << test.out.constData() << test.err.constData();
    EXPECT_TRUE(test.out.contains("No errors detected")) << test.out.constData();

    // With -1, zipinfo prints bare names, one per line and with no header, so the output can be
    // compared as a list. Skipping empty parts drops the empty string after the last newline.
    const auto names = runTool(*zipinfo, { QStringLiteral("-1"), path });
    EXPECT_EQ(names.exitCode, 0);
    QStringList expected;
    for (const ZipFileEntry &entry : entries)
        expected.append(entry.name);
    EXPECT_EQ(QString::fromUtf8(names.out).split(u'\n', Qt::SkipEmptyParts), expected);

    // The match needs the name to be stored as UTF-8 and also printed as UTF-8, which is why
    // runTool sets the locale.
    const auto listing = runTool(*unzip, { QStringLiteral("-l"), path });
    EXPECT_TRUE(QString::fromUtf8(listing.out).contains(kAccentedName)) << listing.out.constData();

    // Extracted files are the same bytes, under the right names.
    const QString out = dir.filePath(QStringLiteral("out"));
    const auto extract = runTool(*unzip, { QStringLiteral("-q"), path, QStringLiteral("-d"), out });
    ASSERT_EQ(extract.exitCode, 0) << extract.err.constData();
    for (const ZipFileEntry &entry : entries) {
        // A folder entry has no bytes to compare, and QFile cannot open a directory for reading.
        if (entry.name.endsWith(u'/'))
            continue;
        QFile file(out + u'/' + entry.name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.name.toStdString();
        EXPECT_EQ(file.readAll(), entry.data) << entry.name.toStdString();
    }
}

TEST(ZipInterop, OurArchivesOpenInPythonZipfile)
{
    const auto python = findTool(QStringLiteral("python3"));
    if (!python)
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saga.inkwarden"));
    const auto entries = projectLikeEntries();
    ASSERT_TRUE(zipInteropWrite(path, writeZip(entries)));

    const QJsonObject dump = pythonDump(*python, path);
    // Python's testzip returns None when every CRC matches, which becomes JSON null; otherwise it
    // returns the name of the first bad entry.
    EXPECT_TRUE(dump.value(QStringLiteral("bad")).isNull());
    const QJsonArray names = dump.value(QStringLiteral("names")).toArray();
    // Fatal, because the loop below indexes names by the position of each entry.
    ASSERT_EQ(names.size(), static_cast<qsizetype>(entries.size()));
    const QJsonObject data = dump.value(QStringLiteral("data")).toObject();
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(names.at(i).toString(), entries[i].name);
        EXPECT_EQ(QByteArray::fromHex(data.value(entries[i].name).toString().toLatin1()), entries[i].data)
            << entries[i].name.toStdString();
    }
}

// A name past the 65,535 bytes of its length field is cut before a whole
// character: outside tools refuse an archive whose flagged name is not UTF-8.
TEST(ZipInterop, OverlongAccentedNameOpensInOutsideTools)
{
    const auto unzip = findTool(QStringLiteral("unzip"));
    const auto python = findTool(QStringLiteral("python3"));
    if (!unzip && !python)
        GTEST_SKIP() << "neither unzip nor python3 is installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.zip"));
    // The letter é takes two bytes in UTF-8, so 32,768 of them make 65,536 bytes, one more than
    // the field can hold. The second entry shows that the archive can still be followed past the
    // shortened name.
    ASSERT_TRUE(
        zipInteropWrite(path, writeZip({ { QString(32'768, QChar(0x00E9)), "x" }, { QStringLiteral("b.txt"), "y" } })));
    if (unzip) {
        // Info-ZIP keeps names of at most a few thousand bytes and warns that
        // it shortens longer ones (exit code 1); both entries must test OK.
        const auto test = runTool(*unzip, { QStringLiteral("-t"), path });
        EXPECT_TRUE(test.exitCode == 0 || (test.exitCode == 1 && test.out.contains("filename too long")))
            << test.out.constData() << test.err.constData();
        EXPECT_EQ(test.out.count(" OK\n"), 2) << test.out.constData();
    }
    if (python) {
        const QJsonObject dump = pythonDump(*python, path);
        EXPECT_TRUE(dump.value(QStringLiteral("bad")).isNull());
        const QJsonArray names = dump.value(QStringLiteral("names")).toArray();
        ASSERT_EQ(names.size(), 2);
        // A cut at exactly 65,535 bytes would split the last é. Dropping that whole character
        // leaves 65,534 bytes, which is 32,767 letters.
        EXPECT_EQ(names.at(0).toString(), QString(32'767, QChar(0x00E9)));
    }
}

TEST(ZipInterop, Zip64ArchiveOfManyEntriesOpensInOutsideTools)
{
    const auto unzip = findTool(QStringLiteral("unzip"));
    const auto python = findTool(QStringLiteral("python3"));
    if (!unzip && !python)
        GTEST_SKIP() << "neither unzip nor python3 is installed";
    std::vector<ZipFileEntry> entries;
    // The classic end record counts entries in 16 bits, at most 65,535, so 70,000 entries need the
    // ZIP64 records. Padding to five digits keeps names unique and equally long: entry 7 is
    // objects/00007.json and holds "7".
    for (int i = 0; i < 70'000; ++i)
        entries.push_back({ QStringLiteral("objects/%1.json").arg(i, 5, 10, QLatin1Char('0')), QByteArray::number(i) });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.zip"));
    ASSERT_TRUE(zipInteropWrite(path, writeZip(entries)));

    if (unzip) {
        // Adding q drops the line per entry and keeps the summary. Failure messages show just the
        // last 500 bytes.
        const auto test = runTool(*unzip, { QStringLiteral("-tq"), path });
        EXPECT_EQ(test.exitCode, 0) << test.out.right(500).constData() << test.err.right(500).constData();
        EXPECT_TRUE(test.out.contains("No errors detected")) << test.out.right(500).constData();
    }
    if (python) {
        const QJsonObject dump = pythonDump(*python, path);
        // The script takes the count before it trims the names, so this is the full number of
        // entries.
        EXPECT_EQ(dump.value(QStringLiteral("count")).toInt(), 70'000);
        EXPECT_TRUE(dump.value(QStringLiteral("bad")).isNull());
        const QJsonArray names = dump.value(QStringLiteral("names")).toArray();
        // Above 1,000 names the script sends the first three and the last three, so index 5 is the
        // last entry, objects/69999.json. It sends no contents in that case, which leaves testzip
        // to check the data.
        ASSERT_EQ(names.size(), 6);
        EXPECT_EQ(names.at(0).toString(), entries.front().name);
        EXPECT_EQ(names.at(5).toString(), entries.back().name);
    }
}

// Archives made by zip and by Python, stored, deflated and ZIP64, hold files
// the reader must return unchanged.
TEST(ZipInterop, ArchivesOfOtherToolsReadBackByteForByte)
{
    const auto zip = findTool(QStringLiteral("zip"));
    const auto python = findTool(QStringLiteral("python3"));
    if (!zip && !python)
        GTEST_SKIP() << "neither zip nor python3 is installed";

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    std::mt19937 rng(7);
    QByteArray noise(50'000, '\0');
    for (char &c : noise)
        c = static_cast<char>(rng());
    // Zeros shrink to almost nothing and noise hardly shrinks, so the deflated archives hold both
    // extremes beside an empty file and a non-ASCII name.
    const std::vector<ZipFileEntry> files = {
        { QStringLiteral("project.json"), QByteArrayLiteral("{\"name\": \"Saga\"}\n") },
        { QStringLiteral("objects/chapter.json"), iw::test::sampleProjectText(400'000, 4) },
        { QStringLiteral("assets/noise.bin"), noise },
        { QStringLiteral("assets/zeros.bin"), QByteArray(300'000, '\0') },
        { QStringLiteral("empty.txt"), QByteArray() },
        { QStringLiteral(u"notes/été – idées.md"), QByteArrayLiteral("# Idées\n") },
    };
    // These names serve as tool arguments and as the expected entry names. No folders are listed,
    // and neither tool adds folder entries for files named one by one.
    QStringList relativePaths;
    for (const ZipFileEntry &file : files) {
        ASSERT_TRUE(zipInteropWrite(source + u'/' + file.name, file.data));
        relativePaths.append(file.name);
    }

    struct Made
    {
        QString label;
        QString archive;
    };
    std::vector<Made> made;
    if (zip) {
        // The -X option leaves out extra file attributes, -0 stores without compressing, and -fz
        // writes ZIP64 fields even for small files.
        const std::pair<const char *, QStringList> zipRuns[] = {
            { "zip, deflated", { QStringLiteral("-q"), QStringLiteral("-X") } },
            { "zip, stored", { QStringLiteral("-q"), QStringLiteral("-X"), QStringLiteral("-0") } },
            { "zip, forced ZIP64", { QStringLiteral("-q"), QStringLiteral("-X"), QStringLiteral("-fz") } },
        };
        int n = 0;
        for (const auto &[label, options] : zipRuns) {
            const QString archive = dir.filePath(QStringLiteral("zip%1.zip").arg(n++));
            // Runs inside the source folder so that zip finds the relative paths and stores them
            // as they are. The archive itself lies outside that folder.
            const auto run = runTool(*zip, options + QStringList { archive } + relativePaths, source);
            ASSERT_EQ(run.exitCode, 0) << label << run.err.constData();
            made.push_back({ QString::fromUtf8(label), archive });
        }
    }
    if (python) {
        // The arguments are source folder, output path, mode, then the file names. Any mode but
        // "stored" deflates, so "zip64" is deflated too, with ZIP64 forced by opening each entry
        // as a stream.
        const char *script = R"(
import os, sys, zipfile
src, out, mode = sys.argv[1], sys.argv[2], sys.argv[3]
method = zipfile.ZIP_STORED if mode == "stored" else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(out, "w", method) as z:
    for name in sys.argv[4:]:
        with open(os.path.join(src, name), "rb") as f:
            data = f.read()
        if mode == "zip64":
            with z.open(name, "w", force_zip64=True) as w:
                w.write(data)
        else:
            z.writestr(name, data)
)";
        for (const char *mode : { "stored", "deflated", "zip64" }) {
            const QString archive = dir.filePath(QStringLiteral("py-%1.zip").arg(QLatin1String(mode)));
            const auto run = runTool(*python,
                QStringList {
                    QStringLiteral("-c"), QString::fromUtf8(script), source, archive, QString::fromLatin1(mode) }
                    + relativePaths);
            ASSERT_EQ(run.exitCode, 0) << mode << run.err.constData();
            made.push_back({ QStringLiteral("python, ") + QLatin1String(mode), archive });
        }
    }

    // Goes through up to six archives, three from each tool that is installed. The label tells in
    // a failure message which one was at fault.
    for (const Made &m : made) {
        QFile file(m.archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ZipReader reader(file.readAll());
        ASSERT_TRUE(reader.isValid()) << m.label.toStdString();
        // Compared as sets, so the order in which the reader lists the names does not matter here.
        EXPECT_EQ(QSet<QString>(reader.entryNames().begin(), reader.entryNames().end()),
            QSet<QString>(relativePaths.begin(), relativePaths.end()))
            << m.label.toStdString();
        for (const ZipFileEntry &f : files) {
            const auto bytes = reader.readEntry(f.name);
            // Fatal, because the next line dereferences the result, which holds bytes only when
            // the read succeeded.
            ASSERT_TRUE(bytes.ok()) << m.label.toStdString() << ": " << bytes.message().toStdString();
            EXPECT_EQ(*bytes, f.data) << m.label.toStdString() << ": " << f.name.toStdString();
        }
    }
}
