#include "desktop/shell/mainwindow.h"

// The docks and commands of the AI Chat panel, the AI commands and the conversion flow.
namespace iw::desktop::shell {

QWidget *MainWindow::createAiPanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerAiCommands()
{ }

void MainWindow::bindAiPanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshAiPanels()
{ }

} // namespace iw::desktop::shell
