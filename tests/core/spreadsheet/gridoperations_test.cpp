#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/gridoperations.h"
#include "core/spreadsheet/spreadsheetcommands.h"

#include <gtest/gtest.h>

using namespace iw::core::spreadsheet;
using iw::core::foundation::ContentId;

namespace {

CellFormat boldFormat()
{
    CellFormat format;
    format.bold = true;
    return format;
}

std::unique_ptr<Spreadsheet> gridSheetOf(const std::vector<CellEntry> &cells)
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), QString());
    sheet->setCells(cells);
    return sheet;
}

// Applies an edit the way a caller does: grid, then sizes when they differ.
void apply(Spreadsheet &sheet, const SpreadsheetGridEdit &edit)
{
    SetSpreadsheetGridCommand(&sheet, edit.rowCount, edit.columnCount, edit.cells, edit.formats).redo();
    SetSpreadsheetSizesCommand(&sheet, edit.columnWidths, edit.rowHeights).redo();
}

} // namespace

TEST(GridOperations, InsertRowMovesCellsFormatsHeightsAndReferences)
{
    const auto sheet
        = gridSheetOf({ { 0, 0, "1" }, { 1, 0, "2" }, { 2, 0, "3" }, { 3, 0, "=SUM(A1:A3)+A2" }, { 0, 1, "=A3" } });
    sheet->setCellFormat(2, 0, boldFormat());
    sheet->setRowHeights({ { 0, 20 }, { 1, 30 }, { 2, 40 } });
    sheet->setColumnWidths({ { 0, 70 } });

    const auto edit = insertRow(*sheet, 1);
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(edit->rowCount, 101);
    EXPECT_EQ(edit->columnCount, 26);
    EXPECT_EQ(edit->cells,
        (std::vector<CellEntry> {
            { 0, 0, "1" }, { 2, 0, "2" }, { 3, 0, "3" }, { 4, 0, "=SUM(A1:A4)+A3" }, { 0, 1, "=A4" } }));
    EXPECT_EQ(edit->formats, (std::vector<FormatEntry> { { 3, 0, boldFormat() } }));
    EXPECT_EQ(edit->rowHeights, (std::map<int, int> { { 0, 20 }, { 2, 30 }, { 3, 40 } }));
    EXPECT_EQ(edit->columnWidths, sheet->columnWidths());

    apply(*sheet, *edit);
    EXPECT_EQ(evaluateCell(*sheet, 4, 0), QStringLiteral("8"));
}

TEST(GridOperations, InsertColumnAtARenamesEveryReference)
{
    const auto sheet = gridSheetOf({ { 0, 0, "5" }, { 1, 1, "=A1" }, { 2, 2, "=\"A1\"&$a$1" } });
    sheet->setColumnWidths({ { 0, 50 }, { 3, 60 } });
    sheet->setRowHeights({ { 1, 22 } });
    const auto edit = insertColumn(*sheet, 0);
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(edit->columnCount, 27);
    EXPECT_EQ(edit->rowCount, 100);
    EXPECT_EQ(edit->cells, (std::vector<CellEntry> { { 0, 1, "5" }, { 1, 2, "=B1" }, { 2, 3, "=\"A1\"&$B$1" } }));
    EXPECT_EQ(edit->columnWidths, (std::map<int, int> { { 1, 50 }, { 4, 60 } }));
    EXPECT_EQ(edit->rowHeights, sheet->rowHeights());
}

