#pragma once

#include "core/foundation/result.h"
#include "core/spreadsheet/spreadsheet.h"

#include <map>
#include <vector>

// Structural operations on a sheet. Each reads the sheet and returns its whole
// content after the change; none changes the sheet. The caller applies the
// result with SetSpreadsheetGridCommand and, when widths or heights differ
// from the sheet's, SetSpreadsheetSizesCommand, inside one undo step.

namespace iw::core::spreadsheet {

struct SpreadsheetGridEdit
{
    int rowCount = 0;
    int columnCount = 0;
    std::vector<CellEntry> cells;
    std::vector<FormatEntry> formats;
    std::map<int, int> columnWidths;
    std::map<int, int> rowHeights;
    // Set by readers of outside text when it held more rows or columns than
    // the grid's limits and the rest was cut off.
    bool truncated = false;
};

// Rows (or columns) from index on move down (right) by one and formulas
// follow. Refused with a message, and nothing is returned, when a cell or
// format in the sheet's last possible row (column) would be pushed past the
// grid's limit: the file keeps no cells out there. The grid never grows past
// its limits.
foundation::Result<SpreadsheetGridEdit> insertRow(const Spreadsheet &sheet, int row);
foundation::Result<SpreadsheetGridEdit> insertColumn(const Spreadsheet &sheet, int column);

// The row (column) and its cells and formats go; later ones move up (left);
// references into it become "#REF!". The count never drops below 1.
SpreadsheetGridEdit removeRow(const Spreadsheet &sheet, int row);
SpreadsheetGridEdit removeColumn(const Spreadsheet &sheet, int column);

// Stable sort of the rows firstRow..lastRow (clamped to the grid) by the
// display text of their cells in column: empty keys last in both directions;
// two numbers compare as numbers, anything else as case-insensitive text.
// Single references in every formula follow their rows; ranges stay. Row
// heights stay with the positions.
SpreadsheetGridEdit sortRows(const Spreadsheet &sheet, int firstRow, int lastRow, int column, bool ascending);

} // namespace iw::core::spreadsheet
