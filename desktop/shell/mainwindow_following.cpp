#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/events/projectevents.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"

#include <QtWidgets/QTreeView>

#include <DockWidget.h>

#include <algorithm>
#include <utility>

// How the window follows the project's change events: the trees edit their
// rows by themselves; the editor's codex names and every panel below
// (the modules' included) learn which changes concern them, and catch up once per turn
// of the event loop (never inside the handler of the panel that made the
// change), a panel out of sight only when it is shown again.
namespace iw::desktop::shell {

using core::content::ObjectKind;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

constexpr std::uint32_t kindBit(ObjectKind kind)
{
    return std::uint32_t(1) << static_cast<std::uint32_t>(kind);
}

constexpr std::uint32_t kindBits(std::initializer_list<ObjectKind> kinds)
{
    std::uint32_t bits = 0;
    for (const ObjectKind kind : kinds)
        bits |= kindBit(kind);
    return bits;
}

constexpr std::uint32_t everyKind = ~std::uint32_t(0);

bool contains(const std::vector<ContentId> &ids, ContentId id)
{
    return !id.isNull() && std::binary_search(ids.begin(), ids.end(), id);
}

// Calls visit for every expanded row below parent (column 0), walking only
// into expanded rows.
template <typename Visit> void forEachExpanded(const QTreeView *tree, const QModelIndex &parent, const Visit &visit)
{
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
    for (QModelIndex row = index; row.isValid(); row = row.parent())
        tree->expand(row);
}

} // namespace

void MainWindow::registerFollowingPanels()
{
    addModuleFollowing();
}

bool MainWindow::followWorkspaceEvents()
{
    if (m_followingPanels.empty())
        registerFollowingPanels();
    app::events::ProjectEvents *events = &m_workspace->events();
    if (m_followedEvents == events)
        return false;
    if (m_followedEvents)
        disconnect(m_followedEvents, nullptr, this, nullptr);
    m_followedEvents = events;
    forgetOwedWork();
    // What happened before is in the project as the panels read it now.
    events->catchUp();
    m_objectKinds.clear();
    for (const auto &[id, object] : m_workspace->project().objects())
        m_objectKinds.emplace(id, static_cast<std::uint8_t>(object->kind()));
    connect(events, &app::events::ProjectEvents::objectsChanged, this, &MainWindow::followObjectChanges);
    connect(events, &app::events::ProjectEvents::categoriesChanged, this, &MainWindow::followCategoryChanges);
    connect(events, &app::events::ProjectEvents::projectRecordsChanged, this, &MainWindow::followRecordChanges);
    connect(
        events, &app::events::ProjectEvents::projectAboutToBeReplaced, this, &MainWindow::keepTreesAcrossReplacement);
    connect(events, &app::events::ProjectEvents::projectReplaced, this, [this] {
        forgetOwedWork();
        m_objectKinds.clear();
        for (const auto &[id, object] : m_workspace->project().objects())
            m_objectKinds.emplace(id, static_cast<std::uint8_t>(object->kind()));
    });
    return true;
}

void MainWindow::followObjectChanges(const app::events::ObjectChanges &changes)
{
    const core::project::Project &project = m_workspace->project();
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

    // Before the docks are made there is nothing to bring up to date.
    frame::EditorSession *session = editorSession();
    if (!session)
        return;
    // A document that is gone (an undone creation) is let go of at once;
    // the editor follows its own document's change by itself.
    if (contains(changes.removed, m_currentDocument)
        && !m_workspace->libraries().findObject(project, m_currentDocument)) {
        m_currentDocument = ContentId();
        session->showDocument(ContentId());
    }
    // The editor follows a rename of entities by itself.
    if (kinds & kindBit(ObjectKind::entity))
        m_codexNamesStale = true;
    markStale(kinds, false, false, renamedKinds, &changes.renamed);
}

void MainWindow::followCategoryChanges()
{
    if (!editorSession())
        return;
    m_codexNamesStale = true;
    markStale(0, true, false);
}

void MainWindow::followRecordChanges()
{
    markStale(0, false, true);
}

