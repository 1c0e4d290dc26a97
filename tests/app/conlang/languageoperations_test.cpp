// The language operations as the language and writing-system editors and the
// language tools call them: each refusal pushes nothing, each change is one
// step labelled with the action and the language that undo takes back to
// the byte of the stored files.

#include "app/conlang/languageoperations.h"
#include "core/conlang/language.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>

namespace languageoperationstest {
namespace {

using iw::core::conlang::Articulation;
using iw::core::conlang::Glyph;
using iw::core::conlang::Language;
using iw::core::conlang::LanguageData;
using iw::core::conlang::LexiconEntry;
using iw::core::conlang::SoundChangeSet;
using iw::core::conlang::WritingSystem;
using iw::core::foundation::ContentId;
using iw::test::refusalOf;
using namespace iw::app::conlang;

// Sets only headword and gloss. The texts are decoded as UTF-8, so non-ASCII letters may be used
// in the rows.
LexiconEntry word(const char *headword, const char *gloss)
{
    LexiconEntry entry;
    entry.word = QString::fromUtf8(headword);
    entry.gloss = QString::fromUtf8(gloss);
    return entry;
}

// "Old Speech" with the words "tala" (water) and "mer" (sea), a glyph "t"
// and a ruleset turning t into d.
struct OldSpeech
{
    iw::core::project::Project project;
    // The stack is declared after the project and so is destroyed before it, while the project its
    // steps were made on still exists.
    iw::core::undo::UndoStack stack;
    // The rows reach the language by this id and not by a kept pointer, as the operations do.
    ContentId old;

    OldSpeech()
    {
        LanguageData data;
        data.name = QStringLiteral("Old Speech");
        data.consonants = QStringLiteral("t l m r");
        data.vowels = QStringLiteral("a e");
        // The order matters to the rows: index 0 is "tala", index 1 is "mer", and 2 is the first
        // index past the end.
        data.lexicon = { word("tala", "water"), word("mer", "sea") };
        Glyph glyph;
        glyph.name = QStringLiteral("t");
        glyph.unit = QStringLiteral("t");
        data.writingSystem.glyphs.push_back(glyph);
        data.soundChanges.push_back(
            { QStringLiteral("Lenition"), { { QStringLiteral("t"), QStringLiteral("d"), {} } } });
        // The id comes from the constructor; setData then fills in the rest, with the same name.
        auto language = std::make_unique<Language>(ContentId::create(), data.name);
        language->setData(data);
        // The project takes ownership, so the id is read from the pointer it hands back; the local
        // one is empty after the move.
        old = project.addObject(std::move(language))->id();
    }

