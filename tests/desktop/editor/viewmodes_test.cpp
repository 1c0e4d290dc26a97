// Fonts, zoom, page view, focus mode and centred caret; entity links,
// mentions and name completion.

#include "core/content/objectlink.h"
#include "core/entity/entity.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include "editortestsupport.h"

#include <QtCore/QStringListModel>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace {

using iw::core::document::DocumentKind;
using iw::core::foundation::ContentId;
using iw::desktop::editor::DocumentEditor;
using iw::test::EditorTest;

TEST_F(EditorTest, ZoomStaysWithinItsBoundsAndSourceModeUsesAFixedFont)
{
    editor.setEditorFont(u"Serif"_qs, 10);
    showNew(u"Text"_qs);
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 10);
    // With 25 calls reaching 48, a call must count for more than one step. The surplus shows that
    // the value stops at the bound.
    for (int i = 0; i < 25; ++i)
        editor.zoomIn();
    EXPECT_EQ(editor.zoomSteps(), 48);
    editor.resetZoom();
    for (int i = 0; i < 25; ++i)
        editor.zoomOut();
    EXPECT_EQ(editor.zoomSteps(), -6);
    // The steps are points added to the font size: 10 - 6 = 4.
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 4);
    editor.resetZoom();

    // The zoom was reset just before, so 12 here and 10 after leaving are the unzoomed sizes of
    // the two modes.
    editor.setSourceMode(true);
    EXPECT_EQ(editor.document()->defaultFont().family(), u"Courier New"_qs);
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 12);
    editor.setSourceMode(false);
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 10);

    // A wheel turn with Ctrl zooms by two points a notch; half a notch scrolls.
    const QPointF centre(editor.viewport()->rect().center());
    // Qt reports 120 units for one notch of a common wheel, so 60 is half a notch and must leave
    // the zoom alone.
    QWheelEvent half(centre, editor.mapToGlobal(centre), QPoint(), QPoint(0, 60), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(editor.viewport(), &half);
    EXPECT_EQ(editor.zoomSteps(), 0);
    // 240 units are two notches, and 2 * 2 gives the 4 steps expected below.
    QWheelEvent two(centre, editor.mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(editor.viewport(), &two);
    EXPECT_EQ(editor.zoomSteps(), 4);
}

TEST_F(EditorTest, PageViewCentresATextColumnWithoutTouchingTheText)
{
    showNew(u"Short."_qs);
    editor.setPageView(true);
    const int w = editor.viewport()->width();
    const int dpi = editor.logicalDpiX();
    // The margin centres a column of 6.5 inches, is at least dpi + 24, and gives way when less
    // than 200 pixels would be left for text. At 96 dpi, a width of 1000 gives max(120, (1000 -
    // 624) / 2) = 188, below the cap of 400; a width of 300 gives 120, capped to 50.
    EXPECT_EQ(editor.pageMargin(), std::min(std::max((w - 200) / 2, 0), std::max(dpi + 24, (w - int(6.5 * dpi)) / 2)));
    EXPECT_GT(editor.document()->pageSize().height(), 0);
    // The layout change must not become an undo step, or the writer's first undo would appear to
    // do nothing.
    EXPECT_FALSE(editor.document()->isUndoAvailable());
    EXPECT_EQ(editor.serializeBody(), u"Short."_qs);
    editor.setPageView(false);
    EXPECT_EQ(editor.pageMargin(), 0);
    // A negative page height is how QTextDocument stands for text without page breaks.
    EXPECT_LT(editor.document()->pageSize().height(), 0);
}

TEST_F(EditorTest, FocusModeDimsTowardTheBase)
{
    // A dark palette tells dimming toward the base apart from simply making text lighter or
    // darker.
    QPalette dark = editor.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    editor.setPalette(dark);
    showNew(u"One.\n\nTwo.\n\nThree."_qs);
    editor.moveCursor(QTextCursor::Start);
    editor.moveCursor(QTextCursor::NextBlock);
    editor.setFocusMode(true);
    const QList<QTextEdit::ExtraSelection> selections = editor.extraSelections();
    // One selection before the caret's paragraph and one after it.
    ASSERT_EQ(selections.size(), 2);
    // Everything but the caret's paragraph, dimmed toward the dark base.
    EXPECT_EQ(selections.at(0).cursor.selectedText(), u"One.\u2029"_qs);
    // selectedText() gives a paragraph break as U+2029. Each break beside the lit paragraph
    // belongs to the dimmed side, so this selection starts with one and the first ends with one.
    EXPECT_EQ(selections.at(1).cursor.selectedText(), u"\u2029Three."_qs);
    // One third of the way from base to text: 30 + (240 - 30) / 3 = 100 in each channel.
    for (const QTextEdit::ExtraSelection &selection : selections)
        EXPECT_EQ(selection.format.foreground().color(), QColor(100, 100, 100));
    // Moving the caret moves the light.
    editor.moveCursor(QTextCursor::End);
    // The caret is in the last paragraph, so there is nothing after it to dim and no empty
    // selection is made.
    ASSERT_EQ(editor.extraSelections().size(), 1);
    EXPECT_EQ(editor.extraSelections().at(0).cursor.selectedText(), u"One.\u2029Two.\u2029"_qs);
    editor.setFocusMode(false);
    EXPECT_TRUE(editor.extraSelections().isEmpty());
}

TEST_F(EditorTest, CentredCaretScrollsTheCaretLineToTheMiddle)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << u"Line %1"_qs.arg(i);
    showNew(lines.join(u"\n\n"_qs));
    editor.moveCursor(QTextCursor::Start);
    for (int i = 0; i < 100; ++i)
        editor.moveCursor(QTextCursor::NextBlock);
    editor.setCenteredCaretMode(true);
    // Turning the mode on is enough to scroll, with no further caret move. The 2 pixels allow for
    // rounding.
    EXPECT_NEAR(editor.cursorRect().top(), editor.viewport()->height() / 2, 2);
}

