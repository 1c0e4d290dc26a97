/*
 * Lists due tasks in a tree, grouped under headings by how soon they are due, and swaps in an
 * empty-state page when there are none. refresh() rebuilds the tree from the workspace's project;
 * entries carry their task and target ids as item data, which the edit, delete and navigate
 * actions read back from the current item. A successful edit or delete rebuilds the tree first and
 * then emits tasksChanged, so listeners find it up to date.
 */
#include "desktop/planning/agendapanel.h"

#include "app/planning/agenda.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/planning/taskactions.h"
#include "desktop/theme/emptystatewidget.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

namespace iw::desktop::planning {

using core::foundation::ContentId;

AgendaPanel::AgendaPanel(QWidget *parent) : LazyPanel(parent)
{ }

void AgendaPanel::build()
{
    m_tree = new QTreeWidget;
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setAccessibleName(tr("Agenda"));
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_tree);
    m_stack->addWidget(new theme::EmptyStateWidget(tr("Nothing due — you're all caught up.")));
    m_stack->setCurrentIndex(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { editCurrentTask(); });
    onDeleteKey(m_tree, [this] { deleteCurrentTask(); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &AgendaPanel::showContextMenu);
    // A workspace set before the widgets existed was only stored, so the first fill happens here.
    // The flag is tested rather than the pointer, so a workspace set to null counts as given too.
    if (m_workspaceGiven)
        refresh();
}

AgendaPanel::~AgendaPanel() = default;

void AgendaPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_workspaceGiven = true;
    if (isBuilt())
        refresh();
}

void AgendaPanel::refresh()
{
    ensureBuilt();
    // This deletes the items, so neither item pointers nor the current entry survive a refresh.
    m_tree->clear();
    if (!m_workspace) {
        m_stack->setCurrentIndex(1);
        return;
    }
    // Indexed by the number of an item's bucket, so the order here must match the values of
    // AgendaBucket.
    const QString headings[] = { tr("Overdue"), tr("Today"), tr("This week"), tr("Later") };
    // A dark theme gets a lighter red, so overdue entries stay readable.
    const bool dark = m_tree->palette().color(QPalette::Base).lightnessF() < 0.5;
    const QColor overdue = dark ? QColor(255, 138, 128) : QColor(192, 57, 43);
    QTreeWidgetItem *group = nullptr;
    for (const app::planning::AgendaItem &item :
        app::planning::buildAgenda(m_workspace->project(), QDate::currentDate())) {
        const int bucket = static_cast<int>(item.bucket);
        // A new heading starts whenever the bucket differs from the last heading's, so items of
        // one bucket must arrive next to each other: buckets 0, 0, 1 give two headings, while 0,
        // 1, 0 would give three.
        if (!group || group->data(0, Qt::UserRole).toInt() != bucket) {
            group = new QTreeWidgetItem(m_tree);
            group->setText(0, bucket >= 0 && bucket < 4 ? headings[bucket] : QString());
            // The same role holds the bucket number on a heading and the task id on an entry.
            group->setData(0, Qt::UserRole, bucket);
            QFont bold = group->font(0);
            bold.setWeight(QFont::Bold);
            group->setFont(0, bold);
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto *entry = new QTreeWidgetItem(group);
        entry->setText(0, item.title + QStringLiteral("  —  ") + item.due.toString(Qt::ISODate));
        entry->setData(0, Qt::UserRole, item.taskId.toString());
        entry->setData(0, Qt::UserRole + 1, item.targetId.toString());
        if (item.bucket == app::planning::AgendaBucket::Overdue)
            entry->setForeground(0, overdue);
    }
    m_tree->expandAll();
    m_stack->setCurrentIndex(m_tree->topLevelItemCount() > 0 ? 0 : 1);
}

ContentId AgendaPanel::currentTaskId() const
{
    ensureBuilt();
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? ContentId::fromString(item->data(0, Qt::UserRole).toString()) : ContentId();
}

void AgendaPanel::editCurrentTask()
{
    ensureBuilt();
    const ContentId id = currentTaskId();
    if (!m_workspace || id.isNull())
        return;
    // A false result leaves the tree as it is and sends no signal.
    if (!editTaskInDialog(*m_workspace, id, this))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void AgendaPanel::deleteCurrentTask()
{
    ensureBuilt();
    const ContentId id = currentTaskId();
    if (!m_workspace || id.isNull())
        return;
    if (!removeTaskAfterAsking(
            *m_workspace, id, this, tr("Delete Task"), tr("Delete this task? This cannot be redone across a reload.")))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void AgendaPanel::goToLinkedObject()
{
    ensureBuilt();
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    const ContentId target = ContentId::fromString(item->data(0, Qt::UserRole + 1).toString());
    if (!target.isNull())
        Q_EMIT navigateRequested(target);
}

void AgendaPanel::showContextMenu(const QPoint &position)
{
    if (currentTaskId().isNull())
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit Task…"), this, &AgendaPanel::editCurrentTask);
    menu.addAction(tr("Go to Linked Object"), this, &AgendaPanel::goToLinkedObject);
    menu.addAction(tr("Delete Task"), this, &AgendaPanel::deleteCurrentTask);
    // The position is relative to the tree's viewport, so the viewport maps it to the screen. It
    // decides only where the menu opens; the actions work on the current item.
    menu.exec(m_tree->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::planning
