/*
 * Creates the source and comment panels by dock name, rebinds them when the workspace changes, and
 * opens the file attached to a source. The panels report back through signals: an activated
 * comment target goes to navigateToObject, and a request for a source's file goes to
 * openSourcePdf, which resolves the id at that moment.
 */
#include "desktop/shell/mainwindow.h"

#include "app/library/mountedlibraries.h"
#include "app/workspace/workspace.h"
#include "core/research/source.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/research/commentspanel.h"
#include "desktop/research/sourcespanel.h"

#include <QtCore/QDir>

#include <optional>

// The docks and commands of sources, citations and comments.
//
// | sender         | signal          | receiver                       |
// |----------------|-----------------|--------------------------------|
// | SourcesPanel   | openSourcePdf   | openSourcePdf                  |
// | CommentsPanel  | objectActivated | navigateToObject               |
// | DocumentEditor | documentShown   | CommentsPanel::setTarget       |
namespace iw::desktop::shell {

QWidget *MainWindow::createResearchPanel(const QString &name)
{
    if (name == QStringLiteral("Sources")) {
        m_sources = new research::SourcesPanel;
        connect(m_sources, &research::SourcesPanel::openSourcePdf, this, &MainWindow::openSourcePdf);
        m_sources->setWorkspace(m_workspace);
        return m_sources;
    }
    if (name == QStringLiteral("Comments")) {
        m_comments = new research::CommentsPanel;
        connect(m_comments, &research::CommentsPanel::objectActivated, this,
            [this](core::foundation::ContentId id) { navigateToObject(id); });
        // Without an editor the panel is still made, but nothing here sets its target as documents
        // are shown.
        if (m_documentEditor) {
            connect(m_documentEditor, &editor::DocumentEditor::documentShown, m_comments,
                &research::CommentsPanel::setTarget);
        }
        m_comments->setWorkspace(m_workspace);
        return m_comments;
    }
    return nullptr;
}

void MainWindow::registerResearchCommands()
{ }

void MainWindow::bindResearchPanels(app::workspace::Workspace *workspace)
{
    // Both list every object of their kind in the project.
    if (m_sources) {
        // The handler may run later, when the dock is shown, so it holds its own copy of the panel
        // pointer.
        bindWhenShown(QStringLiteral("Sources"), workspace,
            [panel = m_sources](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
    if (m_comments) {
        bindWhenShown(QStringLiteral("Comments"), workspace,
            [panel = m_comments](app::workspace::Workspace *bound) { panel->setWorkspace(bound); });
    }
}

void MainWindow::openSourcePdf(core::foundation::ContentId sourceId)
{
    if (!m_workspace)
        return;
    // The search includes mounted libraries. A missing object, one that is not a source, a source
    // without the field and an empty field all end quietly below, with nothing opened.
    const auto *source = dynamic_cast<const core::research::Source *>(
        m_workspace->libraries().findObject(m_workspace->project(), sourceId));
    const std::optional<QString> file = source ? source->field(u"file") : std::nullopt;
    if (!file || file->isEmpty())
        return;
    openPdfFile(QDir(m_workspace->folderPath()).absoluteFilePath(*file), source->title(), sourceId);
}

} // namespace iw::desktop::shell
