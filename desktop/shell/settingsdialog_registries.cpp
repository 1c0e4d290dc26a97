/*
 * Builds the two settings pages that show the shortcut and toolbar registries as editable rows.
 * Each page builder creates its widgets, connects them and then calls its rebuild function, which
 * reads the rows from the registry again. An edit travels back by id: the shortcut handlers
 * capture the command's id, and the toolbar rows carry their ids as item data. After a refused or
 * reset shortcut the editor is refilled from the registry, so the registry decides what is shown.
 * A missing registry leaves its page empty.
 */
#include "desktop/shell/settingsdialog.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/toolbarregistry.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <map>

// The Keyboard and Toolbars pages. Both show the registries' own rows and
// change them through the registries, which store the overrides and update
// the live actions; the pages keep no copy of a shortcut or a visibility.
namespace iw::desktop::shell {

namespace {

// Set on the button rows only. A toolbar's heading row has no value under toolbarIdRole, which is
// how toolbarItemChanged tells the two kinds of row apart.
constexpr int toolbarIdRole = Qt::UserRole;
constexpr int buttonIdRole = Qt::UserRole + 1;

// A key editor that takes one key combination and is done: Qt 6.4's editor
// has no length limit and waits a second for up to four combinations, so the
// first combination is kept and editing ends at once. Setting the sequence
// resets the editor's own state, so its release timer never finishes a
// second time.
class SingleKeySequenceEdit final : public QKeySequenceEdit
{
public:
    using QKeySequenceEdit::QKeySequenceEdit;

protected:
    // Lets the base class record the key, then cuts the result down to one combination and reports
    // the end of editing in the same call.
    void keyPressEvent(QKeyEvent *event) override
    {
        QKeySequenceEdit::keyPressEvent(event);
        // A modifier pressed alone, such as Ctrl, leaves the sequence empty, so editing goes on
        // until a full combination like Ctrl+K arrives.
        const QKeySequence typed = keySequence();
        if (typed.isEmpty())
            return;
        // Trimmed before the signal below, because the connected handler reads keySequence() and
        // must find just the one combination.
        setKeySequence(QKeySequence(typed[0]));
        Q_EMIT editingFinished();
    }
};

} // namespace

// Creates the table with one row per command: label, key editor and reset button. The cells
// themselves are read-only, so changes come only from the widgets placed in columns 1 and 2.
QWidget *SettingsDialog::buildKeyboardPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *intro = new QLabel(
        tr("Click a shortcut and press a new key combination to rebind a command. Panel keys such as Delete and F2 "
           "are fixed."),
        page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_shortcutTable = new QTableWidget(0, 3, page);
    m_shortcutTable->setHorizontalHeaderLabels({ tr("Command"), tr("Shortcut"), QString() });
    m_shortcutTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_shortcutTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_shortcutTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_shortcutTable->verticalHeader()->hide();
    m_shortcutTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_shortcutTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_shortcutTable->setAccessibleName(tr("Shortcuts"));
    layout->addWidget(m_shortcutTable, 1);
    m_restoreShortcuts = new QPushButton(tr("Restore all defaults"), page);
    layout->addWidget(m_restoreShortcuts, 0, Qt::AlignRight);
    connect(m_restoreShortcuts, &QPushButton::clicked, this, [this] {
        // The registry is tested when the button is clicked, not when the page is built, because
        // the page can exist without one.
        if (m_shortcuts)
            m_shortcuts->restoreAllDefaults();
        rebuildShortcutTable();
    });
    // Has to come after both the table and the restore button exist, since the rebuild fills the
    // first and sets the state of the second.
    rebuildShortcutTable();
    return page;
}

// Replaces every row with fresh widgets and fresh connections. Used for the first fill and after
// restoring all defaults; a single edit or reset updates only its own row.
void SettingsDialog::rebuildShortcutTable()
{
    if (!m_shortcuts || !m_shortcutTable)
        return;
    // A copy of the registry's rows, so later changes in the registry do not disturb the loop.
    const std::vector<ShortcutInfo> rows = m_shortcuts->commands();
    m_shortcutTable->clearContents();
    m_shortcutTable->setRowCount(static_cast<int>(rows.size()));
    // Keeps a reset button's enabled state and its tooltip in step. The handlers below copy this
    // lambda, so it must not capture local variables by reference.
    const auto setResetState = [](QPushButton *reset, bool customised) {
        reset->setEnabled(customised);
        reset->setToolTip(customised ? tr("Restore this command's default shortcut")
                                     : tr("This command still uses its default shortcut"));
    };
    bool anyCustomised = false;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const ShortcutInfo &info = rows[static_cast<std::size_t>(row)];
        anyCustomised = anyCustomised || info.customised;
        m_shortcutTable->setItem(row, 0, new QTableWidgetItem(info.label));
        QKeySequenceEdit *editor = new SingleKeySequenceEdit(info.shortcut);
        editor->setAccessibleName(info.label);
        // The table takes ownership of a cell widget, so the editor and the reset button need no
        // parent or delete here.
        m_shortcutTable->setCellWidget(row, 1, editor);
        auto *reset = new QPushButton(tr("Reset"));
        reset->setAccessibleName(tr("Reset %1").arg(info.label));
        setResetState(reset, info.customised);
        m_shortcutTable->setCellWidget(row, 2, reset);
        // Copied because info refers to the local rows vector, which is gone by the time the
        // handlers run.
        const QString id = info.id;
        connect(editor, &QKeySequenceEdit::editingFinished, this, [this, id, editor, reset, setResetState] {
            applyShortcutEdit(id, editor);
            // The row now holds the writer's own entry, even when it was
            // refused and put back.
            setResetState(reset, true);
        });
        // Order matters: the override is removed first, because showShortcut asks the registry for
        // the effective shortcut, which is the default only after that.
        connect(reset, &QPushButton::clicked, this, [this, id, editor, reset, setResetState] {
            if (!m_shortcuts)
                return;
            m_shortcuts->restoreDefault(id);
            setResetState(reset, false);
            showShortcut(id, editor);
        });
    }
    m_restoreShortcuts->setEnabled(anyCustomised);
    m_restoreShortcuts->setToolTip(
        anyCustomised ? tr("Restore every command's default shortcut") : tr("No shortcuts have been changed"));
}

