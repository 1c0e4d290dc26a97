/*
 * Drives the language editor through its own widgets and checks what reaches the stored language,
 * the undo stack and the visible rows. A test finds a widget by its object name or button text,
 * changes it, and reads the result back through the fixture, whose panel, editor and workspace
 * work on one shared language. For generated words, translations and the reference grammar the
 * expected value comes from calling the same engine functions directly, so these tests check what
 * the editor passes in and shows, not the engine's choices. Answers to modal dialogs must be armed
 * before the click that opens them, and a seed must be set before generating.
 */
#include "desktop/conlang/languageeditor.h"

#include "conlang/languagefixture.h"

#include "app/conlang/coining.h"
#include "app/conlang/interlineargloss.h"
#include "app/conlang/phonologysync.h"
#include "app/conlang/referencegrammar.h"
#include "app/conlang/translation.h"
#include "app/conlang/wordgen.h"
#include "app/markup/markdownhtml.h"
#include "core/undo/undostack.h"
#include "support/modalanswers.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::core::conlang::AffixType;
using iw::core::conlang::Dropoff;
using iw::core::conlang::LanguageData;
using iw::core::conlang::Typology;
using iw::core::conlang::WritingDirection;
using iw::test::buttonWithText;
using iw::test::LanguageFixture;

struct LanguageEditorTest : ::testing::Test, LanguageFixture
{
    // Runs even when an assertion has ended the test early, so an unused dialog answer does not
    // stay armed for the next test.
    void TearDown() override { iw::test::stopModalAnswers(); }

    void typeLine(const QString &name, const QString &text)
    {
        // A failed ASSERT returns from this helper alone; the calling test goes on and reports its
        // own mismatches too.
        auto *field = child<QLineEdit>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->setText(text);
        // Setting text from code does not emit editingFinished, and that signal is what stands for
        // the user leaving the field.
        Q_EMIT field->editingFinished();
    }

    // Appends a row with the table's Add button and fills its cells in the
    // given order; the row is collected only once its key cell is filled.
    void addRow(const QString &table, const QString &addButton, const std::vector<std::pair<int, QString>> &cells)
    {
        auto *widget = child<QTableWidget>(table);
        ASSERT_NE(widget, nullptr) << table.toStdString();
        auto *add = buttonWithText<QPushButton>(editor(), addButton);
        ASSERT_NE(add, nullptr) << addButton.toStdString();
        add->click();
        // Read after the click, when the new row is already the last one.
        const int row = widget->rowCount() - 1;
        // The order of the cells matters: with the key cell last, the filled row arrives as one
        // step. A key given first would commit the row at once, and the cells after it would count
        // as further edits.
        for (const auto &[column, text] : cells)
            widget->item(row, column)->setText(text);
    }

    // Writes to an item that already exists, which makes the table report a changed cell. The row
    // and column must be there, as nothing is checked.
    void setCell(const QString &table, int row, int column, const QString &text)
    {
        child<QTableWidget>(table)->item(row, column)->setText(text);
    }
};

// One edit and what it must do. The check gets copies of the language's data from before and after
// the edit, so it can compare counts and untouched fields.
struct EditCase
{
    const char *name;
    std::function<void(LanguageEditorTest &)> edit;
    std::function<void(const LanguageData &before, const LanguageData &after)> check;
    int steps = 1; // a case that fills two rows makes two
    // The general label, for edits that have no wording of their own; renaming the language and
    // editing a word override it.
    QString label = QStringLiteral("Edit Language “Chart-cant”");
};

