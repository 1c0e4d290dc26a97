#include "desktop/shell/mainwindow.h"

#include "desktop/shell/pendingpanel.h"

#include "app/content/displayname.h"
#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/mcp/toolfamilies.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/recoverystate.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/foundation/version.h"
#include "core/project/project.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/project/externalchanges.h"
#include "desktop/project/projectdialogcommands.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <algorithm>

namespace iw::desktop::shell {

using core::foundation::ContentId;

void MainWindow::setWorkspace(std::unique_ptr<app::workspace::Workspace> workspace)
{
    retireWorkspace(replaceWorkspace(std::move(workspace)));
}

std::unique_ptr<app::workspace::Workspace> MainWindow::replaceWorkspace(
    std::unique_ptr<app::workspace::Workspace> workspace)
{
    // What holds the old project outside the views this window binds (a
    // modeless dialog, a run that would apply its result) lets go of it
    // first, while it is whole and every connection to it is still there.
    std::unique_ptr<app::workspace::Workspace> old = m_session->replace(std::move(workspace));
    // Everything else that points at the old workspace lets go of it before it goes.
    delete m_autosave;
    m_autosave = nullptr;
    m_mcpServer.reset();
    // The old project's editor text is written back before it goes; a new
    // project starts from its own files.
    m_navigation->commitEditorText();
    if (frame::EditorSession *editor = editorSession())
        editor->setWorkspace(nullptr);
    m_workspace = m_session->workspace();
    m_currentDocument = ContentId();
    // The old workspace's recovery state goes (its changes were saved or
    // discarded); changes a session that ended unexpectedly left for the new
    // project come back before anything is bound to it.
    delete m_recovery;
    m_recovery = new app::workspace::RecoveryState(*m_workspace, QString(), this);
    const app::workspace::RecoveryRestore restored = m_recovery->restore();
    bindWorkspace();
    if (!restored.message.isEmpty())
        statusBar()->showMessage(restored.message, 15000);
    return old;
}

void MainWindow::retireWorkspace(std::unique_ptr<app::workspace::Workspace> old)
{
    joinRetiring();
    if (!old)
        return;
    // Every panel, model, tool and the editor point at the new workspace by
    // now, and the autosave controller and the tool registry that held the
    // old one are gone. Its one QObject stops taking events and tells no one
    // of its end, so nothing of the window is reached from the thread that
    // destroys it; what else it shares (texts, snapshots) is counted
    // atomically.
    old->events().disconnect();
    old->events().moveToThread(nullptr);
    m_retiring = frame::startOnPool(
        [old = std::shared_ptr<app::workspace::Workspace>(std::move(old))]() mutable { old.reset(); });
}

void MainWindow::joinRetiring()
{
    // Its end releases the project's lock and waits for its own writes:
    // it always runs.
    m_retiring.join();
}

void MainWindow::rebuildMcpServer()
{
    ++m_mcpGeneration;
    m_changeLog = {};
    m_mcpServer = std::make_unique<app::mcp::McpServer>(
        QStringLiteral("inkwarden"), core::foundation::applicationVersion(), QString());
    app::mcp::registerMcpToolFamilies(*m_mcpServer, *m_workspace, m_changeLog);
}

void MainWindow::bindWorkspace()
{
    rebuildMcpServer();
    // Before the trees: the window reads what they show ahead of their
    // reset on a replacement of the project.
    if (followWorkspaceEvents()) {
        m_codexModel->setEvents(&m_workspace->events());
        m_documentModel->setEvents(&m_workspace->events());
    }
    for (const auto &[name, pending] : m_pendingPanels)
        pending->setWorkspace(m_workspace);
    if (frame::EditorSession *editor = editorSession())
        editor->setWorkspace(m_workspace);
    bindEditorPanels();
    bindModules(m_workspace);
    if (m_audienceCombo) {
        rebuildAudienceCombo();
        const QString audience = m_audienceCombo->currentData().toString();
        // The models keep their audience across a new project: rebuilding
        // them again for the same one would only repeat the reset.
        if (m_codexModel->audience() != audience)
            m_codexModel->setAudience(audience);
        if (m_documentModel->audience() != audience)
            m_documentModel->setAudience(audience);
    }
    connectAutosave();
    bindModifiedObserver();
    applyEditorSettings();
    applyAutosaveSettings();
    if (m_externalChanges)
        m_externalChanges->watchProjectFiles();
}

void MainWindow::rebindReloaded(ContentId documentToSelect)
{
    // The writer goes on where they were: the editor keeps its document,
    // cursor and scroll position through the replacement (it follows the
    // project's events), the trees keep their open rows and the codex its
    // current row, and the keyboard focus stays in the same widget.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const ContentId entity = m_navigation->codexEntity();
    const core::foundation::CategoryId category = m_navigation->codexCategory();
    bindWorkspace();
    restoreTreesAfterReplacement();
    m_navigation->selectInCodex(entity, category);
    if (!m_moduleContributions.documentTrees || !m_moduleContributions.documentTrees->select(documentToSelect))
        m_currentDocument = editorSession() ? editorSession()->shownDocument() : ContentId();
    if (focus && focus->isVisible() && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
    // Typing the editor carried over is still to be saved.
    updateModifiedMark();
}

void MainWindow::registerProjectDialogCommands()
{
    setCommand(QStringLiteral("file.audiences"), [this] {
        project::runAudiencesDialog(*m_workspace, this);
        if (m_audienceCombo) {
            rebuildAudienceCombo();
            const QString audience = m_audienceCombo->currentData().toString();
            m_codexModel->setAudience(audience);
            m_documentModel->setAudience(audience);
        }
    });
    setCommand(QStringLiteral("file.libraries"), [this] {
        const core::foundation::Result<void> mounted = project::runLibrariesDialog(*m_workspace, this);
        if (!mounted)
            QMessageBox::warning(this, tr("Mounted Libraries"), mounted.message());
        // Mounting changes no project object: the views that show library
        // objects read them again.
        m_codexModel->reload();
        m_documentModel->reload();
        markStale(~std::uint32_t(0), true, true);
    });
}

} // namespace iw::desktop::shell
