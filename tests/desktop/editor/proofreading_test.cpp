// Spelling and style underlines, the context menu's fixes, the typing aids,
// and the two highlighters' formats.

#include "app/style/suppressions.h"
#include "app/style/userdictionary.h"
#include "desktop/editor/markdownhighlighter.h"
#include "desktop/editor/proofreadinghighlighter.h"

#include "editortestsupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

using iw::core::document::DocumentKind;
using iw::desktop::editor::DocumentEditor;
using iw::desktop::editor::MarkdownHighlighter;
using iw::desktop::editor::ProofreadingHighlighter;
using iw::test::EditorTest;

// The format the highlighter gave the character at the position of the
// first block.
QTextCharFormat formatAt(const QTextDocument *document, int blockNumber, int position)
{
    // The highlighters' colours are looked up in the block's layout, where QSyntaxHighlighter puts
    // its formats; the characters' own formats in the document stay as they were. The block number
    // counts from 0 and must exist, since an invalid block has no layout to read.
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        // The end is exclusive: a range starting at 4 with length 5 covers positions 4 to 8. The
        // first range holding the position wins.
        if (range.start <= position && position < range.start + range.length)
            return range.format;
    }
    // An uncoloured character gives an empty format, which reads as no underline and no
    // foreground, so the callers can compare it without a special case.
    return {};
}

// Turns a menu into texts that tests can compare: separators are left out, and a disabled entry
// gets a suffix, so one string checks both the wording and the state.
QStringList entries(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text() + (action->isEnabled() ? QString() : u" (disabled)"_qs);
    }
    return texts;
}

TEST_F(EditorTest, TheProofreadingMenuOffersAndAppliesItsFixes)
{
    showNew(u"She was just tired.\n\nShe wrote in order to remember.\n\nThe letter was taken.\n\n"
            u"I wrxte this.\n\nShe couldn't see the woman's face."_qs);
    EXPECT_TRUE(editor.selfTestProofreadingMenu());
    // The self-test undoes what it applied.
    EXPECT_TRUE(editor.toPlainText().startsWith(u"She was just tired."_qs));
}

// One word under the cursor and what its menu must do. An empty suggestion means that no spelling
// entries may be offered, and the applied text is then not compared.
struct SpellingCase
{
    const char *name;
    const char16_t *paragraph;
    const char16_t *word;
    const char16_t *suggestion; // the entry chosen; empty: no spelling section
    const char16_t *applied;
};

// EditorTest is a fixture already, so only the parameter interface is added; TestWithParam would
// bring in a second testing::Test base.
class SpellingMenu : public EditorTest, public ::testing::WithParamInterface<SpellingCase>
{ };

TEST_P(SpellingMenu, ReplacesTheWordWithTheChosenSuggestion)
{
    const SpellingCase &c = GetParam();
    showNew(QString::fromUtf16(c.paragraph));
    const QTextBlock block = editor.document()->firstBlock();
    const int at = int(block.text().indexOf(QString::fromUtf16(c.word))) + 1;
    QMenu menu;
    const bool offered = editor.addSpellingActions(&menu, nullptr, block.text(), block.position(), at);
    const QString suggestion = QString::fromUtf16(c.suggestion);
    // The return value must agree with the case in both directions: a correct word that is offered
    // entries fails just as a typo without any does.
    ASSERT_EQ(offered, !suggestion.isEmpty()) << entries(menu).join(u" | "_qs).toStdString();
    if (!offered)
        return;
    QAction *chosen = nullptr;
    for (QAction *action : menu.actions()) {
        // The text must match exactly, so a suggestion in the wrong letter case ("the" for "Teh")
        // leaves nothing chosen and fails the assertion below.
        if (action->text() == suggestion)
            chosen = action;
    }
    ASSERT_NE(chosen, nullptr) << entries(menu).join(u" | "_qs).toStdString();
    // The menu's actions include its separators, so they count towards this bound of ten.
    EXPECT_LE(menu.actions().size(), 7 + 3);
    // Triggering runs the entry's directly connected slots before it returns, so the text can be
    // compared on the next line.
    chosen->trigger();
    EXPECT_EQ(editor.toPlainText(), QString::fromUtf16(c.applied));
}

