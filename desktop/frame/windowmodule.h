#pragma once

#include "core/content/objectkind.h"
#include "core/foundation/id.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QAbstractItemView;
class QAction;
class QKeySequence;
class QMenu;
class QToolBar;
class QWidget;

namespace ads {
class CDockManager;
}

namespace iw::app::ai {
class ApiKeyService;
struct PromptCommand;
} // namespace iw::app::ai
namespace iw::app::mcp {
class McpServer;
struct McpChangeLog;
} // namespace iw::app::mcp
namespace iw::app::settings {
class Settings;
}
namespace iw::app::workspace {
class ProjectSession;
class Workspace;
} // namespace iw::app::workspace
namespace iw::desktop::plugin {
class WindowContributionRegistry;
}

// What a feature adds to the main window, declared in one place by the
// feature's own module: its docks, commands, menu entries, the change events
// it follows and the objects it goes to. The window (the frame) builds its
// dock catalogue, Windows menu, commands, shortcut list, following table and
// navigation from these, so a feature joins the window without the window
// naming its panels.
namespace iw::desktop::frame {

class CodexTree;
class DocumentTrees;
class EditorSession;
class LanguagePage;
class NavigationService;
class WindowCommands;

// Where a dock sits in the first layout. Each place is one area of the
// window: its first dock in declaration order opens it, the others are tabs
// behind that one in the same order.
enum class DockPlace {
    leftUpper,
    leftLower,
    centre,
    rightUpper,
    rightLower,
    bottom,
};

// The window's built-in perspectives, as bits of
// DockContribution::perspectives.
inline constexpr unsigned writingPerspective = 1;
inline constexpr unsigned planningPerspective = 2;
inline constexpr unsigned editingPerspective = 4;

struct DockContribution
{
    // The object name, the untranslated English title: it keys the saved
    // layout, the Windows menu and navigation, so it never changes with the
    // interface language.
    const char *name = nullptr;
    // The untranslated Windows-menu group as the window names its groups
    // ("&Tabletop"); a group the window does not have comes last, under
    // groupTitle. None: the dock is listed under Windows › Other.
    const char *group = nullptr;
    // The translated title and group.
    QString title;
    QString groupTitle;
    DockPlace place = DockPlace::bottom;
    bool startsOpen = false;
    // The visible tab of its area in the first layout.
    bool startsCurrent = false;
    // The panel scrolls by itself and needs no scroll area round it.
    bool scrollsItself = false;
    // Builds the panel, once, when the dock is first shown or its panel is
    // first asked for; the window owns what it returns.
    std::function<QWidget *()> create;
    // The panel is built with the window, not when first shown: its tool
    // bar belongs in the menus and preferences made at start-up.
    bool buildsAtStart = false;
    // The panel's code loads with a library of its own: a saved layout that
    // shows the dock builds it after the window's first paint, not before.
    bool buildsAfterFirstPaint = false;
    // The panel is built soon after start rather than when first needed (its
    // tool bar belongs in the tool bar preferences), yet the first frame
    // does not wait for it while its dock is out of sight: it is built on
    // the window's first idle turns after that frame, one such panel a
    // turn, unless shown or asked for before.
    bool buildsWhenIdle = false;
    // The window's built-in perspectives that show the dock (perspective
    // bits); every other perspective hides it.
    unsigned perspectives = 0;
    // Its place among the docks of its Windows-menu group, lower first;
    // none: after those that have one, in declaration order.
    std::optional<int> groupPosition = std::nullopt;
};

// The declared docks of those names are shown in the perspective (one of
// the perspective bits).
inline void showInPerspective(
    std::vector<DockContribution> &docks, unsigned perspective, std::initializer_list<const char *> names)
{
    for (DockContribution &dock : docks) {
        for (const char *name : names) {
            if (qstrcmp(dock.name, name) == 0)
                dock.perspectives |= perspective;
        }
    }
}

// The declared docks of those names take these places in their
// Windows-menu groups (DockContribution::groupPosition).
inline void placeInGroup(
    std::vector<DockContribution> &docks, std::initializer_list<std::pair<const char *, int>> places)
{
    for (DockContribution &dock : docks) {
        for (const auto &[name, position] : places) {
            if (qstrcmp(dock.name, name) == 0)
                dock.groupPosition = position;
        }
    }
}

struct CommandContribution
{
    // The stable dotted id ("tabletop.rollDice") that menu rows, tool bars
    // and keys name.
    QString id;
    std::function<void()> run;
    // Optional: the command's entries are enabled only while this holds.
    std::function<bool()> enabledWhen;
};

// An entry at the end of one of the window's menus.
struct MenuContribution
{
    // The menu's path as the menu table names it ("view", "file/export").
    const char *menu = nullptr;
    // Translated texts.
    QString text;
    QString toolTip;
    QString commandId;
    // The label in the shortcut preferences; with it the entry's key is
    // rebindable.
    QString shortcutLabel;
    // The default key in Qt's portable text ("Ctrl+Alt+R"), or empty.
    QString keys;
    // A separator goes between the entry and the one before it.
    bool separatorBefore = false;
};

// A pane tool bar the module fills and registers
// (ModuleContext::registerToolBar), mirrored in the menu bar by a menu that
// lists all its entries, so what the bar holds is in the menus too.
struct ToolBarContribution
{
    // The id the tool bar is registered under ("format").
    const char *id = nullptr;
    // The translated title of its menu, with its mnemonic.
    QString menuTitle;
    // Its place among the tool bars' menus, lower first.
    int menuOrder = 0;
    // The dock whose panel fills and registers the bar, when that panel may
    // not be built yet as the menus are made: the menu is there from the
    // start, and opening it builds the panel first.
    const char *dock = nullptr;
};

constexpr std::uint32_t kindBit(core::content::ObjectKind kind)
{
    return std::uint32_t(1) << static_cast<std::uint32_t>(kind);
}

constexpr std::uint32_t kindBits(std::initializer_list<core::content::ObjectKind> kinds)
{
    std::uint32_t bits = 0;
    for (const core::content::ObjectKind kind : kinds)
        bits |= kindBit(kind);
    return bits;
}

// A panel that follows the project's change events: which kinds of object
// (kindBit) concern it, whether category and project-record changes do, and
// what catches it up (run once per turn of the event loop, when its dock is
// in sight).
// Objects of its kinds that were only renamed (see
// app::events::ObjectChanges::renamed) ask less of it: nothing when it
// shows no names (showsNames false); relabel, when given, with the renamed
// ids of any kind in id order, for a panel that changes the names it shows
// in place; refresh otherwise. A panel out of sight is caught up when shown
// again: relabelled with every id renamed meanwhile when nothing else came.
struct FollowingContribution
{
    const char *dock = nullptr;
    std::uint32_t kinds = 0;
    bool categories = false;
    bool records = false;
    std::function<void()> refresh;
    bool showsNames = true;
    std::function<void(const std::vector<core::foundation::ContentId> &)> relabel = nullptr;
};

// The module shows objects of this kind in that dock: navigation builds and
// fills the dock, calls select and raises the dock.
struct NavigationContribution
{
    core::content::ObjectKind kind;
    const char *dock = nullptr;
    std::function<void(core::foundation::ContentId)> select;
};

// A page of the language editor, which the languages' module builds with
// every page the modules declared (ModuleContext::languagePages). The
// editor's own pages take the orders 10 (Phonology), 20, ... 100
// (Reference Grammar), in the order they show.
struct LanguagePageContribution
{
    // A stable id by which the editor finds the page ("writingSystem").
    QString id;
    // The translated tab title.
    QString title;
    // The tab goes after the editor's own pages of the same or a lower
    // order, and after the contributed pages of a lower order or of the
    // same order declared before it.
    int order = 0;
    // Builds the page, once, with the editor, which owns it.
    std::function<LanguagePage *()> create;
};

// What the modules declared, in declaration order.
struct ModuleContributions
{
    std::vector<DockContribution> docks;
    std::vector<CommandContribution> commands;
    std::vector<MenuContribution> menuEntries;
    std::vector<FollowingContribution> following;
    std::vector<NavigationContribution> navigation;
    std::vector<ToolBarContribution> toolBars;
    std::vector<LanguagePageContribution> languagePages;
    // The window's document editor, given by the one module that holds it;
    // null while none does.
    EditorSession *editorSession = nullptr;
    // The manuscript's trees, given by the one module that holds them; null
    // while none does.
    DocumentTrees *documentTrees = nullptr;
    // The codex tree and its model, given by the one module that holds
    // them; null while none does.
    CodexTree *codexTree = nullptr;
};

// What the window offers its modules. Not owned by a module; it outlives
// every module of its window.
class ModuleContext
{
public:
    virtual ~ModuleContext() = default;

