/*
 * Checks the way from a glyph's stored strokes, primitives or outline to SVG path text and a
 * complete SVG document. Points live in a unit box with y pointing down; affine maps place
 * primitives and make variants, strokes are widened by the pen into polygons, and numbers are
 * multiplied by the target size and written with three decimals. A stored outline takes another
 * route: its text is rescaled from a box of 100. Helpers use a plain pen and unsmoothed strokes so
 * the expected text can be worked out by hand, and the last test rasterises the result to see
 * where ink falls.
 */
#include "app/writingsystem/glyphpath.h"

#include "support/svgcheck.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;
using iw::test::hasInk;
using iw::test::qtSvgAccepts;
using iw::test::rasterisedSvg;
using iw::test::xmllintComplaint;

namespace {

StrokePoint pathPoint(double x, double y)
{
    return { x, y, 1.0, false };
}

// Smoothing is off so that the polygon has just the corners that follow from the given points;
// otherwise the exact path strings below could not be written by hand.
Stroke pathStroke(std::vector<StrokePoint> points)
{
    Stroke stroke;
    stroke.points = std::move(points);
    stroke.smoothing = StrokeSmoothing::none;
    return stroke;
}

GlyphRenderStyle pathStyle()
{
    GlyphRenderStyle style;
    // The nib is a fraction of the box. At size 100 it is 10 wide, so a horizontal stroke at y =
    // 0.5 has its edges at 45 and 55, and uniform pressure keeps that width along the stroke.
    style.pen.nibWidth = 0.1;
    style.pen.pressureModel = PressureModel::uniform;
    return style;
}

// Every number written into path data.
std::vector<double> pathNumbers(const QString &d)
{
    std::vector<double> numbers;
    // Reads plain decimals only: an exponent such as 1e2 would come out as 1 and 2. That is enough
    // for rescaled output, which has three fixed decimals.
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    for (auto it = number.globalMatch(d); it.hasNext();)
        numbers.push_back(it.next().captured().toDouble());
    return numbers;
}

void expectAffineNear(const Affine &actual, const Affine &expected)
{
    EXPECT_NEAR(actual.m11, expected.m11, 1e-12);
    EXPECT_NEAR(actual.m12, expected.m12, 1e-12);
    EXPECT_NEAR(actual.m21, expected.m21, 1e-12);
    EXPECT_NEAR(actual.m22, expected.m22, 1e-12);
    EXPECT_NEAR(actual.dx, expected.dx, 1e-12);
    EXPECT_NEAR(actual.dy, expected.dy, 1e-12);
}

} // namespace

