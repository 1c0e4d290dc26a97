// The document editor driven as the writer drives it: bodies shown and
// written back, typing through key clicks, the editor's own undo history,
// source mode, embeds and footnote references.

#include "app/events/projectevents.h"
#include "app/sample/sampleproject.h"
#include "core/document/documentcommands.h"
#include "core/undo/undostack.h"
#include "desktop/editor/markdownhighlighter.h"
#include "desktop/editor/proofreadinghighlighter.h"

#include "editortestsupport.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using iw::core::document::BodyFormat;
using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::desktop::editor::DocumentEditor;
using iw::test::EditorTest;

struct RoundTripCase
{
    const char *name;
    const char16_t *body;
    // Empty: the body comes back unchanged. Otherwise the form the editor
    // writes, a difference the dialect defines.
    const char16_t *written = u"";
};

void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class EditorRoundTrip : public EditorTest, public ::testing::WithParamInterface<RoundTripCase>
{ };

TEST_P(EditorRoundTrip, WritesBackTheBodyItWasGiven)
{
    const RoundTripCase &c = GetParam();
    const QString body = QString::fromUtf16(c.body);
    const ContentId id = addDocument(body);
    editor.showDocument(id);
    const QString expected = QString::fromUtf16(c.written).isEmpty() ? body : QString::fromUtf16(c.written);
    EXPECT_EQ(editor.serializeBody().toStdString(), expected.toStdString());
    // Source mode there and back converts the current text, losing nothing.
    editor.setSourceMode(true);
    EXPECT_EQ(editor.toPlainText().toStdString(), expected.toStdString());
    editor.setSourceMode(false);
    EXPECT_EQ(editor.serializeBody().toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Dialect, EditorRoundTrip,
    ::testing::Values(RoundTripCase { "Paragraphs", u"One\n\nTwo" },
        RoundTripCase { "Headings", u"# Title\n\n## Part\n\nText" }, RoundTripCase { "Emphasis", u"a **b** *c* ~~d~~" },
        RoundTripCase { "BulletList", u"- a\n- b" }, RoundTripCase { "NumberedList", u"1. x\n2. y" },
        RoundTripCase { "Quote", u"> q" }, RoundTripCase { "CodeFence", u"```\ncode\n```" },
        RoundTripCase { "Table", u"| a | b |\n| --- | --- |\n| 1 | 2 |" }, RoundTripCase { "Rule", u"a\n\n---\n\nb" },
        RoundTripCase { "Link", u"See [the site](https://example.com)." },
        RoundTripCase { "ObjectLink", u"[Mira](inkwell://object/0b7c1a52-5d43-4b8e-9a0e-1d2c3b4a5f60)" },
        RoundTripCase { "Image", u"![a map](assets/map.png)" }, RoundTripCase { "Embed", u"![[Map of the North]]" },
        RoundTripCase { "EmbedWithSection", u"See ![[Chapter 3#The Duel]] now." },
        RoundTripCase { "EmbedEscapes", u"![[100%25 Sure#Part %23 2]]" },
        RoundTripCase { "FootnoteReferences", u"A[^alpha] b[^beta] c[^alpha]." },
        // A reference is written without the formatting around it.
        RoundTripCase { "FootnoteInItalics", u"*word[^n]*", u"*word*[^n]" },
        RoundTripCase { "AttributeLine", u"{.iw align=center}\nCentred" },
        RoundTripCase { "StyledSpan", u"[t]{.iw bg=#00ff00 u} [2]{.iw sup}" },
        // A number sign is escaped only where it could open a heading.
        RoundTripCase { "Escapes", u"1\\. one \\# two \\*three\\*", u"1\\. one # two \\*three\\*" },
        RoundTripCase { "Empty", u"" }),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST_F(EditorTest, EverySampleBodyComesBackUnchanged)
{
    auto sample = iw::app::sample::buildSampleProject(QDate(2026, 1, 1));
    int checked = 0;
    for (const auto &[id, object] : sample->objects()) {
        const auto *source = dynamic_cast<const Document *>(object.get());
        if (!source || source->body().isEmpty())
            continue;
        const ContentId copy = addDocument(source->body(), source->kind(), source->bodyFormat());
        editor.showDocument(copy);
        // As the "TrailingLineEnd" row above: only line ends after the last
        // paragraph may go.
        QString expected = source->body();
        while (source->kind() != DocumentKind::screenplay && expected.endsWith(u'\n'))
            expected.chop(1);
        EXPECT_EQ(editor.serializeBody().toStdString(), expected.toStdString()) << source->title().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST_F(EditorTest, ShowingAnotherDocumentTakesTheTypingInFirstAndLeavesAnUneditedOneAlone)
{
    const ContentId a = addDocument(u"<p>Legacy <b>bold</b></p>"_qs, DocumentKind::prose, BodyFormat::html);
    const ContentId b = addDocument(u"Second"_qs);
    // Shown and left without an edit: the stored body is not rewritten.
    editor.showDocument(a);
    editor.showDocument(b);
    EXPECT_EQ(document(a)->body(), u"<p>Legacy <b>bold</b></p>"_qs);
    EXPECT_EQ(document(a)->bodyFormat(), BodyFormat::html);
    EXPECT_FALSE(workspace->undoStack().canUndo());

    editor.showDocument(a);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, u" more"_qs);
    QStringList order;
    QObject listening; // the connections end with the test body
    QObject::connect(&editor, &DocumentEditor::documentCommitted, &listening,
        [&order](ContentId id) { order << u"committed "_qs + id.toString(); });
    QObject::connect(&editor, &DocumentEditor::documentShown, &listening,
        [&order](ContentId id) { order << u"shown "_qs + id.toString(); });
    editor.showDocument(b);
    EXPECT_EQ(order, QStringList({ u"committed "_qs + a.toString(), u"shown "_qs + b.toString() }));
    // Typed at the end of the bold word, the text goes on in bold.
    EXPECT_EQ(document(a)->body(), u"Legacy **bold more**"_qs);
    EXPECT_EQ(document(a)->bodyFormat(), BodyFormat::markdown);
    EXPECT_EQ(editor.toPlainText(), u"Second"_qs);
}

TEST_F(EditorTest, TypingIsTheEditorsOwnHistoryUntilACommitMakesItOneProjectStep)
{
    const ContentId id = showNew(u"It was *late*."_qs);
    const QString before = editor.serializeBody();
    ASSERT_FALSE(workspace->isModified());
    QSignalSpy pending(&editor, &DocumentEditor::pendingEditsChanged);
    QTest::keyClicks(&editor, u" At night"_qs);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, u"Then dawn."_qs);
    const QString typed = editor.serializeBody();
    EXPECT_EQ(typed, u"It was *late*. At night\n\nThen dawn."_qs);
    // Nothing reaches the project's stack yet; the project knows it is dirty.
    EXPECT_FALSE(workspace->undoStack().canUndo());
    EXPECT_TRUE(workspace->isModified());
    EXPECT_TRUE(editor.hasPendingEdits());
    ASSERT_EQ(pending.count(), 1);
    // Until the commit the model keeps the old body.
    EXPECT_EQ(document(id)->body(), before);

    while (editor.document()->isUndoAvailable())
        editor.undo();
    EXPECT_EQ(editor.serializeBody(), before);
    while (editor.document()->isRedoAvailable())
        editor.redo();
    EXPECT_EQ(editor.serializeBody(), typed);

    // The commit is one step of the project's, and the text's own history
    // ends there.
    editor.commit();
    EXPECT_EQ(document(id)->body(), typed);
    EXPECT_FALSE(editor.hasPendingEdits());
    EXPECT_EQ(workspace->undoStack().undoCount(), 1);
    EXPECT_EQ(workspace->undoStack().undoText(), u"Typing in “%1”"_qs.arg(document(id)->title()));
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    // A commit with nothing typed since adds nothing.
    editor.commit();
    EXPECT_EQ(workspace->undoStack().undoCount(), 1);

    // Undone from the project's history, the editor shows the text before,
    // with the cursor kept where it can be.
    workspace->undoStack().undo();
    EXPECT_EQ(document(id)->body(), before);
    EXPECT_EQ(editor.serializeBody(), before);
    EXPECT_LE(editor.textCursor().position(), editor.document()->characterCount() - 1);
    workspace->undoStack().redo();
    EXPECT_EQ(editor.serializeBody(), typed);
}

TEST_F(EditorTest, AReloadKeepsTheTypingAndLockedDocumentsStayUntouched)
{
    const ContentId id = showNew(u"Kept"_qs);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, u" too"_qs);
    editor.reloadDocument();
    EXPECT_EQ(editor.toPlainText(), u"Kept too"_qs);
    EXPECT_EQ(document(id)->body(), u"Kept too"_qs);
    // The cursor stays where the writer left it.
    EXPECT_EQ(editor.textCursor().position(), 8);

    document(id)->setLocked(true);
    editor.reloadDocument();
    EXPECT_TRUE(editor.isReadOnly());
    QTest::keyClicks(&editor, u" more"_qs);
    editor.commit();
    EXPECT_EQ(document(id)->body(), u"Kept too"_qs);
}

TEST_F(EditorTest, WithoutADocumentTheEditorIsEmptyAndDisabled)
{
    showNew(u"Text"_qs);
    QSignalSpy shown(&editor, &DocumentEditor::documentShown);
    const ContentId missing = ContentId::create();
    editor.showDocument(missing);
    EXPECT_FALSE(editor.isEnabled());
    EXPECT_TRUE(editor.toPlainText().isEmpty());
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).value<ContentId>(), missing);
    // Binding the same workspace again keeps what is shown; another empties
    // the editor.
    const ContentId again = showNew(u"Again"_qs);
    editor.setWorkspace(workspace.get());
    EXPECT_EQ(editor.currentId(), again);
    EXPECT_EQ(editor.toPlainText(), u"Again"_qs);
    editor.setWorkspace(nullptr);
    EXPECT_FALSE(editor.isEnabled());
    EXPECT_TRUE(editor.currentId().isNull());
}