// Each tab's edit reaches the language as exactly one step named for what it
// changed, and undoing it restores the language whole.
TEST_F(LanguageEditorTest, EveryTabEditIsOneNamedStep)
{
    const std::vector<EditCase> cases = {
        { "NameTrimmed", [](auto &t) { t.typeLine(QStringLiteral("name"), QStringLiteral("  Chart-speech  ")); },
            [](const LanguageData &, const LanguageData &after) {
                // The blanks typed around the name must be gone from the stored value, and from
                // the undo text too.
                EXPECT_EQ(after.name, QStringLiteral("Chart-speech"));
            },
            1, QStringLiteral("Rename Language “Chart-cant” to “Chart-speech”") },
        { "ConsonantsRebuildInventory",
            [](auto &t) { t.typeLine(QStringLiteral("consonants"), QStringLiteral("p t k")); },
            [](const LanguageData &, const LanguageData &after) {
                EXPECT_EQ(after.consonants, QStringLiteral("p t k"));
                // Nine phonemes in all: p, t and k from this field, and six that do not come from
                // it.
                EXPECT_EQ(after.inventory.phonemes.size(), 3u + 6u);
            } },
        { "PatternsReplaceTemplates", [](auto &t) { t.typeLine(QStringLiteral("patterns"), QStringLiteral("CV")); },
            [](const LanguageData &, const LanguageData &after) {
                // The size is asserted first because the next line indexes the list. A single
                // template also shows that the typed pattern replaced the old ones instead of
                // joining them.
                ASSERT_EQ(after.phonotactics.templates.size(), 1u);
                EXPECT_EQ(after.phonotactics.templates[0].shape, QStringLiteral("CV"));
            } },
        { "MinSyllables", [](auto &t) { t.template child<QSpinBox>(QStringLiteral("minSyllables"))->setValue(2); },
            [](const LanguageData &, const LanguageData &after) { EXPECT_EQ(after.minSyllables, 2); } },
        { "CategoryMembersSplitAtBlanks",
            [](auto &t) {
                // The symbol in column 0 is the key, so the members go in first and the row is
                // committed once.
                t.addRow(QStringLiteral("categories"), QStringLiteral("Add Category"),
                    { { 1, QStringLiteral(" f   v ") }, { 0, QStringLiteral("F") } });
            },
            [](const LanguageData &before, const LanguageData &after) {
                ASSERT_EQ(after.phonotactics.categories.size(), before.phonotactics.categories.size() + 1);
                EXPECT_EQ(after.phonotactics.categories.back().symbol, QStringLiteral("F"));
                // " f   v " must give exactly two members; the outer blanks and the run of three
                // between the letters leave no empty entries.
                EXPECT_EQ(after.phonotactics.categories.back().members,
                    (QStringList { QStringLiteral("f"), QStringLiteral("v") }));
            } },
        { "TemplateWeightLettersReadAsOne",
            [](auto &t) {
                t.addRow(QStringLiteral("templates"), QStringLiteral("Add Template"),
                    { { 1, QStringLiteral("abc") }, { 0, QStringLiteral("CVV") } });
            },
            [](const LanguageData &, const LanguageData &after) {
                EXPECT_EQ(after.phonotactics.templates.back().shape, QStringLiteral("CVV"));
                // "abc" is not a number, and the row is still kept, with weight 1.
                EXPECT_EQ(after.phonotactics.templates.back().weight, 1);
            } },
        { "Dropoff", [](auto &t) { t.template child<QComboBox>(QStringLiteral("dropoff"))->setCurrentIndex(3); },
            [](const LanguageData &, const LanguageData &after) {
                // Ties the box's index 3 to the enum value, so reordering its entries without the
                // mapping would fail here.
                EXPECT_EQ(after.phonotactics.dropoff, Dropoff::fast);
            } },
        { "LexiconGlossKeepsHiddenFields",
            [](auto &t) { t.setCell(QStringLiteral("lexicon"), 0, 1, QStringLiteral("calm water")); },
            [](const LanguageData &before, const LanguageData &after) {
                ASSERT_EQ(after.lexicon.size(), before.lexicon.size());
                // Only the gloss was typed. The word, id and notes are compared one by one,
                // because an entry rebuilt from its cells could look right in the table and still
                // have lost its id.
                EXPECT_EQ(after.lexicon[0].gloss, QStringLiteral("calm water"));
                EXPECT_EQ(after.lexicon[0].word, before.lexicon[0].word);
                EXPECT_EQ(after.lexicon[0].id, before.lexicon[0].id);
                EXPECT_EQ(after.lexicon[0].notes, before.lexicon[0].notes);
            },
            1, QStringLiteral("Edit Word “mere” in “Chart-cant”") },
        { "Typology", [](auto &t) { t.template child<QComboBox>(QStringLiteral("typology"))->setCurrentIndex(2); },
            [](const LanguageData &, const LanguageData &after) {
                // Index 2 of the box has to mean agglutinative, whatever the order of the enum.
                EXPECT_EQ(after.grammar.typology, Typology::agglutinative);
            } },
        { "ParadigmRowsGroupAndUnknownTypeIsSuffix",
            [](auto &t) {
                // Column 2 is filled last, as the key of the row. "Prefix" with a capital is not
                // one of the recognised types, so this rule is to be stored as a suffix.
                t.addRow(QStringLiteral("paradigms"), QStringLiteral("Add Rule"),
                    { { 0, QStringLiteral("Noun") }, { 1, QStringLiteral("noun") }, { 3, QStringLiteral("Prefix") },
                        { 4, QStringLiteral("-s") }, { 2, QStringLiteral("plural") } });
                // The same name and word class as the row above, so this rule joins that paradigm
                // instead of starting another.
                t.addRow(QStringLiteral("paradigms"), QStringLiteral("Add Rule"),
                    { { 0, QStringLiteral("Noun") }, { 1, QStringLiteral("noun") }, { 3, QStringLiteral("prefix") },
                        { 4, QStringLiteral("ka-") }, { 2, QStringLiteral("definite") } });
            },
            [](const LanguageData &, const LanguageData &after) {
                ASSERT_EQ(after.grammar.paradigms.size(), 1u);
                ASSERT_EQ(after.grammar.paradigms[0].rules.size(), 2u);
                // The two rules differ in the case of one letter in the type: "Prefix" falls back
                // to suffix, "prefix" is understood.
                EXPECT_EQ(after.grammar.paradigms[0].rules[0].type, AffixType::suffix);
                EXPECT_EQ(after.grammar.paradigms[0].rules[1].type, AffixType::prefix);
            },
            2 },
        { "Pronoun",
            [](auto &t) {
                // The form in column 1 comes last; label and meaning alone do not commit the row.
                t.addRow(QStringLiteral("pronouns"), QStringLiteral("Add Pronoun"),
                    { { 0, QStringLiteral("1sg") }, { 2, QStringLiteral("I") }, { 1, QStringLiteral("mi") } });
            },
            [](const LanguageData &, const LanguageData &after) {
                ASSERT_EQ(after.grammar.pronouns.size(), 1u);
                EXPECT_EQ(after.grammar.pronouns[0].label, QStringLiteral("1sg"));
                EXPECT_EQ(after.grammar.pronouns[0].form, QStringLiteral("mi"));
            } },
        { "NumeralWithLettersIsZero",
            [](auto &t) {
                t.addRow(QStringLiteral("numerals"), QStringLiteral("Add Numeral"),
                    { { 0, QStringLiteral("ten") }, { 1, QStringLiteral("tor") } });
            },
            [](const LanguageData &, const LanguageData &after) {
                ASSERT_EQ(after.grammar.numberSystem.digits.size(), 1u);
                // "ten" stands in the value column and cannot be read as a number, so the value is
                // 0 while the numeral itself is kept.
                EXPECT_EQ(after.grammar.numberSystem.digits[0].value, 0);
            } },
        { "CountingBase", [](auto &t) { t.template child<QSpinBox>(QStringLiteral("countingBase"))->setValue(12); },
            [](const LanguageData &, const LanguageData &after) { EXPECT_EQ(after.grammar.numberSystem.base, 12); } },
        { "SoundChangeWithEmptyReplacement",
            [](auto &t) {
                // Column 2, the replacement, is left unfilled on purpose. The target in column 1
                // completes the row.
                t.addRow(QStringLiteral("soundChanges"), QStringLiteral("Add Change"),
                    { { 0, QStringLiteral("Old") }, { 3, QStringLiteral("_#") }, { 1, QStringLiteral("h") } });
            },
            [](const LanguageData &, const LanguageData &after) {
                ASSERT_EQ(after.soundChanges.size(), 1u);
                EXPECT_EQ(after.soundChanges[0].name, QStringLiteral("Old"));
                EXPECT_EQ(after.soundChanges[0].rules[0].target, QStringLiteral("h"));
                // An empty replacement is a valid rule that drops the sound, so it must not be
                // taken for an unfinished row.
                EXPECT_TRUE(after.soundChanges[0].rules[0].replacement.isEmpty());
            } },
        { "RomanizationMapping",
            [](auto &t) {
                // The sound in column 1 comes last. The scheme has no table of its own here: the
                // name "Latin" in the row brings it into being.
                t.addRow(QStringLiteral("romanization"), QStringLiteral("Add Mapping"),
                    { { 2, QStringLiteral("sh") }, { 0, QStringLiteral("Latin") }, { 1, QStringLiteral("ʃ") } });
            },
            [](const LanguageData &, const LanguageData &after) {
                ASSERT_EQ(after.orthography.schemes.size(), 1u);
                EXPECT_EQ(after.orthography.schemes[0].mappings[0].grapheme, QStringLiteral("sh"));
            } },
        { "DefaultScheme", [](auto &t) { t.typeLine(QStringLiteral("defaultScheme"), QStringLiteral(" Latin ")); },
            [](const LanguageData &, const LanguageData &after) {
                // The blanks around the name are dropped, so that it can equal the scheme name
                // given in a mapping row.
                EXPECT_EQ(after.orthography.defaultScheme, QStringLiteral("Latin"));
            } },
        { "GlyphRow",
            [](auto &t) {
                // The name in column 0 completes the row, after the sound and the path.
                t.addRow(QStringLiteral("glyphs"), QStringLiteral("Add Glyph"),
                    { { 1, QStringLiteral("m") }, { 2, QStringLiteral("M10 10 L90 90") },
                        { 0, QStringLiteral("em") } });
            },
            [](const LanguageData &, const LanguageData &after) {
                ASSERT_EQ(after.writingSystem.glyphs.size(), 1u);
                EXPECT_EQ(after.writingSystem.glyphs[0].svgPath, QStringLiteral("M10 10 L90 90"));
                // The case types no advance, so the glyph must come out with 1.0.
                EXPECT_EQ(after.writingSystem.glyphs[0].advance, 1.0);
            } },
        { "Direction", [](auto &t) { t.template child<QComboBox>(QStringLiteral("direction"))->setCurrentIndex(1); },
            [](const LanguageData &, const LanguageData &after) {
                // Index 1 of the box stands for right to left.
                EXPECT_EQ(after.writingSystem.direction, WritingDirection::rtl);
            } },
        { "NotesCommitOnFocusOut",
            [](auto &t) { EXPECT_TRUE(t.editor().selftestTypeGrammarNotes(QStringLiteral("Verb-final."))); },
            [](const LanguageData &, const LanguageData &after) {
                // The notes are a multi-line field with no editingFinished signal, so the commit
                // hangs on losing the focus.
                EXPECT_EQ(after.grammarNotes, QStringLiteral("Verb-final."));
            } },
    };
    iw::core::undo::UndoStack &stack = workspace->undoStack();
    for (const EditCase &row : cases) {
        SCOPED_TRACE(row.name);
        // A copy, since the language itself changes under the edit and the copy is needed again
        // after the undo.
        const LanguageData before = language().data();
        // The cases share one language and one stack, so steps are counted from here and not from
        // zero.
        const int steps = stack.undoCount();
        row.edit(*this);
        const LanguageData after = language().data();
        EXPECT_EQ(stack.undoCount(), steps + row.steps);
        // The undo text names the latest step alone; for the case with two steps this checks the
        // second label.
        EXPECT_EQ(stack.undoText(), row.label);
        row.check(before, after);
        // Takes back as many steps as the case made, so the next case starts from the same
        // language.
        for (int step = 0; step < row.steps; ++step)
            stack.undo();
        // The undo went straight to the stack. Refreshing brings the widgets back in line with the
        // language, so the next case does not commit leftover cell texts.
        panel.refresh();
        EXPECT_TRUE(language().data() == before);
    }
}