// Adds one entity with a name and an alias to the project, so that mentions, completion and links
// have something to find.
class MentionTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the workspace is used right below.
        EditorTest::SetUp();
        iw::core::taxonomy::Category people(iw::core::foundation::CategoryId::create(), u"People"_qs);
        // The id is read before the category is moved into the taxonomy.
        const auto category = people.id();
        workspace->project().taxonomy().addCategory(std::move(people));
        auto mira = std::make_unique<iw::core::entity::Entity>(ContentId::create(), category, u"Mira Quell"_qs);
        mira->setAliases({ u"Arden"_qs });
        // Kept before ownership passes to the project, after which mira is null.
        miraId = mira->id();
        workspace->project().addObject(std::move(mira));
        // The entity was added behind the editor's back, so the editor is told to read the names
        // again.
        editor.reloadCodexNames();
    }

    ContentId miraId;
};

TEST_F(MentionTest, MentionsAreFoundAndSteppedThroughWithWrapAround)
{
    showNew(u"Mira Quell met Arden. Later Mira Quell left."_qs);
    editor.refreshMentions();
    // The full name twice and the alias once.
    ASSERT_EQ(editor.mentions().size(), 3u);
    QSignalSpy activated(&editor, &DocumentEditor::entityLinkActivated);
    // From the end there is no later mention, so the next one has to wrap round to position 0.
    editor.moveCursor(QTextCursor::End);
    editor.nextMention();
    EXPECT_EQ(editor.textCursor().selectedText(), u"Mira Quell"_qs);
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
    editor.previousMention();
    // Stepping back from the first mention wraps to the last, the second "Mira Quell", which
    // starts at 28.
    EXPECT_EQ(editor.textCursor().selectionStart(), 28);
    // Each step also announces the entity it landed on, as a click on a link would need no less.
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(0).at(0).value<ContentId>(), miraId);
    // Invented names are words the spell checker knows.
    EXPECT_TRUE(editor.spellChecker().isCorrect(u"Quell"));
}

