#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/events/projectevents.h"
#include "app/settings/qsettingsstore.h"
#include "app/settings/theme.h"
#include "app/style/suppressions.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/recoverystate.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/frame/codextree.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/shell/appearance.h"
#include "desktop/shell/audienceview.h"
#include "desktop/shell/backgroundruns.h"
#include "desktop/shell/dockchrome.h"
#include "desktop/shell/helpmodule.h"
#include "desktop/shell/objectmenuentries.h"
#include "desktop/shell/panelfollowing.h"
#include "desktop/shell/pendingpanel.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/projecttools.h"
#include "desktop/shell/recentprojects.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/toolbarregistry.h"
#include "desktop/shell/undorouting.h"
#include "desktop/shell/updatecheck.h"
#include "desktop/shell/windowplugins.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>

#include <DockManager.h>
#include <DockWidget.h>

namespace iw::desktop::shell {

using core::foundation::ContentId;

MainWindow::MainWindow(QWidget *parent) : MainWindow(QString(), parent)
{ }

MainWindow::MainWindow(const QString &pluginFolder, QWidget *parent) : MainWindow(pluginFolder, {}, parent)
{ }

MainWindow::MainWindow(const QString &pluginFolder, const std::vector<ModuleFactory> &extraModules, QWidget *parent)
    : QMainWindow(parent)
{
    // The program sets no configuration flags of the docking library.
    m_dockManager = new ads::CDockManager(this);
    m_settings = new app::settings::QSettingsStore;
    m_recentProjects = new RecentProjects(
        *m_settings, [this](const QString &path) { m_life->confirmAndOpenProject(path); }, this);
    m_session = new app::workspace::ProjectSession(std::make_unique<app::workspace::Workspace>(), this);
    m_workspace = m_session->workspace();
    m_life = new ProjectLifecycle(*this, *m_session, *m_settings, *m_recentProjects,
        { [this] { commitPendingEdits(); },
            [this](std::unique_ptr<app::workspace::Workspace> workspace) {
                return replaceWorkspace(std::move(workspace));
            },
            [this](const QString &folder) {
                m_moduleHost->tell([&folder](frame::WindowModule &module) { module.projectRead(folder); });
            },
            [this] { m_moduleHost->tell([](frame::WindowModule &module) { module.projectOpened(); }); },
            [this](bool replaced, const QStringList &keptBoth) {
                m_moduleHost->tell(
                    [&](frame::WindowModule &module) { module.saveMergedOutsideChanges(replaced, keptBoth); });
            },
            [this] { m_moduleHost->tell([](frame::WindowModule &module) { module.outsideChangesReviewAsked(); }); } },
        this);
    connect(m_life, &ProjectLifecycle::filesWritten, this, &MainWindow::projectFilesWritten);
    m_cancelledRuns = std::make_unique<CancelledWorkers>();
    m_wordCountLabel = new QLabel(this);

    resize(1280, 800);
    // "[*]" is where Qt shows the modified mark.
    m_life->updateWindowTitle();

    m_shortcuts = new ShortcutRegistry(m_settings);
    m_toolbars = new ToolbarRegistry(m_settings);

    m_plugins = std::make_unique<WindowPlugins>(pluginFolder);
    // The docking library's sheet reads the palette when it is set.
    m_appearance = new Appearance(*m_settings, m_plugins->services(), *this, [this] {
        if (m_dockChrome)
            m_dockChrome->setStyleSheet(m_dockStyleSheet);
    });
    m_preferences = std::make_unique<Preferences>(
        Preferences::Parts { m_settings, m_shortcuts, m_toolbars, &m_plugins->services(), &m_plugins->host(),
            m_appearance, [this] { applyEditorSettings(); }, [this] { m_life->applyAutosaveSettings(); }, this });
    m_start = std::make_unique<StartingPoints>(StartingPoints::Parts { this, m_life, m_appearance,
        [this]() -> app::workspace::Workspace & { return *m_workspace; },
        [this] {
            if (auto *help = module<HelpModule>())
                help->start();
        } });

    // Before the following table is made: the modules add their rows.
    m_tools = std::make_unique<ProjectTools>();
    // The host sees the window as a HostWindow only, a base private to it.
    m_moduleHost = std::make_unique<ModuleHost>(*this, static_cast<HostWindow &>(*this));
    m_moduleHost->createModules(extraModules);
    m_navigation = &m_moduleHost->navigation();
    m_documentModel = m_moduleHost->contributions().documentTrees->model();
    m_codexModel = m_moduleHost->contributions().codexTree->model();
    m_objectMenuEntries = new ObjectMenuEntries(
        *m_moduleHost, [this] { commitPendingEdits(); }, this);
    m_following = new PanelFollowing(m_moduleHost->contributions(),
        { [this] { return m_workspace; },
            [this](const QString &name) {
                const ads::CDockWidget *target = dock(name);
                return target && isVisible() && !target->isVisible();
            } },
        this);
    m_undo = std::make_unique<UndoRouting>(m_commands,
        UndoRouting::Parts { [this] { return m_workspace; }, [this] { return editorSession(); },
            [this](const QString &id) { return commandAction(id); } });
    StartingPoints::fillBlankProject(m_workspace->project());
    m_following->followWorkspaceEvents();
    m_codexModel->setEvents(&m_workspace->events());
    m_documentModel->setEvents(&m_workspace->events());
    // Before the docks: a module's status-bar widget (made with them) goes
    // after these.
    m_audience = std::make_unique<AudienceView>(AudienceView::Parts { statusBar(), m_codexModel, m_documentModel,
        [this]() -> app::workspace::Workspace & { return *m_workspace; },
        [this] {
            codexTree()->expandAll();
            documentsTree()->expandAll();
            outlineView()->expandAll();
        } });
    statusBar()->addPermanentWidget(m_wordCountLabel);

    createDocks();
    m_following->setPanelsMade(true);
    createMenus();
    // A command reads and changes the project as the writer sees it: what
    // was typed is taken in first.
    m_commands.setBeforeRun([this](const QString &id) {
        if (!keepsTypingPending(id))
            commitPendingEdits();
    });
    // A command of the menus, the palette or the keys is not run inside a
    // panel's handler: the views it changed are brought up to date before
    // it returns rather than on the next turn of the event loop.
    m_commands.setAfterRun([this] {
        if (m_following->catchUpQueued())
            m_following->catchUp();
    });
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateUndoActions);

