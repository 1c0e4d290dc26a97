// The constructed-language and writing-system tools through the registry,
// on the saved project of tests/support/mcpproject.h.

#include "app/mcp/framework/nameresolution.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/json.h"
#include "support/mcpproject.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::conlang::Language;
using iw::core::conlang::LexiconEntry;
using iw::test::McpProject;

namespace {

// Walks the project's objects and returns the first one that is a Language with exactly this name,
// or null when there is none. The cast skips objects of other types. The comparison is stricter
// than the tools' own lookup, which accepts " eldar " for Eldar, so after a rename to "ELDAR" a
// test has to ask for that spelling.
Language *languageNamed(iw::core::project::Project &project, const QString &name)
{
    for (const auto &[id, object] : project.objects()) {
        auto *language = dynamic_cast<Language *>(object.get());
        if (language && language->name() == name)
            return language;
    }
    return nullptr;
}

// Finds the tool language afresh at every call, so an assertion after a tool call reads the
// project as that call left it. It works only while the language is spelled "Eldar"; the case that
// renames it to "ELDAR" goes through languageNamed instead.
Language &eldar(McpProject &p)
{
    Language *language = languageNamed(p.project(), u"Eldar"_qs);
    EXPECT_NE(language, nullptr);
    return *language;
}

// Lets a case write its arguments as a raw JSON string, so the quotes need no escaping. The bytes
// are handed on unchanged, which is how non-ASCII text such as the stress mark in "ˈtala" reaches
// the parser.
QJsonObject args(const char *json)
{
    return iw::test::parseJsonObject(QByteArray(json));
}

// Prepares the project with the tool language, then lets the case change it.
std::function<void(iw::core::project::Project &)> withLanguage(std::function<void(Language &)> change)
{
    // The callback is captured by value because the returned function runs later, when McpProject
    // builds its project, after withLanguage itself has returned.
    return [change](iw::core::project::Project &project) {
        iw::test::addToolLanguage(project);
        // The lookup depends on the line before it: until addToolLanguage has put Eldar into the
        // project, languageNamed returns null and there is nothing to dereference.
        change(*languageNamed(project, u"Eldar"_qs));
    };
}

// Fills in only the headword and the gloss. The other fields keep their defaults, so a test that
// looks at IPA or notes has to set them itself.
LexiconEntry lexiconEntry(const QString &word, const QString &gloss)
{
    LexiconEntry entry;
    entry.word = word;
    entry.gloss = gloss;
    return entry;
}

// One row of the table below: a single call and the answer it must give. Rows are written as
// aggregates, so the order of the fields matters, and prefix comes last with a default so that
// only the rows with long drawings need to mention it.
struct ToolCase
{
    // Shown only in the trace of a failing row; no check reads it.
    const char *name;
    const char *tool;
    const char *arguments;
    // Whether the tool must report success. A row with false here is also checked for having left
    // no undo step behind.
    bool ok;
    QString text; // the whole answer, or its beginning when prefix is set
    bool prefix = false;
};

} // namespace

// Pins down the order of registration as well as the presence of the tools, so moving, renaming or
// inserting a tool inside this run fails the test until the list is changed with it.
TEST(LanguageTools, RegistersTheFamilyInOrder)
{
    McpProject p;
    // The adjacent literals join into one string before the split at spaces. The space at the end
    // of a literal therefore matters: without it the last name of one line and the first of the
    // next would fuse into a single unknown name.
    const QStringList expected = QStringLiteral(
        "get_language add_lexicon_words update_lexicon_word remove_lexicon_word create_language update_language "
        "translate generate_words gloss_text spell_number export_reference_grammar generate_vocabulary "
        "derive_daughter_language get_writing_system upsert_glyph remove_glyph set_script_metrics "
        "set_script_primitives render_text export_script set_phonotactics set_sound_changes set_grammar "
        "set_orthography set_writing_system")
                                     .split(u' ');
    QStringList names;
    for (const auto &spec : p.server().tools())
        names << spec.name;
    // The family is located by its first member, so tools registered before it do not disturb the
    // comparison.
    const qsizetype first = names.indexOf(u"get_language"_qs);
    // Stops here when get_language is not registered, since a position of -1 would make the slice
    // below meaningless.
    ASSERT_GE(first, 0);
    // Compares a contiguous slice as long as the expected list. Tools registered after the family
    // are ignored, but a foreign tool in the middle shifts the names and fails.
    EXPECT_EQ(names.mid(first, expected.size()), expected);
}

