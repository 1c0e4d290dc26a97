/*
 * Lists a project's random tables on the left and edits the selected one on the right, where it
 * can also be rolled on. The list items carry only the table's id as text, and currentTable()
 * looks the object up again each time it is needed. Edits go from the grid through an operation on
 * the undo stack into the project, and showSelected() or refresh() then brings the widgets back in
 * line. The m_updating flag and blocked list signals keep that reloading from being taken for user
 * input. Methods that open a dialog check their state again afterwards, since events are handled
 * while it is open.
 */
#include "desktop/ttrpg/randomtablespanel.h"

#include "app/content/objectdeletion.h"
#include "app/persistence/objectformats.h"
#include "app/ttrpg/randomtableoperations.h"
#include "app/ttrpg/randomtableroll.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/ttrpg/randomtable.h"
#include "core/undo/undostack.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QRandomGenerator64>
#include <QtCore/QUuid>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <memory>

namespace iw::desktop::ttrpg {

using core::foundation::ContentId;
using core::ttrpg::RandomTable;
using core::ttrpg::RandomTableEntry;

namespace {

// The one text form for ids in this panel. refresh() and selectTable() compare ids as strings, so
// both sides have to be made here; currentTable() parses the same text back into an id.
QString tableIdText(ContentId id)
{
    return id.uuid().toString(QUuid::WithoutBraces);
}

} // namespace

// Walks all object ids and keeps those that resolve to a random table. The pointers are borrowed
// from the project, so use the result at once and don't hold it across a change to the project.
std::vector<const RandomTable *> sortedRandomTables(const core::project::Project &project)
{
    std::vector<const RandomTable *> tables;
    for (const ContentId id : project.objectIds()) {
        if (const auto *table = project.objectAs<RandomTable>(id))
            tables.push_back(table);
    }
    // Must stay a strict less-than: std::sort requires that equal titles compare false both ways
    // round.
    std::sort(tables.begin(), tables.end(), [](const RandomTable *a, const RandomTable *b) {
        return QString::localeAwareCompare(a->title(), b->title()) < 0;
    });
    return tables;
}

RandomTablesPanel::RandomTablesPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Creates all widgets before the first showSelected(), which writes to the heading, grid, buttons
// and result label. It can end in refresh(), which calls ensureBuilt() itself, so this relies on
// the base class tolerating that nested call.
void RandomTablesPanel::build()
{
    m_tableList = new QListWidget;
    m_tableList->setToolTip(tr("Your random tables. Select one to edit or roll on it."));
    m_tableList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tableList->setAccessibleName(tr("Random tables"));
    auto *emptyState = new theme::EmptyStateWidget(tr("No random tables yet."), tr("New Table…"));
    m_stack = new QStackedWidget;
    // The order fixes the page numbers that refresh() uses: 0 is the list, 1 the empty state.
    m_stack->addWidget(m_tableList);
    m_stack->addWidget(emptyState);
    QToolButton *newButton = theme::iconToolButton(theme::Add, tr("New Table…"));

    auto *left = new QVBoxLayout;
    left->addWidget(m_stack, 1);
    left->addWidget(newButton, 0);

    m_headingLabel = new QLabel;
    m_outcomeTable = new QTableWidget(0, 2);
    m_outcomeTable->setHorizontalHeaderLabels({ tr("Weight"), tr("Outcome") });
    m_outcomeTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_outcomeTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_outcomeTable->verticalHeader()->hide();
    m_outcomeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_outcomeTable->setToolTip(
        tr("Each outcome's weight is its relative chance -- weight 2 is twice as likely as weight 1."));
    m_outcomeTable->setAccessibleName(tr("Outcomes"));
    m_addOutcomeButton = theme::iconToolButton(theme::Add, tr("Add Outcome"));
    m_removeOutcomeButton = theme::iconToolButton(theme::Delete, tr("Remove Outcome"));
    m_rollButton = theme::iconToolButton(theme::Roll, tr("Roll on this table"));
    m_resultLabel = new QLabel;
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *outcomeButtons = new QHBoxLayout;
    outcomeButtons->addWidget(m_addOutcomeButton);
    outcomeButtons->addWidget(m_removeOutcomeButton);
    outcomeButtons->addStretch();
    auto *rollRow = new QHBoxLayout;
    rollRow->addWidget(m_rollButton);
    rollRow->addWidget(m_resultLabel, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(m_headingLabel);
    right->addWidget(m_outcomeTable, 1);
    right->addLayout(outcomeButtons);
    right->addLayout(rollRow);

    // Passing the panel installs the layout and makes the panel the parent of the widgets in the
    // nested layouts. They were created without a parent and are owned from here on.
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 2);

    connect(emptyState, &theme::EmptyStateWidget::actionTriggered, this, &RandomTablesPanel::newTable);
    connect(newButton, &QToolButton::clicked, this, &RandomTablesPanel::newTable);
    connect(m_tableList, &QListWidget::currentRowChanged, this, &RandomTablesPanel::showSelected);
    connect(m_tableList, &QListWidget::customContextMenuRequested, this, &RandomTablesPanel::showContextMenu);
    auto *remove = new QShortcut(QKeySequence::Delete, m_tableList);
    // Limits the Delete key to the moment the list itself has focus. With a wider context,
    // pressing Delete while working in the outcome grid could ask to delete the whole table.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &RandomTablesPanel::deleteSelected);
    connect(m_addOutcomeButton, &QToolButton::clicked, this, &RandomTablesPanel::addOutcome);
    connect(m_removeOutcomeButton, &QToolButton::clicked, this, &RandomTablesPanel::removeOutcome);
    connect(m_rollButton, &QToolButton::clicked, this, &RandomTablesPanel::rollSelected);
    // cellChanged also fires when showSelected() fills the grid in code. Without the flag, a
    // half-filled grid would be written back to the table.
    connect(m_outcomeTable, &QTableWidget::cellChanged, this, [this] {
        if (!m_updating)
            commitOutcomes();
    });
    // Puts the right side into its disabled state even if no workspace has arrived yet. The list
    // is refilled only once setWorkspace() has been called, so until then the list page stays up
    // instead of the empty state.
    showSelected();
    if (m_workspaceGiven)
        refresh();
}

RandomTablesPanel::~RandomTablesPanel() = default;

void RandomTablesPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    // Set for a null workspace too: it records that the call happened, not that there is a
    // project.
    m_workspaceGiven = true;
    // Before the panel is built there is nothing to fill; build() picks up the stored pointer
    // later.
    if (isBuilt())
        refresh();
}

