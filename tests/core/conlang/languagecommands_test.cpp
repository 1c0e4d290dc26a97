/*
 * Runs the language commands through push, undo and redo and compares the complete language data
 * after each step, so damage to an unrelated member shows up too. The table in the first test
 * pairs a factory for the command with a function that makes the same change to a LanguageData
 * copy. The other two tests call redo() and undo() directly, redo() first because that is the call
 * that applies a command. They cover optional fields that were unset and a language changed
 * between two rounds.
 */
#include "core/conlang/languagecommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::core::conlang;
using iw::core::foundation::ContentId;
using iw::core::undo::Command;
using iw::core::undo::UndoStack;

namespace {

// A language with something in every member, so that a command touching the
// wrong member, or restoring only part of one, shows.
void fill(Language &language)
{
    // Starting from the current data keeps the name the language was created with.
    LanguageData d = language.data();
    d.speakerIds = { QStringLiteral("s1") };
    d.consonants = QStringLiteral("p t");
    d.vowels = QStringLiteral("a");
    d.patterns = QStringLiteral("CV");
    d.minSyllables = 2;
    d.maxSyllables = 4;
    d.grammarNotes = QStringLiteral("notes");
    // Two entries are needed: one row below replaces index 1 and another removes index 0, and both
    // must leave a neighbour untouched.
    d.lexicon.emplace_back();
    d.lexicon.back().word = QStringLiteral("pa");
    d.lexicon.back().gloss = QStringLiteral("father");
    d.lexicon.emplace_back();
    d.lexicon.back().word = QStringLiteral("ma");
    d.lexicon.back().gloss = QStringLiteral("mother");
    // Built from the lists set above, so those assignments must come first. "p t" and "a" give
    // three phonemes, from which the next line derives the categories C with p and t and V with a.
    d.inventory = PhonemeInventory::fromLegacyLists(d.consonants, d.vowels);
    d.phonotactics = Phonotactics::fromLegacy(d.patterns, d.inventory.phonemes);
    d.orthography.defaultScheme = QStringLiteral("Latin");
    d.soundChanges.push_back(
        { QStringLiteral("Old"), { { QStringLiteral("p"), QStringLiteral("f"), QStringLiteral("_") } } });
    d.grammar.typology = Typology::fusional;
    d.writingSystem.name = QStringLiteral("Script");
    // One default element is enough to make the list differ from an empty one.
    d.articulations.push_back({});
    language.setData(std::move(d));
}

// One case of the table. The label is the text the undo stack shows for the command.
struct Row
{
    const char *name;
    const char *label;
    // Receives the language the command will act on and keep a pointer to, so that language must
    // outlive the command.
    std::function<std::unique_ptr<Command>(Language *)> make;
    // Makes the expected change directly on the data, without using the command.
    std::function<void(LanguageData &)> expectedChange;
};

Grammar emptyGrammar()
{
    return {};
}

// Both the factory and the expected change call this, and get equal values. The name stays empty,
// so the "Script" from fill() must disappear: the writing system is replaced whole, not merged.
WritingSystem penOnly()
{
    WritingSystem w;
    w.pen.nibWidth = 0.1;
    return w;
}

} // namespace