// Runs a table of single calls, successes and refusals mixed, and compares the answer texts word
// for word. Changing the wording of a tool's message therefore means changing its row here.
TEST(LanguageTools, AnswersEachToolAsDocumented)
{
    // Many rows sit on an edge of the input rules. In "one new word twice", "nor" is added and
    // "Nor" then counts as already present, giving 1 added and 1 present. In "vocabulary in a
    // field", the meanings "moon", " " and 3 coin one word, because the blank and the number are
    // passed over. In "minimum above the default maximum", a minimum of 4 is refused against a
    // maximum of 3 that the caller did not send.
    const ToolCase cases[] = {
        { "list languages", "get_language", "{}", true, u"## Languages (1)\n- **Eldar** -- 3 word(s)"_qs },
        { "read one language", "get_language", R"({"name": " eldar "})", true,
            u"## Eldar\n- Consonants: p t k l r n\n- Vowels: a e i o\n- Patterns: CV CVC\n- Syllables: 1-3\n"
            "- Lexicon: 3 word(s)\n- Sample: tala = sun (noun); miro = water; kela = go (verb)"_qs },
        { "unknown language", "get_language", R"({"name": "Quenya"})", false,
            u"No language named 'Quenya' exists."_qs },
        { "translate into", "translate", R"({"language": "Eldar", "text": "sun water"})", true,
            u"Translated into 'Eldar': tala miro\nEvery word was found in the lexicon."_qs },
        { "translate unknown word", "translate", R"({"language": "Eldar", "text": "sun moon"})", true,
            u"Translated into 'Eldar': tala moon\nUnknown word(s) passed through: moon."_qs },
        { "translate from, in capitals", "translate",
            R"({"language": "Eldar", "text": "tala", "direction": " FROM_CONLANG "})", true,
            u"Translated from 'Eldar': sun\nEvery word was found in the lexicon."_qs },
        { "translate unknown direction", "translate",
            R"({"language": "Eldar", "text": "sun", "direction": "Sideways"})", false,
            u"Unknown direction 'sideways'; use to_conlang (default) or from_conlang."_qs },
        { "translate blank text", "translate", R"({"language": "Eldar", "text": "   "})", false,
            u"translate needs \"language\" and \"text\"."_qs },
        { "spell a number", "spell_number", R"({"language": "Eldar", "value": 2})", true, u"2 in 'Eldar': tu"_qs },
        { "spell without value", "spell_number", R"({"language": "Eldar"})", false,
            u"spell_number needs \"language\" and an integer \"value\"."_qs },
        { "spell a negative", "spell_number", R"({"language": "Eldar", "value": -1})", false,
            u"'Eldar' has no number system that can spell -1; give it a base and numeral words first."_qs },
        { "gloss blank text", "gloss_text", R"({"language": "Eldar", "text": " "})", false,
            u"gloss_text needs \"language\" and \"text\"."_qs },
        { "grammar without language", "export_reference_grammar", "{}", false,
            u"export_reference_grammar needs \"language\"."_qs },
        { "read the script", "get_writing_system", R"({"language": "Eldar"})", true,
            u"## Writing system of Eldar\n\n**Script:** Tengwa\n**Unit:** phoneme\n**Directions:** within glyph ltr, "
            "within word ltr, across page ltr\n**Drawn:** 1 of 2 glyph(s)\n\n### Glyphs\n"
            "- ta | grapheme=ta | 1 stroke(s), 2 point(s)\n- la | grapheme=la | NOT DRAWN"_qs },
        { "render without text", "render_text", R"({"language": "Eldar"})", false, u"render_text needs \"text\"."_qs },
        { "render an undrawn glyph", "render_text", R"({"language": "Eldar", "text": "tala"})", true, u"<svg"_qs,
            true },
        { "export a glyph by trimmed name", "export_script",
            R"({"language": "Eldar", "format": "SVG", "glyph": " ta "})", true, u"<svg"_qs, true },
        { "export a glyph of another case", "export_script", R"({"language": "Eldar", "format": "svg", "glyph": "Ta"})",
            false,
            u"export_script format \"svg\" needs a \"glyph\" naming a glyph of this script; 'Ta' is not one."_qs },
        // Sizes out of bounds are refused rather than drawn as "inf" or as an empty sheet.
        { "render at an overflowing size", "render_text", R"({"language": "Eldar", "text": "ta", "size": 1e308})",
            false, u"The glyph size must be above 0 and at most 10000; 1e+308 is not."_qs },
        { "render with a size of 0", "render_text", R"({"language": "Eldar", "text": "ta", "size": 0})", false,
            u"The glyph size must be above 0 and at most 10000; 0 is not."_qs },
        { "render with a vast letter spacing", "render_text",
            R"({"language": "Eldar", "text": "ta", "letter_spacing": 1e200})", false,
            u"The letter spacing must be from -100 to 100 times the glyph size; 1e+200 is not."_qs },
        { "render with a vast line width", "render_text", R"({"language": "Eldar", "text": "ta", "max_width": 1e300})",
            false, u"The line width must be at most 1000000000 (0 or less for no wrapping); 1e+300 is not."_qs },
        { "specimen with negative columns", "export_script",
            R"({"language": "Eldar", "format": "specimen", "columns": -3})", false,
            u"A specimen sheet has 1 to 1000 columns; -3 is not."_qs },
        { "specimen with a negative size", "export_script",
            R"({"language": "Eldar", "format": "specimen", "size": -64})", false,
            u"The glyph size must be above 0 and at most 10000; -64 is not."_qs },
        { "glyph at a negative size", "export_script",
            R"({"language": "Eldar", "format": "svg", "glyph": "ta", "size": -1})", false,
            u"The glyph size must be above 0 and at most 10000; -1 is not."_qs },
        { "export as png", "export_script", R"({"language": "Eldar", "format": "png"})", false,
            u"export_script: 'png' is not a format. Use json (the whole script, re-importable), specimen (every drawn "
            "glyph on one sheet) or svg (one glyph, with \"glyph\")."_qs },
        { "create a glyph of another case", "upsert_glyph", R"({"language": "Eldar", "name": "Ta"})", true,
            u"Created the glyph 'Ta'."_qs },
        { "update a glyph", "upsert_glyph", R"({"language": "Eldar", "name": "la", "unit": "la"})", true,
            u"Updated the glyph 'la'."_qs },
        { "refuse a transform in capitals", "upsert_glyph",
            R"({"language": "Eldar", "name": "la", "unit": "x", "variants": [{"name": "n", "transform": "Mirror-Y"}]})",
            false,
            u"upsert_glyph: 'Mirror-Y' is not a known transform. Use mirror-y (flip across a HORIZONTAL axis -- the "
            "parts keep their left-to-right order), mirror-x (flip across a vertical axis -- the order reverses), "
            "rotate180, rotate90 or rotate270."_qs },
        { "remove an absent glyph", "remove_glyph", R"({"language": "Eldar", "name": "xa"})", false,
            u"No glyph named 'xa' in this script."_qs },
        { "refuse a unit kind", "set_script_metrics", R"({"language": "Eldar", "unit_kind": "Word"})", false,
            u"set_script_metrics: 'Word' is not a unit kind. Use phoneme, syllable, morpheme, word or free."_qs },
        { "metrics with the language alone", "set_script_metrics", R"({"language": "Eldar"})", true,
            u"Set the script metrics of 'Eldar'."_qs },
        { "empty script", "set_writing_system", R"({"language": "Eldar"})", false,
            u"set_writing_system needs a \"name\", a \"glyphs\" array, or a \"primitives\" array (a featural script "
            "can be specified entirely by its primitives and composition)."_qs },
        { "empty schemes", "set_orthography", R"({"language": "Eldar", "schemes": [], "default_scheme": "x"})", false,
            u"set_orthography's \"schemes\" must be a non-empty array; each scheme is {name, mappings:[{phoneme, "
            "grapheme}]}."_qs },
        { "orthography changing nothing", "set_orthography", R"({"language": "Eldar"})", false,
            u"set_orthography needs \"schemes\", \"polarity_marker\" or \"default_scheme\" -- it changes only what "
            "you pass."_qs },
        { "phonotactics of rewrites only", "set_phonotactics",
            R"({"language": "Eldar", "rewrite_rules": [{"match": "a", "replacement": "e"}]})", false,
            u"set_phonotactics needs at least a \"categories\" or \"templates\" array (a category is {symbol, "
            "members}; a template is {shape, weight})."_qs },
        { "templates without categories", "set_phonotactics",
            R"({"language": "Eldar", "templates": [{"shape": "CV"}, {"shape": "CVC", "weight": 0}]})", true,
            u"Set the phonotactics of 'Eldar': 0 category(ies), 2 template(s). generate_words now obeys them."_qs },
        { "no rulesets at all", "set_sound_changes", R"({"language": "Eldar", "rulesets": []})", true,
            u"Set 0 sound-change ruleset(s) (0 rule(s)) on 'Eldar'. Evolve a daughter with "
            "derive_daughter_language."_qs },
        { "rules without targets dropped", "set_sound_changes",
            R"({"language": "Eldar", "rulesets": [{"name": "A", "rules": [{"target": "t"}, {"replacement": "x"}]}]})",
            true,
            u"Set 1 sound-change ruleset(s) (1 rule(s)) on 'Eldar'. Evolve a daughter with "
            "derive_daughter_language."_qs },
        { "word order in lower case", "set_grammar", R"({"language": "Eldar", "word_order": "sov"})", false,
            u"set_grammar: 'sov' is not a valid word_order."_qs },
        { "a marker on the orthography", "set_orthography", R"({"language": "Eldar", "polarity_marker": "'"})", true,
            u"Set the orthography of 'Eldar' (0 romanization scheme(s), polarity marker ''')."_qs },
        { "language name taken", "create_language", R"({"name": " eldar "})", false,
            u"A language named 'eldar' already exists."_qs },
        { "minimum above the default maximum", "create_language", R"({"name": "Khuzdul", "min_syllables": 4})", false,
            u"max_syllables (3) must be at least min_syllables (4)."_qs },
        { "create with only a name", "create_language", R"({"name": "Khuzdul"})", true,
            u"Created the language 'Khuzdul' (0 word(s))."_qs },
        { "every word present", "add_lexicon_words",
            R"({"language": "Eldar", "words": [{"word": " TALA ", "gloss": "day"}]})", true,
            u"Every given word is already in the lexicon of 'Eldar'; nothing changed."_qs },
        { "one new word twice", "add_lexicon_words",
            R"({"language": "Eldar", "words": [{"word": "nor", "gloss": "fire"}, {"word": "Nor", "gloss": "flame"}]})",
            true, u"Added 1 word(s) to the lexicon of 'Eldar'. 1 word(s) were already present."_qs },
        { "an entry without gloss", "add_lexicon_words",
            R"({"language": "Eldar", "words": [{"word": "nor", "gloss": "fire"}, {"word": "ur"}]})", false,
            u"Every lexicon entry needs a non-empty \"word\" and \"gloss\"."_qs },
        { "no words", "add_lexicon_words", R"({"language": "Eldar", "words": []})", false,
            u"add_lexicon_words needs a non-empty \"words\" array."_qs },
        { "daughter name taken before rules", "derive_daughter_language",
            R"({"language": "Eldar", "daughter_name": "ELDAR", "rules": []})", false,
            u"A language named 'ELDAR' already exists; choose a distinct name so each language stays addressable."_qs },
        { "daughter without targets", "derive_daughter_language",
            R"({"language": "Eldar", "daughter_name": "Sindar", "rules": [{"replacement": "d"}]})", false,
            u"derive_daughter_language needs a \"rules\" array; each rule needs a \"target\" (with optional "
            "\"replacement\" and \"environment\", e.g. target p, replacement b, environment V_V)."_qs },
        { "daughter of three words", "derive_daughter_language",
            R"({"language": "Eldar", "daughter_name": "Sindar", "rules": [{"target": "zz"}]})", true,
            u"Derived 'Sindar' from 'Eldar' through 1 sound-change rule(s); 3 word(s) evolved with cognate links back "
            "to the proto-form."_qs },
        { "rename a headword found in capitals", "update_lexicon_word",
            R"({"language": "Eldar", "word": " TALA ", "new_word": "talar"})", true,
            u"Updated 'talar' in the lexicon of 'Eldar'; every other entry is untouched."_qs },
        { "an absent headword", "update_lexicon_word", R"({"language": "Eldar", "word": "ur"})", false,
            u"'Eldar' has no lexicon entry for 'ur'."_qs },
        { "remove one headword", "remove_lexicon_word", R"({"language": "Eldar", "word": "kela"})", true,
            u"Removed 'kela' from the lexicon of 'Eldar'; 2 entr(y/ies) remain."_qs },
        { "remove without word", "remove_lexicon_word", R"({"language": "Eldar"})", false,
            u"remove_lexicon_word needs \"language\" and \"word\"."_qs },
        { "vocabulary in a field", "generate_vocabulary",
            R"({"language": "Eldar", "meanings": ["moon", " ", 3], "semantic_field": "sky"})", true,
            u"Coined 1 word(s) for 'Eldar' in the 'sky' field."_qs },
        { "vocabulary without meanings", "generate_vocabulary", R"({"language": "Eldar", "meanings": [" "]})", false,
            u"generate_vocabulary needs a non-empty \"meanings\" array, or use_swadesh=true."_qs },
    };
    for (const ToolCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a project of its own, so a row that renames or removes a word cannot
        // affect the next one, and rows can be added or reordered freely.
        McpProject p(iw::test::addToolLanguage);
        const McpToolResult result = p.call(QString::fromLatin1(c.tool), args(c.arguments));
        // An expectation rather than an assertion, so one failing row does not stop the rest; the
        // tool's own text is printed because it usually says why the call was refused.
        EXPECT_EQ(result.ok, c.ok) << result.text.toStdString();
        if (c.prefix) {
            // Drawings are long and depend on the glyph geometry, so only their beginning is
            // compared, and a failure prints just the first 200 characters.
            EXPECT_TRUE(result.text.startsWith(c.text)) << result.text.left(200).toStdString();
        } else {
            EXPECT_EQ(result.text, c.text);
        }
        // A refusal must leave nothing to undo, even when part of the input was good. In "an entry
        // without gloss" the first word, "nor", is complete, yet the missing gloss of "ur" refuses
        // the whole call, and "nor" may not leave an undo step either.
        if (!c.ok) {
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
        }
    }
}

