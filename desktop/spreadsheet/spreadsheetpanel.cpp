/*
 * Builds the spreadsheet panel on demand and keeps its chooser, its grid and the project's sheets
 * in step. The id of the current sheet is the shared state: reloading the list settles which id is
 * selected, and loading then hands that id to the model and picks the grid or the empty page. The
 * two steps run in that order, since the reload silences the chooser's signal. Creating, renaming,
 * deleting and resizing go through operations on the workspace's undo stack. Section sizes travel
 * both ways, from the sheet on a model reset and back to it after a delay.
 */
#include "desktop/spreadsheet/spreadsheetpanel.h"

#include "app/content/objectdeletion.h"
#include "app/spreadsheet/spreadsheetmodel.h"
#include "app/spreadsheet/spreadsheetoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/spreadsheet/spreadsheetitemdelegate.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

namespace iw::desktop::spreadsheet {

using core::foundation::ContentId;
using core::spreadsheet::Spreadsheet;

namespace {

QFrame *sheetRowLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

SpreadsheetPanel::SpreadsheetPanel(QWidget *parent) : LazyPanel(parent)
{ }

// The rows and their widgets start without a parent; adding the rows to the panel's layout near
// the end hands them to the panel. Signals are connected before the first load, so whatever that
// load changes already reaches the handlers.
void SpreadsheetPanel::build()
{
    m_model = new app::spreadsheet::SpreadsheetModel(this);

    m_chooser = new QComboBox;
    m_chooser->setAccessibleName(tr("Spreadsheet"));
    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(m_chooser, 1);
    addToolButton(
        sheetRow, theme::Add, tr("New Spreadsheet — create a spreadsheet"), &SpreadsheetPanel::newSpreadsheet);
    addToolButton(sheetRow, theme::Edit, tr("Rename the current spreadsheet"), &SpreadsheetPanel::renameSpreadsheet);
    addToolButton(sheetRow, theme::Delete, tr("Delete the current spreadsheet"), &SpreadsheetPanel::deleteSpreadsheet);
    addToolButton(sheetRow, theme::Import, tr("Build a data table from all entities of a chosen category"),
        &SpreadsheetPanel::createFromEntities);
    sheetRow->addWidget(sheetRowLine());
    m_codexButton = new QPushButton(tr("Codex ▾"));
    m_codexButton->setToolTip(tr("Save rows to entities, refresh from entities, or bind to a category"));
    connect(m_codexButton, &QPushButton::clicked, this, &SpreadsheetPanel::showCodexMenu);
    sheetRow->addWidget(m_codexButton);
    m_dataButton = new QPushButton(tr("Data ▾"));
    m_dataButton->setToolTip(tr("Import or export CSV / TSV files"));
    connect(m_dataButton, &QPushButton::clicked, this, &SpreadsheetPanel::showDataMenu);
    sheetRow->addWidget(m_dataButton);

    auto *formatRow = new QHBoxLayout;
    buildFormattingBar(formatRow);

    m_nameBox = new QLineEdit;
    m_nameBox->setFixedWidth(72);
    m_nameBox->setAlignment(Qt::AlignCenter);
    m_nameBox->setToolTip(tr("Active cell — type a reference (e.g. B7) and press Enter to jump"));
    m_nameBox->setAccessibleName(tr("Active cell"));
    auto *fx = new QLabel(tr("fx"));
    fx->setEnabled(false);
    m_formulaBar = new QLineEdit;
    m_formulaBar->setPlaceholderText(tr("Enter a value or =formula"));
    m_formulaBar->setClearButtonEnabled(true);
    m_formulaBar->setToolTip(tr("Edit the selected cell's contents (its formula or value)"));
    m_formulaBar->setAccessibleName(tr("Cell contents"));
    auto *formulaRow = new QHBoxLayout;
    formulaRow->addWidget(m_nameBox);
    formulaRow->addWidget(fx);
    formulaRow->addWidget(m_formulaBar, 1);

    m_grid = new QTableView;
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new SpreadsheetItemDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setAccessibleName(tr("Cells"));
    // Mouse events of an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    m_grid->viewport()->installEventFilter(this);
    const auto gridShortcut = [this](const QKeySequence &keys, void (SpreadsheetPanel::*slot)()) {
        auto *shortcut = new QShortcut(keys, m_grid);
        // Active only while the grid itself has the focus. With a wider context, Copy or Delete
        // pressed in the formula bar could act on cells instead of on the text.
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    gridShortcut(QKeySequence::Copy, &SpreadsheetPanel::copySelection);
    gridShortcut(QKeySequence::Cut, &SpreadsheetPanel::cutSelection);
    gridShortcut(QKeySequence::Paste, &SpreadsheetPanel::pasteClipboard);
    gridShortcut(QKeySequence::Delete, &SpreadsheetPanel::clearSelectedCells);
    gridShortcut(QKeySequence::Bold, &SpreadsheetPanel::toggleBold);
    gridShortcut(QKeySequence::Italic, &SpreadsheetPanel::toggleItalic);
    gridShortcut(QKeySequence::Underline, &SpreadsheetPanel::toggleUnderline);

    m_emptyState = new theme::EmptyStateWidget(tr("No spreadsheet yet."), tr("New Spreadsheet"));
    connect(m_emptyState, &theme::EmptyStateWidget::actionTriggered, this, &SpreadsheetPanel::newSpreadsheet);
    m_pages = new QStackedWidget;
    // The order fixes the page numbers used elsewhere: 0 is the grid, 1 the empty state.
    m_pages->addWidget(m_grid);
    m_pages->addWidget(m_emptyState);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sheetRow);
    layout->addLayout(formatRow);
    layout->addLayout(formulaRow);
    layout->addWidget(m_pages, 1);

    m_sizeSaveTimer = new QTimer(this);
    // Each start() begins the wait anew, so a drag that reports many sizes ends in one save:
    // resizes at 0, 100 and 200 ms are saved once, at about 600 ms.
    m_sizeSaveTimer->setSingleShot(true);
    m_sizeSaveTimer->setInterval(400);

    connect(m_chooser, &QComboBox::currentIndexChanged, this, &SpreadsheetPanel::loadCurrentSpreadsheet);
    connect(m_grid, &QTableView::customContextMenuRequested, this, &SpreadsheetPanel::showCellContextMenu);
    // The selection model exists only since setModel() above. Giving the grid another model later
    // would replace it, and this connection would have to be made again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &SpreadsheetPanel::syncCellEditors);
    connect(m_formulaBar, &QLineEdit::returnPressed, this, &SpreadsheetPanel::commitFormulaBar);
    // textEdited comes from the user's typing only, not from setText(), so filling the bar from a
    // cell does not mark it as having unsaved text. textChanged, below, fires for both.
    connect(m_formulaBar, &QLineEdit::textEdited, this, [this] { m_formulaDirty = true; });
    connect(m_formulaBar, &QLineEdit::textChanged, this, &SpreadsheetPanel::updatePointMode);
    m_formulaBar->installEventFilter(this);
    connect(m_nameBox, &QLineEdit::returnPressed, this, &SpreadsheetPanel::jumpToReference);
    const auto sectionResized = [this] {
        // Sizes being applied from the sheet are not the user's doing and must not be written back
        // as a new change.
        if (!m_applyingSizes)
            m_sizeSaveTimer->start();
    };
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, sectionResized);
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this, sectionResized);
    connect(m_sizeSaveTimer, &QTimer::timeout, this, &SpreadsheetPanel::saveSectionSizes);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applySectionSizes();
        syncCellEditors();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        // Cell data can change while the user is still typing in the bar; syncing then could
        // replace the unfinished text with the cell's stored contents.
        if (!m_formulaDirty)
            syncCellEditors();
    });

    m_pages->setCurrentIndex(1);
    syncCellEditors();
    // A workspace handed over before the panel was built was only remembered by setWorkspace();
    // its sheets are loaded here.
    if (m_workspaceGiven) {
        reloadSpreadsheetList();
        loadCurrentSpreadsheet();
    }
}