// Resolves the selection by id on each call instead of caching a pointer that a deletion or undo
// could leave dangling. Returns null without a workspace or a current item. The list must already
// exist, so callers make sure the panel is built.
RandomTable *RandomTablesPanel::currentTable() const
{
    if (!m_workspace || !m_tableList->currentItem())
        return nullptr;
    const ContentId id(QUuid::fromString(m_tableList->currentItem()->data(Qt::UserRole).toString()));
    return m_workspace->project().objectAs<RandomTable>(id);
}

// Rebuilds the list and finds the selection again by id, because a row number means nothing after
// a new sort. With Bandits, Loot and Weather and the last one selected, renaming Weather to Ambush
// moves it from row 2 to row 0, and row 0 is selected.
void RandomTablesPanel::refresh()
{
    ensureBuilt();
    // Clearing and refilling would otherwise run showSelected() on passing selections. The earlier
    // blocking state is put back at the end, so a caller that had already blocked the list keeps
    // it blocked.
    const bool wasBlocked = m_tableList->blockSignals(true);
    const QListWidgetItem *current = m_tableList->currentItem();
    // Copied out before clear(), which deletes the item it comes from.
    const QString remembered = current ? current->data(Qt::UserRole).toString() : QString();
    m_tableList->clear();
    if (!m_workspace) {
        m_stack->setCurrentIndex(1);
        m_tableList->blockSignals(wasBlocked);
        return;
    }
    int row = -1;
    for (const RandomTable *table : sortedRandomTables(m_workspace->project())) {
        auto *item = new QListWidgetItem(table->title());
        item->setData(Qt::UserRole, tableIdText(table->id()));
        m_tableList->addItem(item);
        if (row < 0 && !remembered.isEmpty() && item->data(Qt::UserRole).toString() == remembered)
            row = m_tableList->count() - 1;
    }
    // Nothing remembered, or the remembered table is gone: take the first row. For an empty list
    // -1 means no selection.
    if (row < 0)
        row = m_tableList->count() > 0 ? 0 : -1;
    m_tableList->setCurrentRow(row);
    m_stack->setCurrentIndex(m_tableList->count() > 0 ? 0 : 1);
    m_tableList->blockSignals(wasBlocked);
    // Needed because the row change above was made with signals blocked, so nobody has been told
    // of it.
    showSelected();
}

// Searches the list items, not the project, so a newly created table is found only after
// refresh(). Signals are live here, and a change of row loads the table through showSelected(). An
// unknown id leaves the selection as it is.
void RandomTablesPanel::selectTable(ContentId id)
{
    ensureBuilt();
    const QString text = tableIdText(id);
    for (int row = 0; row < m_tableList->count(); ++row) {
        if (m_tableList->item(row)->data(Qt::UserRole).toString() == text) {
            m_tableList->setCurrentRow(row);
            return;
        }
    }
}

