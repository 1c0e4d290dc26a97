#include "desktop/shell/mainwindow.h"

// The docks and commands of the languages panel, language editor and script editor.
namespace iw::desktop::shell {

QWidget *MainWindow::createLanguagePanel(const QString &name)
{
    Q_UNUSED(name);
    return nullptr;
}

void MainWindow::registerLanguageCommands()
{ }

void MainWindow::bindLanguagePanels(app::workspace::Workspace *workspace)
{
    Q_UNUSED(workspace);
}

void MainWindow::refreshLanguagePanels()
{ }

} // namespace iw::desktop::shell
