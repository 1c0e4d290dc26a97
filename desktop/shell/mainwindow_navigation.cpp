#include "desktop/shell/mainwindow.h"

#include "app/content/displayname.h"
#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/codex/codexcards.h"
#include "desktop/codex/pinnedpanel.h"
#include "desktop/editor/documenteditor.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <DockAreaWidget.h>
#include <DockWidget.h>

#include <algorithm>

// Going to an object in the panel of its kind.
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

    const QModelIndex index = m_documentModel->indexOf(id);
    if (index.isValid()) {
        // The tree's current-row handler shows the document everywhere.
        expandAncestors(m_documentsTree, index);
        m_documentsTree->setCurrentIndex(index);
        m_documentsTree->scrollTo(index);
        raiseDock(QStringLiteral("Documents"));
        return true;
    }
    // A document of a mounted library has no row in the tree: it is shown
    // directly and the tree keeps its own current row.
    m_documentEditor->showDocument(id);
    raiseDock(QStringLiteral("Editor"));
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
        raiseDock(QStringLiteral("Codex"));
        return true;
    }
    // An entity of a mounted library, or one the audience view hides.
    m_currentEntity = id;
    m_inspector->setEntity(id);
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

} // namespace iw::desktop::shell