// A change of the shown document from elsewhere (a tool, another panel)
// shows the new text where the writer was; typing not yet committed is
// merged with it, never dropped.
TEST_F(EditorTest, AChangeFromElsewhereIsShownWhereTheWriterWas)
{
    const ContentId id = showNew(u"First line\n\nSecond line\n\nThird line"_qs);
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(5);
    editor.setTextCursor(cursor);
    workspace->undoStack().push(std::make_unique<iw::core::document::SetDocumentBodyCommand>(
        document(id), u"First line\n\nSecond line\n\nThird line, longer"_qs));
    EXPECT_EQ(editor.serializeBody(), u"First line\n\nSecond line\n\nThird line, longer"_qs);
    EXPECT_EQ(editor.textCursor().position(), 5);

    // Typed and not yet committed when the model changes behind the stack's
    // back (another program's change taken in): both stay.
    editor.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&editor, u"Typed "_qs);
    document(id)->setBody(u"First line\n\nSecond line\n\nThird line, changed"_qs);
    workspace->events().catchUp();
    const QString shown = editor.serializeBody();
    EXPECT_TRUE(shown.startsWith(u"Typed First line"_qs)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"Third line, changed"_qs)) << shown.toStdString();
    EXPECT_TRUE(editor.hasPendingEdits());
    editor.commit();
    EXPECT_EQ(document(id)->body(), shown);
}

