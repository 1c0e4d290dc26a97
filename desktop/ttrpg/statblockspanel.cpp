/*
 * Shows a project's stat blocks in a sorted list and edits the selected one through a system
 * field, two two-column grids and a notes field. Committing gathers all of these fields into one
 * set of values and submits it as a single edit, whichever field caused it. Adding and removing
 * rows uses separate operations, after which showSelected() reloads the fields from the project.
 * The list holds ids, not pointers, and currentStatBlock() resolves the selected one on demand.
 * While fields are loaded, m_updating holds back the commits that their change signals would set
 * off.
 */
#include "desktop/ttrpg/statblockspanel.h"

#include "app/content/objectdeletion.h"
#include "app/persistence/objectformats.h"
#include "app/ttrpg/statblockoperations.h"
#include "app/ttrpg/statblocktemplates.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/ttrpg/statblock.h"
#include "core/undo/undostack.h"
#include "desktop/theme/themedicons.h"

#include <QtCore/QEvent>
#include <QtCore/QUuid>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <memory>

namespace iw::desktop::ttrpg {

using core::foundation::ContentId;
using core::ttrpg::StatBlock;
using core::ttrpg::StatBlockAction;
using core::ttrpg::StatBlockStat;

namespace {

// Ids are stored in the list and compared as this text, so an id in another format, such as one
// with braces, would never match in refresh() or selectStatBlock().
QString blockIdText(ContentId id)
{
    return id.uuid().toString(QUuid::WithoutBraces);
}

// Makes an empty grid whose first column fits its contents while the second takes the remaining
// width. It has no parent yet; the layout in build() gives it one.
QTableWidget *pairTable(const QString &first, const QString &second, const QString &toolTip)
{
    auto *table = new QTableWidget(0, 2);
    table->setHorizontalHeaderLabels({ first, second });
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setToolTip(toolTip);
    return table;
}

// A grid cell that was never filled has no item at all, so the null case reads as empty text. This
// lets commitEdits() read each row without checks of its own.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

StatBlocksPanel::StatBlocksPanel(QWidget *parent) : LazyPanel(parent)
{ }

// Creates the widgets, lays them out, connects them and only then loads content. The widgets start
// without a parent and get the panel as theirs through the layout installed on it.
void StatBlocksPanel::build()
{
    m_blockList = new QListWidget;
    m_blockList->setToolTip(tr("Your stat blocks. Select one to edit it."));
    m_blockList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_blockList->setAccessibleName(tr("Stat blocks"));
    QToolButton *newButton = theme::iconToolButton(theme::Add, tr("New Stat Block…"));
    auto *left = new QVBoxLayout;
    left->addWidget(m_blockList, 1);
    left->addWidget(newButton, 0);

    m_headingLabel = new QLabel;
    m_systemEdit = new QLineEdit;
    m_systemEdit->setPlaceholderText(tr("e.g. D&D 5e (optional)"));
    m_systemEdit->setToolTip(tr("The game system this block is written for. Leave blank for a system-neutral block."));
    m_systemEdit->setAccessibleName(tr("System"));
    auto *systemRow = new QHBoxLayout;
    systemRow->addWidget(new QLabel(tr("System:")));
    systemRow->addWidget(m_systemEdit, 1);
    m_statTable = pairTable(tr("Stat"), tr("Value"), tr("Labelled statistics (AC, HP, ability scores, ...)."));
    m_statTable->setAccessibleName(tr("Statistics"));
    m_addStatButton = theme::iconToolButton(theme::Add, tr("Add Stat"));
    m_removeStatButton = theme::iconToolButton(theme::Delete, tr("Remove Stat"));
    auto *statButtons = new QHBoxLayout;
    statButtons->addWidget(m_addStatButton);
    statButtons->addWidget(m_removeStatButton);
    statButtons->addStretch();
    m_actionTable = pairTable(tr("Name"), tr("Description"), tr("Named actions, attacks, traits, or abilities."));
    m_actionTable->setAccessibleName(tr("Actions"));
    m_addActionButton = theme::iconToolButton(theme::Add, tr("Add Action"));
    m_removeActionButton = theme::iconToolButton(theme::Delete, tr("Remove Action"));
    auto *actionButtons = new QHBoxLayout;
    actionButtons->addWidget(m_addActionButton);
    actionButtons->addWidget(m_removeActionButton);
    actionButtons->addStretch();
    m_notesEdit = new QPlainTextEdit;
    m_notesEdit->setPlaceholderText(tr("Tactics, lore, description…"));
    m_notesEdit->setToolTip(tr("Freeform notes. Markdown is permitted."));
    m_notesEdit->setAccessibleName(tr("Notes"));

    auto *right = new QVBoxLayout;
    right->addWidget(m_headingLabel);
    right->addLayout(systemRow);
    right->addWidget(new QLabel(tr("Statistics")));
    right->addWidget(m_statTable, 1);
    right->addLayout(statButtons);
    right->addWidget(new QLabel(tr("Actions")));
    right->addWidget(m_actionTable, 1);
    right->addLayout(actionButtons);
    right->addWidget(new QLabel(tr("Notes")));
    right->addWidget(m_notesEdit, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 2);

    // QPlainTextEdit has no signal for the end of editing, so the panel watches the field's events
    // and treats loss of focus as that moment.
    m_notesEdit->installEventFilter(this);
    connect(newButton, &QToolButton::clicked, this, &StatBlocksPanel::newStatBlock);
    connect(m_blockList, &QListWidget::currentRowChanged, this, &StatBlocksPanel::showSelected);
    connect(m_blockList, &QListWidget::customContextMenuRequested, this, &StatBlocksPanel::showContextMenu);
    auto *remove = new QShortcut(QKeySequence::Delete, m_blockList);
    // Delete removes a block only while the list has focus, and so can't fire from the grids or
    // text fields.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &StatBlocksPanel::deleteSelected);
    // Shared by the three signals below. Filling a grid in code raises cellChanged just as typing
    // does, and a commit at that point would store half-loaded fields.
    const auto commitUnlessLoading = [this] {
        if (!m_updating)
            commitEdits();
    };
    // Fires on Return or loss of focus rather than on each keystroke, so typing a system name
    // isn't submitted letter by letter.
    connect(m_systemEdit, &QLineEdit::editingFinished, this, commitUnlessLoading);
    connect(m_statTable, &QTableWidget::cellChanged, this, commitUnlessLoading);
    connect(m_actionTable, &QTableWidget::cellChanged, this, commitUnlessLoading);
    connect(m_addStatButton, &QToolButton::clicked, this, &StatBlocksPanel::addStat);
    connect(m_removeStatButton, &QToolButton::clicked, this, &StatBlocksPanel::removeStat);
    connect(m_addActionButton, &QToolButton::clicked, this, &StatBlocksPanel::addAction);
    connect(m_removeActionButton, &QToolButton::clicked, this, &StatBlocksPanel::removeAction);
    // Not covered by the next call: without a workspace refresh() returns before it reaches
    // showSelected(), and the editors would stay enabled with no heading.
    showSelected();
    refresh();
}

StatBlocksPanel::~StatBlocksPanel()
{
    // The notes field loses focus while it is destroyed; no commit then.
    if (m_notesEdit)
        m_notesEdit->removeEventFilter(this);
}

// Only observes the notes field. The event is passed on to the base class, because returning true
// would swallow it and the field would miss its own focus handling.
bool StatBlocksPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_notesEdit && event->type() == QEvent::FocusOut && !m_updating)
        commitEdits();
    return QWidget::eventFilter(watched, event);
}

void StatBlocksPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    // An unbuilt panel just keeps the pointer, and the refresh() at the end of build() uses it.
    if (isBuilt())
        refresh();
}

// Gives null without a workspace or a selected row. The pointer belongs to the project and is
// meant for immediate use; after a dialog or another event loop, ask again.
StatBlock *StatBlocksPanel::currentStatBlock() const
{
    if (!m_workspace || !m_blockList->currentItem())
        return nullptr;
    const ContentId id(QUuid::fromString(m_blockList->currentItem()->data(Qt::UserRole).toString()));
    return m_workspace->project().objectAs<StatBlock>(id);
}

// Refills the list in title order and keeps the same block selected by its id. With Goblin and
// Ogre listed and Ogre selected at row 1, deleting Ogre leaves no match, row stays -1, and the
// fallback selects Goblin at row 0.
void StatBlocksPanel::refresh()
{
    ensureBuilt();
    // Keeps the passing selections during the refill from loading blocks into the editors. The
    // previous state is restored on both ways out.
    const bool wasBlocked = m_blockList->blockSignals(true);
    const QListWidgetItem *current = m_blockList->currentItem();
    // The text must be taken before clear(), which destroys the item.
    const QString remembered = current ? current->data(Qt::UserRole).toString() : QString();
    m_blockList->clear();
    if (!m_workspace) {
        m_blockList->blockSignals(wasBlocked);
        return;
    }
    std::vector<const StatBlock *> blocks;
    const core::project::Project &project = m_workspace->project();
    for (const ContentId id : project.objectIds()) {
        // The project holds other kinds of objects too; those give null here and are skipped.
        if (const auto *block = project.objectAs<StatBlock>(id))
            blocks.push_back(block);
    }
    // Compares by the rules of the user's locale. Blocks with equal titles may come out in either
    // order, as std::sort isn't stable.
    std::sort(blocks.begin(), blocks.end(),
        [](const StatBlock *a, const StatBlock *b) { return QString::localeAwareCompare(a->title(), b->title()) < 0; });
    int row = -1;
    for (const StatBlock *block : blocks) {
        auto *item = new QListWidgetItem(block->title());
        item->setData(Qt::UserRole, blockIdText(block->id()));
        m_blockList->addItem(item);
        // An empty remembered text means nothing was selected before, and must not be looked for.
        if (row < 0 && !remembered.isEmpty() && item->data(Qt::UserRole).toString() == remembered)
            row = m_blockList->count() - 1;
    }
    if (row < 0)
        row = m_blockList->count() > 0 ? 0 : -1;
    m_blockList->setCurrentRow(row);
    m_blockList->blockSignals(wasBlocked);
    // The row was set while signals were blocked, so the editors have to be loaded by hand.
    showSelected();
}

