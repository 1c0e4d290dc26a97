#pragma once

#include "core/foundation/result.h"
#include "core/spreadsheet/spreadsheet.h"

#include <QtCore/QString>

// The address of one cell as a writer (or a tool) types it outside a
// formula: "B7", "$b$7", " AA12 ". Pure.
namespace iw::app::spreadsheet {

// The cell of the address in the sheet. The text is trimmed and read in
// upper case; it must be "$"? one to three letters A-Z "$"? one to seven
// ASCII digits naming a row from 1, and nothing else, or it is refused as no
// address at all. An address of that shape beyond the sheet's rows or columns
// (or beyond the largest grid, A1:XFD1048576) is refused as outside the
// grid. Both messages name the text as given.
core::foundation::Result<core::spreadsheet::CellRef> cellAtAddress(
    const QString &text, const core::spreadsheet::Spreadsheet &sheet);

} // namespace iw::app::spreadsheet