TEST(GridOperations, RemoveRowDropsRowAndBreaksReferencesIntoIt)
{
    const auto sheet = gridSheetOf({ { 0, 0, "1" }, { 1, 0, "2" }, { 2, 0, "3" }, { 3, 0, "=SUM(A1:A3)" },
        { 4, 0, "=A2*10" }, { 5, 0, "=A3*10" } });
    sheet->setCellFormat(1, 0, boldFormat());
    sheet->setCellFormat(2, 0, boldFormat());
    sheet->setRowHeights({ { 1, 30 }, { 2, 40 } });

    const SpreadsheetGridEdit middle = removeRow(*sheet, 1);
    EXPECT_EQ(middle.rowCount, 99);
    EXPECT_EQ(middle.cells,
        (std::vector<CellEntry> {
            { 0, 0, "1" }, { 1, 0, "3" }, { 2, 0, "=SUM(A1:A2)" }, { 3, 0, "=#REF!*10" }, { 4, 0, "=A2*10" } }));
    EXPECT_EQ(middle.formats, (std::vector<FormatEntry> { { 1, 0, boldFormat() } }));
    EXPECT_EQ(middle.rowHeights, (std::map<int, int> { { 1, 40 } }));
    apply(*sheet, middle);
    const std::map<CellRef, QString> display = evaluateSheet(*sheet);
    EXPECT_EQ(display.at(CellRef { 2, 0 }), QStringLiteral("4"));
    EXPECT_EQ(display.at(CellRef { 3, 0 }), QStringLiteral("#ERR!"));
    EXPECT_EQ(display.at(CellRef { 4, 0 }), QStringLiteral("30"));

    const SpreadsheetGridEdit first = removeRow(*sheet, 0);
    EXPECT_EQ(first.cells[1].text, QStringLiteral("=SUM(#REF!:A1)"));
}

TEST(GridOperations, RemoveColumnAndCountsNeverBelowOne)
{
    const auto sheet = gridSheetOf({ { 0, 0, "x" }, { 0, 1, "=A1&B1" }, { 0, 2, "=B1" } });
    sheet->setColumnWidths({ { 0, 10 }, { 1, 20 }, { 2, 30 } });
    const SpreadsheetGridEdit edit = removeColumn(*sheet, 0);
    EXPECT_EQ(edit.columnCount, 25);
    EXPECT_EQ(edit.cells, (std::vector<CellEntry> { { 0, 0, "=#REF!&A1" }, { 0, 1, "=A1" } }));
    EXPECT_EQ(edit.columnWidths, (std::map<int, int> { { 0, 20 }, { 1, 30 } }));

    const auto tiny = gridSheetOf({ { 0, 0, "only" }, { 0, 1, "also" } });
    tiny->setRowCount(1);
    tiny->setColumnCount(1);
    const SpreadsheetGridEdit noRow = removeRow(*tiny, 0);
    EXPECT_EQ(noRow.rowCount, 1);
    EXPECT_TRUE(noRow.cells.empty());
    EXPECT_EQ(removeColumn(*tiny, 0).columnCount, 1);
}