// Another program's save read while the writer typed replaces the project
// whole: what was typed and not yet committed stays, merged with the new
// body, and is still to be saved.
TEST_F(EditorTest, TypingOutlivesAReplacedProject)
{
    const ContentId id = showNew(u"First line\n\nSecond line"_qs);
    workspace->markModified();
    ASSERT_TRUE(workspace->save().ok());
    {
        auto other = iw::app::workspace::Workspace::open(workspace->folderPath());
        ASSERT_TRUE(other.ok()) << other.message().toStdString();
        (*other)->project().objectAs<Document>(id)->setBody(u"First line\n\nSecond line, changed elsewhere"_qs);
        (*other)->markModified();
        ASSERT_TRUE((*other)->save().ok());
    }
    editor.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&editor, u"Typed "_qs);
    ASSERT_TRUE(editor.hasPendingEdits());

    ASSERT_TRUE(workspace->reloadFromDisk().ok());
    const QString shown = editor.serializeBody();
    EXPECT_TRUE(shown.startsWith(u"Typed First line"_qs)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(u"Second line, changed elsewhere"_qs)) << shown.toStdString();
    EXPECT_TRUE(editor.hasPendingEdits());
    EXPECT_EQ(editor.textCursor().position(), 6);
    editor.commit();
    EXPECT_EQ(document(id)->body(), shown);
}

