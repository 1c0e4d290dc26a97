/*
 * Checks the footnotes panel against a document whose notes and references do not match up: one
 * note is referenced, two are not, and one reference has no note. The fixture gives the editor and
 * the panel the same workspace and document, and the panel the editor as well. The tests then work
 * the panel and read its list, the document's notes and body, and the undo stack, where an
 * addition or a deletion must be a single step.
 */
#include "desktop/editor/footnotespanel.h"

#include "core/undo/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace iw::desktop::editor {
namespace {

using core::document::Footnote;

class FootnotesTest : public ::testing::Test
{
protected:
    FootnotesTest()
    {
        document = manuscript.addDocument(QStringLiteral("Notes"), QStringLiteral("Alpha[^fn2] beta[^fn9] gamma."));
        document->setFootnotes({ { QStringLiteral("fn1"), QStringLiteral("First note"), false },
            { QStringLiteral("fn2"), QStringLiteral("Second note"), true },
            { QStringLiteral("fn3"), QString(70, u'x'), false } });
        editor.setWorkspace(manuscript.workspace.get());
        editor.showDocument(document->id());
        panel.setWorkspace(manuscript.workspace.get());
        panel.setEditor(&editor);
        panel.setDocument(document->id());
    }
    ~FootnotesTest() override
    {
        test::stopModalAnswers();
        editor.setWorkspace(nullptr);
    }

    // Focus leaving the note field, as a click elsewhere gives it.
    void leaveNote()
    {
        // Sent straight to the field and handled before sendEvent returns, so the note needs
        // neither the real focus nor a visible window.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(panel.noteEdit(), &out);
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < panel.noteList()->count(); ++row)
            texts.append(panel.noteList()->item(row)->text());
        return texts;
    }

    test::ManuscriptProject manuscript;
    core::document::Document *document = nullptr;
    DocumentEditor editor;
    FootnotesPanel panel;
};

TEST_F(FootnotesTest, NumbersByReferenceOrderAndListsUnusedNotesAfter)
{
    EXPECT_EQ(panel.headerLabel()->text(), QStringLiteral("Footnotes — Notes"));
    // References are numbered as they come in the text: fn2 is 1, and fn9 is 2 and "(empty)"
    // because it has no note. The notes without a reference follow, and the 70 characters of fn3
    // are cut to 60 and an ellipsis.
    EXPECT_EQ(rows(),
        (QStringList { QStringLiteral("1. Second note [endnote]"), QStringLiteral("2. (empty)"),
            QStringLiteral("(unused) First note"), QStringLiteral("(unused) ") + QString(60, u'x') + u"…" }));
    EXPECT_EQ(panel.selectedFootnoteId(), QStringLiteral("fn2"));
    EXPECT_TRUE(panel.endnoteBox()->isChecked());
}

TEST_F(FootnotesTest, TypingANoteForAMissingFootnoteAppendsItInOneStep)
{
    panel.selectFootnote(QStringLiteral("fn9"));
    const QString before = manuscript.files();
    panel.noteEdit()->setPlainText(QStringLiteral("Ninth"));
    // The typed text is stored on leaving the field, as a fourth note after the three of the
    // fixture.
    leaveNote();
    ASSERT_EQ(document->footnotes().size(), 4U);
    EXPECT_EQ(document->footnotes().back(), (Footnote { QStringLiteral("fn9"), QStringLiteral("Ninth"), false }));
    EXPECT_EQ(manuscript.stack().undoText(), u"Add Footnote to Document “Notes”"_qs);
    EXPECT_EQ(panel.selectedFootnoteId(), QStringLiteral("fn9"));
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);
}

TEST_F(FootnotesTest, TogglingBackAndLeavingUnchangedPushNothing)
{
    leaveNote();
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
    // Leaving an unchanged note pushed nothing, but each change of this box is a step: off and on
    // again makes two, and fn2 ends as the endnote it was.
    panel.endnoteBox()->setChecked(false);
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    panel.endnoteBox()->setChecked(true);
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    EXPECT_TRUE(document->footnotes()[1].endnote);
}

TEST_F(FootnotesTest, AddInsertsAReferenceAndDeleteRemovesIt)
{
    editor.moveCursor(QTextCursor::End);
    panel.addFootnote();
    // The new id is fn4, although the text already refers to an fn9.
    EXPECT_EQ(document->footnotes().back().id, QStringLiteral("fn4"));
    EXPECT_TRUE(editor.footnoteIds().contains(QStringLiteral("fn4")));
    EXPECT_EQ(panel.selectedFootnoteId(), QStringLiteral("fn4"));
    // The reference in the text and the note are one step.
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), u"Add Footnote to Document “Notes”"_qs);
    EXPECT_TRUE(document->body().contains(u"[^fn4]"_qs)) << document->body().toStdString();

    panel.selectFootnote(QStringLiteral("fn2"));
    // The answer is arranged before the call, because deleteFootnote asks in a message box and
    // goes on only once that is answered.
    test::answerMessageBox(QMessageBox::Yes);
    panel.deleteFootnote();
    EXPECT_FALSE(editor.footnoteIds().contains(QStringLiteral("fn2")));
    for (const Footnote &footnote : document->footnotes())
        EXPECT_NE(footnote.id, QStringLiteral("fn2"));
    // One step more than after the addition, though both the note and its reference are gone.
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    EXPECT_EQ(manuscript.stack().undoText(), u"Delete Footnote [^fn2] from Document “Notes”"_qs);
    EXPECT_FALSE(document->body().contains(u"[^fn2]"_qs)) << document->body().toStdString();
}

TEST_F(FootnotesTest, ScreenplaysAndMissingEditorsLimitThePanel)
{
    FootnotesPanel alone;
    alone.setWorkspace(manuscript.workspace.get());
    alone.setDocument(document->id());
    // Without an editor the panel lists just the three stored notes. The row for fn9, which exists
    // only as a reference, is missing, and the first note counts as unused.
    EXPECT_EQ(alone.noteList()->count(), 3);
    EXPECT_TRUE(alone.noteList()->item(0)->text().startsWith(QStringLiteral("(unused) ")));
    EXPECT_FALSE(alone.jumpButton()->isEnabled());
    // With no editor to take the reference, adding does nothing and pushes no step.
    alone.addFootnote();
    EXPECT_EQ(manuscript.stack().undoCount(), 0);

    core::document::Document *script
        = manuscript.addDocument(QStringLiteral("Script"), QString(), {}, core::document::DocumentKind::screenplay);
    alone.setDocument(script->id());
    EXPECT_EQ(alone.headerLabel()->text(), QStringLiteral("Footnotes are not available in a screenplay."));
    EXPECT_FALSE(alone.addButton()->isEnabled());
}

} // namespace
} // namespace iw::desktop::editor
