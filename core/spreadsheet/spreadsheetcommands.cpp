#include "core/spreadsheet/spreadsheetcommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::spreadsheet {

SetSpreadsheetCellCommand::SetSpreadsheetCellCommand(Spreadsheet *sheet, int row, int column, QString text)
    : m_sheet(sheet), m_row(row), m_column(column), m_new(std::move(text))
{ }

void SetSpreadsheetCellCommand::redo()
{
    m_old = m_sheet->cellText(m_row, m_column);
    m_oldIndex = m_sheet->cellIndex(m_row, m_column);
    m_sheet->setCellText(m_row, m_column, m_new);
}

void SetSpreadsheetCellCommand::undo()
{
    // A cleared cell goes back to its old place: the stored order is part of
    // the file.
    if (!m_old.isEmpty() && !m_sheet->hasCell(m_row, m_column))
        m_sheet->insertCell(m_oldIndex, CellEntry { m_row, m_column, m_old });
    else
        m_sheet->setCellText(m_row, m_column, m_old);
}

QString SetSpreadsheetCellCommand::text() const
{
    return QCoreApplication::translate("SetSpreadsheetCellCommand", "Edit cell");
}

SetCellFormatsCommand::SetCellFormatsCommand(Spreadsheet *sheet, std::vector<FormatEntry> formats, QString label)
    : m_sheet(sheet), m_new(std::move(formats)), m_label(std::move(label))
{ }

void SetCellFormatsCommand::redo()
{
    m_old.clear();
    m_oldIndices.clear();
    m_old.reserve(m_new.size());
    m_oldIndices.reserve(m_new.size());
    for (const FormatEntry &entry : m_new) {
        m_old.push_back(FormatEntry { entry.row, entry.column, m_sheet->cellFormat(entry.row, entry.column) });
        m_oldIndices.push_back(m_sheet->formatIndex(entry.row, entry.column));
        m_sheet->setCellFormat(entry.row, entry.column, entry.format);
    }
}

void SetCellFormatsCommand::undo()
{
    // Last to first, so each step finds the list as its own redo left it: a
    // cell named twice ends with its first old format, and an entry that a
    // default format removed goes back to its old place.
    for (size_t i = m_old.size(); i-- > 0;)
        m_sheet->insertCellFormat(m_oldIndices[i], m_old[i]);
}

QString SetCellFormatsCommand::text() const
{
    return m_label;
}

SetSpreadsheetGridCommand::SetSpreadsheetGridCommand(
    Spreadsheet *sheet, int rowCount, int columnCount, std::vector<CellEntry> cells, std::vector<FormatEntry> formats)
    : m_sheet(sheet), m_new { rowCount, columnCount, std::move(cells), std::move(formats) }
{ }

void SetSpreadsheetGridCommand::apply(const Grid &grid)
{
    m_sheet->setRowCount(grid.rowCount);
    m_sheet->setColumnCount(grid.columnCount);
    m_sheet->setCells(grid.cells);
    m_sheet->setFormats(grid.formats);
}

void SetSpreadsheetGridCommand::redo()
{
    m_old = Grid { m_sheet->rowCount(), m_sheet->columnCount(), m_sheet->cells(), m_sheet->formats() };
    apply(m_new);
}

void SetSpreadsheetGridCommand::undo()
{
    apply(m_old);
}

QString SetSpreadsheetGridCommand::text() const
{
    return QCoreApplication::translate("SetSpreadsheetGridCommand", "Update spreadsheet");
}

SetSpreadsheetSizesCommand::SetSpreadsheetSizesCommand(
    Spreadsheet *sheet, std::map<int, int> columnWidths, std::map<int, int> rowHeights)
    : m_sheet(sheet), m_newWidths(std::move(columnWidths)), m_newHeights(std::move(rowHeights))
{ }

void SetSpreadsheetSizesCommand::redo()
{
    m_oldWidths = m_sheet->columnWidths();
    m_oldHeights = m_sheet->rowHeights();
    m_sheet->setColumnWidths(m_newWidths);
    m_sheet->setRowHeights(m_newHeights);
}

void SetSpreadsheetSizesCommand::undo()
{
    m_sheet->setColumnWidths(m_oldWidths);
    m_sheet->setRowHeights(m_oldHeights);
}

QString SetSpreadsheetSizesCommand::text() const
{
    return QCoreApplication::translate("SetSpreadsheetSizesCommand", "Resize");
}

SetSpreadsheetLinkedCategoryCommand::SetSpreadsheetLinkedCategoryCommand(Spreadsheet *sheet, CategoryId category)
    : PropertyCommand(
        sheet, category, [](const Spreadsheet &o) { return o.linkedCategoryId(); },
        [](Spreadsheet &o, CategoryId v) { o.setLinkedCategoryId(v); },
        QCoreApplication::translate("SetSpreadsheetLinkedCategoryCommand", "Bind spreadsheet to category"))
{ }

SetSpreadsheetTitleCommand::SetSpreadsheetTitleCommand(Spreadsheet *sheet, QString title)
    : PropertyCommand(
        sheet, std::move(title), [](const Spreadsheet &o) { return o.title(); },
        [](Spreadsheet &o, QString v) { o.setTitle(std::move(v)); },
        QCoreApplication::translate("SetSpreadsheetTitleCommand", "Rename spreadsheet"))
{ }

} // namespace iw::core::spreadsheet
