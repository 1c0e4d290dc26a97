// The editor keeps the shown text's plain text between edits and patches in
// what each edit changed, rather than reading the whole text again after
// every pause in typing. Whatever the edits, the kept text must be the one
// toPlainText gives: each row is a text and a series of edits, checked with
// a read after every edit (each patch on its own) and with one read after
// all of them (the changed spans of several edits taken together).

#include "app/document/mentionindex.h"
#include "app/markup/markdownhtml.h"
#include "app/style/defaultrules.h"
#include "core/entity/entity.h"
#include "desktop/editor/markdownpreview.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/poolrun.h"
#include "editortestsupport.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QMimeData>
#include <QtCore/QThreadPool>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <semaphore>
#include <tuple>
#include <vector>

namespace {

using iw::desktop::editor::MarkdownPreview;
using iw::desktop::editor::StylePanel;
using iw::test::EditorTest;
using iw::test::kTestBound;
using iw::test::repeated;
using iw::test::TestEditor;

using Step = std::function<void(TestEditor &)>;

Step caretAt(int position)
{
    return [position](TestEditor &editor) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        editor.setTextCursor(cursor);
    };
}

Step select(int from, int to)
{
    return [from, to](TestEditor &editor) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    };
}

// The caret `offset` characters from the start of the paragraph's part
// after its `part`th cut.
Step caretAtPart(std::size_t part, int offset)
{
    return [part, offset](TestEditor &editor) {
        const std::vector<int> starts = editor.paragraphPartStarts();
        ASSERT_GT(starts.size(), part);
        caretAt(starts[part] + offset)(editor);
    };
}

// From `before` characters before the `part`th cut to `after` after it.
Step selectAcrossCut(std::size_t part, int before, int after)
{
    return [part, before, after](TestEditor &editor) {
        const std::vector<int> starts = editor.paragraphPartStarts();
        ASSERT_GT(starts.size(), part);
        select(starts[part] - before, starts[part] + after)(editor);
    };
}

Step type(const QString &text)
{
    return [text](TestEditor &editor) { QTest::keyClicks(&editor, text); };
}

Step key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [key, modifiers](TestEditor &editor) { QTest::keyClick(&editor, key, modifiers); };
}

Step paste(const QString &text)
{
    return [text](TestEditor &editor) {
        QMimeData data;
        data.setText(text);
        editor.insertFromMimeData(&data);
    };
}

QString manyParagraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("Pasted paragraph %1 of the letter.\n\n").arg(i);
    return text;
}

struct EditCase
{
    const char *name;
    QString body;
    std::vector<Step> steps;
};

const QString kShort
    = QStringLiteral("The mill stood by the river.\n\nIts wheel had not turned in years.\n\nNobody asked why.");
const QString kLong = repeated(QStringLiteral("the quiet river bends north "), 12) + QStringLiteral("ends\n\nAfter.");
// A paragraph with no space to cut after: its words go on across the cuts.
const QString kUnbroken
    = QStringLiteral("Before.\n\n") + repeated(QStringLiteral("abcdefgh"), 20) + QStringLiteral(" end");

