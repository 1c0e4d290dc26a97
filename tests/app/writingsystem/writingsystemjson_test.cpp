/*
 * Checks the conversion between writing system values and JSON, in both directions. The two full
 * builders supply values for the round trips, which must return equal after passing through JSON
 * text. The writer table pins which keys are left out, and the reader tables pin what is put in
 * place of missing, unknown or wrongly typed input: the default of that member, without any error.
 * Writer and reader depend on each other here, since a key the writer omits comes back only if the
 * reader fills in the same default.
 */
#include "app/writingsystem/writingsystemjson.h"

#include "support/json.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace iw::core::conlang;
using namespace iw::app::writingsystem;

namespace {

using iw::test::parseJsonObject;
using iw::test::throughJsonText;

// Pressure 1 and no corner are the values the writer leaves out, so a point made from two numbers
// is written as x and y alone.
StrokePoint point(double x, double y, double pressure = 1.0, bool corner = false)
{
    return { x, y, pressure, corner };
}

// A writing system with every member away from its default.
WritingSystem fullWritingSystem()
{
    WritingSystem w;
    w.name = QStringLiteral("Tengwa");
    w.direction = WritingDirection::rtl;
    w.withinGlyph = WritingDirection::ttb;
    w.withinWord = WritingDirection::rtl;
    w.acrossPage = WritingDirection::btt;

    Stroke stroke;
    // The last pressure is 0, which must be written and read as a real value and not be mistaken
    // for a missing key.
    stroke.points = { point(0.1, 0.2), point(0.5, 0.5, 0.3, true), point(0.9, 0.2, 0.0) };
    stroke.closed = true;
    stroke.smoothing = StrokeSmoothing::none;
    stroke.penScale = 1.5;
    stroke.hidden = true;
    stroke.locked = true;

    Glyph glyph;
    glyph.name = QStringLiteral("ta");
    glyph.grapheme = QStringLiteral("t");
    glyph.svgPath = QStringLiteral("M10 10 L90 90");
    glyph.variantOf = QStringLiteral("base");
    glyph.transform = QStringLiteral("rotate90");
    glyph.variants
        = { { QStringLiteral("up"), GlyphTransform::rotate180 }, { QStringLiteral("flip"), GlyphTransform::mirrorX } };
    glyph.primitiveIds = { QStringLiteral("stem"), QStringLiteral("bow") };
    glyph.unit = QStringLiteral("ta");
    // A default entry next to a full one shows that lists keep their length and order even when an
    // element has nothing special to write. The other lists below do the same.
    glyph.strokes = { stroke, Stroke() };
    glyph.advance = 0.0;
    glyph.notes = QStringLiteral("first letter");
    w.glyphs = { glyph, Glyph() };

    GlyphPrimitive primitive;
    primitive.id = QStringLiteral("stem");
    primitive.name = QStringLiteral("Stem");
    primitive.grapheme = QStringLiteral("|");
    primitive.featureTags = { QStringLiteral("voiced"), QString() };
    primitive.svgPath = QStringLiteral("M50 0 L50 100");
    primitive.strokes = { stroke };
    w.primitives = { primitive, GlyphPrimitive() };

    w.composition.slots = { { 0.1, -0.2, 0.5, QStringLiteral("stem") }, {} };
    w.composition.joined = true;
    w.noDescenders = true;
    w.ligatures = { { QStringLiteral("th"), QStringLiteral("tha"), { QStringLiteral("stem") } },
        { QStringLiteral("ng"), QString(), {} } };
    w.unitKind = UnitKind::syllable;

    w.metrics.guides = { { QStringLiteral("x-height"), GuideOrientation::vertical, 0.4, false },
        { QStringLiteral("cap"), GuideOrientation::horizontal, 0.1, true } };
    w.metrics.boxAspect = 0.75;
    w.metrics.baseline = 0.8;
    w.metrics.anchoredEnds = true;
    w.metrics.startAnchor = point(0.0, 0.9);
    w.metrics.endAnchor = point(1.0, 0.7);
    w.metrics.gridDivisions = 0;
    w.metrics.snapToGrid = true;
    w.metrics.snapAngle = 15.0;

    w.pen = { 0.1, 30.0, PressureModel::uniform, 0.25, 0.3, 2.0, 0.01, 0.5 };
    w.variantTriggers = { { QStringLiteral("^"), QStringLiteral("up") } };
    return w;
}

std::vector<Articulation> fullArticulations()
{
    ArticulationChannel channel;
    channel.name = QStringLiteral("spine");
    channel.colour = QStringLiteral("#ff0000");
    // Path points carry only x and y through JSON. A pressure or corner set here would be lost and
    // the round trip would fail.
    channel.path = { point(0.0, 0.0), point(0.5, 1.0), point(1.0, 0.0) };
    channel.closed = true;
    channel.marks = { { ArticulationMarkKind::breakMark, 0.2, 0.4, 0.1 }, {} };

    Articulation anchored;
    anchored.glyphName = QStringLiteral("ta");
    anchored.channels = { channel, ArticulationChannel() };
    anchored.strategy = ArticulationStrategy::convex;
    anchored.anchored = true;
    anchored.startAnchor = point(0.2, 0.8);
    anchored.endAnchor = point(0.9, 0.6);

    Articulation plain;
    plain.glyphName = QStringLiteral("ka");
    plain.strategy = ArticulationStrategy::time;
    return { anchored, plain, Articulation() };
}

} // namespace

