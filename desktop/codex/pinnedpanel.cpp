/*
 * Lists the pinned objects of a workspace's project and reports clicks and menu choices as
 * signals, without acting on them. refresh rebuilds the list widget and m_ids together, so row i
 * of one stands for entry i of the other; idOf and relabel depend on that match.
 */
#include "desktop/codex/pinnedpanel.h"

#include "app/content/displayname.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace iw::desktop::codex {

using core::foundation::ContentId;

PinnedPanel::PinnedPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget;
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list);
    const auto choose = [this](QListWidgetItem *item) {
        const ContentId id = idOf(item);
        // The placeholder row has no entry in m_ids, so its id is null and nothing is sent.
        if (!id.isNull())
            Q_EMIT objectChosen(id);
    };
    connect(m_list, &QListWidget::itemClicked, this, choose);
    connect(m_list, &QListWidget::itemActivated, this, choose);
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // The requested position is in viewport coordinates, which itemAt expects too; only the
        // menu needs it mapped to the screen.
        const ContentId id = idOf(m_list->itemAt(position));
        if (id.isNull())
            return;
        QMenu menu;
        // The actions capture the id, not the item, since the list may be rebuilt while the menu
        // is open.
        connect(menu.addAction(tr("Open")), &QAction::triggered, this, [this, id] { Q_EMIT objectChosen(id); });
        connect(menu.addAction(tr("Unpin")), &QAction::triggered, this, [this, id] { Q_EMIT unpinRequested(id); });
        menu.exec(m_list->viewport()->mapToGlobal(position));
    });
}

PinnedPanel::~PinnedPanel() = default;

void PinnedPanel::setWorkspace(app::workspace::Workspace *workspace)
{
    // The pointer is used again by later refresh and relabel calls, so pass null before the
    // workspace goes away. Null leaves the list empty, without the placeholder.
    m_workspace = workspace;
    refresh();
}

void PinnedPanel::refresh()
{
    m_list->clear();
    m_ids.clear();
    if (!m_workspace)
        return;
    const core::project::Project &project = m_workspace->project();
    for (const ContentId id : project.pinnedObjectIds()) {
        const core::content::ContentObject *object = project.object(id);
        // An id that finds no object is skipped in both lists, which keeps the rows matched.
        if (!object)
            continue;
        m_ids.push_back(id);
        m_list->addItem(app::content::displayName(object));
    }
    if (m_ids.empty()) {
        auto *placeholder = new QListWidgetItem(tr("No pinned items."), m_list);
        placeholder->setFlags(Qt::NoItemFlags);
    }
}

void PinnedPanel::relabel(const std::vector<ContentId> &renamed)
{
    if (!m_workspace)
        return;
    const core::project::Project &project = m_workspace->project();
    for (std::size_t row = 0; row < m_ids.size(); ++row) {
        // The binary search needs the renamed ids sorted in ascending order; in an unsorted list a
        // renamed row could be missed and keep its old name.
        if (!std::binary_search(renamed.begin(), renamed.end(), m_ids[row]))
            continue;
        if (const core::content::ContentObject *object = project.object(m_ids[row]))
            m_list->item(int(row))->setText(app::content::displayName(object));
    }
}

ContentId PinnedPanel::idOf(const QListWidgetItem *item) const
{
    if (!item)
        return {};
    const int row = m_list->row(item);
    return row >= 0 && row < int(m_ids.size()) ? m_ids[std::size_t(row)] : ContentId();
}

} // namespace iw::desktop::codex