    // The open workspace, or null while none is.
    virtual app::workspace::Workspace *workspace() const = 0;
    virtual app::settings::Settings *settings() const = 0;
    // The parent of the module's dialogs.
    virtual QWidget *dialogParent() const = 0;
    virtual WindowCommands &commands() = 0;
    virtual NavigationService &navigation() = 0;
    // The window's project session, which tells when the project is about to
    // close (a modeless dialog on it lets go of it then); null without a
    // window.
    virtual app::workspace::ProjectSession *session() const { return nullptr; }
    // The tool bar over a dock's panel, made on first asking; null without
    // a window.
    virtual QToolBar *dockToolBar(const QString &dock)
    {
        static_cast<void>(dock);
        return nullptr;
    }
    // Runs the work on a worker behind a window-modal progress dialog whose
    // Cancel sets the flag the work polls; the window keeps painting
    // meanwhile. The work's error message (empty on success), or nothing
    // when the writer cancelled (or there is no window to run it in).
    virtual std::optional<QString> runWithProgress(
        const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work)
    {
        static_cast<void>(label);
        static_cast<void>(work);
        return std::nullopt;
    }
    // A filled tool bar joins the window's tool bar preferences under that
    // id and title, and the menu bar through the menu its module declared
    // for it (ToolBarContribution).
    virtual void registerToolBar(QToolBar *toolBar, const QString &id, const QString &title)
    {
        static_cast<void>(toolBar);
        static_cast<void>(id);
        static_cast<void>(title);
    }
    // The pane's "New ▾" and "More ▾" buttons with the entries the window's
    // pane table gives it ("manuscript"), added to the tool bar; the
    // entries' actions by command id. Nothing without a window.
    virtual std::map<QString, QAction *> addPaneMenus(QToolBar *toolBar, const QString &pane)
    {
        static_cast<void>(toolBar);
        static_cast<void>(pane);
        return {};
    }
    // The view's focus keys of the pane table ("documents", "outline"),
    // each acting only while the view has focus.
    virtual void addPaneKeys(QAbstractItemView *view, const QString &name)
    {
        static_cast<void>(view);
        static_cast<void>(name);
    }
    // The action's key works anywhere in the window, and the writer may
    // rebind it in the shortcut preferences under that label.
    virtual void registerShortcut(
        const QString &commandId, const QString &label, QAction *action, const QKeySequence &keys)
    {
        static_cast<void>(commandId);
        static_cast<void>(label);
        static_cast<void>(action);
        static_cast<void>(keys);
    }
    // Runs the refresh now, or, when the dock is out of sight in a window
    // that is up, when it is next shown (unless a bind waits for it, which
    // fills the panel from scratch then).
    virtual void refreshWhenShown(const QString &dock, const std::function<void()> &refresh)
    {
        static_cast<void>(dock);
        refresh();
    }
    // The window's action of a command id, whose check mark its menus show,
    // or null before the menus are made (or without a window).
    virtual QAction *commandAction(const QString &id) const
    {
        static_cast<void>(id);
        return nullptr;
    }
    // The document current in the window's trees, which its editor shows;
    // null while none is (or without a window). Setting it shows nothing:
    // the caller shows the document itself.
    virtual core::foundation::ContentId currentDocument() const { return {}; }
    virtual void setCurrentDocument(core::foundation::ContentId id) { static_cast<void>(id); }
    // The entries every object's menu shares (visibility, AI exclusion,
    // lock) for that object, added to the menu; nothing without a window.
    virtual void addObjectEntries(QMenu &menu, core::foundation::ContentId id)
    {
        static_cast<void>(menu);
        static_cast<void>(id);
    }
    // Pins an unpinned object, unpins a pinned one: one step.
    virtual void toggleObjectPin(core::foundation::ContentId id) { static_cast<void>(id); }
    // The language editor's pages every module declared, in declaration
    // order; none without a window.
    virtual std::vector<LanguagePageContribution> languagePages() const { return {}; }
    // The window's dock manager, whose layout a walk through the docks
    // saves and gives back; null without a window.
    virtual ads::CDockManager *dockManager() const { return nullptr; }
    // Shows the dock and makes it the current tab of its area.
    virtual void raiseDock(const QString &name) = 0;
    virtual void showStatus(const QString &message, int timeoutMs) = 0;
    // Binds a panel to the workspace now, or, when its dock is out of sight
    // in a window that is up, binds it to nothing now and to the window's
    // workspace when the dock is shown: a panel that lays out the whole
    // project does so when the writer looks at it.
    virtual void bindWhenShown(const QString &dock, app::workspace::Workspace *workspace,
        const std::function<void(app::workspace::Workspace *)> &bind)
        = 0;
    // A bind that waits for the dock to be shown happens now (before the
    // module shows something in a panel out of sight).
    virtual void bindNow(const QString &dock) { static_cast<void>(dock); }
    // The dock's panel, built now if it was not yet, without showing the
    // dock; null when the dock has none (or without a window).
    virtual QWidget *panel(const QString &dock)
    {
        static_cast<void>(dock);
        return nullptr;
    }
    // A time-stamped backup of the project's folder, written now; false
    // (the writer told why) without a project folder or when it could not be
    // written, or without a window.
    virtual bool backUpProject() { return false; }
    // The same, without a message on failure.
    virtual bool backUpProjectQuietly() { return false; }
    // Saves the project where it is, without asking; a failure is reported
    // to the writer and the project stays modified. False when nothing was
    // saved (no save location, a failure, or no window).
    virtual bool saveProjectQuietly() { return false; }
    // Before something that may hang or take the window down (a script):
    // the editor's text reaches the project and the unsaved changes the
    // recovery file; a failure to write is shown in the status bar.
    virtual void secureUnsavedWork() = 0;
    // The editor's typing and a value still being typed in a panel reach
    // the project.
    virtual void commitPendingEdits() { }
    // The workspace reloaded the project in place: every view is bound to
    // it again, the writer staying where they were, and the document is
    // selected (null: the editor's own).
    virtual void rebindReloaded(core::foundation::ContentId documentToSelect) { static_cast<void>(documentToSelect); }
    // Another program's changes were taken in object by object (the views
    // learnt of them from the project's events): what does not follow the
    // events catches up, and the project's history went with them.
    virtual void objectsTakenIn() { }
    // The project's audiences were edited: the window's audience views are
    // rebuilt.
    virtual void audiencesChanged() { }
    // The project's libraries were mounted again: every view that shows
    // library objects reads them again.
    virtual void librariesRemounted() { }