TEST_F(LanguageEditorTest, LeavingAFieldUnchangedOrAddingAnEmptyRowCommitsNothing)
{
    // Attached before the first action, so a signal from either of the two would be counted.
    QSignalSpy changed(&editor(), &iw::desktop::conlang::LanguageEditor::languageChanged);
    const int steps = workspace->undoStack().undoCount();
    // Ends an edit of the name with the text it already had, which must not become a rename to
    // itself.
    typeLine(QStringLiteral("name"), language().name());
    // The new row has no key cell yet, so there is nothing to collect from it.
    buttonWithText<QPushButton>(editor(), QStringLiteral("Add Category"))->click();
    EXPECT_EQ(workspace->undoStack().undoCount(), steps);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(LanguageEditorTest, RemovingARowCommitsAtOnce)
{
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    const size_t words = language().lexicon().size();
    // The button works on the current row, here "mereth"; the column makes no difference to which
    // word goes.
    lexicon->setCurrentCell(1, 0);
    buttonWithText<QPushButton>(editor(), QStringLiteral("Remove Word"))->click();
    ASSERT_EQ(language().lexicon().size(), words - 1);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Remove Word “mereth” from “Chart-cant”"));
}

TEST_F(LanguageEditorTest, LexiconSearchIgnoresCaseAcrossEveryColumn)
{
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    auto *search = child<QLineEdit>(QStringLiteral("search"));
    // Typed in small letters while the note has a capital, so a hit needs both the Notes column
    // and a comparison without case.
    QTest::keyClicks(search, QStringLiteral("evermere")); // only in the Notes of "mere"
    int shown = 0;
    for (int row = 0; row < lexicon->rowCount(); ++row) {
        // Hidden rows still count in rowCount(), so visibility has to be asked row by row.
        if (!lexicon->isRowHidden(row)) {
            ++shown;
            EXPECT_EQ(lexicon->item(row, 0)->text(), QStringLiteral("mere"));
        }
    }
    // The loop alone would also pass with no row shown, so the count is checked as well.
    EXPECT_EQ(shown, 1);
    search->clear();
    for (int row = 0; row < lexicon->rowCount(); ++row)
        EXPECT_FALSE(lexicon->isRowHidden(row));
}

// The generators fill rows with exactly what the engine gives for the same
// language and seed, as one step per click.
TEST_F(LanguageEditorTest, GeneratedWordsAreTheEngines)
{
    // Fixing the seed makes the editor draw the same words as the direct call below, which is
    // given the same 4242.
    editor().setSeedSource([] { return quint64(4242); });
    const auto before = language().lexicon();
    iw::app::conlang::EffectivePhonology input;
    input.inventory = language().inventory();
    input.phonotactics = language().phonotactics();
    input.minSyllables = language().minSyllables();
    // The upper bound is raised to the lower one when the two are crossed: a minimum of 3 with a
    // maximum of 2 asks for words of 3 syllables.
    input.maxSyllables = std::max(language().minSyllables(), language().maxSyllables());
    // Computed before the click, from the same inventory, syllable patterns and limits the editor
    // is to use; one click asks for ten words.
    const QStringList expected = iw::app::conlang::generateWords(input, 10, 4242);
    const int steps = workspace->undoStack().undoCount();
    buttonWithText<QPushButton>(editor(), QStringLiteral("Generate Words → Lexicon"))->click();
    EXPECT_EQ(workspace->undoStack().undoCount(), steps + 1);
    QStringList added;
    // New words are expected after the old ones, so reading from the old size also checks that
    // they were appended in the engine's order.
    for (size_t i = before.size(); i < language().lexicon().size(); ++i)
        added.append(language().lexicon()[i].word);
    QStringList nonEmpty = expected;
    // The engine's list may hold empty strings, which must not become entries, so they are taken
    // out before the comparison.
    nonEmpty.removeAll(QString());
    EXPECT_EQ(added, nonEmpty);
    // Two empty lists would be equal, so this makes sure that something was generated.
    EXPECT_FALSE(added.isEmpty());
}

TEST_F(LanguageEditorTest, CoinedVocabularyIsTheEngines)
{
    editor().setSeedSource([] { return quint64(77); });
    const QStringList meanings { QStringLiteral("river"), QStringLiteral("stone") };
    // Worked out before the click, because the click adds words to the very language the engine is
    // given here.
    const auto expected = iw::app::conlang::coinVocabulary(language(), meanings, QStringLiteral("nature"), 77);
    const size_t words = language().lexicon().size();
    // Holds a blank item between two commas and a trailing comma; both must be dropped, leaving
    // "river" and "stone" as in the direct call.
    child<QLineEdit>(QStringLiteral("meanings"))->setText(QStringLiteral("river, , stone,"));
    child<QLineEdit>(QStringLiteral("semanticField"))->setText(QStringLiteral(" nature "));
    buttonWithText<QPushButton>(editor(), QStringLiteral("Generate Vocabulary → Lexicon"))->click();
    // Asserted before the loop, which indexes past the old words and would otherwise read beyond
    // the end.
    ASSERT_EQ(language().lexicon().size(), words + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(language().lexicon()[words + i].word, expected[i].word);
        EXPECT_EQ(language().lexicon()[words + i].gloss, expected[i].gloss);
        EXPECT_EQ(language().lexicon()[words + i].semanticField, QStringLiteral("nature"));
    }
}

// One translation: the index in the mode box, the text typed in, and a function giving the output
// the engine would lead to.
struct TranslateCase
{
    const char *name;
    int mode;
    QString input;
    std::function<QString(const iw::core::conlang::Language &, const QString &)> engine;
};

// Builds the output as the editor must show it: the text, then a blank line and the unknown words.
// A result "a" with "zzz" unknown reads "a", an empty line, "[Not in lexicon: zzz]".
QString withUnknown(const iw::app::conlang::TranslationResult &result)
{
    if (result.untranslated.isEmpty())
        return result.text;
    return result.text + QStringLiteral("\n\n[Not in lexicon: %1]").arg(result.untranslated.join(QStringLiteral(", ")));
}

TEST_F(LanguageEditorTest, TranslationsAndGlossesAreTheEngines)
{
    const std::vector<TranslateCase> cases = {
        { "ToConlang", 0, QStringLiteral("still water and stair"),
            [](const auto &l, const QString &t) { return withUnknown(iw::app::conlang::translateToConlang(l, t)); } },
        { "ToConlangAllKnown", 0, QStringLiteral("stair"),
            [](const auto &l, const QString &t) { return withUnknown(iw::app::conlang::translateToConlang(l, t)); } },
        { "FromConlang", 1, QStringLiteral("mere kartha zzz"),
            [](const auto &l, const QString &t) { return withUnknown(iw::app::conlang::translateFromConlang(l, t)); } },
        { "Interlinear", 2, QStringLiteral("mereth silvan"),
            [](const auto &l, const QString &t) -> QString {
                // This mode shows three lines, source, gloss and free translation, with no note
                // about unknown words.
                const auto gloss = iw::app::conlang::interlinearGloss(l, t);
                return gloss.sourceLine + QLatin1Char('\n') + gloss.glossLine + QLatin1Char('\n') + gloss.freeLine;
            } },
        { "EmptyInput", 0, QString(),
            [](const auto &l, const QString &t) { return withUnknown(iw::app::conlang::translateToConlang(l, t)); } },
    };
    for (const TranslateCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Setting the mode and the input gives no output by itself in this test; the click does,
        // so both are set first.
        child<QComboBox>(QStringLiteral("translateMode"))->setCurrentIndex(row.mode);
        child<QPlainTextEdit>(QStringLiteral("translateInput"))->setPlainText(row.input);
        buttonWithText<QPushButton>(editor(), QStringLiteral("Translate"))->click();
        EXPECT_EQ(
            child<QPlainTextEdit>(QStringLiteral("translateOutput"))->toPlainText(), row.engine(language(), row.input));
    }
    // The last case had empty input, so the output must hold no note left over from the cases
    // before it.
    EXPECT_FALSE(child<QPlainTextEdit>(QStringLiteral("translateOutput"))
                     ->toPlainText()
                     .contains(QStringLiteral("Not in lexicon")));
}

TEST_F(LanguageEditorTest, ReferenceGrammarFollowsUncommittedEditsWhenItsTabOpens)
{
    // Typed but not committed: the tools read the widgets.
    child<QLineEdit>(QStringLiteral("name"))->setText(QStringLiteral("Chart-cant Prime"));
    // A separate language with an id of its own stands in for the edited state, so the stored one
    // stays uncommitted. Its empty name is replaced by setData below.
    iw::core::conlang::Language expected(iw::core::foundation::ContentId::create(), QString());
    LanguageData data = language().data();
    data.name = QStringLiteral("Chart-cant Prime");
    expected.setData(data);
    // A browser rewrites the HTML it is given, so the expected text goes through one too and the
    // two toHtml() results can be compared.
    QTextBrowser reference;
    reference.setHtml(iw::app::markup::markdownToHtml(iw::app::conlang::referenceGrammarMarkdown(expected)));
    QTabWidget *tabs = editor().tabs();
    // Moving to the last tab is what makes the editor write the grammar afresh; the typed name was
    // not committed before that.
    tabs->setCurrentIndex(tabs->count() - 1);
    EXPECT_EQ(child<QTextBrowser>(QStringLiteral("reference"))->toHtml(), reference.toHtml());
    // Shows that the name really appears in the grammar, so the comparison above would notice the
    // old one.
    EXPECT_TRUE(reference.toPlainText().contains(QStringLiteral("Chart-cant Prime")));
}

TEST_F(LanguageEditorTest, ReferenceGrammarExportWritesTheMarkdown)
{
    // The folder is deleted with this object, so the exported file has to be read before the test
    // ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grammar.md"));
    // The choice is armed first, because the click opens the file dialog and waits for it.
    iw::test::chooseInFileDialog(path);
    buttonWithText<QPushButton>(editor(), QStringLiteral("Export…"))->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole text, decoded as UTF-8, with the engine's Markdown; unlike the tab's
    // view, the export is not turned into HTML.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), iw::app::conlang::referenceGrammarMarkdown(language()));
}

TEST_F(LanguageEditorTest, ReferenceGrammarExportToAnUnwritablePlaceWarns)
{
    // On Linux no folder can be made under /proc, so opening the file fails even for a user with
    // full rights.
    iw::test::chooseInFileDialog(QStringLiteral("/proc/no-such-folder/grammar.md"));
    iw::test::Told told;
    // The handler fills in "told" through the pointer, so the object has to live until the checks
    // below.
    iw::test::answerMessageBox(QMessageBox::Ok, &told);
    buttonWithText<QPushButton>(editor(), QStringLiteral("Export…"))->click();
    // Keeps the event loop running until the box has been seen or the wait times out, as the box
    // may open after the click has returned.
    QTRY_VERIFY(told.shown);
    EXPECT_EQ(told.title, QStringLiteral("Export Reference Grammar"));
    EXPECT_EQ(told.text, QStringLiteral("Could not write to /proc/no-such-folder/grammar.md."));
}

TEST_F(LanguageEditorTest, PreviewDrawsTheSampleOrAsksForOne)
{
    auto *preview = child<QLabel>(QStringLiteral("preview"));
    child<QLineEdit>(QStringLiteral("previewText"))->setText(QStringLiteral("m"));
    buttonWithText<QPushButton>(editor(), QStringLiteral("Preview"))->click();
    // No glyph is defined yet, so a sample word alone brings the hint instead of a drawing.
    EXPECT_EQ(preview->text(), QStringLiteral("Define glyphs and type a sample word to preview it in the script."));
    addRow(QStringLiteral("glyphs"), QStringLiteral("Add Glyph"),
        { { 1, QStringLiteral("m") }, { 2, QStringLiteral("M10 10 L90 90 L10 90 Z") }, { 0, QStringLiteral("em") } });
    // Ten letters in a row make a wide drawing, which puts the limit on the width to the test.
    child<QLineEdit>(QStringLiteral("previewText"))->setText(QStringLiteral("mmmmmmmmmm"));
    buttonWithText<QPushButton>(editor(), QStringLiteral("Preview"))->click();
    // A label shows either text or a picture, so the hint must be gone once the drawing is set.
    EXPECT_TRUE(preview->text().isEmpty());
    const QPixmap shown = preview->pixmap();
    // A null picture has size 0 by 0 and would pass both limits, so it is ruled out first.
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(shown.width(), 480);
    EXPECT_LE(shown.height(), 100);
}

TEST_F(LanguageEditorTest, WithoutALanguageTheEditorIsDisabledAndCommitsNothing)
{
    // A default id stands for having no language.
    editor().setLanguage({});
    EXPECT_FALSE(editor().isEnabled());
    // The attempt to type must report failure, not just go without effect.
    EXPECT_FALSE(editor().selftestTypeGrammarNotes(QStringLiteral("x")));
    // Checked against zero, as nothing in this test made a step before.
    EXPECT_EQ(workspace->undoStack().undoCount(), 0);
}

} // namespace

