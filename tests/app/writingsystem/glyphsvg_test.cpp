/*
 * Checks that a laid-out passage or specimen becomes one SVG document with a translated group for
 * each glyph that draws something. Text goes through layoutText, or a script through
 * layoutSpecimen; each placement then gets a render style of its own from the script's pen, the
 * glyph's name and its taper flags, and that style shapes the path. Some tests compare the
 * document text exactly, others rasterise it and look for ink cell by cell. A shared script
 * supplies stroked, outlined and empty glyphs plus a ligature that leads nowhere.
 */
#include "app/writingsystem/glyphsvg.h"

#include "app/writingsystem/glyphpath.h"
#include "support/svgcheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

StrokePoint svgPoint(double x, double y)
{
    return { x, y, 1.0, false };
}

// Both strokes pass through the centre of the cell, so ink is found even when the tested area is
// drawn in from the cell's edges.
Glyph strokedGlyph(const QString &name, const QString &grapheme)
{
    Stroke down;
    down.points = { svgPoint(0.3, 0.2), svgPoint(0.5, 0.5), svgPoint(0.7, 0.8) };
    Stroke across;
    across.points = { svgPoint(0.2, 0.6), svgPoint(0.8, 0.4) };
    Glyph glyph;
    glyph.name = name;
    glyph.grapheme = grapheme;
    glyph.strokes = { down, across };
    return glyph;
}

// A script whose names, graphemes and outlines hold the characters markup must escape.
WritingSystem svgScript()
{
    WritingSystem w;
    // Tremor and taper are switched on so that the style's seed and taper flags have something to
    // act on; with both at zero, differences between placements could vanish from the paths.
    w.pen.tremor = 0.02;
    w.pen.taper = 0.8;
    w.glyphs.push_back(strokedGlyph(QStringLiteral("a&<b>\"'"), QStringLiteral("&")));
    w.glyphs.push_back(strokedGlyph(QStringLiteral("k"), QStringLiteral("<")));
    Glyph outline;
    outline.name = QStringLiteral("o");
    outline.grapheme = QStringLiteral("\"");
    outline.svgPath = QStringLiteral("M20 20 L80 20 L80 80 L20 80 Z");
    w.glyphs.push_back(outline);
    // This glyph is found by name but has no strokes or outline, unlike the ligature below, whose
    // name finds no glyph at all. Both take up a cell and draw nothing.
    Glyph empty;
    empty.name = QStringLiteral("e");
    empty.grapheme = QStringLiteral(">");
    w.glyphs.push_back(empty);
    w.ligatures = { { QStringLiteral("zz"), QStringLiteral("nowhere"), {} } };
    return w;
}

const QString svgOpen = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" ");

} // namespace

TEST(GlyphSvg, DocumentTemplateAndBlankCells)
{
    const WritingSystem w = svgScript();
    TextLayoutOptions options;
    options.size = 10.0;
    EXPECT_EQ(renderTextSvg(w, QString(), options),
        svgOpen
            + QStringLiteral("viewBox=\"0 0 0.000 0.000\" width=\"0.000\" height=\"0.000\" "
                             "fill=\"currentColor\"></svg>"));
    // Missing units, an unknown ligature glyph and a glyph with nothing drawn keep their cells blank.
    EXPECT_EQ(renderTextSvg(w, QStringLiteral("qzz >"), options),
        svgOpen
            + QStringLiteral("viewBox=\"0 0 35.000 10.000\" width=\"35.000\" height=\"10.000\" "
                             "fill=\"currentColor\"></svg>"));
    EXPECT_EQ(scriptSpecimenSvg(WritingSystem(), options, 8),
        svgOpen
            + QStringLiteral("viewBox=\"0 0 0.000 0.000\" width=\"0.000\" height=\"0.000\" "
                             "fill=\"currentColor\"></svg>"));

    // This layout is filled in by hand to reach values that text would not give. The negative
    // width is written as zero, and at size 100 the stored outline appears as typed, which is why
    // its numbers have no decimals while the translation has three.
    GlyphLayout layout;
    GlyphPlacement placement;
    placement.glyphName = QStringLiteral("o");
    placement.x = 15.0;
    placement.y = 12.5;
    placement.size = 100.0;
    layout.placements = { placement };
    layout.width = -3.0;
    layout.height = 200.0;
    EXPECT_EQ(layoutToSvg(w, layout),
        svgOpen
            + QStringLiteral("viewBox=\"0 0 0.000 200.000\" width=\"0.000\" height=\"200.000\" "
                             "fill=\"currentColor\"><g transform=\"translate(15.000 12.500)\">"
                             "<path d=\"M20 20 L80 20 L80 80 L20 80 Z\"/></g></svg>"));
}

