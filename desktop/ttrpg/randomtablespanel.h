#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

#include <vector>

class QLabel;
class QListWidget;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::core::project {
class Project;
}

namespace iw::core::ttrpg {
class RandomTable;
}

namespace iw::desktop::ttrpg {

// The project's random tables in list order: by title (locale-aware); the
// order of equal titles is not fixed.
std::vector<const core::ttrpg::RandomTable *> sortedRandomTables(const core::project::Project &project);

// The "Random Tables" dock: the project's random tables, the selected one's
// weighted outcomes edited in place, and rolls through the tabletop roller.
// Every change is one command on the workspace's undo stack. The workspace is
// not owned; null shows the empty state. GUI thread only.
class RandomTablesPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit RandomTablesPanel(QWidget *parent = nullptr);
    ~RandomTablesPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();
    void selectTable(core::foundation::ContentId id);

    void newTable();
    void renameSelected();
    void duplicateSelected();
    void deleteSelected();
    void addOutcome();
    void removeOutcome();
    void rollSelected();
    // Rolls with the given seed; rollSelected takes a fresh one each time.
    void rollSelectedWithSeed(quint64 seed);

    QListWidget *tableList() const
    {
        ensureBuilt();
        return m_tableList;
    }
    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_stack;
    }
    QLabel *headingLabel() const
    {
        ensureBuilt();
        return m_headingLabel;
    }
    QTableWidget *outcomeTable() const
    {
        ensureBuilt();
        return m_outcomeTable;
    }
    QToolButton *addOutcomeButton() const
    {
        ensureBuilt();
        return m_addOutcomeButton;
    }
    QToolButton *removeOutcomeButton() const
    {
        ensureBuilt();
        return m_removeOutcomeButton;
    }
    QToolButton *rollButton() const
    {
        ensureBuilt();
        return m_rollButton;
    }
    QLabel *resultLabel() const
    {
        ensureBuilt();
        return m_resultLabel;
    }

private:
    void build() override;
    bool m_workspaceGiven = false;
    void commitOutcomes();
    void showSelected();
    void showContextMenu(const QPoint &position);
    core::ttrpg::RandomTable *currentTable() const;

    app::workspace::Workspace *m_workspace = nullptr;
    bool m_updating = false;
    QListWidget *m_tableList = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_headingLabel = nullptr;
    QTableWidget *m_outcomeTable = nullptr;
    QToolButton *m_addOutcomeButton = nullptr;
    QToolButton *m_removeOutcomeButton = nullptr;
    QToolButton *m_rollButton = nullptr;
    QLabel *m_resultLabel = nullptr;
};

} // namespace iw::desktop::ttrpg
