#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::planning {

// The "Submissions" dock: the tasks of the board "Submissions" as a table of
// where work was sent. Each change is one command on the workspace's undo
// stack followed by a rebuild and tasksChanged. The workspace is not owned;
// null shows an empty table. GUI thread only.
class SubmissionsPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit SubmissionsPanel(QWidget *parent = nullptr);
    ~SubmissionsPanel() override;

    // The board whose tasks are submissions.
    static const QString &submissionsBoardName();

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    void addSubmission();
    void editCurrentSubmission();
    void deleteCurrentSubmission();
    core::foundation::ContentId currentTaskId() const;

    QLineEdit *submissionInput() const
    {
        ensureBuilt();
        return m_input;
    }
    QTableView *submissionTable() const
    {
        ensureBuilt();
        return m_table;
    }
    QStandardItemModel *submissionModel() const
    {
        ensureBuilt();
        return m_model;
    }

Q_SIGNALS:
    void tasksChanged();

private:
    void build() override;
    bool m_workspaceGiven = false;
    void showContextMenu(const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    QLineEdit *m_input = nullptr;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_table = nullptr;
};

} // namespace iw::desktop::planning
