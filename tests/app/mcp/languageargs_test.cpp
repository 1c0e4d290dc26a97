// The argument readers of the constructed-language and writing-system tools:
// what each keeps, drops, defaults and refuses.

#include "app/mcp/language/languagetoolparts.h"

#include "support/json.h"

#include <gtest/gtest.h>

#include <optional>

using namespace iw::core::conlang;
using iw::app::mcp::applyPenArgs;
using iw::app::mcp::applyPhonologyArgs;
using iw::app::mcp::applyScriptMetricsArgs;
using iw::app::mcp::carryOverGlyphContent;
using iw::app::mcp::nestedDirectionArg;
using iw::app::mcp::parseGlyphVariants;
using iw::app::mcp::parseGrammar;
using iw::app::mcp::parseLexiconEntries;
using iw::app::mcp::parseLexiconSenses;
using iw::app::mcp::parsePhonotactics;
using iw::app::mcp::parsePrimitivesAndComposition;
using iw::app::mcp::parseStrokes;
using iw::app::mcp::parseWritingSystemGlyphs;
using iw::app::mcp::scriptTextLayoutArgs;
using iw::app::mcp::stringListArg;

namespace {

// Whether the reader accepted; its refusal's message goes into message.
bool passes(const iw::core::foundation::Result<void> &read, QString &message)
{
    // The message is written only on refusal. A string that starts empty therefore stays empty on
    // success, while one reused after an earlier refusal still holds the old text.
    if (!read)
        message = read.message();
    return read.ok();
}

QJsonObject json(const char *text)
{
    return iw::test::parseJsonObject(QByteArray(text));
}

// The parser takes an object, so the array is wrapped as the value of \"a\" and taken out again:
// [] is parsed as {\"a\": []}.
QJsonArray jsonArray(const char *text)
{
    const QByteArray wrapped = QByteArray(R"({"a": )") + text + "}";
    return json(wrapped.constData()).value(u"a"_qs).toArray();
}

} // namespace

