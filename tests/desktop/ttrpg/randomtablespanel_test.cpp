/*
 * Puts a random tables panel through what a writer can do with it and compares three things after
 * each action: what the widgets show, what the stored table holds and what the undo stack
 * recorded. The fixture binds one panel to one project, and tables placed straight into that
 * project leave no undo step, so step counts start from zero. Dialog answers have to be armed
 * before the call that opens the dialog. Changes made behind the panel's back, such as an undo or
 * a direct insertion, are followed by a refresh before the widgets are read.
 */
#include "desktop/ttrpg/randomtablespanel.h"

#include "app/ttrpg/randomtableroll.h"
#include "core/project/objectcommands.h"
#include "core/ttrpg/randomtable.h"
#include "core/undo/undostack.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace iw::desktop::ttrpg {
namespace {

using core::foundation::ContentId;
using core::ttrpg::RandomTable;
using core::ttrpg::RandomTableEntry;

class RandomTables : public ::testing::Test
{
protected:
    RandomTables() { panel.setWorkspace(manuscript.workspace.get()); }
    // Runs even when an ASSERT ended the test early, so an answer armed for a dialog that did not
    // open is not carried into the next test.
    void TearDown() override { test::stopModalAnswers(); }

    // Inserts the table without going through the panel, which keeps the undo stack untouched. The
    // returned pointer does not own the table; the project does.
    RandomTable *addTable(const QString &title, std::vector<RandomTableEntry> entries = {})
    {
        auto table = std::make_unique<RandomTable>(ContentId::create(), title);
        table->setEntries(std::move(entries));
        // Taken before the move, because the unique_ptr is null once the project has the table.
        RandomTable *added = table.get();
        manuscript.project().addObject(std::move(table));
        panel.refresh();
        return added;
    }

    // Must be called before the panel method that opens the dialog, since that method does not
    // return until the dialog closes. The text is filled in even for a rejected dialog, so a
    // cancelled case shows that typed text is thrown away.
    void answerText(const QString &text, bool accept = true)
    {
        test::whenModalOpens<QInputDialog>([text, accept](QInputDialog *input) {
            input->setTextValue(text);
            if (accept)
                input->accept();
            else
                input->reject();
        });
    }

    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // names.
    QStringList listedTitles() const
    {
        QStringList titles;
        for (int row = 0; row < panel.tableList()->count(); ++row)
            titles.append(panel.tableList()->item(row)->text());
        return titles;
    }

