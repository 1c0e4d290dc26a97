#include "desktop/shell/panelfollowing.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "desktop/frame/codextree.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/windowmodule.h"

#include <QtWidgets/QTreeView>

#include <algorithm>
#include <utility>

namespace iw::desktop::shell {

using core::content::ObjectKind;
using core::foundation::CategoryId;
using core::foundation::ContentId;
using frame::kindBit;

namespace {

constexpr std::uint32_t everyKind = ~std::uint32_t(0);

bool contains(const std::vector<ContentId> &ids, ContentId id)
{
    return !id.isNull() && std::binary_search(ids.begin(), ids.end(), id);
}

// Calls visit for every expanded row below parent (column 0), walking only
// into expanded rows.
template <typename Visit> void forEachExpanded(const QTreeView *tree, const QModelIndex &parent, const Visit &visit)
{
    if (!tree)
        return;
    const QAbstractItemModel *model = tree->model();
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (!tree->isExpanded(index))
            continue;
        visit(index);
        forEachExpanded(tree, index, visit);
    }
}

void expandWithAncestors(QTreeView *tree, const QModelIndex &index)
{
    if (!tree)
        return;
    for (QModelIndex row = index; row.isValid(); row = row.parent())
        tree->expand(row);
}

} // namespace

PanelFollowing::PanelFollowing(const frame::ModuleContributions &contributions, Host host, QObject *parent)
    : QObject(parent), m_contributions(contributions), m_host(std::move(host))
{ }

PanelFollowing::~PanelFollowing() = default;

bool PanelFollowing::followWorkspaceEvents()
{
    // The modules declared their rows before the first workspace is
    // followed.
    if (m_panels.empty()) {
        for (const frame::FollowingContribution &row : m_contributions.following)
            m_panels.push_back({ QString::fromLatin1(row.dock), row.kinds, row.categories, row.records, row.refresh,
                false, row.showsNames, row.relabel, {} });
    }
    app::workspace::Workspace *workspace = m_host.workspace();
    app::events::ProjectEvents *events = &workspace->events();
    if (m_followedEvents == events)
        return false;
    if (m_followedEvents)
        disconnect(m_followedEvents, nullptr, this, nullptr);
    m_followedEvents = events;
    forgetOwedWork();
    // What happened before is in the project as the panels read it now.
    events->catchUp();
    readObjectKinds();
    connect(events, &app::events::ProjectEvents::objectsChanged, this, &PanelFollowing::followObjectChanges);
    connect(events, &app::events::ProjectEvents::categoriesChanged, this, [this] { markStale(0, true, false); });
    connect(events, &app::events::ProjectEvents::projectRecordsChanged, this, [this] { markStale(0, false, true); });
    connect(events, &app::events::ProjectEvents::projectAboutToBeReplaced, this,
        &PanelFollowing::keepTreesAcrossReplacement);
    connect(events, &app::events::ProjectEvents::projectReplaced, this, [this] {
        forgetOwedWork();
        readObjectKinds();
    });
    return true;
}

void PanelFollowing::readObjectKinds()
{
    m_objectKinds.clear();
    for (const auto &[id, object] : m_host.workspace()->project().objects())
        m_objectKinds.emplace(id, static_cast<std::uint8_t>(object->kind()));
}

void PanelFollowing::followObjectChanges(const app::events::ObjectChanges &changes)
{
    const core::project::Project &project = m_host.workspace()->project();
    std::uint32_t kinds = 0;
    // The kinds of the objects only renamed, which ask less of some panels.
    std::uint32_t renamedKinds = 0;
    for (const std::vector<ContentId> *ids : { &changes.added, &changes.changed }) {
        for (const ContentId &id : *ids) {
            if (const core::content::ContentObject *object = project.object(id)) {
                (contains(changes.renamed, id) ? renamedKinds : kinds) |= kindBit(object->kind());
                m_objectKinds[id] = static_cast<std::uint8_t>(object->kind());
            }
        }
    }
    for (const ContentId &id : changes.removed) {
        const auto known = m_objectKinds.find(id);
        // An object that came and went behind the events' back: any kind.
        kinds |= known == m_objectKinds.end() ? everyKind : kindBit(static_cast<ObjectKind>(known->second));
        if (known != m_objectKinds.end())
            m_objectKinds.erase(known);
    }
    markStale(kinds, false, false, renamedKinds, &changes.renamed);
}

void PanelFollowing::markStale(std::uint32_t kinds, bool categories, bool records, std::uint32_t renamedKinds,
    const std::vector<ContentId> *renamed)
{
    // Before the docks are made there is nothing to bring up to date.
    if (!m_panelsMade)
        return;
    for (Panel &panel : m_panels) {
        settleOwed(panel);
        if ((panel.kinds & kinds) != 0 || (categories && panel.categories) || (records && panel.records))
            panel.stale = true;
        else if ((panel.kinds & renamedKinds) == 0 || !panel.showsNames)
            continue;
        else if (!panel.relabel)
            panel.stale = true;
        else if (!panel.stale)
            panel.renamed.insert(panel.renamed.end(), renamed->begin(), renamed->end());
    }
    if (std::exchange(m_catchUpQueued, true) || std::exchange(m_catchUpPosted, true))
        return;
    QMetaObject::invokeMethod(this, &PanelFollowing::catchUpIfQueued, Qt::QueuedConnection);
}

void PanelFollowing::catchUpIfQueued()
{
    m_catchUpPosted = false;
    // A command's own catch-up may have come first.
    if (m_catchUpQueued)
        catchUp();
}

