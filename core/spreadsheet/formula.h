#pragma once

#include "core/spreadsheet/spreadsheet.h"

#include <QtCore/QString>

#include <map>
#include <optional>
#include <variant>
#include <vector>

// Formula evaluation. A cell whose text begins with "=" holds a formula; the
// functions here read a sheet and never change it. Nothing is kept between
// calls: callers that show many cells evaluate the whole sheet once and keep
// the result until the sheet's revision changes. No exception leaves these
// functions; every failure becomes one of the error texts below.

namespace iw::core::spreadsheet {

// The value of a cell or expression: number, text or empty (an unset cell;
// not the same as an empty text).
using CellValue = std::variant<double, QString, std::monostate>;

inline const QString errorText = QStringLiteral("#ERR!");
inline const QString divisionByZeroText = QStringLiteral("#DIV/0!");
inline const QString referenceErrorText = QStringLiteral("#REF!");
inline const QString circularText = QStringLiteral("#CIRC!");

// Number: itself; empty: 0; text: when all of it parses as a double
// (surrounding white space allowed, exponent accepted), else no number.
std::optional<double> toNumber(const CellValue &value);
// Text: itself; empty: ""; number: 'g' format, 15 significant digits.
QString toText(const CellValue &value);
// The value a non-formula text stands for: its number when all of it
// converts, else the text; empty text is the empty value.
CellValue plainCellValue(const QString &text);

// Caches of one evaluation: a cell is in at most one of them.
using CellValues = CellMap<CellValue>;
using CellErrors = CellMap<QString>;

struct FormulaContext
{
    const Spreadsheet &sheet;
    const CellValues &values;
    const CellErrors &errors;
};

// The display text of every stored cell: raw text for non-formula cells
// (numbers are not reformatted), "#CIRC!" for a formula whose dependencies
// contain a cycle, otherwise the formula's value or error text. Each cell is
// evaluated at most once per call, and the dependency search is iterative,
// so chains of any length neither recurse nor repeat work.
std::map<CellRef, QString> evaluateSheet(const Spreadsheet &sheet);

// The same text for one cell, with fresh caches; empty for an unset cell.
QString evaluateCell(const Spreadsheet &sheet, int row, int column);

// Evaluates one formula (without "=") whose dependencies are already cached.
// On failure returns nothing and sets error ("#ERR!" unless a more specific
// text applies).
std::optional<CellValue> evaluateFormula(const QString &formula, const FormulaContext &context, QString &error);

// The references of a formula cell's text after "=", ranges expanded;
// nothing for a cell that is not a formula.
std::vector<CellRef> cellDependencies(const Spreadsheet &sheet, CellRef cell);

// The evaluation order of start's dependency graph (every cell after the
// cells it depends on, start last), not descending into cells already in
// values or errors. False when the graph holds a cycle; order is then
// incomplete. Iterative: safe for chains of any length.
bool orderDependencies(const Spreadsheet &sheet, CellRef start, const CellValues &values, const CellErrors &errors,
    std::vector<CellRef> &order);

// Display text of an evaluated cell: text as is, a number in 'g' format with
// 15 digits, empty as "0", an error as its text; "#ERR!" for a cell in
// neither cache.
QString valueText(const CellValues &values, const CellErrors &errors, CellRef cell);

} // namespace iw::core::spreadsheet