TEST(WritingSystemJson, NewWritingSystemWritesThreeKeys)
{
    const QJsonObject json = writingSystemToJson(WritingSystem());
    EXPECT_EQ(json, parseJsonObject(R"({"name": "", "direction": "ltr", "glyphs": []})"));
    EXPECT_TRUE(writingSystemFromJson(json).isDefault());
}

TEST(WritingSystemJson, EveryMemberRoundTripsThroughText)
{
    const WritingSystem w = fullWritingSystem();
    // Going through text, and not just through the object in memory, also covers number
    // formatting. The comparison is exact, so values such as 0.1 must come back as the same
    // double.
    const QJsonObject json = throughJsonText(writingSystemToJson(w));
    EXPECT_EQ(writingSystemFromJson(json), w);
    // Writing the value that was read must give the same JSON again, so repeated saves do not
    // change a document.
    EXPECT_EQ(writingSystemToJson(writingSystemFromJson(json)), json);

    const std::vector<Articulation> articulations = fullArticulations();
    const QJsonArray array
        = QJsonDocument::fromJson(QJsonDocument(articulationsToJson(articulations)).toJson()).array();
    EXPECT_EQ(articulationsFromJson(array), articulations);
}

TEST(WritingSystemJson, WriterLeavesOutDefaults)
{
    struct Row
    {
        const char *name;
        // Each row builds its value only when the loop calls it. The result is a QJsonValue so
        // that a row can also pick out one nested part of the output.
        std::function<QJsonValue()> written;
        const char *expected;
    };
    const Row rows[] = {
        { "placed point", [] { return QJsonValue(strokeToJson({ { point(0.25, 0.5) } })); },
            R"({"points": [{"x": 0.25, "y": 0.5}]})" },
        { "stroke without points", [] { return QJsonValue(strokeToJson(Stroke())); }, R"({"points": []})" },
        { "glyph with advance 0",
            [] {
                Glyph g;
                // An advance of 0 is a set value and must be written. A glyph whose advance was
                // never set writes no such key, and the reader takes null as not set.
                g.advance = 0.0;
                return QJsonValue(glyphToJson(g));
            },
            R"({"name": "", "advance": 0})" },
        { "rtl with nested ltr",
            [] {
                WritingSystem w;
                // The nested directions stay at ltr here, and this combination is written without
                // a "directions" key.
                w.direction = WritingDirection::rtl;
                return QJsonValue(writingSystemToJson(w));
            },
            R"({"name": "", "direction": "rtl", "glyphs": []})" },
        { "joined without slots",
            [] {
                WritingSystem w;
                // Joined means nothing to the writer until there are slots, so the whole
                // composition is left out. The reader is looser and accepts the flag without
                // slots.
                w.composition.joined = true;
                return QJsonValue(writingSystemToJson(w));
            },
            R"({"name": "", "direction": "ltr", "glyphs": []})" },
        { "anchor moved while not anchored",
            [] {
                WritingSystem w;
                // A moved anchor is written even while anchoring is off, so that its place is not
                // lost. Both coordinates appear although only x changed from 1 to 0.5, and the
                // start anchor, still in its default place, is left out.
                w.metrics.endAnchor.x = 0.5;
                return QJsonValue(writingSystemToJson(w));
            },
            R"({"name": "", "direction": "ltr", "glyphs": [], "metrics": {"endAnchor": {"x": 0.5, "y": 1}}})" },
        { "one nested direction",
            [] {
                WritingSystem w;
                // As soon as the nested directions have to be written, all three are, including
                // the two still at ltr.
                w.withinWord = WritingDirection::ttb;
                return QJsonValue(writingSystemToJson(w).value(QStringLiteral("directions")));
            },
            R"({"withinGlyph": "ltr", "withinWord": "ttb", "acrossPage": "ltr"})" },
        { "pen model only",
            [] {
                PenSettings pen;
                pen.pressureModel = PressureModel::captured;
                return QJsonValue(penToJson(pen));
            },
            R"({"pressureModel": "captured"})" },
        { "articulation not anchored",
            [] {
                Articulation a;
                // Glyph name, channels and strategy are written even at their defaults, unlike the
                // anchors, of which only the moved one appears.
                a.startAnchor = point(0.3, 0.3);
                return articulationsToJson({ a }).at(0);
            },
            R"({"glyphName": "", "channels": [], "strategy": "nearest", "startAnchor": {"x": 0.3, "y": 0.3}})" },
        { "articulation not anchored, anchors in place", [] { return articulationsToJson({ Articulation() }).at(0); },
            R"({"glyphName": "", "channels": [], "strategy": "nearest"})" },
        { "anchored at the default places",
            [] {
                WritingMetrics m;
                // Turning anchoring on writes both anchors, even in their default places (0, 1)
                // and (1, 1). With it off, those same places would be left out.
                m.anchoredEnds = true;
                return QJsonValue(metricsToJson(m));
            },
            R"({"anchoredEnds": true, "startAnchor": {"x": 0, "y": 1}, "endAnchor": {"x": 1, "y": 1}})" },
        { "channel path point",
            [] {
                ArticulationChannel c;
                // The pressure 0.2 and the corner are dropped, because a channel path stores
                // positions only.
                c.path = { point(0.5, 0.5, 0.2, true) };
                Articulation a;
                a.channels = { c };
                return articulationsToJson({ a }).at(0).toObject().value(QStringLiteral("channels")).toArray().at(0);
            },
            R"({"name": "", "path": [{"x": 0.5, "y": 0.5}]})" },
        { "grid divisions as integer",
            [] {
                WritingMetrics m;
                m.gridDivisions = 12;
                return QJsonValue(metricsToJson(m));
            },
            R"({"gridDivisions": 12})" },
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.written(), QJsonValue(parseJsonObject(row.expected))) << row.name;
}

