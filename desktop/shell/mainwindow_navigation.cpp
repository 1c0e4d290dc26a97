#include "desktop/shell/mainwindow.h"

#include "app/content/displayname.h"
#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "desktop/frame/codextree.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/navigationservice.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <DockAreaWidget.h>
#include <DockWidget.h>

#include <algorithm>

// Going to an object in the panel of its kind, and the codex tree's
// requests: its context menu and drops, which the codex module answers
// (frame::CodexTree).
namespace iw::desktop::shell {

using core::content::ObjectKind;
using core::foundation::CategoryId;
using core::foundation::ContentId;

namespace {

// Expands every collapsed ancestor, so the row can be seen.
void expandAncestors(QTreeView *tree, const QModelIndex &index)
{
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tree->expand(parent);
}

} // namespace

void MainWindow::raiseDock(const QString &objectName)
{
    ads::CDockWidget *found = dock(objectName);
    if (!found)
        return;
    found->toggleView(true);
    found->setAsCurrentTab();
}

void MainWindow::bindEditorPanels()
{
    if (frame::EditorSession *session = m_moduleContributions.editorSession)
        session->bindPanels(m_workspace);
    showDocumentInPanels(m_currentDocument);
}

void MainWindow::showDocumentInPanels(ContentId id)
{
    if (frame::EditorSession *session = m_moduleContributions.editorSession)
        session->showInPanels(id);
    m_navigation->publishCurrentDocument(id);
}

bool MainWindow::navigateToObject(ContentId id)
{
    const core::content::ContentObject *object
        = id.isNull() ? nullptr : m_workspace->libraries().findObject(m_workspace->project(), id);
    if (!object) {
        // A link or a list entry can outlive its object.
        statusBar()->showMessage(tr("That item no longer exists in this project."), 5000);
        return false;
    }
    if (object->kind() == ObjectKind::entity)
        return navigateToEntity(id);
    if (showInModule(id, object->kind()))
        return true;
    if (object->kind() != ObjectKind::document)
        return false;

    if (m_moduleContributions.documentTrees && m_moduleContributions.documentTrees->select(id)) {
        // The tree's current-row handler shows the document everywhere.
        raiseDock(QString::fromLatin1(documentsDockName));
        return true;
    }
    // A document of a mounted library has no row in the tree: it is shown
    // directly and the tree keeps its own current row.
    if (frame::EditorSession *session = editorSession())
        session->showDocument(id);
    raiseDock(QString::fromLatin1(editorDockName));
    return true;
}

bool MainWindow::navigateToEntity(ContentId id)
{
    const core::content::ContentObject *object
        = id.isNull() ? nullptr : m_workspace->libraries().findObject(m_workspace->project(), id);
    if (!object || object->kind() != ObjectKind::entity)
        return false;
    const QModelIndex index = m_codexModel->indexForEntity(id);
    if (index.isValid()) {
        // The codex tree's current-row handler shows the entity.
        expandAncestors(m_codexTree, index);
        m_codexTree->setCurrentIndex(index);
        m_codexTree->scrollTo(index, QAbstractItemView::EnsureVisible);
        raiseDock(QString::fromLatin1(codexDockName));
        return true;
    }
    // An entity of a mounted library, or one the audience view hides.
    m_currentEntity = id;
    m_navigation->publishCodexShown(id, CategoryId());
    return true;
}

bool MainWindow::selectObjectForCapture(const QString &text)
{
    std::vector<std::pair<QString, ContentId>> matches;
    for (const auto &[id, object] : m_workspace->project().objects()) {
        const QString name = app::content::displayName(object.get());
        if (!name.isEmpty() && name.contains(text, Qt::CaseInsensitive))
            matches.emplace_back(name, id);
    }
    // By name, ties by id, so the choice does not depend on the map's order.
    // A capture wants something on screen: a match of a kind no panel shows
    // (a timeline event) gives way to the next.
    std::sort(matches.begin(), matches.end());
    for (const auto &[name, id] : matches) {
        if (navigateToObject(id))
            return true;
    }
    return false;
}

void MainWindow::selectInCodexTree(ContentId entity, CategoryId category)
{
    QModelIndex index;
    if (!entity.isNull())
        index = m_codexModel->indexForEntity(entity);
    else if (!category.isNull())
        index = m_codexModel->indexForCategory(category);
    if (index.isValid()) {
        expandAncestors(m_codexTree, index);
        m_codexTree->setCurrentIndex(index);
        m_codexTree->scrollTo(index, QAbstractItemView::EnsureVisible);
    }
}

// Built anew on every request from what is selected, so that its entries
// always match the selection; a right click on an item selects it first.
void MainWindow::showCodexContextMenu(const QPoint &pos)
{
    if (!m_workspace)
        return;
    const QModelIndex hit = m_codexTree->indexAt(pos);
    const bool onItem = hit.isValid();
    if (onItem)
        m_codexTree->setCurrentIndex(hit);
    QMenu menu(this);
    fillCodexContextMenu(menu, onItem);
    menu.exec(m_codexTree->viewport()->mapToGlobal(pos));
}

void MainWindow::fillCodexContextMenu(QMenu &menu, bool onItem)
{
    if (frame::CodexTree *tree = m_moduleContributions.codexTree)
        tree->fillContextMenu(menu, onItem);
}

void MainWindow::applyCodexOrder(const std::vector<app::entity::CodexOrderEntry> &entries)
{
    if (frame::CodexTree *tree = m_moduleContributions.codexTree)
        tree->reorder(entries);
}

void MainWindow::moveCodexItem(ContentId entity, CategoryId category, CategoryId parentCategory, ContentId parentEntity)
{
    if (frame::CodexTree *tree = m_moduleContributions.codexTree)
        tree->move(entity, category, parentCategory, parentEntity);
}

} // namespace iw::desktop::shell
