/*
 * Drives the find and replace bar over two kinds of editor and reads the outcome from the cursor,
 * the text and the bar's status. One fixture uses a plain QTextEdit with two short paragraphs, so
 * that positions and results can be written out exactly. The other shows a long paragraph in parts
 * and works out where a two-word phrase lies over the first cut. The tests fill the fields and
 * boxes first, then search or replace by call or by button; those that compare the stored body
 * commit the editor before.
 */
#include "desktop/editor/findreplacebar.h"

#include "core/undo/undostack.h"

#include "editortestsupport.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

namespace iw::desktop::editor {
namespace {

// The bar searches a plain QTextEdit as it searches the document editor:
// only the text document and the cursor take part.
class FindBar : public ::testing::Test
{
protected:
    FindBar()
    {
        editor.setPlainText(QStringLiteral("Ana met Ben.\nBen met ana."));
        layoutHost.resize(900, 300);
        // Both children get their parent before the window is shown: Qt hides a widget when its
        // parent changes, and shows children along with their parent.
        editor.setParent(&layoutHost);
        bar.setParent(&layoutHost);
        layoutHost.show();
        layoutHost.activateWindow();
        // Keyboard focus needs an active window, and the tests of showBar(true) and Escape ask for
        // hasFocus().
        EXPECT_TRUE(QTest::qWaitForWindowActive(&layoutHost));
        bar.showBar(false);
    }

    // The text must be equal as a whole, so "Replace" does not pick "Replace All"; null when no
    // button has it.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : bar.findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

    void search(const QString &text) { bar.findField()->setText(text); }

