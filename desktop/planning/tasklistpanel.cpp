/*
 * Puts an input line above a list view of tasks and turns typing, double clicks, the delete key
 * and the context menu into task operations. Adding, editing and deleting share one path: return
 * without a workspace, run the operation, stop if it did not go through, then reload the model and
 * emit tasksChanged(). The reload comes before the signal, so a listener that looks at the model
 * finds the new rows.
 */
#include "desktop/planning/tasklistpanel.h"

#include "app/planning/tasklistmodel.h"
#include "app/planning/taskoperations.h"
#include "app/workspace/workspace.h"
#include "desktop/planning/taskactions.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>

namespace iw::desktop::planning {

using core::foundation::ContentId;

namespace {

// Done tasks show struck through.
class TaskItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option, font included, from the index, so the strike-out has to be
    // added after it or it could be overwritten.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            option->font.setStrikeOut(true);
    }
};

} // namespace

TaskListPanel::TaskListPanel(QWidget *parent) : QWidget(parent)
{
    // A view does not take ownership of its model, so the panel is made the parent.
    m_model = new app::planning::TaskListModel(this);
    m_taskInput = new QLineEdit;
    m_taskInput->setPlaceholderText(tr("New task…"));
    m_taskInput->setAccessibleName(tr("New task"));
    m_taskList = new QListView;
    m_taskList->setModel(m_model);
    m_taskList->setItemDelegate(new TaskItemDelegate(m_taskList));
    // Without this policy the list does not emit customContextMenuRequested().
    m_taskList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_taskList->setAccessibleName(tr("Tasks"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_taskInput);
    layout->addWidget(m_taskList, 1);

    connect(m_taskInput, &QLineEdit::returnPressed, this, &TaskListPanel::addTask);
    connect(m_taskList, &QListView::doubleClicked, this, [this] { editCurrentTask(); });
    onDeleteKey(m_taskList, [this] { deleteCurrentTask(); });
    connect(m_taskList, &QWidget::customContextMenuRequested, this, &TaskListPanel::showContextMenu);
}

TaskListPanel::~TaskListPanel() = default;

// Panel and model must hold the same workspace, because ids read from the model are used on
// m_workspace.
void TaskListPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_model->setWorkspace(workspace);
}

void TaskListPanel::refresh()
{
    m_model->reload();
}

void TaskListPanel::addTask()
{
    if (!m_workspace)
        return;
    // A refused title stays in the input line to be corrected; it is cleared only after the task
    // exists.
    if (!app::planning::createTask(m_workspace->undoStack(), m_workspace->project(), m_taskInput->text()))
        return;
    m_taskInput->clear();
    m_model->reload();
    Q_EMIT tasksChanged();
}

void TaskListPanel::editCurrentTask()
{
    if (!m_workspace)
        return;
    // Works on the current row. A null id means there is no task to edit, and nothing happens.
    const ContentId id = m_model->taskIdAt(m_taskList->currentIndex());
    if (id.isNull())
        return;
    if (!editTaskInDialog(*m_workspace, id, this))
        return;
    m_model->reload();
    Q_EMIT tasksChanged();
}

void TaskListPanel::deleteCurrentTask()
{
    if (!m_workspace)
        return;
    const ContentId id = m_model->taskIdAt(m_taskList->currentIndex());
    if (id.isNull())
        return;
    // A false result leaves the list as it is and sends no signal.
    if (!removeTaskAfterAsking(
            *m_workspace, id, this, tr("Delete Task"), tr("Delete this task? This cannot be redone across a reload.")))
        return;
    m_model->reload();
    Q_EMIT tasksChanged();
}

// The position decides only whether and where the menu opens; its actions work on the current row.
// A click on empty space opens none.
void TaskListPanel::showContextMenu(const QPoint &position)
{
    if (!m_taskList->indexAt(position).isValid())
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit Task…"), this, &TaskListPanel::editCurrentTask);
    menu.addAction(tr("Delete Task"), this, &TaskListPanel::deleteCurrentTask);
    // The position is in viewport coordinates, so the viewport does the mapping. exec() blocks
    // until the menu closes, which lets it live on the stack.
    menu.exec(m_taskList->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::planning
