#include "desktop/timeline/timelineconflictpanel.h"

#include "app/timeline/continuityrules.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/theme/emptystatewidget.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace iw::desktop::timeline {

using app::timeline::TimelineConflict;

TimelineConflictPanel::TimelineConflictPanel(QWidget *parent) : QWidget(parent)
{
    m_list = new QListWidget;
    m_list->setWordWrap(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(tr("Conflicts"));
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_list);
    m_stack->addWidget(new theme::EmptyStateWidget(tr("No timeline conflicts — your timeline is consistent.")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0 || row >= static_cast<int>(m_conflicts.size()))
            return;
        const std::vector<ContentId> &ids = m_conflicts[static_cast<size_t>(row)].objectIds;
        if (!ids.empty() && !ids.front().isNull())
            Q_EMIT fixRequested(ids.front());
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &TimelineConflictPanel::showMenu);
    refresh();
}

TimelineConflictPanel::~TimelineConflictPanel() = default;

void TimelineConflictPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    refresh();
}

void TimelineConflictPanel::refresh()
{
    m_list->clear();
    m_conflicts.clear();
    if (!m_workspace) {
        m_stack->setCurrentIndex(1);
        return;
    }
    const core::project::Project &project = m_workspace->project();
    m_conflicts = app::timeline::findTimelineConflicts(project, &m_workspace->libraries());
    std::vector<TimelineConflict> broken = app::timeline::checkContinuityRules(project, project.continuityRules());
    m_conflicts.insert(
        m_conflicts.end(), std::make_move_iterator(broken.begin()), std::make_move_iterator(broken.end()));
    for (const TimelineConflict &conflict : m_conflicts)
        m_list->addItem(conflict.description);
    m_stack->setCurrentIndex(m_conflicts.empty() ? 1 : 0);
}

QList<QAction *> TimelineConflictPanel::menuActionsAt(const QPoint &position, QObject *owner)
{
    QList<QAction *> actions;
    const auto add = [&actions, owner](const QString &text, auto &&run) {
        auto *action = new QAction(text, owner);
        QObject::connect(action, &QAction::triggered, owner, run);
        actions.append(action);
    };
    const QListWidgetItem *item = m_list->itemAt(position);
    const int row = item ? m_list->row(item) : -1;
    if (row >= 0 && row < static_cast<int>(m_conflicts.size())) {
        const TimelineConflict conflict = m_conflicts[static_cast<size_t>(row)];
        const std::vector<ContentId> &ids = conflict.objectIds;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i].isNull())
                continue;
            const ContentId id = ids[i];
            const QString text = ids.size() < 2 ? tr("Jump to Event") : tr("Jump to Event %1").arg(i + 1);
            add(text, [this, id] { Q_EMIT fixRequested(id); });
        }
        add(tr("Copy Description"),
            [description = conflict.description] { QGuiApplication::clipboard()->setText(description); });
        add(tr("Suggest Fix with AI…"), [this, conflict] { Q_EMIT suggestFixRequested(conflict); });
        auto *separator = new QAction(owner);
        separator->setSeparator(true);
        actions.append(separator);
    }
    add(tr("Re-check Timeline"), [this] { refresh(); });
    add(tr("Manage Continuity Rules…"), [this] { Q_EMIT manageRulesRequested(); });
    return actions;
}

void TimelineConflictPanel::showMenu(const QPoint &position)
{
    QMenu menu;
    menu.addActions(menuActionsAt(position, &menu));
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::timeline
