/*
 * Checks how sample text becomes a picture in a constructed script. A table matches text to
 * ligatures and glyphs, the text is read through it into a glyph sequence, and the sequence is
 * drawn as an SVG with one square cell per item. The tests share one writing system and change
 * copies of it. Expected documents are compared character by character, then parsed and rasterised
 * with the support helpers to confirm that they are well formed and that ink lands in the right
 * cells.
 */
#include "app/conlang/samplepreview.h"

#include "support/svgcheck.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::conlang;

namespace {

Glyph previewGlyph(const QString &name, const QString &grapheme, const QString &svgPath)
{
    Glyph glyph;
    glyph.name = name;
    glyph.grapheme = grapheme;
    glyph.svgPath = svgPath;
    return glyph;
}

const QString previewSquare = QStringLiteral("M20 20 L80 20 L80 80 L20 80 Z");

WritingSystem previewScript()
{
    WritingSystem w;
    // Names differ from graphemes, so a test can tell which of the two was returned. The last
    // glyph has no outline, which makes the drawing fall back to its name, full of XML special
    // characters.
    w.glyphs = { previewGlyph(QStringLiteral("A"), QStringLiteral("a"), previewSquare),
        previewGlyph(QStringLiteral("B"), QStringLiteral("b"), previewSquare),
        previewGlyph(QStringLiteral("sh-glyph"), QStringLiteral("sh"), previewSquare),
        previewGlyph(QStringLiteral("<n&\"'>"), QStringLiteral("n"), QString()) };
    w.ligatures = { { QStringLiteral("SH"), QStringLiteral("sh-lig"), {} }, { QString(), QStringLiteral("x"), {} } };
    return w;
}

} // namespace

TEST(SamplePreview, MatchTableAndSequence)
{
    const WritingSystem w = previewScript();
    const auto table = sampleMatchTable(w);
    // Four glyphs and one usable ligature make five rows; the ligature with an empty sequence is
    // left out. Longer keys come first, and at equal length the ligature precedes the glyph.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], std::make_pair(QStringLiteral("SH"), QStringLiteral("sh-lig")));
    EXPECT_EQ(table[1], std::make_pair(QStringLiteral("sh"), QStringLiteral("sh-glyph")));
    EXPECT_EQ(table[2].first, QStringLiteral("a"));

    WritingSystem rtl = w;
    rtl.direction = WritingDirection::rtl;
    struct Case
    {
        const char *name;
        WritingSystem script;
        QString text;
        std::vector<QString> sequence;
    };
    const Case cases[] = {
        { "case-insensitive, ligature first", w, QStringLiteral("Ashq"),
            { QStringLiteral("A"), QStringLiteral("sh-lig"), QStringLiteral("q") } },
        { "rtl reverses", rtl, QStringLiteral("ab"), { QStringLiteral("B"), QStringLiteral("A") } },
        { "a character outside the BMP stays whole", w,
            QString::fromUtf8("\xF0\x9F\x98\x80"
                              "a"),
            { QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("A") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sampleGlyphSequence(c.script, c.text), c.sequence);
    }
}

TEST(SamplePreview, DocumentCells)
{
    const WritingSystem w = previewScript();
    EXPECT_EQ(sampleTextSvg(w, QString(), 100), QString());
    EXPECT_EQ(sampleTextSvg(w, QStringLiteral("a"), 0), QString());

    // a has an outline, ? has no glyph and is written as itself, and n has a glyph without an
    // outline and shows its escaped name. Text starts a tenth of a cell in, so the second cell
    // gives x = 100 + 10.
    const QString svg = sampleTextSvg(w, QStringLiteral("a?n"), 100);
    EXPECT_EQ(svg,
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 100\" width=\"300\" "
                       "height=\"100\"><g transform=\"translate(0 0) scale(1)\"><path d=\"%1\" "
                       "fill=\"currentColor\"/></g><text x=\"110\" y=\"75\" font-size=\"50\">?</text>"
                       "<text x=\"210\" y=\"75\" font-size=\"50\">&lt;n&amp;\"'></text></svg>")
            .arg(previewSquare));

    WritingSystem down = w;
    // Vertical scripts stack their cells downwards: two cells of 64 make a picture of 64 by 128,
    // and scale 0.64 fits the 100-unit glyph grid into 64.
    down.direction = WritingDirection::btt;
    EXPECT_EQ(sampleTextSvg(down, QStringLiteral("ab"), 64),
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 128\" width=\"64\" "
                       "height=\"128\"><g transform=\"translate(0 0) scale(0.64)\"><path d=\"%1\" "
                       "fill=\"currentColor\"/></g><g transform=\"translate(0 64) scale(0.64)\"><path "
                       "d=\"%1\" fill=\"currentColor\"/></g></svg>")
            .arg(previewSquare));
    EXPECT_EQ(xmlEscape(QStringLiteral("a&b<c>\"d'")), QStringLiteral("a&amp;b&lt;c>&quot;d'"));
}

TEST(SamplePreview, OutsideChecksWithHostileNames)
{
    WritingSystem w = previewScript();
    // The stray quote at the end of this outline would close the d attribute early if it were
    // written unescaped.
    w.glyphs.push_back(previewGlyph(QStringLiteral("q"), QStringLiteral("&"), QStringLiteral("M0 0 L60 0 L0 60 Z\"")));
    const QString text = QStringLiteral("a&n<\"'>b");
    for (int cellSize : { 100, 64, 7 }) {
        SCOPED_TRACE(cellSize);
        const QString svg = sampleTextSvg(w, text, cellSize);
        EXPECT_EQ(iw::test::xmllintComplaint(svg), QString());
        EXPECT_TRUE(iw::test::qtSvgAccepts(svg));
    }
    // Glyph outlines are drawn into their own cell at every size.
    const QString drawn = sampleTextSvg(w, QStringLiteral("abA"), 24);
    const auto image = iw::test::rasterisedSvg(drawn);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 72);
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        // At 24 pixels the square covers 4.8 to 19.2 of its cell. The 12 by 12 patch from 6 lies
        // inside it, while columns 21 and 22 and the rows from 21 down lie in the margin.
        EXPECT_TRUE(iw::test::hasInk(*image, cell * 24 + 6, 6, 12, 12));
        EXPECT_FALSE(iw::test::hasInk(*image, cell * 24 + 21, 0, 2, 24));
        EXPECT_FALSE(iw::test::hasInk(*image, cell * 24, 21, 24, 3));
    }
}
