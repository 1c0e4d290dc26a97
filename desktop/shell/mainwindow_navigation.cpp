#include "desktop/shell/mainwindow.h"

#include "app/content/displayname.h"
#include "app/document/documenttreemodel.h"
#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/document/document.h"
#include "core/project/project.h"
#include "desktop/frame/codextree.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/navigationservice.h"

#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <DockAreaWidget.h>
#include <DockWidget.h>

#include <algorithm>

// Going to an object in the panel of its kind; the codex tree and what is
// current in it are the codex module's (frame::CodexTree).
namespace iw::desktop::shell {

using core::content::ObjectKind;
using core::foundation::CategoryId;
using core::foundation::ContentId;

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
    if (frame::EditorSession *session = m_moduleHost->contributions().editorSession)
        session->bindPanels(m_workspace);
    showDocumentInPanels(m_currentDocument);
}

void MainWindow::showDocumentInPanels(ContentId id)
{
    if (frame::EditorSession *session = m_moduleHost->contributions().editorSession)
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
    if (m_moduleHost->showObject(id, object->kind()))
        return true;
    if (object->kind() != ObjectKind::document)
        return false;

    if (m_moduleHost->contributions().documentTrees && m_moduleHost->contributions().documentTrees->select(id)) {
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
    // The codex tree's current row shows the entity.
    if (frame::CodexTree *codex = m_moduleHost->contributions().codexTree; codex && codex->select(id, CategoryId())) {
        raiseDock(QString::fromLatin1(codexDockName));
        return true;
    }
    // An entity of a mounted library, or one the audience view hides.
    m_navigation->setCodexCurrent(id, m_navigation->codexCategory());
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

QTreeView *MainWindow::codexTree() const
{
    return m_moduleHost->contributions().codexTree ? m_moduleHost->contributions().codexTree->view() : nullptr;
}

ContentId MainWindow::currentEntity() const
{
    return m_navigation->codexEntity();
}

CategoryId MainWindow::currentCategory() const
{
    return m_navigation->codexCategory();
}

} // namespace iw::desktop::shell
