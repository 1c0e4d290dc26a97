/*
 * Shows a project's tasks as a flat, checkable list that holds only ids in m_rows. A rebuild sorts
 * the tasks and stores their ids, and data finds each task again through its id. Ticking a row
 * goes through setData to setTaskDone, which works on the undo stack and not on the rows. Project
 * changes come back through followObjects, which patches single rows and does not sort the list
 * again.
 */
#include "app/planning/tasklistmodel.h"

#include "app/planning/taskoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::app::planning {

using core::foundation::ContentId;
using core::task::Task;

namespace {

// Must stay a strict ordering, as std::sort needs one; the id decides the last tie, so two
// different tasks never compare as equal.
bool comesBefore(const Task *a, const Task *b)
{
    if (a->done() != b->done())
        return !a->done();
    const int pa = static_cast<int>(a->priority());
    const int pb = static_cast<int>(b->priority());
    // Relies on the priority enumerators growing with importance.
    if (pa != pb)
        return pa > pb;
    // Compares code units, so "Zebra" (Z is 90) stands before "apple" (a is 97).
    if (a->title() != b->title())
        return a->title() < b->title();
    // The id text is made only for the rare tie of title and priority.
    return a->id().toString() < b->id().toString();
}

} // namespace

TaskListModel::TaskListModel(QObject *parent) : FollowingModel(parent)
{ }

TaskListModel::~TaskListModel() = default;

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    // A list item has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!m_workspace)
        return {};
    const ContentId id = taskIdAt(index);
    if (id.isNull())
        return {};
    const auto *task = m_workspace->project().objectAs<Task>(id);
    if (!task)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (!task->dueDate().isValid())
            return task->title();
        // Both texts go into one arg call, which fills the places in a single pass; with chained
        // calls a title containing "%2" would be taken for the place of the date.
        return QCoreApplication::translate("TaskListModel", "%1  (due %2)")
            .arg(task->title(), task->dueDate().toString(Qt::ISODate));
    case Qt::CheckStateRole:
        return static_cast<int>(task->done() ? Qt::Checked : Qt::Unchecked);
    default:
        return {};
    }
}

bool TaskListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_workspace)
        return false;
    const ContentId id = taskIdAt(index);
    if (id.isNull())
        return false;
    // Only the ticked state completes; the partial state counts as open.
    const bool done = value.toInt() == static_cast<int>(Qt::Checked);
    // Also true when the task already has the state, since setTaskDone then succeeds without a
    // push.
    return setTaskDone(m_workspace->undoStack(), m_workspace->project(), id, done).ok();
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    // Without this flag the views show the box but do not let the user toggle it.
    if (index.isValid())
        result |= Qt::ItemIsUserCheckable;
    return result;
}

void TaskListModel::setWorkspace(workspace::Workspace *workspace)
{
    follow(workspace ? &workspace->events() : nullptr);
    // The workspace and the rows change inside the same reset, so a view never looks up old ids in
    // the new project.
    beginResetModel();
    m_workspace = workspace;
    rebuild();
    endResetModel();
}

void TaskListModel::followObjects(const events::ObjectChanges &changes)
{
    // Needs a bound workspace. Removals are handled before additions, and each row is searched
    // anew because earlier steps shift the later ones.
    const core::project::Project &project = m_workspace->project();
    const auto rowOf = [this](ContentId id) {
        return static_cast<int>(std::find(m_rows.begin(), m_rows.end(), id) - m_rows.begin());
    };
    for (const ContentId &id : changes.removed) {
        const int row = rowOf(id);
        // rowOf gives the row count for an id that is not shown; there is nothing to remove then.
        if (row == rowCount())
            continue;
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    for (const ContentId &id : changes.added) {
        const auto *task = project.objectAs<Task>(id);
        if (!task)
            continue;
        // Before the first row it comes before; rows whose task has gone
        // (taken out behind the stack's back) do not count.
        const auto place = std::find_if(m_rows.begin(), m_rows.end(), [&](ContentId shown) {
            const auto *other = project.objectAs<Task>(shown);
            return other && comesBefore(task, other);
        });
        // The rows may be out of order, as a ticked task keeps its place. With open A, ticked B
        // and open C, a new open task that sorts between A and C lands at row 1, before B.
        const int row = static_cast<int>(place - m_rows.begin());
        beginInsertRows({}, row, row);
        m_rows.insert(place, id);
        endInsertRows();
    }
    for (const ContentId &id : changes.changed) {
        const int row = rowOf(id);
        if (row < rowCount())
            Q_EMIT dataChanged(index(row), index(row), { Qt::CheckStateRole, Qt::DisplayRole });
    }
}

void TaskListModel::reload()
{
    catchUp();
    beginResetModel();
    rebuild();
    endResetModel();
}

ContentId TaskListModel::taskIdAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    return m_rows[static_cast<size_t>(index.row())];
}

// Sends no model signals itself; setWorkspace and reload wrap it in a reset.
void TaskListModel::rebuild()
{
    // Cleared before the null check, so that unbinding the workspace leaves an empty list.
    m_rows.clear();
    if (!m_workspace)
        return;
    // The pointers serve only for the sort; what outlives this call are the ids.
    std::vector<const Task *> tasks;
    for (const auto &entry : m_workspace->project().objects()) {
        if (entry.second->kind() != core::content::ObjectKind::task)
            continue;
        if (const auto *task = dynamic_cast<const Task *>(entry.second.get()))
            tasks.push_back(task);
    }
    std::sort(tasks.begin(), tasks.end(), comesBefore);
    m_rows.reserve(tasks.size());
    for (const Task *task : tasks)
        m_rows.push_back(task->id());
}

} // namespace iw::app::planning
