#include "desktop/shell/mainwindow.h"

#include "desktop/conlang/languagespanel.h"

#include <QtCore/QLoggingCategory>

// The docks and commands of the languages panel, language editor and script editor.
namespace iw::desktop::shell {

QWidget *MainWindow::createLanguagePanel(const QString &name)
{
    if (name != QStringLiteral("Languages"))
        return nullptr;
    m_languagesPanel = new conlang::LanguagesPanel;
    m_languagesPanel->setWorkspace(m_workspace);
    connect(m_languagesPanel, &conlang::LanguagesPanel::languagesChanged, this, &MainWindow::refreshViews);
    return m_languagesPanel;
}

void MainWindow::registerLanguageCommands()
{ }

void MainWindow::bindLanguagePanels(app::workspace::Workspace *workspace)
{
    if (m_languagesPanel)
        m_languagesPanel->setWorkspace(workspace);
}

void MainWindow::refreshLanguagePanels()
{
    if (m_languagesPanel)
        m_languagesPanel->refresh();
}

bool MainWindow::selfTestLanguages()
{
    if (!m_languagesPanel) {
        qWarning().noquote() << "selftest: the Languages dock was never built";
        return false;
    }
    return m_languagesPanel->runLiveEditSelfTest();
}

} // namespace iw::desktop::shell
