#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/spreadsheet/spreadsheet.h"

#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::library {
class MountedLibraries;
}

// The changes of spreadsheets that the desktop's Spreadsheet panel, its grid
// model and the spreadsheet tools make the same way. Each operation checks
// its inputs and then pushes exactly one undo step labelled with the action
// and the sheet's title ("Edit Cell B3 in “Budget”"), however many cells it
// touches; a refusal (an Error whose message is a sentence for the writer)
// pushes nothing, and so does a call that would change nothing. Only the
// project's own sheets are found, by id; names and AI exclusion are the
// caller's rules. Cells are 0-based (row, column). Main thread only.
namespace iw::app::spreadsheet {

using core::spreadsheet::CellEntry;
using core::spreadsheet::CellRef;

// "New Spreadsheet “Title”": adds the sheet as it is (the caller fills it,
// from an imported file or the codex for example). Refuses an empty title
// (a title is kept as typed) and an id the project already holds. Returns the
// sheet's id.
core::foundation::Result<core::foundation::ContentId> createSpreadsheet(core::undo::UndoStack &stack,
    core::project::Project &project, std::unique_ptr<core::spreadsheet::Spreadsheet> sheet);

// "Rename Spreadsheet “Old”". Refuses a missing sheet and an empty title.
core::foundation::Result<void> renameSpreadsheet(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const QString &title);

// "Edit Cell B3 in “Title”". Refuses a missing sheet and a cell outside its
// grid.
core::foundation::Result<void> setCellText(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, int row, int column, const QString &text);

// A new title (when set) and the cells' new texts, applied in order, as one
// step: "Rename Spreadsheet “Old”" for a title alone, "Edit Cell B3 in
// “Title”" for one cell, "Edit Cells in “Title”" for more, "Edit
// Spreadsheet “Old”" for both. Refuses a missing sheet, an empty title and
// a cell outside the grid.
core::foundation::Result<void> updateSpreadsheet(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::optional<QString> &newTitle, const std::vector<CellEntry> &cells);

// "Clear Cells in “Title”" / "Cut Cells in “Title”": the cells lose their
// text (their formats stay).
core::foundation::Result<void> clearCells(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::vector<CellRef> &cells);
core::foundation::Result<void> cutCells(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::vector<CellRef> &cells);

// "Paste into “Title”": tab-separated lines (a trailing line break and
// carriage returns ignored) laid out from the anchor cell down and right; an
// empty field clears its cell. The grid grows to hold them, up to its limits;
// what lies beyond is left out. Refuses a missing sheet and an anchor outside
// the limits.
core::foundation::Result<void> pasteCells(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, CellRef anchor, const QString &text);

// "Insert Row in “Title”" / "Insert Column in “Title”": a row (column) at the
// index, later ones moving on and formulas following. Refuses an index
// outside 0..count and a grid that has no room left.
core::foundation::Result<void> insertSpreadsheetRow(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId sheet, int row);
core::foundation::Result<void> insertSpreadsheetColumn(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId sheet, int column);

// "Delete Rows in “Title”" / "Delete Columns in “Title”": the rows (columns)
// of the set; references into them become "#REF!". Refuses an empty set and
// an index outside the grid.
core::foundation::Result<void> deleteSpreadsheetRows(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::set<int> &rows);
core::foundation::Result<void> deleteSpreadsheetColumns(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::set<int> &columns);

// "Sort Rows in “Title”": the rows firstRow..lastRow by the column (see
// core::spreadsheet::sortRows). Refuses a column outside the grid.
core::foundation::Result<void> sortSpreadsheetRows(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, int firstRow, int lastRow, int column, bool ascending);

// "Format Cells in “Title”": the change applied to each cell's format.
// "Clear Formatting in “Title”": the cells back to the plain format.
core::foundation::Result<void> formatCells(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::vector<CellRef> &cells,
    const std::function<void(core::spreadsheet::CellFormat &)> &change);
core::foundation::Result<void> clearCellFormatting(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::vector<CellRef> &cells);

// "Resize Columns and Rows in “Title”": the widths and heights that differ
// from the view's defaults, replacing the sheet's. Refuses a size below 1.
core::foundation::Result<void> resizeSpreadsheetSections(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, const std::map<int, int> &columnWidths, const std::map<int, int> &rowHeights);

// "Bind “Title” to “Category”": the sheet becomes the data table of the
// category. Refuses an unknown category.
core::foundation::Result<void> bindSpreadsheetToCategory(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId sheet, core::foundation::CategoryId category);

// "Refresh “Title” from the Codex": the cells become the bound category's
// table (see sheetFromCategory), formats kept, the grid grown to hold it.
// Refuses a sheet bound to no category.
core::foundation::Result<void> refreshSpreadsheetFromCodex(core::undo::UndoStack &stack,
    core::project::Project &project, const library::MountedLibraries *libraries, core::foundation::ContentId sheet);

// "Save Rows of “Title” to the Codex": the rows (all data rows when empty)
// create or update entities of the category (see saveRowsToEntities).
// Refuses an unknown category and rows of which none has a name to save.
core::foundation::Result<void> saveSpreadsheetRowsToCodex(core::undo::UndoStack &stack, core::project::Project &project,
    const library::MountedLibraries *libraries, core::foundation::ContentId sheet,
    core::foundation::CategoryId category, const std::vector<int> &rows);

} // namespace iw::app::spreadsheet