TEST(GlyphSvg, GroupsCarryEachGlyphsPenAndVariant)
{
    WritingSystem w = svgScript();
    // Index 1 is the glyph "k", written as "<". The marker before the first "<" in the text turns
    // that one by half a circle and takes no cell, so two placements remain, at x = 0 and 20.
    w.glyphs[1].variants = { { QStringLiteral("turned"), GlyphTransform::rotate180 } };
    w.variantTriggers = { { QStringLiteral("^"), QStringLiteral("turned") } };
    w.metrics.anchoredEnds = true;
    TextLayoutOptions options;
    options.size = 20.0;
    const GlyphLayout layout = layoutText(w, QStringLiteral("^<<"), options);
    ASSERT_EQ(layout.placements.size(), 2u);

    const GlyphRenderStyle first = glyphRenderStyle(w, layout.placements[0]);
    EXPECT_EQ(first.pen, w.pen);
    // The seed comes from the glyph's name, not from its grapheme or position, so repeated letters
    // share the same irregularities.
    EXPECT_EQ(first.seed, fnv1aHash(QStringLiteral("k")));
    // The first of two joined letters tapers only where the word begins.
    EXPECT_TRUE(first.taperStart);
    EXPECT_FALSE(first.taperEnd);
    EXPECT_FALSE(first.tremorAtEnds);

    const QString svg = layoutToSvg(w, layout);
    const QString turned = variantPathData(w.glyphs[1], w, QStringLiteral("turned"), first, 20.0);
    const QString plain = glyphPathData(w.glyphs[1], w, glyphRenderStyle(w, layout.placements[1]), 20.0);
    EXPECT_NE(turned, plain);
    // Both paths go into a single arg call, which fills the two markers in one pass, so inserted
    // text is not itself searched for markers. The groups must follow one another with nothing
    // between them.
    EXPECT_TRUE(svg.contains(QStringLiteral("<g transform=\"translate(0.000 0.000)\"><path d=\"%1\"/></g>"
                                            "<g transform=\"translate(20.000 0.000)\"><path d=\"%2\"/></g>")
                                 .arg(turned, plain)));
}

TEST(GlyphSvg, EscapesPathDataAndPassesOutsideChecks)
{
    WritingSystem hostile = svgScript();
    Glyph odd;
    odd.name = QStringLiteral("odd");
    odd.grapheme = QStringLiteral("'");
    odd.svgPath = QStringLiteral("M0 0 L100 0 L50 100 Z\"/><x a='&'>");
    hostile.glyphs.push_back(odd);
    TextLayoutOptions options;
    options.size = 100.0;
    const QString svg = renderTextSvg(hostile, QStringLiteral("'"), options);
    // At size 100 the outline is copied as typed and then escaped. Single quotes may stay, because
    // the attribute is enclosed in double quotes.
    EXPECT_TRUE(svg.contains(QStringLiteral("Z&quot;/&gt;&lt;x a='&amp;'&gt;\"/>")));
    EXPECT_EQ(iw::test::xmllintComplaint(svg), QString());
    EXPECT_TRUE(iw::test::qtSvgAccepts(svg));
}

