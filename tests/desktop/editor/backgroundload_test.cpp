// A long body is made into a text document on the pool: meanwhile the
// editor is empty, read-only and says it is loading, nothing is typed or
// committed into the stored body, a document chosen meanwhile is the one
// that ends up shown, and the text that arrives is the text a load on the
// spot shows.

#include "app/document/documentediting.h"
#include "app/persistence/projectfolder.h"
#include "core/undo/undostack.h"
#include "desktop/editor/markdownhighlighter.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktop/frame/poolrun.h"
#include "editortestsupport.h"

#include <QtCore/QThreadPool>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

using iw::core::document::Document;
using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::desktop::editor::DocumentEditor;
using iw::test::EditorTest;
using iw::test::TestEditor;

// Bodies longer than this load on the pool in these tests.
constexpr qsizetype kTestLoadBound = 1000;

// A Markdown body of a few thousand characters, every paragraph holding
// `word`, with the kinds of blocks and spans the editor converts.
QString longBody(const QString &word)
{
    QString body = u"# " + word + u" begins\n\n";
    for (int p = 0; p < 40; ++p) {
        body += u"The " + word + u" crossed the *grey* harbour at dawn, **slowly**, paragraph " + QString::number(p)
            + u".\n\n";
        if (p % 10 == 0)
            body += u"- " + word + u" first item\n- second item\n\n";
    }
    body += u"It ends here.[^n1]\n\n[^n1]: A note on the " + word + u'.';
    return body;
}

// Turns the event loop until the editor has checked every paragraph left
// due after the load; false when it did not within a minute.
bool proofreadingSettles(const DocumentEditor &editor)
{
    QElapsedTimer waited;
    waited.start();
    while (editor.proofreadingHighlighter()->hasDue() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !editor.proofreadingHighlighter()->hasDue();
}

// Every block's text, the highlighter's ranges over it and the text's own
// character formats, one line each, for comparing two editors' texts.
QStringList formatsOf(const QTextDocument *text)
{
    QStringList lines;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        lines << u"block " + block.text();
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            lines << u"  shown %1+%2 underline %3 %4 weight %5 colour %6"_qs.arg(QString::number(range.start),
                QString::number(range.length), QString::number(int(range.format.underlineStyle())),
                range.format.underlineColor().name(), QString::number(range.format.fontWeight()),
                range.format.foreground().color().name());
        }
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            lines << u"  text %1+%2 weight %3 italic %4"_qs.arg(QString::number(fragment.fragment().position()),
                QString::number(fragment.fragment().length()), QString::number(format.fontWeight()),
                QString::number(int(format.fontItalic())));
        }
    }
    return lines;
}

class BackgroundLoadTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor.setLoadOnPoolFrom(kTestLoadBound);
    }

    // Waits until the text has arrived and every load started meanwhile has
    // ended and been told, so that a late result had its chance to show.
    void settle()
    {
        ASSERT_TRUE(loadSettles());
        iw::desktop::frame::workPool()->waitForDone(60000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor.isLoading());
    }

    // What an editor that sets the text on the spot writes back for the
    // document, unedited.
    QString shownOnTheSpot(ContentId id)
    {
        TestEditor onTheSpot;
        onTheSpot.setLoadOnPoolFrom(1 << 30);
        onTheSpot.setWorkspace(workspace.get());
        onTheSpot.showDocument(id);
        EXPECT_FALSE(onTheSpot.isLoading());
        const QString written = onTheSpot.serializeBody();
        onTheSpot.setWorkspace(nullptr);
        return written;
    }
};

// Meanwhile the editor shows nothing of the old text or the new, takes no
// keys, says it is loading and has not told anyone the document is shown;
// once the text is in, all of that turns around.
TEST_F(BackgroundLoadTest, WhileLoadingTheEditorIsEmptyReadOnlyAndSaysSo)
{
    showNew(u"A short text shown before."_qs);
    const ContentId id = addDocument(longBody(u"heron"_qs));
    QSignalSpy shown(&editor, &DocumentEditor::documentShown);
    editor.showDocument(id);
    ASSERT_TRUE(editor.isLoading());
    EXPECT_EQ(editor.currentId(), id);
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_TRUE(editor.toPlainText().isEmpty());
    EXPECT_EQ(editor.placeholderText(), DocumentEditor::tr("Loading…"));
    EXPECT_EQ(shown.count(), 0);
    settle();
    EXPECT_FALSE(editor.isReadOnly());
    EXPECT_NE(editor.placeholderText(), DocumentEditor::tr("Loading…"));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).value<ContentId>(), id);
    EXPECT_TRUE(editor.toPlainText().startsWith(u"heron begins"_qs));
    EXPECT_EQ(editor.serializeBody(), shownOnTheSpot(id));
    EXPECT_FALSE(editor.hasPendingEdits());
    EXPECT_FALSE(workspace->isModified());
}

