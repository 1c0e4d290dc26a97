/*
 * Drives the document details panel against a small manuscript project and checks what it shows,
 * what it stores and how many undo steps that takes. A test acts on the panel's own widgets, then
 * compares labels, document values and the project's undo stack. Values set straight on a document
 * reach the panel when it is next given a document or refreshed. Edits go the other way, from a
 * field through the end of editing into the document. Long bodies add a third path, where the word
 * count comes back from the thread pool and is accepted only if nothing has overtaken it.
 */
#include "desktop/editor/documentdetails.h"

#include "core/undo/undostack.h"
#include "desktop/frame/poolrun.h"
#include "desktop/theme/growingtextedit.h"
#include "desktop/theme/propertycard.h"
#include "support/manuscriptproject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace iw::desktop::editor {
namespace {

// Starts each test with "Arrival", three words long, shown in a visible panel, and "Departure"
// beside it as the only document with a point of view. The setup leaves the undo stack empty, so
// tests can compare undo counts with absolute numbers.
class DocumentInfo : public ::testing::Test
{
protected:
    DocumentInfo()
    {
        document = manuscript.addDocument(QStringLiteral("Arrival"), QStringLiteral("One two three."));
        other = manuscript.addDocument(QStringLiteral("Departure"));
        other->setPointOfView(QStringLiteral("Ben"));
        panel.setWorkspace(manuscript.workspace.get());
        panel.setDocument(document->id());
        panel.resize(400, 900);
        // Qt reports a child as visible only when its ancestors are shown, so the progress bar
        // checks depend on this call.
        panel.show();
    }

