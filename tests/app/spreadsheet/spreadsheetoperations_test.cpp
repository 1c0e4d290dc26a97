// The spreadsheet and chart operations as the Spreadsheet and Charts panels,
// the grid model and the spreadsheet tools call them: each refusal pushes
// nothing, and each change, however many cells it touches, is one labelled
// step that undo takes back to the byte of the stored files.

#include "app/spreadsheet/chartoperations.h"
#include "app/spreadsheet/spreadsheetoperations.h"
#include "core/chart/chart.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace spreadsheetoperationstest {
namespace {

using iw::core::chart::Chart;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::spreadsheet::CellFormat;
using iw::core::spreadsheet::CellRef;
using iw::core::spreadsheet::Spreadsheet;
using iw::test::refusalOf;
namespace ops = iw::app::spreadsheet;

// The sheet "Budget" (5 rows, 3 columns): Item/Cost over Rent 500, Food 200
// and a total =SUM(B2:B3), its header bold and column A widened; the
// category "Places" with the entity "Rivendell" and the sheet "Places table"
// bound to it; the chart "Sales".
struct Ledger
{
    // Declared before the stack, so that it is destroyed after it: the steps on the stack are made
    // against this project.
    iw::core::project::Project project;
    iw::core::undo::UndoStack stack;
    ContentId budget;
    ContentId placesTable;
    ContentId sales;
    // Made here rather than in the constructor body, because the category, the entity and the
    // bound sheet there all need the same id.
    CategoryId places = CategoryId::create();

    // Each object's id is read from the pointer addObject returns, since std::move has already
    // emptied the local one. The stack is not touched, so a ledger starts without any step of its
    // own.
    Ledger()
    {
        auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Budget"));
        // Valid cells run from { 0, 0 } to { 4, 2 }. The last row and the last column stay empty,
        // which leaves room to write, a blank cell to clear, and { 5, 0 } and { 0, 3 } as the
        // nearest misses.
        sheet->setRowCount(5);
        sheet->setColumnCount(3);
        // Positions count from zero while cell names count from one, so { 3, 1 } is B4 and its
        // range B2:B3 covers { 1, 1 } and { 2, 1 }. Column A of that row is left blank, so the
        // total has no name beside it.
        sheet->setCells({ { 0, 0, u"Item"_qs }, { 0, 1, u"Cost"_qs }, { 1, 0, u"Rent"_qs }, { 1, 1, u"500"_qs },
            { 2, 0, u"Food"_qs }, { 2, 1, u"200"_qs }, { 3, 1, u"=SUM(B2:B3)"_qs } });
        CellFormat bold;
        bold.bold = true;
        sheet->setFormats({ { 0, 0, bold }, { 0, 1, bold } });
        sheet->setColumnWidths({ { 0, 140 } });
        budget = project.addObject(std::move(sheet))->id();
        project.taxonomy().addCategory(iw::core::taxonomy::Category(places, QStringLiteral("Places")));
        project.addObject(std::make_unique<iw::core::entity::Entity>(ContentId::create(), places, u"Rivendell"_qs));
        auto bound = std::make_unique<Spreadsheet>(ContentId::create(), u"Places table"_qs);
        bound->setLinkedCategoryId(places);
        placesTable = project.addObject(std::move(bound))->id();
        auto chart = std::make_unique<Chart>(ContentId::create(), QStringLiteral("Sales"));
        chart->setCategories({ u"Q1"_qs, u"Q2"_qs });
        chart->setSeries({ { u"Books"_qs, { 3.0, 5.0 } } });
        sales = project.addObject(std::move(chart))->id();
    }

