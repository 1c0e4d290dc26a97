#include "app/writingsystem/glyphlayout.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

Glyph layoutGlyph(const QString &name, const QString &grapheme)
{
    Glyph glyph;
    glyph.name = name;
    glyph.grapheme = grapheme;
    // The path has to be non-empty: the specimen grid leaves out glyphs that draw nothing, so a
    // glyph without one would get no cell there.
    glyph.svgPath = QStringLiteral("M0 0 L100 0 L100 100 Z");
    return glyph;
}

// One glyph per grapheme, named after it.
WritingSystem layoutScript(std::initializer_list<const char *> graphemes)
{
    WritingSystem w;
    for (const char *g : graphemes)
        w.glyphs.push_back(layoutGlyph(QString::fromUtf8(g), QString::fromUtf8(g)));
    return w;
}

// Flattens units to strings so a whole split compares in one line; a leading "?" marks a missing
// unit, as in "?b" for a letter the script has no glyph for.
QStringList unitTexts(const std::vector<GlyphUnit> &units)
{
    QStringList texts;
    for (const auto &unit : units)
        texts.append(unit.missing ? QStringLiteral("?") + unit.text : unit.text);
    return texts;
}

struct Cell
{
    double x;
    double y;
};

void expectCells(const GlyphLayout &layout, const std::vector<Cell> &expected)
{
    // ASSERT leaves only this helper, not the calling test. It keeps the loop below from indexing
    // past the placements when the counts differ, and the caller still goes on to its width and
    // height checks.
    ASSERT_EQ(layout.placements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(layout.placements[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(layout.placements[i].y, expected[i].y);
    }
}

} // namespace

TEST(GlyphUnits, LongestMatchWithLigaturesFirst)
{
    WritingSystem withLigature = layoutScript({ "a", "ab" });
    // The ligature "a" is shorter than the grapheme "ab" yet must win, so "abab" splits as a, b,
    // a, b, with b missing because the script has no glyph for it alone.
    withLigature.ligatures = { { QStringLiteral("a"), QStringLiteral("a-lig"), {} } };
    WritingSystem unnamedLigature = layoutScript({ "t", "h" });
    // The first ligature has a sequence but no glyph name, so "th" stays one missing unit even
    // though t and h have glyphs of their own. The second has an empty sequence, which must be
    // passed over: a match of length zero would never move through the word.
    unnamedLigature.ligatures = { { QStringLiteral("th"), QString(), {} }, { QString(), QStringLiteral("x"), {} } };
    // These four UTF-8 bytes are U+10330, held in a QString as the surrogate pair D800 DF30. With
    // a glyph the pair is matched as one grapheme; without one it falls apart into two missing
    // units.
    WritingSystem astral = layoutScript({ "a", "\xF0\x90\x8C\xB0" });

    struct Case
    {
        const char *name;
        WritingSystem script;
        QString word;
        QStringList units;
    };
    const Case cases[] = {
        { "longest grapheme", layoutScript({ "a", "ab" }), QStringLiteral("abab"),
            { QStringLiteral("ab"), QStringLiteral("ab") } },
        { "ligature before any glyph", withLigature, QStringLiteral("abab"),
            { QStringLiteral("a"), QStringLiteral("?b"), QStringLiteral("a"), QStringLiteral("?b") } },
        { "case-sensitive", layoutScript({ "a" }), QStringLiteral("aA"),
            { QStringLiteral("a"), QStringLiteral("?A") } },
        { "ligature without a glyph is missing", unnamedLigature, QStringLiteral("tht"),
            { QStringLiteral("?th"), QStringLiteral("t") } },
        { "astral character matched whole", astral,
            QString::fromUtf8("\xF0\x90\x8C\xB0"
                              "a"),
            { QString::fromUtf8("\xF0\x90\x8C\xB0"), QStringLiteral("a") } },
        { "unmatched astral character is two units", layoutScript({ "a" }), QString::fromUtf8("\xF0\x90\x8C\xB0"),
            { QStringLiteral("?") + QChar(0xD800), QStringLiteral("?") + QChar(0xDF30) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unitTexts(splitUnits(c.script, c.word)), c.units);
    }
    // A unit carries the ligature's glyph name, not its text. No glyph called "a-lig" exists in
    // the script, but the unit is not marked missing, as the table above shows; what makes a
    // ligature unit missing is an empty name.
    const auto ligatureUnits = splitUnits(withLigature, QStringLiteral("a"));
    ASSERT_EQ(ligatureUnits.size(), 1u);
    EXPECT_EQ(ligatureUnits[0].glyphName, QStringLiteral("a-lig"));
}

TEST(GlyphUnits, VariantMarkersSelectTheLongestTrigger)
{
    WritingSystem w = layoutScript({ "x" });
    // The list holds an empty trigger, which must match nothing, and the two-quote trigger twice,
    // where the first entry wins: "flipped", not "later".
    w.variantTriggers = { { QStringLiteral("'"), QStringLiteral("turned") }, { QString(), QStringLiteral("none") },
        { QStringLiteral("''"), QStringLiteral("flipped") }, { QStringLiteral("''"), QStringLiteral("later") } };
    // Reads as two quotes and x, one quote and x, a plain x, then a lone quote. The marker is
    // taken off the unit's text, which stays "x", and its variant applies to that one unit.
    const auto units = splitUnits(w, QStringLiteral("''x'xx'"));
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0], (GlyphUnit { QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("flipped"), false }));
    EXPECT_EQ(units[1], (GlyphUnit { QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("turned"), false }));
    EXPECT_EQ(units[2], (GlyphUnit { QStringLiteral("x"), QStringLiteral("x"), QString(), false }));
    // A marker at the end of a word stands for itself, as a missing unit.
    EXPECT_EQ(units[3], (GlyphUnit { QString(), QStringLiteral("'"), QStringLiteral("turned"), true }));
    // The search starts at index 1, where a single quote is left before x, so the longer trigger
    // no longer fits.
    EXPECT_EQ(longestVariantMarker(w, QStringLiteral("''x"), 1), QStringLiteral("'"));
}

