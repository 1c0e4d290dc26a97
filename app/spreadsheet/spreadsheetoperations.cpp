#include "app/spreadsheet/spreadsheetoperations.h"

#include "app/spreadsheet/codexbridge.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/spreadsheet/gridoperations.h"
#include "core/spreadsheet/spreadsheetcommands.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>

namespace iw::app::spreadsheet {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::spreadsheet::CellFormat;
using core::spreadsheet::FormatEntry;
using core::spreadsheet::Spreadsheet;
using core::spreadsheet::SpreadsheetGridEdit;

namespace {

Result<Spreadsheet *> findSheet(const core::project::Project &project, ContentId id)
{
    if (Spreadsheet *sheet = project.objectAs<Spreadsheet>(id))
        return sheet;
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("SpreadsheetOperations", "The spreadsheet no longer exists."));
}

// A title is kept as typed, spaces and all; only an empty one is refused.
Error blankSheetTitle()
{
    return Error(
        ErrorCode::refused, QCoreApplication::translate("SpreadsheetOperations", "A spreadsheet needs a title."));
}

Error outsideGrid()
{
    return Error(ErrorCode::refused,
        QCoreApplication::translate("SpreadsheetOperations", "That cell lies outside the spreadsheet."));
}

bool inGrid(const Spreadsheet &sheet, int row, int column)
{
    return row >= 0 && column >= 0 && row < sheet.rowCount() && column < sheet.columnCount();
}

QString cellName(int row, int column)
{
    return core::spreadsheet::columnLetters(column) + QString::number(row + 1);
}

// One labelled step of the commands; none pushes nothing.
void pushStep(
    core::undo::UndoStack &stack, const QString &label, std::vector<std::unique_ptr<core::undo::Command>> commands)
{
    if (commands.empty())
        return;
    stack.beginMacro(label);
    for (std::unique_ptr<core::undo::Command> &command : commands)
        stack.push(std::move(command));
    stack.endMacro();
}

// The whole grid after a change, as one step with the sizes when they moved.
void pushGridEdit(
    core::undo::UndoStack &stack, Spreadsheet &sheet, const SpreadsheetGridEdit &edit, const QString &label)
{
    const bool gridSame = edit.rowCount == sheet.rowCount() && edit.columnCount == sheet.columnCount()
        && edit.cells == sheet.cells() && edit.formats == sheet.formats();
    const bool sizesSame = edit.columnWidths == sheet.columnWidths() && edit.rowHeights == sheet.rowHeights();
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    if (!gridSame) {
        commands.push_back(std::make_unique<core::spreadsheet::SetSpreadsheetGridCommand>(
            &sheet, edit.rowCount, edit.columnCount, edit.cells, edit.formats));
    }
    if (!sizesSame) {
        commands.push_back(std::make_unique<core::spreadsheet::SetSpreadsheetSizesCommand>(
            &sheet, edit.columnWidths, edit.rowHeights));
    }
    pushStep(stack, label, std::move(commands));
}

SpreadsheetGridEdit currentGrid(const Spreadsheet &sheet)
{
    return { sheet.rowCount(), sheet.columnCount(), sheet.cells(), sheet.formats(), sheet.columnWidths(),
        sheet.rowHeights(), false };
}

// The cells as a map, for edits that set and clear many at once; written
// back in (row, column) order.
using CellTexts = std::map<CellRef, QString>;

CellTexts cellTextMap(const Spreadsheet &sheet)
{
    CellTexts cells;
    for (const CellEntry &cell : sheet.cells())
        cells.emplace(CellRef { cell.row, cell.column }, cell.text);
    return cells;
}

std::vector<CellEntry> cellEntries(const CellTexts &cells)
{
    std::vector<CellEntry> entries;
    entries.reserve(cells.size());
    for (const auto &[cell, text] : cells)
        entries.push_back({ cell.row, cell.column, text });
    return entries;
}

Result<void> clearCellsStep(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::vector<CellRef> &cells, const char *label)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    CellTexts texts = cellTextMap(sheet);
    for (const CellRef &cell : cells)
        texts.erase(cell);
    SpreadsheetGridEdit edit = currentGrid(sheet);
    edit.cells = cellEntries(texts);
    pushGridEdit(stack, sheet, edit, QCoreApplication::translate("SpreadsheetOperations", label).arg(sheet.title()));
    return {};
}

