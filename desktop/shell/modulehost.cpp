/*
 * Gathers what the feature modules declare and turns it into commands, menu entries, docks and
 * routes to objects in one window. Creating the modules fills one shared set of contributions, and
 * the later steps (commands, menus, docks, object lookup) read only that set, so creation has to
 * come first. Docks begin with an empty widget and an entry in a map of unbuilt panels; each way
 * of building a panel ends in the same function, which removes the entry, so a panel is made at
 * most once per entry. Two queues spread that building over the time after the window's first
 * paint. Much of the rest answers the modules' requests by passing them to the window's parts.
 */
#include "desktop/shell/modulehost.h"

#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/plugin/contributionregistry.h"
#include "app/workspace/recoverystate.h"
#include "app/workspace/workspace.h"
#include "desktop/frame/codextree.h"
#include "desktop/frame/documenttrees.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/shell/audienceview.h"
#include "desktop/shell/mainwindow.h"
#include "desktop/shell/objectmenuentries.h"
#include "desktop/shell/panelfollowing.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/projecttools.h"
#include "desktop/shell/shortcutregistry.h"
#include "desktop/shell/windowmodules.h"
#include "desktop/shell/windowplugins.h"
#include "desktop/theme/firstpaint.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>

#include <DockWidget.h>

#include <algorithm>
#include <utility>