    // Declared before the panel so that it is destroyed after it; the panel holds a pointer into
    // this project's workspace.
    test::ManuscriptProject manuscript;
    RandomTablesPanel panel;
};

TEST_F(RandomTables, EmptyProjectShowsTheEmptyStateAndADisabledEditor)
{
    // Page 1 is the empty state and page 0 the editor.
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    EXPECT_EQ(panel.headingLabel()->text(), QStringLiteral("Select or create a table"));
    EXPECT_FALSE(panel.outcomeTable()->isEnabled());
    EXPECT_FALSE(panel.rollButton()->isEnabled());
    panel.setWorkspace(nullptr);
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    panel.newTable(); // no workspace: no dialog, nothing
    // The panel was just detached from this project, so a step here would mean it still wrote to
    // its former workspace.
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
}

TEST_F(RandomTables, NewTableNames)
{
    struct Case
    {
        const char *name;
        QString typed;
        bool accept;
        // Expected rows after the dialog closes. The length doubles as the outcome: two titles
        // mean a table was created, one means nothing happened.
        QStringList titles;
    };
    const Case cases[] = {
        { "trimmed and sorted", QStringLiteral("  Loot  "), true,
            { QStringLiteral("Loot"), QStringLiteral("Weather") } },
        { "spaces only", QStringLiteral("   "), true, { QStringLiteral("Weather") } },
        { "cancelled", QStringLiteral("Rumours"), false, { QStringLiteral("Weather") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A project per case keeps the "Loot" of the first case out of the lists expected by the
        // others.
        test::ManuscriptProject project;
        panel.setWorkspace(project.workspace.get());
        auto weather = std::make_unique<RandomTable>(ContentId::create(), QStringLiteral("Weather"));
        project.project().addObject(std::move(weather));
        panel.refresh();
        answerText(c.typed, c.accept);
        panel.newTable();
        EXPECT_EQ(listedTitles(), c.titles);
        // "Weather" was inserted directly and left no step, so a created table gives exactly one
        // and a refused name gives none.
        EXPECT_EQ(project.stack().undoCount(), c.titles.size() == 2 ? 1 : 0);
        if (c.titles.size() == 2) {
            EXPECT_EQ(panel.tableList()->currentItem()->text(), QStringLiteral("Loot"));
            EXPECT_EQ(project.stack().undoText(), QStringLiteral("New Random Table “Loot”"));
        }
        // The local project ends with this iteration. Without the switch back, the panel would
        // keep a pointer to a destroyed workspace.
        panel.setWorkspace(manuscript.workspace.get());
    }
}

TEST_F(RandomTables, UndoingTheOnlyTableReturnsToTheEmptyState)
{
    answerText(QStringLiteral("Loot"));
    panel.newTable();
    EXPECT_EQ(panel.pages()->currentIndex(), 0);
    manuscript.stack().undo();
    // The undo goes straight to the stack, so the panel is brought up to date before its page is
    // read.
    panel.refresh();
    EXPECT_EQ(panel.pages()->currentIndex(), 1);
    EXPECT_EQ(panel.headingLabel()->text(), QStringLiteral("Select or create a table"));
}

// Column 0 holds the weight and column 1 the text. Text that is no number and numbers below one
// are stored as 1, so "-4" and "often" both give 1 while "7" stays 7.
TEST_F(RandomTables, WeightCellsAreStoredAsAtLeastOne)
{
    struct Case
    {
        const char *name;
        QString typed;
        int stored;
    };
    const Case cases[] = {
        { "zero", QStringLiteral("0"), 1 },
        { "negative", QStringLiteral("-4"), 1 },
        { "a word", QStringLiteral("often"), 1 },
        { "a number", QStringLiteral("7"), 7 },
    };
    RandomTable *table = addTable(QStringLiteral("Loot"), { { 3, QStringLiteral("Gold") } });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to weight 3 so that each case is a real change. Otherwise "zero" would leave 1
        // behind, "negative" would store 1 again, and no new step would be pushed.
        table->setEntries({ { 3, QStringLiteral("Gold") } });
        panel.refresh();
        const int before = manuscript.stack().undoCount();
        // Setting an item's text emits the table's change signal, as a finished cell edit does, so
        // no editor has to be opened here.
        panel.outcomeTable()->item(0, 0)->setText(c.typed);
        EXPECT_EQ(table->entries(), (std::vector<RandomTableEntry> { { c.stored, QStringLiteral("Gold") } }));
        EXPECT_EQ(manuscript.stack().undoCount(), before + 1);
        EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Edit Outcomes of “Loot”"));
        // After the reload the cell shows the stored weight instead of the typed text: "often" has
        // become "1".
        panel.refresh();
        EXPECT_EQ(panel.outcomeTable()->item(0, 0)->text(), QString::number(c.stored));
    }
    // The same value again, and reloading, push nothing.
    const int before = manuscript.stack().undoCount();
    panel.outcomeTable()->item(0, 1)->setText(QStringLiteral("Gold"));
    panel.refresh();
    panel.selectTable(table->id());
    EXPECT_EQ(manuscript.stack().undoCount(), before);
}

TEST_F(RandomTables, AddAndRemoveOutcomes)
{
    RandomTable *table = addTable(QStringLiteral("Loot"), { { 2, QStringLiteral("Gold") } });
    panel.show();
    panel.activateWindow();
    // Key presses reach the cell editor dependably only in an active window, so the test stops
    // here if it does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.addOutcome();
    ASSERT_EQ(table->entries().size(), 2U);
    // A new outcome goes to the end with weight 1 and no text.
    EXPECT_EQ(table->entries()[1], (RandomTableEntry { 1, QString() }));
    EXPECT_EQ(panel.outcomeTable()->currentRow(), 1);
    EXPECT_EQ(panel.outcomeTable()->currentColumn(), 1);
    // Adding an outcome also opens an editor on its text cell. The editor is a child of the
    // viewport and lives only as long as the edit does.
    auto *editor = panel.outcomeTable()->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("Gems"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on a queued call
    // One step for the added row and one for the typed text.
    EXPECT_EQ(manuscript.stack().undoCount(), 2);
    EXPECT_EQ(table->entries()[1].text, QStringLiteral("Gems"));

    // With no current cell there is no row to remove, and the entries stay as they are.
    panel.outcomeTable()->setCurrentCell(-1, -1);
    panel.removeOutcome();
    EXPECT_EQ(table->entries().size(), 2U);
    panel.outcomeTable()->setCurrentCell(0, 1);
    panel.removeOutcome();
    EXPECT_EQ(table->entries(), (std::vector<RandomTableEntry> { { 1, QStringLiteral("Gems") } }));
    panel.hide();
}

// The roll depends on the seed alone for a given table and lookup, so the panel has to show the
// same text as a direct call to the roller.
TEST_F(RandomTables, RollsGiveTheRollersResults)
{
    // One outcome with dice, one that refers to another table and one whose reference matches
    // nothing.
    RandomTable *loot = addTable(QStringLiteral("Loot"),
        { { 3, QStringLiteral("[[2d6]] gold") }, { 1, QStringLiteral("a [[Weather]] map") },
            { 2, QStringLiteral("[[Nowhere]]") } });
    RandomTable *weather
        = addTable(QStringLiteral("weather"), { { 1, QStringLiteral("rainy") }, { 1, QStringLiteral("windy") } });
    RandomTable *empty = addTable(QStringLiteral("Empty"));
    // Ignores case because the outcome says "Weather" and the table is titled "weather". The panel
    // must resolve names the same way for the texts to agree.
    const app::ttrpg::RandomTableLookup lookup = [&](const QString &name) -> const RandomTable * {
        return name.compare(weather->title(), Qt::CaseInsensitive) == 0 ? weather : nullptr;
    };
    struct Case
    {
        const char *name;
        RandomTable *table;
        quint64 seed;
    };
    // The largest 64-bit seed would expose a seed narrowed somewhere between the panel and the
    // roller.
    const Case cases[] = {
        { "seed 1", loot, 1 },
        { "seed 2", loot, 2 },
        { "seed 77", loot, 77 },
        { "seed 12345", loot, 12345 },
        { "seed max", loot, ~quint64(0) },
        { "plain table", weather, 9 },
    };
    QStringList seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.selectTable(c.table->id());
        panel.rollSelectedWithSeed(c.seed);
        const app::ttrpg::RandomTableRoll expected = app::ttrpg::rollRandomTable(*c.table, c.seed, lookup);
        ASSERT_TRUE(expected.ok);
        EXPECT_EQ(panel.resultLabel()->text(), expected.text);
        seen.append(expected.text);
    }
    // An unknown reference stays as written.
    for (quint64 seed = 0; seed < 64; ++seed) {
        panel.selectTable(loot->id());
        panel.rollSelectedWithSeed(seed);
        if (panel.resultLabel()->text() == QStringLiteral("[[Nowhere]]"))
            break;
    }
    // Also fails if none of the 64 seeds picked this outcome, as the label then still shows the
    // last roll.
    EXPECT_EQ(panel.resultLabel()->text(), QStringLiteral("[[Nowhere]]"));
    panel.selectTable(empty->id());
    panel.rollSelectedWithSeed(5);
    EXPECT_EQ(panel.resultLabel()->text(), QStringLiteral("Add at least one outcome, then roll."));
    // Loading another table clears the result.
    panel.selectTable(weather->id());
    EXPECT_TRUE(panel.resultLabel()->text().isEmpty());
}

TEST_F(RandomTables, RenameDuplicateAndDelete)
{
    RandomTable *loot = addTable(QStringLiteral("Loot"), { { 2, QStringLiteral("Gold") } });
    // Both answers equal the current title once trimmed, so neither counts as a change.
    for (const QString &same : { QStringLiteral("Loot"), QStringLiteral("  Loot ") }) {
        answerText(same);
        panel.renameSelected();
    }
    EXPECT_EQ(manuscript.stack().undoCount(), 0);
    answerText(QStringLiteral("Treasure"));
    panel.renameSelected();
    EXPECT_EQ(loot->title(), QStringLiteral("Treasure"));
    // The step is named after the title before the change, not the new one.
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Rename Random Table “Loot”"));

    panel.duplicateSelected();
    EXPECT_EQ(panel.tableList()->currentItem()->text(), QStringLiteral("Treasure (copy)"));
    // Duplicating selects the copy, so the second call copies the copy and the suffix appears
    // twice.
    panel.duplicateSelected();
    EXPECT_EQ(panel.tableList()->currentItem()->text(), QStringLiteral("Treasure (copy) (copy)"));
    EXPECT_EQ(listedTitles().size(), 3);

    // Taken with both copies present: a refused deletion must leave these files alone, and undoing
    // a confirmed one must bring them back exactly.
    const QString before = manuscript.files();
    panel.selectTable(loot->id());
    test::Told told;
    test::answerMessageBox(QMessageBox::No, &told);
    panel.deleteSelected();
    EXPECT_EQ(told.title, QStringLiteral("Delete Table"));
    EXPECT_EQ(told.text, QStringLiteral("Delete the table \"Treasure\"?"));
    EXPECT_EQ(manuscript.files(), before);
    test::answerMessageBox(QMessageBox::Yes);
    panel.deleteSelected();
    EXPECT_EQ(listedTitles().size(), 2);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Delete Random Table “Treasure”"));
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.files(), before);
}

} // namespace
} // namespace iw::desktop::ttrpg