// Builds a language just over the limits of the readouts and compares the short form with the full
// one, first for get_language and then for get_writing_system.
TEST(LanguageTools, ShortensLongReadoutsUnlessFull)
{
    McpProject p(withLanguage([](Language &language) {
        // This is a copy, so the edits below have no effect on the language until setData hands
        // them back.
        auto data = language.data();
        data.lexicon.clear();
        // Eleven words, w0 to w10. The sample must leave out w10, the last of them, while the full
        // readout must contain it.
        for (int i = 0; i < 11; ++i) {
            data.lexicon.push_back(lexiconEntry(u"w%1"_qs.arg(i), u"g%1"_qs.arg(i)));
            // The IPA is there to tell the two forms apart: the sample prints "w0 = g0; " without
            // it, the full lexicon prints "w0 = g0 [ipa: i0]; ".
            data.lexicon.back().ipa = u"i%1"_qs.arg(i);
        }
        // One character more than the run of 400 looked for below, so the notes are just long
        // enough to be cut and marked with " ...".
        data.grammarNotes = QString(401, u'n');
        // Thirteen glyphs are one more than the twelve that the short readout shows. Growing the
        // list keeps the two existing glyphs, which are only renamed, and appends empty ones, so
        // g12 has no strokes.
        data.writingSystem.glyphs.resize(13);
        for (int i = 0; i < 13; ++i)
            data.writingSystem.glyphs[size_t(i)].name = u"g%1"_qs.arg(i);
        language.setData(data);
    }));
    const QString note = u"NOTE: this readout was shortened."_qs;
    const McpToolResult sample = p.call(u"get_language"_qs, args(R"({"name": "Eldar"})"));
    EXPECT_TRUE(sample.text.contains(u"- Sample: w0 = g0; "_qs));
    EXPECT_FALSE(sample.text.contains(u"w10 = g10"_qs));
    EXPECT_TRUE(sample.text.contains(QString(400, u'n') + u" ...\n"_qs));
    EXPECT_TRUE(sample.text.contains(note));
    // The flag is sent as the string "yes" here and as a JSON true for get_writing_system below,
    // so both spellings of a truthy value are covered.
    const McpToolResult full = p.call(u"get_language"_qs, args(R"({"name": "Eldar", "full": "yes"})"));
    EXPECT_TRUE(full.text.contains(u"- Lexicon: w0 = g0 [ipa: i0]; "_qs));
    EXPECT_TRUE(full.text.contains(u"w10 = g10 [ipa: i10]"_qs));
    EXPECT_FALSE(full.text.contains(note));

    const QString showing = u"Showing 12 of 13 glyphs."_qs;
    EXPECT_TRUE(p.call(u"get_writing_system"_qs, args(R"({"language": "Eldar"})")).text.contains(showing));
    const QString all = p.call(u"get_writing_system"_qs, args(R"({"language": "Eldar", "full": true})")).text;
    // The last glyph appears only in the full form. Its line has no grapheme part because the
    // glyph was given nothing but a name.
    EXPECT_TRUE(all.contains(u"- g12 | NOT DRAWN"_qs));
    EXPECT_FALSE(all.contains(showing));
}

