#include "desktop/shell/mainwindow.h"

// The docks and commands of spreadsheets, charts, canvas boards and the script console.
namespace iw::desktop::shell {

QWidget *MainWindow::createSheetPanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerSheetCommands()
{ }

void MainWindow::bindSheetPanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshSheetPanels()
{ }

} // namespace iw::desktop::shell
