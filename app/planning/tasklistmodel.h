#pragma once

#include "app/events/followingmodel.h"
#include "core/foundation/id.h"

#include <QtCore/QAbstractListModel>

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::planning {

// Every task of the project, across boards and statuses, as a to-do list:
// open tasks first, then higher priority, then title (UTF-16 code units,
// case-sensitive), then id text; the due date plays no part. Each row shows
// the title, with its due date when it has one, and a check box; ticking it
// pushes a "Complete task" / "Reopen task" command on the workspace's undo
// stack. Only ids are kept: data looks the task up again on every call, so a
// row whose task has gone shows nothing. The rows follow the workspace's
// project events: a new task is inserted at its place in the order, a task
// taken out is removed, a changed task is a data change that keeps its row
// where it is (a ticked task does not jump away), and a replaced project is
// a reset; reload puts every row in order again. The workspace is not owned
// and must outlive the model or be replaced first. GUI thread only.
class TaskListModel : public events::FollowingModel<QAbstractListModel>
{
    Q_OBJECT

public:
    explicit TaskListModel(QObject *parent = nullptr);
    ~TaskListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Accepts only Qt::CheckStateRole: the value 2 (ticked) completes the
    // task, any other value reopens it, as one step (app::planning::
    // setTaskDone; none when the task already has that state), keeps the row
    // in place and returns true (the views learn of the change through the
    // project events); false without a workspace or when the row names no
    // task.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Binds the workspace (null allowed) and rebuilds the rows in one reset.
    void setWorkspace(workspace::Workspace *workspace);
    // Rebuilds the rows in one model reset.
    void reload();
    // The null id for an invalid index or a row out of range.
    core::foundation::ContentId taskIdAt(const QModelIndex &index) const;

private:
    void rebuild();
    void followObjects(const events::ObjectChanges &changes) override;
    void dropProject() override { m_rows.clear(); }
    void takeProject() override { rebuild(); }

    workspace::Workspace *m_workspace = nullptr;
    std::vector<core::foundation::ContentId> m_rows;
};

} // namespace iw::app::planning