TEST(WritingSystemJson, ReaderToleratesHostileInput)
{
    struct Row
    {
        const char *name;
        const char *json;
        // States how the result differs from a new writing system. An empty function therefore
        // means that the input must have no effect at all.
        std::function<void(WritingSystem &)> expectedChange; // applied to a new writing system
    };
    // Names are matched by exact case, numbers and flags are not converted from text or from each
    // other, and a bad element in a list still takes up its place as a default entry. So "LTR" and
    // "12" change nothing, while a glyph list holding just the number 5 gives one default glyph.
    const Row rows[] = {
        { "empty object", "{}", [](WritingSystem &) {} },
        { "unknown keys", R"({"colour": "red", "version": 7, "glyphs": [{"weight": 3}]})",
            [](WritingSystem &w) { w.glyphs.resize(1); } },
        { "every key the wrong type",
            R"({"name": 5, "direction": 1, "glyphs": "abc", "noDescenders": 1, "unitKind": [],
             "metrics": "wide", "pen": [0.1], "variantTriggers": {}, "primitives": 3,
             "ligatures": null})",
            [](WritingSystem &) {} },
        { "glyph that is a number", R"({"glyphs": [5]})", [](WritingSystem &w) { w.glyphs.resize(1); } },
        { "unknown names", R"({"direction": "LTR", "unitKind": "Syllable", "pen": {"pressureModel": "soft"}})",
            [](WritingSystem &) {} },
        { "nested directions fall back", R"({"direction": "rtl", "directions": {"withinWord": "ttb"}})",
            [](WritingSystem &w) {
                // Only withinWord is given. The missing acrossPage follows the rtl of the main
                // direction, while the missing withinGlyph stays at ltr.
                w.direction = WritingDirection::rtl;
                w.withinWord = WritingDirection::ttb;
                w.acrossPage = WritingDirection::rtl;
            } },
        { "no nested directions", R"({"direction": "btt"})",
            [](WritingSystem &w) { w.direction = WritingDirection::btt; } },
        { "directions not an object", R"({"direction": "rtl", "directions": "ttb"})",
            [](WritingSystem &w) {
                // A "directions" value of the wrong type counts as absent, and acrossPage again
                // follows rtl. The row above shows that btt is not carried over in this way.
                w.direction = WritingDirection::rtl;
                w.acrossPage = WritingDirection::rtl;
            } },
        { "grid divisions not whole", R"({"metrics": {"gridDivisions": 12.5}})", [](WritingSystem &) {} },
        { "grid divisions as text", R"({"metrics": {"gridDivisions": "12"}})", [](WritingSystem &) {} },
        { "grid divisions out of range", R"({"metrics": {"gridDivisions": 1e12}})", [](WritingSystem &) {} },
        { "numbers as text", R"({"metrics": {"baseline": "0.5"}, "pen": {"nibWidth": "0.1", "taper": true}})",
            [](WritingSystem &) {} },
        { "guide with few keys", R"({"metrics": {"guides": [{"orientation": "VERTICAL"}, "x"]}})",
            [](WritingSystem &w) { w.metrics.guides.resize(2); } },
        { "anchor partly given", R"({"metrics": {"startAnchor": {"y": 0.5, "pressure": 0.1}, "endAnchor": 4}})",
            [](WritingSystem &w) { w.metrics.startAnchor.y = 0.5; } },
        { "composition without slots", R"({"composition": {"joined": true}})",
            [](WritingSystem &w) { w.composition.joined = true; } },
        { "composition not an object", R"({"composition": 7})", [](WritingSystem &) {} },
        { "composition slot at defaults", R"({"composition": {"slots": [null], "joined": "yes"}})",
            [](WritingSystem &w) { w.composition.slots.resize(1); } },
        { "strokes wrong inside",
            R"({"glyphs": [{"strokes": [{"points": [{"x": "1", "pressure": "high"}, 3], "smoothing": 2,
                                     "closed": "true"}, "line"], "advance": null}]})",
            [](WritingSystem &w) {
                // Both points and both strokes survive as defaults: a text x, a text pressure, a
                // number for smoothing and a text flag are each ignored on their own, without
                // dropping the element around them.
                Glyph g;
                g.strokes.resize(2);
                g.strokes[0].points.resize(2);
                w.glyphs = { g };
            } },
        { "variant names",
            R"({"glyphs": [{"transform": "sideways", "variants": [{"name": "a", "transform": "spin"}, 1]}]})",
            [](WritingSystem &w) {
                // The glyph's own transform is plain text, but a variant's transform is one of a
                // fixed set, so the unknown "spin" falls back to mirrorY.
                Glyph g;
                g.transform = QStringLiteral("sideways"); // kept as text, not validated
                g.variants = { { QStringLiteral("a"), GlyphTransform::mirrorY }, {} };
                w.glyphs = { g };
            } },
        { "text lists with other elements",
            R"({"ligatures": [{"sequence": "ab", "primitiveIds": [1, "p", null]}], "glyphs": [{"primitiveIds": "p"}]})",
            [](WritingSystem &w) {
                // Elements that are not text become empty strings, which keeps "p" at index 1. A
                // bare "p" where a list belongs gives an empty list.
                w.glyphs.resize(1);
                w.ligatures = { { QStringLiteral("ab"), QString(), { QString(), QStringLiteral("p"), QString() } } };
            } },
        { "entries kept whatever they hold",
            R"({"variantTriggers": [{}, {"marker": "^"}], "primitives": [{"id": ""}, {"id": ""}]})",
            [](WritingSystem &w) {
                // The reader does not check for blank or repeated ids, so both primitives stay.
                w.variantTriggers = { {}, { QStringLiteral("^"), QString() } };
                w.primitives.resize(2);
            } },
    };
    for (const Row &row : rows) {
        WritingSystem expected;
        row.expectedChange(expected);
        EXPECT_EQ(writingSystemFromJson(parseJsonObject(row.json)), expected) << row.name;
    }
}