TEST(GridOperations, InsertThatWouldPushCellsOffTheGridIsRefused)
{
    const int lastRow = maxRowCount - 1;
    const int lastColumn = maxColumnCount - 1;
    const struct
    {
        const char *name;
        std::vector<CellEntry> cells;
        CellRef formatAt;
        bool rows;
        int index;
        bool refused;
    } cases[] = {
        { "cell in last row", { { lastRow, 0, "x" } }, { 0, 0 }, true, 0, true },
        { "format in last row", {}, { lastRow, 3 }, true, 10, true },
        { "cell in last column", { { 0, lastColumn, "x" } }, { 0, 0 }, false, 5, true },
        { "insert below the last cell", { { lastRow - 1, 0, "x" } }, { 0, 0 }, true, 0, false },
        { "insert after the last column's cell", { { 0, lastColumn, "x" } }, { 0, 0 }, false, maxColumnCount, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = gridSheetOf(c.cells);
        sheet->setCellFormat(c.formatAt.row, c.formatAt.column, boldFormat());
        sheet->setRowCount(maxRowCount);
        sheet->setColumnCount(maxColumnCount);
        const auto edit = c.rows ? insertRow(*sheet, c.index) : insertColumn(*sheet, c.index);
        EXPECT_EQ(!edit.ok(), c.refused);
        if (!edit.ok()) {
            EXPECT_TRUE(edit.message().contains(c.rows ? QStringLiteral("row") : QStringLiteral("column")));
            continue;
        }
        // The grid never grows past its limits.
        EXPECT_EQ(edit->rowCount, maxRowCount);
        EXPECT_EQ(edit->columnCount, maxColumnCount);
    }
}

namespace {

std::vector<QString> columnA(const SpreadsheetGridEdit &edit, int rows)
{
    std::vector<QString> values(static_cast<size_t>(rows));
    for (const CellEntry &cell : edit.cells) {
        if (cell.column == 0 && cell.row < rows)
            values[size_t(cell.row)] = cell.text;
    }
    return values;
}

} // namespace

TEST(GridOperations, SortRowsKeys)
{
    // Row 4 has no key cell at all.
    const auto sheet
        = gridSheetOf({ { 0, 0, "10" }, { 1, 0, "9" }, { 2, 0, "apple" }, { 3, 1, "only B" }, { 4, 0, "=5+5*10" } });
    sheet->setRowCount(5);
    const struct
    {
        const char *name;
        bool ascending;
        std::vector<QString> expected;
    } cases[] = {
        { "ascending", true, { "9", "10", "=5+5*10", "apple", "" } },
        { "descending", false, { "apple", "=5+5*10", "10", "9", "" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SpreadsheetGridEdit edit = sortRows(*sheet, 0, 99, 0, c.ascending);
        EXPECT_EQ(columnA(edit, 5), c.expected);
        EXPECT_EQ(edit.rowCount, 5);
    }
}

TEST(GridOperations, SortRowsIsStableAndMovesFormatsNotHeights)
{
    const auto sheet
        = gridSheetOf({ { 0, 0, "b" }, { 0, 1, "first" }, { 1, 0, "B" }, { 1, 1, "second" }, { 2, 0, "a" } });
    sheet->setCellFormat(2, 0, boldFormat());
    sheet->setRowHeights({ { 0, 11 }, { 2, 33 } });
    const SpreadsheetGridEdit edit = sortRows(*sheet, 0, 2, 0, true);
    EXPECT_EQ(edit.cells,
        (std::vector<CellEntry> {
            { 1, 0, "b" }, { 1, 1, "first" }, { 2, 0, "B" }, { 2, 1, "second" }, { 0, 0, "a" } }));
    EXPECT_EQ(edit.formats, (std::vector<FormatEntry> { { 0, 0, boldFormat() } }));
    EXPECT_EQ(edit.rowHeights, sheet->rowHeights());
}

TEST(GridOperations, SortRowsRemapsSingleReferencesOnly)
{
    // Sorting rows 1 and 2 swaps them; the formula outside the range follows.
    const auto sheet = gridSheetOf({ { 0, 0, "2" }, { 1, 0, "1" }, { 5, 1, "=a2+A1:A2" }, { 0, 1, "=A1*3" } });
    const SpreadsheetGridEdit edit = sortRows(*sheet, 0, 1, 0, true);
    EXPECT_EQ(edit.cells,
        (std::vector<CellEntry> { { 1, 0, "2" }, { 0, 0, "1" }, { 5, 1, "=a1+A1:A2" }, { 1, 1, "=A2*3" } }));
    apply(*sheet, edit);
    EXPECT_EQ(evaluateCell(*sheet, 1, 1), QStringLiteral("6")); // still three times the 2
}

TEST(GridOperations, SortRowsRangeLimits)
{
    const auto sheet = gridSheetOf({ { 0, 0, "title" }, { 1, 0, "z" }, { 2, 0, "y" } });
    sheet->setRowCount(3);
    // A header row kept in place by starting at row 1; the last row is clamped.
    EXPECT_EQ(columnA(sortRows(*sheet, 1, 500, 0, true), 3), (std::vector<QString> { "title", "y", "z" }));
    EXPECT_EQ(columnA(sortRows(*sheet, -4, 0, 0, true), 3), (std::vector<QString> { "title", "z", "y" }));
    EXPECT_EQ(sortRows(*sheet, 2, 1, 0, true).cells, sheet->cells());
}
