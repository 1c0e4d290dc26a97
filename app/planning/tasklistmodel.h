#pragma once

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
// row whose task has gone shows nothing. The rows change only on setWorkspace
// and reload (the owner reloads when the project changes). The workspace is
// not owned and must outlive the model or be replaced first. GUI thread only.
class TaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TaskListModel(QObject *parent = nullptr);
    ~TaskListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Accepts only Qt::CheckStateRole: the value 2 (ticked) completes the
    // task, any other value reopens it. Pushes the command even when the task
    // already has that state, keeps the row in place and returns true; false
    // without a workspace or when the row names no task.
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

    workspace::Workspace *m_workspace = nullptr;
    std::vector<core::foundation::ContentId> m_rows;
};

} // namespace iw::app::planning