TEST_F(EditorTest, ScreenplaysStayPlainTextInBothModes)
{
    const QString script = u"INT. MILL - NIGHT\n\nMIRA\nWho's there?"_qs;
    showNew(script, DocumentKind::screenplay);
    EXPECT_EQ(editor.toPlainText(), script);
    QSignalSpy modes(&editor, &DocumentEditor::sourceModeChanged);
    editor.setSourceMode(true);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(editor.toPlainText(), script);
    EXPECT_EQ(editor.markdownHighlighter(), nullptr);
    EXPECT_EQ(editor.serializeBody(), script);
}

TEST_F(EditorTest, SourceModeSwapsTheHighlighters)
{
    showNew(u"# Head\n\nBody"_qs);
    EXPECT_EQ(editor.proofreadingHighlighter()->document(), editor.document());
    editor.setSourceMode(true);
    EXPECT_EQ(editor.toPlainText(), u"# Head\n\nBody"_qs);
    ASSERT_NE(editor.markdownHighlighter(), nullptr);
    EXPECT_EQ(editor.proofreadingHighlighter()->document(), nullptr);
    editor.setSourceMode(false);
    EXPECT_EQ(editor.markdownHighlighter(), nullptr);
    EXPECT_EQ(editor.proofreadingHighlighter()->document(), editor.document());
}

TEST_F(EditorTest, FootnoteReferencesAreNumberedByFirstAppearance)
{
    showNew(u"A[^alpha] b[^beta] c[^alpha]."_qs);
    EXPECT_EQ(editor.footnoteIds(), QStringList({ u"alpha"_qs, u"beta"_qs }));
    EXPECT_EQ(editor.footnoteNumbers().value(u"alpha"_qs), 1);
    EXPECT_EQ(editor.footnoteNumbers().value(u"beta"_qs), 2);
    editor.removeFootnoteRefs(u"alpha"_qs);
    EXPECT_EQ(editor.footnoteNumbers().value(u"beta"_qs), 1);
    EXPECT_EQ(editor.serializeBody(), u"A b[^beta] c."_qs);
    // One step of the editor's history brings both back.
    editor.undo();
    EXPECT_EQ(editor.serializeBody(), u"A[^alpha] b[^beta] c[^alpha]."_qs);

    editor.moveCursor(QTextCursor::End);
    editor.insertFootnoteRef(u"gamma"_qs);
    editor.insertFootnoteRef(QString());
    QTest::keyClicks(&editor, u" end"_qs);
    EXPECT_EQ(editor.serializeBody(), u"A[^alpha] b[^beta] c[^alpha].[^gamma] end"_qs);
    EXPECT_EQ(editor.footnoteNumbers().value(u"gamma"_qs), 3);
}

