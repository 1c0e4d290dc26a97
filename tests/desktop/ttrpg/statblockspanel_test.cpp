/*
 * Exercises a stat block panel through its widgets and dialogs, then checks the stored block, the
 * list and the undo stack. Blocks come either from the panel's own dialog, which is recorded as an
 * undo step, or from the fixture, which inserts them directly and records none. Text fields commit
 * on Return or on loss of focus, so the tests that type first need an active window. Repeated
 * commits of an unchanged value must leave the step count alone.
 */
#include "desktop/ttrpg/statblockspanel.h"

#include "app/ttrpg/statblocktemplates.h"
#include "core/ttrpg/statblock.h"
#include "core/undo/undostack.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace iw::desktop::ttrpg {
namespace {

using core::foundation::ContentId;
using core::ttrpg::StatBlock;
using core::ttrpg::StatBlockAction;
using core::ttrpg::StatBlockStat;

class StatBlocks : public ::testing::Test
{
protected:
    StatBlocks() { panel.setWorkspace(manuscript.workspace.get()); }
    // Clears an answer that is still armed when a test ends, even one cut short by an ASSERT.
    void TearDown() override { test::stopModalAnswers(); }

    // Gives each block one stat and one action, which the tests address as row 0 of their tables.
    // The project owns the block; the pointer returned is for looking at it and stays usable while
    // the block is in the project.
    StatBlock *addBlock(const QString &title)
    {
        auto block = std::make_unique<StatBlock>(ContentId::create(), title);
        block->setStats({ { QStringLiteral("AC"), QStringLiteral("13") } });
        block->setActions({ { QStringLiteral("Bite"), QStringLiteral("1d6") } });
        StatBlock *added = block.get();
        manuscript.project().addObject(std::move(block));
        panel.refresh();
        return added;
    }