// GoogleTest makes each test's name from the case's name, which must therefore be unique and free
// of spaces and punctuation. Adding to the dictionary is the case where an entry is chosen and the
// text stays as it was.
INSTANTIATE_TEST_SUITE_P(Words, SpellingMenu,
    ::testing::Values(SpellingCase { "Typo", u"I wrxte this.", u"wrxte", u"write", u"I write this." },
        SpellingCase { "CapitalKept", u"Teh end.", u"Teh", u"The", u"The end." },
        SpellingCase { "Contraction", u"They couldn't go.", u"couldn't", u"", u"" },
        SpellingCase { "Possessive", u"The woman's coat.", u"woman's", u"", u"" },
        SpellingCase { "DigitsNeverLookedUp", u"Track mp3x here.", u"mp3x", u"", u"" },
        SpellingCase { "AddToDictionary", u"A glimmerfax.", u"glimmerfax", u"Add to Dictionary", u"A glimmerfax." }),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(EditorTest, AddedWordsAreKnownAfterARestart)
{
    showNew(u"A glimmerfax."_qs);
    // The spaces around the word are deliberate: the file read back below must hold the bare word,
    // and no other.
    editor.addToDictionary(u" glimmerfax "_qs);
    EXPECT_EQ(
        iw::app::style::readUserDictionary(DocumentEditor::userDictionaryPath()), QStringList({ u"glimmerfax"_qs }));
    // A second editor, built after the word was added, stands for the restarted program.
    iw::test::TestEditor restarted;
    EXPECT_TRUE(restarted.spellChecker().isCorrect(u"glimmerfax"));
}

TEST_F(EditorTest, StyleIssuesAreListedShortestFirstWithTheirFixes)
{
    iw::app::style::StyleSuppressions suppressions;
    editor.setStyleSuppressions(&suppressions);
    showNew(u"She was just tired."_qs);
    const QTextBlock block = editor.document()->firstBlock();
    // "just" begins at 8, so the menu is asked for 9, inside the word.
    const int at = int(block.text().indexOf(u"just"_qs)) + 1;
    QMenu menu;
    ASSERT_TRUE(editor.addStyleIssueActions(&menu, nullptr, block.text(), block.position(), at));
    const QStringList texts = entries(menu);
    EXPECT_TRUE(texts.contains(u"Delete “just”"_qs)) << texts.join(u" | "_qs).toStdString();
    EXPECT_TRUE(texts.contains(u"Ignore “just”"_qs));
    EXPECT_TRUE(texts.contains(u"Ignore all Filler issues"_qs));
    // Ignoring the phrase takes it out of the underlines and the menu.
    for (QAction *action : menu.actions()) {
        // The loop runs over the list that actions() returned, a copy, so whatever the triggered
        // entry does to the menu does not disturb it.
        if (action->text() == u"Ignore “just”"_qs)
            action->trigger();
    }
    QMenu after;
    // Text and position are the same as before, so only the suppression can account for the
    // missing entries.
    EXPECT_FALSE(editor.addStyleIssueActions(&after, nullptr, block.text(), block.position(), at));
    // The suppressions are a local of this test while the editor belongs to the fixture and
    // outlives the body, so the editor must let go of the pointer here.
    editor.setStyleSuppressions(nullptr);
}

TEST_F(EditorTest, ReadOnlyDocumentsOfferNoTextChanges)
{
    const auto id = showNew(u"She was just tired. I wrxte."_qs);
    // The lock is set on the stored document after it was shown; the reload makes the editor take
    // it up.
    document(id)->setLocked(true);
    editor.reloadDocument();
    const QTextBlock block = editor.document()->firstBlock();
    QMenu menu;
    // Both kinds of entries go into one menu, and the return values are not needed because the
    // texts are checked below. Here the positions are the words' first characters, 8 and 22.
    editor.addStyleIssueActions(&menu, nullptr, block.text(), block.position(), int(block.text().indexOf(u"just"_qs)));
    editor.addSpellingActions(&menu, nullptr, block.text(), block.position(), int(block.text().indexOf(u"wrxte"_qs)));
    const QStringList texts = entries(menu);
    EXPECT_TRUE(texts.contains(u"Delete “just” (disabled)"_qs)) << texts.join(u" | "_qs).toStdString();
    EXPECT_TRUE(texts.contains(u"Not in dictionary: “wrxte” (disabled)"_qs));
    // Without the suffix the entry is enabled: learning a word does not change the document, so
    // the lock does not stop it.
    EXPECT_TRUE(texts.contains(u"Add to Dictionary"_qs));
}

struct TypingCase
{
    const char *name;
    const char16_t *typed;
    const char16_t *result;
    // Prose unless a case says otherwise; only the screenplay case does.
    DocumentKind kind = DocumentKind::prose;
};

class TypingAids : public EditorTest, public ::testing::WithParamInterface<TypingCase>
{ };

TEST_P(TypingAids, ChangeWhatIsTyped)
{
    const TypingCase &c = GetParam();
    showNew(QString(), c.kind);
    // The characters arrive as separate key presses, so each aid works on the text the earlier
    // keys left: the second hyphen of "a--b" finds the first already there.
    QTest::keyClicks(&editor, QString::fromUtf16(c.typed));
    EXPECT_EQ(editor.toPlainText(), QString::fromUtf16(c.result));
}

// The same quote key gives an opening or a closing mark depending on the character before it. The
// screenplay case types a typo, quotes and two hyphens at once, and all of them must stay as
// typed.
INSTANTIATE_TEST_SUITE_P(Keys, TypingAids,
    ::testing::Values(TypingCase { "OpeningQuoteAfterBracket", u"(\"", u"(“" },
        TypingCase { "ClosingQuoteAfterLetter", u"a\"", u"a”" }, TypingCase { "ApostropheInAWord", u"it's", u"it’s" },
        TypingCase { "TwoHyphensMakeADash", u"a--b", u"a—b" },
        TypingCase { "ThreeDotsMakeAnEllipsis", u"so...", u"so…" },
        TypingCase { "TypoMendedAtTheSpace", u"taht is", u"that is" },
        TypingCase { "TwoCapitalsMended", u"THe end", u"The end" },
        TypingCase { "NothingInAScreenplay", u"taht \"x\" --", u"taht \"x\" --", DocumentKind::screenplay }),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(EditorTest, SpellCheckingOffKeepsTheStyleUnderlines)
{
    showNew(u"She wrxte just now."_qs);
    ProofreadingHighlighter *highlighter = editor.proofreadingHighlighter();
    // Position 5 is the "r" of "wrxte", which covers 4 to 8. The format is read anew at each call,
    // because the switch below changes it.
    const auto wrxte = [this] { return formatAt(editor.document(), 0, 5); };
    EXPECT_EQ(wrxte().underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_EQ(wrxte().underlineColor(), QColor(Qt::red));
    const qint64 before = highlighter->highlightedBlocks();
    editor.setSpellCheckEnabled(false);
    EXPECT_EQ(wrxte().underlineStyle(), QTextCharFormat::NoUnderline);
    // Position 12 is the "s" of "just", which covers 10 to 13.
    const QTextCharFormat just = formatAt(editor.document(), 0, 12);
    EXPECT_EQ(just.underlineStyle(), QTextCharFormat::WaveUnderline);
    EXPECT_EQ(just.underlineColor(), QColor(Qt::darkYellow));
    // With spelling off, the lookup must find nothing either, not merely leave the underline out.
    EXPECT_FALSE(highlighter->misspelledWordAt(u"She wrxte"_qs, 6).has_value());
    // The same state again re-highlights nothing.
    const qint64 once = highlighter->highlightedBlocks();
    // The count must have grown, or the equality below would also hold for a counter that never
    // moves.
    EXPECT_GT(once, before);
    editor.setSpellCheckEnabled(false);
    EXPECT_EQ(highlighter->highlightedBlocks(), once);
    editor.setSpellCheckEnabled(true);
    // Just after the word's last letter still finds it.
    const auto found = highlighter->misspelledWordAt(u"She wrxte"_qs, 9);
    // The word starts at 4 and is 5 long, so 9 is the end of the text. The assertion stops the
    // test before an empty optional is read.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->start, 4);
    EXPECT_EQ(found->length, 5);
    EXPECT_EQ(ProofreadingHighlighter::issueColor(9), QColor(Qt::gray));
}

// A Markdown line, a zero-based position in it and the format expected there. Accent and muted
// both false means that the character has neither of the highlighter's two colours.
struct MarkdownFormatCase
{
    const char *name;
    const char16_t *line;
    int position;
    bool bold;
    bool italic;
    bool struck;
    bool accent;
    bool muted;
};

class MarkdownFormats : public ::testing::TestWithParam<MarkdownFormatCase>
{ };

TEST_P(MarkdownFormats, ColourTheSource)
{
    const MarkdownFormatCase &c = GetParam();
    QTextDocument document;
    document.setPlainText(QString::fromUtf16(c.line));
    // The format is read with no turn of the event loop in between, so the colouring must be done
    // when the constructor returns. Declared after the document, the highlighter is destroyed
    // before it.
    MarkdownHighlighter highlighter(&document);
    const QTextCharFormat format = formatAt(&document, 0, c.position);
    EXPECT_EQ(format.fontWeight() == 700, c.bold);
    EXPECT_EQ(format.fontItalic(), c.italic);
    EXPECT_EQ(format.fontStrikeOut(), c.struck);
    // The property is checked as well as the colour: a format without a foreground still returns a
    // default brush with a colour, which could happen to equal the accent.
    EXPECT_EQ(
        format.foreground().color() == highlighter.accentColor() && format.hasProperty(QTextFormat::ForegroundBrush),
        c.accent);
    EXPECT_EQ(
        format.foreground().color() == highlighter.mutedColor() && format.hasProperty(QTextFormat::ForegroundBrush),
        c.muted);
}

// Each position picks the telling character. In "# a ~~b~~ c" position 6 is the "b", struck but
// neither bold nor accented, so the strike replaces the heading's format instead of adding to it.
// In "x **word** y" position 4 is the "w", expected italic and not bold. The two brace cases look
// at the same position 5 and differ only in the class named there: ".iw" is muted, ".other" stays
// plain.
INSTANTIATE_TEST_SUITE_P(Lines, MarkdownFormats,
    ::testing::Values(MarkdownFormatCase { "Heading", u"## Title", 4, true, false, false, true, false },
        MarkdownFormatCase { "IndentedHeading", u"  # Title", 5, true, false, false, true, false },
        MarkdownFormatCase { "SevenSignsNoHeading", u"####### x", 8, false, false, false, false, false },
        MarkdownFormatCase { "SignsWithoutSpace", u"#tag", 1, false, false, false, false, false },
        MarkdownFormatCase { "Quote", u"  > said", 5, false, false, false, false, true },
        MarkdownFormatCase { "HeadingBeginningWithQuote", u"# > not a quote", 4, true, false, false, true, false },
        MarkdownFormatCase { "StrikeInHeading", u"# a ~~b~~ c", 6, false, false, true, false, false },
        MarkdownFormatCase { "DoubleStarsEndItalic", u"x **word** y", 4, false, true, false, false, false },
        MarkdownFormatCase { "Italic", u"an _idea_ here", 5, false, true, false, false, false },
        MarkdownFormatCase { "SpacedMarkers", u"a * b * c", 4, false, false, false, false, false },
        MarkdownFormatCase { "Embed", u"see ![[Map]]", 8, true, false, false, true, false },
        MarkdownFormatCase { "Footnote", u"a[^n] b", 2, true, false, false, true, false },
        MarkdownFormatCase { "Link", u"[a](b) c", 1, false, false, false, true, false },
        MarkdownFormatCase { "AttributeSpan", u"[t]{.iw u}", 5, false, false, false, false, true },
        MarkdownFormatCase { "OtherBraces", u"[t]{.other}", 5, false, false, false, false, false },
        MarkdownFormatCase { "ListMarker", u"  - item", 2, true, false, false, true, false },
        MarkdownFormatCase { "NumberedMarker", u"12) item", 1, true, false, false, true, false },
        MarkdownFormatCase { "HyphenWord", u"-item", 0, false, false, false, false, false }),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

} // namespace

namespace {

// Turns the event loop until the long document's proofreading is done.
bool proofreadingSettles(DocumentEditor &editor)
{
    QElapsedTimer waited;
    waited.start();
    // Waiting must turn the event loop, because the slices run from it. The limit of a minute
    // turns a run that never ends into a failure rather than a hang.
    while (editor.proofreadingHighlighter()->hasDue() && waited.elapsed() < 60000)
        QTest::qWait(5);
    // The state is asked again rather than the clock, so work that ended right at the limit still
    // counts as done.
    return !editor.proofreadingHighlighter()->hasDue();
}

} // namespace

// A long document is shown at once and proofread afterwards, a slice at a
// time: the last paragraph's misspelling is underlined only once the loop
// has turned, the colouring is no edit of the text, and the body written
// back is the one given.
TEST_F(EditorTest, ALongDocumentIsShownAtOnceAndProofreadInSlices)
{
    QString body;
    // The sentence carries its own blank line, so each round adds four paragraphs and the loop
    // 1600. At 86 characters each that makes 137600, and the closing paragraph brings it to
    // 137613.
    for (int p = 0; p < 400; ++p)
        body += u"The harbour lay quiet under a grey sky, and the boats rocked slowly at anchor there.\n\n"_qs
                    .repeated(4)
                    .trimmed()
            + u"\n\n"_qs;
    body += u"I wrxte this."_qs;
    ASSERT_GT(body.size(), 100000);
    const auto id = addDocument(body);
    editor.showDocument(id);
    const int last = editor.document()->blockCount() - 1;
    // The whole text is in the document already, down to the misspelt paragraph that the checks
    // below look at.
    ASSERT_EQ(editor.document()->findBlockByNumber(last).text(), u"I wrxte this."_qs);
    // This check and the next must come before anything turns the event loop, or the slices could
    // already have reached the last paragraph.
    EXPECT_TRUE(editor.proofreadingHighlighter()->hasDue());
    EXPECT_NE(formatAt(editor.document(), last, 3).underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    ASSERT_TRUE(proofreadingSettles(editor));
    EXPECT_EQ(formatAt(editor.document(), last, 3).underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_FALSE(editor.hasPendingEdits());
    EXPECT_FALSE(workspace->isModified());
    EXPECT_EQ(editor.serializeBody(), body);
}

// A paragraph of a million characters (one line of 1 MB) opens in parts of
// at most the editor's bound, each proofread as a paragraph of its own (a key
// typed into it checks only its part), takes typing, and is written back
// byte for byte once the typing is taken back.
TEST_F(EditorTest, AGiantLineOpensAndComesBackUnchanged)
{
    QString line;
    // Every seventh word is misspelt, beginning with the very first, so the first part is sure to
    // have something to underline.
    for (int w = 0; line.size() < 1024 * 1024; ++w)
        line += (w % 7 == 0 ? u"wrxte "_qs : u"harbour "_qs);
    line.chop(1);
    const auto id = addDocument(line);
    editor.showDocument(id);
    // The load must end before the proofreading is waited for: the counts and formats below hold
    // only once both are done.
    ASSERT_TRUE(loadSettles());
    ASSERT_TRUE(proofreadingSettles(editor));
    // As few parts as the bound allows, one more where the cuts after spaces
    // leave the last part a few characters over.
    const qsizetype fewest = (line.size() + editor.longParagraphBound() - 1) / editor.longParagraphBound();
    EXPECT_GE(editor.document()->blockCount(), fewest);
    EXPECT_LE(editor.document()->blockCount(), fewest + 1);
    // A block's length counts its separator too, hence the one taken off.
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, editor.longParagraphBound());
    EXPECT_FALSE(editor.document()->firstBlock().layout()->formats().isEmpty());
    // The cuts must leave no trace: the parts joined, and the body written back, are the single
    // line again, without added breaks or lost spaces.
    EXPECT_EQ(editor.joinedPlainText(), line);
    EXPECT_EQ(editor.serializeBody().size(), line.size());
    EXPECT_EQ(editor.serializeBody(), line);
    // Typed at the end and taken out again: the commit stores the body as given.
    editor.moveCursor(QTextCursor::End);
    // Two characters are typed, a space and an "x", so two backspaces are needed to take them
    // back. The commit then follows real edits, and it is the stored document that is compared,
    // not the editor's text.
    QTest::keyClicks(&editor, u" x"_qs);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    editor.commit();
    EXPECT_EQ(document(id)->body().toUtf8(), line.toUtf8());
}