// Checks two different answers for a language kept from the AI: readers behave as if it did not
// exist, while changing tools say openly that it is excluded. create_language and
// derive_daughter_language are in neither list.
TEST(LanguageTools, ExcludedLanguagesAreAbsentToReadersAndRefusedToChangers)
{
    McpProject p(withLanguage([](Language &language) { language.setAiExcluded(true); }));
    // The listing reads the same as for a project without languages; the excluded one is not even
    // counted.
    EXPECT_EQ(p.call(u"get_language"_qs).text, u"No languages yet."_qs);
    const char *readers[] = { "get_language", "translate", "generate_words", "gloss_text", "spell_number",
        "export_reference_grammar", "get_writing_system", "render_text", "export_script" };
    for (const char *tool : readers) {
        SCOPED_TRACE(tool);
        // One argument object serves all the readers: get_language looks at "name", the others at
        // "language", and "text" and "value" satisfy translate, gloss_text, render_text and
        // spell_number. Without them a tool could refuse for a missing argument, and the test
        // would not reach the lookup it is about.
        const McpToolResult result = p.call(
            QString::fromLatin1(tool), args(R"({"name": "Eldar", "language": "Eldar", "text": "tala", "value": 1})"));
        EXPECT_FALSE(result.ok);
        // The wording is the same as for a name that was never used, such as 'Quenya' in the table
        // above, so a reader's answer does not give away that the language is there.
        EXPECT_EQ(result.text, u"No language named 'Eldar' exists."_qs);
    }
    const QStringList changers = QStringLiteral("add_lexicon_words update_lexicon_word remove_lexicon_word "
                                                "update_language generate_vocabulary upsert_glyph remove_glyph "
                                                "set_script_metrics set_script_primitives set_phonotactics "
                                                "set_sound_changes set_grammar set_orthography set_writing_system")
                                     .split(u' ');
    int refused = 0;
    for (const iw::test::ChangingToolCall &call : iw::test::changingToolCalls()) {
        // The shared list of changing calls may hold tools of other families too, so only those
        // named above are tried.
        if (!changers.contains(call.tool))
            continue;
        ++refused;
        SCOPED_TRACE(call.name);
        const McpToolResult result = p.call(call.tool, call.arguments);
        EXPECT_FALSE(result.ok);
        // The expected text comes from the application's own function, so this test follows a
        // change of wording and checks only that the right message with the right name is used.
        EXPECT_EQ(result.text, iw::app::mcp::aiExcludedMessage(u"Eldar"_qs));
    }
    // Guards against a silent gap. If a tool in the list had no sample call, the loop would skip
    // it without failing; comparing the counts demands one call for every name.
    EXPECT_EQ(refused, changers.size());
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
}