// Works on the rows already in the list, so a new block needs refresh() first. Setting the row
// raises currentRowChanged, which loads the block; an id that isn't listed changes nothing.
void StatBlocksPanel::selectStatBlock(ContentId id)
{
    ensureBuilt();
    const QString text = blockIdText(id);
    for (int row = 0; row < m_blockList->count(); ++row) {
        if (m_blockList->item(row)->data(Qt::UserRole).toString() == text) {
            m_blockList->setCurrentRow(row);
            return;
        }
    }
}

// Loads the selected block into the editors, or clears and disables them if there is none.
// Whatever the fields held before is overwritten.
void StatBlocksPanel::showSelected()
{
    const StatBlock *block = currentStatBlock();
    // Raised before the first field is written and lowered after the last widget is switched.
    m_updating = true;
    m_headingLabel->setText(block ? block->title() : tr("Select or create a stat block"));
    m_systemEdit->setText(block ? block->system() : QString());
    // Besides the text, this resets the field's own undo history, so Ctrl+Z there can't bring back
    // the notes of another block.
    m_notesEdit->setPlainText(block ? block->notes() : QString());
    // Dropping to zero rows first discards the old cells, so none can remain from the block shown
    // before.
    m_statTable->setRowCount(0);
    m_actionTable->setRowCount(0);
    if (block) {
        m_statTable->setRowCount(static_cast<int>(block->stats().size()));
        for (int row = 0; row < static_cast<int>(block->stats().size()); ++row) {
            m_statTable->setItem(row, 0, new QTableWidgetItem(block->stats()[row].label));
            m_statTable->setItem(row, 1, new QTableWidgetItem(block->stats()[row].value));
        }
        m_actionTable->setRowCount(static_cast<int>(block->actions().size()));
        for (int row = 0; row < static_cast<int>(block->actions().size()); ++row) {
            m_actionTable->setItem(row, 0, new QTableWidgetItem(block->actions()[row].name));
            m_actionTable->setItem(row, 1, new QTableWidgetItem(block->actions()[row].text));
        }
    }
    const bool enabled = block != nullptr;
    // Still under m_updating: disabling a field that has focus can take the focus away, and that
    // would otherwise start a commit in the middle of loading.
    for (QWidget *widget : std::initializer_list<QWidget *> { m_systemEdit, m_statTable, m_addStatButton,
             m_removeStatButton, m_actionTable, m_addActionButton, m_removeActionButton, m_notesEdit })
        widget->setEnabled(enabled);
    m_updating = false;
}

// Reads all editors, so an edit in one field also submits what the others currently show. The
// title has no editor here and is taken from the stored block; renameSelected() changes it.
void StatBlocksPanel::commitEdits()
{
    StatBlock *block = currentStatBlock();
    if (!block)
        return;
    std::vector<StatBlockStat> stats;
    for (int row = 0; row < m_statTable->rowCount(); ++row)
        stats.push_back({ cellText(m_statTable, row, 0), cellText(m_statTable, row, 1) });
    std::vector<StatBlockAction> actions;
    for (int row = 0; row < m_actionTable->rowCount(); ++row)
        actions.push_back({ cellText(m_actionTable, row, 0), cellText(m_actionTable, row, 1) });
    // Filled by position, so the order has to follow the members of the struct: title, system,
    // stats, actions, notes. System and notes are both text, and swapping them would still
    // compile.
    const app::ttrpg::StatBlockValues values { block->title(), m_systemEdit->text(), std::move(stats),
        std::move(actions), m_notesEdit->toPlainText() };
    // A refused edit puts the stored values back into the fields.
    if (!app::ttrpg::editStatBlock(m_workspace->undoStack(), m_workspace->project(), block->id(), values))
        showSelected();
}