void PanelFollowing::catchUp()
{
    m_catchUpQueued = false;
    app::workspace::Workspace *workspace = m_host.workspace();
    if (!workspace || !m_panelsMade)
        return;
    // What changed behind the undo stack's back (a script, a test) is told
    // first; nothing when everything was told.
    workspace->events().catchUp();
    m_catchUpQueued = false;
    for (std::size_t index = 0; index < m_panels.size(); ++index) {
        Panel &panel = m_panels[index];
        settleOwed(panel);
        if (!panel.stale && panel.renamed.empty())
            continue;
        // Its fill waits for the dock to be shown and pays what it owes then.
        if (panel.owedWhenShown)
            continue;
        if (!m_host.outOfSight(panel.dock)) {
            catchUpPanel(index);
            continue;
        }
        // A panel out of sight keeps what it owes (a refresh, or the ids
        // renamed since) until it is shown, and pays it then in one go;
        // unless a bind waits for it, which fills it from scratch then.
        const bool added = m_pendingFills.try_emplace(panel.dock, [this, index] { catchUpPanel(index); }).second;
        if (added) {
            panel.owedWhenShown = true;
        } else {
            panel.stale = false;
            panel.renamed.clear();
        }
    }
}

void PanelFollowing::settleOwed(Panel &panel)
{
    // What a panel out of sight owed went with its waiting fill: a bind
    // that filled it from scratch when shown took the fill's place.
    if (!panel.owedWhenShown || m_pendingFills.count(panel.dock) != 0)
        return;
    panel.owedWhenShown = false;
    panel.stale = false;
    panel.renamed.clear();
}

void PanelFollowing::forgetOwedWork()
{
    // The panels are bound to the new project next, which fills them from
    // scratch: a refresh or the old project's renames, owed or waiting for
    // a dock to be shown, would only be the old project's work done again.
    for (Panel &panel : m_panels) {
        if (std::exchange(panel.owedWhenShown, false))
            m_pendingFills.erase(panel.dock);
        panel.stale = false;
        panel.renamed.clear();
    }
}

void PanelFollowing::catchUpPanel(std::size_t index)
{
    if (index >= m_panels.size())
        return;
    Panel &panel = m_panels[index];
    panel.owedWhenShown = false;
    std::vector<ContentId> renamed = std::exchange(panel.renamed, {});
    if (std::exchange(panel.stale, false)) {
        panel.refresh();
        return;
    }
    if (renamed.empty())
        return;
    std::sort(renamed.begin(), renamed.end());
    renamed.erase(std::unique(renamed.begin(), renamed.end()), renamed.end());
    panel.relabel(renamed);
}

void PanelFollowing::bindWhenShown(const QString &dock, app::workspace::Workspace *workspace,
    const std::function<void(app::workspace::Workspace *)> &bind)
{
    if (workspace && m_host.outOfSight(dock)) {
        bind(nullptr);
        m_pendingFills[dock] = [this, bind] { bind(m_host.workspace()); };
        return;
    }
    m_pendingFills.erase(dock);
    bind(workspace);
}

void PanelFollowing::refreshWhenShown(const QString &dock, const std::function<void()> &refresh)
{
    if (m_host.outOfSight(dock)) {
        // A bind waiting already fills the panel from scratch.
        m_pendingFills.try_emplace(dock, refresh);
        return;
    }
    refresh();
}

void PanelFollowing::fillIfPending(const QString &dock)
{
    const auto pending = m_pendingFills.find(dock);
    if (pending == m_pendingFills.end())
        return;
    const std::function<void()> fill = std::move(pending->second);
    m_pendingFills.erase(pending);
    fill();
}

void PanelFollowing::keepTreesAcrossReplacement()
{
    m_keptExpandedDocuments.clear();
    m_keptExpandedEntities.clear();
    m_keptExpandedCategories.clear();
    if (const frame::DocumentTrees *trees = m_contributions.documentTrees) {
        forEachExpanded(trees->documentsTree(), QModelIndex(), [this, trees](const QModelIndex &index) {
            m_keptExpandedDocuments.push_back(trees->model()->documentId(index));
        });
    }
    if (const frame::CodexTree *codex = m_contributions.codexTree) {
        forEachExpanded(codex->view(), QModelIndex(), [this, codex](const QModelIndex &index) {
            if (const ContentId entity = codex->model()->entityIdAt(index); !entity.isNull())
                m_keptExpandedEntities.push_back(entity);
            else
                m_keptExpandedCategories.push_back(codex->model()->categoryIdAt(index));
        });
    }
}

void PanelFollowing::restoreTreesAfterReplacement()
{
    if (const frame::DocumentTrees *trees = m_contributions.documentTrees) {
        for (const ContentId &id : m_keptExpandedDocuments)
            expandWithAncestors(trees->documentsTree(), trees->model()->indexOf(id));
    }
    if (const frame::CodexTree *codex = m_contributions.codexTree) {
        for (const ContentId &id : m_keptExpandedEntities)
            expandWithAncestors(codex->view(), codex->model()->indexForEntity(id));
        for (const CategoryId &id : m_keptExpandedCategories)
            expandWithAncestors(codex->view(), codex->model()->indexForCategory(id));
    }
    m_keptExpandedDocuments.clear();
    m_keptExpandedEntities.clear();
    m_keptExpandedCategories.clear();
}

} // namespace iw::desktop::shell