    m_wordCountLabel->setToolTip(tr("Word count of the current document"));
    m_updateCheck = new UpdateCheck(*m_moduleHost, this);
    updateWordCount(0);
    // A plug-in panel that failed to load has said so already.
    if (statusBar()->currentMessage().isEmpty())
        statusBar()->showMessage(tr("Ready"));

    m_life->bindAutosave();
    bindModifiedObserver();
    applyEditorSettings();
    m_life->applyAutosaveSettings();
    m_appearance->applySaved();

    if (m_documentModel->rowCount() > 0)
        documentsTree()->setCurrentIndex(m_documentModel->index(0, 0));

    restoreGeometryFromSettings();
}

void MainWindow::scheduleUpdateCheck()
{
    m_updateCheck->schedule();
}

MainWindow::~MainWindow()
{
    // Owned services go in a fixed order before the base class deletes the
    // widgets: the autosave controller waits for a running save of the
    // workspace, and the panels, deleted last, must not reach the workspace
    // while they are destroyed. The panels are first told that there is none.
    // A project still opening on its worker, and a backup, are waited for.
    joinWorkers();
    for (const auto &[name, pending] : m_pendingPanels)
        pending->setWorkspace(nullptr);
    // The editor's signals no longer reach the window, the trees or the
    // editor module, nor the module a formatting target that may be gone
    // already; nor the application's focus changes, which the widgets' own
    // ends set off.
    disconnect(qApp, nullptr, this, nullptr);
    m_following->setPanelsMade(false);
    if (frame::EditorSession *session = m_moduleHost->contributions().editorSession)
        session->release();
    m_moduleHost->bindWorkspace(nullptr);
    m_codexModel->setProject(nullptr);
    m_documentModel->setProject(nullptr);
    m_life->dropAutosave();
    // The tool registry's tools point into the workspace.
    m_tools->reset();
    // Dialogs still open on the project close while it is there.
    m_session->close();
    m_workspace = nullptr;
    // A dock shown while the widgets go fills nothing any more.
    m_following->dropPendingFills();
    m_moduleHost->dropUnbuiltDocks();
    delete m_toolbars;
    m_toolbars = nullptr;
    delete m_shortcuts;
    m_shortcuts = nullptr;
    delete m_settings;
    m_settings = nullptr;
    // The widgets' own ends may still ask for the Edit menu's state.
    m_undo.reset();
}

