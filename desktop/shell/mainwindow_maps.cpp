#include "desktop/shell/mainwindow.h"

// The docks and commands of the map panel with its view, tools and dialogs.
namespace iw::desktop::shell {

QWidget *MainWindow::createMapPanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerMapCommands()
{ }

void MainWindow::bindMapPanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshMapPanels()
{ }

} // namespace iw::desktop::shell
