/*
 * Checks the import of Word documents in three stages: paragraphs read from the main part's XML, a
 * heading tree built from paragraphs, and whole files turned into a manuscript. Helpers compose
 * the XML and pack it into a ZIP in a temporary folder, so a case can damage the text, the markup
 * or the archive separately. The first two stages run on values in memory, the third on files. A
 * refused file shows as a manuscript with no documents, while a readable one without text still
 * gives one document.
 */
#include "app/import/docximport.h"
#include "app/persistence/zipwriter.h"
#include "importtesting.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using iw::app::import::buildDocxManuscript;
using iw::app::import::DocxParagraph;
using iw::app::import::importDocx;
using iw::app::import::parseDocxParagraphs;
using iw::test::ImportRow;
using iw::test::importRows;

namespace {

// Binds the prefix w. To a namespace-aware XML reader, an element such as w:p with an unbound
// prefix is an error, so each part built here declares it on the root element.
const char *const kDocxNamespace = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A main document part around the given body XML.
QString docxPart(const QString &body)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "_qs + QString::fromLatin1(kDocxNamespace)
        + u"><w:body>"_qs + body + u"</w:body></w:document>"_qs;
}

// An empty style leaves out the whole w:pPr element, which is how an unstyled paragraph is made.
// The text goes in unescaped, so a caller can pass an entity reference such as &leak; and must
// escape a literal & or < itself.
QString docxParagraph(const QString &style, const QString &text)
{
    const QString properties
        = style.isEmpty() ? QString() : u"<w:pPr><w:pStyle w:val=\""_qs + style + u"\"/></w:pPr>"_qs;
    return u"<w:p>"_qs + properties + u"<w:r><w:t xml:space=\"preserve\">"_qs + text + u"</w:t></w:r></w:p>"_qs;
}

// Takes the main part as bytes and not as a string, so that a case can cut it at a byte position
// and still get an intact archive around it.
QString writeDocx(const QString &folder, const QString &name, const QByteArray &documentXml)
{
    return iw::test::writeImportFile(folder, name,
        iw::app::persistence::writeZip(
            { { u"[Content_Types].xml"_qs, "<Types/>" }, { u"word/document.xml"_qs, documentXml } }));
}

} // namespace

TEST(DocxImport, ReadsParagraphTextAndStyles)
{
    struct ParagraphCase
    {
        const char *name;
        QString body;
        // Pairs of level and text. Level 0 is an ordinary paragraph; Title and Heading1 both give
        // 1, and Heading9 gives 9.
        std::vector<std::pair<int, QString>> expected;
    };
    // The style match is exact: case counts, and just one digit from 1 to 9 may follow "Heading".
    // The tab stops in w:pPr use the same element name as a tab in a run, so the reader has to
    // tell them apart by where they stand; otherwise "a" would follow two stray tabs. In the
    // malformed case </w:r> closes an open w:t, so the paragraph being read is dropped along with
    // the one after it, and "first" stays.
    const ParagraphCase cases[] = {
        { "title and heading levels",
            docxParagraph(u"Title"_qs, u"T"_qs) + docxParagraph(u"Heading1"_qs, u"H1"_qs)
                + docxParagraph(u"Heading9"_qs, u"H9"_qs) + docxParagraph(u"Normal"_qs, u"p"_qs),
            { { 1, u"T"_qs }, { 1, u"H1"_qs }, { 9, u"H9"_qs }, { 0, u"p"_qs } } },
        { "Heading0, Heading10, heading1 and localised ids are ordinary",
            docxParagraph(u"Heading0"_qs, u"a"_qs) + docxParagraph(u"Heading10"_qs, u"b"_qs)
                + docxParagraph(u"heading1"_qs, u"c"_qs) + docxParagraph(u"berschrift1"_qs, u"d"_qs),
            { { 0, u"a"_qs }, { 0, u"b"_qs }, { 0, u"c"_qs }, { 0, u"d"_qs } } },
        { "run tabs and breaks, tab stops ignored",
            u"<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"right\" w:pos=\"9000\"/>"
            "</w:tabs></w:pPr><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/></w:r></w:p>"_qs,
            { { 0, u"a\tb\nc\n"_qs } } },
        { "runs join, entities decode", u"<w:p><w:r><w:t>Fish &amp; </w:t></w:r><w:r><w:t>chips</w:t></w:r></w:p>"_qs,
            { { 0, u"Fish & chips"_qs } } },
        { "text outside paragraphs is ignored", u"<w:r><w:t>loose</w:t></w:r>"_qs + docxParagraph({}, u"kept"_qs),
            { { 0, u"kept"_qs } } },
        { "malformed XML keeps what came before",
            docxParagraph({}, u"first"_qs) + u"<w:p><w:r><w:t>broken</w:r></w:p>"_qs + docxParagraph({}, u"never"_qs),
            { { 0, u"first"_qs } } },
    };
    for (const ParagraphCase &row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<int, QString>> actual;
        // Pairs compare by value, so a single comparison covers the order, the level and the text
        // of the paragraphs.
        for (const DocxParagraph &paragraph : parseDocxParagraphs(docxPart(row.body)))
            actual.emplace_back(paragraph.level, paragraph.text);
        EXPECT_EQ(actual, row.expected);
    }
}