void StatBlocksPanel::addStat()
{
    ensureBuilt();
    StatBlock *block = currentStatBlock();
    if (!block)
        return;
    if (!app::ttrpg::addStatBlockStat(m_workspace->undoStack(), m_workspace->project(), block->id()))
        return;
    // The new stat is in the project but not yet in the grid; this reload creates the row that is
    // edited next.
    showSelected();
    const int last = m_statTable->rowCount() - 1;
    // The new stat is expected at the end. With 3 stats before, the grid now has 4 rows and the
    // editor opens in row 3, in the label column.
    m_statTable->setCurrentCell(last, 0);
    m_statTable->editItem(m_statTable->item(last, 0));
}

void StatBlocksPanel::removeStat()
{
    ensureBuilt();
    StatBlock *block = currentStatBlock();
    if (!block)
        return;
    const int row = m_statTable->currentRow();
    // Without a current cell the row is -1. The index goes to the stored stats, so their number
    // sets the upper limit.
    if (row < 0 || row >= static_cast<int>(block->stats().size()))
        return;
    if (!app::ttrpg::removeStatBlockStat(m_workspace->undoStack(), m_workspace->project(), block->id(), row))
        return;
    showSelected();
}

// The counterpart of addStat() for the action grid: add through the undo stack, reload, then start
// editing the name in the last row.
void StatBlocksPanel::addAction()
{
    ensureBuilt();
    StatBlock *block = currentStatBlock();
    if (!block)
        return;
    if (!app::ttrpg::addStatBlockAction(m_workspace->undoStack(), m_workspace->project(), block->id()))
        return;
    showSelected();
    const int last = m_actionTable->rowCount() - 1;
    m_actionTable->setCurrentCell(last, 0);
    m_actionTable->editItem(m_actionTable->item(last, 0));
}

// Depends on the action grid having the same order as the stored actions, which showSelected()
// sets up; the grid's row then serves directly as the index.
void StatBlocksPanel::removeAction()
{
    ensureBuilt();
    StatBlock *block = currentStatBlock();
    if (!block)
        return;
    const int row = m_actionTable->currentRow();
    if (row < 0 || row >= static_cast<int>(block->actions().size()))
        return;
    if (!app::ttrpg::removeStatBlockAction(m_workspace->undoStack(), m_workspace->project(), block->id(), row))
        return;
    showSelected();
}