    // The order of these members matters. The bar takes the address of the editor, and both are
    // children of layoutHost; destroyed in reverse, they leave their parent before it goes. With
    // layoutHost declared last, it would delete members it does not own.
    QWidget layoutHost;
    QTextEdit editor;
    FindReplaceBar bar { &editor };
};

TEST_F(FindBar, StepsForwardAndWrapsWithStatus)
{
    search(QStringLiteral("met"));
    EXPECT_TRUE(bar.findMatch(false));
    EXPECT_EQ(editor.textCursor().selectionStart(), 4);
    EXPECT_EQ(bar.status(), QString());
    QTest::mouseClick(button(QStringLiteral("Next")), Qt::LeftButton);
    EXPECT_EQ(editor.textCursor().selectionStart(), 17);
    // No "met" follows the one at 17, so the search starts over from the top and finds 4 again.
    EXPECT_TRUE(bar.findMatch(false));
    EXPECT_EQ(editor.textCursor().selectionStart(), 4);
    EXPECT_EQ(bar.status(), QStringLiteral("Wrapped"));
    QTest::mouseClick(button(QStringLiteral("Previous")), Qt::LeftButton);
    EXPECT_EQ(editor.textCursor().selectionStart(), 17);
}

TEST_F(FindBar, NotFoundLeavesTheCursorAtTheStartOrEnd)
{
    search(QStringLiteral("zebra"));
    EXPECT_FALSE(bar.findMatch(false));
    EXPECT_EQ(bar.status(), QStringLiteral("Not found"));
    EXPECT_EQ(editor.textCursor().position(), 0);
    EXPECT_FALSE(bar.findMatch(true));
    // The text has 25 characters, but characterCount() is 26, as it counts the closing paragraph
    // separator; the last cursor position is 25.
    EXPECT_EQ(editor.textCursor().position(), editor.document()->characterCount() - 1);
}

TEST_F(FindBar, EmptySearchDoesNothing)
{
    // This failed search puts "Not found" on the bar, and the empty search after it must leave
    // that status standing.
    search(QStringLiteral("zebra"));
    bar.findMatch(false);
    search(QString());
    EXPECT_FALSE(bar.findMatch(false));
    EXPECT_EQ(bar.status(), QStringLiteral("Not found"));
    bar.replaceAll();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Ana met Ben.\nBen met ana."));
}

struct ReplaceAllRow
{
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char *name;
    QString pattern;
    QString replacement;
    bool matchCase;
    bool wholeWord;
    bool regex;
    QString text;
    QString status;
};

class FindBarReplaceAll : public FindBar, public ::testing::WithParamInterface<ReplaceAllRow>
{ };

TEST_P(FindBarReplaceAll, ReplacesEveryMatchInOneEditorStep)
{
    const ReplaceAllRow &row = GetParam();
    search(row.pattern);
    bar.replaceField()->setText(row.replacement);
    bar.matchCaseBox()->setChecked(row.matchCase);
    bar.wholeWordBox()->setChecked(row.wholeWord);
    bar.regexBox()->setChecked(row.regex);
    // From the end, the matches all lie before the cursor, and Replace All has to take them all
    // the same.
    editor.moveCursor(QTextCursor::End);
    const int cursorBefore = editor.textCursor().position();
    QTest::mouseClick(button(QStringLiteral("Replace All")), Qt::LeftButton);
    EXPECT_EQ(editor.toPlainText(), row.text);
    EXPECT_EQ(bar.status(), row.status);
    // One undo must bring back the whole text, even after two replacements. Where the text did not
    // change that would prove nothing, so the cursor is checked instead.
    if (row.text != QStringLiteral("Ana met Ben.\nBen met ana.")) {
        editor.undo();
        EXPECT_EQ(editor.toPlainText(), QStringLiteral("Ana met Ben.\nBen met ana."));
    } else {
        EXPECT_EQ(editor.textCursor().position(), cursorBefore);
    }
}

// With one group in the pattern, \0 stays as typed and \10 is read as group 1 followed by a zero,
// so "Ben" becomes "\0Ben0". "me" is no whole word in "met" and is not found, but with the regex
// box checked the whole word box has no effect and "met" becomes "Xt". The pattern x* can match
// the empty string, so its row needs a run that still moves on and comes to an end; the empty
// replacement leaves the text as it was.
INSTANTIATE_TEST_SUITE_P(Rows, FindBarReplaceAll,
    ::testing::Values(ReplaceAllRow { "plain_any_case", QStringLiteral("ana"), QStringLiteral("Eve"), false, false,
                          false, QStringLiteral("Eve met Ben.\nBen met Eve."), QStringLiteral("Replaced 2") },
        ReplaceAllRow { "plain_match_case", QStringLiteral("ana"), QStringLiteral("Eve"), true, false, false,
            QStringLiteral("Ana met Ben.\nBen met Eve."), QStringLiteral("Replaced 1") },
        ReplaceAllRow { "whole_word", QStringLiteral("me"), QStringLiteral("X"), false, true, false,
            QStringLiteral("Ana met Ben.\nBen met ana."), QStringLiteral("Not found") },
        ReplaceAllRow { "regex_captures", QStringLiteral("(\\w+) met (\\w+)"), QStringLiteral("\\2 saw \\1"), true,
            false, true, QStringLiteral("Ben saw Ana.\nana saw Ben."), QStringLiteral("Replaced 2") },
        ReplaceAllRow { "regex_backslash_zero_and_ten", QStringLiteral("(Ben)"), QStringLiteral("\\0\\10"), true, false,
            true, QStringLiteral("Ana met \\0Ben0.\n\\0Ben0 met ana."), QStringLiteral("Replaced 2") },
        ReplaceAllRow { "regex_whole_word_ignored", QStringLiteral("me"), QStringLiteral("X"), false, true, true,
            QStringLiteral("Ana Xt Ben.\nBen Xt ana."), QStringLiteral("Replaced 2") },
        ReplaceAllRow { "invalid_pattern", QStringLiteral("(met"), QStringLiteral("X"), false, false, true,
            QStringLiteral("Ana met Ben.\nBen met ana."), QStringLiteral("Invalid pattern") },
        ReplaceAllRow { "empty_matches_stop", QStringLiteral("x*"), QStringLiteral(""), false, false, true,
            QStringLiteral("Ana met Ben.\nBen met ana."), QStringLiteral("Replaced 27") }),
    [](const ::testing::TestParamInfo<ReplaceAllRow> &named) { return std::string(named.param.name); });

TEST_F(FindBar, InvalidPatternFindReportsAndSelectsNothing)
{
    bar.regexBox()->setChecked(true);
    search(QStringLiteral("[a"));
    EXPECT_FALSE(bar.findMatch(false));
    EXPECT_EQ(bar.status(), QStringLiteral("Invalid pattern"));
    EXPECT_FALSE(editor.textCursor().hasSelection());
}

TEST_F(FindBar, ReplaceReplacesOnlyAMatchingSelectionThenMovesOn)
{
    search(QStringLiteral("Ben"));
    bar.replaceField()->setText(QStringLiteral("Cy"));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor); // "Ana": not a match
    editor.setTextCursor(cursor);
    // "Ana" does not match, so this click only selects the next "Ben", 8 to 11. The second click
    // replaces that one and moves on.
    QTest::mouseClick(button(QStringLiteral("Replace")), Qt::LeftButton);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Ana met Ben.\nBen met ana."));
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("Ben"));
    QTest::mouseClick(button(QStringLiteral("Replace")), Qt::LeftButton);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Ana met Cy.\nBen met ana."));
    // "Cy" is one character shorter than "Ben", so the second "Ben" has moved from 13 to 12.
    EXPECT_EQ(editor.textCursor().selectionStart(), 12);
}