struct SwitchCase
{
    const char *name;
    // The documents chosen one after another, by their marker word (empty:
    // none); the first loads on the pool, and the last is to be shown.
    std::vector<QString> chosen;
};

class SwitchDuringLoadTest : public BackgroundLoadTest, public ::testing::WithParamInterface<SwitchCase>
{ };

TEST_P(SwitchDuringLoadTest, TheLastChosenDocumentIsShown)
{
    const QString shortText = u"A short scene about a wren."_qs;
    std::map<QString, ContentId> ids {
        { u"heron"_qs, addDocument(longBody(u"heron"_qs)) },
        { u"otter"_qs, addDocument(longBody(u"otter"_qs)) },
        { u"wren"_qs, addDocument(shortText) },
    };
    QSignalSpy shown(&editor, &DocumentEditor::documentShown);
    const std::vector<QString> &chosen = GetParam().chosen;
    for (const QString &word : chosen) {
        editor.showDocument(word.isEmpty() ? ContentId() : ids.at(word));
        if (&word == &chosen.front()) {
            ASSERT_TRUE(editor.isLoading());
        }
    }
    settle();
    const QString last = chosen.back();
    if (last.isEmpty()) {
        EXPECT_TRUE(editor.currentId().isNull());
        EXPECT_FALSE(editor.isEnabled());
        EXPECT_TRUE(editor.toPlainText().isEmpty());
        return;
    }
    const ContentId lastId = ids.at(last);
    EXPECT_EQ(editor.currentId(), lastId);
    ASSERT_GE(shown.count(), 1);
    EXPECT_EQ(shown.last().at(0).value<ContentId>(), lastId);
    EXPECT_FALSE(editor.isReadOnly());
    const QString text = editor.toPlainText();
    for (const auto &[word, id] : ids)
        EXPECT_EQ(text.contains(word), word == last) << qPrintable(word);
    EXPECT_EQ(editor.serializeBody(), shownOnTheSpot(lastId));
    EXPECT_FALSE(editor.hasPendingEdits());
    EXPECT_FALSE(workspace->isModified());
}

INSTANTIATE_TEST_SUITE_P(Editor, SwitchDuringLoadTest,
    ::testing::Values(SwitchCase { "ToAShortDocument", { u"heron"_qs, u"wren"_qs } },
        SwitchCase { "ToAnotherLongDocument", { u"heron"_qs, u"otter"_qs } },
        SwitchCase { "AwayAndBack", { u"heron"_qs, u"otter"_qs, u"heron"_qs } },
        SwitchCase { "ToNoDocument", { u"heron"_qs, QString() } }),
    [](const ::testing::TestParamInfo<SwitchCase> &row) { return std::string(row.param.name); });

struct WriteCase
{
    const char *name;
    // Done while the text loads; the project is then saved.
    std::function<void(TestEditor &)> act;
    bool sourceMode = false;
};

class WriteDuringLoadTest : public BackgroundLoadTest, public ::testing::WithParamInterface<WriteCase>
{ };