TEST(GlyphLayoutText, PlacementTable)
{
    const WritingSystem abc = layoutScript({ "a", "b", "c" });
    WritingSystem rtlWords = abc;
    rtlWords.withinWord = WritingDirection::rtl;
    WritingSystem rtlPage = abc;
    rtlPage.acrossPage = WritingDirection::rtl;
    WritingSystem columns = abc;
    columns.withinWord = WritingDirection::ttb;
    WritingSystem anchored = abc;
    anchored.metrics.anchoredEnds = true;

    TextLayoutOptions ten;
    ten.size = 10.0;
    TextLayoutOptions wrapped = ten;
    // Two cells fit in 20, but two one-letter words need 10 + 5 + 10 = 25 and so break onto
    // separate lines.
    wrapped.maxWidth = 20.0;
    TextLayoutOptions spaced = ten;
    // Letter spacing is a fraction of the size: 0.2 × 10 adds 2 between letters. In "ab c" b
    // starts at 12, the word ends at 22 with no trailing space, and c follows the gap at 27.
    spaced.letterSpacing = 0.2;

    struct Case
    {
        const char *name;
        WritingSystem script;
        QString text;
        TextLayoutOptions options;
        std::vector<Cell> cells;
        double width;
        double height;
    };
    // Width and height end at the last cell, so three lines give 2 × 12.5 + 10 = 35. A word wider
    // than the limit is not split; "abc" reaches 30 with a limit of 20. Right-to-left inside words
    // reverses the letters but leaves word order alone, while right-to-left across the page does
    // the opposite: "ab" moves to 15 and c to 0.
    const Case cases[] = {
        { "three words on one line", abc, QStringLiteral("a b c"), ten, { { 0, 0 }, { 15, 0 }, { 30, 0 } }, 40, 10 },
        { "wrapped into three lines", abc, QStringLiteral(" a\tb\nc "), wrapped, { { 0, 0 }, { 0, 12.5 }, { 0, 25 } },
            10, 35 },
        { "a long word stands alone", abc, QStringLiteral("a abc b"), wrapped,
            { { 0, 0 }, { 0, 12.5 }, { 10, 12.5 }, { 20, 12.5 }, { 0, 25 } }, 30, 35 },
        { "letter spacing", abc, QStringLiteral("ab c"), spaced, { { 0, 0 }, { 12, 0 }, { 27, 0 } }, 37, 10 },
        { "within word rtl", rtlWords, QStringLiteral("abc a"), ten, { { 20, 0 }, { 10, 0 }, { 0, 0 }, { 35, 0 } }, 45,
            10 },
        { "across page rtl", rtlPage, QStringLiteral("ab c"), ten, { { 15, 0 }, { 25, 0 }, { 0, 0 } }, 35, 10 },
        { "words as columns", columns, QStringLiteral("ab c"), ten, { { 0, 0 }, { 0, 10 }, { 15, 0 } }, 25, 20 },
        { "anchored ends close the gaps", anchored, QStringLiteral("abc"), spaced, { { 0, 0 }, { 10, 0 }, { 20, 0 } },
            30, 10 },
        { "only white space", abc, QStringLiteral(" \n\t "), ten, {}, 0, 0 },
        { "size zero", abc, QStringLiteral("a b"), TextLayoutOptions { 0.0 }, {}, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GlyphLayout layout = layoutText(c.script, c.text, c.options);
        expectCells(layout, c.cells);
        EXPECT_DOUBLE_EQ(layout.width, c.width);
        EXPECT_DOUBLE_EQ(layout.height, c.height);
    }
}

TEST(GlyphLayoutText, VerticalPagesAndTapersAndMissingCount)
{
    WritingSystem vertical = layoutScript({ "a", "b" });
    vertical.withinWord = WritingDirection::ttb;
    vertical.acrossPage = WritingDirection::ttb;
    TextLayoutOptions ten;
    ten.size = 10.0;
    // With vertical lines the limit applies to height. "ab" plus gap plus "a" needs 35 and breaks,
    // while "a b" needs exactly 25 and still fits.
    ten.maxWidth = 25.0;
    // Lines stack along x; words run down each line.
    const GlyphLayout down = layoutText(vertical, QStringLiteral("ab a b"), ten);
    expectCells(down, { { 0, 0 }, { 0, 10 }, { 12.5, 0 }, { 12.5, 15 } });
    EXPECT_DOUBLE_EQ(down.width, 22.5);
    EXPECT_DOUBLE_EQ(down.height, 25);

    WritingSystem anchored = layoutScript({ "a", "b" });
    anchored.metrics.anchoredEnds = true;
    const GlyphLayout joined = layoutText(anchored, QStringLiteral("abz a"), ten);
    ASSERT_EQ(joined.placements.size(), 4u);
    // Tapers are kept only at the ends of a joined word. A missing unit still counts as a member,
    // so z takes the end taper, and the single-letter word has both.
    const bool tapers[4][2] = { { true, false }, { false, false }, { false, true }, { true, true } };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(joined.placements[i].taperStart, tapers[i][0]);
        EXPECT_EQ(joined.placements[i].taperEnd, tapers[i][1]);
    }
    EXPECT_EQ(joined.missingCount, 1);
    EXPECT_TRUE(joined.placements[2].missing);
    EXPECT_EQ(joined.placements[2].text, QStringLiteral("z"));

    // Without anchored ends the letters do not join, so both ends of each one taper.
    const GlyphLayout free = layoutText(layoutScript({ "a" }), QStringLiteral("aa"), ten);
    for (const auto &placement : free.placements)
        EXPECT_TRUE(placement.taperStart && placement.taperEnd);
}