// A lock stops changes but not reading, and deriving a daughter counts as reading the parent,
// because the result is stored as a new language.
TEST(LanguageTools, LockedLanguagesAreReadButNotChanged)
{
    McpProject p(withLanguage([](Language &language) { language.setLocked(true); }));
    EXPECT_TRUE(p.call(u"get_language"_qs, args(R"({"name": "Eldar"})")).ok);
    EXPECT_TRUE(p.call(u"derive_daughter_language"_qs,
                     args(R"({"language": "Eldar", "daughter_name": "Sindar", "rules": [{"target": "t"}]})"))
                    .ok);
    // The call names an existing word and sends nothing to change, so the lock is the reason given
    // for refusing it.
    const McpToolResult refused = p.call(u"update_lexicon_word"_qs, args(R"({"language": "Eldar", "word": "tala"})"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, iw::app::mcp::lockedObjectMessage(u"Eldar"_qs));
    EXPECT_FALSE(p.call(u"upsert_glyph"_qs, args(R"({"language": "Eldar", "name": "ka"})")).ok);
    // The single step belongs to the derived daughter; the two refused calls added none.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
}

// Follows one project through headwords that differ only in letter case. The steps depend on each
// other: the refusals come first, then the update and the removal that the gloss makes possible,
// and the undo count at the end sums them up.
TEST(LanguageTools, TwinHeadwordsAreChosenByGlossNeverGuessed)
{
    McpProject p(withLanguage([](Language &language) {
        auto data = language.data();
        // Appended after tala, miro and kela, so the twin sits at index 3. Headwords are matched
        // without regard to case, which makes "Tala" collide with "tala" at index 0.
        data.lexicon.push_back(lexiconEntry(u"Tala"_qs, u"day"_qs));
        language.setData(data);
    }));
    // The message lists the glosses in lexicon order, so the caller can pick one and repeat the
    // call.
    const QString ambiguous = u"'Eldar' has 2 lexicon entries for 'tala' (glosses: 'sun'; 'day'); pass \"gloss\" "
                              "with the gloss of the one you mean."_qs;
    EXPECT_EQ(p.call(u"update_lexicon_word"_qs, args(R"({"language": "Eldar", "word": "tala", "notes": "x"})")).text,
        ambiguous);
    // A gloss that fits neither twin gets the same answer as no gloss at all; "moon" must not fall
    // back to the first entry.
    EXPECT_EQ(p.call(u"remove_lexicon_word"_qs, args(R"({"language": "Eldar", "word": "tala", "gloss": "moon"})")).text,
        ambiguous);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);

    // " DAY " finds the gloss "day", so the gloss is compared trimmed and without regard to case,
    // like the headword.
    ASSERT_TRUE(p.call(u"update_lexicon_word"_qs,
                     args(R"({"language": "Eldar", "word": "tala", "gloss": " DAY ", "notes": "x"})"))
                    .ok);
    // Both twins are checked: the note must be on the entry at index 3, and the one at index 0
    // must still have none.
    EXPECT_EQ(eldar(p).lexicon()[0].notes, QString());
    EXPECT_EQ(eldar(p).lexicon()[3].notes, u"x"_qs);

    const McpToolResult removed
        = p.call(u"remove_lexicon_word"_qs, args(R"({"language": "Eldar", "word": "tala", "gloss": "sun"})"));
    // The language started with 3 words, the twin made 4, and removing the one glossed "sun"
    // leaves 3.
    EXPECT_EQ(removed.text, u"Removed 'tala' from the lexicon of 'Eldar'; 3 entr(y/ies) remain."_qs);
    // The capital letter shows which twin survived; a comparison that ignored case could not tell.
    EXPECT_EQ(eldar(p).lexicon().back().word, u"Tala"_qs);

    // A rename may not make a new twin, nor leave an entry without a headword.
    EXPECT_EQ(
        p.call(u"update_lexicon_word"_qs, args(R"({"language": "Eldar", "word": "kela", "new_word": " MIRO "})")).text,
        u"'Eldar' already has a lexicon entry for 'MIRO'; give this entry a headword of its own so each stays "
        "addressable."_qs);
    EXPECT_FALSE(
        p.call(u"update_lexicon_word"_qs, args(R"({"language": "Eldar", "word": "kela", "new_word": ""})")).ok);
    // Changing only the case of a word's own headword is allowed. The check for twins must leave
    // out the entry being renamed, or kela would collide with itself.
    EXPECT_TRUE(
        p.call(u"update_lexicon_word"_qs, args(R"({"language": "Eldar", "word": "kela", "new_word": "KELA"})")).ok);
    // The three successful calls, which are the note, the removal and the change to KELA, make one
    // step each; the four refused calls make none.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 3);
}

// Sends some fields of an entry and leaves others out, with unusable items mixed into the lists,
// then reads the stored entry directly.
TEST(LanguageTools, UpdateLexiconWordChangesOnlyWhatIsSent)
{
    McpProject p(iw::test::addToolLanguage);
    const McpToolResult result = p.call(u"update_lexicon_word"_qs,
        args(R"({"language": "Eldar", "word": "tala", "ipa": " ˈtala ", "components": [" ta ", "", 4, "la"],
                 "senses": [{"gloss": "day", "position_class": 1}, {"position_class": 2}]})"));
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    const LexiconEntry &entry = eldar(p).lexicon()[0];
    // The gloss and the part of speech were not sent, so they must stand as they were, even though
    // a sense with another gloss was.
    EXPECT_EQ(entry.gloss, u"sun"_qs);
    EXPECT_EQ(entry.partOfSpeech, u"noun"_qs);
    EXPECT_EQ(entry.ipa, u"ˈtala"_qs);
    // Of " ta ", "", 4 and "la", the first is trimmed, the empty one and the number are dropped,
    // and two remain in order. The outer parentheses are needed because the macro would otherwise
    // split its arguments at the comma inside the braces.
    EXPECT_EQ(entry.components, (std::vector<QString> { u"ta"_qs, u"la"_qs }));
    // The second sense was sent without a gloss and is dropped. This asserts, so that the index
    // below is reached only when there is a sense to read.
    ASSERT_EQ(entry.senses.size(), 1u);
    EXPECT_EQ(entry.senses[0].positionClass, 1);
    EXPECT_EQ(eldar(p).lexicon()[1].word, u"miro"_qs);
}