TEST_F(FindBar, RegexReplaceExpandsGroupsOfTheParagraphMatch)
{
    bar.regexBox()->setChecked(true);
    // The lookbehind needs "met ", which lies outside the selected "Ben", so matching the
    // selection alone would fail. Matched in its paragraph, \1 is "B" and \2 is "en", and the
    // replacement gives "enB".
    search(QStringLiteral("(?<=met )(\\w)(\\w+)"));
    bar.replaceField()->setText(QStringLiteral("\\2\\1"));
    ASSERT_TRUE(bar.findMatch(false));
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("Ben"));
    bar.replaceCurrent();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Ana met enB.\nBen met ana."));
}

TEST_F(FindBar, RegexDisablesWholeWordAndSelectionFillsTheField)
{
    QTest::mouseClick(bar.regexBox(), Qt::LeftButton);
    EXPECT_FALSE(bar.wholeWordBox()->isEnabled());
    QTest::mouseClick(bar.regexBox(), Qt::LeftButton);
    EXPECT_TRUE(bar.wholeWordBox()->isEnabled());

    // A selection over two paragraphs is not taken into the find field, so this text must survive;
    // the later one, 4 to 7 in one paragraph, replaces it.
    search(QStringLiteral("kept"));
    editor.selectAll(); // two paragraphs
    bar.showBar(false);
    EXPECT_EQ(bar.findField()->text(), QStringLiteral("kept"));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    bar.showBar(true);
    EXPECT_EQ(bar.findField()->text(), QStringLiteral("met"));
    EXPECT_TRUE(bar.replaceField()->hasFocus());
}

TEST_F(FindBar, EscapeHidesAndReturnsFocusToTheEditor)
{
    // The focus starts in the bar, so the editor has it at the end only if Escape hands it over.
    bar.findField()->setFocus();
    QTest::keyClick(&bar, Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(editor.hasFocus());
}

// A paragraph the document editor shows in parts is searched as one: a
// phrase over a cut is found both ways, and replaced, the replacement
// stored as the writer sees it.
class FindAcrossCuts : public iw::test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Set before the document is shown, so that the 229 characters of the word paragraph are
        // split.
        editor.setLongParagraphBound(40);
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words.append(u'w' + QString::number(i));
        body = words.join(u' ') + u"\n\nA short paragraph.";
        id = addDocument(body);
        editor.showDocument(id);
        QCoreApplication::processEvents();
        // The phrase: the last word of the first part and the first word of
        // the second.
        const QTextBlock first = editor.document()->begin();
        const QTextBlock second = first.next();
        // Unless the second block carries on the first, the phrase does not lie over a cut and the
        // tests prove nothing.
        ASSERT_TRUE(
            second.blockFormat().boolProperty(iw::desktop::editor::DocumentEditor::ParagraphGoesOnFromProperty));
        ASSERT_TRUE(first.text().endsWith(u' '));
        const QString before = first.text().trimmed().section(u' ', -1);
        const QString after = second.text().section(u' ', 0, 0);
        phrase = before + u' ' + after;
        // For a first part of 38 characters ending in "w11 ", the phrase starts at 38 - 1 - 3 =
        // 34, the 1 being the space at the part's end. The second part starts at 39, after the
        // paragraph break, so phraseEnd is 42: eight positions for the seven characters of "w11
        // w12".
        phraseStart = first.position() + int(first.text().size()) - 1 - int(before.size());
        phraseEnd = second.position() + int(after.size());
    }

    void search(const QString &text, bool regex)
    {
        bar.findField()->setText(text);
        bar.regexBox()->setChecked(regex);
    }

    FindReplaceBar bar { &editor };
    QString body;
    core::foundation::ContentId id;
    QString phrase;
    int phraseStart = 0;
    int phraseEnd = 0;
};

