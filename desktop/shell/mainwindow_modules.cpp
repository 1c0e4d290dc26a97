/*
 * Connects feature modules to the window through one ModuleHost, which passes their requests on to
 * the window's members. createModules() has to run first: it makes the host and the modules and
 * collects their contributions in m_moduleContributions, which the methods for docks, commands,
 * menu entries and navigation then read. Docks start with an empty widget and an entry in
 * m_unbuiltDocks; buildModuleDock() swaps in the real panel and removes the entry, so presence in
 * that map means "not built yet". Work that needs a panel, such as showInModule(), builds it first
 * and then lets any waiting bind happen.
 */
#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/plugin/contributionregistry.h"
#include "app/workspace/recoverystate.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/shell/backgroundruns.h"
#include "desktop/shell/objectmenuentries.h"
#include "desktop/shell/panelfollowing.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/windowmodules.h"
#include "desktop/theme/firstpaint.h"

#include <QtCore/QEvent>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

#include <DockWidget.h>

#include <algorithm>
#include <utility>

// The window as the frame of its feature modules: what each module declares
// becomes a dock, a command, a menu entry, a row of the following table or
// a way to an object.
namespace iw::desktop::shell {

using core::foundation::ContentId;

// What the window offers the modules; a part of the window, so it reaches
// the window's own members.
class MainWindow::ModuleHost final : public frame::ModuleContext
{
public:
    explicit ModuleHost(MainWindow &window) : m_window(window) { }

