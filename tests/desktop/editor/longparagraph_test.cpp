// A paragraph longer than the editor lays out at once is shown in parts,
// and the parts are invisible to everything that reads the text: written
// back unedited it is the stored body byte for byte, an edit anywhere in it
// (at a cut too) stores exactly that edit, the word count and the plain
// text are those of the whole paragraph, and undo brings the stored body
// back. Each row is one kind of long paragraph, shown with a bound of 64
// characters.

#include "core/undo/undostack.h"

#include "editortestsupport.h"

#include <QtGui/QTextBlock>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::editor::DocumentEditor;
using iw::test::EditorTest;
using iw::test::kTestBound;
using iw::test::repeated;

struct LongParagraphCase
{
    const char *name;
    // The body: `before` + `line` + `after`; the long paragraph is the
    // first one shown, `line` its text.
    QString before;
    QString line;
    QString after;
};

const std::vector<LongParagraphCase> &longParagraphCases()
{
    static const std::vector<LongParagraphCase> cases {
        { "WordsWithSpaces", {}, repeated(QStringLiteral("the quiet river bends north "), 12) + u"ends", {} },
        { "NoSpaceAtAll", {}, repeated(QStringLiteral("abcdefghij"), 30), QStringLiteral("\n\nA short one.") },
        { "ListItem", QStringLiteral("- "), repeated(QStringLiteral("a list item runs on "), 14) + u"end",
            QStringLiteral("\n- second item") },
        { "Quote", QStringLiteral("> "), repeated(QStringLiteral("quoted words go on "), 14) + u"end", {} },
        // Accented letters around the cuts, and a run of emoji set off by one
        // letter so that the bound falls between the halves of a pair.
        { "AccentsAtTheCuts", {}, repeated(QStringLiteral("été déjà vu "), 30) + u"fin", {} },
        { "SurrogatePairsWithoutSpaces", {}, u'x' + repeated(QStringLiteral("\U0001F600"), 150), {} },
    };
    return cases;
}

class LongParagraphTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor.setLongParagraphBound(kTestBound);
    }

    // Shows the document and checks it is shown in parts, none longer
    // than the bound, none starting inside a surrogate pair; the starts of
    // the parts of the first paragraph (document positions).
    std::vector<int> showInParts(ContentId id)
    {
        editor.showDocument(id);
        QCoreApplication::processEvents();
        std::vector<int> starts;
        const QTextBlock first = editor.document()->begin();
        for (QTextBlock block = first.next(); block.isValid(); block = block.next()) {
            EXPECT_LE(block.length() - 1, kTestBound);
            EXPECT_FALSE(!block.text().isEmpty() && block.text().front().isLowSurrogate());
            if (block.blockFormat().boolProperty(DocumentEditor::ParagraphGoesOnFromProperty))
                starts.push_back(block.position());
        }
        EXPECT_LE(first.length() - 1, kTestBound);
        EXPECT_GE(starts.size(), 3U);
        return starts;
    }

    // The body with `typed` inserted into the long paragraph at `index` of
    // its text.
    static QString bodyWith(const LongParagraphCase &c, qsizetype index, const QString &typed)
    {
        QString line = c.line;
        line.insert(index, typed);
        return c.before + line + c.after;
    }

    QString storedBody(ContentId id) const { return document(id)->body(); }
};

TEST_F(LongParagraphTest, UneditedTheWholeParagraphIsReadAndWrittenBack)
{
    for (const LongParagraphCase &c : longParagraphCases()) {
        SCOPED_TRACE(c.name);
        const QString body = c.before + c.line + c.after;
        const ContentId id = addDocument(body);
        // The same document in an editor that shows it whole.
        iw::test::TestEditor whole;
        whole.setWorkspace(workspace.get());
        whole.showDocument(id);
        showInParts(id);
        EXPECT_EQ(editor.serializeBody().toStdString(), body.toStdString());
        EXPECT_EQ(editor.joinedPlainText().toStdString(), whole.toPlainText().toStdString());
        EXPECT_EQ(editor.wordCount(), whole.wordCount());
        whole.setWorkspace(nullptr);
        // A letter typed and taken back: the commit writes the stored bytes.
        editor.moveCursor(QTextCursor::End);
        QTest::keyClicks(&editor, QStringLiteral("x"));
        QTest::keyClick(&editor, Qt::Key_Backspace);
        ASSERT_TRUE(editor.hasPendingEdits());
        editor.commit();
        EXPECT_EQ(storedBody(id).toStdString(), body.toStdString());
    }
}

TEST_F(LongParagraphTest, AnEditAtACutOrInsideAPartStoresOnlyThatEdit)
{
    // Where the caret goes: the index of a part's start (a cut), counted in
    // the parts' starts, and how far after it.
    struct Place
    {
        const char *name;
        int part;
        int offset;
    };
    const std::vector<Place> places { { "AtTheStartOfAPart", 1, 0 }, { "AtTheEndOfAPart", 2, -1 },
        { "InsideAPart", 1, 5 } };
    for (const LongParagraphCase &c : longParagraphCases()) {
        for (const Place &place : places) {
            SCOPED_TRACE(std::string(c.name) + ", " + place.name);
            const QString body = c.before + c.line + c.after;
            const ContentId id = addDocument(body);
            const std::vector<int> starts = showInParts(id);
            ASSERT_GT(starts.size(), std::size_t(place.part));
            // A document position inside the paragraph, and the index in its
            // text: each paragraph break before it is not the text's.
            const int position = starts[std::size_t(place.part)] + place.offset;
            const auto breaksBefore = std::count_if(starts.begin(), starts.end(), [&](int s) { return s <= position; });
            qsizetype index = position - breaksBefore;
            QTextCursor cursor(editor.document());
            cursor.setPosition(position);
            // Never between the halves of a pair: the caret goes after both.
            if (index > 0 && c.line.at(index).isLowSurrogate()) {
                cursor.setPosition(position + 1);
                ++index;
            }
            editor.setTextCursor(cursor);
            QTest::keyClicks(&editor, QStringLiteral("Q"));
            editor.commit();
            EXPECT_EQ(storedBody(id).toStdString(), bodyWith(c, index, QStringLiteral("Q")).toStdString());
            workspace->undoStack().undo();
            QCoreApplication::processEvents();
            EXPECT_EQ(storedBody(id).toStdString(), body.toStdString());
            EXPECT_EQ(editor.serializeBody().toStdString(), body.toStdString());
        }
    }
}

TEST_F(LongParagraphTest, AParagraphBreakTypedAtACutOrInsideAPartIsKept)
{
    const LongParagraphCase &c = longParagraphCases().front();
    for (const int offset : { 0, 7 }) {
        SCOPED_TRACE(offset);
        const ContentId id = addDocument(c.line);
        const std::vector<int> starts = showInParts(id);
        QTextCursor cursor(editor.document());
        cursor.setPosition(starts[1] + offset);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_Return);
        editor.commit();
        const qsizetype index = starts[1] + offset - 2;
        const QString expected = c.line.left(index) + u"\n\n" + c.line.mid(index);
        EXPECT_EQ(storedBody(id).toStdString(), expected.toStdString());
    }
}

} // namespace