SpreadsheetPanel::~SpreadsheetPanel()
{
    // The bar outlives the grid while the children go.
    if (!m_formulaBar)
        return;
    // The base class deletes the children after this destructor, when the panel's own members are
    // already gone. A late event or signal from the bar must not reach them. A null bar means the
    // panel was never built.
    m_formulaBar->removeEventFilter(this);
    disconnect(m_formulaBar, nullptr, this, nullptr);
}

// The tool tip doubles as the accessible name, since the button shows only an icon. A null slot
// leaves the button unconnected, for the caller to wire through the returned pointer.
QToolButton *SpreadsheetPanel::addToolButton(
    QLayout *row, unsigned icon, const QString &toolTip, void (SpreadsheetPanel::*slot)())
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(theme::themedIcon(icon));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    if (slot)
        connect(button, &QToolButton::clicked, this, slot);
    row->addWidget(button);
    return button;
}

void SpreadsheetPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    // An id from the previous project means nothing in the new one; with a null id the reload
    // picks the first sheet.
    m_currentSheetId = ContentId();
    if (!isBuilt())
        return;
    reloadSpreadsheetList();
    loadCurrentSpreadsheet();
}

void SpreadsheetPanel::refresh()
{
    ensureBuilt();
    reloadSpreadsheetList();
    loadCurrentSpreadsheet();
}