// Takes over what the editor holds if no other command uses it, otherwise warns and puts the old
// shortcut back. An empty sequence clashes with nothing and is stored, which leaves the command
// without a shortcut.
void SettingsDialog::applyShortcutEdit(const QString &id, QKeySequenceEdit *editor)
{
    if (!m_shortcuts)
        return;
    const QKeySequence sequence = editor->keySequence();
    // The command's own id is left out, so typing its present shortcut again is no clash. If
    // another command has Ctrl+K, its id comes back, the test fails and nothing is stored.
    // setShortcut does not look for clashes itself, so this test must come first.
    if (m_shortcuts->conflictingCommand(sequence, id).isEmpty()) {
        m_shortcuts->setShortcut(id, sequence);
        return;
    }
    QMessageBox::warning(
        this, tr("Shortcut In Use"), tr("That shortcut is already assigned to another command."), QMessageBox::Ok);
    showShortcut(id, editor);
}

// Sets the editor to the command's effective shortcut as the registry now gives it; an unknown id
// leaves the editor as it is. Callers must have checked m_shortcuts, which is used here without a
// test.
void SettingsDialog::showShortcut(const QString &id, QKeySequenceEdit *editor)
{
    for (const ShortcutInfo &info : m_shortcuts->commands()) {
        if (info.id == id) {
            // Keeps the editor from announcing this refill as though the user had typed it.
            const QSignalBlocker blocker(editor);
            editor->setKeySequence(info.shortcut);
            return;
        }
    }
}

// Creates a two-level tree with toolbars as headings and their buttons as tickable rows beneath.
// Unlike the keyboard page, one itemChanged connection serves all the rows.
QWidget *SettingsDialog::buildToolbarsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *intro = new QLabel(tr("Tick a button to show it on its toolbar, or untick it to hide it. Hidden actions "
                                "are still available from the menus and keyboard shortcuts."),
        page);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_toolbarTree = new QTreeWidget(page);
    m_toolbarTree->setColumnCount(1);
    m_toolbarTree->setHeaderHidden(true);
    m_toolbarTree->setSelectionMode(QAbstractItemView::NoSelection);
    m_toolbarTree->setAccessibleName(tr("Toolbar buttons"));
    layout->addWidget(m_toolbarTree, 1);
    m_restoreToolbars = new QPushButton(tr("Restore all defaults"), page);
    layout->addWidget(m_restoreToolbars, 0, Qt::AlignRight);
    connect(m_restoreToolbars, &QPushButton::clicked, this, [this] {
        if (m_toolbars)
            m_toolbars->restoreAllDefaults();
        rebuildToolbarTree();
    });
    // Connected before the first fill, which is harmless only because rebuildToolbarTree blocks
    // the tree's signals while it works.
    connect(m_toolbarTree, &QTreeWidget::itemChanged, this, &SettingsDialog::toolbarItemChanged);
    rebuildToolbarTree();
    return page;
}

void SettingsDialog::rebuildToolbarTree()
{
    if (!m_toolbars || !m_toolbarTree)
        return;
    // Filling a row changes item data, and each change would emit itemChanged. Without the block,
    // setting toolbarIdRole would already call setVisible, with the button id still missing.
    const QSignalBlocker blocker(m_toolbarTree);
    m_toolbarTree->clear();
    // Finds the heading already made for a toolbar id. The map is used for lookup only; headings
    // stand in the order in which their toolbars first appear.
    std::map<QString, QTreeWidgetItem *> toolbars;
    bool anyOverridden = false;
    for (const ToolbarButtonInfo &info : m_toolbars->buttons()) {
        anyOverridden = anyOverridden || info.overridden;
        // operator[] adds a null pointer for an id not met before, and assigning through the
        // reference stores the new heading in the map. Buttons from toolbars A, B, A give two
        // headings, with the third button under the first.
        QTreeWidgetItem *&parent = toolbars[info.toolbarId];
        if (!parent) {
            parent = new QTreeWidgetItem(m_toolbarTree, { info.toolbarTitle });
            // Enabled but not checkable, so a heading cannot be ticked.
            parent->setFlags(Qt::ItemIsEnabled);
            parent->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(parent, { info.text });
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(0, info.visible ? Qt::Checked : Qt::Unchecked);
        item->setData(0, toolbarIdRole, info.toolbarId);
        item->setData(0, buttonIdRole, info.buttonId);
    }
    m_toolbarTree->expandAll();
    m_restoreToolbars->setEnabled(anyOverridden);
    m_restoreToolbars->setToolTip(
        anyOverridden ? tr("Show every toolbar button again") : tr("No toolbar buttons have been changed"));
}

// Passes a tick or untick on to the registry. itemChanged does not say what changed, so the ids
// and the check state are read from the row.
void SettingsDialog::toolbarItemChanged(QTreeWidgetItem *item, int column)
{
    // Heading rows carry no toolbar id and are passed over.
    if (column != 0 || !m_toolbars || !item->data(0, toolbarIdRole).isValid())
        return;
    m_toolbars->setVisible(item->data(0, toolbarIdRole).toString(), item->data(0, buttonIdRole).toString(),
        item->checkState(0) == Qt::Checked);
}

} // namespace iw::desktop::shell
