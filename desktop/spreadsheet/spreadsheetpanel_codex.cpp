/*
 * Ties the panel's sheets to the project's categories: a table can be built from a category's
 * entities, and a sheet can be linked to a category, refreshed from it or saved back to it row by
 * row. Row 0 holds the column headers and entity data starts at row 1. Link, refresh and save go
 * through app::spreadsheet operations that take the undo stack and report failure as a Result.
 * Dialogs run their own event loop, so the methods that open one fetch the workspace or current
 * sheet again afterwards.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "app/content/displayname.h"
#include "app/spreadsheet/codexbridge.h"
#include "app/spreadsheet/spreadsheetoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include <QtGui/QCursor>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTableView>

#include <algorithm>

namespace iw::desktop::spreadsheet {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::spreadsheet::CellEntry;
using core::spreadsheet::FormatEntry;
using core::spreadsheet::Spreadsheet;

void SpreadsheetPanel::showCodexMenu()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    QMenu menu(this);
    menu.addAction(tr("Save All Rows to Codex"), this, [this] { saveRowsToCodex({}); });
    // The selection is read when the entry is triggered, not when the menu is built.
    menu.addAction(tr("Save Selected Rows to Codex"), this, [this] { saveRowsToCodex(selectedDataRows()); });
    menu.addSeparator();
    // Refresh needs a linked category, so the entry is greyed out while the link is null.
    menu.addAction(tr("Refresh from Codex"), this, &SpreadsheetPanel::refreshFromCodex)
        ->setEnabled(!sheet->linkedCategoryId().isNull());
    menu.addAction(tr("Bind to Category…"), this, &SpreadsheetPanel::bindToCategory);
    menu.exec(QCursor::pos());
}

// Reduces the selected cells to their rows. The set drops repeats and sorts, and row 0 is left out
// because it is the header: selecting A1:B3 gives 1 and 2.
std::vector<int> SpreadsheetPanel::selectedDataRows() const
{
    ensureBuilt();
    std::set<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes()) {
        if (index.row() >= 1)
            rows.insert(index.row());
    }
    return { rows.begin(), rows.end() };
}

// Returns a null id when there is no workspace, no category exists or the user cancels, so callers
// test isNull() before going on.
CategoryId SpreadsheetPanel::chooseCategory(const QString &title, const QString &label)
{
    if (!m_workspace)
        return CategoryId();
    const core::taxonomy::Taxonomy &taxonomy = m_workspace->project().taxonomy();
    // ids and names are filled in step: the position of a name in the list is the position of its
    // id.
    std::vector<CategoryId> ids;
    QStringList names;
    for (const CategoryId &id : taxonomy.categoryIds()) {
        if (const core::taxonomy::Category *category = taxonomy.category(id)) {
            ids.push_back(id);
            names.append(category->name());
        }
    }
    if (ids.empty()) {
        QMessageBox::information(this, title, tr("Create a category in the Codex first."));
        return CategoryId();
    }
    // The choice comes back as text, so two categories with the same name must read differently or
    // indexOf would always find the first. The lookup also relies on the entries keeping the order
    // of names.
    const QStringList entries = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, title, label, entries, 0, false, &ok);
    if (!ok)
        return CategoryId();
    const qsizetype at = entries.indexOf(chosen);
    return at < 0 ? CategoryId() : ids[std::size_t(at)];
}

void SpreadsheetPanel::createFromEntities()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    const CategoryId categoryId
        = chooseCategory(tr("Spreadsheet from Entities"), tr("Build a table from entities of category:"));
    // Checked again because the workspace could have gone while the dialog was open.
    if (categoryId.isNull() || !m_workspace)
        return;
    const core::project::Project &project = m_workspace->project();
    const app::spreadsheet::CategorySheet table
        = app::spreadsheet::sheetFromCategory(project, categoryId, &m_workspace->libraries());
    const core::taxonomy::Category *category = project.taxonomy().category(categoryId);
    // The category is looked up anew for its name, with a general word as fallback if it is not
    // found.
    const QString name = category ? category->name() : tr("Entities");
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), tr("%1 table").arg(name));
    sheet->setLinkedCategoryId(categoryId);
    // The new sheet's own size is the minimum; it only grows when the table needs more. The extra
    // row is for the headers, so 200 entities need 201 rows.
    sheet->setColumnCount(std::max(sheet->columnCount(), int(table.headers.size())));
    sheet->setRowCount(std::max(sheet->rowCount(), int(table.rows.size()) + 1));
    std::vector<CellEntry> cells;
    std::vector<FormatEntry> formats;
    core::spreadsheet::CellFormat bold;
    bold.bold = true;
    for (qsizetype column = 0; column < table.headers.size(); ++column) {
        // Headers go to row 0 in bold.
        cells.push_back({ 0, int(column), table.headers.at(column) });
        formats.push_back({ 0, int(column), bold });
    }
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        const QStringList &values = table.rows[row];
        // Shifted down by one to clear the header: table row 0 lands in sheet row 1.
        for (qsizetype column = 0; column < values.size(); ++column)
            cells.push_back({ int(row) + 1, int(column), values.at(column) });
    }
    sheet->setCells(cells);
    sheet->setFormats(formats);
    addSheet(std::move(sheet));
}

void SpreadsheetPanel::bindToCategory()
{
    ensureBuilt();
    if (!currentSpreadsheet())
        return;
    const CategoryId category = chooseCategory(tr("Bind to Category"), tr("Make this a data table for:"));
    // Fetched after the dialog, since a pointer taken before it could be stale by now. The binding
    // goes to the sheet that is current at this point.
    const Spreadsheet *sheet = currentSpreadsheet();
    if (category.isNull() || !sheet)
        return;
    const core::foundation::Result<void> bound = app::spreadsheet::bindSpreadsheetToCategory(
        m_workspace->undoStack(), m_workspace->project(), sheet->id(), category);
    if (!bound)
        QMessageBox::warning(this, tr("Bind to Category"), bound.message());
}

void SpreadsheetPanel::refreshFromCodex()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    if (sheet->linkedCategoryId().isNull()) {
        QMessageBox::information(this, tr("Refresh from Codex"),
            tr("This sheet isn't linked to a category. Use “From Entities…” or “Bind to Category…” first."));
        return;
    }
    const core::foundation::Result<void> refreshed = app::spreadsheet::refreshSpreadsheetFromCodex(
        m_workspace->undoStack(), m_workspace->project(), &m_workspace->libraries(), sheet->id());
    if (!refreshed)
        QMessageBox::warning(this, tr("Refresh from Codex"), refreshed.message());
    // Reloaded after a failure too, so the grid shows what the sheet holds either way.
    loadCurrentSpreadsheet();
}

void SpreadsheetPanel::saveRowsToCodex(const std::vector<int> &rows)
{
    ensureBuilt();
    if (!currentSpreadsheet())
        return;
    // A linked sheet saves straight to its category; the user is asked only when there is no link.
    // The category chosen here is used for this save and is not set as the sheet's link by this
    // method.
    CategoryId category = currentSpreadsheet()->linkedCategoryId();
    if (category.isNull())
        category = chooseCategory(tr("Save to Codex"), tr("Create or update entities in category:"));
    const Spreadsheet *sheet = currentSpreadsheet();
    if (category.isNull() || !sheet)
        return;
    const core::foundation::Result<void> saved = app::spreadsheet::saveSpreadsheetRowsToCodex(
        m_workspace->undoStack(), m_workspace->project(), &m_workspace->libraries(), sheet->id(), category, rows);
    if (!saved) {
        QMessageBox::information(this, tr("Save to Codex"), saved.message());
        return;
    }
    // Reached only when the save succeeded, so listeners are not told of a change that was
    // refused.
    Q_EMIT codexChanged();
}

} // namespace iw::desktop::spreadsheet
