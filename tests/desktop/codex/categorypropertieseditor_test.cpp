/*
 * Drives the category properties editor through its lists and buttons, then checks what the lists
 * show, what the category now stores and what reached the undo stack. The fixture binds the editor
 * to a workspace and selects Heroes before each test; tests about another category call
 * setCategory again. Edits go from a widget through a command into the taxonomy, so undoing on the
 * workspace's stack must restore the stored category.
 */
#include "desktop/codex/categorypropertieseditor.h"

#include "codex/codexfixture.h"

#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/undostack.h"
#include "desktop/codex/propertydialog.h"

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using iw::desktop::codex::CategoryPropertiesEditor;
using iw::test::buttonNamed;
using iw::test::CodexFixture;

// Reads the keys kept under Qt::UserRole + 1 instead of the visible texts, because a row reads
// like "Quest  (text)" and its label can change while the key stays the same.
QStringList keysOf(const QListWidget *list)
{
    QStringList keys;
    for (int row = 0; row < list->count(); ++row)
        keys.append(list->item(row)->data(Qt::UserRole + 1).toString());
    return keys;
}

struct CategoryEditorTest : ::testing::Test
{
    void SetUp() override
    {
        editor.setWorkspace(codex.workspace.get());
        editor.setCategory(codex.heroes);
    }

    // Looks the category up again on each call, so the reference shows the state after the latest
    // command or undo. Heroes must still exist in the project, as the result is dereferenced
    // unchecked.
    const iw::core::taxonomy::Category &heroes() const
    {
        return *codex.workspace->project().taxonomy().category(codex.heroes);
    }

    // Declared before the editor and so destroyed after it: the editor was handed a raw pointer to
    // this fixture's workspace.
    CodexFixture codex;
    CategoryPropertiesEditor editor;
};

TEST_F(CategoryEditorTest, ListsOwnFieldsAndOffersInheritedOnesToDrop)
{
    EXPECT_EQ(keysOf(editor.declaredList()), QStringList { QStringLiteral("quest") });
    EXPECT_EQ(editor.declaredList()->item(0)->text(), QStringLiteral("Quest  (text)"));
    EXPECT_EQ(editor.droppedList()->count(), 8);
    // isHidden() reads the section's own flag. isVisible() would be false in either case, since
    // the editor itself is not shown here.
    EXPECT_TRUE(editor.takenThroughList()->parentWidget()->isHidden());
    // Nothing chosen: only "Add…" acts.
    EXPECT_TRUE(buttonNamed(editor, QStringLiteral("Add…"))->isEnabled());
    EXPECT_FALSE(buttonNamed(editor, QStringLiteral("Edit…"))->isEnabled());
}

TEST_F(CategoryEditorTest, TickingADroppedPropertyExcludesItAndUndoBringsItBack)
{
    QSignalSpy edited(&editor, &CategoryPropertiesEditor::categoryEdited);
    editor.droppedList()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(heroes().excludedKeys(), std::vector<QString> { QStringLiteral("notes") });
    EXPECT_EQ(codex.workspace->undoStack().undoText(), QStringLiteral("Set Dropped Properties of Category “Heroes”"));
    EXPECT_EQ(edited.count(), 1);
    codex.workspace->undoStack().undo();
    EXPECT_TRUE(heroes().excludedKeys().empty());
}