TEST(GlyphTransforms, ConstructorsMapPointsAsDescribed)
{
    struct Case
    {
        const char *name;
        Affine affine;
        StrokePoint from;
        StrokePoint to;
    };
    // Expected points follow from simple arithmetic. A shear of 45 degrees has tangent 1, so at y
    // = 1.0, half a box from the centre, x moves from 0.2 to 0.7. Rotating by 90 degrees sends (x,
    // y) to (1 - y, x), so (0.2, 0.3) becomes (0.7, 0.2). An enum value out of range gives the
    // identity. compose applies its first argument first: (1, 1) shrinks to (0.5, 0.5), then moves
    // to (1, 0.5); the other order would give (0.75, 0.5).
    const Case cases[] = {
        { "translation", translation(0.25, -0.5), pathPoint(0.1, 0.2), pathPoint(0.35, -0.3) },
        { "scale about the centre", scaleAbout(2.0, 0.5, 0.5, 0.5), pathPoint(0.75, 0.1), pathPoint(1.0, 0.3) },
        { "rotation turns clockwise on screen", rotationAbout(90.0, 0.5, 0.5), pathPoint(1.0, 0.5),
            pathPoint(0.5, 1.0) },
        { "shear along x", shearAbout(45.0, 0.0, 0.5, 0.5), pathPoint(0.2, 1.0), pathPoint(0.7, 1.0) },
        { "shear along y", shearAbout(0.0, 45.0, 0.5, 0.5), pathPoint(0.0, 0.5), pathPoint(0.0, 0.0) },
        { "mirror y", transformFor(GlyphTransform::mirrorY), pathPoint(0.2, 0.3), pathPoint(0.2, 0.7) },
        { "mirror x", transformFor(GlyphTransform::mirrorX), pathPoint(0.2, 0.3), pathPoint(0.8, 0.3) },
        { "rotate 180", transformFor(GlyphTransform::rotate180), pathPoint(0.2, 0.3), pathPoint(0.8, 0.7) },
        { "rotate 90", transformFor(GlyphTransform::rotate90), pathPoint(0.2, 0.3), pathPoint(0.7, 0.2) },
        { "rotate 270", transformFor(GlyphTransform::rotate270), pathPoint(0.2, 0.3), pathPoint(0.3, 0.8) },
        { "unknown transform", transformFor(static_cast<GlyphTransform>(9)), pathPoint(0.2, 0.3), pathPoint(0.2, 0.3) },
        { "scale, then move", compose(scaleAbout(0.5, 0.5, 0.0, 0.0), translation(0.5, 0.0)), pathPoint(1.0, 1.0),
            pathPoint(1.0, 0.5) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StrokePoint from = c.from;
        // Pressure and corner are set away from the helper's defaults, so a transform that rebuilt
        // the point from its coordinates alone would show up.
        from.pressure = 0.3;
        from.corner = true;
        const StrokePoint to = transformPoint(c.affine, from);
        EXPECT_NEAR(to.x, c.to.x, 1e-12);
        EXPECT_NEAR(to.y, c.to.y, 1e-12);
        EXPECT_EQ(to.pressure, 0.3);
        EXPECT_TRUE(to.corner);
    }

    // An uneven shear about an off-centre point fills both the matrix and the offset, so composing
    // with the identity on either side tests each coefficient. Mirroring twice and turning by 90
    // then 270 must both come back to the identity.
    const Affine skew = shearAbout(20.0, -10.0, 0.3, 0.6);
    expectAffineNear(compose(skew, Affine {}), skew);
    expectAffineNear(compose(Affine {}, skew), skew);
    expectAffineNear(compose(transformFor(GlyphTransform::mirrorX), transformFor(GlyphTransform::mirrorX)), Affine {});
    expectAffineNear(
        compose(transformFor(GlyphTransform::rotate90), transformFor(GlyphTransform::rotate270)), Affine {});

    Stroke stroke = pathStroke({ pathPoint(0.1, 0.2), pathPoint(0.4, 0.9) });
    stroke.closed = true;
    stroke.hidden = true;
    stroke.penScale = 2.0;
    // Mirrors about the vertical line x = 0.5, so 0.1 becomes 0.9 and y is untouched. The stroke's
    // other settings have to come along: losing the hidden flag, for instance, would make the
    // mirrored copy visible.
    const Stroke mirrored = mirrorStrokeAcross(stroke, 0.5);
    EXPECT_NEAR(mirrored.points[0].x, 0.9, 1e-12);
    EXPECT_NEAR(mirrored.points[1].x, 0.6, 1e-12);
    EXPECT_EQ(mirrored.points[1].y, 0.9);
    EXPECT_TRUE(mirrored.closed && mirrored.hidden);
    EXPECT_EQ(mirrored.penScale, 2.0);
    EXPECT_EQ(mirrored.smoothing, StrokeSmoothing::none);
}

TEST(GlyphComposition, OwnStrokesWinAndPrimitivesArePlacedBySlots)
{
    WritingSystem w;
    GlyphPrimitive stem;
    stem.id = QStringLiteral("stem");
    stem.strokes = { pathStroke({ pathPoint(0.0, 0.0), pathPoint(1.0, 1.0) }) };
    GlyphPrimitive bare;
    bare.id = QStringLiteral("bare");
    w.primitives = { stem, bare };
    w.composition.slots = { CompositionSlot { 0.5, 0.0, 0.5, {} } };

    Glyph own;
    own.strokes = { pathStroke({ pathPoint(0.2, 0.2), pathPoint(0.3, 0.3) }) };
    own.primitiveIds = { QStringLiteral("stem") };
    // Strokes drawn on the glyph itself replace its primitives entirely; the two are not merged.
    EXPECT_EQ(resolveGlyphStrokes(own, w), own.strokes);

    Glyph composed;
    // Slot 0 places the first at half size in the top right quarter; the second
    // has no slot and stays as drawn; unknown and strokeless primitives add nothing.
    composed.primitiveIds
        = { QStringLiteral("stem"), QStringLiteral("stem"), QStringLiteral("Stem"), QStringLiteral("bare") };
    const auto strokes = resolveGlyphStrokes(composed, w);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].points[0], pathPoint(0.5, 0.0));
    // The slot holds x, y and scale, so the corner (1, 1) lands at 0.5 + 0.5 × 1 = 1.0 and 0.0 +
    // 0.5 × 1 = 0.5. Slots go by position in the list, which is why the same primitive appears
    // once shrunk and once as drawn. "Stem" is not found because ids are case-sensitive.
    EXPECT_EQ(strokes[0].points[1], pathPoint(1.0, 0.5));
    EXPECT_EQ(strokes[1], stem.strokes[0]);

    Glyph unmatched;
    unmatched.primitiveIds = { QStringLiteral("missing") };
    unmatched.svgPath = QStringLiteral("M0 0 L100 100 L0 100 Z");
    EXPECT_TRUE(resolveGlyphStrokes(unmatched, w).empty());
    // Naming primitives already rules out the stored outline, even when none of them can be found,
    // so the path is empty rather than the triangle.
    EXPECT_EQ(glyphPathData(unmatched, w, pathStyle(), 100.0), QString());
}

