#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"
#include "app/persistence/zipreader.h"
#include "app/persistence/zipwriter.h"
#include "support/appfixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using iw::test::readFile;
using iw::test::writeFile;

namespace {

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

QByteArray archiveOf(const std::vector<std::pair<QString, QByteArray>> &entries)
{
    std::vector<ZipFileEntry> zipEntries;
    for (const auto &[name, data] : entries)
        zipEntries.push_back({ name, data });
    return writeZip(zipEntries);
}

} // namespace

TEST(Bundle, BuildsSortedDeterministicArchiveWithoutHiddenFiles)
{
    QTemporaryDir dir;
    const QString folder = makeProjectFolder(dir);
    auto first = buildProjectBundle(folder);
    ASSERT_TRUE(first.ok()) << first.message().toStdString();
    auto second = buildProjectBundle(folder);
    EXPECT_EQ(first.value(), second.value());

    ZipReader reader(first.value());
    ASSERT_TRUE(reader.isValid());
    EXPECT_EQ(reader.entryNames(),
        (QStringList { QStringLiteral("assets/Carte du monde \u2013 \u00e9t\u00e9.png"),
            QStringLiteral("objects/b.json"), QStringLiteral("project.json") }));

    const QString file = dir.filePath(QStringLiteral("out/Novel.inkwarden"));
    ASSERT_TRUE(writeProjectBundle(folder, file).ok());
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
    EXPECT_EQ(buildProjectBundle(dir.path()).message(),
        QStringLiteral("The folder is not an Inkwarden project (no project.json): %1")
            .arg(QDir::toNativeSeparators(dir.path())));
}

TEST(Bundle, EntryPathSafety)
{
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
    };
    for (const auto &[name, expected] : cases) {
        const auto path = isSafeBundleEntryPath(QString::fromUtf8(name));
        if (expected)
            EXPECT_EQ(path, QString::fromUtf8(expected)) << name;
        else
            EXPECT_FALSE(path.has_value()) << name;
    }
    EXPECT_TRUE(isBundlePath(QStringLiteral("/x/Book.INKWARDEN")));
    EXPECT_TRUE(isBundlePath(QStringLiteral("Book.inkwell")));
    EXPECT_FALSE(isBundlePath(QStringLiteral("Book.inkwarden.bak")));
}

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
        EXPECT_FALSE(QFile::exists(destination));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.json"))));
    }
    const QString garbage = dir.filePath(QStringLiteral("garbage.inkwarden"));
    writeFile(garbage, "not a zip at all");
    EXPECT_FALSE(extractProjectBundle(garbage, dir.filePath(QStringLiteral("g"))).ok());
}

TEST(Bundle, ExtractNormalizesSkipsHiddenAndNeedsEmptyDestination)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.inkwarden"));
    writeFile(file,
        archiveOf({ { QStringLiteral("assets/"), QByteArray() }, { QStringLiteral("objects\\a.json"), "{\"a\":1}" },
            { QStringLiteral(".hidden/x.json"), "{}" }, { QStringLiteral("project.json"), "{}" } }));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(extractProjectBundle(file, out).ok());
    EXPECT_EQ(readFile(QDir(out).filePath(QStringLiteral("objects/a.json"))), QByteArray("{\"a\":1}"));
    EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral(".hidden"))));
    EXPECT_EQ(extractProjectBundle(file, out).message(),
        QStringLiteral("The extraction folder is not empty: %1").arg(QDir::toNativeSeparators(out)));
}

TEST(Bundle, ReadAndHashEntries)
{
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
// its own size is refused before anything is written.
TEST(Bundle, ExtractRefusesArchivesPastTheExpansionBudget)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bomb.inkwarden"));
    const QString script
        = QStringLiteral("import zipfile,sys\n"
                         "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                         "z.writestr('project.json','{}')\n"
                         "for i in range(6): z.writestr('assets/blob%d.bin'%i, b'\\0'*(60*1024*1024))\n"
                         "z.close()\n");
    QProcess python;
    python.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, file });
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0);
    const QString out = dir.filePath(QStringLiteral("out"));
    EXPECT_FALSE(extractProjectBundle(file, out).ok());
    EXPECT_FALSE(QFile::exists(out));
}

TEST(Backup, WritesPrunesAndSkipsItself)
{
    QTemporaryDir dir;
    const QString folder = makeProjectFolder(dir);
    const QString backups = QDir(folder).filePath(QStringLiteral("backups/Novel"));
    writeFile(QDir(backups).filePath(QStringLiteral("Novel-Other-1.iwbackup")), "other project");
    for (int i = 0; i < 15; ++i)
        writeFile(
            QDir(backups).filePath(QStringLiteral("Novel-20260101-0000000%1.iwbackup").arg(i, 2, 10, QChar(u'0'))),
            "old");

    const BackupResult result
        = writeBackup(folder, backups, QStringLiteral("Novel"), QStringLiteral("20261213-101010123"), 15);
    ASSERT_FALSE(result.path.isEmpty());
    EXPECT_TRUE(result.path.endsWith(QStringLiteral("Novel-20261213-101010123.iwbackup")));
    EXPECT_EQ(result.prunedCount, 1);
    EXPECT_FALSE(QFile::exists(QDir(backups).filePath(QStringLiteral("Novel-20260101-000000000.iwbackup"))));
    EXPECT_TRUE(QFile::exists(QDir(backups).filePath(QStringLiteral("Novel-Other-1.iwbackup"))));

    ZipReader reader(readFile(result.path));
    ASSERT_TRUE(reader.isValid());
    for (const QString &name : reader.entryNames())
        EXPECT_FALSE(name.startsWith(QStringLiteral("backups/"))) << name.toStdString();
    EXPECT_EQ(pruneBackups(backups, QStringLiteral("Novel"), 0), 0);

    QTemporaryDir hiddenOnly;
    writeFile(hiddenOnly.filePath(QStringLiteral(".git/x")), "x");
    EXPECT_TRUE(writeBackup(hiddenOnly.path(), backups, QStringLiteral("H"), QStringLiteral("1"), 15).path.isEmpty());
}
