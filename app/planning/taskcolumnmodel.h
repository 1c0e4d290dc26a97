#pragma once

#include "app/events/followingmodel.h"
#include "core/foundation/id.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QString>

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::planning {

// One column of a kanban board: the tasks of one board and one status, in
// board order. The model never changes the project: a drop only emits
// moveRequested, and the board answers it with a move command. The rows
// follow the workspace's project events: a task that joins, leaves or moves
// within the column is a row insert, remove or move (a reset when one step
// does more), a changed task a data change, and a replaced project a reset.
// The workspace is not owned and must outlive the model or be replaced
// first. GUI thread only.
class TaskColumnModel : public events::FollowingModel<QAbstractListModel>
{
    Q_OBJECT

public:
    // The MIME type of a dragged task: its id as 36 bytes of UUID text.
    static QString mimeType();

    // Item roles beyond the title in Qt::DisplayRole.
    enum Role {
        DueDateRole = Qt::UserRole + 1, // QDate, invalid when the task has none
        DescriptionRole = Qt::UserRole + 2, // QString
        IdRole = Qt::UserRole + 3, // QString, the id without braces
    };

    explicit TaskColumnModel(QObject *parent = nullptr);

    // Binds the column (null workspace: an empty column) and reloads the rows
    // inside one model reset.
    void setColumn(workspace::Workspace *workspace, const QString &board, const QString &status);

    // The null id for an invalid index or a row out of range.
    core::foundation::ContentId taskId(const QModelIndex &index) const;

    ~TaskColumnModel() override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    // The payload of the first index that names a task; null when none does.
    // The caller owns the result.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Emits moveRequested for a payload naming a task and always returns
    // false (true only for Qt::IgnoreAction): the rows change only on the
    // board's reload. A drop on an item asks for that item's row; a drop on
    // the empty space below the items asks for row -1, the end.
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void moveRequested(iw::core::foundation::ContentId taskId, const QString &toStatus, int row);

private:
    void reload();
    void followObjects(const events::ObjectChanges &changes) override;
    void dropProject() override { m_rows.clear(); }
    void takeProject() override { reload(); }

    workspace::Workspace *m_workspace = nullptr;
    QString m_board;
    QString m_status;
    std::vector<core::foundation::ContentId> m_rows;
};

} // namespace iw::app::planning
