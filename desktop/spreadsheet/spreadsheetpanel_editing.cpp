/*
 * Handles editing in the grid, the name box and the formula bar, along with clipboard, row, column
 * and sort commands. The formula bar holds uncommitted text while m_formulaDirty is set:
 * commitFormulaBar writes it to the model, and syncCellEditors replaces it with the current cell's
 * stored text. While a formula is being typed, the event filter turns clicks and drags on the grid
 * into references in that formula. Commands that change the sheet collect cells or rows from the
 * selection, call an app::spreadsheet operation with the undo stack and pass its Result to
 * showRefusal, which reloads the grid.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "app/spreadsheet/spreadsheetmodel.h"
#include "app/spreadsheet/spreadsheetoperations.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTableView>

#include <algorithm>

namespace iw::desktop::spreadsheet {

using core::spreadsheet::CellEntry;
using core::spreadsheet::CellRef;
using core::spreadsheet::Spreadsheet;
using core::spreadsheet::SpreadsheetGridEdit;

namespace {

// Rows and columns count from 0 inside the program but rows show from 1, so row 4 is written as 5.
// parseCellReference is the way back.
QString cellReferenceText(int row, int column)
{
    return core::spreadsheet::columnLetters(column) + QString::number(row + 1);
}

} // namespace

// Fills the name box and formula bar from the current cell, or empties and disables them when
// there is no cell or sheet.
void SpreadsheetPanel::syncCellEditors()
{
    // Both editors are blocked so that filling them from code is not taken for typing by the user.
    const QSignalBlocker nameBlocker(m_nameBox);
    const QSignalBlocker formulaBlocker(m_formulaBar);
    const QModelIndex current = m_grid->currentIndex();
    const bool enabled = current.isValid() && currentSpreadsheet();
    m_nameBox->setEnabled(enabled);
    m_formulaBar->setEnabled(enabled);
    syncFormatControls();
    if (enabled) {
        m_nameBox->setText(cellReferenceText(current.row(), current.column()));
        // The edit role gives the text as it is edited, which for a formula can differ from what
        // the grid shows.
        m_formulaBar->setText(m_model->data(current, Qt::EditRole).toString());
        // The bar now matches the cell, so nothing is left to commit.
        m_formulaDirty = false;
    } else {
        m_nameBox->clear();
        m_formulaBar->clear();
    }
}

// Writes the bar's text to the current cell, then returns selection and focus to the grid.
void SpreadsheetPanel::commitFormulaBar()
{
    ensureBuilt();
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // Copied before the write, because the model's change notice replaces the bar's contents.
    const QString text = m_formulaBar->text();
    // Cleared first: the model's change notice then fills the bar with the
    // cell's stored text.
    m_formulaDirty = false;
    m_model->setData(current, text, Qt::EditRole);
    // Looked up again from row and column, since an index taken before the write need not be valid
    // after it.
    m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
    m_grid->setFocus();
}

// Writes text still waiting in the formula bar and does nothing if it was not changed. During a
// drag that is pointing at cells (anchor row 0 or more) the formula is still being built, so it is
// left alone.
void SpreadsheetPanel::commitPendingEdit()
{
    ensureBuilt();
    if (m_pointAnchorRow >= 0 || !m_grid->currentIndex().isValid() || !currentSpreadsheet() || !m_formulaDirty)
        return;
    commitFormulaBar();
}

// Reads a reference such as "B12" or "$B$12" into zero-based row and column, here 11 and 1. Case
// and outer spaces do not matter, and a $ is accepted before either part but not kept. Text
// lacking letters or digits, or with anything after the digits, gives nullopt. Whether the cell
// lies within the sheet is left to the caller.
std::optional<CellRef> SpreadsheetPanel::parseCellReference(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    if (at < trimmed.size() && trimmed.at(at) == u'$')
        ++at;
    if (at >= trimmed.size())
        return std::nullopt;
    qint64 column = 0;
    const qsizetype lettersStart = at;
    while (at < trimmed.size() && trimmed.at(at).isLetter()) {
        const QChar upper = trimmed.at(at).toUpper();
        // isLetter() also accepts letters of other alphabets, which name no column.
        if (upper < u'A' || upper > u'Z')
            return std::nullopt;
        // Base 26 with A as 1 and Z as 26, as there is no zero digit: "AB" is 1 * 26 + 2 = 28,
        // which becomes index 27 at the end.
        column = column * 26 + (upper.unicode() - 64);
        // Stops long runs of letters before the sum can overflow, and keeps the result within int
        // for the cast below.
        if (column > 1000000)
            return std::nullopt;
        ++at;
    }
    if (at == lettersStart || column < 1)
        return std::nullopt;
    if (at < trimmed.size() && trimmed.at(at) == u'$')
        ++at;
    if (at >= trimmed.size())
        return std::nullopt;
    const QStringView digits = QStringView(trimmed).mid(at);
    // Checked by hand because toInt() would also take a leading sign.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Fails for numbers beyond int; row 0 is refused too, as written rows start at 1.
    const int row = digits.toInt(&ok, 10);
    if (!ok || row < 1)
        return std::nullopt;
    return CellRef { row - 1, int(column - 1) };
}

void SpreadsheetPanel::jumpToReference()
{
    ensureBuilt();
    const std::optional<CellRef> cell = parseCellReference(m_nameBox->text());
    // For text that is no reference, or a cell outside the grid, the name box goes back to the
    // current cell.
    if (!cell || cell->row >= m_model->rowCount() || cell->column >= m_model->columnCount()) {
        syncCellEditors();
        return;
    }
    m_grid->setCurrentIndex(m_model->index(cell->row, cell->column));
    m_grid->setFocus();
}

// Run when the formula bar gains or loses focus, as the policy depends on that focus.
void SpreadsheetPanel::updatePointMode()
{
    // A press on the grid would take the focus from the formula bar before
    // the viewport's filter sees it; while a formula is being typed the grid
    // takes the focus only by Tab, so that a click can point at a cell.
    const bool pointing = m_formulaBar->hasFocus() && m_formulaBar->text().startsWith(u'=');
    m_grid->setFocusPolicy(pointing ? Qt::TabFocus : Qt::StrongFocus);
}

// Watches the formula bar for focus changes and the grid's viewport for pointing at cells.
// Pointing needs the bar to have focus and its text to start with "="; otherwise mouse events pass
// through to the grid as usual. A press starts a reference, a move stretches it into a range and a
// release ends it.
bool SpreadsheetPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_formulaBar) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            updatePointMode();
        // The bar's events are observed, not consumed, so it still handles its focus itself.
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_grid->viewport() || !m_formulaBar->hasFocus() || !m_formulaBar->text().startsWith(u'='))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
        if (!index.isValid())
            break;
        // The pressed cell stays one corner of the range for the whole drag; an anchor row of -1
        // means no drag is running.
        m_pointAnchorRow = index.row();
        m_pointAnchorColumn = index.column();
        m_pointInsertPos = m_formulaBar->cursorPosition();
        // Nothing has been inserted yet, so the first reference goes in at the cursor without
        // replacing text.
        m_pointInsertLength = 0;
        insertReferenceInFormula(index.row(), index.column(), index.row(), index.column());
        // Consumed so that the grid does not move its current cell, which would drop the formula
        // being typed.
        return true;
    }
    case QEvent::MouseMove: {
        if (m_pointAnchorRow < 0)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
        // Away from the cells the last reference stays, but the move is still kept from the grid.
        if (index.isValid())
            insertReferenceInFormula(m_pointAnchorRow, m_pointAnchorColumn, index.row(), index.column());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_pointAnchorRow < 0)
            break;
        m_pointAnchorRow = -1;
        m_pointAnchorColumn = -1;
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Puts a cell or range reference at the remembered position, replacing the one from the previous
// call in the same drag. With "=SUM(" and the cursor at 5, a press on B2 gives "=SUM(B2" and a
// length of 2; dragging to C4 replaces those 2 characters and gives "=SUM(B2:C4" with a length of
// 5.
void SpreadsheetPanel::insertReferenceInFormula(int row1, int column1, int row2, int column2)
{
    // Sorted so that dragging up or to the left still gives a range from top left to bottom right.
    const int top = std::min(row1, row2);
    const int bottom = std::max(row1, row2);
    const int left = std::min(column1, column2);
    const int right = std::max(column1, column2);
    QString reference = cellReferenceText(top, left);
    if (top != bottom || left != right)
        reference += u':' + cellReferenceText(bottom, right);
    QString text = m_formulaBar->text();
    // The text may have changed since the press, so a position that no longer fits inserts
    // nothing.
    if (m_pointInsertPos < 0 || m_pointInsertPos > text.size())
        return;
    text.replace(m_pointInsertPos, m_pointInsertLength, reference);
    // Remembered for the next move, which has to replace exactly this much.
    m_pointInsertLength = int(reference.size());
    {
        const QSignalBlocker blocker(m_formulaBar);
        m_formulaBar->setText(text);
    }
    // Typed by the writer in effect: a later move of the current cell drops it,
    // Enter or a save writes it.
    m_formulaDirty = true;
    // setText() leaves the cursor at the end of the text; it belongs right after the reference, so
    // that typing goes on from there.
    m_formulaBar->setCursorPosition(m_pointInsertPos + m_pointInsertLength);
    m_formulaBar->setFocus();
}

// The smallest rectangle around the given cells, gaps included: cells at row 1, column 1 and row
// 3, column 0 give rows 1 to 3 and columns 0 to 1. For an empty list valid stays false, and
// callers must check it before using the edges.
SpreadsheetPanel::Bounds SpreadsheetPanel::selectionBounds(const QList<QModelIndex> &indexes)
{
    Bounds bounds;
    for (const QModelIndex &index : indexes) {
        if (!bounds.valid) {
            // The first cell sets all four edges, so the default values never enter the
            // comparisons.
            bounds = { index.row(), index.row(), index.column(), index.column(), true };
            continue;
        }
        bounds.top = std::min(bounds.top, index.row());
        bounds.bottom = std::max(bounds.bottom, index.row());
        bounds.left = std::min(bounds.left, index.column());
        bounds.right = std::max(bounds.right, index.column());
    }
    return bounds;
}

// Copies the bounding rectangle of the selection, with tabs between fields and line breaks between
// rows. Without a sheet or selection the clipboard keeps what it had.
void SpreadsheetPanel::copySelection()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    const Bounds bounds = selectionBounds(m_grid->selectionModel()->selectedIndexes());
    if (!sheet || !bounds.valid)
        return;
    QStringList lines;
    for (int row = bounds.top; row <= bounds.bottom; ++row) {
        QStringList fields;
        for (int column = bounds.left; column <= bounds.right; ++column)
            fields.append(sheet->cellText(row, column));
        lines.append(fields.join(u'\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

std::vector<CellRef> SpreadsheetPanel::selectedCells() const
{
    std::vector<CellRef> cells;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes())
        cells.push_back(CellRef { index.row(), index.column() });
    return cells;
}

// Common end of the commands that change the sheet: it warns only on failure but reloads in both
// cases, so a successful change shows in the grid as well.
void SpreadsheetPanel::showRefusal(const QString &title, const core::foundation::Result<void> &result)
{
    if (!result)
        QMessageBox::warning(this, title, result.message());
    loadCurrentSpreadsheet();
}

void SpreadsheetPanel::clearSelectedCells()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    const std::vector<CellRef> cells = selectedCells();
    if (!sheet || cells.empty())
        return;
    showRefusal(tr("Clear"),
        app::spreadsheet::clearCells(m_workspace->undoStack(), m_workspace->project(), sheet->id(), cells));
}

void SpreadsheetPanel::cutSelection()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    const std::vector<CellRef> cells = selectedCells();
    if (!sheet || cells.empty())
        return;
    // Copied first, while the cells still hold their text.
    copySelection();
    showRefusal(
        tr("Cut"), app::spreadsheet::cutCells(m_workspace->undoStack(), m_workspace->project(), sheet->id(), cells));
}

void SpreadsheetPanel::pasteClipboard()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    const QString text = QGuiApplication::clipboard()->text();
    if (!sheet || text.isEmpty())
        return;
    // The paste starts at the top left of the selection, whichever cell is current.
    const Bounds bounds = selectionBounds(m_grid->selectionModel()->selectedIndexes());
    CellRef anchor;
    if (bounds.valid) {
        anchor = CellRef { bounds.top, bounds.left };
    } else {
        const QModelIndex current = m_grid->currentIndex();
        // Without a current cell the index gives -1 for both, which is raised to 0, so the paste
        // starts at A1.
        anchor = CellRef { std::max(current.row(), 0), std::max(current.column(), 0) };
    }
    showRefusal(tr("Paste"),
        app::spreadsheet::pasteCells(m_workspace->undoStack(), m_workspace->project(), sheet->id(), anchor, text));
}

// Shared by the four insert commands, which call ensureBuilt() before reading the grid. The new
// row or column takes the given index.
void SpreadsheetPanel::insertAt(bool rows, int index)
{
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    const core::foundation::Result<void> inserted = rows
        ? app::spreadsheet::insertSpreadsheetRow(m_workspace->undoStack(), m_workspace->project(), sheet->id(), index)
        : app::spreadsheet::insertSpreadsheetColumn(
            m_workspace->undoStack(), m_workspace->project(), sheet->id(), index);
    showRefusal(rows ? tr("Insert Row") : tr("Insert Column"), inserted);
}

void SpreadsheetPanel::insertRowAbove()
{
    ensureBuilt();
    // With no current cell the row is -1 and becomes 0, so the insert goes to the top.
    insertAt(true, std::max(m_grid->currentIndex().row(), 0));
}

void SpreadsheetPanel::insertRowBelow()
{
    ensureBuilt();
    // One past the current row: with row 4 current the index is 5. With no current cell it is 1,
    // below the first row.
    insertAt(true, std::max(m_grid->currentIndex().row(), 0) + 1);
}

void SpreadsheetPanel::insertColumnLeft()
{
    ensureBuilt();
    insertAt(false, std::max(m_grid->currentIndex().column(), 0));
}

void SpreadsheetPanel::insertColumnRight()
{
    ensureBuilt();
    // Same rule as for rows: one past the current column, or 1 when there is none.
    insertAt(false, std::max(m_grid->currentIndex().column(), 0) + 1);
}

void SpreadsheetPanel::deleteSelectedRows()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    // A row appears in the selection once for each selected cell; the set leaves it once, so B2:D3
    // gives rows 1 and 2.
    std::set<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty())
        return;
    showRefusal(tr("Delete Rows"),
        app::spreadsheet::deleteSpreadsheetRows(m_workspace->undoStack(), m_workspace->project(), sheet->id(), rows));
}

void SpreadsheetPanel::deleteSelectedColumns()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    // Repeats collapse as for rows: B2:D3 gives columns 1, 2 and 3.
    std::set<int> columns;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes())
        columns.insert(index.column());
    if (columns.empty())
        return;
    showRefusal(tr("Delete Columns"),
        app::spreadsheet::deleteSpreadsheetColumns(
            m_workspace->undoStack(), m_workspace->project(), sheet->id(), columns));
}

// Asks for column, order and header, then sorts the rows up to the last one that has a cell entry.
void SpreadsheetPanel::promptSortRows()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    // Found from the stored cells rather than the sheet's size, so the empty rows and columns
    // beyond them do not count. Both stay at -1 for a sheet without cells.
    int lastRow = -1;
    int lastColumn = -1;
    for (const CellEntry &cell : sheet->cells()) {
        lastRow = std::max(lastRow, cell.row);
        lastColumn = std::max(lastColumn, cell.column);
    }
    // A last row of 0 means only the first row is filled, and -1 means none is.
    if (lastRow < 1) {
        QMessageBox::information(this, tr("Sort Rows"), tr("The sheet needs at least two rows to sort."));
        return;
    }
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Sort Rows"));
    // The form belongs to the dialog and addRow() hands it the widgets below, so they go when the
    // dialog leaves scope.
    auto *form = new QFormLayout(&dialog);
    auto *columnBox = new QComboBox;
    for (int column = 0; column <= lastColumn; ++column) {
        QString text = core::spreadsheet::columnLetters(column);
        const QString header = sheet->cellText(0, column);
        if (!header.isEmpty())
            text += QStringLiteral(" — ") + header;
        // The column index travels as item data, so the label can carry the header text without
        // being parsed later.
        columnBox->addItem(text, column);
    }
    columnBox->setCurrentIndex(0);
    auto *orderBox = new QComboBox;
    orderBox->addItem(tr("Ascending"), true);
    orderBox->addItem(tr("Descending"), false);
    auto *headerBox = new QCheckBox(tr("First row is a header (keep it in place)"));
    // A linked sheet keeps its headers in row 0, so the box starts ticked for it.
    headerBox->setChecked(!sheet->linkedCategoryId().isNull());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(tr("Sort by column:"), columnBox);
    form->addRow(tr("Order:"), orderBox);
    form->addRow(headerBox);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The sheet is fetched again, as the pointer from before the dialog may no longer hold.
    const Spreadsheet *target = currentSpreadsheet();
    if (!target)
        return;
    // With the header box ticked sorting starts at row 1 and row 0 stays in place; otherwise row 0
    // is sorted too.
    showRefusal(tr("Sort Rows"),
        app::spreadsheet::sortSpreadsheetRows(m_workspace->undoStack(), m_workspace->project(), target->id(),
            headerBox->isChecked() ? 1 : 0, lastRow, columnBox->currentData().toInt(),
            orderBox->currentData().toBool()));
}

void SpreadsheetPanel::showCellContextMenu(const QPoint &position)
{
    ensureBuilt();
    if (!currentSpreadsheet())
        return;
    QMenu menu(this);
    menu.addAction(tr("Cut"), this, &SpreadsheetPanel::cutSelection);
    menu.addAction(tr("Copy"), this, &SpreadsheetPanel::copySelection);
    menu.addAction(tr("Paste"), this, &SpreadsheetPanel::pasteClipboard);
    menu.addAction(tr("Clear"), this, &SpreadsheetPanel::clearSelectedCells);
    menu.addSeparator();
    menu.addAction(tr("Insert Row Above"), this, &SpreadsheetPanel::insertRowAbove);
    menu.addAction(tr("Insert Row Below"), this, &SpreadsheetPanel::insertRowBelow);
    menu.addAction(tr("Delete Row(s)"), this, &SpreadsheetPanel::deleteSelectedRows);
    menu.addSeparator();
    menu.addAction(tr("Insert Column Left"), this, &SpreadsheetPanel::insertColumnLeft);
    menu.addAction(tr("Insert Column Right"), this, &SpreadsheetPanel::insertColumnRight);
    menu.addAction(tr("Delete Column(s)"), this, &SpreadsheetPanel::deleteSelectedColumns);
    menu.addSeparator();
    menu.addAction(tr("Sort Rows…"), this, &SpreadsheetPanel::promptSortRows);
    addFormatActions(menu.addMenu(tr("Format")));
    // The position is relative to the viewport, while exec() expects screen coordinates.
    menu.exec(m_grid->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::spreadsheet
