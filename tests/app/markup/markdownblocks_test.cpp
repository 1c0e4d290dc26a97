/*
 * Feeds Markdown text to the block parser and compares the blocks that come back, field by field.
 * One-line inputs go through a single parameterized test driven by a case table; fences, tables
 * and empty input have tests of their own, since they span lines or fill other fields. The table
 * tests also pass the stored header and alignment lines on to the cell splitter and the alignment
 * parser, because a table block keeps those lines raw.
 */
#include "app/markup/markdownblocks.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace iw::app::markup;

namespace {

using Kind = MarkdownBlockKind;

// Reads up to the terminating zero, so a case holding an embedded NUL would be cut short there.
QString blocksText(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Reduces the blocks to their kinds, so that one comparison covers both their number and their
// order.
std::vector<Kind> kinds(const std::vector<MarkdownBlock> &blocks)
{
    std::vector<Kind> result;
    for (const MarkdownBlock &block : blocks)
        result.push_back(block.kind);
    return result;
}

// Fields left out of a case take the defaults below and are still compared: a paragraph case also
// checks that level and indent are 0 and ordered is false.
struct LineCase
{
    const char *name;
    const char16_t *line;
    Kind kind;
    const char16_t *text;
    int level = 0;
    // Counts leading whitespace characters, not columns: two spaces give 2, one tab gives 1.
    int indent = 0;
    bool ordered = false;
};

// The listing and failures show the case's name, not its pointers' bytes.
void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClassifyLine : public ::testing::TestWithParam<LineCase>
{ };

TEST_P(ClassifyLine, GivesKindAndParts)
{
    const LineCase &c = GetParam();
    const std::vector<MarkdownBlock> blocks = parseMarkdownBlocks(blocksText(c.line));
    // Must stop the test on failure, as front() on an empty vector is undefined.
    ASSERT_EQ(blocks.size(), 1u);
    const MarkdownBlock &block = blocks.front();
    EXPECT_EQ(block.kind, c.kind);
    EXPECT_EQ(block.text, blocksText(c.text));
    EXPECT_EQ(block.level, c.level);
    EXPECT_EQ(block.indent, c.indent);
    EXPECT_EQ(block.ordered, c.ordered);
}

// Several cases fix which reading wins. "- - -" is a rule although it starts like a bullet, while
// the mixed "- * -" is an item with the text "* -". A heading keeps its closing hashes, and seven
// hashes are too many for one. A quote loses one space after ">", so ">  x" gives " x". The case
// name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ClassifyLine,
    ::testing::Values(LineCase { "Heading", u"## Two ##", Kind::Heading, u"Two ##", 2 },
        LineCase { "HashWithoutSpace", u"#Title", Kind::Paragraph, u"#Title" },
        LineCase { "SevenHashes", u"####### x", Kind::Paragraph, u"####### x" },
        LineCase { "Rule", u"***", Kind::Rule, u"" }, LineCase { "UnderscoreRule", u"_____", Kind::Rule, u"" },
        LineCase { "SpacedDashesAreRule", u"- - -", Kind::Rule, u"" },
        LineCase { "SpacedStarsAreSceneBreak", u"* * *", Kind::Rule, u"" },
        LineCase { "MixedMarksAreBullet", u"- * -", Kind::ListItem, u"* -" },
        LineCase { "IndentedBullet", u"  - b", Kind::ListItem, u"b", 0, 2 },
        LineCase { "TabIndentCountsOne", u"\t+ b", Kind::ListItem, u"b", 0, 1 },
        LineCase { "OrderedParen", u"1) x", Kind::ListItem, u"x", 0, 0, true },
        LineCase { "OrderedDot", u"1. x", Kind::ListItem, u"x", 0, 0, true },
        LineCase { "QuoteAlone", u"> ", Kind::Quote, u"" }, LineCase { "QuoteNoSpace", u">x", Kind::Quote, u"x" },
        LineCase { "QuoteOneSpaceTaken", u">  x", Kind::Quote, u" x" },
        LineCase { "Paragraph", u"  Plain text  ", Kind::Paragraph, u"Plain text" },
        LineCase { "AttributesWithText", u"{.iw align=center} text", Kind::Paragraph, u"{.iw align=center} text" }),
    [](const auto &testInfo) { return testInfo.param.name; });

TEST(MarkdownBlocks, AttributeLineAlone)
{
    const std::vector<MarkdownBlock> blocks = parseMarkdownBlocks(QStringLiteral("  {.iw align=center}  "));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, Kind::Attributes);
    EXPECT_EQ(blocks[0].attributes.align, u"center");
}