void MainWindow::markStale(std::uint32_t kinds, bool categories, bool records, std::uint32_t renamedKinds,
    const std::vector<ContentId> *renamed)
{
    for (FollowingPanel &panel : m_followingPanels) {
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
    if (m_catchUpQueued)
        return;
    m_catchUpQueued = true;
    QMetaObject::invokeMethod(this, &MainWindow::catchUpPanels, Qt::QueuedConnection);
}

void MainWindow::catchUpPanels()
{
    m_catchUpQueued = false;
    frame::EditorSession *session = editorSession();
    if (!m_workspace || !session)
        return;
    // What changed behind the undo stack's back (a script, a test) is told
    // first; nothing when everything was told.
    m_workspace->events().catchUp();
    m_catchUpQueued = false;
    if (m_codexNamesStale) {
        m_codexNamesStale = false;
        session->reloadCodexNames();
    }
    for (std::size_t index = 0; index < m_followingPanels.size(); ++index) {
        FollowingPanel &panel = m_followingPanels[index];
        settleOwed(panel);
        if (!panel.stale && panel.renamed.empty())
            continue;
        const ads::CDockWidget *target = dock(panel.dock);
        if (!(target && isVisible() && !target->isVisible())) {
            catchUpPanel(index);
            continue;
        }
        // A panel out of sight keeps what it owes (a refresh, or the ids
        // renamed since) until it is shown, and pays it then in one go;
        // unless a bind waits for it, which fills it from scratch then.
        const bool added = m_pendingFills.try_emplace(panel.dock, [this, index] { catchUpPanel(index); }).second;
        if (added || panel.owedWhenShown) {
            panel.owedWhenShown = true;
        } else {
            panel.stale = false;
            panel.renamed.clear();
        }
    }
}

void MainWindow::settleOwed(FollowingPanel &panel)
{
    // What a panel out of sight owed went with its waiting fill: a bind
    // that filled it from scratch when shown took the fill's place.
    if (!panel.owedWhenShown || m_pendingFills.count(panel.dock) != 0)
        return;
    panel.owedWhenShown = false;
    panel.stale = false;
    panel.renamed.clear();
}

void MainWindow::forgetOwedWork()
{
    // The panels are bound to the new project next, which fills them from
    // scratch: a refresh or the old project's renames, owed or waiting for
    // a dock to be shown, would only be the old project's work done again.
    for (FollowingPanel &panel : m_followingPanels) {
        if (std::exchange(panel.owedWhenShown, false))
            m_pendingFills.erase(panel.dock);
        panel.stale = false;
        panel.renamed.clear();
    }
}

void MainWindow::catchUpPanel(std::size_t index)
{
    if (index >= m_followingPanels.size())
        return;
    FollowingPanel &panel = m_followingPanels[index];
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

void MainWindow::keepTreesAcrossReplacement()
{
    m_keptExpandedDocuments.clear();
    m_keptExpandedEntities.clear();
    m_keptExpandedCategories.clear();
    forEachExpanded(documentsTree(), QModelIndex(),
        [this](const QModelIndex &index) { m_keptExpandedDocuments.push_back(m_documentModel->documentId(index)); });
    forEachExpanded(codexTree(), QModelIndex(), [this](const QModelIndex &index) {
        if (const ContentId entity = m_codexModel->entityIdAt(index); !entity.isNull())
            m_keptExpandedEntities.push_back(entity);
        else
            m_keptExpandedCategories.push_back(m_codexModel->categoryIdAt(index));
    });
}

void MainWindow::restoreTreesAfterReplacement()
{
    for (const ContentId &id : m_keptExpandedDocuments)
        expandWithAncestors(documentsTree(), m_documentModel->indexOf(id));
    for (const ContentId &id : m_keptExpandedEntities)
        expandWithAncestors(codexTree(), m_codexModel->indexForEntity(id));
    for (const CategoryId &id : m_keptExpandedCategories)
        expandWithAncestors(codexTree(), m_codexModel->indexForCategory(id));
    m_keptExpandedDocuments.clear();
    m_keptExpandedEntities.clear();
    m_keptExpandedCategories.clear();
}

} // namespace iw::desktop::shell
