#pragma once

#include "core/content/contentobject.h"
#include "core/foundation/id.h"
#include "core/spreadsheet/cellmap.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace iw::core::spreadsheet {

using foundation::CategoryId;
using foundation::ContentId;

// The grid's hard limits (A1 to XFD1048576). The model's setters do not check
// them; the file reader and the reference parser do.
inline constexpr int maxRowCount = 1048576;
inline constexpr int maxColumnCount = 16384;

// A 0-based cell position; row 0 is the row shown as 1, column 0 is column A.
// Ordered by row, then column.
struct CellRef
{
    int row = 0;
    int column = 0;

    friend auto operator<=>(const CellRef &, const CellRef &) = default;
    friend bool operator==(const CellRef &, const CellRef &) = default;
};

// A map keyed by cell position (see FlatCellMap).
template <typename T> using CellMap = FlatCellMap<CellRef, T>;

// Stored in memory by these values; files store the names.
enum class CellAlignment { default_ = 0, left = 1, center = 2, right = 3 };
enum class CellNumberFormat { general = 0, number = 1, currency = 2, percent = 3, scientific = 4 };

// "left", "center", "right"; any other value "default".
QString cellAlignmentName(CellAlignment alignment);
// "number", "currency", "percent", "scientific"; any other value "general".
QString cellNumberFormatName(CellNumberFormat format);
// Exact, case-sensitive; any other text (the empty text included) yields the fallback.
CellAlignment cellAlignmentFromName(const QString &name, CellAlignment fallback);
CellNumberFormat cellNumberFormatFromName(const QString &name, CellNumberFormat fallback);

// How one cell looks. The model only stores it; views interpret it.
struct CellFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString fontFamily;
    int fontPointSize = 0;
    QString textColor;
    QString backgroundColor;
    CellAlignment alignment = CellAlignment::default_;
    CellNumberFormat numberFormat = CellNumberFormat::general;
    int decimalPlaces = 2;

    // Decimal places are ignored: they mean nothing without a number format.
    bool isDefault() const;

    friend bool operator==(const CellFormat &, const CellFormat &) = default;
};

struct CellEntry
{
    int row = 0;
    int column = 0;
    QString text;

    friend bool operator==(const CellEntry &, const CellEntry &) = default;
};

struct FormatEntry
{
    int row = 0;
    int column = 0;
    CellFormat format;

    friend bool operator==(const FormatEntry &, const FormatEntry &) = default;
};

// Takes the next value of the process-wide revision counter (atomic).
std::uint64_t takeSpreadsheetRevision();

// A grid of raw cell texts ("=" starts a formula) with per-cell formats,
// column widths, row heights and an optional bound category.
//
// Invariants: one cell and one format entry per position at most; no cell
// holds empty text and no format entry a default format; widths and heights
// are at least 1. Lists keep the order in which positions were first stored.
// Cells may lie outside rowCount x columnCount. The revision changes with
// every change of cell texts, and only then. Used on the project's thread.
class Spreadsheet : public content::ContentObject
{
public:
    Spreadsheet(ContentId id, QString title);

    const QString &title() const { return m_title; }
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    const std::vector<CellEntry> &cells() const { return m_cells; }
    const std::vector<FormatEntry> &formats() const { return m_formats; }
    const std::map<int, int> &columnWidths() const { return m_columnWidths; }
    const std::map<int, int> &rowHeights() const { return m_rowHeights; }
    std::uint64_t revision() const { return m_revision; }
    CategoryId linkedCategoryId() const { return m_linkedCategoryId; }

    // Empty for an unset cell; a formula keeps its leading "=".
    QString cellText(int row, int column) const;
    bool hasCell(int row, int column) const;
    // The cell's place in cells(), or -1 when it is unset.
    int cellIndex(int row, int column) const;
    // The default format when none is stored.
    CellFormat cellFormat(int row, int column) const;
    // The format entry's place in formats(), or -1 when none is stored.
    int formatIndex(int row, int column) const;

    void setTitle(QString title) { replace(m_title, std::move(title)); }
    void setRowCount(int count) { replace(m_rowCount, count); }
    void setColumnCount(int count) { replace(m_columnCount, count); }
    void setLinkedCategoryId(CategoryId id) { replace(m_linkedCategoryId, id); }

    // Empty text removes the cell. Any stored text, even an unchanged one,
    // takes a new revision.
    void setCellText(int row, int column, const QString &text);
    // A default format removes the entry. Never changes the revision.
    void setCellFormat(int row, int column, const CellFormat &format);
    // Undo's way back: stores the cell at that place of cells() (an index
    // past the end appends), so the list is as it was before the cell went.
    // A position already stored, or an empty text, is handled as by
    // setCellText.
    void insertCell(int index, const CellEntry &cell);
    // The same for a format entry in formats(), as by setCellFormat.
    void insertCellFormat(int index, const FormatEntry &entry);
    // Each position at most once in the list; empty texts are left out.
    void setCells(const std::vector<CellEntry> &cells);
    // Each position at most once in the list; default formats are left out.
    void setFormats(const std::vector<FormatEntry> &formats);
    // Entries below 1 are dropped.
    void setColumnWidths(const std::map<int, int> &widths);
    void setRowHeights(const std::map<int, int> &heights);

private:
    void rebuildCellIndex();
    void rebuildFormatIndex();

    QString m_title;
    int m_rowCount = 100;
    int m_columnCount = 26;
    std::vector<CellEntry> m_cells;
    CellMap<int> m_cellIndex;
    std::vector<FormatEntry> m_formats;
    CellMap<int> m_formatIndex;
    std::map<int, int> m_columnWidths;
    std::map<int, int> m_rowHeights;
    std::uint64_t m_revision;
    CategoryId m_linkedCategoryId;
};

// Bijective base 26: A for 0, Z for 25, AA for 26, XFD for 16383; empty below 0.
QString columnLetters(int column);

} // namespace iw::core::spreadsheet

Q_DECLARE_METATYPE(iw::core::spreadsheet::CellFormat)
