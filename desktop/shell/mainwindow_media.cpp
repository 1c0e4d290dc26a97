#include "desktop/shell/mainwindow.h"

// The docks and commands of the media gallery, viewer, annotation and PDF viewer.
namespace iw::desktop::shell {

QWidget *MainWindow::createMediaPanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerMediaCommands()
{ }

void MainWindow::bindMediaPanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshMediaPanels()
{ }

} // namespace iw::desktop::shell
