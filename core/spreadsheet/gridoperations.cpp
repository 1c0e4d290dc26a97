/*
 * Computes row and column insertion, removal and row sorting as edits on a copy of a sheet's
 * contents, leaving the sheet itself untouched. Insertion and removal each have one shared
 * routine, with the axis choosing rows or columns. Cells and formats move together, and the
 * references inside formulas are rewritten to follow. Only insertion can refuse, when content
 * would leave the largest grid; sorting evaluates the sheet first because its keys are displayed
 * values.
 */
#include "core/spreadsheet/gridoperations.h"

#include "core/spreadsheet/cellreference.h"
#include "core/spreadsheet/formula.h"

#include <QtCore/QCoreApplication>

namespace iw::core::spreadsheet {

namespace {

SpreadsheetGridEdit copyOf(const Spreadsheet &sheet)
{
    return SpreadsheetGridEdit { sheet.rowCount(), sheet.columnCount(), sheet.cells(), sheet.formats(),
        sheet.columnWidths(), sheet.rowHeights() };
}

// Returns a reference, so the same call serves to test a position and to move it.
int &coordinate(CellEntry &entry, ReferenceAxis axis)
{
    return axis == ReferenceAxis::rows ? entry.row : entry.column;
}

int &coordinate(FormatEntry &entry, ReferenceAxis axis)
{
    return axis == ReferenceAxis::rows ? entry.row : entry.column;
}

void rewriteFormulas(std::vector<CellEntry> &cells, ReferenceAxis axis, int index, ShiftDirection direction)
{
    // Formulas in cells that stay put are rewritten too, since they may refer to cells that move.
    // The "=" is taken off for the call and put back.
    for (CellEntry &cell : cells) {
        if (cell.text.startsWith(u'='))
            cell.text = u'=' + shiftFormulaReferences(cell.text.mid(1), axis, index, direction);
    }
}

foundation::Result<SpreadsheetGridEdit> insertAt(const Spreadsheet &sheet, ReferenceAxis axis, int index)
{
    const int limit = axis == ReferenceAxis::rows ? maxRowCount : maxColumnCount;
    // A position on the grid's last line would be pushed off the grid, where
    // the file cannot keep it: refuse rather than lose it on the next load.
    const auto pushedOff = [&](int position) { return position >= index && position == limit - 1; };
    const bool losesCells = std::any_of(sheet.cells().begin(), sheet.cells().end(),
        [&](const CellEntry &cell) { return pushedOff(axis == ReferenceAxis::rows ? cell.row : cell.column); });
    const bool losesFormats = std::any_of(sheet.formats().begin(), sheet.formats().end(),
        [&](const FormatEntry &f) { return pushedOff(axis == ReferenceAxis::rows ? f.row : f.column); });
    if (losesCells || losesFormats) {
        return foundation::Error(axis == ReferenceAxis::rows
                ? QCoreApplication::translate("GridOperations",
                    "A row cannot be inserted here: it would push cells past the last row "
                    "a sheet can have.")
                : QCoreApplication::translate("GridOperations",
                    "A column cannot be inserted here: it would push cells past the last "
                    "column a sheet can have."));
    }

    SpreadsheetGridEdit edit = copyOf(sheet);
    int &count = axis == ReferenceAxis::rows ? edit.rowCount : edit.columnCount;
    // A sheet already at the limit keeps its size; the check above has shown that no cell or
    // format sits on its last line and would move.
    if (count < limit)
        ++count;
    for (CellEntry &cell : edit.cells) {
        if (coordinate(cell, axis) >= index)
            ++coordinate(cell, axis);
    }
    for (FormatEntry &format : edit.formats) {
        if (coordinate(format, axis) >= index)
            ++coordinate(format, axis);
    }
    rewriteFormulas(edit.cells, axis, index, ShiftDirection::insert);
    std::map<int, int> &sizes = axis == ReferenceAxis::rows ? edit.rowHeights : edit.columnWidths;
    // Built as a second map because map keys cannot be changed in place. Inserting at 2 turns
    // sizes at 1, 2 and 3 into 1, 3 and 4, so the new line has no size entry.
    std::map<int, int> shifted;
    for (const auto &[key, size] : sizes)
        shifted.emplace(key >= index ? key + 1 : key, size);
    sizes = std::move(shifted);
    return edit;
}

SpreadsheetGridEdit removeAt(const Spreadsheet &sheet, ReferenceAxis axis, int index)
{
    SpreadsheetGridEdit edit = copyOf(sheet);
    int &count = axis == ReferenceAxis::rows ? edit.rowCount : edit.columnCount;
    // The count stays at 1 or more, so removing the only line empties it instead.
    count = std::max(count - 1, 1);

    std::vector<CellEntry> cells;
    cells.reserve(edit.cells.size());
    for (CellEntry &cell : edit.cells) {
        int &c = coordinate(cell, axis);
        if (c == index)
            continue;
        // c refers into the entry, so the lowered position travels with the move below. Removing 2
        // drops the entries at 2 and turns 3 into 2.
        if (c > index)
            --c;
        cells.push_back(std::move(cell));
    }
    rewriteFormulas(cells, axis, index, ShiftDirection::remove);
    edit.cells = std::move(cells);

    std::vector<FormatEntry> formats;
    formats.reserve(edit.formats.size());
    for (FormatEntry &format : edit.formats) {
        int &c = coordinate(format, axis);
        if (c == index)
            continue;
        if (c > index)
            --c;
        formats.push_back(std::move(format));
    }
    edit.formats = std::move(formats);

    std::map<int, int> &sizes = axis == ReferenceAxis::rows ? edit.rowHeights : edit.columnWidths;
    std::map<int, int> shifted;
    for (const auto &[key, size] : sizes) {
        if (key != index)
            shifted.emplace(key > index ? key - 1 : key, size);
    }
    sizes = std::move(shifted);
    return edit;
}

// Sort order of two keys; empty keys go last whatever the direction.
bool sortsBefore(const QString &a, const QString &b, bool ascending)
{
    if (a.isEmpty() != b.isEmpty())
        return !a.isEmpty();
    // Both keys are empty here, and equal keys must compare false both ways for the sort.
    if (a.isEmpty())
        return false;
    bool aIsNumber = false;
    bool bIsNumber = false;
    const double x = a.toDouble(&aIsNumber);
    const double y = b.toDouble(&bIsNumber);
    int order = 0;
    // By value 9 comes before 10, though not as text. If either key is no number, both compare as
    // text.
    if (aIsNumber && bIsNumber)
        order = x < y ? -1 : (x > y ? 1 : 0);
    else
        order = QString::compare(a, b, Qt::CaseInsensitive);
    return ascending ? order < 0 : order > 0;
}

} // namespace

foundation::Result<SpreadsheetGridEdit> insertRow(const Spreadsheet &sheet, int row)
{
    return insertAt(sheet, ReferenceAxis::rows, row);
}

foundation::Result<SpreadsheetGridEdit> insertColumn(const Spreadsheet &sheet, int column)
{
    return insertAt(sheet, ReferenceAxis::columns, column);
}

SpreadsheetGridEdit removeRow(const Spreadsheet &sheet, int row)
{
    return removeAt(sheet, ReferenceAxis::rows, row);
}

SpreadsheetGridEdit removeColumn(const Spreadsheet &sheet, int column)
{
    return removeAt(sheet, ReferenceAxis::columns, column);
}

SpreadsheetGridEdit sortRows(const Spreadsheet &sheet, int firstRow, int lastRow, int column, bool ascending)
{
    lastRow = std::min(lastRow, sheet.rowCount() - 1);
    firstRow = std::max(firstRow, 0);
    SpreadsheetGridEdit edit = copyOf(sheet);
    // After clamping, a range of one row or none leaves nothing to sort, and the copy goes back
    // unchanged.
    if (firstRow >= lastRow)
        return edit;

    // Evaluated before any row moves, so formulas sort by their results. Unset cells are absent
    // from the map and get an empty key below.
    const std::map<CellRef, QString> display = evaluateSheet(sheet);
    struct Row
    {
        int row;
        QString key;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(lastRow - firstRow + 1));
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto it = display.find(CellRef { row, column });
        rows.push_back(Row { row, it == display.end() ? QString() : it->second });
    }
    // Stable, so rows with equal keys keep their order in either direction.
    std::stable_sort(rows.begin(), rows.end(),
        [ascending](const Row &a, const Row &b) { return sortsBefore(a.key, b.key, ascending); });

    std::map<int, int> rowMap;
    // Maps old row to new. Rows 2, 3 and 4 with keys 30, 10 and 20 sort ascending as 3, 4, 2,
    // giving 3 to 2, 4 to 3 and 2 to 4.
    for (size_t i = 0; i < rows.size(); ++i)
        rowMap.emplace(rows[i].row, firstRow + int(i));
    const auto moved = [&](int row) {
        const auto it = rowMap.find(row);
        return it == rowMap.end() ? row : it->second;
    };
    // Whole rows move, not just the key column, and formulas outside the range are remapped too,
    // since they may refer to rows inside it.
    for (CellEntry &cell : edit.cells) {
        cell.row = moved(cell.row);
        if (cell.text.startsWith(u'='))
            cell.text = u'=' + remapFormulaRows(cell.text.mid(1), rowMap);
    }
    for (FormatEntry &format : edit.formats)
        format.row = moved(format.row);
    return edit;
}

} // namespace iw::core::spreadsheet
