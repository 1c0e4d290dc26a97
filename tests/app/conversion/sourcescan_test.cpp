/*
 * These tests cover the step before any model is asked: walking a source folder, sorting its files
 * into kinds, and deciding what to suggest for PDFs. Classification is checked on bare paths and
 * leading bytes, without a disk, while the walk runs on real files and links in temporary folders.
 * The PDF tests check the suggested choice, the meaning of the answer, the source entry derived
 * from a file name, and the page count, where -1 stands for a file that cannot be counted.
 */
#include "app/conversion/sourcescan.h"

#include "conversiontesting.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::conversion;
using iw::test::writeSource;

namespace {

TEST(SourceScan, ClassifiesByNameThenHead)
{
    struct Case
    {
        const char *path;
        QByteArray head;
        SourceFileKind kind;
    };
    const QByteArray threeChecks = "Plans\n  - [ ] rent a boat\n- [X] hire a crew\nTODO: sail\n";
    const QByteArray twoChecks = "Plans\n- [ ] rent a boat\n- [x] hire a crew\n";
    // After a no-break space, an ideographic space and a tab; and one line
    // whose blank is not a blank at all (a no-break space written wrongly).
    const QByteArray unicodeBlanks = "\xc2\xa0- [ ] rent a boat\n\xe3\x80\x80TODO sail\n \t* [ ] hire\n";
    // A lone 0xa0 byte is not valid UTF-8, so it does not decode to a no-break space. The first
    // line therefore fails to count, leaving two, one short of Tasks.
    const QByteArray brokenBlank = "\xa0- [ ] rent a boat\n- [x] hire a crew\ntodo sail\n";
    // Rows with an empty head are decided by path alone. For images a "Maps" folder is enough, and
    // "roadmap" matches inside the word. Only the file name supplies the extension, so
    // "folder.md/readme" is Other. Where several words fit, order matters: "timeline/stat
    // block.md" is StatBlocks, not Timeline.
    const Case cases[] = {
        { "Act One.fountain", {}, SourceFileKind::Screenplay },
        { "old/pilot.FDX", {}, SourceFileKind::Screenplay },
        { "scan.pdf", {}, SourceFileKind::Pdf },
        { "a.TSV", {}, SourceFileKind::Spreadsheet },
        { "ledger.csv", {}, SourceFileKind::Spreadsheet },
        { "refs.bib", {}, SourceFileKind::References },
        { "Maps/Harbor.PNG", {}, SourceFileKind::MapImage },
        { "art/Harbor.png", {}, SourceFileKind::Image },
        { "roadmap.png", {}, SourceFileKind::MapImage },
        { "north region.webp", {}, SourceFileKind::MapImage },
        { "notes.odt", {}, SourceFileKind::Other },
        { "notes.html", {}, SourceFileKind::Other },
        { "README", {}, SourceFileKind::Other },
        { "folder.md/readme", {}, SourceFileKind::Other },
        { "npcs/Bestiary.md", {}, SourceFileKind::StatBlocks },
        { "timeline/stat block.md", {}, SourceFileKind::StatBlocks },
        { "Timeline of Ages.txt", {}, SourceFileKind::Timeline },
        { "Old Tongue Lexicon.md", {}, SourceFileKind::Lexicon },
        { "encounter table.rtf", {}, SourceFileKind::RollTables },
        { "bibliography.docx", {}, SourceFileKind::References },
        { "todo.txt", {}, SourceFileKind::Tasks },
        { "plans.md", threeChecks, SourceFileKind::Tasks },
        { "plans.md", twoChecks, SourceFileKind::Prose },
        { "plans.md", unicodeBlanks, SourceFileKind::Tasks },
        { "plans.md", brokenBlank, SourceFileKind::Prose },
        { "chapter.one.md", "It was dark.", SourceFileKind::Prose },
    };
    for (const Case &c : cases)
        EXPECT_EQ(classifySourceFile(QString::fromUtf8(c.path), c.head), c.kind) << c.path;
}

TEST(SourceScan, ChecklistLines)
{
    EXPECT_TRUE(hasChecklistLines(QStringLiteral("- [ ] a\n* [ ] b\n[ ] c"), 3));
    // The blank line between the two items does not count towards the three.
    EXPECT_FALSE(hasChecklistLines(QStringLiteral("- [ ] a\n\n* [ ] b"), 3));
    // Callers lower-case first: an upper-case X does not count by itself.
    EXPECT_FALSE(hasChecklistLines(QStringLiteral("- [X] a"), 1));
    EXPECT_TRUE(hasChecklistLines(QStringLiteral("   todo later"), 1));
    // A minimum of zero is met even by empty text.
    EXPECT_TRUE(hasChecklistLines(QString(), 0));
}

TEST(SourceScan, WalksTheFolderWithoutHiddenEntries)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("notes"));
    writeSource(root, QStringLiteral("b.md"), "Beta");
    // This needs a file system that tells case apart; otherwise it would overwrite "b.md" and the
    // expected list would not match.
    writeSource(root, QStringLiteral("B.md"), "Upper");
    writeSource(root, QStringLiteral("a/chapter.one.md"), "One");
    writeSource(root, QStringLiteral(".git/config"), "x");
    writeSource(root, QStringLiteral("deep/.cache/x.md"), "x");
    writeSource(root, QStringLiteral(".DS_Store"), "x");
    // Checklist lines past the first 4096 bytes are not read.
    writeSource(root, QStringLiteral("late.md"), QByteArray(4096, 'x') + "\n- [ ] a\n- [ ] b\n- [ ] c\n");

    const SourceFolderScan scan = scanSourceFolder(root);
    EXPECT_EQ(scan.rootPath, QFileInfo(root).absoluteFilePath());
    // Paths are relative to the root and sorted by character code, which puts "B.md" before
    // "a/chapter.one.md". The size is that of the whole file even though only its head is read:
    // "late.md" has 4096 filler bytes, one line break and three lines of 8 bytes, which makes 4096
    // + 25.
    const std::vector<SourceFile> expected = {
        { QStringLiteral("B.md"), SourceFileKind::Prose, 5 },
        { QStringLiteral("a/chapter.one.md"), SourceFileKind::Prose, 3 },
        { QStringLiteral("b.md"), SourceFileKind::Prose, 4 },
        { QStringLiteral("late.md"), SourceFileKind::Prose, 4096 + 25 },
    };
    EXPECT_EQ(scan.files, expected);
    EXPECT_TRUE(scan.outsideLinks.isEmpty());

    // An empty folder still reports its rootPath while a missing one reports none, so the two can
    // be told apart although neither lists a file.
    QDir(root).mkdir(QStringLiteral("empty"));
    EXPECT_EQ(scanSourceFolder(QDir(root).filePath(QStringLiteral("empty"))).rootPath,
        QDir(root).filePath(QStringLiteral("empty")));
    const SourceFolderScan missing = scanSourceFolder(dir.filePath(QStringLiteral("nope")));
    EXPECT_TRUE(missing.rootPath.isEmpty());
    EXPECT_TRUE(missing.files.empty());
}