TEST(DocxImport, BuildsTheHeadingTree)
{
    struct TreeCase
    {
        const char *name;
        std::vector<DocxParagraph> paragraphs;
        // A row holds title, parent title, order among siblings and body. The root has an empty
        // parent.
        std::vector<ImportRow> expected;
    };
    // In the nesting case "Sub" (level 2) goes under "One" and starts again at order 0, then "Two"
    // (level 1) climbs back to the root and gets order 1. A level 2 heading with no level 1 before
    // it hangs directly from the root. Empty paragraphs add no blank lines to a body, and a line
    // break inside a paragraph stays a single newline.
    const TreeCase cases[] = {
        { "three ordinary paragraphs stay in the root", { { 0, u"a"_qs }, { 0, {} }, { 0, u"b"_qs }, { 0, u"c"_qs } },
            { { u"Doc"_qs, {}, 0, u"a\n\nb\n\nc"_qs } } },
        { "nesting goes down and back up",
            { { 1, u"One"_qs }, { 0, u"x"_qs }, { 2, u"Sub"_qs }, { 0, u"y"_qs }, { 1, u"Two"_qs } },
            { { u"Doc"_qs, {}, 0, {} }, { u"One"_qs, u"Doc"_qs, 0, u"x"_qs }, { u"Sub"_qs, u"One"_qs, 0, u"y"_qs },
                { u"Two"_qs, u"Doc"_qs, 1, {} } } },
        { "empty heading is a Section, titles untrimmed", { { 2, {} }, { 1, u" Spaced "_qs } },
            { { u"Doc"_qs, {}, 0, {} }, { u"Section"_qs, u"Doc"_qs, 0, {} }, { u" Spaced "_qs, u"Doc"_qs, 1, {} } } },
        { "plain text is escaped", { { 0, u"- not a list\nsecond"_qs } },
            { { u"Doc"_qs, {}, 0, u"\\- not a list\nsecond"_qs } } },
    };
    for (const TreeCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto manuscript = buildDocxManuscript(u"Doc"_qs, row.paragraphs);
        EXPECT_EQ(importRows(manuscript), row.expected);
        iw::test::expectWellFormed(manuscript);
    }
    // Even with no paragraphs there is a root document, which front() relies on; an empty title is
    // replaced by the fallback.
    EXPECT_EQ(buildDocxManuscript({}, {}).documents.front()->title(), u"Imported Document"_qs);
}

