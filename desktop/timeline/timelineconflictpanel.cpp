/*
 * Lists the continuity conflicts of the bound workspace and turns clicks on them into signals. A
 * refresh runs the rule check at once, hands the timeline checks to a worker and shows the waiting
 * page; the callback then joins both results and fills the list. The vector of conflicts and the
 * list are filled together, so a row number serves as an index into both. A serial number taken at
 * each refresh tells a current result from a stale one. Renames that arrive during a check are
 * gathered and put into the results before they are shown.
 */
#include "desktop/timeline/timelineconflictpanel.h"

#include "app/timeline/continuityrules.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/timeline/continuitycheckrun.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace iw::desktop::timeline {

using app::timeline::TimelineConflict;

TimelineConflictPanel::TimelineConflictPanel(QWidget *parent) : QWidget(parent)
{
    // The order of the pages is fixed by these calls and used by number elsewhere: 0 is the list,
    // 1 the page for no conflicts, 2 the page shown while checking.
    m_list = new QListWidget;
    m_list->setWordWrap(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(tr("Conflicts"));
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_list);
    m_stack->addWidget(new theme::EmptyStateWidget(tr("No timeline conflicts — your timeline is consistent.")));
    m_stack->addWidget(new theme::EmptyStateWidget(tr("Checking the timeline…")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        if (row < 0 || row >= static_cast<int>(m_conflicts.size()))
            return;
        // The first object of a conflict is where activation leads; a conflict with no object, or
        // with a null first id, does nothing when activated.
        const std::vector<ContentId> &ids = m_conflicts[static_cast<size_t>(row)].objectIds;
        if (!ids.empty() && !ids.front().isNull())
            Q_EMIT fixRequested(ids.front());
    });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &TimelineConflictPanel::showMenu);
    // No workspace is bound yet, so this only brings up the empty page, without starting a check
    // or emitting checked.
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
    // Raised before the null test, so that unbinding also makes the result of a running check
    // stale.
    const quint64 serial = ++m_checkSerial;
    if (!m_workspace) {
        m_checking = false;
        showConflicts({}, {});
        return;
    }
    const core::project::Project &project = m_workspace->project();
    // The rules are few and quick; the timeline checks go to a worker.
    std::vector<TimelineConflict> broken = app::timeline::checkContinuityRules(project, project.continuityRules());
    m_checking = true;
    // The input is copied from the project below, with the present names in it; renames gathered
    // for an earlier check no longer matter.
    m_renamedWhileChecking.clear();
    m_list->clear();
    m_conflicts.clear();
    m_stack->setCurrentIndex(2);
    runContinuityChecks(this, app::timeline::continuityInput(project, &m_workspace->libraries()),
        [this, serial, broken = std::move(broken)](std::vector<TimelineConflict> found) mutable {
            // A newer refresh or an unbinding has happened since. State such as m_checking now
            // belongs to that later call and must be left alone.
            if (serial != m_checkSerial)
                return;
            m_checking = false;
            // Takes the gathered ids and leaves the member empty. Both lists need the new names:
            // the worker read a copy, and the rule results were made before the check began.
            const std::vector<ContentId> renamed = std::exchange(m_renamedWhileChecking, {});
            if (!renamed.empty() && m_workspace) {
                app::timeline::relabelConflicts(found, renamed, m_workspace->project(), &m_workspace->libraries());
                app::timeline::relabelConflicts(broken, renamed, m_workspace->project(), &m_workspace->libraries());
            }
            showConflicts(std::move(found), std::move(broken));
            Q_EMIT checked();
        });
}

void TimelineConflictPanel::relabel(const std::vector<ContentId> &renamed)
{
    if (!m_workspace)
        return;
    if (m_checking) {
        std::vector<ContentId> merged;
        // Both inputs must be sorted, and the result is sorted too, ready for the next merge. An
        // id in both appears once: {1, 3} with {2, 3} gives {1, 2, 3}.
        std::set_union(m_renamedWhileChecking.begin(), m_renamedWhileChecking.end(), renamed.begin(), renamed.end(),
            std::back_inserter(merged));
        m_renamedWhileChecking = std::move(merged);
        return;
    }
    // relabelConflicts rewrites the conflicts in place and answers the rows it touched, so only
    // those items get new text.
    for (const std::size_t row :
        app::timeline::relabelConflicts(m_conflicts, renamed, m_workspace->project(), &m_workspace->libraries()))
        m_list->item(int(row))->setText(m_conflicts[row].description);
}

void TimelineConflictPanel::showConflicts(std::vector<TimelineConflict> found, std::vector<TimelineConflict> broken)
{
    m_list->clear();
    m_conflicts = std::move(found);
    m_conflicts.insert(
        m_conflicts.end(), std::make_move_iterator(broken.begin()), std::make_move_iterator(broken.end()));
    for (const TimelineConflict &conflict : m_conflicts)
        m_list->addItem(conflict.description);
    m_stack->setCurrentIndex(m_conflicts.empty() ? 1 : 0);
}

QList<QAction *> TimelineConflictPanel::menuActionsAt(const QPoint &position, QObject *owner)
{
    QList<QAction *> actions;
    // The owner is both parent of the action and context of its connection, so deleting the owner
    // removes the two together.
    const auto add = [&actions, owner](const QString &text, auto &&run) {
        auto *action = new QAction(text, owner);
        QObject::connect(action, &QAction::triggered, owner, run);
        actions.append(action);
    };
    const QListWidgetItem *item = m_list->itemAt(position);
    const int row = item ? m_list->row(item) : -1;
    if (row >= 0 && row < static_cast<int>(m_conflicts.size())) {
        // A copy, because the actions may be triggered after a refresh has emptied m_conflicts;
        // the handlers capture values, not a row.
        const TimelineConflict conflict = m_conflicts[static_cast<size_t>(row)];
        const std::vector<ContentId> &ids = conflict.objectIds;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i].isNull())
                continue;
            const ContentId id = ids[i];
            // The number is the place in objectIds, counting null ids that get no action: with a
            // null first and an event second, the one action reads "Jump to Event 2".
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
    // The menu owns its actions and lives on the stack, so they go when exec returns and the
    // function ends.
    QMenu menu;
    menu.addActions(menuActionsAt(position, &menu));
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

} // namespace iw::desktop::timeline