struct AcrossCutRow
{
    const char *name;
    bool backward;
    bool regex;
    bool wholeWord;
};

class FindAcrossCutsRows : public FindAcrossCuts, public ::testing::WithParamInterface<AcrossCutRow>
{ };

TEST_P(FindAcrossCutsRows, FindsThePhraseOverTheCut)
{
    const AcrossCutRow &row = GetParam();
    search(row.regex ? QString(phrase).replace(u' ', QStringLiteral("\\s")) : phrase, row.regex);
    bar.wholeWordBox()->setChecked(row.wholeWord);
    // Starting from the far end keeps the phrase ahead of the search, so it is found without
    // wrapping and the status stays empty.
    editor.moveCursor(row.backward ? QTextCursor::End : QTextCursor::Start);
    ASSERT_TRUE(bar.findMatch(row.backward));
    EXPECT_EQ(bar.status(), QString());
    EXPECT_EQ(editor.textCursor().selectionStart(), phraseStart);
    EXPECT_EQ(editor.textCursor().selectionEnd(), phraseEnd);
    // From the match on, the other way: the same match is not found again
    // next to itself, and wrapping around comes back to it.
    ASSERT_TRUE(bar.findMatch(row.backward));
    // The phrase occurs once in the body, so a second search in the same direction reaches it only
    // by going round.
    EXPECT_EQ(bar.status(), QStringLiteral("Wrapped"));
    EXPECT_EQ(editor.textCursor().selectionStart(), phraseStart);
}

INSTANTIATE_TEST_SUITE_P(Rows, FindAcrossCutsRows,
    ::testing::Values(AcrossCutRow { "plain_forward", false, false, false },
        AcrossCutRow { "plain_backward", true, false, false },
        AcrossCutRow { "whole_word_forward", false, false, true },
        AcrossCutRow { "whole_word_backward", true, false, true }, AcrossCutRow { "regex_forward", false, true, false },
        AcrossCutRow { "regex_backward", true, true, false }),
    [](const ::testing::TestParamInfo<AcrossCutRow> &named) { return std::string(named.param.name); });

TEST_F(FindAcrossCuts, ReplaceTakesTheMatchOverTheCut)
{
    search(phrase, false);
    bar.replaceField()->setText(QStringLiteral("and"));
    ASSERT_TRUE(bar.findMatch(false));
    EXPECT_EQ(editor.textCursor().selectionStart(), phraseStart);
    bar.replaceCurrent();
    editor.commit();
    EXPECT_EQ(document(id)->body().toStdString(), QString(body).replace(phrase, QStringLiteral("and")).toStdString());
    // The body has no "and" of its own, so a count of one is the replacement.
    EXPECT_EQ(editor.joinedPlainText().count(u"and"), 1);
}

TEST_F(FindAcrossCuts, ReplaceAllExpandsGroupsOverEveryCutInOneStep)
{
    // Every pair of words swapped, many of them over a cut.
    const QString pattern = QStringLiteral("(w\\d+) (w\\d+)");
    search(pattern, true);
    bar.replaceField()->setText(QStringLiteral("\\2 \\1"));
    bar.replaceAll();
    // Sixty words make 30 pairs; "w0 w1" becomes "w1 w0".
    EXPECT_EQ(bar.status(), QStringLiteral("Replaced 30"));
    editor.commit();
    // Qt runs the same pattern over the stored body, which has no cuts, to give the expected text.
    const QString swapped = QString(body).replace(QRegularExpression(pattern), QStringLiteral("\\2 \\1"));
    EXPECT_EQ(document(id)->body().toStdString(), swapped.toStdString());
    // This is the workspace's undo stack, not the editor's own history: the 30 replacements must
    // be one step there.
    workspace->undoStack().undo();
    EXPECT_EQ(document(id)->body().toStdString(), body.toStdString());
}

} // namespace
} // namespace iw::desktop::editor