WindowSelfTest MainWindow::selfTest()
{
    WindowSelfTest::Parts parts;
    parts.window = this;
    parts.windowsMenu = m_windowsMenu;
    parts.docks = m_dockManager;
    parts.workspace = m_workspace;
    parts.editor = editorSession() ? editorSession()->widget() : nullptr;
    parts.moduleDocks = &m_moduleHost->contributions().docks;
    parts.dock = [this](const QString &name) { return dock(name); };
    parts.windowsMenuGroups = [this] { return windowsMenuGroups(); };
    parts.windowsMenuDocks = [this] { return windowsMenuDocks(); };
    parts.buildPreferences = [this] { m_preferences->build(); };
    parts.modules = [this] { return m_moduleHost->selfTest(); };
    return WindowSelfTest(std::move(parts));
}

void MainWindow::bindModifiedObserver()
{
    m_workspace->undoStack().setModifiedObserver([this] { updateModifiedMark(); });
    // Typing the editor holds goes into the history before any other step,
    // so that it keeps its place among them and no step works from a body
    // without it.
    m_workspace->undoStack().setBeforeStep([this] { m_navigation->commitEditorText(); });
    updateModifiedMark();
    // The Edit menu names the step it takes back; a rebind of the same
    // workspace keeps one connection of each.
    app::events::ProjectEvents *events = &m_workspace->events();
    connect(events, &app::events::ProjectEvents::undoTextChanged, this, &MainWindow::updateUndoActions,
        Qt::UniqueConnection);
    connect(events, &app::events::ProjectEvents::redoTextChanged, this, &MainWindow::updateUndoActions,
        Qt::UniqueConnection);
    connect(events, &app::events::ProjectEvents::canUndoChanged, this, &MainWindow::updateUndoActions,
        Qt::UniqueConnection);
    connect(events, &app::events::ProjectEvents::canRedoChanged, this, &MainWindow::updateUndoActions,
        Qt::UniqueConnection);
    updateUndoActions();
}

void MainWindow::updateModifiedMark()
{
    const frame::EditorSession *session = editorSession();
    setWindowModified(m_workspace && (m_workspace->isModified() || (session && session->hasPendingEdits())));
}

void MainWindow::applyEditorSettings()
{
    if (frame::EditorSession *session = m_moduleHost->contributions().editorSession)
        session->applySettings();
    m_wordCountLabel->setVisible(
        m_settings->value(u"editor/showWordCount").value_or(QStringLiteral("true")) != QStringLiteral("false"));
}

QToolBar *MainWindow::editorToolBar() const
{
    const frame::EditorSession *session = m_moduleHost->contributions().editorSession;
    return session ? session->toolBar() : nullptr;
}

QWidget *MainWindow::findReplaceBar() const
{
    return findChild<QWidget *>(QStringLiteral("findReplaceBar"));
}

void MainWindow::updateWordCount(int count)
{
    updateWordCountLabel(count);
}

void MainWindow::updateWordCountLabel(int words)
{
    if (m_wordCountLabel)
        m_wordCountLabel->setText(tr("%1 words").arg(words));
}

void MainWindow::restoreGeometryFromSettings()
{
    const std::optional<QString> stored = m_settings->value(u"window/geometry");
    if (stored && !stored->isEmpty())
        restoreGeometry(QByteArray::fromBase64(stored->toLatin1()));
}

std::optional<QString> MainWindow::runWithProgress(
    const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work)
{
    return shell::runWithProgress(this, label, std::move(work), *m_cancelledRuns);
}

void MainWindow::joinWorkers()
{
    m_life->joinWorkers();
    m_moduleHost->tell([](frame::WindowModule &module) { module.joinWorkers(); });
    m_life->joinRetiring();
    m_cancelledRuns->joinAll();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_life->settleUnsavedChanges(
            tr("The assistant is still applying changes. Wait for it to finish (or fail) before closing."),
            tr("This project has unsaved changes. Save them before closing?"))) {
        event->ignore();
        return;
    }
    saveWindowState();
    event->accept();
}