    // Declared before the panel so that it is destroyed after it: members go in reverse order, and
    // the panel has been handed a raw pointer to this project's workspace.
    test::ManuscriptProject manuscript;
    core::document::Document *document = nullptr;
    core::document::Document *other = nullptr;
    DocumentInspector panel;
};

TEST_F(DocumentInfo, NoDocumentDisablesEveryField)
{
    // A default-constructed id is the null id, which the panel takes as no document.
    panel.setDocument(core::foundation::ContentId());
    EXPECT_FALSE(panel.statusBox()->isEnabled());
    EXPECT_FALSE(panel.synopsisEdit()->isEnabled());
    EXPECT_FALSE(panel.targetBox()->isEnabled());
    EXPECT_EQ(panel.wordCountLabel()->text(), QStringLiteral("0 words"));
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

// Without a document the point-of-view list is not gathered; the next
// document shown gathers it afresh, with views set meanwhile.
TEST_F(DocumentInfo, PointsOfViewAreGatheredForTheDocumentShown)
{
    panel.setDocument(core::foundation::ContentId());
    // The one entry left is the blank choice, so a count of 1 means that no names were gathered.
    EXPECT_EQ(panel.pointOfViewBox()->count(), 1);
    EXPECT_EQ(panel.pointOfViewBox()->currentText(), QString());
    document->setPointOfView(QStringLiteral("Ada"));
    panel.setDocument(other->id());
    // Blank, Ada and Ben. Ada was set directly on the document without telling the panel, so a
    // list kept from before would lack her.
    ASSERT_EQ(panel.pointOfViewBox()->count(), 3);
    EXPECT_EQ(panel.pointOfViewBox()->itemText(1), QStringLiteral("Ada"));
    EXPECT_EQ(panel.pointOfViewBox()->currentText(), QStringLiteral("Ben"));
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

TEST_F(DocumentInfo, RefillShowsTheDocumentAndPushesNothing)
{
    EXPECT_EQ(panel.wordCountLabel()->text(), QStringLiteral("3 words"));
    EXPECT_EQ(panel.tensionBox()->text(), QStringLiteral("Unrated"));
    EXPECT_EQ(panel.targetBox()->text(), QStringLiteral("No target"));
    EXPECT_FALSE(panel.targetProgress()->isVisible());
    // The blank entry plus Ben, who comes from the other document; the choices span the project,
    // not just the document shown.
    ASSERT_EQ(panel.pointOfViewBox()->count(), 2);
    EXPECT_EQ(panel.pointOfViewBox()->itemText(1), QStringLiteral("Ben"));
    panel.refresh();
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

TEST_F(DocumentInfo, PointOfViewChoicesFollowTheShownDocumentsProject)
{
    // No document: the disabled box offers nothing, not even the choices of
    // the project it showed before.
    panel.setDocument(core::foundation::ContentId());
    EXPECT_EQ(panel.pointOfViewBox()->count(), 1);
    test::ManuscriptProject next;
    core::document::Document *scene = next.addDocument(QStringLiteral("Storm"));
    next.addDocument(QStringLiteral("Calm"))->setPointOfView(QStringLiteral("Ada"));
    // A new workspace alone gathers nothing; the list fills once one of its documents is chosen.
    panel.setWorkspace(next.workspace.get());
    EXPECT_EQ(panel.pointOfViewBox()->count(), 1);
    panel.setDocument(scene->id());
    ASSERT_EQ(panel.pointOfViewBox()->count(), 2);
    EXPECT_EQ(panel.pointOfViewBox()->itemText(1), QStringLiteral("Ada"));
    // The local project ends with this test body, before the fixture's panel does, so the panel
    // has to let go of it here.
    panel.setWorkspace(nullptr);
}

// One field's edit through the panel, the undo text expected for it, and a check that the value
// reached the document.
struct FieldRow
{
    const char *name;
    std::function<void(DocumentInspector &)> edit;
    QString label;
    std::function<bool(const core::document::Document &)> stored;
};

class DocumentInfoFields : public DocumentInfo, public ::testing::WithParamInterface<FieldRow>
{ };

// Compares the project's files before the edit and after a single undo, so a side effect that the
// undo leaves behind in them fails the row, whichever field it touched.
TEST_P(DocumentInfoFields, OneEditIsOneStepThatUndoesExactly)
{
    const FieldRow &row = GetParam();
    const QString before = manuscript.files();
    QSignalSpy changed(&panel, &DocumentInspector::documentChanged);
    row.edit(panel);
    EXPECT_TRUE(row.stored(*document));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), row.label);
    EXPECT_EQ(changed.count(), 1);
    // The same value again is no step.
    row.edit(panel);
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);
}

// Selecting everything first makes the typed text replace the old value instead of joining it, and
// Return ends the editing, which is when the field is stored.
void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

INSTANTIATE_TEST_SUITE_P(Rows, DocumentInfoFields,
    ::testing::Values(
        FieldRow { "status_typed",
            [](DocumentInspector &panel) { typeInto(panel.statusBox()->lineEdit(), QStringLiteral("Polished")); },
            u"Edit Status of Document “Arrival”"_qs,
            [](const core::document::Document &d) { return d.status() == QStringLiteral("Polished"); } },
        FieldRow { "point_of_view_typed",
            [](DocumentInspector &panel) { typeInto(panel.pointOfViewBox()->lineEdit(), QStringLiteral("Kara")); },
            u"Edit Point of View of Document “Arrival”"_qs,
            [](const core::document::Document &d) { return d.pointOfView() == QStringLiteral("Kara"); } },
        FieldRow { "tension", [](DocumentInspector &panel) { typeInto(panel.tensionBox(), QStringLiteral("7")); },
            u"Edit Tension of Document “Arrival”"_qs,
            [](const core::document::Document &d) { return d.tensionLevel() == 7; } },
        FieldRow { "target",
            [](DocumentInspector &panel) {
                panel.targetBox()->setValue(2);
                // Setting the value only changes the display; the store waits for this signal,
                // which is emitted by hand because no key or focus change ends the edit.
                Q_EMIT panel.targetBox()->editingFinished();
            },
            u"Edit Word Target of Document “Arrival”"_qs,
            [](const core::document::Document &d) { return d.wordCountTarget() == 2; } },
        FieldRow { "scene_date_on", [](DocumentInspector &panel) { panel.sceneDateBox()->setChecked(true); },
            u"Edit Scene Date of Document “Arrival”"_qs,
            [](const core::document::Document &d) { return d.sceneInstant() == std::optional<qint64>(0); } },
        FieldRow { "synopsis",
            [](DocumentInspector &panel) {
                // Replacing the text leaves it pending, so the signal after it is needed to store
                // it.
                panel.synopsisEdit()->setPlainText(QStringLiteral("Kara arrives."));
                Q_EMIT panel.synopsisEdit()->editingFinished();
            },
            u"Edit Synopsis of Document “Arrival”"_qs,
            [](const core::document::Document &d) { return d.synopsis() == QStringLiteral("Kara arrives."); } }),
    [](const ::testing::TestParamInfo<FieldRow> &named) { return std::string(named.param.name); });

TEST_F(DocumentInfo, TargetBelowTheCountFillsTheBarAndSummariesFollow)
{
    panel.targetBox()->setValue(2);
    EXPECT_EQ(panel.wordCountLabel()->text(), QStringLiteral("3 / 2 words"));
    EXPECT_TRUE(panel.targetProgress()->isVisible());
    // The bar stops at its target: with 3 words against 2 it reads 2, while the label still gives
    // the true count.
    EXPECT_EQ(panel.targetProgress()->value(), 2);
    EXPECT_EQ(manuscript.stack().undoCount(), 0); // nothing stored until editing finishes
    QTest::mouseClick(panel.expandCollapseButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.cards()[2]->isCollapsed());
    // A collapsed card's title carries a summary of its content, here the tension that was never
    // set.
    EXPECT_EQ(panel.cards()[2]->title(), QStringLiteral("Unrated"));
    EXPECT_EQ(panel.expandCollapseButton()->text(), QStringLiteral("Expand All"));
}

// A long body's words are counted on the pool: the count arrives for the
// document still shown, and a count overtaken by another document or by
// the editor's live count is not shown.
TEST_F(DocumentInfo, ALongBodysWordsArriveFromThePoolUnlessOvertaken)
{
    QString body;
    for (int p = 0; p < 6000; ++p)
        body += QStringLiteral("The *grey* harbour lay quiet under the sky at dawn.\n\n");
    // Each paragraph holds ten words, the emphasis marks adding none, which makes 60000.
    const int words = 6000 * 10;
    core::document::Document *longOne = manuscript.addDocument(QStringLiteral("Long"), body);
    // Waiting for the pool is not enough: a result handed back to this thread arrives only when
    // events are processed. Afterwards a late count has had its chance to overwrite the label.
    const auto settle = [] {
        iw::desktop::frame::workPool()->waitForDone(60000);
        QCoreApplication::processEvents();
    };
    panel.setDocument(longOne->id());
    settle();
    EXPECT_EQ(panel.wordCountLabel()->text(), QStringLiteral("%1 words").arg(words));
    // Overtaken by a short document, then by the editor's count.
    panel.setDocument(longOne->id());
    // Follows without settling, so the long body's count may still be under way when the short
    // document takes over.
    panel.setDocument(document->id());
    settle();
    EXPECT_EQ(panel.wordCountLabel()->text(), QStringLiteral("3 words"));
    panel.setDocument(longOne->id());
    panel.setWordCount(7);
    settle();
    EXPECT_EQ(panel.wordCountLabel()->text(), QStringLiteral("7 words"));
}

// The synopsis is left without an end of editing, so the switch itself must store it, and must do
// so while the panel still points at the old document; otherwise the text would land in the new
// one.
TEST_F(DocumentInfo, SwitchingDocumentsStoresThePendingSynopsisFirst)
{
    panel.synopsisEdit()->setPlainText(QStringLiteral("Pending"));
    panel.setDocument(other->id());
    EXPECT_EQ(document->synopsis(), QStringLiteral("Pending"));
    EXPECT_TRUE(other->synopsis().isEmpty());
    EXPECT_EQ(panel.synopsisEdit()->toPlainText(), QString());
}

TEST_F(DocumentInfo, UncheckingTheSceneDateRemovesIt)
{
    document->setSceneInstant(3 * 24 * 60);
    panel.refresh();
    EXPECT_TRUE(panel.sceneDateBox()->isChecked());
    // Days are shown counting from one: 3 * 24 * 60 is 4320 minutes, three whole days after zero,
    // hence day 4.
    EXPECT_EQ(panel.dayBox()->value(), 4);
    EXPECT_TRUE(panel.cards()[3]->title().startsWith(QStringLiteral("4 ")));
    QTest::mouseClick(panel.sceneDateBox(), Qt::LeftButton);
    // Removed means no value at all, which differs from instant 0, the date that ticking the box
    // stores.
    EXPECT_FALSE(document->sceneInstant().has_value());
    EXPECT_EQ(manuscript.stack().undoText(), u"Edit Scene Date of Document “Arrival”"_qs);
}

} // namespace
} // namespace iw::desktop::editor
