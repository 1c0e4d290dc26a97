#pragma once

#include "core/spreadsheet/spreadsheet.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <map>
#include <vector>

// Undo commands that change a sheet. Each keeps a plain pointer to its sheet,
// which must outlive it, and captures the old values afresh on every redo.

namespace iw::core::spreadsheet {

class SetSpreadsheetCellCommand : public undo::Command
{
public:
    SetSpreadsheetCellCommand(Spreadsheet *sheet, int row, int column, QString text);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Spreadsheet *m_sheet;
    int m_row;
    int m_column;
    QString m_new;
    QString m_old;
    int m_oldIndex = -1; // the cell's place in cells() before redo
};

// Applies the entries in order; a list may name one cell more than once, and
// undo still restores the format the cell had before the command, at its
// former place in the list.
class SetCellFormatsCommand : public undo::Command
{
public:
    SetCellFormatsCommand(Spreadsheet *sheet, std::vector<FormatEntry> formats, QString label);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Spreadsheet *m_sheet;
    std::vector<FormatEntry> m_new;
    std::vector<FormatEntry> m_old;
    std::vector<int> m_oldIndices; // each entry's place in formats() before it was applied, -1 for none
    QString m_label;
};

// Replaces grid size, cells and formats; widths, heights, title and link stay.
class SetSpreadsheetGridCommand : public undo::Command
{
public:
    SetSpreadsheetGridCommand(Spreadsheet *sheet, int rowCount, int columnCount, std::vector<CellEntry> cells,
        std::vector<FormatEntry> formats);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    struct Grid
    {
        int rowCount = 0;
        int columnCount = 0;
        std::vector<CellEntry> cells;
        std::vector<FormatEntry> formats;
    };
    void apply(const Grid &grid);

    Spreadsheet *m_sheet;
    Grid m_new;
    Grid m_old;
};

class SetSpreadsheetSizesCommand : public undo::Command
{
public:
    SetSpreadsheetSizesCommand(Spreadsheet *sheet, std::map<int, int> columnWidths, std::map<int, int> rowHeights);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Spreadsheet *m_sheet;
    std::map<int, int> m_newWidths;
    std::map<int, int> m_newHeights;
    std::map<int, int> m_oldWidths;
    std::map<int, int> m_oldHeights;
};

class SetSpreadsheetLinkedCategoryCommand : public undo::PropertyCommand<Spreadsheet, CategoryId>
{
public:
    SetSpreadsheetLinkedCategoryCommand(Spreadsheet *sheet, CategoryId category);
};

class SetSpreadsheetTitleCommand : public undo::PropertyCommand<Spreadsheet, QString>
{
public:
    SetSpreadsheetTitleCommand(Spreadsheet *sheet, QString title);
};

} // namespace iw::core::spreadsheet