TEST(GlyphPathData, NumbersHaveThreeDecimalsAndStrokesBecomeSubpaths)
{
    EXPECT_EQ(polygonPathData({ pathPoint(0, 0), pathPoint(1, 0), pathPoint(1, 1) }, 6.0),
        QStringLiteral("M0.000 0.000 L6.000 0.000 L6.000 6.000 Z"));
    EXPECT_EQ(polygonPathData({ pathPoint(0.005, -0.00125), pathPoint(1, 0), pathPoint(1, 1) }, 100.0),
        QStringLiteral("M0.500 -0.125 L100.000 0.000 L100.000 100.000 Z"));
    // Two points enclose no area; fewer than three give an empty string.
    EXPECT_EQ(polygonPathData({ pathPoint(0, 0), pathPoint(1, 0) }, 6.0), QString());

    const WritingSystem w;
    Glyph glyph;
    Stroke hidden = pathStroke({ pathPoint(0.5, 0.1), pathPoint(0.5, 0.9) });
    hidden.hidden = true;
    glyph.strokes = { pathStroke({ pathPoint(0.05, 0.5), pathPoint(0.95, 0.5) }), hidden,
        pathStroke({ pathPoint(0.2, 0.2) }), pathStroke({ pathPoint(0.1, 0.05), pathPoint(0.1, 0.95) }) };
    const QString d = glyphPathData(glyph, w, pathStyle(), 100.0);
    // The hidden stroke and the single-point stroke leave nothing behind, not even a separator.
    // The rest become closed subpaths joined by one space. Ends are cut flat at the first and last
    // points: the horizontal bar runs from 5 to 95 and is not lengthened by half a nib.
    EXPECT_EQ(d,
        QStringLiteral("M5.000 55.000 L95.000 55.000 L95.000 45.000 L5.000 45.000 Z "
                       "M5.000 5.000 L5.000 95.000 L15.000 95.000 L15.000 5.000 Z"));

    Glyph dots;
    dots.strokes = { pathStroke({ pathPoint(0.2, 0.2) }), pathStroke({ pathPoint(0.7, 0.7) }) };
    dots.svgPath = QStringLiteral("M0 0 L1 1 L0 1 Z");
    // Strokes that draw nothing still take precedence over the stored outline. The document is
    // well formed all the same, with an empty path.
    EXPECT_EQ(glyphPathData(dots, w, pathStyle(), 100.0), QString());
    const QString empty = glyphSvg(dots, w, pathStyle(), 64.0);
    EXPECT_TRUE(empty.contains(QStringLiteral("<path d=\"\" ")));
    EXPECT_EQ(xmllintComplaint(empty), QString());
}

// Path numbers are written by a fast formatter; it must agree with Qt's own
// fixed notation digit for digit, or saved glyphs would change their text.
TEST(GlyphPathData, FastNumbersMatchQtFixedNotation)
{
    // Chosen for the edges of rounding: signed zeros, values that round to zero, exact ties such
    // as 0.0625 (halfway between 0.062 and 0.063), and values that are huge or not finite. The one
    // near 5.6e14 is 9.0e15 + 1 sixteenths, a count just under 2^53, so a double can barely hold
    // its fraction.
    const double cases[] = { 0.0, -0.0, 0.0005, -0.0005, -0.0001, -0.0004, 0.0625, -0.0625, 0.1875, 2.5625, -1503.8125,
        12345.6785, 1e21, -1e-30, 9.0e15 / 16.0 + 0.0625, std::nan(""), INFINITY, -INFINITY };
    for (const double value : cases) {
        QString text;
        appendFixed3(text, value);
        EXPECT_EQ(text, QString::number(value, 'f', 3)) << value;
    }
    // Sixteenths (every tie), random reals and quotients cover the rounding paths.
    quint64 state = 0x9E3779B97F4A7C15ULL;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int mismatches = 0;
    // A tie at three decimals is an odd multiple of 1/2000. As 2000 is 16 × 125, a double can hold
    // one exactly only when it is an odd number of sixteenths, which the first of the three kinds
    // of value covers. The loop stops after five mismatches so a broken formatter does not flood
    // the log.
    for (int i = 0; i < 300000 && mismatches < 5; ++i) {
        // The remainder is made signed before the subtraction; in unsigned arithmetic the negative
        // half would wrap round to huge numbers. The range is -2000000 to 1999999.
        const qint64 whole = static_cast<qint64>(next() % 4000000) - 2000000;
        const double value = i % 3 == 0 ? whole / 16.0
            : i % 3 == 1                ? whole / static_cast<double>(1 + next() % 997)
                                        : std::ldexp(static_cast<double>(whole), -static_cast<int>(next() % 20));
        QString text;
        appendFixed3(text, value);
        if (text != QString::number(value, 'f', 3)) {
            ++mismatches;
            // Seventeen significant digits identify a double uniquely, so the failing input can be
            // typed back in.
            ADD_FAILURE() << qPrintable(QString::number(value, 'g', 17)) << " gave " << qPrintable(text);
        }
    }
}