TEST(GlyphSvg, InkFallsInsideEachDrawnCellOnly)
{
    const WritingSystem w = svgScript();
    TextLayoutOptions passage;
    passage.size = 64.0;
    // Four cells to a line: the first word fills it exactly, while the last one, with five
    // letters, stands alone and makes the drawing 320 wide.
    passage.maxWidth = 64.0 * 4;
    TextLayoutOptions small;
    small.size = 24.0;
    struct Case
    {
        const char *name;
        QString svg;
        GlyphLayout layout;
    };
    // Each layout is computed again with the same arguments as its document, so it tells where the
    // cells of that document should be. The specimen omits the empty glyph, so blank cells are
    // tested by the two passages.
    const Case cases[] = {
        { "passage at 64", renderTextSvg(w, QStringLiteral("&<\"> q\"& <<\"\"&"), passage),
            layoutText(w, QStringLiteral("&<\"> q\"& <<\"\"&"), passage) },
        { "passage at 24", renderTextSvg(w, QStringLiteral("\"&< >q"), small),
            layoutText(w, QStringLiteral("\"&< >q"), small) },
        { "specimen", scriptSpecimenSvg(w, passage, 2), layoutSpecimen(w, passage, 2) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(iw::test::xmllintComplaint(c.svg), QString());
        EXPECT_TRUE(iw::test::qtSvgAccepts(c.svg));
        const auto image = iw::test::rasterisedSvg(c.svg);
        ASSERT_TRUE(image.has_value());
        // A raster has whole pixels, so fractional sizes round up.
        EXPECT_EQ(image->width(), static_cast<int>(std::ceil(c.layout.width)));
        EXPECT_EQ(image->height(), static_cast<int>(std::ceil(c.layout.height)));
        int drawn = 0;
        for (const auto &placement : c.layout.placements) {
            SCOPED_TRACE(placement.text.toStdString());
            const Glyph *glyph = w.findGlyph(placement.glyphName);
            // A missing unit or a glyph without content must leave its cell blank, so this catches
            // ink spilling over from a neighbour as well as ink that is absent.
            const bool inked = glyph && glyph->hasContent();
            drawn += inked ? 1 : 0;
            // Stay a pixel clear of the cell's edges, where anti-aliasing of a neighbour may reach.
            const int left = static_cast<int>(placement.x) + 1;
            const int top = static_cast<int>(placement.y) + 1;
            const int side = static_cast<int>(placement.size) - 2;
            EXPECT_EQ(iw::test::hasInk(*image, left, top, side, side), inked);
        }
        // Guards against a table that passes because nothing was drawn and nothing was expected.
        EXPECT_GT(drawn, 1);
    }
}

TEST(GlyphSvg, RepeatedGlyphsKeepTheirOwnTapers)
{
    WritingSystem w = svgScript();
    w.metrics.anchoredEnds = true;
    TextLayoutOptions options;
    options.size = 30.0;
    // The glyph and the seed are the same five times and only the tapers differ: start, none,
    // none, end, then both for the single letter. A path worked out for one placement therefore
    // cannot serve all the others.
    const GlyphLayout layout = layoutText(w, QStringLiteral("<<<< <"), options);
    ASSERT_EQ(layout.placements.size(), 5u);
    QString expected;
    for (const auto &placement : layout.placements)
        expected += QStringLiteral("<g transform=\"translate(%1 %2)\"><path d=\"%3\"/></g>")
                        .arg(QString::number(placement.x, 'f', 3), QString::number(placement.y, 'f', 3),
                            glyphPathData(w.glyphs[1], w, glyphRenderStyle(w, placement), 30.0).toHtmlEscaped());
    const QString svg = layoutToSvg(w, layout);
    // The opening and closing text around the groups pins the whole body, so an extra, lost or
    // reordered group fails too.
    EXPECT_TRUE(svg.contains(QStringLiteral("fill=\"currentColor\">") + expected + QStringLiteral("</svg>")));
    // Start, middle and end of a joined word are drawn differently.
    const GlyphRenderStyle start = glyphRenderStyle(w, layout.placements[0]);
    const GlyphRenderStyle middle = glyphRenderStyle(w, layout.placements[1]);
    EXPECT_NE(glyphPathData(w.glyphs[1], w, start, 30.0), glyphPathData(w.glyphs[1], w, middle, 30.0));
}
