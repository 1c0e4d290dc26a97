#include "desktop/shell/mainwindow.h"

// The docks and commands of random tables, stat blocks and genre tools.
namespace iw::desktop::shell {

QWidget *MainWindow::createTabletopPanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerTabletopCommands()
{ }

void MainWindow::bindTabletopPanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshTabletopPanels()
{ }

} // namespace iw::desktop::shell