void RandomTablesPanel::showSelected()
{
    const RandomTable *table = currentTable();
    // From here to the end of the function, cellChanged comes from loading and must not be
    // committed.
    m_updating = true;
    m_outcomeTable->setRowCount(0);
    m_headingLabel->setText(table ? table->title() : tr("Select or create a table"));
    const bool enabled = table != nullptr;
    m_outcomeTable->setEnabled(enabled);
    m_addOutcomeButton->setEnabled(enabled);
    m_removeOutcomeButton->setEnabled(enabled);
    m_rollButton->setEnabled(enabled);
    // A result belongs to the table it was rolled on, so it goes whenever the right side is
    // reloaded.
    m_resultLabel->clear();
    if (table) {
        const std::vector<RandomTableEntry> &entries = table->entries();
        m_outcomeTable->setRowCount(static_cast<int>(entries.size()));
        for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
            m_outcomeTable->setItem(row, 0, new QTableWidgetItem(QString::number(entries[row].weight)));
            m_outcomeTable->setItem(row, 1, new QTableWidgetItem(entries[row].text));
        }
    }
    m_updating = false;
}

// Turns the whole grid, not just the changed cell, into a new list of entries and submits it with
// the title unchanged. Grid rows and entries share their order.
void RandomTablesPanel::commitOutcomes()
{
    RandomTable *table = currentTable();
    if (!table)
        return;
    std::vector<RandomTableEntry> entries;
    for (int row = 0; row < m_outcomeTable->rowCount(); ++row) {
        RandomTableEntry entry;
        const QTableWidgetItem *weight = m_outcomeTable->item(row, 0);
        // toInt() gives 0 for text that is no number, and the lower bound then makes it 1. So
        // "abc", "0" and "-3" are all stored as 1, while "4" stays 4. A cell without an item
        // counts as 1 as well.
        entry.weight = weight ? std::max(1, weight->text().toInt()) : 1;
        const QTableWidgetItem *text = m_outcomeTable->item(row, 1);
        entry.text = text ? text->text() : QString();
        entries.push_back(std::move(entry));
    }
    // If the edit is refused, the grid is reloaded so that it shows what the table really holds.
    if (!app::ttrpg::editRandomTable(
            m_workspace->undoStack(), m_workspace->project(), table->id(), table->title(), entries))
        showSelected();
}

void RandomTablesPanel::addOutcome()
{
    ensureBuilt();
    RandomTable *table = currentTable();
    if (!table)
        return;
    if (!app::ttrpg::addRandomTableOutcome(m_workspace->undoStack(), m_workspace->project(), table->id()))
        return;
    // The operation changed the project only; the grid needs this reload before the new row can be
    // found in it.
    showSelected();
    const int last = m_outcomeTable->rowCount() - 1;
    if (last < 0)
        return;
    // Opens the editor on the outcome text of the last row, where the new entry is expected, so
    // the user can type straight away.
    m_outcomeTable->setCurrentCell(last, 1);
    m_outcomeTable->editItem(m_outcomeTable->item(last, 1));
}

void RandomTablesPanel::removeOutcome()
{
    ensureBuilt();
    RandomTable *table = currentTable();
    if (!table)
        return;
    const int row = m_outcomeTable->currentRow();
    // The current row is -1 when nothing is selected. The upper bound is checked against the
    // stored entries, since the index is applied to them and not to the grid.
    if (row < 0 || row >= static_cast<int>(table->entries().size()))
        return;
    if (!app::ttrpg::removeRandomTableOutcome(m_workspace->undoStack(), m_workspace->project(), table->id(), row))
        return;
    showSelected();
}

void RandomTablesPanel::rollSelected()
{
    rollSelectedWithSeed(QRandomGenerator64::global()->generate64());
}

// Only reads the project and writes the result label, so a roll leaves no undo step.
void RandomTablesPanel::rollSelectedWithSeed(quint64 seed)
{
    ensureBuilt();
    const RandomTable *table = currentTable();
    if (!table)
        return;
    // The lookup reads the workspace at the moment of each nested reference.
    const app::ttrpg::RandomTableLookup lookup = [this](const QString &name) -> const RandomTable * {
        if (!m_workspace)
            return nullptr;
        // Names match titles without regard to case, so "loot" finds "Loot". If several titles
        // match, the first in sorted order wins; an unknown name gives null.
        for (const RandomTable *candidate : sortedRandomTables(m_workspace->project())) {
            if (candidate->title().compare(name, Qt::CaseInsensitive) == 0)
                return candidate;
        }
        return nullptr;
    };
    const app::ttrpg::RandomTableRoll roll = app::ttrpg::rollRandomTable(*table, seed, lookup);
    m_resultLabel->setText(roll.ok ? roll.text : tr("Add at least one outcome, then roll."));
}