TEST(WritingSystemJson, AnchorsMovedWhileNotAnchoredSurviveASave)
{
    WritingSystem w;
    // If moved anchors were written only while anchoring is on, this position would be lost by
    // saving and loading.
    w.metrics.startAnchor = point(0.2, 0.9);
    const WritingSystem read = writingSystemFromJson(throughJsonText(writingSystemToJson(w)));
    EXPECT_EQ(read, w);
    EXPECT_FALSE(read.metrics.anchoredEnds);

    Articulation a;
    a.endAnchor = point(0.7, 0.4);
    EXPECT_EQ(articulationsFromJson(articulationsToJson({ a })), std::vector<Articulation> { a });
}

TEST(WritingSystemJson, GuideSnapDefaultsToTrue)
{
    const WritingMetrics m = metricsFromJson(parseJsonObject(R"({"guides": [{"name": "mid", "position": 0.5}]})"));
    // Stops the test here if the guide is missing, since the next lines index into the list.
    ASSERT_EQ(m.guides.size(), 1u);
    EXPECT_TRUE(m.guides[0].snap);
    EXPECT_EQ(m.guides[0].position, 0.5);
}

TEST(WritingSystemJson, ArticulationReaderToleratesHostileInput)
{
    // The three elements cover something that is not an object, an object with wrong values
    // inside, and anchors given in part. All three must yield an articulation, so that the indexes
    // below match the input.
    const QJsonArray array = QJsonDocument::fromJson(R"([
        7,
        {"glyphName": 3, "strategy": "fastest", "channels": [{"path": [{"x": 0.5, "pressure": 0.2, "corner": true}],
                                                               "marks": [{"kind": "wave", "from": "0.5"}, []]}]},
        {"startAnchor": {"x": 0.3}, "endAnchor": {}, "anchored": 1}
    ])")
                                 .array();
    const std::vector<Articulation> read = articulationsFromJson(array);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], Articulation());

    Articulation second;
    ArticulationChannel channel;
    // Missing y reads as 0, and the pressure and corner in the input are ignored.
    channel.path = { point(0.5, 0.0) };
    channel.marks = { {}, {} };
    second.channels = { channel };
    EXPECT_EQ(read[1], second);
    // Spelled out because comparing with default marks would not show which end value they have.
    EXPECT_EQ(read[1].channels[0].marks[0].to, 1.0);

    Articulation third; // anchors kept without "anchored"
    // Only x was given, so y keeps the anchor's default of 1. The number 1 is not a boolean and
    // leaves anchoring off.
    third.startAnchor = point(0.3, 1.0);
    EXPECT_EQ(read[2], third);
    EXPECT_FALSE(read[2].anchored);
}