TEST(DocxImport, FilesWithoutAWholeDocumentImportNothing)
{
    QTemporaryDir dir;
    // Kept in a variable because the truncated case below cuts these same bytes in half. As the
    // whole archive imports, its failure there comes from the cut.
    const QByteArray goodBytes = iw::app::persistence::writeZip({ { u"[Content_Types].xml"_qs, "<Types/>" },
        { u"word/document.xml"_qs,
            docxPart(docxParagraph(u"Heading1"_qs, u"H"_qs) + docxParagraph({}, u"body"_qs)).toUtf8() } });
    // The inner dot shows that only the last extension is removed: "My.Story.docx" becomes
    // "My.Story".
    const QString good = iw::test::writeImportFile(dir.path(), u"My.Story.docx"_qs, goodBytes);
    EXPECT_EQ(importRows(importDocx(good)),
        (std::vector<ImportRow> { { u"My.Story"_qs, {}, 0, {} }, { u"H"_qs, u"My.Story"_qs, 0, u"body"_qs } }));
    // A readable document without text is a document, titled by the fallback
    // when the name is only the extension.
    EXPECT_EQ(importRows(importDocx(writeDocx(dir.path(), u".docx"_qs, docxPart({}).toUtf8()))),
        (std::vector<ImportRow> { { u"Imported Document"_qs, {}, 0, {} } }));

    struct BadCase
    {
        const char *name;
        QString path;
    };
    // The missing file is only a path; nothing is created there. For the cut-off part, the closing
    // tags after "second" take 6 + 6 + 6 + 9 + 13 = 40 bytes, so chopped(40) ends the XML right
    // after that word, with "first" already complete.
    const BadCase cases[] = {
        { "not a ZIP archive", iw::test::writeImportFile(dir.path(), u"plain.docx"_qs, "hello, not a zip") },
        { "truncated archive",
            iw::test::writeImportFile(dir.path(), u"trunc.docx"_qs, goodBytes.left(goodBytes.size() / 2)) },
        { "missing file", dir.filePath(u"missing.docx"_qs) },
        { "package without the main part",
            iw::test::writeImportFile(
                dir.path(), u"empty.docx"_qs, iw::app::persistence::writeZip({ { u"word/other.xml"_qs, "<x/>" } })) },
        { "main part cut off",
            writeDocx(dir.path(), u"cut.docx"_qs,
                docxPart(docxParagraph({}, u"first"_qs) + docxParagraph({}, u"second"_qs)).toUtf8().chopped(40)) },
        { "malformed main part",
            writeDocx(dir.path(), u"broken.docx"_qs,
                docxPart(docxParagraph({}, u"first"_qs) + u"<w:p><w:r><w:t>x</w:r></w:p>"_qs).toUtf8()) },
    };
    for (const BadCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The import is stricter than parseDocxParagraphs, which keeps the paragraphs before an
        // error. Here a complete first paragraph must not come through, or a damaged file would
        // pass for a shorter one.
        EXPECT_TRUE(importDocx(row.path).documents.empty());
    }
}

TEST(DocxImport, RefusesAPartThatInflatesPastTheLimit)
{
    const auto python = iw::test::findTool(u"python3"_qs);
    if (!python)
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    // The repeated paragraph is 37 bytes long, so 68,157,440 / 36 = 1,893,262 copies make about
    // 66.8 MiB, a little above the 65 MiB aimed at. The XML is well formed, so broken markup can't
    // be the cause of the refusal.
    const QString path = dir.filePath(u"bomb.docx"_qs);
    // 65 MiB of one repeated paragraph deflate to well under a megabyte.
    const QString script = u"import sys, zipfile\n"
                           "part = b'<w:document xmlns:w=\"x\"><w:body>' + b'<w:p><w:r><w:t>boom</w:t></w:r></w:p>'"
                           " * (65 * 1024 * 1024 // 36) + b'</w:body></w:document>'\n"
                           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                           "    z.writestr('word/document.xml', part)\n"_qs;
    // Must stop the test on failure: without the file the import would also return nothing, and
    // the check below would pass for the wrong reason.
    ASSERT_EQ(iw::test::runTool(*python, { u"-c"_qs, script, path }).exitCode, 0);
    EXPECT_TRUE(importDocx(path).documents.empty());
}