    // Looked up by id on each call, so it shows the sheet as the project holds it at that moment.
    // The lookup is not checked for null, so the sheet must still exist.
    const Spreadsheet &sheet() const { return *project.objectAs<Spreadsheet>(budget); }
    QString cell(int row, int column) const { return sheet().cellText(row, column); }
};

// Passes a function that builds a ledger, not a ledger, so that the runner can start from an
// unused one.
void runLedgerTable(const std::vector<iw::test::OperationRow<Ledger>> &rows)
{
    iw::test::runOperationTable<Ledger>(rows, [] { return std::make_unique<Ledger>(); });
}

// Shared by cell edits, pastes, inserts, deletes and sorts: a bad row or column, and even an empty
// list of rows to delete, is answered with this same sentence.
const QString outside = QStringLiteral("That cell lies outside the spreadsheet.");

// An entry gives its name, the call, the label the step must carry and, where needed, a check of
// the result and the refusal text. An empty label with a refusal text is a refused call; an empty
// label alone is an accepted call that changes nothing, such as renaming to the same title. The
// sheet that is gone is played by the chart's id, which exists but not as a spreadsheet.
TEST(SpreadsheetOperations, SheetsAndCellsChangeInOneLabelledStep)
{
    runLedgerTable({
        { "create",
            [](Ledger &l) {
                return refusalOf(ops::createSpreadsheet(
                    l.stack, l.project, std::make_unique<Spreadsheet>(ContentId::create(), u"Travel"_qs)));
            },
            QStringLiteral("New Spreadsheet “Travel”") },
        { "create without a title",
            [](Ledger &l) {
                return refusalOf(ops::createSpreadsheet(
                    l.stack, l.project, std::make_unique<Spreadsheet>(ContentId::create(), QString())));
            },
            QString(), {}, QStringLiteral("A spreadsheet needs a title.") },
        { "rename",
            [](Ledger &l) { return refusalOf(ops::renameSpreadsheet(l.stack, l.project, l.budget, u"Costs"_qs)); },
            QStringLiteral("Rename Spreadsheet “Budget”") },
        { "rename to its own title",
            [](Ledger &l) { return refusalOf(ops::renameSpreadsheet(l.stack, l.project, l.budget, u"Budget"_qs)); },
            QString() },
        { "a sheet that is gone",
            [](Ledger &l) { return refusalOf(ops::renameSpreadsheet(l.stack, l.project, l.sales, u"Costs"_qs)); },
            QString(), {}, QStringLiteral("The spreadsheet no longer exists.") },
        { "edit one cell",
            [](Ledger &l) { return refusalOf(ops::setCellText(l.stack, l.project, l.budget, 2, 1, u"250"_qs)); },
            QStringLiteral("Edit Cell B3 in “Budget”"), [](const Ledger &l) { EXPECT_EQ(l.cell(2, 1), u"250"_qs); } },
        { "edit a cell to the text it holds",
            [](Ledger &l) { return refusalOf(ops::setCellText(l.stack, l.project, l.budget, 2, 1, u"200"_qs)); },
            QString() },
        { "edit a cell below the grid",
            [](Ledger &l) { return refusalOf(ops::setCellText(l.stack, l.project, l.budget, 5, 0, u"x"_qs)); },
            QString(), {}, outside },
        { "several cells and a title, one of them twice",
            [](Ledger &l) {
                // B5 is given twice and the later text must win, so 90 and not 9. A title among
                // the changes turns the label into "Edit Spreadsheet", and that label names the
                // old title, although the sheet is called "Costs" afterwards.
                return refusalOf(ops::updateSpreadsheet(l.stack, l.project, l.budget, u"Costs"_qs,
                    { { 4, 0, u"Fuel"_qs }, { 4, 1, u"9"_qs }, { 4, 1, u"90"_qs } }));
            },
            QStringLiteral("Edit Spreadsheet “Budget”"),
            [](const Ledger &l) {
                EXPECT_EQ(l.sheet().title(), u"Costs"_qs);
                EXPECT_EQ(l.cell(4, 1), u"90"_qs);
            } },
        { "several cells",
            [](Ledger &l) {
                return refusalOf(ops::updateSpreadsheet(
                    l.stack, l.project, l.budget, std::nullopt, { { 4, 0, u"Fuel"_qs }, { 4, 1, u"90"_qs } }));
            },
            QStringLiteral("Edit Cells in “Budget”") },
        { "cells with one outside the grid change none",
            [](Ledger &l) {
                // The title and { 4, 0 } would be fine by themselves, but column 3 is one past the
                // last, so the whole call must be refused and not just that cell.
                return refusalOf(ops::updateSpreadsheet(
                    l.stack, l.project, l.budget, u"Costs"_qs, { { 4, 0, u"Fuel"_qs }, { 0, 3, u"x"_qs } }));
            },
            QString(), {}, outside },
        { "clear a range",
            [](Ledger &l) {
                // The three cells are A2, B2 and B3. "Food" in A3 must survive, so the list is
                // taken cell by cell and not as the rectangle around it.
                return refusalOf(ops::clearCells(l.stack, l.project, l.budget, { { 1, 0 }, { 1, 1 }, { 2, 1 } }));
            },
            QStringLiteral("Clear Cells in “Budget”"),
            [](const Ledger &l) {
                EXPECT_TRUE(l.cell(1, 1).isEmpty());
                EXPECT_EQ(l.cell(2, 0), u"Food"_qs);
                EXPECT_TRUE(l.sheet().cellFormat(0, 0).bold) << "clearing keeps the formats";
            } },
        { "cut a range",
            [](Ledger &l) {
                return refusalOf(ops::cutCells(l.stack, l.project, l.budget, { { 0, 0 } }));
            },
            QStringLiteral("Cut Cells in “Budget”") },
        { "clear cells that hold nothing",
            [](Ledger &l) {
                // C5 lies inside the grid but is blank, so this is neither a refusal nor a step.
                return refusalOf(ops::clearCells(l.stack, l.project, l.budget, { { 4, 2 } }));
            },
            QString() },
        { "paste a block that grows the grid",
            [](Ledger &l) {
                // Tabs part the fields and both kinds of line break part the rows. From the anchor
                // C4, a and b go to { 3, 2 } and { 3, 3 }, a blank and c to { 4, 2 } and { 4, 3 }.
                // That needs a fourth column, while the five rows are just enough.
                return refusalOf(ops::pasteCells(l.stack, l.project, l.budget, { 3, 2 }, u"a\tb\r\n\tc\n"_qs));
            },
            QStringLiteral("Paste into “Budget”"),
            [](const Ledger &l) {
                EXPECT_EQ(l.sheet().columnCount(), 4);
                EXPECT_EQ(l.cell(3, 2), u"a"_qs);
                EXPECT_EQ(l.cell(3, 3), u"b"_qs);
                EXPECT_EQ(l.cell(4, 3), u"c"_qs);
                EXPECT_EQ(l.sheet().rowCount(), 5) << "the trailing line break adds no row";
            } },
        { "paste an empty field over a cell clears it",
            [](Ledger &l) {
                // A leading tab makes two fields, the first one empty. It lands on "Rent" and must
                // clear it, not skip it; x then replaces 500 beside it.
                return refusalOf(ops::pasteCells(l.stack, l.project, l.budget, { 1, 0 }, u"\tx"_qs));
            },
            QStringLiteral("Paste into “Budget”"),
            [](const Ledger &l) {
                EXPECT_FALSE(l.sheet().hasCell(1, 0));
                EXPECT_EQ(l.cell(1, 1), u"x"_qs);
            } },
        { "paste anchored before the grid",
            [](Ledger &l) {
                // Pasting can grow the grid to the right, but no such growth reaches a row before
                // the first, so this anchor is refused.
                return refusalOf(ops::pasteCells(l.stack, l.project, l.budget, { -1, 0 }, u"x"_qs));
            },
            QString(), {}, outside },
    });
}

TEST(SpreadsheetOperations, StructureFormatsAndCodexChangeInOneLabelledStep)
{
    runLedgerTable({
        { "insert a row; the total follows",
            [](Ledger &l) { return refusalOf(ops::insertSpreadsheetRow(l.stack, l.project, l.budget, 1)); },
            QStringLiteral("Insert Row in “Budget”"),
            [](const Ledger &l) {
                // Rent moves from row 1 to row 2 and the total from B4 to B5. Both rows it sums
                // move as well, so B2:B3 has to become B3:B4.
                EXPECT_EQ(l.cell(2, 0), u"Rent"_qs);
                EXPECT_EQ(l.cell(4, 1), u"=SUM(B3:B4)"_qs);
            } },
        { "insert a column before the widened one",
            [](Ledger &l) { return refusalOf(ops::insertSpreadsheetColumn(l.stack, l.project, l.budget, 0)); },
            QStringLiteral("Insert Column in “Budget”"),
            [](const Ledger &l) {
                // Widths are kept by column index, so the entry for 0 must move to 1. Comparing
                // the whole map also shows that the new column gets no width of its own.
                EXPECT_EQ(l.sheet().columnWidths(), (std::map<int, int> { { 1, 140 } }));
            } },
        { "insert a row past the end",
            [](Ledger &l) { return refusalOf(ops::insertSpreadsheetRow(l.stack, l.project, l.budget, 6)); }, QString(),
            {}, outside },
        { "delete two rows apart",
            [](Ledger &l) {
                // Rows 1 and 3 hold Rent and the total, with Food between them. Removing both
                // leaves 5 - 2 = 3 rows and moves Food up by one.
                return refusalOf(ops::deleteSpreadsheetRows(l.stack, l.project, l.budget, { 1, 3 }));
            },
            QStringLiteral("Delete Rows in “Budget”"),
            [](const Ledger &l) {
                EXPECT_EQ(l.sheet().rowCount(), 3);
                EXPECT_EQ(l.cell(1, 0), u"Food"_qs);
            } },
        { "delete the widened column",
            [](Ledger &l) { return refusalOf(ops::deleteSpreadsheetColumns(l.stack, l.project, l.budget, { 0 })); },
            QStringLiteral("Delete Columns in “Budget”"),
            [](const Ledger &l) { EXPECT_EQ(l.cell(0, 0), u"Cost"_qs); } },
        { "delete no rows",
            [](Ledger &l) { return refusalOf(ops::deleteSpreadsheetRows(l.stack, l.project, l.budget, {})); },
            QString(), {}, outside },
        { "sort the data rows by cost",
            [](Ledger &l) { return refusalOf(ops::sortSpreadsheetRows(l.stack, l.project, l.budget, 1, 2, 1, true)); },
            QStringLiteral("Sort Rows in “Budget”"),
            [](const Ledger &l) {
                // The call sorts rows 1 to 2 by column 1, so Food with 200 comes before Rent with
                // 500. The header in row 0 and the total in row 3 lie outside that range.
                EXPECT_EQ(l.cell(1, 0), u"Food"_qs);
                EXPECT_EQ(l.cell(2, 0), u"Rent"_qs);
            } },
        { "sort by a column outside the grid",
            [](Ledger &l) { return refusalOf(ops::sortSpreadsheetRows(l.stack, l.project, l.budget, 1, 2, 3, true)); },
            QString(), {}, outside },
        { "format a range",
            [](Ledger &l) {
                return refusalOf(ops::formatCells(l.stack, l.project, l.budget, { { 1, 1 }, { 2, 1 } },
                    [](CellFormat &format) { format.italic = true; }));
            },
            QStringLiteral("Format Cells in “Budget”"),
            [](const Ledger &l) {
                EXPECT_TRUE(l.sheet().cellFormat(1, 1).italic);
                EXPECT_TRUE(l.sheet().cellFormat(2, 1).italic);
            } },
        { "format cells as they already are",
            [](Ledger &l) {
                return refusalOf(ops::formatCells(
                    l.stack, l.project, l.budget, { { 0, 0 } }, [](CellFormat &format) { format.bold = true; }));
            },
            QString() },
        { "clear the header's formatting",
            [](Ledger &l) {
                return refusalOf(ops::clearCellFormatting(l.stack, l.project, l.budget, { { 0, 0 }, { 0, 1 } }));
            },
            QStringLiteral("Clear Formatting in “Budget”"),
            [](const Ledger &l) { EXPECT_FALSE(l.sheet().cellFormat(0, 1).bold); } },
        { "resize",
            [](Ledger &l) {
                return refusalOf(ops::resizeSpreadsheetSections(l.stack, l.project, l.budget, {}, { { 0, 40 } }));
            },
            QStringLiteral("Resize Columns and Rows in “Budget”") },
        { "resize to nothing",
            [](Ledger &l) {
                return refusalOf(ops::resizeSpreadsheetSections(l.stack, l.project, l.budget, { { 0, 0 } }, {}));
            },
            QString(), {}, QStringLiteral("A column or row needs a size of at least one pixel.") },
        { "bind to a category",
            [](Ledger &l) { return refusalOf(ops::bindSpreadsheetToCategory(l.stack, l.project, l.budget, l.places)); },
            QStringLiteral("Bind “Budget” to “Places”") },
        { "bind to a category that is gone",
            [](Ledger &l) {
                return refusalOf(ops::bindSpreadsheetToCategory(l.stack, l.project, l.budget, CategoryId::create()));
            },
            QString(), {}, QStringLiteral("The category no longer exists.") },
        { "refresh an unbound sheet",
            [](Ledger &l) {
                return refusalOf(ops::refreshSpreadsheetFromCodex(l.stack, l.project, nullptr, l.budget));
            },
            QString(), {}, QStringLiteral("This sheet isn't linked to a category.") },
        { "refresh the bound sheet",
            [](Ledger &l) {
                // The bound sheet starts without cells, so both texts come from the refresh: a
                // heading in row 0 and, below it, the one entity of its category.
                return refusalOf(ops::refreshSpreadsheetFromCodex(l.stack, l.project, nullptr, l.placesTable));
            },
            QStringLiteral("Refresh “Places table” from the Codex"),
            [](const Ledger &l) {
                const Spreadsheet &table = *l.project.objectAs<Spreadsheet>(l.placesTable);
                EXPECT_EQ(table.cellText(0, 0), u"Name"_qs);
                EXPECT_EQ(table.cellText(1, 0), u"Rivendell"_qs);
            } },
        { "save the rows as entities",
            [](Ledger &l) {
                // The last argument lists the rows to save. Left empty, it still saves Rent and
                // Food, while the header, the nameless total and the blank row give no entity.
                return refusalOf(ops::saveSpreadsheetRowsToCodex(l.stack, l.project, nullptr, l.budget, l.places, {}));
            },
            QStringLiteral("Save Rows of “Budget” to the Codex"),
            [](const Ledger &l) {
                int entities = 0;
                // The project also holds sheets and a chart; objectAs gives null for those, so
                // they add 0. One entity from the ledger and two saved rows make 3.
                for (const ContentId &id : l.project.objectIds())
                    entities += l.project.objectAs<iw::core::entity::Entity>(id) ? 1 : 0;
                EXPECT_EQ(entities, 3) << "Rent and Food beside Rivendell";
            } },
        { "save rows of which none has a name",
            [](Ledger &l) {
                // Row 3 has only its total in column B and row 4 is blank, so neither has a name
                // in column A.
                return refusalOf(
                    ops::saveSpreadsheetRowsToCodex(l.stack, l.project, nullptr, l.budget, l.places, { 3, 4 }));
            },
            QString(), {}, QStringLiteral("No rows with a name to save.") },
    });
}

// Starts from the chart's present values, so that an edit entry states only what differs. It works
// on a copy: the chart stays as it is until editChart is called. As change is a plain function
// pointer, the lambdas passed here cannot capture anything.
ops::ChartValues salesWith(const Ledger &l, void (*change)(ops::ChartValues &))
{
    ops::ChartValues values = ops::chartValues(*l.project.objectAs<Chart>(l.sales));
    change(values);
    return values;
}

TEST(ChartOperations, ChartsAreMadeAndEditedInOneLabelledStep)
{
    runLedgerTable({
        { "create",
            [](Ledger &l) {
                return refusalOf(
                    ops::createChart(l.stack, l.project, std::make_unique<Chart>(ContentId::create(), u"Visitors"_qs)));
            },
            QStringLiteral("New Chart “Visitors”") },
        { "create without a title",
            [](Ledger &l) {
                return refusalOf(
                    ops::createChart(l.stack, l.project, std::make_unique<Chart>(ContentId::create(), QString())));
            },
            QString(), {}, QStringLiteral("A chart needs a title.") },
        { "edit the kind and the series",
            [](Ledger &l) {
                return refusalOf(ops::editChart(l.stack, l.project, l.sales, salesWith(l, [](ops::ChartValues &v) {
                    v.kind = iw::core::chart::ChartKind::pie;
                    v.series.push_back({ u"Maps"_qs, { 1.0, 2.0 } });
                })));
            },
            QStringLiteral("Edit Chart “Sales”") },
        { "edit to what it already is",
            [](Ledger &l) {
                return refusalOf(ops::editChart(l.stack, l.project, l.sales, salesWith(l, [](ops::ChartValues &) {})));
            },
            QString() },
        { "a value that is no number",
            [](Ledger &l) {
                return refusalOf(ops::editChart(l.stack, l.project, l.sales, salesWith(l, [](ops::ChartValues &v) {
                    // Replaces the 5.0 of "Books". The refusal speaks of finite numbers, and NaN
                    // is not one.
                    v.series[0].values[1] = std::numeric_limits<double>::quiet_NaN();
                })));
            },
            QString(), {}, QStringLiteral("Every value of a chart must be a finite number.") },
        { "a chart that is gone",
            [](Ledger &l) {
                // The id used below is that of a spreadsheet, so the object exists but is no
                // chart. The title is filled in so that an empty one cannot be the reason for the
                // refusal.
                ops::ChartValues values;
                values.title = u"X"_qs;
                return refusalOf(ops::editChart(l.stack, l.project, l.budget, values));
            },
            QString(), {}, QStringLiteral("The chart no longer exists.") },
    });
}

} // namespace
} // namespace spreadsheetoperationstest