std::vector<EditCase> editCases()
{
    return {
        { "TypedInsideAParagraph", kShort, { caretAt(9), type(QStringLiteral("old ")) } },
        { "DeletedBothWays", kShort,
            { caretAt(12), key(Qt::Key_Backspace), key(Qt::Key_Backspace), key(Qt::Key_Delete) } },
        { "ReplacedAcrossAParagraphBreak", kShort, { select(20, 40), type(QStringLiteral("X")) } },
        { "ParagraphBreaksTypedAndTakenOut", kShort,
            { caretAt(14), key(Qt::Key_Return), key(Qt::Key_Return), key(Qt::Key_Backspace) } },
        // Each edit lies before, after or across the span of the ones before.
        { "EditsOnEitherSideOfEachOther", kShort,
            { caretAt(60), type(QStringLiteral("aa")), caretAt(3), type(QStringLiteral("bb")), caretAt(70),
                type(QStringLiteral("cc")), select(1, 75), type(QStringLiteral("d")) } },
        { "ReplacedAcrossAPartCut", kLong, { selectAcrossCut(1, 3, 4), type(QStringLiteral("QQ")) } },
        { "TypedAtAndAfterACut", kLong,
            { caretAtPart(0, 0), type(QStringLiteral("at")), caretAtPart(1, 5), key(Qt::Key_Return),
                type(QStringLiteral("new")) } },
        { "PartBreakDeleted", kLong, { caretAtPart(1, 0), key(Qt::Key_Backspace), key(Qt::Key_Backspace) } },
        { "UndoneAndRedone", kShort,
            { caretAt(10), type(QStringLiteral("x")), key(Qt::Key_Return), type(QStringLiteral("yz")),
                [](TestEditor &editor) { editor.undo(); }, [](TestEditor &editor) { editor.undo(); },
                [](TestEditor &editor) { editor.redo(); } } },
        { "UndoneAcrossAPartCut", kLong,
            { selectAcrossCut(2, 5, 5), type(QStringLiteral("joined")), [](TestEditor &editor) { editor.undo(); },
                [](TestEditor &editor) { editor.redo(); } } },
        { "ManyParagraphsPasted", kShort, { caretAt(30), paste(manyParagraphs(300)), caretAt(5), paste(kShort) } },
        { "LineBreakAndNoBreakSpace", kShort,
            { caretAt(8), key(Qt::Key_Return, Qt::ShiftModifier),
                [](TestEditor &editor) { editor.insertTextAtCursor(QString(QChar::Nbsp)); } } },
        // A table's frame brings characters of its own into the text.
        { "TableInsertedAndFilled", kShort,
            { caretAt(30), [](TestEditor &editor) { editor.insertTable(2, 2); }, type(QStringLiteral("cell")),
                key(Qt::Key_Tab), type(QStringLiteral("next")), select(25, 40), key(Qt::Key_Delete) } },
        { "WordAtACutSplitAndJoined", kUnbroken,
            { caretAtPart(0, 0), type(QStringLiteral(" ")), key(Qt::Key_Backspace), caretAtPart(1, 1),
                type(QStringLiteral("x y")), caretAtPart(0, 0), key(Qt::Key_Backspace) } },
        { "WholeTextReplaced", kLong,
            { [](TestEditor &editor) { editor.selectAll(); }, type(QStringLiteral("All new.")) } },
    };
}

class PlainTextSnapshotTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor.setLongParagraphBound(kTestBound);
    }

    // Types the text at the position, as a keystroke does.
    void typeAt(int position, const QString &typed)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        cursor.insertText(typed);
    }

    // Shows the row's text and reads it once, so that the edits after are
    // followed from the text kept.
    void show(const EditCase &row)
    {
        editor.showDocument(addDocument(row.body));
        QCoreApplication::processEvents();
        editor.setFocus();
        ASSERT_EQ(editor.plainTextSnapshot().toStdString(), editor.toPlainText().toStdString());
    }
};

TEST_F(PlainTextSnapshotTest, IsToPlainTextAfterEachEditAndAfterAllOfThem)
{
    for (const EditCase &row : editCases()) {
        SCOPED_TRACE(row.name);
        show(row);
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE(i);
            row.steps[i](editor);
            EXPECT_EQ(editor.plainTextSnapshot().toStdString(), editor.toPlainText().toStdString());
        }
        show(row);
        for (const Step &step : row.steps)
            step(editor);
        EXPECT_EQ(editor.plainTextSnapshot().toStdString(), editor.toPlainText().toStdString());
    }
}

// The word count is kept with the plain text and counted again only around
// what each read patches in: it must be what a fresh count of the same text
// finds, after each edit and after all of them at once.
TEST_F(PlainTextSnapshotTest, WordCountIsAFreshCountAfterEachEditAndAfterAllOfThem)
{
    // The paragraph breaks before the parts taken out, in an editor that
    // has counted nothing yet.
    const auto freshCount = [this] {
        QString joined = editor.toPlainText();
        const std::vector<int> starts = editor.paragraphPartStarts();
        for (auto start = starts.rbegin(); start != starts.rend(); ++start)
            joined.remove(*start - 1, 1);
        TestEditor fresh;
        fresh.setPlainText(joined);
        return fresh.wordCount();
    };
    for (const EditCase &row : editCases()) {
        SCOPED_TRACE(row.name);
        show(row);
        EXPECT_EQ(editor.wordCount(), freshCount());
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            SCOPED_TRACE(i);
            row.steps[i](editor);
            EXPECT_EQ(editor.wordCount(), freshCount());
        }
        show(row);
        EXPECT_EQ(editor.wordCount(), freshCount());
        for (const Step &step : row.steps)
            step(editor);
        EXPECT_EQ(editor.wordCount(), freshCount());
    }
}

