#include "desktop/shell/mainwindow.h"

// The docks and commands of sources, citations and comments.
namespace iw::desktop::shell {

QWidget *MainWindow::createResearchPanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerResearchCommands()
{ }

void MainWindow::bindResearchPanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshResearchPanels()
{ }

} // namespace iw::desktop::shell