// translate keeps each language's index between calls; every change of the
// lexicon, its undo and redo included, must show in the next translation.
TEST(LanguageTools, TranslationFollowsEveryLexiconChange)
{
    McpProject p(iw::test::addToolLanguage);
    // Returns only the first line of the answer, leaving out the remark about unknown words. The
    // lambda returns a value, so it has to use EXPECT_TRUE; a fatal assertion compiles only in a
    // function returning void.
    const auto translate = [&](const char *text, const char *direction) {
        const McpToolResult result = p.call(u"translate"_qs,
            QJsonObject { { u"language"_qs, u"Eldar"_qs }, { u"text"_qs, QString::fromUtf8(text) },
                { u"direction"_qs, QString::fromUtf8(direction) } });
        EXPECT_TRUE(result.ok) << result.text.toStdString();
        return result.text.section(u'\n', 0, 0);
    };
    // Unlike the table of single calls, these steps share one project and build on each other, so
    // their order is part of the test. With tala renamed to solo, "tala solo" from Eldar gives
    // "tala sun": solo now means sun, and tala is unknown and passes through. Undoing the rename
    // turns it back into "sun solo". The last step goes around the tools and the undo stack with
    // setLexicon, leaving tala = water as the only word.
    const struct
    {
        const char *name;
        std::function<void()> change;
        QString into; // "sun water day" into Eldar
        QString from; // "tala solo" from Eldar
    } steps[] = {
        { "as built", [] {}, u"Translated into 'Eldar': tala miro day"_qs, u"Translated from 'Eldar': sun solo"_qs },
        { "a word renamed by the tool",
            [&] {
                ASSERT_TRUE(p.call(u"update_lexicon_word"_qs,
                                 args(R"({"language": "Eldar", "word": "tala", "new_word": "solo"})"))
                                .ok);
            },
            u"Translated into 'Eldar': solo miro day"_qs, u"Translated from 'Eldar': tala sun"_qs },
        { "undone", [&] { p.workspace().undoStack().undo(); }, u"Translated into 'Eldar': tala miro day"_qs,
            u"Translated from 'Eldar': sun solo"_qs },
        { "redone", [&] { p.workspace().undoStack().redo(); }, u"Translated into 'Eldar': solo miro day"_qs,
            u"Translated from 'Eldar': tala sun"_qs },
        { "a word added",
            [&] {
                ASSERT_TRUE(p.call(u"add_lexicon_words"_qs,
                                 args(R"({"language": "Eldar", "words": [{"word": "lumo", "gloss": "day"}]})"))
                                .ok);
            },
            u"Translated into 'Eldar': solo miro lumo"_qs, u"Translated from 'Eldar': tala sun"_qs },
        { "changed in place", [&] { eldar(p).setLexicon({ lexiconEntry(u"tala"_qs, u"water"_qs) }); },
            u"Translated into 'Eldar': sun tala day"_qs, u"Translated from 'Eldar': water solo"_qs },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // The change runs before both translations. The first step changes nothing, but its
        // translations let the index be built, so that the later steps can catch one that has gone
        // stale.
        step.change();
        // Both directions are tried after every step, because a change could reach the lookup by
        // gloss and miss the lookup by word.
        EXPECT_EQ(translate("sun water day", "to_conlang"), step.into);
        EXPECT_EQ(translate("tala solo", "from_conlang"), step.from);
    }
}

// Resending a lexicon replaces the whole list, but an entry that can be matched to an old one, by
// id or by exact word, keeps the details the caller left out.
TEST(LanguageTools, UpdateLanguageCarriesDetailIntoAResentLexicon)
{
    McpProject p(withLanguage([](Language &language) {
        auto data = language.data();
        // Refers into the local copy, and stays valid because no entry is added to or removed from
        // the lexicon before setData.
        LexiconEntry &tala = data.lexicon[0];
        tala.notes = u"old"_qs;
        tala.id = u"e1"_qs;
        tala.ipa = u"ˈtala"_qs;
        tala.etymology = u"proto *tal"_qs;
        tala.components = { u"ta"_qs };
        tala.senses.resize(1);
        tala.senses[0].gloss = u"day"_qs;
        // Gives miro an id, so that the resent entry can be recognised by "e2" although its word
        // becomes "mira".
        data.lexicon[1].id = u"e2"_qs;
        language.setData(data);
    }));
    // The new name differs from the old one only in case, and the language must not be refused as
    // a duplicate of itself. The three entries cover a match by word, a match by id, and one that
    // matches nothing.
    const McpToolResult result
        = p.call(u"update_language"_qs, args(R"({"language": "Eldar", "new_name": "ELDAR", "lexicon": [
                   {"word": "tala", "gloss": "sunlight"},
                   {"word": "mira", "gloss": "sea", "id": "e2"},
                   {"word": "Kela", "gloss": "walk"}]})"));
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text, u"Updated the language 'ELDAR'."_qs);
    const Language *language = languageNamed(p.project(), u"ELDAR"_qs);
    ASSERT_NE(language, nullptr);
    const auto &lexicon = language->lexicon();
    ASSERT_EQ(lexicon.size(), 3u);
    // Matched by exact word: every detail left out comes along, the gloss does not.
    EXPECT_EQ(lexicon[0].gloss, u"sunlight"_qs);
    EXPECT_EQ(lexicon[0].partOfSpeech, u"noun"_qs);
    EXPECT_EQ(lexicon[0].notes, u"old"_qs);
    EXPECT_EQ(lexicon[0].id, u"e1"_qs);
    EXPECT_EQ(lexicon[0].ipa, u"ˈtala"_qs);
    EXPECT_EQ(lexicon[0].etymology, u"proto *tal"_qs);
    EXPECT_EQ(lexicon[0].components, std::vector<QString> { u"ta"_qs });
    // The stored sense comes along although the entry's gloss was replaced; the two are kept
    // apart.
    EXPECT_EQ(lexicon[0].senses.size(), 1u);
    // Matched by id although the word changed.
    EXPECT_EQ(lexicon[1].word, u"mira"_qs);
    EXPECT_EQ(lexicon[1].id, u"e2"_qs);
    // Another letter case is another word: nothing carried over.
    EXPECT_EQ(lexicon[2].partOfSpeech, QString());

    // The key is present but its value is not an array. The call still succeeds and leaves the
    // lexicon empty, unlike a call without the key, which would be asking for no change to it.
    EXPECT_EQ(p.call(u"update_language"_qs, args(R"({"language": "ELDAR", "lexicon": "none"})")).text,
        u"Updated the language 'ELDAR'."_qs);
    EXPECT_TRUE(languageNamed(p.project(), u"ELDAR"_qs)->lexicon().empty());
}

