#pragma once

#include "core/spreadsheet/spreadsheet.h"

#include <QtCore/QString>

#include <map>
#include <optional>
#include <vector>

// A1-style references in formula texts. Every function here works on the
// formula without its leading "=" and is pure. "$" markers are kept in the
// text but mean nothing: they neither change the cell nor stop a shift.

namespace iw::core::spreadsheet {

// A range covering more cells than this is treated as no cells at all.
inline constexpr qint64 maxRangeCells = 4000000;

enum class ReferenceAxis { rows, columns };
enum class ShiftDirection { insert, remove };

// Reads one reference ("$"? letters "$"? digits) at position and moves the
// position past what it consumed, valid or not. Absent when there are no
// digits, no letters, a letter outside A to Z (any case), or the cell lies
// outside A1:XFD1048576.
std::optional<CellRef> parseCellRef(const QString &text, qsizetype &position);

// Number of cells of the rectangle with corners a and b (any order).
qint64 rangeCellCount(CellRef a, CellRef b);

// Every cell of the rectangle, row by row, each row from left to right; empty
// when the rectangle holds more than maxRangeCells cells (checked before any
// list is built).
std::vector<CellRef> expandRange(CellRef a, CellRef b);

// One reference of a formula as a rectangle: a single cell has equal corners.
// Corners are normalised (first is the top-left, last the bottom-right).
struct ReferenceRect
{
    CellRef first;
    CellRef last;

    bool isSingleCell() const { return first == last; }
};

// The references of a formula in order of appearance, ranges kept whole;
// ranges over maxRangeCells are left out. formulaReferences is this list
// expanded; the evaluator walks it without building the expansion.
std::vector<ReferenceRect> formulaReferenceRects(const QString &formula);

// Every cell the formula mentions, in order, ranges expanded, duplicates kept;
// nothing inside string literals. The expansion is bounded: ranges are
// expanded only while their cells together stay within maxRangeCells, and a
// range that would take them past it is left out, as a range over the limit
// is (single references are always listed). Callers that can work on
// rectangles use formulaReferenceRects instead.
std::vector<CellRef> formulaReferences(const QString &formula);

// The formula rewritten for one row or column inserted or removed at index.
// References into a removed row or column become "#REF!"; each corner of a
// range shifts by itself. Every reference is written back in upper case and
// without leading zeros; string literals are copied unchanged.
QString shiftFormulaReferences(const QString &formula, ReferenceAxis axis, int index, ShiftDirection direction);

// The formula rewritten after rows moved (old row -> new row, 0-based). Single
// references follow their rows; range corners stay exactly as written.
QString remapFormulaRows(const QString &formula, const std::map<int, int> &rowMap);

} // namespace iw::core::spreadsheet