TEST_F(EditorTest, EmbedsBecomeObjectsAndTypingContinuesAsText)
{
    showNew(u"Before ![[Chapter 3#The Duel]] after"_qs);
    EXPECT_EQ(editor.toPlainText().count(QChar::ObjectReplacementCharacter), 1);
    editor.moveCursor(QTextCursor::End);
    editor.insertEmbed(u"Map of the North"_qs);
    editor.insertEmbed(QString());
    QTest::keyClicks(&editor, u"!"_qs);
    EXPECT_EQ(editor.serializeBody(), u"Before ![[Chapter 3#The Duel]] after![[Map of the North]]!"_qs);
}

TEST_F(EditorTest, TypingOnlyRehighlightsTheChangedParagraph)
{
    QStringList paragraphs;
    for (int i = 0; i < 200; ++i)
        paragraphs << u"Paragraph %1 has a few ordinary words in it."_qs.arg(i);
    showNew(paragraphs.join(u"\n\n"_qs));
    const qint64 before = editor.proofreadingHighlighter()->highlightedBlocks();
    QTest::keyClicks(&editor, u"ab"_qs);
    EXPECT_LE(editor.proofreadingHighlighter()->highlightedBlocks() - before, 4);
}

} // namespace

namespace {

// The count is kept between edits: every kind of change to the shown text
// must let go of it. Each step changes the text and names the count after it.
TEST_F(EditorTest, TheWordCountFollowsEveryChangeOfTheText)
{
    const ContentId three = addDocument(u"one two three"_qs);
    const ContentId two = addDocument(u"alpha beta"_qs);
    const ContentId pooled = addDocument(u"a b c d e f g"_qs);
    struct Step
    {
        const char *name;
        std::function<void()> change;
        int words;
    };
    const std::vector<Step> steps {
        { "shown", [&] { editor.showDocument(three); }, 3 },
        { "typed",
            [&] {
                editor.moveCursor(QTextCursor::End);
                QTest::keyClicks(&editor, u" four"_qs);
            },
            4 },
        { "undone",
            [&] {
                while (editor.document()->isUndoAvailable())
                    editor.undo();
            },
            3 },
        { "another shown", [&] { editor.showDocument(two); }, 2 },
        { "text set", [&] { editor.setPlainText(u"it's a dog\u2019s life"_qs); }, 4 },
        { "cleared", [&] { editor.clear(); }, 0 },
        { "loaded on the pool",
            [&] {
                editor.setLoadOnPoolFrom(0);
                editor.showDocument(pooled);
                ASSERT_TRUE(loadSettles());
            },
            7 },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(editor.wordCount(), step.words);
        // Asked again without a change: the same answer.
        EXPECT_EQ(editor.wordCount(), step.words);
    }
}

// The plain text is read once per change of the characters and shared
// until the next: colouring keeps it, and any change of a character lets
// it go, one that keeps the length too.
TEST_F(EditorTest, ThePlainTextIsKeptUntilACharacterChanges)
{
    showNew(u"one two three"_qs);
    const auto replace = [this](int from, int to, const QString &with) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.insertText(with);
    };
    struct Step
    {
        const char *name;
        std::function<void()> change;
        bool kept;
    };
    const std::vector<Step> steps {
        { "coloured", [&] { editor.rehighlight(); }, true },
        { "one letter for another", [&] { replace(0, 1, u"a"_qs); }, false },
        { "undone", [&] { editor.undo(); }, false },
        { "a word for one as long", [&] { replace(4, 7, u"six"_qs); }, false },
        { "text of the same length set", [&] { editor.setPlainText(u"eno owt eerht"_qs); }, false },
        { "a word typed", [&] { QTest::keyClicks(&editor, u" four"_qs); }, false },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QString before = editor.plainTextSnapshot();
        step.change();
        const QString after = editor.plainTextSnapshot();
        EXPECT_EQ(after, editor.toPlainText());
        EXPECT_EQ(after.constData() == before.constData(), step.kept);
        EXPECT_EQ(editor.joinedPlainText(), editor.toPlainText());
    }
}

} // namespace
