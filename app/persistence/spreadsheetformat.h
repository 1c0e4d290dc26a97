#pragma once

#include "core/foundation/id.h"
#include "core/spreadsheet/spreadsheet.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <map>
#include <memory>

// The spreadsheet's own keys of its object file. Cell texts are stored raw:
// formulas are never evaluated or rewritten here. Reading never fails: a
// missing or mistyped value takes its default, positions outside the grid's
// limits are skipped and sizes below 1 vanish.

namespace iw::app::persistence {

// A new sheet (owned by the caller) from the object file's JSON; the
// envelope and common keys are the folder format's business.
std::unique_ptr<core::spreadsheet::Spreadsheet> readSpreadsheetObject(
    core::foundation::ContentId id, const QJsonObject &json);

// Adds the sheet's own keys to an object that already holds the envelope.
void writeSpreadsheetObject(QJsonObject &json, const core::spreadsheet::Spreadsheet &sheet);

// The row of the object-format table: the same two functions with the
// table's signatures. The writer ignores an object that is no Spreadsheet.
std::unique_ptr<core::content::ContentObject> readSpreadsheetFile(
    core::foundation::ContentId id, const QJsonObject &json);
void writeSpreadsheetFile(const core::content::ContentObject &object, QJsonObject &json);

// The eleven format keys; "row" and "column" are ignored and not written.
core::spreadsheet::CellFormat readCellFormat(const QJsonObject &json);
void writeCellFormat(QJsonObject &json, const core::spreadsheet::CellFormat &format);

// Arrays of {"index", "size"} objects; a later index replaces an earlier one.
std::map<int, int> readSizeMap(const QJsonArray &array);
QJsonArray writeSizeMap(const std::map<int, int> &sizes);

} // namespace iw::app::persistence