void RandomTablesPanel::newTable()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    bool accepted = false;
    const QString name = QInputDialog::getText(
        this, tr("New Random Table"), tr("Table name:"), QLineEdit::Normal, QString(), &accepted)
                             .trimmed();
    // The dialog runs its own event loop, in which the workspace may be replaced or cleared, hence
    // the second check. A name of spaces only is empty after trimming and creates nothing.
    if (!accepted || name.isEmpty() || !m_workspace)
        return;
    // Ownership of the new table passes to the operation; only the id comes back.
    const core::foundation::Result<ContentId> created = app::ttrpg::createRandomTable(
        m_workspace->undoStack(), m_workspace->project(), std::make_unique<RandomTable>(ContentId::create(), name));
    if (!created) {
        QMessageBox::warning(this, tr("New Random Table"), created.message());
        return;
    }
    // Refresh first, so that the new table has a row for selectTable() to find.
    refresh();
    selectTable(*created);
}

void RandomTablesPanel::renameSelected()
{
    ensureBuilt();
    const RandomTable *table = currentTable();
    if (!table)
        return;
    bool accepted = false;
    const QString name = QInputDialog::getText(
        this, tr("Rename Table"), tr("Table name:"), QLineEdit::Normal, table->title(), &accepted)
                             .trimmed();
    // Looks the table up afresh, because the pointer from before the dialog may no longer be
    // valid. From here on only this one is used.
    RandomTable *still = currentTable();
    // An unchanged name stops here and adds no undo step.
    if (!accepted || name.isEmpty() || !still || name == still->title())
        return;
    // The edit takes title and entries together, so the present entries are passed along
    // unchanged.
    const core::foundation::Result<void> renamed = app::ttrpg::editRandomTable(
        m_workspace->undoStack(), m_workspace->project(), still->id(), name, still->entries());
    if (!renamed) {
        QMessageBox::warning(this, tr("Rename Table"), renamed.message());
        return;
    }
    refresh();
}

void RandomTablesPanel::duplicateSelected()
{
    ensureBuilt();
    const RandomTable *table = currentTable();
    if (!table)
        return;
    std::unique_ptr<core::content::ContentObject> copy = app::persistence::duplicateObject(*table);
    // The copy comes back as a general content object. This checks its type before any ownership
    // moves, and a null copy ends here as well.
    auto *copiedTable = dynamic_cast<RandomTable *>(copy.get());
    if (!copiedTable)
        return;
    copiedTable->setTitle(tr("%1 (copy)").arg(table->title()));
    // Ownership moves from the base-typed pointer to a RandomTable one. The static cast relies on
    // the dynamic cast above having succeeded.
    const core::foundation::Result<ContentId> duplicated = app::ttrpg::duplicateRandomTable(m_workspace->undoStack(),
        m_workspace->project(), table->id(), std::unique_ptr<RandomTable>(static_cast<RandomTable *>(copy.release())));
    if (!duplicated) {
        QMessageBox::warning(this, tr("Duplicate Table"), duplicated.message());
        return;
    }
    refresh();
    selectTable(*duplicated);
}

void RandomTablesPanel::deleteSelected()
{
    ensureBuilt();
    const RandomTable *table = currentTable();
    if (!table)
        return;
    // Kept by value, because the table pointer may not survive the event loop of the question box.
    const ContentId id = table->id();
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Delete Table"),
        tr("Delete the table \"%1\"?").arg(table->title()), QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes || !m_workspace)
        return;
    const auto deleted = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), id);
    if (!deleted) {
        QMessageBox::warning(this, tr("Delete Table"), deleted.message());
        return;
    }
    // The remembered id no longer has a match, so the first remaining table is selected, or the
    // empty state shown.
    refresh();
}

void RandomTablesPanel::showContextMenu(const QPoint &position)
{
    // No menu over the empty area below the items. The actions themselves work on the current row,
    // not on this position.
    if (!m_tableList->itemAt(position))
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("Rename…")), &QAction::triggered, this, &RandomTablesPanel::renameSelected);
    connect(menu.addAction(tr("Duplicate")), &QAction::triggered, this, &RandomTablesPanel::duplicateSelected);
    connect(menu.addAction(tr("Delete")), &QAction::triggered, this, &RandomTablesPanel::deleteSelected);
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(m_tableList->mapToGlobal(position));
}

} // namespace iw::desktop::ttrpg