TEST(GlyphPathData, StoredOutlineIsScaledFromItsHundredBox)
{
    Glyph glyph;
    glyph.svgPath = QStringLiteral("M10 20 L90,20 l-40 60.5 Z");
    const WritingSystem w;
    struct Case
    {
        const char *name;
        QString svgPath;
        double size;
        QString expected;
    };
    // Coordinates are multiplied by size / 100: at 64, 60.5 becomes 38.720. Commands and commas
    // stay in place, and a space is put in where numbers ran together, so -50.5.5 reads as -50.5
    // and .5. In an arc the radii and end point scale but the angle and the two flags do not; in
    // "0 0110 10" the digits 0 and 1 after the angle are flags and the first coordinate is 10.
    const Case cases[] = {
        { "size 100 keeps the text as typed", glyph.svgPath, 100.0, glyph.svgPath },
        { "size 64", glyph.svgPath, 64.0, QStringLiteral("M6.400 12.800 L57.600,12.800 l-25.600 38.720 Z") },
        { "size 1", glyph.svgPath, 1.0, QStringLiteral("M0.100 0.200 L0.900,0.200 l-0.400 0.605 Z") },
        { "run-together numbers and exponents", QStringLiteral("M1e2-50.5.5"), 50.0,
            QStringLiteral("M50.000 -25.250 0.250") },
        { "arc angles and flags are kept", QStringLiteral("M0 50 A50 25 30 1 0 100 50 a10 10 0 0110 10"), 64.0,
            QStringLiteral("M0.000 32.000 A32.000 16.000 30 1 0 64.000 32.000 a6.400 6.400 0 0 1 6.400 6.400") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Glyph g;
        g.svgPath = c.svgPath;
        EXPECT_EQ(glyphPathData(g, w, pathStyle(), c.size), c.expected);
    }

    // The whole outline stays inside the box at every size.
    for (double size : { 64.0, 1.0, 250.0 }) {
        // The two section calls cut out the text between the quotes of the d attribute, so the
        // numbers of the view box are not counted.
        const QString svg = glyphSvg(glyph, w, pathStyle(), size);
        for (double v : pathNumbers(svg.section(QStringLiteral("d=\""), 1).section(u'"', 0, 0)))
            EXPECT_LE(std::abs(v), size + 1e-9) << size;
    }
}

TEST(GlyphPathData, VariantsTransformResolvedStrokes)
{
    WritingSystem w;
    GlyphPrimitive bar;
    bar.id = QStringLiteral("bar");
    bar.strokes = { pathStroke({ pathPoint(0.1, 0.2), pathPoint(0.9, 0.2) }) };
    w.primitives = { bar };

    Glyph glyph;
    glyph.primitiveIds = { QStringLiteral("bar") };
    glyph.variants
        = { { QStringLiteral("Low"), GlyphTransform::mirrorY }, { QStringLiteral("low"), GlyphTransform::mirrorX } };

    Glyph expected;
    expected.strokes = { pathStroke({ pathPoint(0.1, 0.8), pathPoint(0.9, 0.8) }) };
    const auto style = pathStyle();
    // Variant names ignore case and the first match wins: "LOW" picks the vertical mirror, moving
    // the bar from y = 0.2 to 0.8, not the second entry's horizontal one. Matching against a glyph
    // that owns the mirrored strokes also shows that primitives are resolved before the variant
    // applies.
    EXPECT_EQ(variantPathData(glyph, w, QStringLiteral("LOW"), style, 100.0), glyphPathData(expected, w, style, 100.0));
    // An unknown variant name falls back to the plain glyph.
    EXPECT_EQ(variantPathData(glyph, w, QStringLiteral("high"), style, 100.0), glyphPathData(glyph, w, style, 100.0));

    Glyph outlineOnly;
    outlineOnly.svgPath = QStringLiteral("M0 0 L50 0 L0 50 Z");
    outlineOnly.variants = glyph.variants;
    // Variants act on strokes, so a glyph with just a stored outline keeps it unchanged even
    // though "low" is listed.
    EXPECT_EQ(variantPathData(outlineOnly, w, QStringLiteral("low"), style, 100.0), outlineOnly.svgPath);
}

TEST(GlyphSvg, FixedTemplateWithEscapedPath)
{
    const WritingSystem w;
    Glyph glyph;
    glyph.strokes = { pathStroke({ pathPoint(0.0, 0.5), pathPoint(1.0, 0.5) }) };
    EXPECT_EQ(glyphSvg(glyph, w, pathStyle(), 100.0),
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100.000 100.000\" "
                       "width=\"100.000\" height=\"100.000\"><path d=\"M0.000 55.000 L100.000 55.000 "
                       "L100.000 45.000 L0.000 45.000 Z\" fill=\"currentColor\" fill-rule=\"nonzero\"/></svg>"));

    Glyph hostile;
    hostile.name = QStringLiteral("a&b");
    hostile.svgPath = QStringLiteral("M0 0 \"/><script>alert('&')</script> L10 10 Z");
    // The outline text holds a double quote that would end the d attribute early and let the rest
    // be read as elements. At size 100 the text is kept as typed, while at 64 it goes through the
    // rescaler, so escaping has to hold on both routes.
    const QString svg = glyphSvg(hostile, w, pathStyle(), 100.0);
    EXPECT_FALSE(svg.contains(QStringLiteral("<script")));
    EXPECT_TRUE(svg.contains(QStringLiteral("&quot;/&gt;&lt;script&gt;")));
    EXPECT_EQ(xmllintComplaint(svg), QString());
    EXPECT_EQ(xmllintComplaint(glyphSvg(hostile, w, pathStyle(), 64.0)), QString());
}