// Whatever the writer or the window does while the text loads, the stored
// body stays byte for byte what it was, in memory and in the saved
// project, and the text that then arrives is the whole of it.
TEST_P(WriteDuringLoadTest, TheStoredBodyStaysWhole)
{
    const QString body = longBody(u"heron"_qs);
    const ContentId id = addDocument(body);
    workspace->markModified();
    ASSERT_TRUE(workspace->save().ok());
    editor.showDocument(id);
    editor.setFocus();
    ASSERT_TRUE(editor.isLoading());
    GetParam().act(editor);
    ASSERT_TRUE(editor.isLoading());
    editor.commit();
    EXPECT_EQ(editor.serializeBody(), body);
    EXPECT_FALSE(editor.hasPendingEdits());
    EXPECT_FALSE(workspace->isModified());
    ASSERT_TRUE(workspace->save().ok());
    EXPECT_EQ(document(id)->body().toUtf8(), body.toUtf8());
    auto saved = iw::app::persistence::loadProject(folder());
    ASSERT_TRUE(saved.ok());
    ASSERT_NE(saved.value()->objectAs<Document>(id), nullptr);
    EXPECT_EQ(saved.value()->objectAs<Document>(id)->body().toUtf8(), body.toUtf8());

    settle();
    EXPECT_EQ(editor.isSourceMode(), GetParam().sourceMode);
    if (GetParam().sourceMode)
        EXPECT_EQ(editor.toPlainText(), body);
    else
        EXPECT_EQ(editor.serializeBody(), shownOnTheSpot(id));
    editor.commit();
    EXPECT_EQ(document(id)->body().toUtf8(), body.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Editor, WriteDuringLoadTest,
    ::testing::Values(WriteCase { "Commit", [](TestEditor &) {} },
        WriteCase { "TypingAndDeleting",
            [](TestEditor &editor) {
                QTest::keyClicks(&editor, u"typed"_qs);
                QTest::keyClick(&editor, Qt::Key_Backspace);
                QTest::keyClick(&editor, Qt::Key_Return);
            } },
        WriteCase { "PastedText", [](TestEditor &editor) { editor.insertTextAtCursor(u"pasted"_qs); } },
        WriteCase { "SourceModeSwitched", [](TestEditor &editor) { editor.setSourceMode(true); }, true },
        WriteCase { "Reloaded", [](TestEditor &editor) { editor.reloadDocument(); } }),
    [](const ::testing::TestParamInfo<WriteCase> &row) { return std::string(row.param.name); });

// A change stored while the text loads (an undo, a tool, another program's
// save taken in) is what the editor shows once it is in.
TEST_F(BackgroundLoadTest, AChangeStoredWhileLoadingIsShownWhenTheTextArrives)
{
    const ContentId id = addDocument(longBody(u"heron"_qs));
    editor.showDocument(id);
    ASSERT_TRUE(editor.isLoading());
    const QString changed = longBody(u"otter"_qs);
    ASSERT_TRUE(iw::app::document::commitTyping(workspace->undoStack(), *document(id), changed));
    settle();
    EXPECT_EQ(editor.currentId(), id);
    EXPECT_TRUE(editor.toPlainText().contains(u"otter"_qs));
    EXPECT_FALSE(editor.toPlainText().contains(u"heron"_qs));
    EXPECT_EQ(editor.serializeBody(), shownOnTheSpot(id));
    EXPECT_FALSE(editor.hasPendingEdits());
    editor.commit();
    EXPECT_EQ(document(id)->body(), changed);
}

// The text arrives with its plain text and word count made on the pool;
// they are those an editor showing the text on the spot reads from it, a
// paragraph shown in parts (cut inside a word where it has no space) and
// all, and the first readers share the plain text rather than copy it.
TEST_F(BackgroundLoadTest, TheTextArrivesWithThePlainTextAndCountReadOnTheSpot)
{
    const std::vector<std::pair<const char *, QString>> bodies {
        { "Markdown", longBody(u"heron"_qs) },
        { "OneLongLineWithSpaces", QString(u"the quiet river bends north "_qs).repeated(80) + u"ends"_qs },
        { "OneLongWordWithoutSpaces", QString(u"abcdefghij"_qs).repeated(200) + u" and two more"_qs },
    };
    for (const auto &[name, body] : bodies) {
        SCOPED_TRACE(name);
        const ContentId id = addDocument(body);
        editor.setLongParagraphBound(64);
        editor.showDocument(id);
        ASSERT_TRUE(editor.isLoading());
        settle();
        TestEditor onTheSpot;
        onTheSpot.setLoadOnPoolFrom(1 << 30);
        onTheSpot.setLongParagraphBound(64);
        onTheSpot.setWorkspace(workspace.get());
        onTheSpot.showDocument(id);
        ASSERT_FALSE(onTheSpot.isLoading());
        EXPECT_EQ(editor.toPlainText(), onTheSpot.toPlainText());
        EXPECT_EQ(editor.plainTextSnapshot(), editor.toPlainText());
        EXPECT_EQ(editor.joinedPlainText(), onTheSpot.joinedPlainText());
        EXPECT_EQ(editor.wordCount(), onTheSpot.wordCount());
        EXPECT_EQ(editor.plainTextSnapshot().constData(), editor.plainTextSnapshot().constData());
        onTheSpot.setWorkspace(nullptr);
    }
}

} // namespace