    // The tools the assistant may call on the open project: the registry
    // (null while no project is open), which registry it is (a new one is
    // made for every project bound) and the log its changing calls write.
    struct AssistantTools
    {
        app::mcp::McpServer *registry = nullptr;
        quint64 generation = 0;
        const app::mcp::McpChangeLog *changes = nullptr;
    };
    virtual AssistantTools assistantTools() const { return {}; }
    // Where the AI key is kept; null without a window.
    virtual app::ai::ApiKeyService *apiKeyStorage() { return nullptr; }
    // The prompt commands the plug-ins add; null without a window.
    virtual const std::vector<app::ai::PromptCommand> *pluginPromptCommands() const { return nullptr; }
    // Everything the plug-ins add to the window; null without a window.
    virtual const plugin::WindowContributionRegistry *pluginContributions() const { return nullptr; }
    // While the assistant changes the project, the window neither closes
    // nor replaces it.
    virtual void setAssistantBusy(bool busy) { static_cast<void>(busy); }
    // A widget that stays at the right of the window's status bar, which
    // takes it over.
    virtual void addStatusWidget(QWidget *widget) { static_cast<void>(widget); }
};

// One feature's part of the window. Made by the window with its context,
// asked once for its contributions before the docks are made, and told of
// each workspace bound. GUI thread only.
class WindowModule
{
public:
    explicit WindowModule(ModuleContext &context) : m_context(context) { }
    virtual ~WindowModule() = default;
    WindowModule(const WindowModule &) = delete;
    WindowModule &operator=(const WindowModule &) = delete;