    // Looked up anew on each call, so a row's check sees the state after the operation. It
    // dereferences the result directly and therefore needs the language to be in the project.
    const Language &language() const { return *project.objectAs<Language>(old); }
    // Returns a copy: a row can change it freely, and the project sees nothing until the copy is
    // passed to an operation.
    LanguageData data() const { return language().data(); }
};

// A row holds its name, the call, the label of the expected undo step, an optional check of the
// result and the expected refusal. The factory builds a new OldSpeech each time it is called, so a
// row can be written against the fixture as it stands above.
void runOldSpeechTable(const std::vector<iw::test::OperationRow<OldSpeech>> &rows)
{
    iw::test::runOperationTable<OldSpeech>(rows, [] { return std::make_unique<OldSpeech>(); });
}

// The rows that pass a freshly created id all expect this one refusal, whichever operation they
// call.
const QString gone = QStringLiteral("The language no longer exists.");

TEST(LanguageOperations, LanguagesAreAddedDerivedAndEditedInOneNamedStep)
{
    // An empty label has two meanings here. With a refusal text the call was turned down; without
    // one, as for the edit that changes nothing, it was accepted but there was nothing to record.
    runOldSpeechTable({
        { "add",
            [](OldSpeech &o) {
                LanguageData data;
                // The blanks around the name test the trimming: the label must show it without
                // them.
                data.name = QStringLiteral("  Hill Tongue ");
                return refusalOf(createLanguage(o.stack, o.project, data));
            },
            QStringLiteral("Add Language “Hill Tongue”") },
        { "add without a name",
            [](OldSpeech &o) { return refusalOf(createLanguage(o.stack, o.project, LanguageData())); }, QString(), {},
            QStringLiteral("A language needs a name.") },
        { "derive a daughter",
            [](OldSpeech &o) {
                // The parent's own ruleset is used, which has a rule in it; the label names the
                // daughter first and then the parent.
                return refusalOf(deriveLanguage(
                    o.stack, o.project, o.old, o.language().soundChanges().front(), QStringLiteral("New Speech")));
            },
            QStringLiteral("Derive Language “New Speech” from “Old Speech”") },
        { "derive through no rules",
            [](OldSpeech &o) {
                // Parent and name are good, so only the empty set of rules can cause the refusal.
                return refusalOf(deriveLanguage(o.stack, o.project, o.old, SoundChangeSet(), u"New Speech"_qs));
            },
            QString(), {}, QStringLiteral("A daughter language needs at least one sound change.") },
        { "derive from a language that is gone",
            [](OldSpeech &o) {
                // The ruleset still comes from the language that exists, which leaves the unknown
                // id as the only reason to refuse.
                return refusalOf(deriveLanguage(
                    o.stack, o.project, ContentId::create(), o.language().soundChanges().front(), u"New"_qs));
            },
            QString(), {}, gone },
        { "rename through an edit",
            [](OldSpeech &o) {
                // Editing passes the whole data back, and the label has to be worked out from what
                // differs. Here only the name does, so the step is called a rename and gives both
                // names.
                LanguageData data = o.data();
                data.name = QStringLiteral("Elder Speech");
                return refusalOf(editLanguage(o.stack, o.project, o.old, data));
            },
            QStringLiteral("Rename Language “Old Speech” to “Elder Speech”") },
        { "one word added through an edit",
            [](OldSpeech &o) {
                LanguageData data = o.data();
                // One more entry and no other difference makes this the adding of a word, with the
                // same label that addWords gives.
                data.lexicon.push_back(word("rem", "stone"));
                return refusalOf(editLanguage(o.stack, o.project, o.old, data));
            },
            QStringLiteral("Add Word “rem” to “Old Speech”") },
        { "a word removed through an edit",
            [](OldSpeech &o) {
                LanguageData data = o.data();
                // Takes out "tala". The entry left over is unchanged, so the step can be named
                // after the one that is missing.
                data.lexicon.erase(data.lexicon.begin());
                return refusalOf(editLanguage(o.stack, o.project, o.old, data));
            },
            QStringLiteral("Remove Word “tala” from “Old Speech”") },
        { "a gloss changed through an edit",
            [](OldSpeech &o) {
                LanguageData data = o.data();
                // The headword stays "mer", so the entry counts as edited and not as one word
                // removed and another added.
                data.lexicon[1].gloss = QStringLiteral("ocean");
                return refusalOf(editLanguage(o.stack, o.project, o.old, data));
            },
            QStringLiteral("Edit Word “mer” in “Old Speech”") },
        { "the phonology changed through an edit",
            [](OldSpeech &o) {
                LanguageData data = o.data();
                data.vowels = QStringLiteral("a e i");
                // The new word alone would give an "Add Word" label. Together with the changed
                // vowels no narrow label covers the edit, so the general one is expected.
                data.lexicon.push_back(word("rem", "stone"));
                return refusalOf(editLanguage(o.stack, o.project, o.old, data));
            },
            QStringLiteral("Edit Language “Old Speech”") },
        { "an edit that changes nothing",
            [](OldSpeech &o) { return refusalOf(editLanguage(o.stack, o.project, o.old, o.data())); }, QString() },
        { "an edit blanking the name",
            [](OldSpeech &o) {
                LanguageData data = o.data();
                // Not empty, yet blank once trimmed, so it must be refused just like a missing
                // name.
                data.name = QStringLiteral("   ");
                return refusalOf(editLanguage(o.stack, o.project, o.old, data));
            },
            QString(), {}, QStringLiteral("A language needs a name.") },
        { "an edit of a language that is gone",
            [](OldSpeech &o) { return refusalOf(editLanguage(o.stack, o.project, ContentId::create(), o.data())); },
            QString(), {}, gone },
    });
}

TEST(LanguageOperations, WordsAreAddedEditedAndRemovedInOneNamedStep)
{
    // Headwords are compared without regard to case, both when adding and when editing: "MER" at
    // index 0 clashes with "mer" at index 1. Adding only known words is accepted and records
    // nothing, whereas an empty list is refused. The indices 2 and -1 lie just outside the two
    // entries, one on each side.
    runOldSpeechTable({
        { "add one new word among known ones",
            [](OldSpeech &o) {
                // "Tala" is already there as "tala" and is left out, gloss and all. One word
                // remains, so the label names it instead of counting.
                return refusalOf(addWords(o.stack, o.project, o.old, { word("Tala", "lake"), word("rem", "stone") }));
            },
            QStringLiteral("Add Word “rem” to “Old Speech”"),
            [](const OldSpeech &o) { EXPECT_EQ(o.language().lexicon().back().word, u"rem"_qs); } },
        { "add two words",
            [](OldSpeech &o) {
                // From two new words on, the label gives their number and no longer a headword.
                return refusalOf(addWords(o.stack, o.project, o.old, { word("rem", "stone"), word("ka", "who") }));
            },
            QStringLiteral("Add 2 Words to “Old Speech”") },
        { "add only known words",
            [](OldSpeech &o) { return refusalOf(addWords(o.stack, o.project, o.old, { word("mer", "salt") })); },
            QString() },
        { "add nothing", [](OldSpeech &o) { return refusalOf(addWords(o.stack, o.project, o.old, {})); }, QString(), {},
            QStringLiteral("There are no words to add.") },
        { "edit a word",
            [](OldSpeech &o) { return refusalOf(editWord(o.stack, o.project, o.old, 0, word("tal", "water"))); },
            QStringLiteral("Edit Word “tala” in “Old Speech”") },
        { "edit a word into another's headword",
            [](OldSpeech &o) { return refusalOf(editWord(o.stack, o.project, o.old, 0, word("MER", "water"))); },
            QString(), {}, QStringLiteral("“Old Speech” already has a word “MER”.") },
        { "edit a word to a blank headword",
            [](OldSpeech &o) { return refusalOf(editWord(o.stack, o.project, o.old, 0, word(" ", "water"))); },
            QString(), {}, QStringLiteral("A word needs a headword.") },
        { "edit past the lexicon's end",
            [](OldSpeech &o) { return refusalOf(editWord(o.stack, o.project, o.old, 2, word("ka", "who"))); },
            QString(), {}, QStringLiteral("That word is no longer in the lexicon.") },
        { "remove a word", [](OldSpeech &o) { return refusalOf(removeWord(o.stack, o.project, o.old, 1)); },
            QStringLiteral("Remove Word “mer” from “Old Speech”") },
        { "remove before the lexicon's start",
            [](OldSpeech &o) { return refusalOf(removeWord(o.stack, o.project, o.old, -1)); }, QString(), {},
            QStringLiteral("That word is no longer in the lexicon.") },
        { "remove from a language that is gone",
            [](OldSpeech &o) { return refusalOf(removeWord(o.stack, o.project, ContentId::create(), 0)); }, QString(),
            {}, gone },
    });
}

TEST(LanguageOperations, ScriptsAndTheirArticulationsChangeInOneNamedStep)
{
    // Gives a copy of the current script with one more glyph at the end. The project is not
    // touched, so a row can still change the copy before passing it on. The lambda captures
    // nothing itself, so the rows can hold it by value.
    auto withGlyph = [](const OldSpeech &o, const char *name) {
        WritingSystem ws = o.language().writingSystem();
        Glyph glyph;
        glyph.name = QString::fromUtf8(name);
        // An empty stroke is added first and then filled in place through back().
        glyph.strokes.push_back({});
        glyph.strokes.back().points = { { 0.1, 0.1, 1.0, false }, { 0.9, 0.9, 1.0, false } };
        ws.glyphs.push_back(glyph);
        return ws;
    };
    // Scripts are labelled as language edits are, by the difference between old and new: a single
    // glyph added, changed or removed is named, anything wider is an edit of the script. An empty
    // WritingSystem therefore counts as removing "t", the only glyph the fixture has.
    runOldSpeechTable({
        { "add a glyph",
            [withGlyph](
                OldSpeech &o) { return refusalOf(editWritingSystem(o.stack, o.project, o.old, withGlyph(o, "l"))); },
            QStringLiteral("Add Glyph “l” to “Old Speech”") },
        { "draw in a glyph",
            [](OldSpeech &o) {
                WritingSystem ws = o.language().writingSystem();
                // A changed note is enough to make this an edit of the glyph, although no stroke
                // is touched.
                ws.glyphs[0].notes = QStringLiteral("a hook");
                return refusalOf(editWritingSystem(o.stack, o.project, o.old, ws));
            },
            QStringLiteral("Edit Glyph “t” in “Old Speech”") },
        { "remove a glyph",
            [](OldSpeech &o) { return refusalOf(editWritingSystem(o.stack, o.project, o.old, WritingSystem())); },
            QStringLiteral("Remove Glyph “t” from “Old Speech”") },
        { "rename the script and add a glyph",
            [withGlyph](OldSpeech &o) {
                WritingSystem ws = withGlyph(o, "l");
                // The name changes along with the glyphs, so the step can no longer be named after
                // "l" alone.
                ws.name = QStringLiteral("Runes");
                return refusalOf(editWritingSystem(o.stack, o.project, o.old, ws));
            },
            QStringLiteral("Edit Script of “Old Speech”") },
        { "a script as it is",
            [](OldSpeech &o) {
                // Passing the current script back is neither refused nor recorded, so undo has no
                // empty step to go through.
                return refusalOf(editWritingSystem(o.stack, o.project, o.old, o.language().writingSystem()));
            },
            QString() },
        { "add an articulation channel",
            [](OldSpeech &o) {
                Articulation articulation;
                // An articulation is tied to its glyph by name. "t" is in the script already, so
                // no glyph has to be handed over with it.
                articulation.glyphName = QStringLiteral("t");
                articulation.channels.emplace_back();
                return refusalOf(setArticulation(o.stack, o.project, o.old, articulation));
            },
            QStringLiteral("Edit Articulation of “t” in “Old Speech”"),
            [](const OldSpeech &o) { EXPECT_EQ(o.language().articulations().size(), 1u); } },
        { "use the derived glyph with its articulation",
            [withGlyph](OldSpeech &o) {
                Articulation articulation;
                articulation.glyphName = QStringLiteral("l");
                articulation.channels.emplace_back();
                // Copied by value, because the script that withGlyph returns is a temporary and
                // ends with this statement.
                const Glyph derived = withGlyph(o, "l").glyphs.back();
                // "l" is not in the script yet, so the glyph goes along and both land in one step.
                // The pointer is to a local that ends with this lambda, while the check afterwards
                // still finds "l" in the language, which must therefore hold a glyph of its own.
                return refusalOf(setArticulation(o.stack, o.project, o.old, articulation, &derived));
            },
            QStringLiteral("Edit Articulation of “l” in “Old Speech”"),
            [](const OldSpeech &o) { EXPECT_NE(o.language().writingSystem().findGlyph(u"l"_qs), nullptr); } },
        { "an articulation of no glyph",
            [](OldSpeech &o) { return refusalOf(setArticulation(o.stack, o.project, o.old, Articulation())); },
            QString(), {}, QStringLiteral("An articulation belongs to a named glyph.") },
        { "import a script with its articulations",
            [withGlyph](OldSpeech &o) {
                Articulation articulation;
                articulation.glyphName = QStringLiteral("l");
                // Script and articulations arrive in one call and must make one step. The label
                // speaks of the import, although the only glyph added is "l", which
                // editWritingSystem would have named.
                return refusalOf(importScript(o.stack, o.project, o.old, withGlyph(o, "l"), { articulation }));
            },
            QStringLiteral("Import Script into “Old Speech”") },
        { "script of a language that is gone",
            [](OldSpeech &o) {
                // An empty script would be a real change to the fixture's language; with an
                // unknown id the call has to be refused before that matters.
                return refusalOf(editWritingSystem(o.stack, o.project, ContentId::create(), WritingSystem()));
            },
            QString(), {}, gone },
    });
}

TEST(LanguageOperations, EachPartOfTheGrammarIsSetInOneNamedStep)
{
    // Each setter replaces its part as a whole. An empty list of sound changes is thus a valid
    // value that clears the fixture's ruleset, and is recorded as a change. Unlike the edits of
    // words and glyphs, the labels name only the part and the language, not what differs inside
    // it.
    runOldSpeechTable({
        { "phonotactics",
            [](OldSpeech &o) {
                iw::core::conlang::Phonotactics phonotactics;
                // The fixture sets no phonotactics, so a single template is enough to differ from
                // what is there.
                phonotactics.templates.push_back({ QStringLiteral("CV"), 2 });
                return refusalOf(setPhonotactics(o.stack, o.project, o.old, phonotactics));
            },
            QStringLiteral("Set Phonotactics of “Old Speech”") },
        { "sound changes", [](OldSpeech &o) { return refusalOf(setSoundChanges(o.stack, o.project, o.old, {})); },
            QStringLiteral("Set Sound Changes of “Old Speech”") },
        { "grammar",
            [](OldSpeech &o) {
                iw::core::conlang::Grammar grammar;
                // The fixture has no pronouns either, so this one makes the grammar differ and a
                // step is due.
                grammar.pronouns.push_back({ QStringLiteral("1sg"), QStringLiteral("na"), QStringLiteral("I") });
                return refusalOf(setGrammar(o.stack, o.project, o.old, grammar));
            },
            QStringLiteral("Set Grammar of “Old Speech”") },
        { "orthography",
            [](OldSpeech &o) {
                iw::core::conlang::Orthography orthography;
                // One changed field is enough for the orthography to count as changed.
                orthography.polarityMarker = QStringLiteral("'");
                return refusalOf(setOrthography(o.stack, o.project, o.old, orthography));
            },
            QStringLiteral("Set Orthography of “Old Speech”") },
        { "sound changes as they are",
            [](OldSpeech &o) {
                // Equal to what is stored, so no step is pushed; compare the empty list above,
                // which does push one.
                return refusalOf(setSoundChanges(o.stack, o.project, o.old, o.language().soundChanges()));
            },
            QString() },
        { "grammar of a language that is gone",
            [](OldSpeech &o) { return refusalOf(setGrammar(o.stack, o.project, ContentId::create(), {})); }, QString(),
            {}, gone },
    });
}

} // namespace
} // namespace languageoperationstest
