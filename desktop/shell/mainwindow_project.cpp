#include "desktop/shell/mainwindow.h"
#include "desktop/shell/pendingpanel.h"

#include "app/content/displayname.h"
#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/mcp/toolfamilies.h"
#include "app/sample/samplefolder.h"
#include "app/settings/settings.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/foundation/version.h"
#include "core/project/project.h"
#include "desktop/timeline/timelinepanel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <algorithm>

namespace iw::desktop::shell {

using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::Result;

Result<void> MainWindow::openProjectPath(const QString &path)
{
    auto opened = app::workspace::Workspace::open(QFileInfo(path).absoluteFilePath());
    if (!opened.ok())
        return opened.error();
    setWorkspace(std::move(opened).value());
    setWindowTitle(tr("%1[*] — Inkwarden").arg(QFileInfo(m_workspace->projectPath()).fileName()));
    return {};
}

bool MainWindow::openStartupProject(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        QMessageBox::warning(
            this, tr("Open Project"), tr("The project could not be found: %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const Result<void> opened = openProjectPath(path);
    if (!opened.ok()) {
        QMessageBox::warning(this, tr("Open Project"), opened.message());
        return false;
    }
    return true;
}

void MainWindow::reopenLastProject()
{
    if (m_settings->value(u"general/reopenLast") == QStringLiteral("false"))
        return;
    const QStringList recent
        = m_settings->value(u"recentProjects").value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (recent.isEmpty() || !QFileInfo::exists(recent.first()))
        return;
    const Result<void> opened = openProjectPath(recent.first());
    if (!opened.ok())
        statusBar()->showMessage(opened.message(), 12000);
}

void MainWindow::showWelcomeOnFirstRun()
{
    QSettings settings;
    if (settings.value(QStringLiteral("onboarding/welcomed"), false).toBool())
        return;
    settings.setValue(QStringLiteral("onboarding/welcomed"), true);
    const Result<QString> sample = app::sample::prepareSampleProject(app::sample::sampleProjectFolder());
    const Result<void> opened = sample.ok() ? openProjectPath(sample.value()) : Result<void>(sample.error());
    if (!opened.ok())
        statusBar()->showMessage(opened.message(), 12000);
}

void MainWindow::setWorkspace(std::unique_ptr<app::workspace::Workspace> workspace)
{
    // Everything that points at the old workspace lets go of it before it goes.
    delete m_autosave;
    m_autosave = nullptr;
    m_mcpServer.reset();
    app::workspace::Workspace *old = m_workspace;
    m_workspace = workspace.release();
    m_currentDocument = ContentId();
    m_currentEntity = ContentId();
    m_currentCategory = {};
    bindWorkspace();
    delete old;
}

void MainWindow::rebuildMcpServer()
{
    m_changeLog = {};
    m_mcpServer = std::make_unique<app::mcp::McpServer>(
        QStringLiteral("inkwarden"), core::foundation::applicationVersion(), QString());
    app::mcp::registerMcpToolFamilies(*m_mcpServer, *m_workspace, m_changeLog);
}

void MainWindow::bindWorkspace()
{
    rebuildMcpServer();
    m_codexModel->setProject(&m_workspace->project());
    m_documentModel->setProject(&m_workspace->project());
    for (const auto &[name, pending] : m_pendingPanels)
        pending->setWorkspace(m_workspace);
    if (m_timelinePanel)
        m_timelinePanel->setWorkspace(m_workspace);
    if (m_audienceCombo) {
        rebuildAudienceCombo();
        const QString audience = m_audienceCombo->currentData().toString();
        m_codexModel->setAudience(audience);
        m_documentModel->setAudience(audience);
    }
    connectAutosave();
    bindModifiedObserver();
    applyEditorSettings();
    applyAutosaveSettings();
}

bool MainWindow::navigateToEntity(ContentId id)
{
    const QModelIndex index = m_codexModel->indexForEntity(id);
    if (!index.isValid())
        return false;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_codexTree->expand(parent);
    m_codexTree->setCurrentIndex(index);
    m_codexTree->scrollTo(index);
    return true;
}

bool MainWindow::navigateToObject(ContentId id)
{
    if (navigateToEntity(id))
        return true;
    const QModelIndex index = m_documentModel->indexOf(id);
    if (!index.isValid())
        return false;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_documentsTree->expand(parent);
    m_documentsTree->setCurrentIndex(index);
    m_documentsTree->scrollTo(index);
    return true;
}

bool MainWindow::selectObjectForCapture(const QString &text)
{
    std::vector<std::pair<QString, ContentId>> matches;
    for (const auto &[id, object] : m_workspace->project().objects()) {
        const QString name = app::content::displayName(object.get());
        if (!name.isEmpty() && name.contains(text, Qt::CaseInsensitive))
            matches.emplace_back(name, id);
    }
    std::sort(matches.begin(), matches.end());
    for (const auto &[name, id] : matches) {
        if (navigateToObject(id))
            return true;
    }
    return false;
}

} // namespace iw::desktop::shell