// Applies the per-index edit to each index, highest first so that the lower
// indices still name the same rows (columns).
SpreadsheetGridEdit editPerIndex(
    const Spreadsheet &sheet, const std::set<int> &indices, SpreadsheetGridEdit (*edit)(const Spreadsheet &, int))
{
    Spreadsheet scratch(sheet.id(), sheet.title());
    SpreadsheetGridEdit result = currentGrid(sheet);
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        scratch.setRowCount(result.rowCount);
        scratch.setColumnCount(result.columnCount);
        scratch.setCells(result.cells);
        scratch.setFormats(result.formats);
        scratch.setColumnWidths(result.columnWidths);
        scratch.setRowHeights(result.rowHeights);
        result = edit(scratch, *it);
    }
    return result;
}

Result<void> formatStep(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::vector<CellRef> &cells, const std::function<void(CellFormat &)> &change, const QString &label)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    std::vector<FormatEntry> records;
    for (const CellRef &cell : cells) {
        if (!inGrid(sheet, cell.row, cell.column))
            return outsideGrid();
        const CellFormat old = sheet.cellFormat(cell.row, cell.column);
        CellFormat changed = old;
        change(changed);
        if (!(changed == old))
            records.push_back({ cell.row, cell.column, changed });
    }
    if (records.empty())
        return {};
    const QString filled = label.arg(sheet.title());
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    commands.push_back(std::make_unique<core::spreadsheet::SetCellFormatsCommand>(&sheet, std::move(records), filled));
    pushStep(stack, filled, std::move(commands));
    return {};
}

} // namespace

Result<ContentId> createSpreadsheet(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<Spreadsheet> sheet)
{
    if (sheet->title().isEmpty())
        return blankSheetTitle();
    const ContentId id = sheet->id();
    if (project.object(id))
        return Error(ErrorCode::refused,
            QCoreApplication::translate("SpreadsheetOperations", "The project already holds an object of that id."));
    const QString label
        = QCoreApplication::translate("SpreadsheetOperations", "New Spreadsheet “%1”").arg(sheet->title());
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    commands.push_back(std::make_unique<core::content::AddObjectCommand>(&project, std::move(sheet)));
    pushStep(stack, label, std::move(commands));
    return id;
}

Result<void> renameSpreadsheet(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &title)
{
    return updateSpreadsheet(stack, project, id, title, {});
}

Result<void> setCellText(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int row,
    int column, const QString &text)
{
    return updateSpreadsheet(stack, project, id, std::nullopt, { CellEntry { row, column, text } });
}

Result<void> updateSpreadsheet(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::optional<QString> &newTitle, const std::vector<CellEntry> &cells)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (newTitle && newTitle->isEmpty())
        return blankSheetTitle();
    for (const CellEntry &cell : cells) {
        if (!inGrid(sheet, cell.row, cell.column))
            return outsideGrid();
    }
    const bool renamed = newTitle && *newTitle != sheet.title();
    // A cell edited twice counts by its last text.
    CellTexts last;
    for (const CellEntry &cell : cells)
        last[CellRef { cell.row, cell.column }] = cell.text;
    std::erase_if(last,
        [&sheet](const auto &entry) { return sheet.cellText(entry.first.row, entry.first.column) == entry.second; });
    if (!renamed && last.empty())
        return {};

    std::vector<std::unique_ptr<core::undo::Command>> commands;
    if (renamed)
        commands.push_back(std::make_unique<core::spreadsheet::SetSpreadsheetTitleCommand>(&sheet, *newTitle));
    for (const CellEntry &cell : cells) {
        commands.push_back(
            std::make_unique<core::spreadsheet::SetSpreadsheetCellCommand>(&sheet, cell.row, cell.column, cell.text));
    }
    QString label;
    if (renamed && !last.empty())
        label = QCoreApplication::translate("SpreadsheetOperations", "Edit Spreadsheet “%1”").arg(sheet.title());
    else if (renamed)
        label = QCoreApplication::translate("SpreadsheetOperations", "Rename Spreadsheet “%1”").arg(sheet.title());
    else if (last.size() == 1)
        label = QCoreApplication::translate("SpreadsheetOperations", "Edit Cell %1 in “%2”")
                    .arg(cellName(last.begin()->first.row, last.begin()->first.column), sheet.title());
    else
        label = QCoreApplication::translate("SpreadsheetOperations", "Edit Cells in “%1”").arg(sheet.title());
    pushStep(stack, label, std::move(commands));
    return {};
}