TEST(GlyphSvg, RendersWithInkOnlyWhereTheGlyphIsDrawn)
{
    WritingSystem w;
    GlyphPrimitive dot;
    dot.id = QStringLiteral("dot");
    dot.strokes = { pathStroke({ pathPoint(0.1, 0.1), pathPoint(0.3, 0.3) }) };
    w.primitives = { dot };

    Glyph stroked;
    stroked.name = QStringLiteral("\"<&>'");
    // No coordinate exceeds 0.4, so with half a nib of 0.05 the ink ends at 0.45, short of the
    // middle. The other drawn glyphs keep to the same corner, which lets one set of regions serve
    // the whole table.
    stroked.strokes = { pathStroke({ pathPoint(0.1, 0.2), pathPoint(0.4, 0.2), pathPoint(0.4, 0.4) }) };
    Glyph outlined;
    outlined.svgPath = QStringLiteral("M10 10 L40 10 L40 40 L10 40 Z");
    Glyph composed;
    composed.primitiveIds = { QStringLiteral("dot") };
    Glyph blank;

    struct Case
    {
        const char *name;
        const Glyph *glyph;
        double size;
        bool inked;
    };
    const Case cases[] = {
        { "strokes at 64", &stroked, 64.0, true },
        { "stored outline at 64", &outlined, 64.0, true },
        { "stored outline at 1000", &outlined, 1000.0, true },
        { "primitive at 100", &composed, 100.0, true },
        { "nothing drawn", &blank, 64.0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString svg = glyphSvg(*c.glyph, w, pathStyle(), c.size);
        EXPECT_EQ(xmllintComplaint(svg), QString());
        EXPECT_TRUE(qtSvgAccepts(svg));
        const auto image = rasterisedSvg(svg);
        // The image is dereferenced from here on, so a failed rasterisation must end the test.
        ASSERT_TRUE(image.has_value());
        const int side = static_cast<int>(c.size);
        EXPECT_EQ(image->width(), side);
        // Everything drawn lies in the top left half of the box (allowing half a nib).
        const int half = side / 2;
        EXPECT_EQ(hasInk(*image, 0, 0, half, half), c.inked);
        EXPECT_FALSE(hasInk(*image, half + 1, 0, side, side));
        EXPECT_FALSE(hasInk(*image, 0, half + 1, side, side));
    }
}