TEST(DocxImport, LoadsNoExternalOrNestedEntities)
{
    QTemporaryDir dir;
    const QString secret = iw::test::writeImportFile(dir.path(), u"secret.txt"_qs, "TOPSECRET");
    // The text is placed around the reference so that the result tells where reading ended:
    // "before" precedes it and "after" follows it.
    const QString external = u"<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY leak SYSTEM \"file://"_qs + secret
        + u"\">]><w:document "_qs + QString::fromLatin1(kDocxNamespace) + u"><w:body>"_qs
        + docxParagraph({}, u"before"_qs) + docxParagraph({}, u"&leak;"_qs) + docxParagraph({}, u"after"_qs)
        + u"</w:body></w:document>"_qs;
    QString laughs = u"<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"lol\">"_qs;
    // Defines b to j, each as ten references to the letter before it. With a = "lol", b holds 10
    // copies, c holds 100 and j holds 10^9, some 3 GB of text from a few hundred bytes.
    for (int level = 1; level <= 9; ++level) {
        laughs += u"<!ENTITY %1 \"%2\">"_qs.arg(
            QChar(u'a' + level), QString(u"&%1;"_qs.arg(QChar(u'a' + level - 1))).repeated(10));
    }
    laughs += u"]><w:document "_qs + QString::fromLatin1(kDocxNamespace) + u"><w:body>"_qs
        + docxParagraph({}, u"before"_qs) + docxParagraph({}, u"&j;"_qs) + docxParagraph({}, u"after"_qs)
        + u"</w:body></w:document>"_qs;
    // An outside file's entity ends the reading at its declaration; nested
    // entities end it at their reference. Either way nothing is imported.
    const std::pair<const char *, QString> cases[] = { { "external entity", external }, { "nested entities", laughs } };
    for (const auto &[name, xml] : cases) {
        SCOPED_TRACE(name);
        const auto manuscript = importDocx(writeDocx(dir.path(), u"entities.docx"_qs, xml.toUtf8()));
        const QString text = iw::test::importedText(manuscript);
        // The text checks come before the check for no documents, so a failure also shows which
        // content got through.
        EXPECT_FALSE(text.contains(u"TOPSECRET"_qs));
        EXPECT_FALSE(text.contains(u"lollol"_qs));
        EXPECT_FALSE(text.contains(u"after"_qs)) << text.toStdString();
        EXPECT_TRUE(manuscript.documents.empty());
    }
}

TEST(DocxImport, PandocDocumentsImportAsTheirHeadingTree)
{
    const auto pandoc = iw::test::findTool(u"pandoc"_qs);
    if (!pandoc)
        GTEST_SKIP() << "pandoc is not installed";
    QTemporaryDir dir;
    const QString source = iw::test::writeImportFile(dir.path(), u"story.md"_qs,
        "---\ntitle: The Long Road\n---\n\nA note before the parts.\n\n# Part One\n\nShe set *out* at dawn.\n\n"
        "## The Ford\n\nWater ran **cold**, and the horse balked.\n\n### Midstream\n\nHalfway across.\n\n"
        "# Part Two\n\n- a list item\n- another one\n\nThe end, at last.\n");
    const QString docx = dir.filePath(u"story.docx"_qs);
    // With -s pandoc writes a complete document, in which the metadata title becomes a paragraph
    // of its own.
    iw::test::runToolText(*pandoc, { u"-s"_qs, source, u"-o"_qs, docx });
    const auto manuscript = importDocx(docx);
    iw::test::expectWellFormed(manuscript);
    const std::vector<ImportRow> rows = importRows(manuscript);
    // The bodies are left out of this comparison; their words are checked at the end against
    // pandoc's own reading.
    std::vector<std::tuple<QString, QString, int>> tree;
    for (const ImportRow &row : rows)
        tree.emplace_back(row.title, row.parent, row.sortOrder);
    // The title counts as level 1, so "The Long Road" is a sibling of the two parts and not their
    // parent. The root is named after the file.
    EXPECT_EQ(tree,
        (std::vector<std::tuple<QString, QString, int>> { { u"story"_qs, {}, 0 },
            { u"The Long Road"_qs, u"story"_qs, 0 }, { u"Part One"_qs, u"story"_qs, 1 },
            { u"The Ford"_qs, u"Part One"_qs, 0 }, { u"Midstream"_qs, u"The Ford"_qs, 0 },
            { u"Part Two"_qs, u"story"_qs, 2 } }));
    // pandoc reads the title as metadata, not as text.
    const QString plain = iw::test::runToolText(*pandoc, { u"-f"_qs, u"docx"_qs, u"-t"_qs, u"plain"_qs, docx });
    // The three title words are put in front because the import keeps them and pandoc's plain
    // output does not.
    EXPECT_EQ(iw::test::readerWords(iw::test::importedText(manuscript)),
        QStringList({ u"The"_qs, u"Long"_qs, u"Road"_qs }) + iw::test::readerWords(plain));
}
