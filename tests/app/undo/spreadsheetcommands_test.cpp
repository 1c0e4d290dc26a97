/*
 * Tests the commands that change a spreadsheet: single cells, groups of cell formats, the whole
 * grid, column and row sizes, the linked category and the title. The rows build their commands on
 * a sheet from oldSheet, which holds text, formats and sizes that a command could lose. The bytes
 * of the sheet's file then decide whether undo gave everything back.
 */
#include "core/spreadsheet/spreadsheet.h"
#include "core/spreadsheet/spreadsheetcommands.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core::spreadsheet;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;

namespace {

CellFormat italicFormat()
{
    CellFormat format;
    format.italic = true;
    return format;
}

// Two cells, two formats, a column width and a row height.
std::unique_ptr<Spreadsheet> oldSheet()
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Old"));
    sheet->setCellText(0, 0, QStringLiteral("a"));
    sheet->setCellText(0, 1, QStringLiteral("b"));
    CellFormat bold;
    bold.bold = true;
    sheet->setCellFormat(0, 0, bold);
    // Cell 1,1 has a format but no text, so formats must come back for cells that hold nothing
    // else.
    sheet->setCellFormat(1, 1, italicFormat());
    // One width for column 0 and one height for row 2, both of which the sizes row discards.
    sheet->setColumnWidths({ { 0, 90 } });
    sheet->setRowHeights({ { 2, 30 } });
    return sheet;
}

} // namespace

TEST(SpreadsheetCommands, DoUndoRedoRestoreWholeState)
{
    const CellFormat italic = italicFormat();
    const CategoryId category = CategoryId::create();
    const std::vector<iw::test::CommandRow<Spreadsheet>> rows = {
        { "set cell", [](Spreadsheet *s) { return std::make_unique<SetSpreadsheetCellCommand>(s, 0, 0, "new"); },
            u"Edit cell", [](const Spreadsheet &s) { EXPECT_EQ(s.cellText(0, 0), u"new"); } },
        { "clear cell", [](Spreadsheet *s) { return std::make_unique<SetSpreadsheetCellCommand>(s, 0, 1, ""); },
            u"Edit cell", [](const Spreadsheet &s) { EXPECT_TRUE(s.cellText(0, 1).isEmpty()); } },
        { "clear the first cell",
            [](Spreadsheet *s) { return std::make_unique<SetSpreadsheetCellCommand>(s, 0, 0, ""); }, u"Edit cell",
            [](const Spreadsheet &s) { EXPECT_TRUE(s.cellText(0, 0).isEmpty()); } },
        { "formats ending in the default",
            [italic](Spreadsheet *s) {
                // Cell 0,0 is bold at first, is made italic and then gets the default format,
                // while 2,2 turns italic. The list names 0,0 twice, so undo must bring back bold
                // and not the italic of the step between.
                return std::make_unique<SetCellFormatsCommand>(s,
                    std::vector<FormatEntry> { { 2, 2, italic }, { 0, 0, italic }, { 0, 0, CellFormat() } },
                    QStringLiteral("Plain"));
            },
            u"Plain", [italic](const Spreadsheet &s) { EXPECT_EQ(s.cellFormat(2, 2), italic); } },
        { "new cell", [](Spreadsheet *s) { return std::make_unique<SetSpreadsheetCellCommand>(s, 9, 9, "=A1"); },
            u"Edit cell", [](const Spreadsheet &s) { EXPECT_EQ(s.cellText(9, 9), u"=A1"); } },
        { "formats, one cell twice",
            [italic](Spreadsheet *s) {
                // The same three entries with the repeated cell first. The later entry wins: 0,0
                // goes from bold to italic to default, which is what the check expects.
                return std::make_unique<SetCellFormatsCommand>(s,
                    std::vector<FormatEntry> { { 0, 0, italic }, { 0, 0, CellFormat() }, { 2, 2, italic } },
                    QStringLiteral("Italic"));
            },
            u"Italic", [](const Spreadsheet &s) { EXPECT_EQ(s.cellFormat(0, 0), CellFormat()); } },
        { "grid",
            [](Spreadsheet *s) {
                // A grid of 7 rows and 3 columns with the single cell z and no formats. The old
                // texts a and b must go, which is why one cell is expected below.
                return std::make_unique<SetSpreadsheetGridCommand>(
                    s, 7, 3, std::vector<CellEntry> { { 1, 1, "z" } }, std::vector<FormatEntry> {});
            },
            u"Update spreadsheet",
            [](const Spreadsheet &s) {
                EXPECT_EQ(s.rowCount(), 7);
                EXPECT_EQ(s.columnCount(), 3);
                EXPECT_EQ(s.cells().size(), 1u);
            } },
        { "sizes",
            [](Spreadsheet *s) {
                // The maps replace the old sizes rather than merge with them: the second is empty,
                // so the height 30 of row 2 must vanish.
                return std::make_unique<SetSpreadsheetSizesCommand>(
                    s, std::map<int, int> { { 1, 40 } }, std::map<int, int> {});
            },
            u"Resize", [](const Spreadsheet &s) { EXPECT_TRUE(s.rowHeights().empty()); } },
        { "link",
            [category](Spreadsheet *s) { return std::make_unique<SetSpreadsheetLinkedCategoryCommand>(s, category); },
            u"Bind spreadsheet to category",
            [category](const Spreadsheet &s) { EXPECT_EQ(s.linkedCategoryId(), category); } },
        { "title", [](Spreadsheet *s) { return std::make_unique<SetSpreadsheetTitleCommand>(s, "New"); },
            u"Rename spreadsheet", [](const Spreadsheet &s) { EXPECT_EQ(s.title(), u"New"); } },
    };
    iw::test::runCommandTable(rows, oldSheet, iw::test::objectFileBytes);
}