TEST_F(CategoryEditorTest, TakingAPropertyThroughTheEntityAboveOffersItToDrop)
{
    // A category hung under Bram takes nothing until told.
    const auto retinue = iw::test::addCategory(codex.workspace->project(), QStringLiteral("Retinue"));
    // Set directly on the category, without a command, so it adds no step to the undo stack.
    codex.workspace->project().taxonomy().category(retinue)->setParentEntityId(codex.bram->id());
    editor.setCategory(retinue);
    ASSERT_FALSE(editor.takenThroughList()->parentWidget()->isHidden());
    EXPECT_EQ(editor.takenThroughList()->count(), 8);
    EXPECT_EQ(editor.droppedList()->count(), 0);

    editor.takenThroughList()->item(1)->setCheckState(Qt::Checked);
    const auto *category = codex.workspace->project().taxonomy().category(retinue);
    // The list offers the properties in their declared order: row 0 is "notes", row 1 is "age".
    EXPECT_EQ(category->inheritedKeys(), std::vector<QString> { QStringLiteral("age") });
    ASSERT_EQ(editor.droppedList()->count(), 1);
    EXPECT_EQ(editor.droppedList()->item(0)->checkState(), Qt::Unchecked);

    // "Take all" is one command per item that changes.
    const int before = codex.workspace->undoStack().undoCount();
    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Take all")), Qt::LeftButton);
    // Eight properties are offered and "age" was already taken, so 8 - 1 = 7 items change and 7
    // commands are pushed.
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), before + 7);
    EXPECT_EQ(category->inheritedKeys().size(), 8u);
}

TEST_F(CategoryEditorTest, UpAndDownMoveWithinTheListAndStopAtItsEnds)
{
    editor.setCategory(codex.people);
    editor.declaredList()->setCurrentRow(0);
    // Up stays enabled on the first row; the click is simply without effect and pushes nothing.
    ASSERT_TRUE(buttonNamed(editor, QStringLiteral("Up"))->isEnabled());
    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Up")), Qt::LeftButton);
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 0);
    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Down")), Qt::LeftButton);
    EXPECT_EQ(
        keysOf(editor.declaredList()).mid(0, 2), (QStringList { QStringLiteral("age"), QStringLiteral("notes") }));
    // The selection follows the moved property from row 0 to row 1, so a further click would move
    // the same one.
    EXPECT_EQ(editor.declaredList()->currentRow(), 1);
    EXPECT_EQ(codex.workspace->undoStack().undoText(), QStringLiteral("Move Property “Notes” of Category “People”"));
    // Row 7 is the last of People's eight properties, so Down has nowhere to go and the count
    // stays at 1.
    editor.declaredList()->setCurrentRow(7);
    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Down")), Qt::LeftButton);
    EXPECT_EQ(codex.workspace->undoStack().undoCount(), 1);
}

TEST_F(CategoryEditorTest, AddingANameOfAnExistingPropertyRedefinesIt)
{
    editor.setCategory(codex.people);
    // Queued before the click because the dialog runs its own event loop inside it; the timer
    // fires in that loop, fills in the dialog and closes it.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<iw::desktop::codex::PropertyDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The typed name is trimmed for the label and matched to the existing key without regard
        // to case: "  AGE " becomes the label "AGE" on key "age".
        dialog->findChildren<QLineEdit *>().first()->setText(QStringLiteral("  AGE "));
        dialog->findChildren<QComboBox *>().first()->setCurrentText(QStringLiteral("number"));
        dialog->accept();
    });
    QTest::mouseClick(buttonNamed(editor, QStringLiteral("Add…")), Qt::LeftButton);
    const auto *people = codex.workspace->project().taxonomy().category(codex.people);
    EXPECT_EQ(people->fields().size(), 8u);
    EXPECT_EQ(people->field(QStringLiteral("age"))->label(), QStringLiteral("AGE"));
    EXPECT_EQ(codex.workspace->undoStack().undoText(), QStringLiteral("Edit Property “AGE” of Category “People”"));
    codex.workspace->undoStack().undo();
    EXPECT_EQ(people->field(QStringLiteral("age"))->label(), QStringLiteral("Age"));
}

TEST_F(CategoryEditorTest, NoCategoryLeavesEveryListEmptyAndEveryButtonOff)
{
    // A newly created id matches no category in the project, which the editor treats as nothing
    // selected.
    editor.setCategory(iw::core::foundation::CategoryId::create());
    EXPECT_EQ(editor.declaredList()->count(), 0);
    EXPECT_FALSE(buttonNamed(editor, QStringLiteral("Add…"))->isEnabled());
    EXPECT_TRUE(editor.droppedList()->parentWidget()->isHidden());
}

} // namespace