// Covers two rules for scripts: glyph names must be unique within a script, and strokes locked by
// the writer survive whatever a tool sends. The refused calls come first, then two calls that
// touch the same glyph and are allowed.
TEST(LanguageTools, ScriptMendsRefuseTwinGlyphsAndKeepLockedStrokes)
{
    McpProject p(withLanguage([](Language &language) {
        auto script = language.writingSystem();
        // One locked stroke on 'ta' is enough to protect the glyph's whole drawing; 'la' has no
        // strokes and stays unprotected.
        script.glyphs[0].strokes[0].locked = true;
        language.setWritingSystem(script);
    }));
    const auto glyphCount = [&] { return eldar(p).writingSystem().glyphs.size(); };
    // The cases share one project, since a refusal must change nothing. The last one sends no
    // strokes at all: leaving 'ta' out of a full restatement would delete its locked drawing, so
    // it is refused with the same text as an attempt to redraw it.
    const struct
    {
        const char *name;
        const char *tool;
        const char *arguments;
        QString text;
    } refusals[] = {
        { "two glyphs of one name", "set_writing_system",
            R"({"language": "Eldar", "glyphs": [{"name": "ta"}, {"name": "ka"}, {"name": "ka"}]})",
            u"set_writing_system: two glyphs are named 'ka'; a glyph's name is its identity in the script, so give "
            "each glyph a name of its own."_qs },
        { "redraw locked strokes", "upsert_glyph",
            R"({"language": "Eldar", "name": "ta", "strokes": [{"points": [{"x": 0, "y": 0}]}]})",
            u"The glyph 'ta' has strokes the writer locked in the desktop app; a tool cannot replace them. Leave its "
            "\"strokes\" out (and keep the glyph), or ask the writer to unlock them."_qs },
        { "restate with new strokes", "set_writing_system",
            R"({"language": "Eldar", "glyphs": [{"name": "ta", "strokes": [{"points": [{"x": 1}]}]}]})",
            u"The glyph 'ta' has strokes the writer locked in the desktop app; a tool cannot replace them. Leave its "
            "\"strokes\" out (and keep the glyph), or ask the writer to unlock them."_qs },
        { "restate without the glyph", "set_writing_system", R"({"language": "Eldar", "glyphs": [{"name": "la"}]})",
            u"The glyph 'ta' has strokes the writer locked in the desktop app; a tool cannot replace them. Leave its "
            "\"strokes\" out (and keep the glyph), or ask the writer to unlock them."_qs },
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const McpToolResult result = p.call(QString::fromLatin1(refusal.tool), args(refusal.arguments));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, refusal.text);
    }
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    EXPECT_EQ(glyphCount(), 2u);

    // Without "strokes" in the call the lock does not stand in the way, so the other fields of a
    // locked glyph can still be edited.
    ASSERT_TRUE(p.call(u"upsert_glyph"_qs, args(R"({"language": "Eldar", "name": "ta", "unit": "ta"})")).ok);
    // Restating the script is allowed as long as 'ta' is named and its strokes are left out.
    ASSERT_TRUE(p.call(u"set_writing_system"_qs,
                     args(R"({"language": "Eldar", "glyphs": [{"name": "ta", "grapheme": "t"}, {"name": "la"}]})"))
                    .ok);
    const auto &glyph = eldar(p).writingSystem().glyphs[0];
    EXPECT_EQ(glyph.grapheme, u"t"_qs);
    // The unit was set by the upsert just before and was not part of the restatement, so it has to
    // be carried over from the stored glyph.
    EXPECT_EQ(glyph.unit, u"ta"_qs);
    ASSERT_EQ(glyph.strokes.size(), 1u);
    // The lock itself must survive too, or a second call could replace what the first one was not
    // allowed to.
    EXPECT_TRUE(glyph.strokes[0].locked);
}

// Separates what a restated script keeps from what it resets. Fields get unusual values first, so
// that a kept value cannot be mistaken for a default.
TEST(LanguageTools, SetWritingSystemKeepsSurfaceAndDrawings)
{
    McpProject p(withLanguage([](Language &language) {
        auto script = language.writingSystem();
        script.unitKind = iw::core::conlang::UnitKind::syllable;
        script.pen.nibWidth = 0.1;
        script.variantTriggers = { { u"^"_qs, u"up"_qs } };
        script.glyphs[0].unit = u"ta"_qs;
        script.glyphs[0].notes = u"first"_qs;
        script.glyphs[0].advance = 2.0;
        language.setWritingSystem(script);
    }));
    // "direction" sets all three directions and "directions" then overrides single ones: rtl for
    // everything with ttb within a word gives rtl, ttb, rtl. The second glyph has no name and is
    // dropped, and 'la' is not restated and goes away, which leaves the one glyph counted in the
    // answer.
    const McpToolResult result = p.call(u"set_writing_system"_qs,
        args(R"({"language": "Eldar", "direction": "rtl", "directions": {"within_word": "ttb"},
                 "glyphs": [{"name": "ta", "grapheme": "t"}, {"grapheme": "x"}]})"));
    EXPECT_EQ(result.text, u"Set the writing system of 'Eldar' (1 glyph(s), 0 primitive(s))."_qs);
    const auto &script = eldar(p).writingSystem();
    EXPECT_EQ(script.unitKind, iw::core::conlang::UnitKind::syllable);
    // Comparing doubles exactly is fine here, because the value is only stored and read back, not
    // calculated.
    EXPECT_EQ(script.pen.nibWidth, 0.1);
    // The variant triggers were not sent and are emptied, unlike the unit kind and the pen, which
    // stay.
    EXPECT_TRUE(script.variantTriggers.empty());
    EXPECT_EQ(script.withinGlyph, iw::core::conlang::WritingDirection::rtl);
    EXPECT_EQ(script.withinWord, iw::core::conlang::WritingDirection::ttb);
    EXPECT_EQ(script.acrossPage, iw::core::conlang::WritingDirection::rtl);
    ASSERT_EQ(script.glyphs.size(), 1u);
    EXPECT_EQ(script.glyphs[0].strokes.size(), 1u);
    EXPECT_EQ(script.glyphs[0].unit, u"ta"_qs);
    EXPECT_EQ(script.glyphs[0].notes, u"first"_qs);
    // The advance was stored as 2.0 and not sent again, and it returns to 1.0, although the
    // strokes, unit and notes of the same glyph are kept.
    EXPECT_EQ(script.glyphs[0].advance, 1.0);
}

