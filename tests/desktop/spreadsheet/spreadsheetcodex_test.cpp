/*
 * Checks the traffic between a sheet and the codex in both directions: a table is built from a
 * category's entities, its edited rows are saved back, and a linked sheet is filled again. The
 * fixture puts the categories and entities into the project first and only then hands the
 * workspace to the panel. Each test arranges the answer to a dialog before the call that opens it.
 * Undo counts and step names show what reached the project as a change.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "core/entity/entity.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "support/inputanswers.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

#include <algorithm>

namespace iw::desktop::spreadsheet {
namespace {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::spreadsheet::Spreadsheet;
using core::taxonomy::Field;
using core::taxonomy::FieldType;

class SpreadsheetCodexTest : public ::testing::Test
{
protected:
    SpreadsheetCodexTest()
    {
        crew = addCategory(QStringLiteral("Crew"));
        addCategory(QStringLiteral("Crew"));
        // The names go in out of alphabetical order, so finding Ann in row 1 and Wren in row 3
        // later can't come from the order of insertion.
        for (const char *name : { "Wren", "Ann", "Bo" }) {
            auto entity = std::make_unique<core::entity::Entity>(ContentId::create(), crew, QString::fromUtf8(name));
            entity->setValue(QStringLiteral("rank"), QStringLiteral("Mate"));
            manuscript.project().addObject(std::move(entity));
        }
        panel.setWorkspace(manuscript.workspace.get());
    }
    // The body runs before the members are destroyed, so no arranged answer is left waiting while
    // the panel goes.
    ~SpreadsheetCodexTest() override { test::stopModalAnswers(); }

    CategoryId addCategory(const QString &name)
    {
        core::taxonomy::Category category(CategoryId::create(), name);
        category.setField(Field(QStringLiteral("rank"), QStringLiteral("Rank"), FieldType::text));
        // This field has an empty label, so its column header falls back to the key "ship", while
        // "rank" shows its label "Rank".
        category.setField(Field(QStringLiteral("ship"), QString(), FieldType::text));
        // The id is read before the category is moved away.
        const CategoryId id = category.id();
        manuscript.project().taxonomy().addCategory(std::move(category));
        return id;
    }

    CategoryId crew;
    test::ManuscriptProject manuscript;
    // Declared after the project, so it is destroyed first, while the workspace it points to still
    // exists.
    SpreadsheetPanel panel;
};

TEST_F(SpreadsheetCodexTest, TableFromACategorySavesBackInOneStep)
{
    // Two categories of one name are told apart; each entry leads to its own.
    const std::vector<CategoryId> ids = manuscript.project().taxonomy().categoryIds();
    // The dialog is answered by position, so this relies on it offering the categories in the
    // order of categoryIds().
    const int crewIndex = int(std::find(ids.begin(), ids.end(), crew) - ids.begin());
    QStringList offered;
    test::answerItemInput(crewIndex, &offered);
    panel.createFromEntities();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_NE(offered.at(0), offered.at(1));
    const Spreadsheet *sheet = panel.currentSpreadsheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("Crew table"));
    EXPECT_EQ(sheet->linkedCategoryId(), crew);
    EXPECT_EQ(sheet->rowCount(), 100);
    EXPECT_EQ(sheet->columnCount(), 26);
    // Row 0 holds the headers and column 0 the names, so the entities follow as Ann in row 1, Bo
    // in row 2 and Wren in row 3.
    EXPECT_EQ(sheet->cellText(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(sheet->cellText(0, 1), QStringLiteral("Rank"));
    EXPECT_EQ(sheet->cellText(0, 2), QStringLiteral("ship"));
    EXPECT_TRUE(sheet->cellFormat(0, 2).bold);
    EXPECT_FALSE(sheet->cellFormat(1, 0).bold);
    EXPECT_EQ(sheet->cellText(1, 0), QStringLiteral("Ann"));
    EXPECT_EQ(sheet->cellText(3, 0), QStringLiteral("Wren"));
    EXPECT_EQ(sheet->cellText(2, 1), QStringLiteral("Mate"));

    // A renamed rank, a blank name and a new crew member: one step for all.
    Spreadsheet *table = panel.currentSpreadsheet();
    table->setCellText(1, 1, QStringLiteral("Captain"));
    table->setCellText(4, 0, QStringLiteral("   "));
    table->setCellText(4, 1, QStringLiteral("Cook"));
    table->setCellText(5, 0, QStringLiteral("Cy"));
    // Taken after the direct cell edits, so the difference of one counts the save alone.
    const int before = manuscript.stack().undoCount();
    const std::size_t objects = manuscript.project().objectIds().size();
    QSignalSpy changed(&panel, &SpreadsheetPanel::codexChanged);
    panel.saveRowsToCodex({});
    EXPECT_EQ(manuscript.stack().undoCount(), before + 1);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Save Rows of “Crew table” to the Codex"));
    EXPECT_EQ(changed.count(), 1);
    // Only Cy adds an object: Ann's row changes the entity she already has, and the name in row 4
    // is nothing but spaces.
    EXPECT_EQ(manuscript.project().objectIds().size(), objects + 1);
    manuscript.stack().undo();
    EXPECT_EQ(manuscript.project().objectIds().size(), objects);

    // Nothing to save is told, and pushes nothing.
    test::Told told;
    test::answerMessageBox(QMessageBox::Ok, &told);
    panel.grid()->setCurrentIndex(panel.grid()->model()->index(7, 0));
    panel.grid()->selectionModel()->select(panel.grid()->model()->index(7, 0), QItemSelectionModel::ClearAndSelect);
    panel.saveRowsToCodex(panel.selectedDataRows());
    EXPECT_EQ(told.text, QStringLiteral("No rows with a name to save."));
    // The save was undone above, so the count is back at its earlier value and not one higher.
    EXPECT_EQ(manuscript.stack().undoCount(), before);
}

TEST_F(SpreadsheetCodexTest, RefreshNeedsALinkAndReplacesTheTable)
{
    auto own = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Loose"));
    // The cell at (9, 9) lies outside the 4 by 3 block the codex fills, so its text goes only if
    // the whole table is replaced.
    own->setCells({ { 0, 0, QStringLiteral("old") }, { 9, 9, QStringLiteral("extra") } });
    const ContentId id = manuscript.project().addObject(std::move(own))->id();
    // The sheet was added straight to the project, so the panel is refreshed before the sheet is
    // selected.
    panel.refresh();
    panel.selectSpreadsheet(id);
    test::Told told;
    test::answerMessageBox(QMessageBox::Ok, &told);
    panel.refreshFromCodex();
    EXPECT_EQ(told.title, QStringLiteral("Refresh from Codex"));
    EXPECT_EQ(manuscript.stack().undoCount(), 0);

    Spreadsheet *sheet = panel.currentSpreadsheet();
    // The link is set on the sheet itself and not through a panel command, so the refresh is the
    // step on top of the stack.
    sheet->setLinkedCategoryId(crew);
    panel.refreshFromCodex();
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("Refresh “Loose” from the Codex"));
    EXPECT_EQ(sheet->cellText(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(sheet->cellText(1, 0), QStringLiteral("Ann"));
    EXPECT_EQ(sheet->cellText(9, 9), QString());
    EXPECT_EQ(sheet->rowCount(), 100);
}

} // namespace
} // namespace iw::desktop::spreadsheet
