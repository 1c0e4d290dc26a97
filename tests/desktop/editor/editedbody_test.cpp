// An edit rewrites only what the writer edited: the stored Markdown of every
// paragraph, heading and list the edit did not reach keeps its bytes, in
// whatever form it was written, and the text written reads as what the
// writer sees. Each row edits one fixture, written in forms the editor would
// write differently, through the real editor.

#include "app/markup/markdownchunks.h"
#include "core/undo/undostack.h"

#include "editortestsupport.h"

#include <QtGui/QTextBlock>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using iw::app::markup::splitMarkdownChunks;
using iw::desktop::editor::DocumentEditor;
using iw::test::EditorTest;

// The fixture's chunks; each but the list is in a form the editor writes
// otherwise (setext headings, underscores, trailing spaces, a line end at
// the end).
const QStringList &storedChunks()
{
    static const QStringList chunks { QStringLiteral("Title\n====="), QStringLiteral("First _soft_ paragraph. "),
        QStringLiteral("* one\n* two"), QStringLiteral("Middle __loud__ paragraph. "), QStringLiteral("Part\n----"),
        QStringLiteral("Last paragraph. ") };
    return chunks;
}

QString storedBody()
{
    return storedChunks().join(QStringLiteral("\n\n")) + u'\n';
}

// Puts the caret at the end of the paragraph holding the text.
void caretAfterBlockWith(DocumentEditor &editor, const QString &text)
{
    QTextCursor cursor = editor.document()->find(text);
    ASSERT_FALSE(cursor.isNull()) << text.toStdString();
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
}

struct EditedBodyCase
{
    const char *name;
    std::function<void(DocumentEditor &)> edit;
    // The stored chunks the edit reaches (by index); every other one stays.
    std::vector<int> touched;
    // What the written body then holds, or lacks.
    const char16_t *holds;
    const char16_t *lacks = nullptr;
};

const std::vector<EditedBodyCase> &editedBodyCases()
{
    static const std::vector<EditedBodyCase> cases {
        { "TypeInOneParagraph",
            [](DocumentEditor &editor) {
                caretAfterBlockWith(editor, QStringLiteral("Middle"));
                QTest::keyClicks(&editor, QStringLiteral(" more"));
            },
            { 3 }, u"paragraph. more" },
        { "AddAParagraph",
            [](DocumentEditor &editor) {
                caretAfterBlockWith(editor, QStringLiteral("Middle"));
                QTest::keyClick(&editor, Qt::Key_Return);
                QTest::keyClicks(&editor, QStringLiteral("Added words"));
            },
            {}, u"\n\nAdded words\n\n" },
        { "DeleteAParagraph",
            [](DocumentEditor &editor) {
                // From the end of the list's last item to the end of the
                // paragraph: the item keeps its format.
                const QTextBlock middle = editor.document()->find(QStringLiteral("Middle")).block();
                QTextCursor cursor(editor.document());
                cursor.setPosition(middle.position() - 1);
                cursor.setPosition(middle.position() + middle.length() - 1, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            },
            { 3 }, u"* two\n\nPart", u"Middle" },
        { "ChangeAHeading",
            [](DocumentEditor &editor) {
                caretAfterBlockWith(editor, QStringLiteral("Part"));
                QTest::keyClicks(&editor, QStringLiteral(" Two"));
            },
            { 4 }, u"Part Two" },
        { "EditInsideAList",
            [](DocumentEditor &editor) {
                caretAfterBlockWith(editor, QStringLiteral("two"));
                QTest::keyClicks(&editor, QStringLiteral(" more"));
            },
            { 2 }, u"two more" },
        { "EditTheLastParagraph",
            [](DocumentEditor &editor) {
                caretAfterBlockWith(editor, QStringLiteral("Last"));
                QTest::keyClicks(&editor, QStringLiteral("Done."));
            },
            { 5 }, u"paragraph.Done." },
    };
    return cases;
}

class EditedBodyTest : public EditorTest
{ };

TEST_F(EditedBodyTest, OnlyTheEditedChunksAreRewritten)
{
    for (const EditedBodyCase &c : editedBodyCases()) {
        SCOPED_TRACE(c.name);
        const QString stored = storedBody();
        const auto id = addDocument(stored);
        editor.showDocument(id);
        editor.setFocus();
        c.edit(editor);
        ASSERT_TRUE(editor.hasPendingEdits());
        const QString shown = editor.serializeBody();
        editor.commit();
        const QString written = document(id)->body();

        // Every chunk the edit did not reach is there as stored, in order.
        const QStringList writtenChunks = splitMarkdownChunks(written).chunks;
        qsizetype at = 0;
        for (int i = 0; i < storedChunks().size(); ++i) {
            if (std::find(c.touched.begin(), c.touched.end(), i) != c.touched.end())
                continue;
            const qsizetype found = writtenChunks.indexOf(storedChunks().at(i), at);
            EXPECT_GE(found, 0) << "untouched chunk " << i << " rewritten in:\n" << written.toStdString();
            at = std::max(found + 1, at);
        }
        const bool lastKept = std::find(c.touched.begin(), c.touched.end(), 5) == c.touched.end();
        EXPECT_EQ(written.endsWith(QStringLiteral("Last paragraph. \n")), lastKept) << written.toStdString();
        // The edited text is right: the written body reads as the text shown.
        EXPECT_EQ(DocumentEditor::editorMarkdownOf(written).toStdString(), shown.toStdString());
        EXPECT_TRUE(written.contains(QString::fromUtf16(c.holds))) << written.toStdString();
        if (c.lacks) {
            EXPECT_FALSE(written.contains(QString::fromUtf16(c.lacks))) << written.toStdString();
        }
        // One step, whose undo gives the stored bytes back.
        ASSERT_TRUE(workspace->undoStack().canUndo());
        workspace->undoStack().undo();
        EXPECT_EQ(document(id)->body().toStdString(), stored.toStdString());
        workspace->undoStack().clear();
    }
}

// A second edit after a commit merges over the body the first one wrote:
// the chunks both left alone still keep their stored bytes.
TEST_F(EditedBodyTest, EditsCommittedInTurnKeepTheChunksNeitherReached)
{
    const auto id = addDocument(storedBody());
    editor.showDocument(id);
    editor.setFocus();
    caretAfterBlockWith(editor, QStringLiteral("Middle"));
    QTest::keyClicks(&editor, QStringLiteral(" more"));
    editor.commit();
    caretAfterBlockWith(editor, QStringLiteral("two"));
    QTest::keyClicks(&editor, QStringLiteral(" more"));
    const QString shown = editor.serializeBody();
    editor.commit();
    const QString written = document(id)->body();
    const QStringList writtenChunks = splitMarkdownChunks(written).chunks;
    for (const int kept : { 0, 1, 4, 5 })
        EXPECT_TRUE(writtenChunks.contains(storedChunks().at(kept))) << kept << ":\n" << written.toStdString();
    EXPECT_TRUE(written.endsWith(QStringLiteral("Last paragraph. \n")));
    EXPECT_EQ(DocumentEditor::editorMarkdownOf(written).toStdString(), shown.toStdString());
}

} // namespace