// render_text keeps glyph outlines between calls; a pen sent with the call
// and every change of the script must still show in the drawing.
TEST(LanguageTools, RenderingFollowsThePenAndEveryScriptChange)
{
    McpProject p(iw::test::addToolLanguage);
    const auto render = [&](const char *json) {
        const McpToolResult result = p.call(u"render_text"_qs, args(json));
        EXPECT_TRUE(result.ok) << result.text.toStdString();
        return result.text;
    };
    const char *plain = R"({"language": "Eldar", "text": "ta"})";
    const char *broadNib = R"({"language": "Eldar", "text": "ta", "pen": {"nib_width": 0.3}})";
    const QString first = render(plain);
    const QString broad = render(broadNib);
    EXPECT_NE(broad, first) << "the call's pen must be drawn";
    // The repeats matter more than the first two renderings: the plain drawing must come back
    // unchanged after a call with another pen, and the broad one after a plain call, so neither
    // pen may leak into the other's kept outlines.
    EXPECT_EQ(render(plain), first);
    EXPECT_EQ(render(broadNib), broad);

    // Taken by value, since the script in the project is about to be overwritten and this copy is
    // needed to put it back.
    const iw::core::conlang::WritingSystem original = eldar(p).writingSystem();
    iw::core::conlang::WritingSystem redrawn = original;
    redrawn.glyphs[0].strokes[0].points = { { 0.1, 0.9, 1.0, false }, { 0.9, 0.1, 1.0, false } };
    // Sets the script directly on the language, so the drawing has to notice a change that no tool
    // call announced.
    eldar(p).setWritingSystem(redrawn);
    const QString changed = render(plain);
    EXPECT_NE(changed, first) << "a redrawn glyph must be drawn anew";
    eldar(p).setWritingSystem(original);
    // Restoring the old script must give exactly the first drawing again, not the one kept for the
    // redrawn glyph.
    EXPECT_EQ(render(plain), first);
}

// A pen sent with render_text applies to that drawing alone, and glyphs without strokes are
// reported after the drawing instead of failing the call.
TEST(LanguageTools, RenderKeepsTheStoredPenAndCountsUndrawnGlyphs)
{
    McpProject p(iw::test::addToolLanguage);
    const McpToolResult drawn = p.call(u"render_text"_qs, args(R"({"language": "Eldar", "text": "ta"})"));
    EXPECT_FALSE(drawn.text.contains(u"not drawn"_qs));
    // Also covers loose input: the size is a string holding a number, and the blanks around the
    // text do not count as glyphs. "tala" is written as ta and la, of which only ta has strokes,
    // hence 1 of 2.
    const McpToolResult partly = p.call(
        u"render_text"_qs, args(R"({"language": "Eldar", "text": " tala ", "size": "12", "pen": {"nib_width": 0.3}})"));
    EXPECT_TRUE(partly.text.endsWith(u"</svg>\n\n1 of 2 glyph(s) are not drawn yet, so they are blank above."_qs))
        << partly.text.right(120).toStdString();
    // The stored pen still equals a default one, so the nib width of 0.3 was used without being
    // saved.
    EXPECT_EQ(eldar(p).writingSystem().pen, iw::core::conlang::PenSettings());
}

TEST(LanguageTools, GenerationAndExportAreDeterministic)
{
    // Each entry holds a tool name and its arguments in one object. generate_vocabulary comes last
    // because it adds words, so the calls before it run on the original lexicon. The specimen asks
    // for 2.5 columns, so a fractional count must be accepted and give the same sheet each time.
    const QJsonObject calls[] = {
        args(R"({"tool": "generate_words", "arguments": {"language": "Eldar", "count": 20, "seed": 7}})"),
        args(R"({"tool": "export_script", "arguments": {"language": "Eldar", "format": "svg", "glyph": "ta"}})"),
        args(R"({"tool": "export_script", "arguments": {"language": "Eldar", "format": "specimen", "columns": 2.5}})"),
        args(R"({"tool": "export_script", "arguments": {"language": "Eldar"}})"),
        args(R"({"tool": "generate_vocabulary", "arguments": {"language": "Eldar", "use_swadesh": true,
                 "meanings": ["moon"], "seed": 3}})"),
    };
    // Two separately built projects start from the same content, so equal answers cannot come from
    // something one project remembered.
    McpProject first(iw::test::addToolLanguage);
    McpProject second(iw::test::addToolLanguage);
    for (const QJsonObject &call : calls) {
        const QString tool = call.value(u"tool"_qs).toString();
        const QJsonObject arguments = call.value(u"arguments"_qs).toObject();
        SCOPED_TRACE(tool.toStdString());
        const McpToolResult a = first.call(tool, arguments);
        const McpToolResult b = second.call(tool, arguments);
        ASSERT_TRUE(a.ok) << a.text.toStdString();
        EXPECT_EQ(a.text, b.text);
        // Repeating a call on the same project must also give the same text. generate_vocabulary
        // is left out because its first call has already changed the lexicon that a second would
        // start from.
        if (tool != u"generate_vocabulary") {
            EXPECT_EQ(first.call(tool, arguments).text, a.text);
        }
    }
    // The coined words themselves, not only the count, are the same.
    EXPECT_EQ(eldar(first).lexicon(), eldar(second).lexicon());
    // The language starts with three words. Without this check the comparison above would also
    // hold if neither project had gained any.
    EXPECT_GT(eldar(first).lexicon().size(), 3u);
    // The words are separated by commas, so counting commas counts words less one. A count of 0
    // gives no comma, which means at most one word.
    const QString words = first.call(u"generate_words"_qs, args(R"({"language": "Eldar", "count": 0})")).text;
    EXPECT_EQ(words.count(u','), 0);
    const QString many = first.call(u"generate_words"_qs, args(R"({"language": "Eldar", "count": 500})")).text;
    // 99 commas stand for 100 words: the request for 500 is cut down to that and not refused.
    EXPECT_EQ(many.count(u','), 99);
}
