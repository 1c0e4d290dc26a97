#pragma once

#include "core/foundation/id.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/shell/dockcatalogue.h"

#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMainWindow;
class QMenu;

namespace ads {
class CDockWidget;
}

namespace iw::app::workspace {
class RecoveryState;
}

namespace iw::desktop::shell {

class AudienceView;
class ObjectMenuEntries;
class PanelFollowing;
class Preferences;
class ProjectLifecycle;
class ProjectTools;
class ShortcutRegistry;
class WindowPlugins;

using ModuleFactory = std::function<std::unique_ptr<frame::WindowModule>(frame::ModuleContext &)>;

// What a module host asks of its window besides the widget itself: the
// docks, the panes' tool bars, menus and keys, the commands, and the parts
// that hold the open project (the window's header says what each does).
// Each part outlives the host. GUI thread only.
class HostWindow
{
public:
    virtual ~HostWindow() = default;

    virtual ads::CDockWidget *makeDock(
        const char *name, QWidget *widget, bool scrollsItself, const QString &moduleTitle)
        = 0;
    virtual ads::CDockWidget *dock(const QString &objectName) const = 0;
    virtual QWidget *panel(const QString &objectName) const = 0;
    virtual void raiseDock(const QString &objectName) = 0;
    virtual ads::CDockManager *dockManager() const = 0;
    virtual bool navigateToObject(core::foundation::ContentId id) = 0;

    virtual void registerPaneToolBar(QToolBar *toolBar, const QString &toolbarId, const QString &title) = 0;
    virtual std::map<QString, QAction *> addPaneMenus(QToolBar *toolBar, const QString &pane) = 0;
    virtual void addPaneKeys(QAbstractItemView *view, const QString &name) = 0;

    virtual frame::WindowCommands &commands() = 0;
    virtual void setCommand(const QString &id, std::function<void()> run) = 0;
    virtual QAction *commandAction(const QString &id) const = 0;
    // Null once the window is going.
    virtual ShortcutRegistry *shortcutRegistry() const = 0;

    // The bound workspace and the settings, each null once the window is
    // going; the recovery state, null until a project replaced the blank
    // workspace the window starts with.
    virtual app::workspace::Workspace *boundWorkspace() const = 0;
    virtual app::settings::Settings *settingsStore() const = 0;
    virtual app::workspace::RecoveryState *recoveryState() const = 0;
    virtual app::workspace::ProjectSession &session() const = 0;
    virtual core::foundation::ContentId currentDocument() const = 0;
    virtual void setCurrentDocument(core::foundation::ContentId id) = 0;
    virtual void commitPendingEdits() = 0;
    virtual void rebindReloaded(core::foundation::ContentId documentToSelect) = 0;
    virtual std::optional<QString> runWithProgress(
        const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work)
        = 0;
    virtual ProjectLifecycle &projectLifecycle() const = 0;
    virtual ProjectTools &projectTools() const = 0;
    virtual PanelFollowing &following() const = 0;
    virtual ObjectMenuEntries &objectMenuEntries() const = 0;
    // Null until the status bar's audience chooser is made.
    virtual AudienceView *audienceView() const = 0;
    virtual Preferences &preferences() const = 0;
    virtual WindowPlugins &plugins() const = 0;
};

// The window as the frame of its feature modules: it makes the modules,
// offers them the window's services (frame::ModuleContext), and turns what
// each declares into a dock, a command, a menu entry, a row of the following
// table or a way to an object. A module's dock holds a stand-in until it is
// first shown or its panel asked for, then the host builds the panel.
// Owned by its window, which it reaches through HostWindow only. GUI thread
// only.
class ModuleHost final : public frame::ModuleContext
{
public:
    // The window widget (the modules' dialog parent, its status bar and
    // keys) and what the host asks of it; both outlive the host.
    ModuleHost(QMainWindow &window, HostWindow &parts);
    ~ModuleHost() override;
    ModuleHost(const ModuleHost &) = delete;
    ModuleHost &operator=(const ModuleHost &) = delete;

    // The built-in modules (windowmodules.h), then these, each asked for its
    // contributions; and the navigation service they ask to show objects.
    void createModules(const std::vector<ModuleFactory> &extraModules);
    const frame::ModuleContributions &contributions() const { return m_contributions; }
    frame::NavigationService &navigation() override { return *m_navigation; }

    // The host's module of that type, or null.
    template <typename Module> Module *module() const
    {
        for (const std::unique_ptr<frame::WindowModule> &each : m_modules) {
            if (auto *found = dynamic_cast<Module *>(each.get()))
                return found;
        }
        return nullptr;
    }
    // Tells every module (frame::WindowModule), in creation order.
    template <typename Event> void tell(Event event)
    {
        for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
            event(*module);
    }