// A received folder cannot make the scan read other files of the writer: a
// link to a file outside is left out (and named), a link to a folder outside
// is not entered, a link to a file inside is an ordinary file.
TEST(SourceScan, LinksOutOfTheFolderAreLeftOut)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("notes"));
    const QString outside = dir.filePath(QStringLiteral("private"));
    writeSource(outside, QStringLiteral("diary.md"), "secret");
    writeSource(root, QStringLiteral("story.md"), "Once");
    ASSERT_TRUE(QFile::link(QDir(outside).filePath(QStringLiteral("diary.md")), root + QStringLiteral("/diary.md")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/private")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/story.md"), root + QStringLiteral("/again.md")));
    // The target "gone.md" is never created, so this link leads nowhere.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/gone.md"), root + QStringLiteral("/broken.md")));

    const SourceFolderScan scan = scanSourceFolder(root);
    // The inside link "again.md" is listed under its own name with the 4 bytes of its target.
    const std::vector<SourceFile> expected = {
        { QStringLiteral("again.md"), SourceFileKind::Prose, 4 },
        { QStringLiteral("story.md"), SourceFileKind::Prose, 4 },
    };
    EXPECT_EQ(scan.files, expected);
    // Only the link to an outside file is named. The folder link "private" and the dangling
    // "broken.md" appear in neither list.
    EXPECT_EQ(scan.outsideLinks, QStringList { QStringLiteral("diary.md") });
}

