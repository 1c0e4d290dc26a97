/*
 * Checks the writing system's enumeration names, its test for being unchanged from the default,
 * and its lookups. The lookups return pointers into the writing system's own vectors, so results
 * are compared by address to show which element was found. They differ in how they match: glyph
 * and primitive lookups by name or id are exact, while the lookup by unit ignores case.
 */
#include "core/conlang/writingsystem.h"
#include "core/conlang/writingsystemenums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace iw::core::conlang;

TEST(WritingSystemEnums, NamesRoundTripAndFallBack)
{
    // Enumerations are grouped by how many values are checked, 4, 5 and 3. A new value needs a
    // higher bound to be covered.
    for (std::uint32_t v = 0; v < 4; ++v) {
        const auto d = WritingDirection(v);
        EXPECT_EQ(writingDirectionFromName(writingDirectionName(d)), d);
        const auto p = PressureModel(v);
        EXPECT_EQ(pressureModelFromName(pressureModelName(p)), p);
    }
    for (std::uint32_t v = 0; v < 5; ++v) {
        EXPECT_EQ(glyphTransformFromName(glyphTransformName(GlyphTransform(v))), GlyphTransform(v));
        EXPECT_EQ(unitKindFromName(unitKindName(UnitKind(v))), UnitKind(v));
        EXPECT_EQ(
            articulationMarkKindFromName(articulationMarkKindName(ArticulationMarkKind(v))), ArticulationMarkKind(v));
    }
    for (std::uint32_t v = 0; v < 3; ++v) {
        EXPECT_EQ(strokeSmoothingFromName(strokeSmoothingName(StrokeSmoothing(v))), StrokeSmoothing(v));
        EXPECT_EQ(
            articulationStrategyFromName(articulationStrategyName(ArticulationStrategy(v))), ArticulationStrategy(v));
    }
    EXPECT_EQ(guideOrientationName(GuideOrientation::vertical), u"vertical");
    EXPECT_EQ(glyphTransformName(GlyphTransform::mirrorY), u"mirror-y");
    EXPECT_EQ(articulationMarkKindName(ArticulationMarkKind::breakMark), u"break");

    // Outside the table: two enumerations fall back to a name that is not value 0.
    EXPECT_EQ(strokeSmoothingName(StrokeSmoothing(3)), u"catmull");
    // PressureModel(4) is the first number past the loop above, so it tests the edge of the table;
    // the 9s are well outside it.
    EXPECT_EQ(pressureModelName(PressureModel(4)), u"combined");
    EXPECT_EQ(writingDirectionName(WritingDirection(9)), u"ltr");
    EXPECT_EQ(glyphTransformName(GlyphTransform(9)), u"mirror-y");
    EXPECT_EQ(guideOrientationName(GuideOrientation(9)), u"horizontal");
    EXPECT_EQ(unitKindName(UnitKind(9)), u"phoneme");
    EXPECT_EQ(articulationStrategyName(ArticulationStrategy(9)), u"nearest");
    EXPECT_EQ(articulationMarkKindName(ArticulationMarkKind(9)), u"ripple");

    // Parsing is strict: no case folding, no trimming of the leading space, and no fallback for an
    // empty name.
    EXPECT_FALSE(glyphTransformFromName(u"MIRROR-Y"));
    EXPECT_FALSE(glyphTransformFromName(u""));
    EXPECT_FALSE(writingDirectionFromName(u" ltr"));
}

