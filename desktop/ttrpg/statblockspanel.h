/*
 * Declares a dock panel that lists stat blocks beside editors for the selected one. Its child
 * widgets are held as plain pointers that start null, and each public accessor calls ensureBuilt()
 * before handing one out. Editing goes through the public new, rename, duplicate, delete, add and
 * remove methods, while the private half builds the widgets, commits edits and shows the
 * selection.
 */
#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace iw::app::workspace {
// Declared only by name, since this header handles it through pointers; a source file that calls
// into it must include the full definition.
class Workspace;
}

namespace iw::core::ttrpg {
class StatBlock;
}

namespace iw::desktop::ttrpg {

// The "Stat Blocks" dock: the project's stat blocks, the selected one's
// system, statistics, actions and notes edited in place, and new blocks made
// from a game system's template. Every change is one command on the
// workspace's undo stack. The workspace is not owned. GUI thread only.
class StatBlocksPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit StatBlocksPanel(QWidget *parent = nullptr);
    ~StatBlocksPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    // TabletopModule registers this as its response to changes in stat blocks and entities.
    void refresh();
    // The module's navigation entry for stat blocks ends here, and skips the call while no panel
    // exists.
    void selectStatBlock(core::foundation::ContentId id);

    bool eventFilter(QObject *watched, QEvent *event) override;

    void newStatBlock();
    void renameSelected();
    void duplicateSelected();
    void deleteSelected();
    void addStat();
    void removeStat();
    void addAction();
    void removeAction();

    // ensureBuilt() must come before the read: the member is null in a new panel, and returning it
    // directly would hand that null to the caller.
    QListWidget *blockList() const
    {
        ensureBuilt();
        return m_blockList;
    }
    QLabel *headingLabel() const
    {
        ensureBuilt();
        return m_headingLabel;
    }
    QLineEdit *systemEdit() const
    {
        ensureBuilt();
        return m_systemEdit;
    }
    QTableWidget *statTable() const
    {
        ensureBuilt();
        return m_statTable;
    }
    QTableWidget *actionTable() const
    {
        ensureBuilt();
        return m_actionTable;
    }
    QPlainTextEdit *notesEdit() const
    {
        ensureBuilt();
        return m_notesEdit;
    }
    QToolButton *addStatButton() const
    {
        ensureBuilt();
        return m_addStatButton;
    }
    QToolButton *removeStatButton() const
    {
        ensureBuilt();
        return m_removeStatButton;
    }
    QToolButton *addActionButton() const
    {
        ensureBuilt();
        return m_addActionButton;
    }
    QToolButton *removeActionButton() const
    {
        ensureBuilt();
        return m_removeActionButton;
    }

private:
    void build() override;
    void commitEdits();
    void showSelected();
    void showContextMenu(const QPoint &position);
    core::ttrpg::StatBlock *currentStatBlock() const;

    // Null in a new panel, so a method may run before there is a workspace.
    app::workspace::Workspace *m_workspace = nullptr;
    bool m_updating = false;
    QListWidget *m_blockList = nullptr;
    QLabel *m_headingLabel = nullptr;
    QLineEdit *m_systemEdit = nullptr;
    QTableWidget *m_statTable = nullptr;
    QToolButton *m_addStatButton = nullptr;
    QToolButton *m_removeStatButton = nullptr;
    QTableWidget *m_actionTable = nullptr;
    QToolButton *m_addActionButton = nullptr;
    QToolButton *m_removeActionButton = nullptr;
    QPlainTextEdit *m_notesEdit = nullptr;
};

} // namespace iw::desktop::ttrpg
