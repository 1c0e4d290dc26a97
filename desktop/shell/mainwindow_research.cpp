#include "desktop/shell/mainwindow.h"

#include "desktop/editor/documenteditor.h"
#include "desktop/research/commentspanel.h"
#include "desktop/research/sourcespanel.h"

// The docks and commands of sources, citations and comments.
//
// | sender         | signal          | receiver                       |
// |----------------|-----------------|--------------------------------|
// | SourcesPanel   | sourcesChanged  | refreshViews                   |
// | CommentsPanel  | objectActivated | navigateToObject               |
// | DocumentEditor | documentShown   | CommentsPanel::setTarget       |
namespace iw::desktop::shell {

QWidget *MainWindow::createResearchPanel(const QString &name)
{
    if (name == QStringLiteral("Sources")) {
        m_sources = new research::SourcesPanel;
        connect(m_sources, &research::SourcesPanel::sourcesChanged, this, [this] { refreshViews(); });
        m_sources->setWorkspace(m_workspace);
        return m_sources;
    }
    if (name == QStringLiteral("Comments")) {
        m_comments = new research::CommentsPanel;
        connect(m_comments, &research::CommentsPanel::objectActivated, this,
            [this](core::foundation::ContentId id) { navigateToObject(id); });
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
    if (m_sources)
        m_sources->setWorkspace(workspace);
    if (m_comments)
        m_comments->setWorkspace(workspace);
}

void MainWindow::refreshResearchPanels()
{
    if (m_sources)
        m_sources->refresh();
    if (m_comments)
        m_comments->refresh();
}

} // namespace iw::desktop::shell