TEST(WritingSystemJson, HelperReaders)
{
    const QJsonObject o = parseJsonObject(R"({"dir": "ttb", "bad": "up", "list": ["a", 2, "c"], "notList": "a"})");
    // The fallback is used for an unknown name as well as for a missing key, and must lose to a
    // valid one.
    EXPECT_EQ(directionFromJson(o, QStringLiteral("dir"), WritingDirection::rtl), WritingDirection::ttb);
    EXPECT_EQ(directionFromJson(o, QStringLiteral("bad"), WritingDirection::rtl), WritingDirection::rtl);
    EXPECT_EQ(directionFromJson(o, QStringLiteral("none"), WritingDirection::btt), WritingDirection::btt);
    EXPECT_EQ(stringListFromJson(o, QStringLiteral("list")),
        (std::vector<QString> { QStringLiteral("a"), QString(), QStringLiteral("c") }));
    EXPECT_TRUE(stringListFromJson(o, QStringLiteral("notList")).empty());
    // Only the position of the fallback is taken over, so an anchor never picks up a pressure or
    // corner from it.
    const StrokePoint fallback = point(0.4, 0.6, 0.2, true);
    EXPECT_EQ(anchorFromJson(o, QStringLiteral("none"), fallback), point(0.4, 0.6)); // pressure 1, no corner
    EXPECT_TRUE(strokesFromJson(QJsonArray { 1, QJsonObject() }).size() == 2);
}