TEST(LanguageCommands, DoUndoRedoRestoreTheWholeLanguage)
{
    // Members not set here are at their defaults, so applying this also empties the lexicon and
    // the other filled members. Undo then has to bring back all of them.
    LanguageData renamed;
    renamed.name = QStringLiteral("New name");
    renamed.consonants = QStringLiteral("k");
    renamed.grammar.wordOrder = WordOrder::VSO;

    Orthography orthography;
    orthography.schemes.push_back({ QStringLiteral("Latin"), { { QStringLiteral("ʃ"), QStringLiteral("sh") } } });

    Phonotactics phonotactics;
    phonotactics.forbiddenSequences = { QStringLiteral("pp") };
    phonotactics.dropoff = Dropoff::slow;

    // Sets without any rules are valid values and must be stored as they are.
    std::vector<SoundChangeSet> sets { { QStringLiteral("Middle"), {} }, { QStringLiteral("Late"), {} } };

    LexiconEntry word;
    word.word = QStringLiteral("ba");
    word.gloss = QStringLiteral("child");
    word.senses = { { QStringLiteral("youth"), 1, false, {} } };

    // The lambdas capture the values above by reference, which works because the rows are used
    // only within this function.
    const Row rows[] = {
        { "whole language", "Edit language",
            [&](Language *l) { return std::make_unique<SetLanguageCommand>(l, renamed); },
            [&](LanguageData &d) { d = renamed; } },
        { "grammar cleared", "Edit grammar",
            [](Language *l) { return std::make_unique<SetLanguageGrammarCommand>(l, emptyGrammar()); },
            [](LanguageData &d) { d.grammar = {}; } },
        { "orthography", "Edit orthography",
            [&](Language *l) { return std::make_unique<SetLanguageOrthographyCommand>(l, orthography); },
            [&](LanguageData &d) { d.orthography = orthography; } },
        { "phonotactics", "Edit phonotactics",
            [&](Language *l) { return std::make_unique<SetLanguagePhonotacticsCommand>(l, phonotactics); },
            [&](LanguageData &d) { d.phonotactics = phonotactics; } },
        { "sound changes", "Edit sound changes",
            [&](Language *l) { return std::make_unique<SetLanguageSoundChangesCommand>(l, sets); },
            [&](LanguageData &d) { d.soundChanges = sets; } },
        { "writing system", "Edit writing system",
            [](Language *l) { return std::make_unique<SetLanguageWritingSystemCommand>(l, penOnly()); },
            [](LanguageData &d) { d.writingSystem = penOnly(); } },
        { "one lexicon entry", "Edit lexicon entry",
            [&](Language *l) { return std::make_unique<SetLexiconEntryCommand>(l, 1, word); },
            [&](LanguageData &d) { d.lexicon[1] = word; } },
        { "first lexicon entry removed", "Remove lexicon entry",
            [](Language *l) { return std::make_unique<RemoveLexiconEntryCommand>(l, 0); },
            [](LanguageData &d) { d.lexicon.erase(d.lexicon.begin()); } },
        { "lexicon entries appended", "Add lexicon entries",
            [&](Language *l) {
                // The same entry twice: appending does not drop duplicates, so the two filled
                // entries become four.
                return std::make_unique<AppendLexiconEntriesCommand>(l, std::vector<LexiconEntry> { word, word });
            },
            [&](LanguageData &d) {
                d.lexicon.insert(d.lexicon.end(), { word, word });
            } },
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh language for each row keeps one command's effects out of the next.
        Language language(ContentId::create(), QStringLiteral("Old name"));
        fill(language);
        const LanguageData before = language.data();
        LanguageData after = before;
        row.expectedChange(after);
        // Guards the row itself: if the expected change did nothing, the undo checks below could
        // pass without the command doing any work.
        ASSERT_NE(after, before);

        // Declared after the language and so destroyed before it, along with the commands that
        // point to it.
        UndoStack stack;
        stack.push(row.make(&language));
        EXPECT_EQ(stack.undoText(), QString::fromUtf8(row.label));
        EXPECT_EQ(language.data(), after);
        // The second round catches a command that gives away or overwrites a stored value the
        // first time it is used.
        for (int round = 0; round < 2; ++round) {
            stack.undo();
            EXPECT_EQ(language.data(), before);
            stack.redo();
            EXPECT_EQ(language.data(), after);
        }
    }
}

TEST(LanguageCommands, UnsetGrammarFieldsStayUnsetOnUndo)
{
    Language language(ContentId::create(), QStringLiteral("L"));
    Grammar partial;
    partial.wordOrder = WordOrder::free; // typology and adjective position left unset
    language.setGrammar(partial);

    // Clearing the grammar makes the command remember a mix of one set and two unset optionals.
    SetLanguageGrammarCommand command(&language, Grammar());
    command.redo();
    EXPECT_TRUE(language.grammar().isEmpty());
    command.undo();
    // Checked with has_value() because a lost "unset" would come back as an ordinary enumeration
    // value, which is a different state from no choice made.
    EXPECT_FALSE(language.grammar().typology.has_value());
    EXPECT_FALSE(language.grammar().adjectivePosition.has_value());
    EXPECT_EQ(language.grammar().wordOrder, WordOrder::free);
}

TEST(LanguageCommands, RedoRecapturesTheOldValue)
{
    // A command redone after the target changed behind it restores what it
    // found at its latest redo, not what it saw first.
    Language language(ContentId::create(), QStringLiteral("L"));
    // The first redo finds the default writing system and undo puts it back. After the language is
    // given "Other", the second redo has to pick that up; a command still holding its first
    // capture would restore the default.
    SetLanguageWritingSystemCommand command(&language, penOnly());
    command.redo();
    command.undo();
    WritingSystem other;
    other.name = QStringLiteral("Other");
    language.setWritingSystem(other);
    command.redo();
    command.undo();
    EXPECT_EQ(language.writingSystem(), other);
}