// A style check on the pool reads a long text for a while. It takes a copy
// of its own as it starts and lets go of the editor's, so a keystroke
// meanwhile goes into the kept text in the memory it has instead of copying
// all of it on the GUI thread.
TEST_F(PlainTextSnapshotTest, TakesTypingInPlaceWhileAStyleCheckRuns)
{
    editor.showDocument(addDocument(repeated(QStringLiteral("The letter was written by Kara. "), 400)));
    ASSERT_TRUE(loadSettles());
    // The first keystrokes may move the text into memory of its own with
    // room to grow (the mentions found as it was shown share it); then it
    // stays where it is.
    for (const QString &typed : { QStringLiteral("a"), QStringLiteral("b") }) {
        typeAt(5, typed);
        editor.plainTextSnapshot();
    }
    const QChar *kept = editor.plainTextSnapshot().constData();
    typeAt(5, QStringLiteral("c"));
    ASSERT_EQ(editor.plainTextSnapshot().constData(), kept);
    std::binary_semaphore started(0);
    std::binary_semaphore goOn(0);
    StylePanel panel;
    panel.setPoolFrom(0);
    panel.setCheckStarted([&] {
        started.release();
        goOn.acquire();
    });
    panel.setEditor(&editor);
    panel.setCheckStarted({});
    started.acquire();
    typeAt(5, QStringLiteral("y"));
    EXPECT_EQ(editor.plainTextSnapshot().constData(), kept);
    EXPECT_EQ(editor.plainTextSnapshot().toStdString(), editor.toPlainText().toStdString());
    goOn.release();
    panel.joinCheck();
}