// A line break at the end starts one more, empty line, so "a\n" gives a paragraph and a blank.
TEST(MarkdownBlocks, EmptyTextAndTrailingNewline)
{
    EXPECT_EQ(kinds(parseMarkdownBlocks(QString())), std::vector<Kind> { Kind::Blank });
    EXPECT_EQ(kinds(parseMarkdownBlocks(QStringLiteral("a\n"))), (std::vector<Kind> { Kind::Paragraph, Kind::Blank }));
}

// A fence closes on a line of the same mark at least as long as the opening one. In "``` code ```"
// the first three backticks open it and the rest is the info string, so the next line is already
// code.
TEST(MarkdownBlocks, Fences)
{
    struct Case
    {
        const char *name;
        const char16_t *markdown;
        std::vector<Kind> kinds;
        const char16_t *code;
        const char16_t *info;
    };
    const Case cases[] = {
        { "InfoString", u"```python\nx = 1\n```", { Kind::Code }, u"x = 1", u"python" },
        { "FourNotClosedByThree", u"````\na\n```\nb\n````", { Kind::Code }, u"a\n```\nb", u"" },
        { "TildeInsideBackticks", u"```\n~~~\n```", { Kind::Code }, u"~~~", u"" },
        { "CodeAndFenceOnOneLine", u"``` code ```\nx", { Kind::Code }, u"x", u"code ```" },
        { "KeepsIndentAndTrailingSpace", u"```\n  a  \n```", { Kind::Code }, u"  a  ", u"" },
        { "UnclosedRunsToEnd", u"```\na\n\nb", { Kind::Code }, u"a\n\nb", u"" },
        { "IndentedLongerClose", u"~~~\na\n  ~~~~~\nb", { Kind::Code, Kind::Paragraph }, u"a", u"" },
    };
    for (const Case &c : cases) {
        const std::vector<MarkdownBlock> blocks = parseMarkdownBlocks(blocksText(c.markdown));
        EXPECT_EQ(kinds(blocks), c.kinds) << c.name;
        // Guards the blocks[0] reads below; a failure here ends the whole test, not just this
        // case.
        ASSERT_FALSE(blocks.empty()) << c.name;
        EXPECT_EQ(blocks[0].text, blocksText(c.code)) << c.name;
        EXPECT_EQ(blocks[0].info, blocksText(c.info)) << c.name;
    }
}

TEST(MarkdownBlocks, Tables)
{
    const std::vector<MarkdownBlock> blocks
        = parseMarkdownBlocks(QStringLiteral("| a | b |\n|---|:-:|\n| 1 | 2 |\n| 3 | 4 |\nafter"));
    ASSERT_EQ(kinds(blocks), (std::vector<Kind> { Kind::Table, Kind::Paragraph }));
    EXPECT_EQ(blocks[0].header, u"| a | b |");
    EXPECT_EQ(blocks[0].alignment, u"|---|:-:|");
    EXPECT_EQ(blocks[0].rows, (QStringList { QStringLiteral("| 1 | 2 |"), QStringLiteral("| 3 | 4 |") }));
    EXPECT_EQ(splitTableRow(blocks[0].header), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(parseTableAlignments(blocks[0].alignment), (QStringList { QString(), QStringLiteral("center") }));

    // The blank line ends the table, which is valid with no body rows.
    const std::vector<MarkdownBlock> headerOnly = parseMarkdownBlocks(QStringLiteral("a | b\n--- | ---\n\nx"));
    ASSERT_EQ(kinds(headerOnly), (std::vector<Kind> { Kind::Table, Kind::Blank, Kind::Paragraph }));
    EXPECT_TRUE(headerOnly[0].rows.isEmpty());

    // Pipes alone make no table: the second line must be a row of dashes.
    EXPECT_EQ(kinds(parseMarkdownBlocks(QStringLiteral("a | b\nc | d"))),
        (std::vector<Kind> { Kind::Paragraph, Kind::Paragraph }));
}

TEST(MarkdownBlocks, TableRowCells)
{
    EXPECT_EQ(splitTableRow(QStringLiteral("a \\| b")), QStringList { QStringLiteral("a | b") });
    // An escaped pipe at the end belongs to the cell and is not the row's closing border.
    EXPECT_EQ(splitTableRow(QStringLiteral("| a \\|")), QStringList { QStringLiteral("a |") });
    // An empty row still has one cell, which is empty.
    EXPECT_EQ(splitTableRow(QString()), QStringList { QString() });
    EXPECT_EQ(parseTableAlignments(QStringLiteral("|:--|--:|:-:|---|")),
        (QStringList { QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"), QString() }));
}

} // namespace