void StatBlocksPanel::newStatBlock()
{
    ensureBuilt();
    if (!m_workspace)
        return;
    // Lives on the stack, and the widgets added to its form become its children. Their contents
    // must be read before this function returns.
    QDialog dialog(this);
    dialog.setWindowTitle(tr("New Stat Block"));
    auto *form = new QFormLayout(&dialog);
    auto *name = new QLineEdit;
    name->setPlaceholderText(tr("e.g. Goblin"));
    auto *templates = new QComboBox;
    // The visible text is the system name, or a fixed label for a template that has none. The
    // template id travels along as item data and is what the lookup below uses.
    for (const app::ttrpg::StatBlockTemplate &entry : app::ttrpg::statBlockTemplates())
        templates->addItem(entry.system.isEmpty() ? tr("Custom (system-neutral)") : entry.system, entry.id);
    templates->setCurrentIndex(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(tr("Name:"), name);
    form->addRow(tr("System template:"), templates);
    form->addRow(buttons);
    name->setFocus();
    // Events are processed while the dialog is open, so the workspace is checked a second time
    // before it is used.
    if (dialog.exec() != QDialog::Accepted || !m_workspace)
        return;
    const QString title = name->text().trimmed();
    // A name that is blank after trimming ends here without a message, and nothing is created.
    if (title.isEmpty())
        return;
    auto block = std::make_unique<StatBlock>(ContentId::create(), title);
    // Applied while the block is still outside the project, so it enters already filled in and
    // needs no second edit. If no template has the id, the block keeps only its title.
    if (const app::ttrpg::StatBlockTemplate *chosen
        = app::ttrpg::findStatBlockTemplate(templates->currentData().toString()))
        app::ttrpg::applyStatBlockTemplate(*block, *chosen);
    // The block is handed over here and the local pointer is empty afterwards; go on with the
    // returned id.
    const core::foundation::Result<ContentId> created
        = app::ttrpg::createStatBlock(m_workspace->undoStack(), m_workspace->project(), std::move(block));
    if (!created) {
        QMessageBox::warning(this, tr("New Stat Block"), created.message());
        return;
    }
    // Gives the new block its row first; the refresh alone would keep the earlier selection.
    refresh();
    selectStatBlock(*created);
}

void StatBlocksPanel::renameSelected()
{
    ensureBuilt();
    const StatBlock *block = currentStatBlock();
    if (!block)
        return;
    bool accepted = false;
    const QString title = QInputDialog::getText(
        this, tr("Rename Stat Block"), tr("Name:"), QLineEdit::Normal, block->title(), &accepted)
                              .trimmed();
    // The earlier pointer may be stale once the dialog has closed, so the selection is resolved
    // again and checked for null.
    StatBlock *still = currentStatBlock();
    if (!accepted || title.isEmpty() || !still || title == still->title())
        return;
    // An edit replaces all values at once. Starting from the stored ones and changing just the
    // title keeps system, stats, actions and notes as they are.
    app::ttrpg::StatBlockValues values = app::ttrpg::statBlockValues(*still);
    values.title = title;
    const core::foundation::Result<void> renamed
        = app::ttrpg::editStatBlock(m_workspace->undoStack(), m_workspace->project(), still->id(), values);
    if (!renamed) {
        QMessageBox::warning(this, tr("Rename Stat Block"), renamed.message());
        return;
    }
    // Needed even though the fields are the same: a new title can change the block's place in the
    // list.
    refresh();
}

void StatBlocksPanel::duplicateSelected()
{
    ensureBuilt();
    const StatBlock *block = currentStatBlock();
    if (!block)
        return;
    std::unique_ptr<core::content::ContentObject> copy = app::persistence::duplicateObject(*block);
    // Confirms the type of the general copy while the first pointer still owns it, so returning
    // here frees the copy.
    auto *copiedBlock = dynamic_cast<StatBlock *>(copy.get());
    if (!copiedBlock)
        return;
    // Set before the copy is handed over, so it joins the project under its new title and no
    // rename step is needed.
    copiedBlock->setTitle(tr("%1 (copy)").arg(block->title()));
    // release() gives up the base-typed ownership and the typed pointer takes it over within the
    // same expression. The cast is sound because the check above has passed.
    const core::foundation::Result<ContentId> duplicated = app::ttrpg::duplicateStatBlock(m_workspace->undoStack(),
        m_workspace->project(), block->id(), std::unique_ptr<StatBlock>(static_cast<StatBlock *>(copy.release())));
    if (!duplicated) {
        QMessageBox::warning(this, tr("Duplicate Stat Block"), duplicated.message());
        return;
    }
    refresh();
    selectStatBlock(*duplicated);
}

void StatBlocksPanel::deleteSelected()
{
    ensureBuilt();
    const StatBlock *block = currentStatBlock();
    if (!block)
        return;
    // The id outlives the block pointer, which may be invalid by the time the question is
    // answered.
    const ContentId id = block->id();
    const QMessageBox::StandardButton answer
        = QMessageBox::question(this, tr("Delete Stat Block"), tr("Delete the stat block \"%1\"?").arg(block->title()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // Any answer other than Yes, including closing the box, keeps the block.
    if (answer != QMessageBox::Yes || !m_workspace)
        return;
    const auto deleted = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), id);
    if (!deleted) {
        QMessageBox::warning(this, tr("Delete Stat Block"), deleted.message());
        return;
    }
    refresh();
}

void StatBlocksPanel::showContextMenu(const QPoint &position)
{
    // A click below the last item opens no menu. The three actions apply to the current row.
    if (!m_blockList->itemAt(position))
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("Rename…")), &QAction::triggered, this, &StatBlocksPanel::renameSelected);
    connect(menu.addAction(tr("Duplicate")), &QAction::triggered, this, &StatBlocksPanel::duplicateSelected);
    connect(menu.addAction(tr("Delete")), &QAction::triggered, this, &StatBlocksPanel::deleteSelected);
    // Runs until the menu closes, and the chosen action is carried out within it while the local
    // menu still exists.
    menu.exec(m_blockList->mapToGlobal(position));
}

} // namespace iw::desktop::ttrpg