TEST(SourceScan, PdfQuestionRecommendsByLengthAndTitle)
{
    struct Case
    {
        const char *path;
        int pages;
        int recommended;
    };
    // The last number indexes the question's choices: 0 converts the text, 1 keeps the file as a
    // reference. "My Novel.pdf" turns from 0 to 1 between 49 and 50 pages, while "Handbook" or
    // "ATLAS" in the name is enough for a shorter file. An unknown page count of -1 recommends
    // conversion.
    const Case cases[] = {
        { "Player Handbook.pdf", 49, 1 },
        { "My Novel.pdf", 49, 0 },
        { "My Novel.pdf", 50, 1 },
        { "anything.pdf", 300, 1 },
        { "broken.pdf", -1, 0 },
        { "srd/notes.pdf", 3, 0 }, // only the file name counts
        { "The ATLAS.pdf", 3, 1 },
    };
    for (const Case &c : cases) {
        const ConversionQuestion question = pdfQuestion(QString::fromUtf8(c.path), c.pages);
        EXPECT_EQ(question.defaultChoice, c.recommended) << c.path;
        EXPECT_EQ(question.file, QString::fromUtf8(c.path));
        // A new question is unanswered, marked by -1; the recommendation sits in defaultChoice
        // alone. isKeepAsReference(-1) is false, so an unanswered question does not count as
        // keeping the file.
        EXPECT_EQ(question.answer, -1);
        EXPECT_EQ(question.text, QStringLiteral("What should the conversion do with this PDF?"));
        EXPECT_EQ(question.choices,
            QStringList({ QStringLiteral("Convert its text into the project"),
                QStringLiteral("Keep it as a reference (imported asset + research Source)") }));
    }
    EXPECT_TRUE(isKeepAsReference(1));
    EXPECT_FALSE(isKeepAsReference(0));
    EXPECT_FALSE(isKeepAsReference(-1));
    EXPECT_EQ(referenceBookWords().size(), 12);
}

TEST(SourceScan, SourceForAFileKeptAsReference)
{
    // The title is the file name without folders, trimmed, and without its last extension only, so
    // "old.backup.pdf" gives "old.backup". A name that is nothing but an extension is kept whole,
    // which avoids an empty title.
    EXPECT_EQ(sourceForFile(QStringLiteral("books/ Tide Tables .pdf")).title, QStringLiteral("Tide Tables"));
    EXPECT_EQ(sourceForFile(QStringLiteral("old.backup.pdf")).title, QStringLiteral("old.backup"));
    EXPECT_EQ(sourceForFile(QStringLiteral(".pdf")).title, QStringLiteral(".pdf"));
    const ProposedSource source = sourceForFile(QStringLiteral("x.pdf"));
    EXPECT_TRUE(source.author.isEmpty() && source.year.isEmpty() && source.publisher.isEmpty());
}

TEST(SourceScan, PdfPageCountThroughTheHelper)
{
    if (!iw::test::canWritePdf())
        GTEST_SKIP() << "Python's reportlab is not installed";
    iw::test::ensureApplication();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("three.pdf"));
    ASSERT_TRUE(iw::test::writePdf(pdf, { QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three") }));
    EXPECT_EQ(pdfPageCount(pdf), 3);
    // A file that is no PDF and a missing file both give -1, the same count that the "broken.pdf"
    // row passes to pdfQuestion.
    EXPECT_EQ(pdfPageCount(writeSource(dir.path(), QStringLiteral("fake.pdf"), "no PDF")), -1);
    EXPECT_EQ(pdfPageCount(dir.filePath(QStringLiteral("missing.pdf"))), -1);
}

} // namespace
