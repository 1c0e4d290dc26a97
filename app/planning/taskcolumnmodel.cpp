/*
 * Lists the tasks of one board column, keeping only their ids and reading title, due date and
 * description from the project when a view asks. setColumn picks the column and refills the rows;
 * followObjects then turns object changes in the project into row edits. A drop does not reorder
 * the rows here but is passed on as the moveRequested signal.
 */
#include "app/planning/taskcolumnmodel.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskboard.h"

#include <QtCore/QMimeData>
#include <QtCore/QUuid>

#include <algorithm>

namespace iw::app::planning {

using core::foundation::ContentId;

QString TaskColumnModel::mimeType()
{
    return QStringLiteral("application/x-inkwarden-task-id");
}

TaskColumnModel::TaskColumnModel(QObject *parent) : FollowingModel(parent)
{ }

TaskColumnModel::~TaskColumnModel() = default;

// A null workspace is allowed: nothing is followed and reload leaves the model empty.
void TaskColumnModel::setColumn(workspace::Workspace *workspace, const QString &board, const QString &status)
{
    follow(workspace ? &workspace->events() : nullptr);
    beginResetModel();
    m_workspace = workspace;
    m_board = board;
    m_status = status;
    reload();
    endResetModel();
}

void TaskColumnModel::followObjects(const events::ObjectChanges &changes)
{
    const core::project::Project &project = m_workspace->project();
    // Needed beside the task lookup: a task the project no longer finds is still recognised by its
    // row.
    const auto shown = [this](ContentId id) { return std::find(m_rows.begin(), m_rows.end(), id) != m_rows.end(); };
    const auto touches = [&](const std::vector<ContentId> &ids) {
        return std::any_of(ids.begin(), ids.end(),
            [&](ContentId id) { return project.objectAs<core::task::Task>(id) != nullptr || shown(id); });
    };
    if (!touches(changes.added) && !touches(changes.removed) && !touches(changes.changed))
        return;
    std::vector<ContentId> rows = core::task::tasksInColumn(project, m_board, m_status);
    const auto rowTree = [](const std::vector<ContentId> &ids) {
        std::vector<QUuid> uuids;
        uuids.reserve(ids.size());
        for (const ContentId &id : ids)
            uuids.push_back(id.uuid());
        // The flat list becomes a tree with the null id as its single parent, matching the invalid
        // index that the parent lookup below answers.
        return events::RowTree { { QUuid(), std::move(uuids) } };
    };
    // Both trees are built before applyRowEdit runs, so rows is still intact for them; it is moved
    // into m_rows only when the last callback is called.
    applyRowEdit(
        events::findRowEdit(rowTree(m_rows), rowTree(rows)), [](const QUuid &) { return QModelIndex(); },
        [&] { m_rows = std::move(rows); });
    // Runs after the edit so that the positions are the new ones. A changed title moves no row and
    // needs this signal to be redrawn. The binary search requires changes.changed to be sorted.
    for (int row = 0; row < rowCount(); ++row) {
        if (std::binary_search(changes.changed.begin(), changes.changed.end(), m_rows[size_t(row)]))
            Q_EMIT dataChanged(index(row), index(row));
    }
}

void TaskColumnModel::reload()
{
    m_rows.clear();
    if (m_workspace)
        m_rows = core::task::tasksInColumn(m_workspace->project(), m_board, m_status);
}

ContentId TaskColumnModel::taskId(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    return m_rows[static_cast<size_t>(index.row())];
}

int TaskColumnModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TaskColumnModel::data(const QModelIndex &index, int role) const
{
    if (!m_workspace)
        return {};
    const ContentId id = taskId(index);
    if (id.isNull())
        return {};
    const auto *task = m_workspace->project().objectAs<core::task::Task>(id);
    if (!task)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return task->title();
    case DueDateRole:
        return task->dueDate();
    case DescriptionRole:
        return task->description();
    case IdRole:
        return id.toString();
    default:
        return {};
    }
}

QStringList TaskColumnModel::mimeTypes() const
{
    return { mimeType() };
}

QMimeData *TaskColumnModel::mimeData(const QModelIndexList &indexes) const
{
    for (const QModelIndex &index : indexes) {
        const ContentId id = taskId(index);
        if (id.isNull())
            continue;
        // Only the first valid index is carried, so a drag takes one task; the caller owns the
        // returned object.
        auto *data = new QMimeData;
        data->setData(mimeType(), id.toString().toUtf8());
        return data;
    }
    return nullptr;
}

bool TaskColumnModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int /*column*/, const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(mimeType()))
        return false;
    const ContentId id(QUuid::fromString(QString::fromUtf8(data->data(mimeType()))));
    if (id.isNull())
        return false;
    // A drop onto a task, not between two, comes with row -1 and the task as parent: on the third
    // task it asks for row 2. On empty space the row stays -1.
    if (row < 0 && parent.isValid())
        row = parent.row();
    Q_EMIT moveRequested(id, m_status, row);
    // False although the request went out: true would tell the view that the data was taken, and
    // after a move the view may then remove the source rows itself.
    return false;
}

Qt::DropActions TaskColumnModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::ItemFlags TaskColumnModel::flags(const QModelIndex &index) const
{
    // Set for an invalid index too, so the space below the tasks, or a column with none, takes
    // drops.
    Qt::ItemFlags result = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

} // namespace iw::app::planning
