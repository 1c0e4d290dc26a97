/*
 * These tests check that merging two entities, or splitting one, changes the project as a single
 * undo step, and that a dialog turned down or left incomplete changes nothing. Each dialog gets an
 * entity id and the workspace, fills its controls from the project, and does its work in accept(),
 * which the tests call directly. The outcome is then read from the dialog's result id, the project
 * and the undo stack. Setup writes straight to the entities and adds no undo steps, so the counts
 * come from the dialogs alone.
 */
#include "desktop/codex/entitymergesplitdialogs.h"

#include "codex/codexfixture.h"

#include "core/undo/undostack.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::codex::MergeEntitiesDialog;
using iw::desktop::codex::SplitEntityDialog;
using iw::test::CodexFixture;

TEST(MergeEntitiesDialog, MovesEveryReferenceToTheTargetAsOneUndoStep)
{
    CodexFixture codex;
    // Dara is the one entity that refers to Aria. A reference is stored as the text of the
    // target's id, which is what the merge has to rewrite.
    auto *dara = iw::test::addEntity(codex.workspace->project(), codex.people, QStringLiteral("Dara"));
    dara->setValue(QStringLiteral("friend"), codex.aria->id().toString());
    // The id is copied because the merge takes Aria out of the project; the later checks look her
    // up by id and not through codex.aria.
    const ContentId aria = codex.aria->id();

    MergeEntitiesDialog dialog(aria, codex.workspace.get());
    // Bram, Cole, Dara: every other entity of the project, by name.
    ASSERT_EQ(dialog.targetCombo()->count(), 3);
    EXPECT_EQ(dialog.targetCombo()->itemText(0), QStringLiteral("Bram"));
    const QListWidget *references = dialog.findChild<QListWidget *>();
    ASSERT_TRUE(references);
    ASSERT_EQ(references->count(), 1);
    EXPECT_TRUE(references->item(0)->text().startsWith(QStringLiteral("Dara — ")));

    dialog.targetCombo()->setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(dialog.mergedInto(), codex.bram->id());
    EXPECT_EQ(codex.workspace->project().object(aria), nullptr);
    EXPECT_EQ(dara->value(QStringLiteral("friend")), codex.bram->id().toString());
    iw::core::undo::UndoStack &stack = codex.workspace->undoStack();
    // Removing Aria and redirecting Dara's reference share one step, so a single undo brings back
    // both.
    EXPECT_EQ(stack.undoCount(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Merge Entity “Aria” into “Bram”"));
    stack.undo();
    EXPECT_NE(codex.workspace->project().object(aria), nullptr);
    EXPECT_EQ(dara->value(QStringLiteral("friend")), aria.toString());
}

TEST(MergeEntitiesDialog, ASingleEntityOffersNoTargetAndNothingRefersToIt)
{
    iw::app::workspace::Workspace workspace;
    const auto category = iw::test::addCategory(workspace.project(), QStringLiteral("People"));
    auto *only = iw::test::addEntity(workspace.project(), category, QString());
    MergeEntitiesDialog dialog(only->id(), &workspace);
    EXPECT_EQ(dialog.targetCombo()->count(), 0);
    EXPECT_FALSE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
    // With no references the list widget is not created at all; a label stands in its place.
    EXPECT_FALSE(dialog.findChild<QListWidget *>());
    bool nothing = false;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        nothing = nothing || label->text() == QStringLiteral("Nothing else refers to this entity.");
    EXPECT_TRUE(nothing);
    // Rejecting leaves the result id null, which is how a caller can tell that no merge took
    // place.
    dialog.reject();
    EXPECT_TRUE(dialog.mergedInto().isNull());
    EXPECT_EQ(workspace.undoStack().undoCount(), 0);
}

TEST(SplitEntityDialog, CopiesTheTickedValuesAndDatesIntoANewEntityAsOneStep)
{
    CodexFixture codex;
    codex.aria->setValue(QStringLiteral("notes"), QStringLiteral("Tall"));
    codex.aria->setValue(QStringLiteral("age"), QStringLiteral("31"));
    codex.aria->setBirthInstant(1440);

    SplitEntityDialog dialog(codex.aria->id(), codex.workspace.get());
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Aria (copy)"));
    // The list has a row for each value Aria holds, here notes and age, and not one for every
    // property her categories declare.
    ASSERT_EQ(dialog.fieldList()->count(), 2);
    EXPECT_TRUE(dialog.copyDatesBox()->isChecked());
    // Only the second row is unticked, so one value should be copied and the other left out.
    dialog.fieldList()->item(1)->setCheckState(Qt::Unchecked);
    dialog.nameEdit()->setText(QStringLiteral("  Young Aria "));
    dialog.accept();

    const auto *created
        = dynamic_cast<const iw::core::entity::Entity *>(codex.workspace->project().object(dialog.createdId()));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name(), QStringLiteral("Young Aria"));
    EXPECT_EQ(created->categoryId(), codex.heroes);
    // The keys are read from the rows, so the test does not depend on which of the two properties
    // is listed first. The dialog can still be read after accept().
    const QString kept = dialog.fieldList()->item(0)->data(Qt::UserRole).toString();
    const QString dropped = dialog.fieldList()->item(1)->data(Qt::UserRole).toString();
    EXPECT_EQ(created->value(kept), codex.aria->value(kept));
    EXPECT_FALSE(created->hasValue(dropped));
    EXPECT_EQ(created->birthInstant(), 1440);
    // The source is untouched.
    EXPECT_EQ(codex.aria->value(QStringLiteral("age")), QStringLiteral("31"));
    EXPECT_EQ(codex.aria->value(QStringLiteral("notes")), QStringLiteral("Tall"));
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 1);
    codex.workspace->undoStack().undo();
    // Undoing the one step removes the new entity again.
    EXPECT_EQ(codex.workspace->project().object(dialog.createdId()), nullptr);
}

TEST(SplitEntityDialog, ABlankNameKeepsTheDialogOpenAndAnUndatedEntityHasNoDateBox)
{
    CodexFixture codex;
    SplitEntityDialog dialog(codex.bram->id(), codex.workspace.get());
    // isHidden() is asked because the dialog is never shown: isVisible() would be false for every
    // control in it.
    EXPECT_TRUE(dialog.copyDatesBox()->isHidden());
    EXPECT_EQ(dialog.fieldList()->count(), 0);
    dialog.nameEdit()->setText(QStringLiteral("   "));
    QString message;
    // The timer has to be set before accept(), which blocks while the message box runs its own
    // event loop. The timer fires inside that loop, notes the text and closes the box so that
    // accept() can return.
    QTimer::singleShot(0, [&message] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text();
            box->close();
        }
    });
    dialog.accept();
    EXPECT_EQ(message, QStringLiteral("Please enter a name for the new entity."));
    // A name of blanks only counts as no name: nothing is created and no undo step is pushed.
    EXPECT_TRUE(dialog.createdId().isNull());
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 0);
}

} // namespace