// Checks the syllable bounds first, then how the text arguments are stored.
TEST(LanguageArgs, PhonologyArgumentsAndBounds)
{
    struct Case
    {
        const char *name;
        const char *arguments;
        bool ok;
        QString error;
        int min;
        int max;
    };
    // The last two columns are the bounds left in data, also after a refusal: max_syllables 0 is
    // refused, yet data then holds 0, so a caller must discard data when the reader refuses. A
    // value that is not a whole number, such as \"2\" or 4.5, is passed over without an error and
    // leaves the defaults 1 and 3.
    const Case cases[] = {
        { "maximum below the minimum", R"({"max_syllables": 0})", false,
            u"max_syllables (0) must be at least min_syllables (1)."_qs, 1, 0 },
        { "minimum below one", R"({"min_syllables": 0, "max_syllables": 9})", false,
            u"min_syllables must be at least 1."_qs, 0, 9 },
        { "minimum as a string keeps it", R"({"min_syllables": "2"})", true, {}, 1, 3 },
        { "fraction keeps the bound", R"({"max_syllables": 4.5})", true, {}, 1, 3 },
        { "both bounds", R"({"min_syllables": 2, "max_syllables": 2})", true, {}, 2, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LanguageData data;
        QString error;
        EXPECT_EQ(passes(applyPhonologyArgs(json(c.arguments), data), error), c.ok);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(data.minSyllables, c.min);
        EXPECT_EQ(data.maxSyllables, c.max);
    }

    // Vowels are set beforehand and left out of the arguments, so they must survive. Consonants
    // lose their outer spaces, while grammar notes are kept to the character, since spaces can
    // matter in Markdown.
    LanguageData data;
    data.vowels = u"a e"_qs;
    QString error;
    ASSERT_TRUE(
        passes(applyPhonologyArgs(json(R"({"consonants": "  p t  ", "grammar_notes": "  # Notes\n\n- one  "})"), data),
            error));
    EXPECT_EQ(data.consonants, u"p t"_qs);
    EXPECT_EQ(data.grammarNotes, u"  # Notes\n\n- one  "_qs);
    EXPECT_EQ(data.vowels, u"a e"_qs);
    EXPECT_FALSE(data.inventory.isEmpty()); // brought back in step with the lists
}

// An unusable entry refuses the whole list, whereas unusable senses and components inside an entry
// are dropped without an error.
TEST(LanguageArgs, LexiconEntriesAndSenses)
{
    std::vector<LexiconEntry> entries;
    QString error;
    // The trailing '== false' turns the assertion round: the read must be refused, because the
    // last element, 7, is not an object.
    ASSERT_TRUE(passes(parseLexiconEntries(jsonArray(R"([
        {"word": " tala ", "gloss": " sun ", "id": "e1", "root_id": "r0", "components": ["ta", "", 3, " la "],
         "senses": [{"gloss": "day", "position_class": 2, "opposite_polarity": true},
                    {"position_class": 1},
                    {"gloss": "bracket", "pattern": [{"root": "x"}, {"opposite_polarity": true}]}]},
        7])"),
                           entries),
                    error)
        == false);
    EXPECT_EQ(error, u"Every lexicon entry needs a non-empty \"word\" and \"gloss\"."_qs);
    ASSERT_EQ(entries.size(), 1u); // appended before the failing element; the caller discards
    const LexiconEntry &entry = entries[0];
    EXPECT_EQ(entry.word, u"tala"_qs);
    EXPECT_EQ(entry.gloss, u"sun"_qs);
    EXPECT_EQ(entry.id, u"e1"_qs);
    EXPECT_EQ(entry.rootId, u"r0"_qs);
    // The empty string and the number 3 are dropped, and ' la ' is trimmed.
    EXPECT_EQ(entry.components, (std::vector<QString> { u"ta"_qs, u"la"_qs }));
    // Three senses go in and two come out, as the middle one has no gloss. The indices below
    // therefore skip it.
    ASSERT_EQ(entry.senses.size(), 2u);
    EXPECT_EQ(entry.senses[0], (LexiconSense { u"day"_qs, 2, true, {} }));
    // -1 stands for a sense without a position class, which keeps it distinct from class 0.
    EXPECT_EQ(entry.senses[1].positionClass, -1);
    EXPECT_EQ(entry.senses[1].pattern, (std::vector<SensePatternPart> { { u"x"_qs, false }, { QString(), true } }));

    // A word of spaces counts as empty once trimmed. Two entries may share a word, so the reader
    // does not treat a repeat as an error.
    const struct
    {
        const char *name;
        const char *elements;
        bool ok;
        size_t count;
    } shapes[] = {
        { "blank word", R"([{"word": "  ", "gloss": "x"}])", false, 0 },
        { "gloss missing", R"([{"word": "a"}])", false, 0 },
        { "empty array", "[]", true, 0 },
        { "two entries of one word", R"([{"word": "a", "gloss": "x"}, {"word": "a", "gloss": "y"}])", true, 2 },
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<LexiconEntry> parsed;
        QString message;
        EXPECT_EQ(passes(parseLexiconEntries(jsonArray(shape.elements), parsed), message), shape.ok);
        EXPECT_EQ(parsed.size(), shape.count);
    }
    EXPECT_TRUE(parseLexiconSenses(jsonArray(R"([{"gloss": "  "}, "x"])")).empty());
}

// This reader returns a plain value and cannot refuse, so bad input shows only as missing parts or
// defaults.
TEST(LanguageArgs, PhonotacticsDropWhatTheyCannotUse)
{
    const Phonotactics read = parsePhonotactics(json(R"({
        "categories": [{"symbol": "C", "members": ["p", "", 3, " t"]}, {"members": ["a"]}],
        "templates": [{"shape": "CV", "weight": 0}, {"weight": 4}, {"shape": "CVC", "weight": "5"}],
        "rewrite_rules": [{"match": "", "replacement": "x"}],
        "forbidden_sequences": ["pp", "", 1],
        "harmony_groups": [["a", "e"], ["", 2], "ae"],
        "dropoff": "Fast",
        "monosyllable_weight": -3})"));
    ASSERT_EQ(read.categories.size(), 1u);
    // Members are filtered but not trimmed: ' t' keeps its space, unlike the components of a
    // lexicon entry. The category without a symbol is gone.
    EXPECT_EQ(read.categories[0].members, (QStringList { u"p"_qs, u" t"_qs }));
    // A weight of 0 and a weight given as \"5\" both end as 1. The template without a shape is
    // dropped, whatever its weight.
    EXPECT_EQ(read.templates, (std::vector<SyllableTemplate> { { u"CV"_qs, 1 }, { u"CVC"_qs, 1 } }));
    EXPECT_EQ(read.rewriteRules.size(), 1u);
    EXPECT_EQ(read.forbiddenSequences, QStringList { u"pp"_qs });
    // [\"\", 2] has no usable member left and goes as a whole; \"ae\" is not an array and goes
    // too.
    EXPECT_EQ(read.harmonyGroups, std::vector<QStringList> { (QStringList { u"a"_qs, u"e"_qs }) });
    // An unknown name falls back to equiprobable, and a negative weight is raised to 0. The last
    // check shows that outer spaces around a known name do no harm.
    EXPECT_EQ(read.dropoff, Dropoff::equiprobable);
    EXPECT_EQ(read.monosyllableWeight, 0);
    EXPECT_EQ(parsePhonotactics(json(R"({"dropoff": " slow "})")).dropoff, Dropoff::slow);
}

TEST(LanguageArgs, GrammarRefusesUnknownNamesAndDropsEmptyParts)
{
    // Names must match exactly, so 'sov' and 'Suffix' are refused although 'SOV' and 'suffix'
    // exist. In the last case the paradigm has no name and would be dropped, yet its rule type is
    // checked first. A rule without a feature is different: the 'bogus' type below is never
    // reported.
    const struct
    {
        const char *name;
        const char *arguments;
        QString error;
    } refusals[] = {
        { "word order in lower case", R"({"word_order": "sov"})", u"set_grammar: 'sov' is not a valid word_order."_qs },
        { "typology", R"({"typology": "Fusional"})", u"set_grammar: 'Fusional' is not a valid typology."_qs },
        { "position class without role", R"({"position_classes": [{"role": "agent"}, {"position": 1}]})",
            u"set_grammar: every position class needs a \"role\"."_qs },
        { "rule type in capitals", R"({"paradigms": [{"name": "n", "rules": [{"feature": "pl", "type": "Suffix"}]}]})",
            u"set_grammar: 'Suffix' is not a valid rule type. Use none, prefix, suffix, circumfix, replacement, or "
            "root (a feature carried by a whole root in a slot)."_qs },
        { "dropped paradigm still validated", R"({"paradigms": [{"rules": [{"feature": "pl", "type": "x"}]}]})",
            u"set_grammar: 'x' is not a valid rule type. Use none, prefix, suffix, circumfix, replacement, or root (a "
            "feature carried by a whole root in a slot)."_qs },
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        Grammar grammar;
        QString error;
        EXPECT_FALSE(passes(parseGrammar(json(refusal.arguments), grammar), error));
        EXPECT_EQ(error, refusal.error);
    }

    // The accepted grammar mixes complete parts with incomplete ones, to show which are dropped
    // and which are kept with defaults.
    Grammar grammar;
    QString error;
    ASSERT_TRUE(passes(parseGrammar(json(R"({
        "typology": " ", "word_order": "SOV", "notes": " raw ",
        "position_classes": [{"role": "agent"}, {"role": "root", "position": 5}, {"role": "aspect"}],
        "paradigms": [{"name": "noun", "rules": [{"feature": "pl", "affix": "-i"}, {"type": "bogus"},
                                                 {"feature": "past", "type": "root", "root_word": "kel",
                                                  "position_class": 2, "uses_opposite_polarity": true}]},
                      {"rules": []}],
        "pronouns": [{}],
        "number_system": {"digits": [{"word": "en"}]}})"),
                           grammar),
        error))
        << error.toStdString();
    // A blank typology counts as not given and is no error.
    EXPECT_FALSE(grammar.typology.has_value());
    EXPECT_EQ(grammar.wordOrder, WordOrder::SOV);
    EXPECT_EQ(grammar.notes, u" raw "_qs);
    ASSERT_EQ(grammar.positionClasses.size(), 3u);
    EXPECT_EQ(grammar.positionClasses[0].position, 0);
    EXPECT_EQ(grammar.positionClasses[1].position, 5);
    // A class without a position takes its own index in the array: the third gets 2, not 6,
    // although the one before it was set to 5.
    EXPECT_EQ(grammar.positionClasses[2].position, 2);
    ASSERT_EQ(grammar.paradigms.size(), 1u);
    // The rule without a feature is gone; the one without a type became a suffix.
    ASSERT_EQ(grammar.paradigms[0].rules.size(), 2u);
    EXPECT_EQ(grammar.paradigms[0].rules[0].type, AffixType::suffix);
    EXPECT_EQ(
        grammar.paradigms[0].rules[1], (ParadigmRule { u"past"_qs, AffixType::root, QString(), u"kel"_qs, 2, true }));
    // An empty pronoun is kept, unlike the empty paradigm. The number base defaults to 10 and a
    // digit's value to 0.
    EXPECT_EQ(grammar.pronouns.size(), 1u);
    EXPECT_EQ(grammar.numberSystem.base, 10);
    EXPECT_EQ(grammar.numberSystem.digits, std::vector<NumberDigit> { (NumberDigit { 0, u"en"_qs }) });
}

// Wrong types and unknown names give defaults, not errors, so a partly bad stroke is still read.
TEST(LanguageArgs, StrokesKeepOrderAndDefaultEveryValue)
{
    const std::vector<Stroke> strokes = parseStrokes(jsonArray(R"([
        {"points": []},
        {"points": [{}], "smoothing": "Catmull"},
        {"points": [{"x": "0.5", "y": 0.25, "pressure": 0.5, "corner": true}, {"x": 2, "y": -1}],
         "closed": true, "smoothing": "none", "pen_scale": 3},
        {"points": [{"x": 1}], "smoothing": "quad ", "closed": "yes"},
        "not a stroke"])"));
    // Of five elements, the one without points and the bare string are dropped. strokes[0] is
    // therefore the second element of the input.
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes[0].points, std::vector<StrokePoint> { (StrokePoint { 0.0, 0.0, 1.0, false }) });
    EXPECT_EQ(strokes[0].smoothing, StrokeSmoothing::catmull);
    // The x given as \"0.5\" is not converted and becomes 0. The point 2, -1 shows that
    // coordinates are not clamped to the range 0 to 1.
    EXPECT_EQ(strokes[1].points, (std::vector<StrokePoint> { { 0.0, 0.25, 0.5, true }, { 2.0, -1.0, 1.0, false } }));
    EXPECT_TRUE(strokes[1].closed);
    EXPECT_EQ(strokes[1].smoothing, StrokeSmoothing::none);
    EXPECT_EQ(strokes[1].penScale, 3.0);
    // 'quad ' with its trailing space is not recognised and falls back to catmull. Likewise
    // \"yes\" is not a boolean, so the stroke stays open.
    EXPECT_EQ(strokes[2].smoothing, StrokeSmoothing::catmull);
    EXPECT_FALSE(strokes[2].closed);
    for (const Stroke &stroke : strokes)
        EXPECT_FALSE(stroke.hidden || stroke.locked);
}

