/*
 * Checks how imported files are sorted, how folders are derived from their relative paths, and
 * which files are taken in when a folder is read. The first test needs paths alone, so its helpers
 * wrap them in records with empty text and unwrap them after sorting. The second writes real files
 * and symbolic links, since the rule about staying inside the folder shows only on a file system.
 */
#include "app/import/importedfile.h"
#include "importtesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using iw::app::import::collectFolderPaths;
using iw::app::import::ImportedFile;
using iw::app::import::parentFolderOf;
using iw::app::import::readFolderFiles;
using iw::app::import::sortImportedFiles;

namespace {

std::vector<ImportedFile> importedFiles(const QStringList &paths)
{
    std::vector<ImportedFile> files;
    for (const QString &path : paths)
        files.push_back({ path, {} });
    return files;
}

// The list is taken by value, so sorting in place leaves the caller's list as it was.
std::vector<QString> sortedPaths(std::vector<ImportedFile> files)
{
    sortImportedFiles(files);
    std::vector<QString> paths;
    for (const ImportedFile &file : files)
        paths.push_back(file.relativePath);
    return paths;
}

} // namespace

TEST(ImportedFiles, OrdersFilesAndFolders)
{
    struct FolderCase
    {
        const char *name;
        QStringList paths;
        std::set<QString> folders;
    };
    const FolderCase cases[] = {
        { "files at the top have no folders", { u"a.md"_qs, u"b.md"_qs }, {} },
        { "every level of a deep file", { u"a/b/c/x.md"_qs }, { u"a"_qs, u"a/b"_qs, u"a/b/c"_qs } },
        { "each folder once", { u"a/x.md"_qs, u"a/y.md"_qs, u"a/b/z.md"_qs }, { u"a"_qs, u"a/b"_qs } },
    };
    for (const FolderCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(collectFolderPaths(importedFiles(row.paths)), row.folders);
    }
    // The set compares character codes: a space (0x20) comes before a slash (0x2F), so `a b` lands
    // between `a` and `a/b`. A parent still precedes its children, being a prefix of their paths.
    const std::set<QString> spaced = collectFolderPaths(importedFiles({ u"a/b/x.md"_qs, u"a b/y.md"_qs }));
    EXPECT_EQ(
        std::vector<QString>(spaced.begin(), spaced.end()), (std::vector<QString> { u"a"_qs, u"a b"_qs, u"a/b"_qs }));

    EXPECT_EQ(parentFolderOf(u"x.md"_qs), QString());
    EXPECT_EQ(parentFolderOf(u"a/b/x.md"_qs), u"a/b"_qs);
    // Plain code order again: capitals precede small letters, and `Chapter 10` precedes `Chapter
    // 2` because 1 is less than 2.
    EXPECT_EQ(sortedPaths(importedFiles({ u"a.md"_qs, u"Chapter 2.md"_qs, u"B.md"_qs, u"Chapter 10.md"_qs })),
        (std::vector<QString> { u"B.md"_qs, u"Chapter 10.md"_qs, u"Chapter 2.md"_qs, u"a.md"_qs }));
}

TEST(ImportedFiles, ReadsOnlyWhatLiesInsideTheFolder)
{
    QTemporaryDir outside;
    const QString secret = iw::test::writeImportFile(outside.path(), u"secret.md"_qs, "outside text");
    iw::test::writeImportFile(outside.path(), u"elsewhere/far.md"_qs, "far text");
    QTemporaryDir dir;
    iw::test::writeImportFile(dir.path(), u"Notes/One.md"_qs, "line one\r\nline two");
    iw::test::writeImportFile(dir.path(), u"Two.MD"_qs, "upper-case suffix");
    iw::test::writeImportFile(dir.path(), u"picture.png"_qs, "png");
    iw::test::writeImportFile(dir.path(), u".hidden/Three.md"_qs, "hidden folder");
    iw::test::writeImportFile(dir.path(), u".Hidden.md"_qs, "hidden file");
    ASSERT_TRUE(QFile::link(secret, dir.filePath(u"Link.md"_qs)));
    ASSERT_TRUE(QFile::link(outside.filePath(u"elsewhere"_qs), dir.filePath(u"Linked"_qs)));
    // This link stays inside the folder, so it is read under its own name with the text of its
    // target, unlike the two links above that lead outside.
    ASSERT_TRUE(QFile::link(dir.filePath(u"Two.MD"_qs), dir.filePath(u"Notes/Alias.md"_qs)));

    std::vector<std::pair<QString, QString>> read;
    // The pattern also has to match the suffix of `Two.MD`, so case is ignored.
    for (const ImportedFile &file : readFolderFiles(dir.path(), { u"*.md"_qs }))
        read.emplace_back(file.relativePath, file.text);
    EXPECT_EQ(read,
        (std::vector<std::pair<QString, QString>> { { u"Notes/Alias.md"_qs, u"upper-case suffix"_qs },
            { u"Notes/One.md"_qs, u"line one\nline two"_qs }, { u"Two.MD"_qs, u"upper-case suffix"_qs } }));
}
