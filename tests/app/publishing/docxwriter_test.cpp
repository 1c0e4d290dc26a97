/*
 * Checks how manuscript sections written in Markdown become the WordprocessingML of a .docx file,
 * from single runs up to the finished zip package. The body tests convert one section at a time
 * and compare exact XML strings, so attribute order and element order count as part of the result.
 * The numbering tests pass one counter through several sections, because the list ids written into
 * the body must match the definitions in the numbering part. The package tests build complete
 * files and read them back through the zip reader.
 */
#include "app/persistence/zipreader.h"
#include "app/publishing/docxwriter.h"
#include "app/publishing/manuscriptcompile.h"
#include "publishingfixtures.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using namespace iw::app::publishing;
using iw::app::persistence::ZipReader;
using iw::test::manuscriptSection;

namespace {

// An empty title still yields a heading paragraph, only without a run in it. docxBodyOf relies on
// this exact text to cut the heading off.
const QString kHeading1Empty = QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr></w:p>");

// Text and properties are inserted as they are, so callers must pass XML that is already escaped,
// such as "&amp;" for an ampersand. The preserve attribute matters because Word may otherwise drop
// blanks at the ends of a run, as in "bold " before an italic word.
QString runXml(const QString &text, const QString &properties = QString())
{
    const QString wrapped = properties.isEmpty() ? QString() : u"<w:rPr>" + properties + u"</w:rPr>";
    return u"<w:r>" + wrapped + u"<w:t xml:space=\"preserve\">" + text + u"</w:t></w:r>";
}

// The body of one section without its heading paragraph.
QString docxBodyOf(const QString &markdown)
{
    // Level 1 with an empty title makes the prefix predictable. If it ever differs, the
    // expectation reports that first, and the cut below then removes the wrong characters.
    const QString xml = docxSectionXml(manuscriptSection(1, QString(), markdown));
    EXPECT_TRUE(xml.startsWith(kHeading1Empty));
    return xml.mid(kHeading1Empty.size());
}

TEST(DocxBody, HeadingsClampAndKeepTheirOwnLevel)
{
    EXPECT_EQ(docxSectionXml(manuscriptSection(1, QString(), QString())), kHeading1Empty);
    // Levels are held to the range 1 to 9: 0 becomes 1, and 12 below becomes 9, the last heading
    // style the styles part is checked for.
    EXPECT_EQ(docxHeading(QStringLiteral("A"), 0), docxHeading(QStringLiteral("A"), 1));
    EXPECT_EQ(docxHeading(QStringLiteral("Tom & Jerry"), 12),
        u"<w:p><w:pPr><w:pStyle w:val=\"Heading9\"/></w:pPr>" + runXml(QStringLiteral("Tom &amp; Jerry")) + u"</w:p>");
    // A heading inside the text keeps its own level and is not shifted by the section's: "# Inner"
    // stays Heading1 under a section at level 3.
    const QString xml = docxSectionXml(manuscriptSection(3, QStringLiteral("S"), QStringLiteral("# Inner")));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading3\"/>")));
    EXPECT_TRUE(xml.endsWith(
        u"<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" + runXml(QStringLiteral("Inner")) + u"</w:p>"));
}

