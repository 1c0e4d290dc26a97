#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

class QStackedWidget;
class QTreeWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::planning {

// The "Agenda" dock: the open tasks with a due date, grouped under
// "Overdue", "Today", "This week" and "Later" as of the day of the last
// refresh. Edits go through the task editor; a deletion is one command on
// the workspace's undo stack. The workspace is not owned; null shows the
// empty state. GUI thread only.
class AgendaPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit AgendaPanel(QWidget *parent = nullptr);
    ~AgendaPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    core::foundation::ContentId currentTaskId() const;
    void editCurrentTask();
    void deleteCurrentTask();
    void goToLinkedObject();

    QTreeWidget *agendaTree() const
    {
        ensureBuilt();
        return m_tree;
    }
    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_stack;
    }

Q_SIGNALS:
    void tasksChanged();
    void navigateRequested(core::foundation::ContentId id);

private:
    void build() override;
    bool m_workspaceGiven = false;
    void showContextMenu(const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_stack = nullptr;
};

} // namespace iw::desktop::planning