void SpreadsheetPanel::selectSpreadsheet(ContentId id)
{
    ensureBuilt();
    const int index = m_chooser->findData(id.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The change of index emits currentIndexChanged, which loads the sheet. If the sheet is
    // already selected, no signal comes and nothing is reloaded.
    if (index >= 0)
        m_chooser->setCurrentIndex(index);
}

// Looks the sheet up by id at each call. The pointer holds only until the project next changes, so
// callers fetch it again after a dialog and test it for null: there may be no workspace, no
// selection or no such sheet any more.
Spreadsheet *SpreadsheetPanel::currentSpreadsheet() const
{
    ensureBuilt();
    if (!m_workspace || m_currentSheetId.isNull())
        return nullptr;
    return m_workspace->project().objectAs<Spreadsheet>(m_currentSheetId);
}

// Refills the chooser while keeping the selected sheet where it still exists. It does not touch
// the model: callers that may have changed the sheet must call loadCurrentSpreadsheet()
// afterwards.
void SpreadsheetPanel::reloadSpreadsheetList()
{
    // clear() and the first addItem() both move the current index. Unblocked, each move would load
    // a sheet and overwrite m_currentSheetId before it is looked up below.
    const QSignalBlocker blocker(m_chooser);
    m_chooser->clear();
    if (!m_workspace) {
        m_currentSheetId = ContentId();
        return;
    }
    const core::project::Project &project = m_workspace->project();
    for (const ContentId &id : project.objectIds()) {
        if (const auto *sheet = project.objectAs<Spreadsheet>(id))
            m_chooser->addItem(sheet->title(), id.toString());
    }
    int index = m_currentSheetId.isNull()
        ? -1
        : m_chooser->findData(m_currentSheetId.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A sheet that is gone falls back to the first entry: with A and C left after B was deleted,
    // findData() gives -1 and A is chosen. An empty list stays at -1 and yields a null id.
    if (index < 0 && m_chooser->count() > 0)
        index = 0;
    m_chooser->setCurrentIndex(index);
    m_currentSheetId = index < 0 ? ContentId() : ContentId::fromString(m_chooser->itemData(index).toString());
}

// Takes the id from the chooser, not from the member, so it serves both a user's choice and a
// reload that has just set the index. A null id is passed to the model too, so it lets go of the
// previous sheet.
void SpreadsheetPanel::loadCurrentSpreadsheet()
{
    const int index = m_chooser->currentIndex();
    m_currentSheetId = index < 0 ? ContentId() : ContentId::fromString(m_chooser->itemData(index).toString());
    m_model->setSpreadsheet(m_workspace, m_currentSheetId);
    m_pages->setCurrentIndex(m_currentSheetId.isNull() ? 1 : 0);
}

void SpreadsheetPanel::newSpreadsheet()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    bool ok = false;
    const QString title = QInputDialog::getText(
        this, tr("New Spreadsheet"), tr("Spreadsheet title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || title.isEmpty())
        return;
    addSheet(std::make_unique<Spreadsheet>(ContentId::create(), title));
}

// Takes ownership of the sheet and passes it on to the project through the undo stack. On refusal
// the message is shown and the current sheet stays selected.
void SpreadsheetPanel::addSheet(std::unique_ptr<Spreadsheet> sheet)
{
    if (!m_workspace)
        return;
    const core::foundation::Result<ContentId> created
        = app::spreadsheet::createSpreadsheet(m_workspace->undoStack(), m_workspace->project(), std::move(sheet));
    if (!created) {
        QMessageBox::warning(this, tr("New Spreadsheet"), created.message());
        return;
    }
    // Set before the reload, which then finds the new sheet in the list and selects it instead of
    // the former one.
    m_currentSheetId = *created;
    reloadSpreadsheetList();
    loadCurrentSpreadsheet();
}

void SpreadsheetPanel::renameSpreadsheet()
{
    ensureBuilt();
    Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    bool ok = false;
    const QString title = QInputDialog::getText(
        this, tr("Rename Spreadsheet"), tr("Spreadsheet title:"), QLineEdit::Normal, sheet->title(), &ok);
    // An unchanged title ends here too, so it leaves no empty step on the undo stack.
    if (!ok || title.isEmpty() || title == sheet->title())
        return;
    // The dialog ran an event loop: the sheet is looked up again.
    sheet = currentSpreadsheet();
    if (!sheet)
        return;
    const core::foundation::Result<void> renamed
        = app::spreadsheet::renameSpreadsheet(m_workspace->undoStack(), m_workspace->project(), sheet->id(), title);
    if (!renamed) {
        QMessageBox::warning(this, tr("Rename Spreadsheet"), renamed.message());
        return;
    }
    // The id is the same and only the chooser shows the title, so the model is not loaded again
    // and the grid keeps its place.
    reloadSpreadsheetList();
}

void SpreadsheetPanel::deleteSpreadsheet()
{
    ensureBuilt();
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    // Copied out because the question runs an event loop, during which the sheet may go; after it
    // only the id is used, not the pointer.
    const ContentId id = sheet->id();
    if (QMessageBox::question(this, tr("Delete Spreadsheet"), tr("Delete the spreadsheet \"%1\"?").arg(sheet->title()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;
    if (!currentSpreadsheet())
        return;
    const auto deleted = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), id);
    if (!deleted) {
        QMessageBox::warning(this, tr("Delete Spreadsheet"), deleted.message());
        return;
    }
    m_currentSheetId = ContentId();
    reloadSpreadsheetList();
    loadCurrentSpreadsheet();
}

void SpreadsheetPanel::applySectionSizes()
{
    const Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    // setColumnWidth() and setRowHeight() emit sectionResized before they return. Without the
    // flag, showing a sheet would start the save timer and write its own sizes back.
    m_applyingSizes = true;
    for (const auto &[column, width] : sheet->columnWidths()) {
        // A stored size may belong to a column outside the model's present range; it is skipped
        // here but stays in the sheet.
        if (column >= 0 && column < m_model->columnCount())
            m_grid->setColumnWidth(column, width);
    }
    for (const auto &[row, height] : sheet->rowHeights()) {
        if (row >= 0 && row < m_model->rowCount())
            m_grid->setRowHeight(row, height);
    }
    m_applyingSizes = false;
}

// Runs when the timer ends, some time after the last resize, so the sheet is looked up afresh and
// may be gone.
void SpreadsheetPanel::saveSectionSizes()
{
    Spreadsheet *sheet = currentSpreadsheet();
    if (!sheet)
        return;
    std::map<int, int> widths;
    std::map<int, int> heights;
    const int defaultWidth = m_grid->horizontalHeader()->defaultSectionSize();
    const int defaultHeight = m_grid->verticalHeader()->defaultSectionSize();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int width = m_grid->columnWidth(column);
        // Only sizes that differ from the default are kept: with a default of 100 and widths 100,
        // 140, 100, the map holds just column 1 with 140. Dragging a column back to the default
        // therefore drops its entry.
        if (width != defaultWidth)
            widths[column] = width;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int height = m_grid->rowHeight(row);
        if (height != defaultHeight)
            heights[row] = height;
    }
    // When the change is refused, the sizes the sheet still holds are put back on the grid, so
    // that it does not show widths that were not stored.
    if (!app::spreadsheet::resizeSpreadsheetSections(
            m_workspace->undoStack(), m_workspace->project(), sheet->id(), widths, heights))
        applySectionSizes();
}

} // namespace iw::desktop::spreadsheet