TEST(LanguageArgs, GlyphVariantsAndScriptGlyphs)
{
    Glyph glyph;
    glyph.variants = { { u"old"_qs, GlyphTransform::rotate90 } };
    QString error;
    // The first variant is valid and the second is not. The old list must survive whole, so the
    // new one may be stored only after all its transforms are checked.
    EXPECT_FALSE(passes(
        parseGlyphVariants(json(R"({"variants": [{"transform": "mirror-x"}, {"transform": "Mirror-Y"}]})"), glyph),
        error));
    EXPECT_TRUE(error.startsWith(u"upsert_glyph: 'Mirror-Y' is not a known transform."_qs));
    EXPECT_EQ(glyph.variants.size(), 1u); // untouched on refusal
    ASSERT_TRUE(passes(parseGlyphVariants(json(R"({"variants": [{"transform": "rotate90"}]})"), glyph), error));
    // The given list replaces the old one instead of adding to it, and an empty list, as in the
    // next call, clears it.
    EXPECT_EQ(glyph.variants, std::vector<GlyphVariant> { (GlyphVariant { QString(), GlyphTransform::rotate90 }) });
    ASSERT_TRUE(passes(parseGlyphVariants(json(R"({"variants": []})"), glyph), error));
    EXPECT_TRUE(glyph.variants.empty());

    WritingSystem script;
    ASSERT_TRUE(passes(parseWritingSystemGlyphs(json(R"({"glyphs": [
        {"name": "ka", "grapheme": "k", "variant_of": "ta", "transform": "anything", "advance": "2",
         "primitive_ids": [" stem ", ""], "unit": "ka", "notes": "n", "variants": [{"name": "neg", "transform": "mirror-y"}]},
        {"grapheme": "nameless"},
        {"name": "Ka", "advance": 0.5}]})"),
                           script),
        error));
    // The glyph without a name is dropped. 'ka' and 'Ka' count as two names, so they do not clash
    // the way the two glyphs named 'a' do below.
    ASSERT_EQ(script.glyphs.size(), 2u);
    // A glyph's own transform is taken as free text; only the transforms of its variants must be
    // known names.
    EXPECT_EQ(script.glyphs[0].transform, u"anything"_qs);
    EXPECT_EQ(script.glyphs[0].advance, 1.0);
    EXPECT_EQ(script.glyphs[0].primitiveIds, std::vector<QString> { u"stem"_qs });
    EXPECT_EQ(script.glyphs[0].variants.size(), 1u);
    EXPECT_EQ(script.glyphs[1].advance, 0.5);

    const struct
    {
        const char *name;
        const char *arguments;
        QString startsWith;
    } refusals[] = {
        { "unknown transform", R"({"glyphs": [{"name": "a", "variants": [{"transform": "flip"}]}]})",
            u"set_writing_system: 'flip' is not a known transform."_qs },
        { "a name twice", R"({"glyphs": [{"name": "a"}, {"name": "b"}, {"name": "a"}]})",
            u"set_writing_system: two glyphs are named 'a';"_qs },
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        WritingSystem refused;
        QString message;
        EXPECT_FALSE(passes(parseWritingSystemGlyphs(json(refusal.arguments), refused), message));
        EXPECT_TRUE(message.startsWith(refusal.startsWith)) << message.toStdString();
    }
}