    virtual void contribute(ModuleContributions &into) = 0;
    // The window made every dock, with the panels built at start: the
    // place for a module to join the panels another module built then.
    virtual void docksMade() { }
    // The window bound a workspace, replaced it, or closed it (null). Panels
    // not built yet need nothing: they are built on the bound one.
    virtual void bindWorkspace(app::workspace::Workspace *workspace) { static_cast<void>(workspace); }
    // Before the project is saved or closed: edits a panel still holds reach
    // the project.
    virtual void commitEdits() { }
    // A project was opened and bound (not the blank one the window starts
    // with): the place for a module's one-time question about it.
    virtual void projectOpened() { }
    // A folder project was just read from that folder on a worker and is
    // bound next: work on its files may start beside the binding.
    virtual void projectRead(const QString &folder) { static_cast<void>(folder); }
    // A save of the window met another program's save and took its changes
    // in: object by object, or the project replaced whole in place. keptBoth
    // lists the files (relative paths) where the merge kept both sides, of
    // which the writer is told.
    virtual void saveMergedOutsideChanges(bool replaced, const QStringList &keptBoth)
    {
        static_cast<void>(replaced);
        static_cast<void>(keptBoth);
    }
    // The writer asked to review the other program's changes a save met.
    virtual void outsideChangesReviewAsked() { }
    // The window goes: what the module runs on the pool ends first, or is
    // dropped if it has not started.
    virtual void joinWorkers() { }
    // The module's part of the window's self-test; false (with a warning
    // logged) on a fault.
    virtual bool selfTest() { return true; }

protected:
    ModuleContext &context() const { return m_context; }

private:
    ModuleContext &m_context;
};

// Binds a built panel to the workspace through ModuleContext::bindWhenShown;
// a panel not built (or gone) needs nothing.
template <typename Panel>
void bindPanelWhenShown(
    ModuleContext &context, const char *dock, const QPointer<Panel> &panel, app::workspace::Workspace *workspace)
{
    if (!panel)
        return;
    context.bindWhenShown(QString::fromLatin1(dock), workspace, [panel](app::workspace::Workspace *bound) {
        if (panel)
            panel->setWorkspace(bound);
    });
}

} // namespace iw::desktop::frame