TEST(WritingSystem, IsDefault)
{
    // A single change to a new writing system and whether it still counts as default afterwards.
    struct Row
    {
        const char *name;
        std::function<void(WritingSystem &)> change;
        bool isDefault;
    };
    // Setting joined is the one change here that leaves the system default, since it has no slots
    // to act on, while a slot alone is enough to end it. List rows add a default-constructed
    // element, so having an element counts even if it is blank. The NaN row matters because NaN
    // compares unequal to everything, itself included, and so must not pass as a default value.
    const Row rows[] = {
        { "new", [](WritingSystem &) {}, true },
        { "joined without slots", [](WritingSystem &w) { w.composition.joined = true; }, true },
        { "one variant trigger", [](WritingSystem &w) { w.variantTriggers.push_back({}); }, false },
        { "name", [](WritingSystem &w) { w.name = QStringLiteral("Runes"); }, false },
        { "a slot", [](WritingSystem &w) { w.composition.slots.push_back({}); }, false },
        { "noDescenders", [](WritingSystem &w) { w.noDescenders = true; }, false },
        { "acrossPage", [](WritingSystem &w) { w.acrossPage = WritingDirection::ttb; }, false },
        { "unit kind", [](WritingSystem &w) { w.unitKind = UnitKind::free; }, false },
        { "pen width", [](WritingSystem &w) { w.pen.nibWidth = 0.07; }, false },
        { "pen NaN", [](WritingSystem &w) { w.pen.tremor = std::numeric_limits<double>::quiet_NaN(); }, false },
        { "anchor pressure", [](WritingSystem &w) { w.metrics.endAnchor.pressure = 0.5; }, false },
        { "anchor corner", [](WritingSystem &w) { w.metrics.startAnchor.corner = true; }, false },
        { "guide", [](WritingSystem &w) { w.metrics.guides.push_back({}); }, false },
        { "ligature", [](WritingSystem &w) { w.ligatures.push_back({}); }, false },
        { "primitive", [](WritingSystem &w) { w.primitives.push_back({}); }, false },
        { "empty glyph", [](WritingSystem &w) { w.glyphs.push_back({}); }, false },
    };
    for (const Row &row : rows) {
        WritingSystem w;
        row.change(w);
        EXPECT_EQ(w.isDefault(), row.isDefault) << row.name;
    }
    WritingSystem w;
    // Metrics and pen judge only themselves: a changed snap angle leaves the pen at its default.
    w.metrics.snapAngle = 15.0;
    EXPECT_FALSE(w.metrics.isDefault());
    EXPECT_TRUE(w.pen.isDefault());
}

TEST(WritingSystem, Queries)
{
    WritingSystem w;
    Glyph a;
    a.name = QStringLiteral("alpha");
    a.grapheme = QStringLiteral("a");
    a.unit = QStringLiteral("Ka");
    Glyph empty;
    empty.name = QStringLiteral("blank");
    Glyph drawn;
    drawn.name = QStringLiteral("Alpha");
    drawn.svgPath = QStringLiteral("M0 0L10 10");
    drawn.unit = QStringLiteral("ka");
    // The vector holds copies, in this order: alpha at 0, blank at 1, Alpha at 2. Nothing is added
    // to it afterwards, so the addresses compared below stay valid.
    w.glyphs = { a, empty, drawn };
    w.primitives.push_back({ QStringLiteral("p1"), QStringLiteral("Stem"), {}, {}, {}, {} });
    // The first trigger has an empty marker, to show that looking up an empty marker does not
    // return its "ignored" variant.
    w.variantTriggers = { { QString(), QStringLiteral("ignored") }, { QStringLiteral("^"), QStringLiteral("up") } };

    // "alpha" and "Alpha" are different names, so the first glyph is passed over and index 2 is
    // found; "ALPHA" matches neither.
    EXPECT_EQ(w.findGlyph(u"Alpha"), &w.glyphs[2]);
    EXPECT_EQ(w.findGlyph(u"ALPHA"), nullptr);
    EXPECT_EQ(w.findGlyphByGrapheme(QStringLiteral("a")), &w.glyphs[0]);
    // "KA" fits both "Ka" at 0 and "ka" at 2 when case is ignored, and the first one wins.
    EXPECT_EQ(w.glyphForUnit(QStringLiteral("KA")), &w.glyphs[0]);
    EXPECT_EQ(w.glyphForUnit(QString()), nullptr); // the blank glyph's empty unit never matches
    // Primitives are found by their id, "p1", and not by their name, "Stem".
    EXPECT_EQ(w.findPrimitive(u"p1"), &w.primitives[0]);
    EXPECT_EQ(w.findPrimitive(u"Stem"), nullptr);
    EXPECT_EQ(w.variantForMarker(QStringLiteral("^")), u"up");
    EXPECT_EQ(w.variantForMarker(QString()), QString());
    // Only the glyph with an SVG path counts; a name, grapheme or unit is not content.
    EXPECT_EQ(w.contentGlyphCount(), 1);
    w.glyphs[0].primitiveIds = { QStringLiteral("p1") };
    // A default stroke is content for the blank glyph, as a primitive id is for alpha, so the
    // count goes from 1 to 3.
    w.glyphs[1].strokes.push_back({});
    EXPECT_EQ(w.contentGlyphCount(), 3);
}