// Mentions found in the kept text share it. Once typing has made them stale,
// the pause lets go of them before reading the text, so that the kept text
// takes each keystroke in the memory it has rather than being copied whole,
// a copy that stalls the window for a long text. Found on the GUI thread for
// a short text, on the pool for a long one.
TEST_F(PlainTextSnapshotTest, TakesTypingInPlaceOnceItsMentionsAreFound)
{
    workspace->project().addObject(std::make_unique<iw::core::entity::Entity>(
        iw::core::foundation::ContentId::create(), iw::core::foundation::CategoryId(), QStringLiteral("Mira Quell")));
    editor.reloadCodexNames();
    const QString sentence = QStringLiteral("Mira Quell waited by the mill. ");
    const auto settled = [this] {
        editor.refreshMentions();
        const QDeadlineTimer deadline(std::chrono::minutes(2));
        do {
            iw::desktop::frame::workPool()->waitForDone(int(deadline.remainingTime()));
            QCoreApplication::sendPostedEvents();
        } while (editor.mentionsPending() && !deadline.hasExpired());
        return !editor.mentionsPending();
    };
    const struct
    {
        const char *name;
        QString body;
    } rows[] = {
        { "short text", repeated(sentence, 3) },
        { "long text", repeated(sentence, 4000) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        editor.showDocument(addDocument(row.body));
        ASSERT_TRUE(loadSettles());
        ASSERT_TRUE(settled());
        const QChar *kept = nullptr;
        for (const QString &typed : { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") }) {
            SCOPED_TRACE(typed.toStdString());
            QTextCursor cursor(editor.document());
            cursor.setPosition(5);
            cursor.insertText(typed);
            ASSERT_TRUE(settled());
            // The first keystroke may move the text into memory with room to
            // grow; the ones after find it where it is.
            if (kept) {
                EXPECT_EQ(editor.plainTextSnapshot().constData(), kept);
            }
            kept = editor.plainTextSnapshot().constData();
            EXPECT_EQ(editor.plainTextSnapshot().toStdString(), editor.toPlainText().toStdString());
            const iw::app::document::MentionIndex index(workspace->project(), &workspace->libraries());
            const std::vector<iw::desktop::editor::MentionRange> expected = index.findMentions(editor.toPlainText());
            EXPECT_GE(expected.size(), 2u);
            EXPECT_EQ(editor.mentions(), expected);
        }
    }
}

// A job on the pool (a style check, a Markdown preview, a mentions search)
// may wait in the pool's queue behind long ones. Until it copies the text
// for itself it holds the editor's, which the next read after typing takes
// back from it: the keystroke goes into the kept text in the memory it has
// rather than into a copy of all of it made on the GUI thread, a stall of
// seconds for a long text. Once the pool is free, each reader shows what it
// finds in the text as typed, never what a job taken back found.
TEST_F(PlainTextSnapshotTest, TakesTypingInPlaceWhileItsReadersWaitForThePool)
{
    workspace->project().addObject(std::make_unique<iw::core::entity::Entity>(
        iw::core::foundation::ContentId::create(), iw::core::foundation::CategoryId(), QStringLiteral("Mira Quell")));
    editor.reloadCodexNames();
    // Long enough for the mentions to be searched on the pool.
    editor.showDocument(addDocument(repeated(QStringLiteral("Mira Quell waited by the the mill. "), 4000)));
    ASSERT_TRUE(loadSettles());
    editor.setSourceMode(true);
    ASSERT_TRUE(loadSettles());
    // The first keystrokes may move the text into memory of its own with
    // room to grow; then it stays where it is.
    for (const QString &typed : { QStringLiteral("a"), QStringLiteral("b") }) {
        typeAt(5, typed);
        editor.plainTextSnapshot();
    }
    const QChar *kept = editor.plainTextSnapshot().constData();

    QThreadPool *pool = iw::desktop::frame::workPool();
    const int threads = pool->maxThreadCount();
    std::counting_semaphore<> gate(0);
    for (int i = 0; i < threads; ++i)
        pool->start([&gate] { gate.acquire(); });
    typeAt(5, QStringLiteral("c"));
    editor.refreshMentions();
    EXPECT_TRUE(editor.mentionsPending());
    StylePanel panel;
    panel.setPoolFrom(0);
    panel.setEditor(&editor);
    MarkdownPreview preview;
    preview.setPoolFrom(1);
    preview.show();
    preview.setEditor(&editor);
    EXPECT_EQ(editor.plainTextSnapshot().constData(), kept);
    typeAt(5, QStringLiteral("d"));
    EXPECT_EQ(editor.plainTextSnapshot().constData(), kept);
    EXPECT_EQ(editor.plainTextSnapshot().toStdString(), editor.toPlainText().toStdString());
    gate.release(threads);

    // The pause after the typing, as the readers' timers make it.
    editor.refreshMentions();
    panel.refresh();
    preview.refresh();
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    do {
        pool->waitForDone(int(deadline.remainingTime()));
        QCoreApplication::sendPostedEvents();
    } while (editor.mentionsPending() && !deadline.hasExpired());
    ASSERT_FALSE(editor.mentionsPending());
    panel.joinCheck();
    preview.joinRender();
    QCoreApplication::sendPostedEvents();
    const QString text = editor.toPlainText();
    const iw::app::document::MentionIndex index(workspace->project(), &workspace->libraries());
    EXPECT_EQ(editor.mentions(), index.findMentions(text));
    std::vector<iw::app::style::StyleIssue> expected
        = iw::app::style::runStyleRules(iw::app::style::defaultStyleRules(), text);
    ASSERT_FALSE(expected.empty());
    const auto where = [](const std::vector<iw::app::style::StyleIssue> &issues) {
        std::vector<std::tuple<qsizetype, qsizetype, int>> places;
        for (const iw::app::style::StyleIssue &issue : issues)
            places.emplace_back(issue.start, issue.length, issue.kind);
        std::sort(places.begin(), places.end());
        return places;
    };
    EXPECT_EQ(where(panel.issues()), where(expected));
    QTextDocument rendered;
    rendered.setHtml(iw::app::markup::markdownToHtml(text));
    EXPECT_EQ(preview.browser()->document()->toPlainText().toStdString(), rendered.toPlainText().toStdString());

    // Done, none of them holds the editor's text any more: the keystroke
    // after the pause goes into it in place as well.
    typeAt(5, QStringLiteral("e"));
    EXPECT_EQ(editor.plainTextSnapshot().constData(), kept);
    EXPECT_EQ(editor.plainTextSnapshot().toStdString(), editor.toPlainText().toStdString());
}

} // namespace
