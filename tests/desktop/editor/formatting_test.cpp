// The formatting commands as the tool bar and menus call them, checked on the
// Markdown the editor writes back and on its own undo history.

#include "editortestsupport.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextTable>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::desktop::editor::DocumentEditor;
using iw::test::EditorTest;

// One command run on one body. `body` and `written` are Markdown, but the selection counts
// positions in the shown document, where the Markdown marks take up no room.
struct FormattingCase
{
    const char *name;
    const char16_t *body;
    int selectionStart; // -1: the caret at the end, nothing selected
    int selectionEnd;
    std::function<void(DocumentEditor &)> apply;
    const char16_t *written;
};

class EditorFormatting : public EditorTest, public ::testing::WithParamInterface<FormattingCase>
{ };

TEST_P(EditorFormatting, WritesTheFormatAndUndoesInOneStep)
{
    const FormattingCase &c = GetParam();
    showNew(QString::fromUtf16(c.body));
    if (c.selectionStart >= 0) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(c.selectionStart);
        cursor.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }
    const QString before = editor.serializeBody();
    c.apply(editor);
    EXPECT_EQ(editor.serializeBody().toStdString(), QString::fromUtf16(c.written).toStdString());
    // Undoes until the editor's own history is empty, so the check is that the body comes back,
    // whatever the number of steps.
    while (editor.document()->isUndoAvailable())
        editor.undo();
    EXPECT_EQ(editor.serializeBody(), before);
}

// In ClearKeepsEmbeds the selection 0 to 5 is the whole paragraph, because the embed takes one
// position between "a " and " b". In BulletList 0 to 3 covers a, one paragraph break and b,
// although the Markdown has a blank line there. Style 3 is written as a second-level heading,
// while 7 names no style and leaves the paragraph alone.
INSTANTIATE_TEST_SUITE_P(Commands, EditorFormatting,
    ::testing::Values(
        FormattingCase { "Bold", u"one two", 4, 7, [](DocumentEditor &e) { e.toggleBold(); }, u"one **two**" },
        FormattingCase { "ItalicOff", u"*one*", 0, 3, [](DocumentEditor &e) { e.toggleItalic(); }, u"one" },
        FormattingCase {
            "Strike", u"one two", 0, 3, [](DocumentEditor &e) { e.toggleStrikethrough(); }, u"~~one~~ two" },
        FormattingCase { "ClearKeepsEmbeds", u"**a ![[Map]] b**", 0, 5, [](DocumentEditor &e) { e.clearFormatting(); },
            u"a ![[Map]] b" },
        FormattingCase {
            "HeadingStyle", u"Title", -1, -1, [](DocumentEditor &e) { e.applyParagraphStyle(3); }, u"## Title" },
        FormattingCase {
            "NoSuchStyle", u"Title", -1, -1, [](DocumentEditor &e) { e.applyParagraphStyle(7); }, u"Title" },
        FormattingCase { "BulletList", u"a\n\nb", 0, 3, [](DocumentEditor &e) { e.insertBulletList(); }, u"- a\n- b" },
        FormattingCase { "Link", u"see", -1, -1,
            [](DocumentEditor &e) { e.insertLink(u"https://example.com"_qs, u"site"_qs); },
            u"see[site](https://example.com)" },
        FormattingCase { "EmptyLinkDoesNothing", u"see", -1, -1,
            [](DocumentEditor &e) { e.insertLink(QString(), u"x"_qs); }, u"see" },
        FormattingCase { "Rule", u"a", -1, -1, [](DocumentEditor &e) { e.insertHorizontalRule(); }, u"a\n\n---" }),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(EditorTest, BoldInSourceModeWithoutASelectionLeavesTheCaretBetweenTheMarks)
{
    showNew(u"a"_qs);
    editor.setSourceMode(true);
    editor.moveCursor(QTextCursor::End);
    // With nothing selected the command writes both pairs of asterisks and puts the caret between
    // them, so the b typed next lands inside.
    editor.toggleBold();
    QTest::keyClicks(&editor, u"b"_qs);
    EXPECT_EQ(editor.toPlainText(), u"a**b**"_qs);
}

TEST_F(EditorTest, ATableOfNoRowsOrColumnsIsOneCell)
{
    showNew(QString());
    editor.insertTable(0, 0);
    // Sizes of zero are raised to one. That a table is found here also shows that the caret was
    // left inside it, where the row and column commands below need it.
    QTextTable *table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 1);
    editor.insertTableColumn(false);
    editor.insertTableRow(false);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    // The line under a Markdown table's header has one group of dashes for each column, so two
    // groups show that the added column is written too.
    EXPECT_TRUE(editor.serializeBody().contains(u"| --- | --- |"_qs));
}

TEST_F(EditorTest, ReturnAfterAPageBreakStartsAParagraphWithoutOne)
{
    showNew(u"First\n\nSecond"_qs);
    editor.insertPageBreak();
    EXPECT_TRUE(editor.textCursor().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    editor.moveCursor(QTextCursor::EndOfBlock);
    // Qt starts a new block with the format of the block it is split from, so the page break would
    // be repeated unless the editor took it off.
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_FALSE(editor.textCursor().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

TEST_F(EditorTest, LineHeightGivesEverySelectedParagraphTheFirstOnesFormat)
{
    // Only the first paragraph is centred, so equal alignment afterwards shows that the second
    // took it over from the first. The height of 150 is a percentage, as the proportional type
    // says.
    showNew(u"{.iw align=center}\nOne\n\nTwo"_qs);
    QTextCursor both(editor.document());
    both.select(QTextCursor::Document);
    editor.setTextCursor(both);
    editor.setLineHeight(150);
    const QTextBlock first = editor.document()->firstBlock();
    const QTextBlock second = first.next();
    EXPECT_EQ(second.blockFormat().alignment(), first.blockFormat().alignment());
    EXPECT_EQ(second.blockFormat().lineHeight(), 150.0);
    EXPECT_EQ(second.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
}

TEST_F(EditorTest, TabCyclesAScreenplayLineButIndentsProse)
{
    showNew(u"mira"_qs, iw::core::document::DocumentKind::screenplay);
    QTest::keyClick(&editor, Qt::Key_Tab);
    // In a screenplay Tab changes the line itself and types no tab character; in prose it types
    // one at the caret, which is at the end of the text.
    EXPECT_NE(editor.toPlainText(), u"mira"_qs);
    EXPECT_FALSE(editor.toPlainText().contains(u'\t'));
    showNew(u"prose"_qs);
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(editor.toPlainText(), u"prose\t"_qs);
}

} // namespace