TEST(LanguageArgs, PrimitivesCompositionPenAndMetrics)
{
    WritingSystem script;
    parsePrimitivesAndComposition(json(R"({
        "primitives": [{"name": "idless"}, {"id": "stem", "feature_tags": ["labial", 3, " voiced "],
                       "strokes": [{"points": [{"x": 0.1}]}]}, {"id": "stem"}],
        "composition": {"slots": [{}, {"offset_x": 0.5, "scale": "2", "fills": "labial"}]}})"),
        script);
    // The primitive without an id is dropped, but a repeated id is not: both 'stem' entries stay.
    // Glyph names, in contrast, must be unique.
    ASSERT_EQ(script.primitives.size(), 2u);
    EXPECT_EQ(script.primitives[0].featureTags, (std::vector<QString> { u"labial"_qs, u"voiced"_qs }));
    EXPECT_EQ(script.primitives[0].strokes.size(), 1u);
    EXPECT_FALSE(script.composition.joined);
    EXPECT_EQ(script.composition.slots,
        (std::vector<CompositionSlot> { { 0.0, 0.0, 1.0, QString() }, { 0.5, 0.0, 1.0, u"labial"_qs } }));

    PenSettings pen;
    pen.nibWidth = 0.2;
    applyPenArgs(json(R"({"pen": {"nib_width": "0.9", "tremor": 0.3, "pressure_model": "Uniform"}})"), pen);
    // A pen value of the wrong type leaves the old setting: \"0.9\" is a string, so the width
    // stays 0.2.
    EXPECT_EQ(pen.nibWidth, 0.2);
    EXPECT_EQ(pen.tremor, 0.3);
    EXPECT_EQ(pen.pressureModel, PressureModel::combined);
    applyPenArgs(json(R"({"pen": {"pressure_model": "uniform"}})"), pen);
    EXPECT_EQ(pen.pressureModel, PressureModel::uniform);

    WritingMetrics metrics;
    metrics.guides = { { u"base"_qs, GuideOrientation::vertical, 0.7, false } };
    metrics.snapAngle = 15.0;
    applyScriptMetricsArgs(json(R"({"grid_divisions": 8.5, "snap_angle": "30", "box_aspect": 2})"), metrics);
    // Unlike the pen, a metric that is present but unusable becomes 0 instead of keeping its
    // value: \"30\" turns the snap angle of 15 into 0, and 8.5 gives 0 divisions.
    EXPECT_EQ(metrics.gridDivisions, 0);
    EXPECT_EQ(metrics.snapAngle, 0.0);
    EXPECT_EQ(metrics.boxAspect, 2.0);
    EXPECT_EQ(metrics.guides.size(), 1u); // left out: kept
    // A list of guides replaces the old one, and an empty guide is kept with defaults. Only
    // leaving the argument out preserves the guides.
    applyScriptMetricsArgs(json(R"({"guides": [{}], "grid_divisions": 12})"), metrics);
    EXPECT_EQ(metrics.gridDivisions, 12);
    EXPECT_EQ(
        metrics.guides, std::vector<GuideLine> { (GuideLine { QString(), GuideOrientation::horizontal, 0.0, true }) });
    applyScriptMetricsArgs(json(R"({"guides": []})"), metrics);
    EXPECT_TRUE(metrics.guides.empty());
}