namespace {

// A writer's own edit of a cell, typed into the table's editor and
// confirmed with Return: the commit, and the dock's reload inside it, leave
// the table usable and the language changed once.
TEST_F(LanguageEditorTest, TypingIntoALexiconCellCommitsThroughTheDockReload)
{
    panel.resize(1000, 700);
    panel.show();
    // The lexicon's tab must be in front, since the cell is edited in a visible table with real
    // key events.
    editor().tabs()->setCurrentIndex(2);
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    // Key presses and focus need a window that is on the screen, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const int steps = workspace->undoStack().undoCount();
    lexicon->setCurrentCell(3, 1);
    // Opens the cell's own line editor, as a double click would; setting the item's text would
    // skip the delegate this test is about.
    lexicon->editItem(lexicon->item(3, 1));
    // The line editor is a child of the viewport and lives only while the cell is being edited, so
    // it is looked up here and not kept for the checks.
    auto *cellEditor = lexicon->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(cellEditor, nullptr);
    // Selects what the cell holds, so that the typing replaces it instead of adding to it.
    QTest::keyClick(cellEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cellEditor, QStringLiteral("staircase"));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    // The delegate commits and closes its editor from a queued call.
    QCoreApplication::processEvents();
    EXPECT_EQ(language().lexicon()[3].gloss, QStringLiteral("staircase"));
    EXPECT_EQ(workspace->undoStack().undoCount(), steps + 1);
    // The item is fetched again, because the reload during the commit may have put a new one in
    // its place.
    EXPECT_EQ(lexicon->item(3, 1)->text(), QStringLiteral("staircase"));
}

} // namespace