Result<void> clearCells(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::vector<CellRef> &cells)
{
    return clearCellsStep(stack, project, id, cells, QT_TRANSLATE_NOOP("SpreadsheetOperations", "Clear Cells in “%1”"));
}

Result<void> cutCells(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::vector<CellRef> &cells)
{
    return clearCellsStep(stack, project, id, cells, QT_TRANSLATE_NOOP("SpreadsheetOperations", "Cut Cells in “%1”"));
}

Result<void> pasteCells(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, CellRef anchor, const QString &text)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (anchor.row < 0 || anchor.column < 0 || anchor.row >= core::spreadsheet::maxRowCount
        || anchor.column >= core::spreadsheet::maxColumnCount)
        return outsideGrid();
    QStringList lines = text.split(u'\n');
    if (lines.size() >= 2 && lines.last().isEmpty())
        lines.removeLast();
    CellTexts cells = cellTextMap(sheet);
    int lastRow = sheet.rowCount() - 1;
    int lastColumn = sheet.columnCount() - 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u'\t');
        for (qsizetype j = 0; j < fields.size(); ++j) {
            const qsizetype row = anchor.row + i;
            const qsizetype column = anchor.column + j;
            // The grid's own limits bound what a paste may grow it to.
            if (row >= core::spreadsheet::maxRowCount || column >= core::spreadsheet::maxColumnCount)
                continue;
            const CellRef cell { int(row), int(column) };
            if (fields.at(j).isEmpty())
                cells.erase(cell);
            else
                cells[cell] = fields.at(j);
            lastRow = std::max(lastRow, cell.row);
            lastColumn = std::max(lastColumn, cell.column);
        }
    }
    SpreadsheetGridEdit edit = currentGrid(sheet);
    edit.rowCount = lastRow + 1;
    edit.columnCount = lastColumn + 1;
    edit.cells = cellEntries(cells);
    pushGridEdit(
        stack, sheet, edit, QCoreApplication::translate("SpreadsheetOperations", "Paste into “%1”").arg(sheet.title()));
    return {};
}

Result<void> insertSpreadsheetRow(core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int row)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (row < 0 || row > sheet.rowCount())
        return outsideGrid();
    const Result<SpreadsheetGridEdit> edit = core::spreadsheet::insertRow(sheet, row);
    if (!edit)
        return edit.error();
    pushGridEdit(stack, sheet, *edit,
        QCoreApplication::translate("SpreadsheetOperations", "Insert Row in “%1”").arg(sheet.title()));
    return {};
}

Result<void> insertSpreadsheetColumn(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, int column)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (column < 0 || column > sheet.columnCount())
        return outsideGrid();
    const Result<SpreadsheetGridEdit> edit = core::spreadsheet::insertColumn(sheet, column);
    if (!edit)
        return edit.error();
    pushGridEdit(stack, sheet, *edit,
        QCoreApplication::translate("SpreadsheetOperations", "Insert Column in “%1”").arg(sheet.title()));
    return {};
}

Result<void> deleteSpreadsheetRows(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::set<int> &rows)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (rows.empty() || *rows.begin() < 0 || *rows.rbegin() >= sheet.rowCount())
        return outsideGrid();
    pushGridEdit(stack, sheet, editPerIndex(sheet, rows, &core::spreadsheet::removeRow),
        QCoreApplication::translate("SpreadsheetOperations", "Delete Rows in “%1”").arg(sheet.title()));
    return {};
}

Result<void> deleteSpreadsheetColumns(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::set<int> &columns)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (columns.empty() || *columns.begin() < 0 || *columns.rbegin() >= sheet.columnCount())
        return outsideGrid();
    pushGridEdit(stack, sheet, editPerIndex(sheet, columns, &core::spreadsheet::removeColumn),
        QCoreApplication::translate("SpreadsheetOperations", "Delete Columns in “%1”").arg(sheet.title()));
    return {};
}

Result<void> sortSpreadsheetRows(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    int firstRow, int lastRow, int column, bool ascending)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (column < 0 || column >= sheet.columnCount())
        return outsideGrid();
    pushGridEdit(stack, sheet, core::spreadsheet::sortRows(sheet, firstRow, lastRow, column, ascending),
        QCoreApplication::translate("SpreadsheetOperations", "Sort Rows in “%1”").arg(sheet.title()));
    return {};
}

