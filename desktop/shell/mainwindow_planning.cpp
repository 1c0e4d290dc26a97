#include "desktop/shell/mainwindow.h"

// The docks and commands of tasks, the task board, agenda, goals, sprints and submissions.
namespace iw::desktop::shell {

QWidget *MainWindow::createPlanningPanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerPlanningCommands()
{ }

void MainWindow::bindPlanningPanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshPlanningPanels()
{ }

} // namespace iw::desktop::shell