namespace {

// The headwords of the visible rows in table order, so one comparison checks which rows are shown
// and how they are ordered.
QStringList shownWords(const QTableWidget *lexicon)
{
    QStringList words;
    for (int row = 0; row < lexicon->rowCount(); ++row) {
        if (!lexicon->isRowHidden(row))
            words.append(lexicon->item(row, 0)->text());
    }
    return words;
}

// Typing on and erasing again, one keystroke at a time: after each the rows
// shown are exactly those that hold the search text somewhere.
TEST_F(LanguageEditorTest, LexiconSearchFollowsEveryKeystroke)
{
    struct Keystroke
    {
        const char *search;
        QStringList shown;
    };
    const QString mere = QStringLiteral("mere"), mereth = QStringLiteral("mereth"), kartha = QStringLiteral("kartha"),
                  silvan = QStringLiteral("silvan");
    // The order of the searches is the point. "nou" comes again after "noun", as when a letter is
    // erased. Going from "nou" to "t" must bring back "kartha", which a filter that only narrowed
    // its last result would miss.
    const Keystroke steps[] = {
        { "n", { mere, mereth, kartha, silvan } }, // "noun", "still water", "Evermere"...
        { "no", { mere, mereth, silvan } },
        { "nou", { mere, mereth, silvan } },
        { "noun", { mere, mereth, silvan } },
        { "nou", { mere, mereth, silvan } },
        { "t", { mere, mereth, kartha, silvan } },
        { "th", { mereth, kartha } },
        { "the", { mereth, kartha } },
        { "", { mere, mereth, kartha, silvan } },
    };
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    auto *search = child<QLineEdit>(QStringLiteral("search"));
    for (const Keystroke &step : steps) {
        SCOPED_TRACE(step.search);
        search->setText(QString::fromUtf8(step.search));
        EXPECT_EQ(shownWords(lexicon), step.shown);
    }
    // A word coined while a search stands is filtered with it.
    search->setText(QStringLiteral("zzz"));
    // A fixed seed gives the same coined word on each run, so the result does not hang on chance.
    editor().setSeedSource([] { return quint64(5); });
    child<QLineEdit>(QStringLiteral("meanings"))->setText(QStringLiteral("river"));
    buttonWithText<QPushButton>(editor(), QStringLiteral("Generate Vocabulary → Lexicon"))->click();
    // The text has to change for the filter to run again. "zz" is shorter than "zzz", so the new
    // row must be tested itself and not taken over from the earlier result.
    search->setText(QStringLiteral("zz"));
    EXPECT_TRUE(shownWords(lexicon).isEmpty());
}

// Filtering pins the rows' minimum height only while it runs: afterwards the
// header works it out from its font again.
TEST_F(LanguageEditorTest, LexiconSearchLeavesTheRowMinimumToTheFont)
{
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    QHeaderView *rows = lexicon->verticalHeader();
    child<QLineEdit>(QStringLiteral("search"))->setText(QStringLiteral("mere"));
    // Read after a search has run, so a minimum left pinned by the filter would be the number
    // taken here.
    const int minimum = rows->minimumSectionSize();
    QFont larger = rows->font();
    larger.setPointSize(larger.pointSize() * 4);
    rows->setFont(larger);
    // A header without a fixed minimum derives it from its font, so four times the point size must
    // raise it. A pinned value would give the same number twice.
    EXPECT_GT(rows->minimumSectionSize(), minimum);
}

// The filtered rows for searches typed one after another on a lexicon that
// holds accented words: case is ignored, accents are not, blanks around the
// search are, and clearing it shows every row again.
TEST_F(LanguageEditorTest, LexiconSearchTableOfNeedles)
{
    // A copy that is added to and handed back whole; appending here does not touch the language
    // yet.
    auto entries = language().lexicon();
    iw::core::conlang::LexiconEntry accented;
    accented.word = QStringLiteral("ýrsa");
    accented.gloss = QStringLiteral("Crossing");
    accented.notes = QStringLiteral("Café sign by the ÉCLUSE");
    entries.push_back(accented);
    language().setLexicon(entries);
    // The lexicon was set on the language directly, past the editor, so its table has to be
    // reloaded to show the fifth word.
    editor().reload();
    struct Needle
    {
        const char *name;
        const char *search;
        QStringList shown;
    };
    const QString mere = QStringLiteral("mere"), mereth = QStringLiteral("mereth"), kartha = QStringLiteral("kartha"),
                  silvan = QStringLiteral("silvan"), yrsa = QStringLiteral("ýrsa");
    // The hits for the new word come from different columns: "ÝR" is in the headword "ýrsa",
    // "écluse" in the notes as "ÉCLUSE". "cafe" finds nothing, since "Café" ends in another
    // letter.
    const Needle needles[] = {
        { "Empty", "", { mere, mereth, kartha, silvan, yrsa } },
        { "AccentedCapitalFindsSmall", "ÝR", { yrsa } },
        { "SmallFindsAccentedCapital", "écluse", { yrsa } },
        { "AccentIsNotIgnored", "cafe", {} },
        { "AccentedMatch", "CAFÉ", { yrsa } },
        { "BlanksAroundAreTrimmed", "  MERE  ", { mere, mereth } },
        { "NoMatch", "zzz", {} },
        { "Cleared", "", { mere, mereth, kartha, silvan, yrsa } },
    };
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    auto *search = child<QLineEdit>(QStringLiteral("search"));
    for (const Needle &needle : needles) {
        SCOPED_TRACE(needle.name);
        // The searches are stored as UTF-8 bytes, so they must be decoded as such for the accented
        // letters to come out whole.
        search->setText(QString::fromUtf8(needle.search));
        EXPECT_EQ(shownWords(lexicon), needle.shown);
    }
}

// Filtering leaves the writer's selection alone: the chosen word stays
// current and selected while it is shown, and again once the search that
// hid it is cleared.
TEST_F(LanguageEditorTest, LexiconSearchKeepsTheSelection)
{
    panel.resize(1000, 700);
    panel.show();
    editor().tabs()->setCurrentIndex(2);
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    auto *search = child<QLineEdit>(QStringLiteral("search"));
    lexicon->setCurrentCell(1, 0); // "mereth"
    // Both are checked because they can part: a row may stay current and yet lose its selection.
    const auto selected = [lexicon] {
        return lexicon->currentRow() == 1 && lexicon->selectionModel()->isRowSelected(1, QModelIndex());
    };
    // "drowned" does not occur in the headword, so the row has to stay through a match in another
    // column.
    for (const char *needle : { "mer", "MERETH", "drowned" }) {
        SCOPED_TRACE(needle);
        search->setText(QString::fromUtf8(needle));
        // The check below is about a visible row; if the filter hid it, the test stops here.
        ASSERT_FALSE(lexicon->isRowHidden(1));
        EXPECT_TRUE(selected());
    }
    search->setText(QStringLiteral("stair"));
    // Makes sure the search really hid the chosen row, or clearing it would prove nothing about
    // bringing the selection back.
    ASSERT_TRUE(lexicon->isRowHidden(1));
    search->clear();
    EXPECT_TRUE(selected());
}

// An edit made while a search hides most rows reaches the language as one
// "Edit Word" step, changes the edited word only and keeps the hidden
// ones; after the dock's reload the search still reads the same but every
// row is shown, and the next keystroke filters them all again.
TEST_F(LanguageEditorTest, LexiconEditWhileFilteredReachesTheLanguage)
{
    // Copied before the edit; "after" below may be a reference, as it is read once the edit is
    // done.
    const std::vector<iw::core::conlang::LexiconEntry> before = language().lexicon();
    auto *lexicon = child<QTableWidget>(QStringLiteral("lexicon"));
    auto *search = child<QLineEdit>(QStringLiteral("search"));
    search->setText(QStringLiteral("stair"));
    ASSERT_EQ(shownWords(lexicon), QStringList { QStringLiteral("silvan") });
    const int steps = workspace->undoStack().undoCount();
    // Row 3 is the row's place in the whole table. Hiding rows does not renumber them, so it is
    // still "silvan" although it is the only one in view.
    lexicon->item(3, 1)->setText(QStringLiteral("stairway"));
    EXPECT_EQ(workspace->undoStack().undoCount(), steps + 1);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Edit Word “silvan” in “Chart-cant”"));
    const std::vector<iw::core::conlang::LexiconEntry> &after = language().lexicon();
    // A commit that collected the visible rows alone would leave one entry here.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].word, before[i].word);
        // The new gloss is expected at index 3 and the old ones elsewhere, which shows that the
        // hidden rows were collected unchanged.
        EXPECT_EQ(after[i].gloss, i == 3 ? QStringLiteral("stairway") : before[i].gloss);
    }
    EXPECT_EQ(search->text(), QStringLiteral("stair"));
    // As many words shown as there are rows means that none is hidden.
    EXPECT_EQ(shownWords(lexicon).size(), lexicon->rowCount());
    // The text must differ from "stair", since setting the same text again emits no change. "stai"
    // still matches the new gloss "stairway".
    search->setText(QStringLiteral("stai"));
    EXPECT_EQ(shownWords(lexicon), QStringList { QStringLiteral("silvan") });
}

} // namespace