    app::workspace::Workspace *workspace() const override { return m_window.m_workspace; }
    app::settings::Settings *settings() const override { return m_window.m_settings; }
    QWidget *dialogParent() const override { return &m_window; }
    frame::WindowCommands &commands() override { return m_window.m_commands; }
    frame::NavigationService &navigation() override { return *m_window.m_navigation; }
    app::workspace::ProjectSession *session() const override { return m_window.m_session; }
    // Gives null for an unknown dock. The default tool bar is created at the first request, and
    // later calls return the same one.
    QToolBar *dockToolBar(const QString &dock) override
    {
        ads::CDockWidget *found = m_window.dock(dock);
        if (!found)
            return nullptr;
        return found->toolBar() ? found->toolBar() : found->createDefaultToolBar();
    }
    std::optional<QString> runWithProgress(
        const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work) override
    {
        return m_window.runWithProgress(label, std::move(work));
    }
    void registerToolBar(QToolBar *toolBar, const QString &id, const QString &title) override
    {
        m_window.registerPaneToolBar(toolBar, id, title);
    }
    std::map<QString, QAction *> addPaneMenus(QToolBar *toolBar, const QString &pane) override
    {
        return m_window.addPaneMenus(toolBar, pane);
    }
    void addPaneKeys(QAbstractItemView *view, const QString &name) override { m_window.addPaneKeys(view, name); }
    void registerShortcut(
        const QString &commandId, const QString &label, QAction *action, const QKeySequence &keys) override
    {
        m_window.m_shortcuts->registerCommand(commandId, label, action, keys);
        // A shortcut in Qt works only while its action belongs to a widget, so an action that sits
        // in no menu needs the window to hold it.
        m_window.addAction(action);
    }
    void refreshWhenShown(const QString &dock, const std::function<void()> &refresh) override
    {
        m_window.m_following->refreshWhenShown(dock, refresh);
    }
    QAction *commandAction(const QString &id) const override { return m_window.commandAction(id); }
    ContentId currentDocument() const override { return m_window.m_currentDocument; }
    // Only records the id that currentDocument() returns; nothing is opened or selected here.
    void setCurrentDocument(ContentId id) override { m_window.m_currentDocument = id; }
    void addObjectEntries(QMenu &menu, ContentId id) override
    {
        ObjectMenuEntries &entries = *m_window.m_objectMenuEntries;
        // The entries object is the context of the connection, so Qt drops the connection if that
        // object is destroyed while the menu still exists.
        menu.addAction(MainWindow::tr("Visibility…"), &entries, [&entries, id] { entries.showVisibility(id); });
        entries.addAiExclusion(&menu, id);
        entries.addLock(&menu, id);
    }
    void toggleObjectPin(ContentId id) override { m_window.m_objectMenuEntries->togglePin(id); }
    ads::CDockManager *dockManager() const override { return m_window.m_dockManager; }
    void raiseDock(const QString &name) override
    {
        m_window.buildModuleDock(name);
        m_window.raiseDock(name);
    }
    void showStatus(const QString &message, int timeoutMs) override
    {
        m_window.statusBar()->showMessage(message, timeoutMs);
    }
    void bindWhenShown(const QString &dock, app::workspace::Workspace *workspace,
        const std::function<void(app::workspace::Workspace *)> &bind) override
    {
        m_window.m_following->bindWhenShown(dock, workspace, bind);
    }
    void bindNow(const QString &dock) override { m_window.m_following->fillIfPending(dock); }
    // Without a workspace the result is false and no backup is tried.
    bool backUpProject() override { return m_window.m_workspace && m_window.m_life->backUpProject(false); }
    bool backUpProjectQuietly() override { return m_window.m_workspace && m_window.m_life->backUpProject(true); }
    bool saveProjectQuietly() override { return m_window.m_life->saveQuietly(); }
    void secureUnsavedWork() override
    {
        // Text still held in editors has to reach the project first, or the recovery data would be
        // written without it.
        m_window.commitPendingEdits();
        if (!m_window.m_recovery)
            return;
        if (const core::foundation::Result<void> written = m_window.m_recovery->write(); !written.ok())
            m_window.statusBar()->showMessage(written.message(), 8000);
    }
    AssistantTools assistantTools() const override
    {
        // The server pointer is borrowed and the window keeps ownership. objectsTakenIn() rebuilds
        // the server, so a caller should ask again and not keep the pointer.
        return { m_window.m_mcpServer.get(), m_window.m_mcpGeneration, &m_window.m_changeLog };
    }
    app::ai::ApiKeyStorage *apiKeyStorage() override { return &m_window.m_preferences->apiKeyStorage(); }
    const std::vector<app::ai::PromptCommand> *pluginPromptCommands() const override
    {
        return &m_window.m_contributions.services().promptCommands();
    }
    const plugin::WindowContributionRegistry *pluginContributions() const override { return &m_window.m_contributions; }
    void setAssistantBusy(bool busy) override { m_window.m_life->setAssistantBusy(busy); }
    void commitPendingEdits() override { m_window.commitPendingEdits(); }
    void rebindReloaded(ContentId documentToSelect) override { m_window.rebindReloaded(documentToSelect); }
    void objectsTakenIn() override
    {
        // The history went with the reload, and with it the changes the
        // tools made through it.
        m_window.rebuildMcpServer();
        m_window.setWindowModified(m_window.m_workspace->isModified());
    }
    void audiencesChanged() override
    {
        if (!m_window.m_audienceCombo)
            return;
        m_window.rebuildAudienceCombo();
        // Read after the rebuild, which can change the current entry. Both models get the same
        // audience, so the two trees agree on what they show.
        const QString audience = m_window.m_audienceCombo->currentData().toString();
        m_window.m_codexModel->setAudience(audience);
        m_window.m_documentModel->setAudience(audience);
    }
    void librariesRemounted() override
    {
        m_window.m_codexModel->reload();
        m_window.m_documentModel->reload();
        // All 32 bits are set, so no bit that markStale() tests can be missed.
        m_window.m_following->markStale(~std::uint32_t(0), true, true);
    }
    void addStatusWidget(QWidget *widget) override { m_window.statusBar()->addPermanentWidget(widget); }

private:
    MainWindow &m_window;
};

// Defined here, where ModuleHost is a complete type, so that its destructor runs when the owning
// pointer lets go.
void MainWindow::ModuleHostDeleter::operator()(ModuleHost *host) const
{
    delete host;
}

// The order matters: modules receive the host when they are made, and its navigation()
// dereferences m_navigation, so the host and the service come first. Contributions are collected
// last, with the built-in modules before the extra ones.
void MainWindow::createModules(const std::vector<ModuleFactory> &extraModules)
{
    m_moduleHost.reset(new ModuleHost(*this));
    m_navigation = new frame::NavigationService(this);
    m_navigation->setHandler([this](ContentId id) { return navigateToObject(id); });
    m_modules = makeBuiltInModules(*m_moduleHost);
    for (const ModuleFactory &make : extraModules) {
        // An empty factory, or one that returns null, adds no module, so the loops over m_modules
        // need no null check.
        if (std::unique_ptr<frame::WindowModule> module = make ? make(*m_moduleHost) : nullptr)
            m_modules.push_back(std::move(module));
    }
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        module->contribute(m_moduleContributions);
}

frame::ModuleContext &MainWindow::moduleContext() const
{
    return *m_moduleHost;
}

// The shell:: qualifier is needed: a plain call would find this member function and not the free
// one.
std::optional<QString> MainWindow::runWithProgress(
    const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work)
{
    return shell::runWithProgress(this, label, std::move(work), *m_cancelledRuns);
}

std::vector<DockGroup> MainWindow::windowsMenuGroups() const
{
    return dockMenuGroups(m_moduleContributions.docks);
}

// Can be called again: docks already in m_docks and contributions without a create function are
// skipped, and the first paint is watched just once.
void MainWindow::createModuleDocks()
{
    for (const frame::DockContribution &contribution : m_moduleContributions.docks) {
        const QString name = QString::fromLatin1(contribution.name);
        if (m_docks.count(name) || !contribution.create)
            continue;
        // An empty stand-in: the panel itself is built when first needed.
        makeDock(contribution.name, new QWidget, true, contribution.title);
        // The entry has to be in place before buildModuleDock() is called, because that call
        // returns at once for a name it does not find here.
        m_unbuiltDocks[name] = { contribution.create, contribution.scrollsItself, contribution.buildsAfterFirstPaint };
        if (contribution.buildsAtStart)
            buildModuleDock(name);
    }
    if (m_firstPaintWatched)
        return;
    m_firstPaintWatched = true;
    theme::runAfterFirstPaint(*this, [this] {
        // Set before the loop, so that from here on buildAfterFirstPaint() puts nothing off any
        // more.
        m_painted = true;
        // A dock closed in the meantime waits until it is shown again.
        for (const QString &name : std::exchange(m_docksAfterFirstPaint, {})) {
            if (const ads::CDockWidget *target = dock(name); target && target->isVisible())
                buildModuleDock(name);
        }
    });
}

// True means that the build has been put off and the caller should not build now. False means that
// the window has painted, or that the dock is built already, unknown, or not marked for waiting.
bool MainWindow::buildAfterFirstPaint(const QString &name)
{
    const auto unbuilt = m_unbuiltDocks.find(name);
    if (m_painted || unbuilt == m_unbuiltDocks.end() || !unbuilt->second.afterFirstPaint)
        return false;
    // A dock asked for several times before the first paint is queued once.
    if (std::find(m_docksAfterFirstPaint.begin(), m_docksAfterFirstPaint.end(), name) == m_docksAfterFirstPaint.end())
        m_docksAfterFirstPaint.push_back(name);
    return true;
}

QWidget *MainWindow::builtPanel(const QString &name) const
{
    if (m_unbuiltDocks.count(name))
        return nullptr;
    ads::CDockWidget *found = dock(name);
    return found ? found->widget() : nullptr;
}

// Builds the panel at most once; a name that is not waiting returns at once, so callers need not
// check first.
void MainWindow::buildModuleDock(const QString &name) const
{
    const auto unbuilt = m_unbuiltDocks.find(name);
    if (unbuilt == m_unbuiltDocks.end())
        return;
    const UnbuiltDock pending = std::move(unbuilt->second);
    m_unbuiltDocks.erase(unbuilt);
    ads::CDockWidget *target = dock(name);
    QWidget *widget = pending.create();
    if (!target || !widget)
        return;
    widget->setAccessibleName(target->windowTitle());
    std::unique_ptr<QWidget> standIn(target->takeWidget());
    // A panel that scrolls by itself needs no scroll area round it; every
    // other one gets one, so its minimum size does not become its area's.
    target->setWidget(
        widget, pending.scrollsItself ? ads::CDockWidget::ForceNoScrollArea : ads::CDockWidget::AutoScrollArea);
    // The panel and the scroll area made round it are new children of a
    // dock that may be on screen already: they show now, not on the next
    // turn of the event loop.
    for (QWidget *part = widget; part && part != target; part = part->parentWidget())
        part->show();
}

void MainWindow::registerModuleCommands()
{
    for (const frame::CommandContribution &command : m_moduleContributions.commands) {
        setCommand(command.id, command.run);
        // Attached after setCommand(), when the command has been defined. A command without a
        // condition is left as it is.
        if (command.enabledWhen)
            m_commands.setEnabledWhen(command.id, command.enabledWhen);
    }
}

void MainWindow::addModuleMenuEntries(const std::map<QString, QMenu *> &menus)
{
    for (const frame::MenuContribution &entry : m_moduleContributions.menuEntries) {
        const auto menu = menus.find(QString::fromLatin1(entry.menu));
        // An entry for a menu that is not in this map is skipped, so the map decides which entries
        // are added by a call.
        if (menu == menus.end())
            continue;
        if (entry.separatorBefore)
            menu->second->addSeparator();
        QAction *action = menu->second->addAction(entry.text);
        action->setToolTip(entry.toolTip);
        // Recorded under its id, so commandAction() and setCommand() find module entries just like
        // those from the menu table.
        m_commandActions[entry.commandId] = action;
        m_commands.bind(action, entry.commandId);
        const QKeySequence keys = QKeySequence::fromString(entry.keys, QKeySequence::PortableText);
        if (!entry.shortcutLabel.isEmpty())
            m_shortcuts->registerCommand(entry.commandId, entry.shortcutLabel, action, keys);
        else if (!keys.isEmpty())
            action->setShortcut(keys);
    }
}

void MainWindow::bindModules(app::workspace::Workspace *workspace)
{
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        module->bindWorkspace(workspace);
}

void MainWindow::commitModuleEdits()
{
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        module->commitEdits();
}

// The first contributed row for the kind wins, so the order of modules matters when two claim the
// same kind. False tells the caller that no module shows this kind of object.
bool MainWindow::showInModule(ContentId id, core::content::ObjectKind kind)
{
    for (const frame::NavigationContribution &row : m_moduleContributions.navigation) {
        if (row.kind != kind)
            continue;
        const QString name = QString::fromLatin1(row.dock);
        buildModuleDock(name);
        // The selection lands in the project's own rows.
        m_following->fillIfPending(name);
        row.select(id);
        raiseDock(name);
        return true;
    }
    return false;
}

// Checks that each contributed dock yields a panel, then runs the modules' own tests. It goes on
// after a failure, so one run reports all docks that failed.
bool MainWindow::selfTestModules()
{
    bool passed = true;
    // Each module's dock is on the manager and builds its panel.
    for (const frame::DockContribution &contribution : m_moduleContributions.docks) {
        const QString name = QString::fromLatin1(contribution.name);
        QWidget *built = panel(name);
        // A bind still waiting for the dock to be shown happens now.
        m_following->fillIfPending(name);
        if (!built || m_unbuiltDocks.count(name)) {
            qWarning().noquote() << "selftest: the module dock" << name << "built no panel";
            passed = false;
        }
    }
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        passed = module->selfTest() && passed;
    return passed;
}

} // namespace iw::desktop::shell