Result<void> formatCells(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::vector<CellRef> &cells, const std::function<void(CellFormat &)> &change)
{
    return formatStep(stack, project, id, cells, change,
        QCoreApplication::translate("SpreadsheetOperations", "Format Cells in “%1”"));
}

Result<void> clearCellFormatting(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::vector<CellRef> &cells)
{
    return formatStep(
        stack, project, id, cells, [](CellFormat &format) { format = CellFormat(); },
        QCoreApplication::translate("SpreadsheetOperations", "Clear Formatting in “%1”"));
}

Result<void> resizeSpreadsheetSections(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::map<int, int> &columnWidths, const std::map<int, int> &rowHeights)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    const auto tooSmall = [](const std::map<int, int> &sizes) {
        return std::any_of(
            sizes.begin(), sizes.end(), [](const auto &entry) { return entry.first < 0 || entry.second < 1; });
    };
    if (tooSmall(columnWidths) || tooSmall(rowHeights))
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "SpreadsheetOperations", "A column or row needs a size of at least one pixel."));
    SpreadsheetGridEdit edit = currentGrid(sheet);
    edit.columnWidths = columnWidths;
    edit.rowHeights = rowHeights;
    pushGridEdit(stack, sheet, edit,
        QCoreApplication::translate("SpreadsheetOperations", "Resize Columns and Rows in “%1”").arg(sheet.title()));
    return {};
}

Result<void> bindSpreadsheetToCategory(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, CategoryId category)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    const core::taxonomy::Category *target = project.taxonomy().category(category);
    if (!target)
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("SpreadsheetOperations", "The category no longer exists."));
    if (sheet.linkedCategoryId() == category)
        return {};
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    commands.push_back(std::make_unique<core::spreadsheet::SetSpreadsheetLinkedCategoryCommand>(&sheet, category));
    pushStep(stack,
        QCoreApplication::translate("SpreadsheetOperations", "Bind “%1” to “%2”").arg(sheet.title(), target->name()),
        std::move(commands));
    return {};
}

Result<void> refreshSpreadsheetFromCodex(core::undo::UndoStack &stack, core::project::Project &project,
    const library::MountedLibraries *libraries, ContentId id)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    Spreadsheet &sheet = **found;
    if (sheet.linkedCategoryId().isNull())
        return Error(ErrorCode::refused,
            QCoreApplication::translate("SpreadsheetOperations", "This sheet isn't linked to a category."));
    const CategorySheet table = sheetFromCategory(project, sheet.linkedCategoryId(), libraries);
    SpreadsheetGridEdit edit = currentGrid(sheet);
    edit.cells.clear();
    for (qsizetype column = 0; column < table.headers.size(); ++column)
        edit.cells.push_back({ 0, int(column), table.headers.at(column) });
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        const QStringList &values = table.rows[row];
        for (qsizetype column = 0; column < values.size(); ++column) {
            if (!values.at(column).isEmpty())
                edit.cells.push_back({ int(row) + 1, int(column), values.at(column) });
        }
    }
    edit.columnCount = std::max(sheet.columnCount(), int(table.headers.size()));
    edit.rowCount = std::max(sheet.rowCount(), int(table.rows.size()) + 1);
    pushGridEdit(stack, sheet, edit,
        QCoreApplication::translate("SpreadsheetOperations", "Refresh “%1” from the Codex").arg(sheet.title()));
    return {};
}

Result<void> saveSpreadsheetRowsToCodex(core::undo::UndoStack &stack, core::project::Project &project,
    const library::MountedLibraries *libraries, ContentId id, CategoryId category, const std::vector<int> &rows)
{
    const Result<Spreadsheet *> found = findSheet(project, id);
    if (!found)
        return found.error();
    const Spreadsheet &sheet = **found;
    if (!project.taxonomy().category(category))
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("SpreadsheetOperations", "The category no longer exists."));
    std::unique_ptr<core::undo::Command> command = saveRowsToEntities(project, sheet, category, rows, libraries);
    if (!command)
        return Error(
            ErrorCode::refused, QCoreApplication::translate("SpreadsheetOperations", "No rows with a name to save."));
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    commands.push_back(std::move(command));
    pushStep(stack,
        QCoreApplication::translate("SpreadsheetOperations", "Save Rows of “%1” to the Codex").arg(sheet.title()),
        std::move(commands));
    return {};
}

} // namespace iw::app::spreadsheet