TEST(GlyphLayoutSpecimen, GridOfDrawnGlyphs)
{
    WritingSystem w;
    for (int i = 0; i < 12; ++i) {
        Glyph glyph = layoutGlyph(QStringLiteral("g%1").arg(i), QStringLiteral("%1").arg(i));
        if (i == 3 || i == 7)
            glyph.svgPath.clear(); // nothing drawn: skipped, leaving no gap
        if (i == 0)
            glyph.unit = QStringLiteral("ka");
        w.glyphs.push_back(glyph);
    }
    TextLayoutOptions options;
    options.size = 10.0;
    const GlyphLayout grid = layoutSpecimen(w, options, 4);
    ASSERT_EQ(grid.placements.size(), 10u);
    // Ten drawn glyphs in four columns make three rows. Unlike text, the grid counts the full line
    // step for its last row as well: 3 × 12.5 = 37.5, not 35.
    EXPECT_DOUBLE_EQ(grid.width, 40.0);
    EXPECT_DOUBLE_EQ(grid.height, 37.5);
    // A glyph's unit text, when set, is shown instead of its grapheme.
    EXPECT_EQ(grid.placements[0].text, QStringLiteral("ka"));
    EXPECT_EQ(grid.placements[1].text, QStringLiteral("1"));
    EXPECT_EQ(grid.placements[3].glyphName, QStringLiteral("g4"));
    EXPECT_DOUBLE_EQ(grid.placements[3].x, 30.0);
    // Index 9 is row 2, column 1, hence x = 10 and y = 2 × 12.5.
    EXPECT_DOUBLE_EQ(grid.placements[9].x, 10.0);
    EXPECT_DOUBLE_EQ(grid.placements[9].y, 25.0);

    // A column count of zero is treated as one, giving ten rows of 12.5.
    const GlyphLayout oneColumn = layoutSpecimen(w, options, 0);
    EXPECT_DOUBLE_EQ(oneColumn.width, 10.0);
    EXPECT_DOUBLE_EQ(oneColumn.height, 125.0);
    EXPECT_TRUE(layoutSpecimen(WritingSystem(), options, 4).placements.empty());
    EXPECT_EQ(layoutSpecimen(WritingSystem(), options, 4).width, 0.0);
}