TEST(DocxBody, BlocksBecomeParagraphs)
{
    struct Case
    {
        const char *name;
        QString markdown;
        QString xml;
    };
    // Expected paragraph for a code block, with %1 standing for its escaped text. An empty block
    // still gives one paragraph with an empty run.
    const QString code
        = QStringLiteral("<w:p><w:pPr><w:ind w:left=\"720\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Consolas\" "
                         "w:hAnsi=\"Consolas\"/></w:rPr><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>");
    const QString cellStart = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>");
    // Indents grow by 720 per step, so indent=2 gives 1440, and a quote takes one step. An
    // attribute line serves only the paragraph directly after it: a blank line cancels it, and a
    // quote that interrupts the paragraph doesn't inherit it. List levels count from 0: five
    // leading spaces give level 2, and forty would go far past 8, the last level Word has. Bullets
    // use numbering id 1 and the first numbered list id 2.
    const Case cases[] = {
        { "two lines join into one paragraph", QStringLiteral("one\ntwo\n\nthree"),
            u"<w:p>" + runXml(QStringLiteral("one two")) + u"</w:p><w:p>" + runXml(QStringLiteral("three"))
                + u"</w:p>" },
        { "attributes apply to the next paragraph",
            QStringLiteral("{.iw align=justify indent=2 pagebreak}\nfirst\nsecond"),
            u"<w:p><w:pPr><w:jc w:val=\"both\"/><w:ind w:left=\"1440\"/><w:pageBreakBefore/></w:pPr>"
                + runXml(QStringLiteral("first second")) + u"</w:p>" },
        { "blank line drops the attributes", QStringLiteral("{.iw align=center}\n\ntext"),
            u"<w:p>" + runXml(QStringLiteral("text")) + u"</w:p>" },
        { "quote after text takes no attributes", QStringLiteral("{.iw align=right}\ntext\n> quoted"),
            u"<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr>" + runXml(QStringLiteral("text"))
                + u"</w:p><w:p><w:pPr><w:ind w:left=\"720\"/></w:pPr>" + runXml(QStringLiteral("quoted")) + u"</w:p>" },
        { "bullet level from indent", QStringLiteral("     - deep"),
            u"<w:p><w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"2\"/><w:numId w:val=\"1\"/>"
            u"</w:numPr></w:pPr>"
                + runXml(QStringLiteral("deep")) + u"</w:p>" },
        { "ordered item capped at level 8", QString(40, u' ') + u"3. far",
            u"<w:p><w:pPr><w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"8\"/><w:numId w:val=\"2\"/>"
            u"</w:numPr></w:pPr>"
                + runXml(QStringLiteral("far")) + u"</w:p>" },
        { "rule", QStringLiteral("---"),
            QStringLiteral("<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
                           "w:color=\"auto\"/></w:pBdr></w:pPr></w:p>") },
        { "spaced stars are a scene break", QStringLiteral("* * *"),
            QStringLiteral("<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
                           "w:color=\"auto\"/></w:pBdr></w:pPr></w:p>") },
        { "escaped dash line is a paragraph", QStringLiteral("\\- Dash-led"),
            u"<w:p>" + runXml(QStringLiteral("- Dash-led")) + u"</w:p>" },
        { "empty code block and literal asterisks", QStringLiteral("```\n```\n```c\n**a** < b\n```"),
            code.arg(QString()) + code.arg(QStringLiteral("**a** &lt; b")) },
        { "links, images and footnotes reduced",
            QStringLiteral("See [the map](maps/x.html) and ![a gull](g.png)[^1].\n\n[^1]: Gone."),
            u"<w:p>" + runXml(QStringLiteral("See the map and a gull.")) + u"</w:p>" },
        { "table pads and cuts rows to the header",
            QStringLiteral("| A | B | C |\n|:--|:-:|--:|\n| 1 | 2 |\n| 1 | 2 | 3 | 4 |"),
            QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/>") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString body = docxBodyOf(c.markdown);
        // The table case lists only the opening of its XML, so it is compared as a prefix; the
        // next test looks into its cells.
        if (c.xml.startsWith(QStringLiteral("<w:tbl>")))
            EXPECT_TRUE(body.startsWith(c.xml)) << body.toStdString();
        else
            EXPECT_EQ(body, c.xml);
    }
}

TEST(DocxBody, TableCellsFollowTheHeader)
{
    const QString body = docxBodyOf(QStringLiteral("| A | B | C |\n|:--|:-:|--:|\n| 1 | 2 |\n| 1 | 2 | 3 | 4 |"));
    // The header alone fixes the width at three columns, whatever the rows below contain.
    EXPECT_EQ(body.count(QStringLiteral("<w:gridCol w:w=\"2400\"/>")), 3);
    EXPECT_EQ(body.count(QStringLiteral("<w:tr>")), 3);
    // Three rows of three cells: the header, "1 | 2" padded with an empty cell, and "1 | 2 | 3 |
    // 4" cut after the third. The separator line gives no row, only the alignments.
    EXPECT_EQ(body.count(QStringLiteral("<w:tc>")), 9);
    EXPECT_FALSE(body.contains(QStringLiteral(">4<")));
    // Even a cell that was added as padding carries its column's alignment, here "right" from the
    // "--:" mark.
    EXPECT_TRUE(body.contains(docxTableCell(QString(), false, QStringLiteral("right")))); // padded third cell
    EXPECT_TRUE(body.contains(
        u"<w:pPr><w:jc w:val=\"center\"/></w:pPr>" + runXml(QStringLiteral("B"), QStringLiteral("<w:b/>"))));
    // The empty paragraph after the table keeps Word from joining it with another table that
    // follows directly.
    EXPECT_TRUE(body.endsWith(QStringLiteral("</w:tbl><w:p/>")));
}

// Each expected run is text, bold, italic. Marks switch a state on or off and a new run starts
// where the state changes, so "**bold *both* bold**" gives three runs, the middle one with both
// flags set.
TEST(DocxBody, InlineRuns)
{
    struct Case
    {
        const char *name;
        QString text;
        std::vector<InlineRun> runs;
    };
    // Backticks are removed before emphasis is read, so "`**x**`" comes out bold, unlike the
    // fenced block above, which keeps its asterisks. An escaped mark becomes ordinary text and
    // doesn't split the run: "a\*b\* " stays one piece before the italic "c". Backslashes are
    // doubled here only because these are C++ literals.
    const Case cases[] = {
        { "italic inside bold", QStringLiteral("**bold *both* bold**"),
            { { QStringLiteral("bold "), true, false }, { QStringLiteral("both"), true, true },
                { QStringLiteral(" bold"), true, false } } },
        { "unclosed bold runs to the end", QStringLiteral("a **b c"),
            { { QStringLiteral("a "), false, false }, { QStringLiteral("b c"), true, false } } },
        { "code span unwrapped first", QStringLiteral("`**x**`"), { { QStringLiteral("x"), true, false } } },
        // Imports write literal asterisks, list markers and brackets escaped.
        { "backslash escapes its character", QStringLiteral("a\\*b\\* *c*"),
            { { QStringLiteral("a*b* "), false, false }, { QStringLiteral("c"), false, true } } },
        { "escaped line-start marks print plain", QStringLiteral("\\- Dash-led, 1\\. and \\# too"),
            { { QStringLiteral("- Dash-led, 1. and # too"), false, false } } },
        { "escaped brackets are no link", QStringLiteral("\\[x\\](y) and \\\\"),
            { { QStringLiteral("[x](y) and \\"), false, false } } },
        { "underscores and tildes are text", QStringLiteral("_a_ ~~b~~"),
            { { QStringLiteral("_a_ ~~b~~"), false, false } } },
        { "empty", QString(), {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseInlineRuns(c.text), c.runs) << c.name;
    // Escaping happens when the run is written, not when it is parsed, and the bold element comes
    // before the italic one.
    EXPECT_EQ(docxRun({ QStringLiteral("<x>"), true, true }),
        runXml(QStringLiteral("&lt;x&gt;"), QStringLiteral("<w:b/><w:i/>")));
}

// Every numbered list counts from 1: a list after other text, or numbered
// items after bullets, take a numbering instance of their own.
TEST(DocxBody, NumberedListsRestart)
{
    // A row may hold several sections, which are converted in turn with the same counter, as in a
    // complete manuscript.
    struct ListCase
    {
        const char *name;
        std::vector<QString> sections;
        std::vector<int> numIds; // of the list paragraphs, in order
        int orderedLists;
    };
    // The k-th numbered list gets id k + 1, as id 1 belongs to the bullets. In the last row the
    // first section takes 2, and the second starts afresh with 3 and, after the blank line and a
    // new "1.", 4. Nested items share their parent's instance, so the first row counts one list.
    const ListCase cases[] = {
        { "one list", { QStringLiteral("1. a\n2. b\n   1. nested") }, { 2, 2, 2 }, 1 },
        { "a paragraph between two lists", { QStringLiteral("1. a\n2. b\n\ntext\n\n1. c\n2. d") }, { 2, 2, 3, 3 }, 2 },
        { "bullets keep their one instance", { QStringLiteral("- a\n\n- b\n1. c") }, { 1, 1, 2 }, 1 },
        { "lists of two sections", { QStringLiteral("1. a"), QStringLiteral("1. b\n\n1. c") }, { 2, 3, 4 }, 3 },
    };
    static const QRegularExpression numId(QStringLiteral("<w:numId w:val=\"(\\d+)\"/>"));
    for (const ListCase &row : cases) {
        SCOPED_TRACE(row.name);
        // A new counter per row makes its first numbered list start at id 2 again. Moving it into
        // the section loop would give lists of different sections the same id, and Word would
        // count on through them.
        DocxNumbering numbering;
        QString xml;
        for (const QString &markdown : row.sections)
            xml += docxSectionXml(manuscriptSection(1, QString(), markdown), numbering);
        std::vector<int> ids;
        // Matches arrive in document order, so the collected ids line up with the list paragraphs.
        QRegularExpressionMatchIterator it = numId.globalMatch(xml);
        while (it.hasNext())
            ids.push_back(it.next().captured(1).toInt());
        EXPECT_EQ(ids, row.numIds);
        EXPECT_EQ(numbering.orderedLists, row.orderedLists);
        // The definitions can be written only after the last section, when the number of lists is
        // known.
        const QString definitions = docxNumberingXml(numbering.orderedLists);
        // Starts at 3 because id 2 is the plain instance without an override; later ones share its
        // abstract list and need an explicit restart at 1. With three lists the loop checks ids 3
        // and 4, with one list it checks none.
        for (int id = 3; id < 2 + row.orderedLists; ++id) {
            EXPECT_TRUE(
                definitions.contains(QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/>"
                                                    "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>")
                                         .arg(id)))
                << id;
        }
        // No instance may exist beyond the last list: with three lists ids 2 to 4 are in use, so 5
        // must be missing.
        EXPECT_FALSE(definitions.contains(QStringLiteral("w:numId=\"%1\"").arg(2 + std::max(row.orderedLists, 1))));
    }
}

// The value is matched exactly against four known words and anything else gives no element, so
// text with quotes or tags is dropped instead of being copied into the attribute. "both" is the
// word Word uses for "justify", not one accepted as input.
TEST(DocxBody, AlignmentWritesOnlyKnownValues)
{
    struct Case
    {
        const char *name;
        QString alignment;
        QString xml;
    };
    const Case cases[] = {
        { "empty", QString(), QString() },
        { "justify", QStringLiteral("justify"), QStringLiteral("<w:jc w:val=\"both\"/>") },
        { "left", QStringLiteral("left"), QStringLiteral("<w:jc w:val=\"left\"/>") },
        { "center", QStringLiteral("center"), QStringLiteral("<w:jc w:val=\"center\"/>") },
        { "right", QStringLiteral("right"), QStringLiteral("<w:jc w:val=\"right\"/>") },
        { "quote and markup", QStringLiteral("left\"/><w:b/><x a=\""), QString() },
        { "case differs", QStringLiteral("Justify"), QString() },
        { "unknown", QStringLiteral("both"), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(docxAlignment(c.alignment), c.xml) << c.name;
}

TEST(DocxPackage, PartsInFixedOrderWithStylesAndNumbering)
{
    // A manuscript without sections must still give a complete package with an empty body.
    const QByteArray empty = buildDocx({});
    ZipReader reader(empty);
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    // A missing entry turns into an empty byte array, so the comparison fails with a readable
    // difference instead of reading an empty optional.
    EXPECT_EQ(reader.read(QStringLiteral("word/document.xml")).value_or(QByteArray()),
        (declaration
            + u"<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
              u"</w:body></w:document>")
            .toUtf8());
    // The same entries in the same order for every manuscript.
    const QStringList names = { QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
        QStringLiteral("word/document.xml"), QStringLiteral("word/_rels/document.xml.rels"),
        QStringLiteral("word/numbering.xml"), QStringLiteral("word/styles.xml") };
    // The numbering and styles parts are present even when the manuscript has no list or heading,
    // so the content types and relationships needn't vary with the text.
    EXPECT_EQ(reader.entryNames(), names);
    EXPECT_EQ(
        ZipReader(buildDocx({ manuscriptSection(1, QStringLiteral("T"), QStringLiteral("x")) })).entryNames(), names);
    const QString types = QString::fromUtf8(reader.read(QStringLiteral("[Content_Types].xml")).value_or(QByteArray()));
    EXPECT_TRUE(types.contains(QStringLiteral("PartName=\"/word/styles.xml\"")));
    const QString rels
        = QString::fromUtf8(reader.read(QStringLiteral("word/_rels/document.xml.rels")).value_or(QByteArray()));
    // The target is relative to the word folder. Word finds the styles part through this
    // relationship, not through its file name.
    EXPECT_TRUE(rels.contains(QStringLiteral("relationships/styles\" Target=\"styles.xml\"")));

    const QString numbering = docxNumberingXml();
    EXPECT_EQ(numbering, docxNumberingXml());
    // Abstract list 0 is the bullet list. Its first level is indented by 720 with the mark hanging
    // back by 360.
    EXPECT_TRUE(numbering.contains(QStringLiteral(
        "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"hybridMultilevel\"/><w:lvl w:ilvl=\"0\">"
        "<w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u2022\"/><w:lvlJc w:val=\"left\"/>"
        "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Symbol\" "
        "w:hAnsi=\"Symbol\" w:hint=\"default\"/></w:rPr></w:lvl>")));
    // Abstract list 1 holds the numbers. Levels count from 0 but Word's placeholders from 1, so
    // level 8 prints "%9." and is indented by 9 x 720 = 6480. The two instances at the end tie id
    // 1 to the bullets and id 2 to the numbers, the ids the body XML refers to.
    EXPECT_TRUE(numbering.endsWith(QStringLiteral(
        "<w:lvl w:ilvl=\"8\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%9.\"/>"
        "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"6480\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId "
        "w:val=\"1\"/></w:num></w:numbering>")));

    const QString styles = docxStylesXml();
    // The range matches the clamp in docxHeading; a heading that named a style missing here would
    // lose its look in Word.
    for (int level = 1; level <= 9; ++level)
        EXPECT_TRUE(
            styles.contains(QStringLiteral("w:styleId=\"Heading%1\"><w:name w:val=\"heading %1\"/>").arg(level)))
            << level;
    // List paragraphs and tables in the body refer to these two ids by name, so a rename has to be
    // made on both sides.
    EXPECT_TRUE(styles.contains(QStringLiteral("w:styleId=\"ListParagraph\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("w:type=\"table\" w:styleId=\"TableGrid\"")));
}

TEST(DocxPackage, SectionsFollowEachOther)
{
    const QByteArray docx = buildDocx({ manuscriptSection(1, QStringLiteral("One"), QStringLiteral("a")),
        manuscriptSection(2, QStringLiteral("Two"), QStringLiteral("b")) });
    const QString document
        = QString::fromUtf8(ZipReader(docx).read(QStringLiteral("word/document.xml")).value_or(QByteArray()));
    // The expected body is the two sections set end to end, with nothing between them. Converting
    // them separately works here because neither holds a numbered list; list ids run on from
    // section to section, so such content would need one shared counter.
    const QString body = docxSectionXml(manuscriptSection(1, QStringLiteral("One"), QStringLiteral("a")))
        + docxSectionXml(manuscriptSection(2, QStringLiteral("Two"), QStringLiteral("b")));
    EXPECT_TRUE(document.contains(u"<w:body>" + body + u"</w:body>"));
    EXPECT_LT(document.indexOf(QStringLiteral("Heading1")), document.indexOf(QStringLiteral("Heading2")));
}

} // namespace