void MainWindow::commitPendingEdits()
{
    // Text typed in the editor and a value still being typed in a module's
    // panel (the codex inspector's) reach the model first; the editor
    // module commits its typing.
    m_navigation->commitEditorText();
    m_moduleHost->commitEdits();
    // An open line edit or cell editor in another panel finishes its edit
    // when it loses the focus, and so commits it as the one undo step it is;
    // the focus then goes back where it was, so the writer's next key lands
    // there too.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const QWidget *editor = editorSession() ? editorSession()->widget() : nullptr;
    if (!focus || (editor && (focus == editor || editor->isAncestorOf(focus))))
        return;
    for (const auto &[name, dockWidget] : m_docks) {
        QWidget *content = dockWidget->widget();
        if (content && content->isAncestorOf(focus)) {
            focus->clearFocus();
            if (focus && focus->isVisible())
                focus->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool MainWindow::keepsTypingPending(const QString &commandId)
{
    static const QStringList local { QStringLiteral("edit.undo"), QStringLiteral("edit.redo"),
        QStringLiteral("edit.find"), QStringLiteral("edit.replace") };
    return local.contains(commandId) || commandId.startsWith(QStringLiteral("editor."))
        || commandId.startsWith(QStringLiteral("view."));
}

void MainWindow::setWorkspace(std::unique_ptr<app::workspace::Workspace> workspace)
{
    m_life->setWorkspace(std::move(workspace));
}

std::unique_ptr<app::workspace::Workspace> MainWindow::replaceWorkspace(
    std::unique_ptr<app::workspace::Workspace> workspace)
{
    // What holds the old project outside the views this window binds (a
    // modeless dialog, a run that would apply its result) lets go of it
    // first, while it is whole and every connection to it is still there.
    std::unique_ptr<app::workspace::Workspace> old = m_session->replace(std::move(workspace));
    // Everything else that points at the old workspace lets go of it before it goes.
    m_life->dropAutosave();
    m_tools->reset();
    // The old project's editor text is written back before it goes; a new
    // project starts from its own files.
    m_navigation->commitEditorText();
    if (frame::EditorSession *editor = editorSession())
        editor->setWorkspace(nullptr);
    m_workspace = m_session->workspace();
    m_currentDocument = ContentId();
    // The old workspace's recovery state goes (its changes were saved or
    // discarded); changes a session that ended unexpectedly left for the new
    // project come back before anything is bound to it.
    delete m_recovery;
    m_recovery = new app::workspace::RecoveryState(*m_workspace, QString(), this);
    const app::workspace::RecoveryRestore restored = m_recovery->restore();
    bindWorkspace();
    if (!restored.message.isEmpty())
        statusBar()->showMessage(restored.message, 15000);
    return old;
}

app::mcp::McpServer *MainWindow::toolRegistry() const
{
    return m_tools->registry();
}

void MainWindow::bindWorkspace()
{
    m_tools->rebuild(*m_workspace);
    // Before the trees: the window reads what they show ahead of their
    // reset on a replacement of the project.
    if (m_following->followWorkspaceEvents()) {
        m_codexModel->setEvents(&m_workspace->events());
        m_documentModel->setEvents(&m_workspace->events());
    }
    for (const auto &[name, pending] : m_pendingPanels)
        pending->setWorkspace(m_workspace);
    if (frame::EditorSession *editor = editorSession())
        editor->setWorkspace(m_workspace);
    bindEditorPanels();
    m_moduleHost->bindWorkspace(m_workspace);
    if (m_audience)
        m_audience->follow(false);
    m_life->bindAutosave();
    bindModifiedObserver();
    applyEditorSettings();
    m_life->applyAutosaveSettings();
}

void MainWindow::rebindReloaded(ContentId documentToSelect)
{
    // The writer goes on where they were: the editor keeps its document,
    // cursor and scroll position through the replacement (it follows the
    // project's events), the trees keep their open rows and the codex its
    // current row, and the keyboard focus stays in the same widget.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const ContentId entity = m_navigation->codexEntity();
    const core::foundation::CategoryId category = m_navigation->codexCategory();
    bindWorkspace();
    m_following->restoreTreesAfterReplacement();
    m_navigation->selectInCodex(entity, category);
    if (!m_moduleHost->contributions().documentTrees
        || !m_moduleHost->contributions().documentTrees->select(documentToSelect))
        m_currentDocument = editorSession() ? editorSession()->shownDocument() : ContentId();
    if (focus && focus->isVisible() && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
    // Typing the editor carried over is still to be saved.
    updateModifiedMark();
}

} // namespace iw::desktop::shell