    // Answers the "New Stat Block" dialog with the name and template row.
    void answerNewBlock(const QString &name, int templateRow, bool accept = true)
    {
        // Widgets are found by type, and findChild returns one match, so the name field and the
        // template list must be what it finds for their types.
        test::whenModalOpens<QDialog>([name, templateRow, accept](QDialog *dialog) {
            dialog->findChild<QLineEdit *>()->setText(name);
            dialog->findChild<QComboBox *>()->setCurrentIndex(templateRow);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            // Clicks the real button instead of calling accept or reject, which also tests that
            // the buttons are connected.
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    }

    // Reads the project, not the list widget, so a test can tell a stored block from one that is
    // merely shown. Objects of other types give null here and are skipped.
    std::vector<StatBlock *> blocks() const
    {
        std::vector<StatBlock *> found;
        for (const ContentId id : manuscript.project().objectIds()) {
            if (auto *block = manuscript.project().objectAs<StatBlock>(id))
                found.push_back(block);
        }
        return found;
    }

    // Has to outlive the panel, and members are destroyed in reverse order of declaration.
    test::ManuscriptProject manuscript;
    StatBlocksPanel panel;
};

TEST_F(StatBlocks, EmptyProjectShowsADisabledEditor)
{
    EXPECT_EQ(panel.blockList()->count(), 0);
    EXPECT_EQ(panel.headingLabel()->text(), QStringLiteral("Select or create a stat block"));
    EXPECT_FALSE(panel.systemEdit()->isEnabled());
    EXPECT_FALSE(panel.notesEdit()->isEnabled());
    EXPECT_FALSE(panel.addStatButton()->isEnabled());
}

TEST_F(StatBlocks, NewBlocksFromTemplates)
{
    // Rows of the dialog's template list are taken to follow this order, so one row number picks
    // the choice in the dialog and the template to compare with.
    const std::vector<app::ttrpg::StatBlockTemplate> templates = app::ttrpg::statBlockTemplates();
    struct Case
    {
        const char *name;
        QString typed;
        int row;
        bool accept;
        bool created;
    };
    const Case cases[] = {
        { "first template", QStringLiteral(" Goblin "), 0, true, true },
        { "second template", QStringLiteral("Kobold"), 1, true, true },
        { "custom template", QStringLiteral("Wisp"), 2, true, true },
        { "spaces only", QStringLiteral("   "), 0, true, false },
        { "cancelled", QStringLiteral("Orc"), 0, false, false },
    };
    // The cases share one project and their blocks add up, which is why each compares with the
    // count just before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = blocks().size();
        answerNewBlock(c.typed, c.row, c.accept);
        panel.newStatBlock();
        ASSERT_EQ(blocks().size(), before + (c.created ? 1 : 0));
        if (!c.created)
            continue;
        ASSERT_TRUE(panel.blockList()->currentItem());
        // The list item carries the block's id as text, so the block is found by identity and its
        // title can then be checked independently.
        const StatBlock *block = manuscript.project().objectAs<StatBlock>(
            ContentId::fromString(panel.blockList()->currentItem()->data(Qt::UserRole).toString()));
        ASSERT_TRUE(block);
        const app::ttrpg::StatBlockTemplate &chosen = templates[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(block->title(), c.typed.trimmed());
        EXPECT_EQ(block->system(), chosen.system);
        EXPECT_EQ(block->stats(), chosen.stats);
        EXPECT_EQ(block->actions(), chosen.actions);
        EXPECT_EQ(panel.headingLabel()->text(), c.typed.trimmed());
        EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("New Stat Block “%1”").arg(c.typed.trimmed()));
    }
    // Pins two templates to fixed values. The loop compares blocks with the same list that the
    // panel offers, so it would not notice a reordered list.
    EXPECT_EQ(templates[0].system, QStringLiteral("D&D 5e"));
    EXPECT_TRUE(templates[2].system.isEmpty());
}

TEST_F(StatBlocks, SystemAndNotesCommitOnlyChanges)
{
    StatBlock *goblin = addBlock(QStringLiteral("Goblin"));
    panel.show();
    panel.activateWindow();
    // Commits on leaving a field depend on focus events, which need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_EQ(manuscript.stack().undoCount(), 0); // loading pushes nothing
    panel.systemEdit()->setFocus();
    QTest::keyClicks(panel.systemEdit(), QStringLiteral("D&D 5e"));
    // Return ends the edit and commits it. Pressing it again below, with the text unchanged, must
    // not add a step.
    QTest::keyClick(panel.systemEdit(), Qt::Key_Return);
    EXPECT_EQ(goblin->system(), QStringLiteral("D&D 5e"));
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Edit Stat Block “Goblin”"));
    QTest::keyClick(panel.systemEdit(), Qt::Key_Return);
    EXPECT_EQ(manuscript.stack().undoCount(), 1);

    panel.notesEdit()->setFocus();
    QTest::keyClicks(panel.notesEdit(), QStringLiteral("Sneaky."));
    // A plain text edit takes Return as a new line, so moving the focus elsewhere is what commits
    // the notes.
    panel.blockList()->setFocus();
    EXPECT_EQ(goblin->notes(), QStringLiteral("Sneaky."));
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    // A visit to the field without typing must not be recorded.
    panel.notesEdit()->setFocus();
    panel.blockList()->setFocus();
    EXPECT_EQ(manuscript.stack().undoCount(), 2);

    // A cell edit takes every pending change of the editor.
    panel.statTable()->item(0, 1)->setText(QStringLiteral("15"));
    EXPECT_EQ(goblin->stats(), (std::vector<StatBlockStat> { { QStringLiteral("AC"), QStringLiteral("15") } }));
    EXPECT_EQ(manuscript.stack().undoCount(), 3);
    // Takes back the cell edit alone: the stat returns from 15 to 13 and the steps for system and
    // notes remain, which makes two.
    manuscript.stack().undo();
    panel.refresh();
    EXPECT_EQ(panel.statTable()->item(0, 1)->text(), QStringLiteral("13"));
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    panel.hide();
}

TEST_F(StatBlocks, AddAndRemoveRows)
{
    StatBlock *goblin = addBlock(QStringLiteral("Goblin"));
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.addAction();
    ASSERT_EQ(goblin->actions().size(), 2U);
    // A new action starts with its fields empty.
    EXPECT_EQ(goblin->actions()[1], StatBlockAction {});
    EXPECT_EQ(panel.actionTable()->currentRow(), 1);
    // The cursor lands on the name, the first thing to fill in, with the editor already open for
    // the typing below.
    EXPECT_EQ(panel.actionTable()->currentColumn(), 0);
    auto *editor = panel.actionTable()->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("Claw"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    EXPECT_EQ(goblin->actions()[1].name, QStringLiteral("Claw"));

    const int steps = manuscript.stack().undoCount();
    panel.statTable()->setCurrentCell(-1, -1);
    panel.removeStat();
    // Without a current cell there is nothing to remove, so no empty step may be pushed.
    EXPECT_EQ(manuscript.stack().undoCount(), steps);
    panel.actionTable()->setCurrentCell(0, 0);
    panel.removeAction();
    // "Bite" was row 0. "Claw" moves up and keeps its second field empty, since only its name was
    // typed.
    EXPECT_EQ(goblin->actions(), (std::vector<StatBlockAction> { { QStringLiteral("Claw"), QString() } }));
    panel.addStat();
    // The "AC" from the fixture plus the new row.
    EXPECT_EQ(goblin->stats().size(), 2U);
    EXPECT_EQ(panel.statTable()->currentColumn(), 0);
    panel.hide();
}

TEST_F(StatBlocks, RenameDuplicateAndDelete)
{
    StatBlock *goblin = addBlock(QStringLiteral("Goblin"));
    test::whenModalOpens<QInputDialog>([](QInputDialog *input) {
        // Trimmed, this is the current title, so accepting it changes nothing.
        input->setTextValue(QStringLiteral(" Goblin "));
        input->accept();
    });
    panel.renameSelected();
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
    panel.duplicateSelected();
    EXPECT_EQ(panel.blockList()->currentItem()->text(), QStringLiteral("Goblin (copy)"));
    ASSERT_EQ(blocks().size(), 2U);
    const StatBlock *copy = manuscript.project().objectAs<StatBlock>(
        ContentId::fromString(panel.blockList()->currentItem()->data(Qt::UserRole).toString()));
    ASSERT_TRUE(copy);
    // The copy is an object of its own with equal content; sharing the id would make the two
    // indistinguishable to the project.
    EXPECT_NE(copy->id(), goblin->id());
    EXPECT_EQ(copy->stats(), goblin->stats());

    // Taken after duplicating, so that answering No can be shown to leave both blocks exactly as
    // they were stored.
    const QString before = manuscript.files();
    panel.selectStatBlock(goblin->id());
    test::Told told;
    test::answerMessageBox(QMessageBox::No, &told);
    panel.deleteSelected();
    EXPECT_EQ(told.title, QStringLiteral("Delete Stat Block"));
    EXPECT_EQ(told.text, QStringLiteral("Delete the stat block \"Goblin\"?"));
    EXPECT_EQ(manuscript.files(), before);
    test::answerMessageBox(QMessageBox::Yes);
    panel.deleteSelected();
    // The project and the list are counted separately, because a block could vanish from one and
    // stay in the other.
    EXPECT_EQ(blocks().size(), 1U);
    EXPECT_EQ(panel.blockList()->count(), 1);
}

} // namespace
} // namespace iw::desktop::ttrpg