namespace {

struct ColouringCase
{
    const char *name;
    QString body;
    DocumentKind kind = DocumentKind::prose;
    bool sourceMode = false;
    int partBound = 64;
    // Source mode switched on once the text is shown, rather than before.
    bool sourceModeAfterShowing = false;
};

// A paragraph with a misspelling, style issues and emphasis that runs over
// the cuts of a paragraph shown in parts.
const QString kMarked = u"She wrxte **very very slowly across the grey harbour while the gulls were just "
                        u"circling overhead** and *then the tide came in over the old stones.* Teh end."_qs;

class ColouringAfterLoadTest : public BackgroundLoadTest, public ::testing::WithParamInterface<ColouringCase>
{ };

// A text made on the pool is coloured, once every paragraph left due is
// checked, exactly as the same text set on the spot: the underlines, the
// emphasis over the cuts of a paragraph in parts, the source view's marks.
TEST_P(ColouringAfterLoadTest, TheColoursAreThoseOfALoadOnTheSpot)
{
    const ColouringCase &row = GetParam();
    const ContentId id = addDocument(row.body, row.kind);
    editor.setLongParagraphBound(row.partBound);
    if (row.sourceModeAfterShowing) {
        editor.showDocument(id);
        settle();
    }
    editor.setSourceMode(row.sourceMode);
    if (!row.sourceModeAfterShowing)
        editor.showDocument(id);
    ASSERT_TRUE(editor.isLoading());
    settle();
    ASSERT_TRUE(proofreadingSettles(editor));
    EXPECT_EQ(editor.proofreadingHighlighter()->document() == editor.document(), !row.sourceMode);
    EXPECT_GT(editor.document()->blockCount(), 2);
    if (row.sourceMode) {
        // The source arrives coloured, in one pass over it, and is not
        // coloured again once shown.
        ASSERT_NE(editor.markdownHighlighter(), nullptr);
        EXPECT_EQ(editor.markdownHighlighter()->document(), editor.document());
        EXPECT_EQ(editor.markdownHighlighter()->highlightedBlocks(), editor.document()->blockCount());
    }

    TestEditor onTheSpot;
    onTheSpot.resize(700, 500);
    onTheSpot.setLoadOnPoolFrom(1 << 30);
    onTheSpot.setLongParagraphBound(row.partBound);
    onTheSpot.setSourceMode(row.sourceMode);
    onTheSpot.setWorkspace(workspace.get());
    onTheSpot.showDocument(id);
    ASSERT_FALSE(onTheSpot.isLoading());
    ASSERT_TRUE(proofreadingSettles(onTheSpot));
    const QStringList expected = formatsOf(onTheSpot.document());
    // Something is coloured, or the comparison proves nothing.
    EXPECT_TRUE(expected.filter(u"  shown "_qs).size() > 0);
    EXPECT_EQ(formatsOf(editor.document()), expected);
    onTheSpot.setWorkspace(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editor, ColouringAfterLoadTest,
    ::testing::Values(ColouringCase { "ProseInParts", QString(kMarked + u"\n\n"_qs).repeated(8) },
        ColouringCase { "LongProseCheckedInSlices", QString(kMarked + u"\n\n"_qs).repeated(700) + kMarked,
            DocumentKind::prose, false, 100 },
        ColouringCase { "Screenplay", QString(u"INT. HARBOUR - NIGHT\n\nShe wrxte a letter.\n\n"_qs).repeated(40),
            DocumentKind::screenplay },
        ColouringCase {
            "SourceView", QString(kMarked + u"\n\n# Teh heading\n\n"_qs).repeated(8), DocumentKind::prose, true },
        ColouringCase { "SourceViewSwitchedOnOnceShown", QString(kMarked + u"\n\n# Teh heading\n\n"_qs).repeated(8),
            DocumentKind::prose, true, 64, true }),
    [](const ::testing::TestParamInfo<ColouringCase> &row) { return std::string(row.param.name); });

// Right after a long text arrives, while most of it still waits to be
// checked, a typed word is checked at once, and the typing is undone and
// committed as one step, as in a text set on the spot.
TEST_F(BackgroundLoadTest, TypingRightAfterTheLoadIsCheckedAndUndoable)
{
    const QString body = QString(kMarked + u"\n\n"_qs).repeated(700).trimmed();
    const ContentId id = addDocument(body);
    editor.showDocument(id);
    settle();
    ASSERT_TRUE(editor.proofreadingHighlighter()->hasDue());
    const QString before = editor.serializeBody();
    editor.moveCursor(QTextCursor::Start);
    editor.setFocus();
    QTest::keyClicks(&editor, u"Plainly wrxte "_qs);
    const QTextBlock first = editor.document()->firstBlock();
    ASSERT_TRUE(first.text().startsWith(u"Plainly wrxte She"_qs));
    bool underlined = false;
    for (const QTextLayout::FormatRange &range : first.layout()->formats())
        underlined |= range.start == 8 && range.length == 5
            && range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
    EXPECT_TRUE(underlined);
    EXPECT_TRUE(editor.hasPendingEdits());
    while (editor.document()->isUndoAvailable())
        editor.undo();
    EXPECT_EQ(editor.serializeBody(), before);
    QTest::keyClicks(&editor, u"Plainly "_qs);
    editor.commit();
    EXPECT_EQ(document(id)->body(), u"Plainly "_qs + body);
    EXPECT_EQ(workspace->undoStack().undoCount(), 1);
    workspace->undoStack().undo();
    EXPECT_EQ(document(id)->body(), body);
    EXPECT_EQ(editor.serializeBody(), before);
}

} // namespace