    // The Windows menu's groups with the docks of every module.
    std::vector<DockGroup> windowsMenuGroups() const { return dockMenuGroups(m_contributions.docks); }
    // The modules' commands, plugged into the window's.
    void registerCommands();
    // The module entries of the menus made of these paths; each entry's
    // action joins the window's actions by command id.
    void addMenuEntries(const std::map<QString, QMenu *> &menus, std::map<QString, QAction *> &commandActions);
    // Makes the modules' docks, each with its stand-in, those built at start
    // with their panels.
    void createDocks();
    // Builds the panel of a module's dock that has none yet.
    void buildDock(const QString &name);
    // Before the window's first paint, a shown dock whose panel loads a
    // library waits: true when it was put off until just after that paint.
    bool buildAfterFirstPaint(const QString &name);
    // The window lets go of its widgets: no stand-in is built any more.
    void dropUnbuiltDocks() { m_unbuiltDocks.clear(); }
    void bindWorkspace(app::workspace::Workspace *workspace);
    void commitEdits();
    // Shows the object in the module dock of its kind; false when no module
    // shows that kind.
    bool showObject(core::foundation::ContentId id, core::content::ObjectKind kind);
    // Every module dock builds its panel, and every module's own test passes.
    bool selfTest();

    // frame::ModuleContext
    app::workspace::Workspace *workspace() const override;
    app::settings::Settings *settings() const override;
    QWidget *dialogParent() const override;
    frame::WindowCommands &commands() override;
    app::workspace::ProjectSession *session() const override;
    QToolBar *dockToolBar(const QString &dock) override;
    std::optional<QString> runWithProgress(
        const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work) override;
    void registerToolBar(QToolBar *toolBar, const QString &id, const QString &title) override;
    std::map<QString, QAction *> addPaneMenus(QToolBar *toolBar, const QString &pane) override;
    void addPaneKeys(QAbstractItemView *view, const QString &name) override;
    void registerShortcut(
        const QString &commandId, const QString &label, QAction *action, const QKeySequence &keys) override;
    void refreshWhenShown(const QString &dock, const std::function<void()> &refresh) override;
    QAction *commandAction(const QString &id) const override;
    core::foundation::ContentId currentDocument() const override;
    void setCurrentDocument(core::foundation::ContentId id) override;
    void addObjectEntries(QMenu &menu, core::foundation::ContentId id) override;
    void toggleObjectPin(core::foundation::ContentId id) override;
    std::vector<frame::LanguagePageContribution> languagePages() const override
    {
        return m_contributions.languagePages;
    }
    ads::CDockManager *dockManager() const override;
    void raiseDock(const QString &name) override;
    void showStatus(const QString &message, int timeoutMs) override;
    void bindWhenShown(const QString &dock, app::workspace::Workspace *workspace,
        const std::function<void(app::workspace::Workspace *)> &bind) override;
    void bindNow(const QString &dock) override;
    QWidget *panel(const QString &dock) override;
    bool backUpProject() override;
    bool backUpProjectQuietly() override;
    bool saveProjectQuietly() override;
    void secureUnsavedWork() override;
    AssistantTools assistantTools() const override;
    app::ai::ApiKeyService *apiKeyStorage() override;
    const std::vector<app::ai::PromptCommand> *pluginPromptCommands() const override;
    const plugin::WindowContributionRegistry *pluginContributions() const override;
    void setAssistantBusy(bool busy) override;
    void commitPendingEdits() override;
    void rebindReloaded(core::foundation::ContentId documentToSelect) override;
    void objectsTakenIn() override;
    void audiencesChanged() override;
    void librariesRemounted() override;
    void addStatusWidget(QWidget *widget) override;

private:
    QMainWindow &m_window;
    HostWindow &m_parts;
    frame::NavigationService *m_navigation = nullptr;
    std::vector<std::unique_ptr<frame::WindowModule>> m_modules;
    frame::ModuleContributions m_contributions;
    // The factories of the module docks not built yet, by dock name.
    struct UnbuiltDock
    {
        std::function<QWidget *()> create;
        bool scrollsItself = false;
        bool afterFirstPaint = false;
    };
    std::map<QString, UnbuiltDock> m_unbuiltDocks;
    bool m_firstPaintWatched = false;
    bool m_painted = false;
    std::vector<QString> m_docksAfterFirstPaint;
    // The docks whose panels are built on the first idle turns after the
    // first paint, in declaration order.
    std::vector<QString> m_docksWhenIdle;
    // Builds the first of those still unbuilt, and queues the next turn's.
    void buildNextWhenIdle();
};

} // namespace iw::desktop::shell