TEST(LanguageArgs, DirectionsCarryOverLayoutAndLists)
{
    WritingSystem script;
    // Set to a value the arguments never name, so a result of rtl proves the fallback. 'TTB' and
    // the number 2 both end there.
    script.direction = WritingDirection::rtl;
    const QJsonObject directions = json(R"({"within_word": "ttb", "within_glyph": "TTB", "across_page": 2})");
    EXPECT_EQ(nestedDirectionArg(directions, script, u"within_word"_qs), WritingDirection::ttb);
    EXPECT_EQ(nestedDirectionArg(directions, script, u"within_glyph"_qs), WritingDirection::rtl);
    EXPECT_EQ(nestedDirectionArg(directions, script, u"across_page"_qs), WritingDirection::rtl);

    Glyph drawn;
    drawn.name = u"ka"_qs;
    drawn.grapheme = u"k"_qs;
    drawn.svgPath = u"M0 0"_qs;
    drawn.unit = u"ka"_qs;
    drawn.notes = u"n"_qs;
    drawn.advance = 2.0;
    drawn.primitiveIds = { u"stem"_qs };
    drawn.strokes.resize(1);
    drawn.strokes[0].points.resize(1);
    Glyph restated;
    restated.name = u"ka"_qs;
    restated.grapheme = u"c"_qs;
    restated.notes = u"kept"_qs;
    Glyph otherCase;
    otherCase.name = u"Ka"_qs;
    std::vector<Glyph> glyphs { restated, otherCase };
    // Old glyphs are matched by exact name and fill only what the new one left empty: the path,
    // unit, strokes and primitive ids come over, while the restated grapheme 'c' and notes stay.
    // The advance is not carried over, so it is 1 and not the old 2. 'Ka' matches nothing and is
    // unchanged.
    carryOverGlyphContent({ drawn }, glyphs);
    EXPECT_EQ(glyphs[0].grapheme, u"c"_qs);
    EXPECT_EQ(glyphs[0].notes, u"kept"_qs);
    EXPECT_EQ(glyphs[0].svgPath, u"M0 0"_qs);
    EXPECT_EQ(glyphs[0].unit, u"ka"_qs);
    EXPECT_EQ(glyphs[0].strokes.size(), 1u);
    EXPECT_EQ(glyphs[0].primitiveIds.size(), 1u);
    EXPECT_EQ(glyphs[0].advance, 1.0);
    EXPECT_EQ(glyphs[1], otherCase);

    const iw::app::writingsystem::TextLayoutOptions layout
        = scriptTextLayoutArgs(json(R"({"size": "12", "letter_spacing": 0.5, "max_width": 300})"));
    // \"12\" is a string, so the size falls back to 64. Word spacing was not given; its 0.5 is the
    // default and not a copy of the letter spacing.
    EXPECT_EQ(layout.size, 64.0);
    EXPECT_EQ(layout.letterSpacing, 0.5);
    EXPECT_EQ(layout.wordSpacing, 0.5);
    EXPECT_EQ(layout.lineSpacing, 1.25);
    EXPECT_EQ(layout.maxWidth, 300.0);

    EXPECT_EQ(stringListArg(json(R"({"ids": [" a ", "", null, 4, "b"]})"), u"ids"_qs),
        (std::vector<QString> { u"a"_qs, u"b"_qs }));
    // A single string is not treated as a list of one.
    EXPECT_TRUE(stringListArg(json(R"({"ids": "a"})"), u"ids"_qs).empty());
}