TEST_F(MentionTest, TheCodexNamesAreReadWithTheFirstDocumentShown)
{
    // Bound with no document shown, a large codex costs nothing yet.
    EXPECT_EQ(editor.completer()->model()->rowCount(), 0);
    showNew(u"Quell"_qs);
    // Two rows for one entity: the name and its alias.
    EXPECT_EQ(editor.completer()->model()->rowCount(), 2);
}

TEST_F(MentionTest, ALinkedSelectionIsWrittenAsAnObjectLink)
{
    showNew(u"the miller"_qs);
    QTextCursor cursor = editor.textCursor();
    // Positions 4 to 10 cover "miller" and leave out the space before it.
    cursor.setPosition(4);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    editor.linkSelectionToObject(miraId);
    // Only the selected words become the link's label; the text before them stays plain.
    EXPECT_EQ(editor.serializeBody(), u"the [miller]("_qs + iw::core::content::objectLink(miraId) + u')');
}

TEST_F(MentionTest, TwoLettersOpenTheNameCompletion)
{
    showNew(QString());
    QTest::keyClicks(&editor, u"A"_qs);
    // One letter would match too many names to be useful, so the popup waits for the second.
    EXPECT_FALSE(editor.completer()->popup()->isVisible());
    QTest::keyClicks(&editor, u"r"_qs);
    EXPECT_TRUE(editor.completer()->popup()->isVisible());
    EXPECT_EQ(editor.completer()->currentCompletion(), u"Arden"_qs);
    // The completion replaces the typed "Ar"; inserted after it, the text would read "ArArden".
    editor.insertCompletion(u"Arden"_qs);
    EXPECT_EQ(editor.toPlainText(), u"Arden"_qs);
    // The popup is a window of its own, so it is closed before the fixture goes away.
    editor.completer()->popup()->hide();
}

} // namespace

namespace {

// Not part of a normal run: grabs the editor in each view mode into the
// folder IW_EDITOR_CAPTURES names, for a person to look at.
TEST_F(EditorTest, DISABLED_CapturesOfTheViewModes)
{
    const QString out = qEnvironmentVariable("IW_EDITOR_CAPTURES");
    // Fails early when the variable is unset, instead of writing the images to the current folder.
    ASSERT_FALSE(out.isEmpty());
    editor.resize(900, 640);
    showNew(u"# The Mill\n\nMira crossed the *narrow* bridge at dusk. She was just tired, and the river "
            u"was loud.[^n1]\n\nThe miller waited by the wheel. He wrxte nothing down.\n\n> A quote "
            u"from the ledger.\n\n- one\n- two"_qs);
    // Two blocks down from the heading is the paragraph about the miller, so focus mode has text
    // to dim on both sides.
    editor.moveCursor(QTextCursor::Start);
    editor.moveCursor(QTextCursor::NextBlock);
    editor.moveCursor(QTextCursor::NextBlock);
    // The format follows from the file suffix. The folder must already exist, as save() does not
    // create it and returns false.
    ASSERT_TRUE(editor.grab().save(QDir(out).filePath(u"prose.png"_qs)));
    editor.setFocusMode(true);
    ASSERT_TRUE(editor.grab().save(QDir(out).filePath(u"focus.png"_qs)));
    // Each mode is switched off before the next, so that every image shows one mode alone.
    editor.setFocusMode(false);
    editor.setPageView(true);
    ASSERT_TRUE(editor.grab().save(QDir(out).filePath(u"page.png"_qs)));
    editor.setPageView(false);
    editor.setSourceMode(true);
    ASSERT_TRUE(editor.grab().save(QDir(out).filePath(u"source.png"_qs)));
}

} // namespace