namespace iw::desktop::shell {

using core::foundation::ContentId;

ModuleHost::ModuleHost(QMainWindow &window, HostWindow &parts) : m_window(window), m_parts(parts)
{ }

ModuleHost::~ModuleHost() = default;

void ModuleHost::createModules(const std::vector<ModuleFactory> &extraModules)
{
    // Made before the modules, because the factories receive this host and navigation()
    // dereferences the pointer. The window is its Qt parent and deletes it.
    m_navigation = new frame::NavigationService(&m_window);
    m_navigation->setHandler([this](ContentId id) { return m_parts.navigateToObject(id); });
    m_modules = makeBuiltInModules(*this);
    for (const ModuleFactory &make : extraModules) {
        // An empty factory and one that returns null are both passed over, so m_modules holds no
        // null from here and the loops over it need no check.
        if (std::unique_ptr<frame::WindowModule> module = make ? make(*this) : nullptr)
            m_modules.push_back(std::move(module));
    }
    // Contributions are collected only once all modules exist, built-in ones first and then the
    // extra ones in the order given.
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        module->contribute(m_contributions);
}

void ModuleHost::registerCommands()
{
    for (const frame::CommandContribution &command : m_contributions.commands) {
        m_parts.setCommand(command.id, command.run);
        // The condition is optional; without one the command is set and no enabling rule is passed
        // on.
        if (command.enabledWhen)
            m_parts.commands().setEnabledWhen(command.id, command.enabledWhen);
    }
}

void ModuleHost::addMenuEntries(const std::map<QString, QMenu *> &menus, std::map<QString, QAction *> &commandActions)
{
    for (const frame::MenuContribution &entry : m_contributions.menuEntries) {
        // The path must match a key of the map exactly. An entry for a menu that is not there is
        // dropped whole: no separator, no action and no shortcut.
        const auto menu = menus.find(QString::fromLatin1(entry.menu));
        if (menu == menus.end())
            continue;
        if (entry.separatorBefore)
            menu->second->addSeparator();
        QAction *action = menu->second->addAction(entry.text);
        action->setToolTip(entry.toolTip);
        // If two entries share a command id, both actions stay in their menus but the map keeps
        // the later one.
        commandActions[entry.commandId] = action;
        m_parts.commands().bind(action, entry.commandId);
        // Portable text such as "Ctrl+P" parses the same whatever the interface language. An empty
        // text gives an empty sequence, which the branches below rely on.
        const QKeySequence keys = QKeySequence::fromString(entry.keys, QKeySequence::PortableText);
        // A labelled entry goes to the registry even when it has no default keys, while an
        // unlabelled one gets its keys set directly and stays unknown to the registry.
        if (!entry.shortcutLabel.isEmpty())
            m_parts.shortcutRegistry()->registerCommand(entry.commandId, entry.shortcutLabel, action, keys);
        else if (!keys.isEmpty())
            action->setShortcut(keys);
    }
}

void ModuleHost::createDocks()
{
    for (const frame::DockContribution &contribution : m_contributions.docks) {
        const QString name = QString::fromLatin1(contribution.name);
        // A name that already has a dock is skipped, so a repeated call does not replace a dock or
        // its panel.
        if (m_parts.dock(name) || !contribution.create)
            continue;
        // An empty stand-in: the panel itself is built when first needed.
        m_parts.makeDock(contribution.name, new QWidget, true, contribution.title);
        // Recorded before any build, since buildDock finds the factory through this map and
        // returns at once when the name is missing.
        m_unbuiltDocks[name] = { contribution.create, contribution.scrollsItself, contribution.buildsAfterFirstPaint };
        // Building at start wins when a dock asks for both. A dock with neither flag stays unbuilt
        // until something asks for its panel.
        if (contribution.buildsAtStart)
            buildDock(name);
        else if (contribution.buildsWhenIdle)
            m_docksWhenIdle.push_back(name);
    }
    // The paint callback is installed once, however often docks are created.
    if (m_firstPaintWatched)
        return;
    m_firstPaintWatched = true;
    theme::runAfterFirstPaint(m_window, [this] {
        // Set first: from here buildAfterFirstPaint returns false, so no name joins the waiting
        // list any more. The loop below runs over a list swapped out of the member, which building
        // a panel therefore cannot disturb.
        m_painted = true;
        // A dock closed in the meantime waits until it is shown again.
        for (const QString &name : std::exchange(m_docksAfterFirstPaint, {})) {
            // A dock skipped here keeps its entry in m_unbuiltDocks, so a later buildDock still
            // works.
            if (const ads::CDockWidget *target = m_parts.dock(name); target && target->isVisible())
                buildDock(name);
        }
        // Started last, so the visible docks that waited for the paint get their panels before the
        // idle ones.
        buildNextWhenIdle();
    });
}

void ModuleHost::buildNextWhenIdle()
{
    // One panel a turn: the window answers the writer between them.
    while (!m_docksWhenIdle.empty()) {
        // A copy, because the erase on the next line destroys the element.
        const QString name = m_docksWhenIdle.front();
        m_docksWhenIdle.erase(m_docksWhenIdle.begin());
        // Names built in the meantime by another route cost no turn. With A, B and C queued and A
        // already built, this turn drops A and builds B, and the next one builds C. Once
        // dropUnbuiltDocks has run, the queue simply empties.
        if (m_unbuiltDocks.count(name)) {
            buildDock(name);
            break;
        }
    }
    // A zero timer fires when control is back in the event loop. With the window as context
    // object, the call is dropped if the window is destroyed first.
    if (!m_docksWhenIdle.empty())
        QTimer::singleShot(0, &m_window, [this] { buildNextWhenIdle(); });
}

bool ModuleHost::buildAfterFirstPaint(const QString &name)
{
    const auto unbuilt = m_unbuiltDocks.find(name);
    // False leaves the build to the caller: the paint is over, the name is unknown or already
    // built, or the panel did not ask to wait.
    if (m_painted || unbuilt == m_unbuiltDocks.end() || !unbuilt->second.afterFirstPaint)
        return false;
    // A dock shown several times before the paint is listed once, yet each call returns true.
    if (std::find(m_docksAfterFirstPaint.begin(), m_docksAfterFirstPaint.end(), name) == m_docksAfterFirstPaint.end())
        m_docksAfterFirstPaint.push_back(name);
    return true;
}

void ModuleHost::buildDock(const QString &name)
{
    const auto unbuilt = m_unbuiltDocks.find(name);
    if (unbuilt == m_unbuiltDocks.end())
        return;
    // The entry is moved out and erased before create() runs. A factory that asks for its own dock
    // again, through raiseDock for instance, then finds no entry and returns instead of building a
    // second panel.
    const UnbuiltDock pending = std::move(unbuilt->second);
    m_unbuiltDocks.erase(unbuilt);
    ads::CDockWidget *target = m_parts.dock(name);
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
    // Built after its dock was laid out (out of sight, or as the dock
    // comes into view), the panel takes the dock's size now, as a panel
    // built with the window has it, not on the next turn of the event loop.
    if (QLayout *layout = target->layout())
        layout->activate();
}

void ModuleHost::bindWorkspace(app::workspace::Workspace *workspace)
{
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        module->bindWorkspace(workspace);
}

// Goes down to the modules, whereas commitPendingEdits goes up to the window.
void ModuleHost::commitEdits()
{
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        module->commitEdits();
}

bool ModuleHost::showObject(ContentId id, core::content::ObjectKind kind)
{
    for (const frame::NavigationContribution &row : m_contributions.navigation) {
        if (row.kind != kind)
            continue;
        const QString name = QString::fromLatin1(row.dock);
        // The order matters: the panel must exist before it can be filled, and be filled before
        // the object can be selected in it. Raising comes last, so the dock appears with the
        // selection made.
        buildDock(name);
        // The selection lands in the project's own rows.
        m_parts.following().fillIfPending(name);
        row.select(id);
        m_parts.raiseDock(name);
        // The first row of the kind decides. True means that a module takes this kind, not that
        // the object was found.
        return true;
    }
    return false;
}

bool ModuleHost::selfTest()
{
    bool passed = true;
    // Each module's dock is on the manager and builds its panel.
    for (const frame::DockContribution &contribution : m_contributions.docks) {
        const QString name = QString::fromLatin1(contribution.name);
        QWidget *built = m_parts.panel(name);
        // A bind still waiting for the dock to be shown happens now.
        m_parts.following().fillIfPending(name);
        if (!built || m_unbuiltDocks.count(name)) {
            qWarning().noquote() << "selftest: the module dock" << name << "built no panel";
            passed = false;
        }
    }
    // The module's test stands left of the && so that it runs even after an earlier failure.
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        passed = module->selfTest() && passed;
    return passed;
}

app::workspace::Workspace *ModuleHost::workspace() const
{
    return m_parts.boundWorkspace();
}

app::settings::Settings *ModuleHost::settings() const
{
    return m_parts.settingsStore();
}

QWidget *ModuleHost::dialogParent() const
{
    return &m_window;
}

frame::WindowCommands &ModuleHost::commands()
{
    return m_parts.commands();
}

app::workspace::ProjectSession *ModuleHost::session() const
{
    return &m_parts.session();
}

QToolBar *ModuleHost::dockToolBar(const QString &dock)
{
    ads::CDockWidget *found = m_parts.dock(dock);
    if (!found)
        return nullptr;
    // Made on first request; later calls for the same dock return the same tool bar.
    return found->toolBar() ? found->toolBar() : found->createDefaultToolBar();
}

std::optional<QString> ModuleHost::runWithProgress(
    const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work)
{
    return m_parts.runWithProgress(label, std::move(work));
}

void ModuleHost::registerToolBar(QToolBar *toolBar, const QString &id, const QString &title)
{
    m_parts.registerPaneToolBar(toolBar, id, title);
}

std::map<QString, QAction *> ModuleHost::addPaneMenus(QToolBar *toolBar, const QString &pane)
{
    return m_parts.addPaneMenus(toolBar, pane);
}

void ModuleHost::addPaneKeys(QAbstractItemView *view, const QString &name)
{
    m_parts.addPaneKeys(view, name);
}

void ModuleHost::registerShortcut(
    const QString &commandId, const QString &label, QAction *action, const QKeySequence &keys)
{
    m_parts.shortcutRegistry()->registerCommand(commandId, label, action, keys);
    // Qt delivers an action's shortcut only through a widget the action belongs to, so one that
    // sits in no menu still works once the window has it.
    m_window.addAction(action);
}

void ModuleHost::refreshWhenShown(const QString &dock, const std::function<void()> &refresh)
{
    m_parts.following().refreshWhenShown(dock, refresh);
}

QAction *ModuleHost::commandAction(const QString &id) const
{
    return m_parts.commandAction(id);
}

ContentId ModuleHost::currentDocument() const
{
    return m_parts.currentDocument();
}

void ModuleHost::setCurrentDocument(ContentId id)
{
    m_parts.setCurrentDocument(id);
}

void ModuleHost::addObjectEntries(QMenu &menu, ContentId id)
{
    ObjectMenuEntries &entries = m_parts.objectMenuEntries();
    menu.addAction(MainWindow::tr("Visibility…"), &entries, [&entries, id] { entries.showVisibility(id); });
    entries.addAiExclusion(&menu, id);
    entries.addLock(&menu, id);
}

void ModuleHost::toggleObjectPin(ContentId id)
{
    m_parts.objectMenuEntries().togglePin(id);
}

ads::CDockManager *ModuleHost::dockManager() const
{
    return m_parts.dockManager();
}

void ModuleHost::raiseDock(const QString &name)
{
    buildDock(name);
    m_parts.raiseDock(name);
}

void ModuleHost::showStatus(const QString &message, int timeoutMs)
{
    m_window.statusBar()->showMessage(message, timeoutMs);
}

void ModuleHost::bindWhenShown(const QString &dock, app::workspace::Workspace *workspace,
    const std::function<void(app::workspace::Workspace *)> &bind)
{
    m_parts.following().bindWhenShown(dock, workspace, bind);
}

void ModuleHost::bindNow(const QString &dock)
{
    m_parts.following().fillIfPending(dock);
}

QWidget *ModuleHost::panel(const QString &dock)
{
    return m_parts.panel(dock);
}

bool ModuleHost::backUpProject()
{
    // Without a bound workspace the answer is false and no backup is attempted.
    return m_parts.boundWorkspace() && m_parts.projectLifecycle().backUpProject(false);
}

bool ModuleHost::backUpProjectQuietly()
{
    return m_parts.boundWorkspace() && m_parts.projectLifecycle().backUpProject(true);
}

bool ModuleHost::saveProjectQuietly()
{
    return m_parts.projectLifecycle().saveQuietly();
}

void ModuleHost::secureUnsavedWork()
{
    // Committed first, so that the recovery data includes what was still being typed.
    m_parts.commitPendingEdits();
    app::workspace::RecoveryState *recovery = m_parts.recoveryState();
    if (!recovery)
        return;
    // A failed write is shown for eight seconds in the status bar and not returned to the caller.
    if (const core::foundation::Result<void> written = recovery->write(); !written.ok())
        m_window.statusBar()->showMessage(written.message(), 8000);
}

frame::ModuleContext::AssistantTools ModuleHost::assistantTools() const
{
    return m_parts.projectTools().assistantTools();
}

app::ai::ApiKeyService *ModuleHost::apiKeyStorage()
{
    return &m_parts.preferences().apiKeyStorage();
}

const std::vector<app::ai::PromptCommand> *ModuleHost::pluginPromptCommands() const
{
    return &m_parts.plugins().services().promptCommands();
}

const plugin::WindowContributionRegistry *ModuleHost::pluginContributions() const
{
    return &m_parts.plugins().contributions();
}

void ModuleHost::setAssistantBusy(bool busy)
{
    m_parts.projectLifecycle().setAssistantBusy(busy);
}

void ModuleHost::commitPendingEdits()
{
    m_parts.commitPendingEdits();
}

void ModuleHost::rebindReloaded(ContentId documentToSelect)
{
    m_parts.rebindReloaded(documentToSelect);
}

// Requires a bound workspace, as the pointer is dereferenced unchecked.
void ModuleHost::objectsTakenIn()
{
    // The history went with the reload, and with it the changes the tools
    // made through it.
    app::workspace::Workspace &workspace = *m_parts.boundWorkspace();
    m_parts.projectTools().rebuild(workspace);
    m_window.setWindowModified(workspace.isModified());
}

void ModuleHost::audiencesChanged()
{
    if (AudienceView *audience = m_parts.audienceView())
        audience->follow(true);
}

// Needs both tree contributions to be set, so the modules that give them must have been created.
void ModuleHost::librariesRemounted()
{
    // The window's tree models are the ones the codex and manuscript
    // modules gave.
    m_contributions.codexTree->model()->reload();
    m_contributions.documentTrees->model()->reload();
    // The complement of zero is 0xFFFFFFFF, so no bit of the 32-bit mask is left out.
    m_parts.following().markStale(~std::uint32_t(0), true, true);
}

void ModuleHost::addStatusWidget(QWidget *widget)
{
    // Permanent widgets are not covered by temporary messages such as those from showStatus.
    m_window.statusBar()->addPermanentWidget(widget);
}

} // namespace iw::desktop::shell
