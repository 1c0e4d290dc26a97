#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "desktop/frame/editorsession.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/shell/audienceview.h"
#include "desktop/shell/dockcatalogue.h"
#include "desktop/shell/modulehost.h"
#include "desktop/shell/panecommands.h"
#include "desktop/shell/projectlifecycle.h"
#include "desktop/shell/startingpoints.h"
#include "desktop/shell/windowselftest.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtWidgets/QMainWindow>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractItemView;
class QAction;
class QCloseEvent;
class QTimer;
class QToolButton;
class QComboBox;
class QLabel;
class QMenu;
class QShowEvent;
class QSplitter;
class QToolBar;
class QThread;
class QTreeView;

namespace ads {
class CDockAreaWidget;
class CDockManager;
class CDockWidget;
} // namespace ads

namespace iw::core::undo {
class Command;
}
namespace iw::app::document {
class DocumentTreeModel;
}
namespace iw::core::content {
class ContentObject;
}
namespace iw::core::document {
class Document;
// int, as a scoped enum's is by default: lupdate loses its place after
// an opaque declaration that names the type, and files that include it
// would then get translation contexts without their namespace.
enum class DocumentKind;
} // namespace iw::core::document
namespace iw::app::events {
struct ObjectChanges;
}
namespace iw::app::entity {
class CodexTreeModel;
}
namespace iw::core::taxonomy {
class Field;
class Taxonomy;
} // namespace iw::core::taxonomy
namespace iw::app::settings {
class Settings;
struct Theme;
} // namespace iw::app::settings
namespace iw::app::workspace {
class AutosaveController;
class ProjectSession;
class RecoveryState;
class Workspace;
} // namespace iw::app::workspace
namespace iw::app::mcp {
class McpServer;
}
namespace iw::desktop::frame {
class NavigationService;
}

namespace iw::desktop::shell {

using frame::WindowCommands;

class Appearance;
class DockChrome;
class PanelFollowing;
class PendingPanel;
class Preferences;
class ProjectTools;
class CancelledWorkers;
class ShortcutRegistry;
class ObjectMenuEntries;
class RecentProjects;
class ToolbarRegistry;
class UndoRouting;
class UpdateCheck;
class WindowPlugins;

// The desktop program's only top-level window: the dock manager with every
// panel of the catalogue (dockcatalogue.h), the status bar, and the one open
// workspace, which its session owns and its project lifecycle
// (projectlifecycle.h) replaces whole when another project is opened;
// bindWorkspace then re-targets every part that points at it.
// Panels never call each other: the window connects them as it creates them.
// Its members are defined in several files by concern (construction,
// teardown and the binding of the project here in mainwindow.cpp, the docks
// in mainwindow_docks.cpp, the menus and their commands in mainwindow_menus.cpp,
// the panes' menus and keys in mainwindow_panes.cpp,
// the dock layout, perspectives and the new layout's offer in
// mainwindow_layout.cpp, navigation and the refresh of every view in
// mainwindow_navigation.cpp).
// GUI thread only.
class MainWindow : public QMainWindow, private HostWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    // The same, with the plug-ins of that folder (made absolute) instead of
    // the "plugins" folder beside the program.
    MainWindow(const QString &pluginFolder, QWidget *parent);
    // The same with these modules after the built-in ones
    // (windowmodules.h): their docks, commands and menu entries join the
    // window's as a built-in module's do.
    MainWindow(const QString &pluginFolder, const std::vector<ModuleFactory> &extraModules, QWidget *parent);
    ~MainWindow() override;

    // The open project's life: opening, saving, backups, the title
    // (projectlifecycle.h). The window's own entry points to it follow.
    ProjectLifecycle &projectLifecycle() const override { return *m_life; }
    core::foundation::Result<void> openProjectPath(const QString &path) { return m_life->openProjectPath(path); }
    void loadProject(const QString &path) { m_life->loadProject(path); }
    bool openStartupProject(const QString &path) { return m_life->openStartupProject(path); }
    bool waitForProjectLoad() { return m_life->waitForProjectLoad(); }
    void handleLaunchRequest(const QString &projectPath) { m_life->handleLaunchRequest(projectPath); }
    void saveProject() { m_life->saveProject(); }
    bool backUpProject(bool quiet) { return m_life->backUpProject(quiet); }
    // Commits every open in-place edit into the model.
    void commitPendingEdits() override;

    // The recent projects and File › Open Recent (recentprojects.h); its
    // entries open through ProjectLifecycle::confirmAndOpenProject.
    RecentProjects &recentProjects() const { return *m_recentProjects; }

    // The welcome, the sample project and new projects (startingpoints.h).
    void showWelcomeOnFirstRun() { m_start->showWelcomeOnFirstRun(); }
    void showWelcome() { m_start->showWelcome(); }
    void openSampleProject() { m_start->openSampleProject(); }
    void newProject() { m_start->newProject(); }
    static QString templatesFolder() { return StartingPoints::templatesFolder(); }
    // The project command of that id ("file.open", "file.save", ...), or
    // null; the menus and the shortcut registry take these.
    QAction *projectAction(const QString &id) const { return commandAction(id); }

    // Replaces the workspace and re-targets every part of the window at it.
    void setWorkspace(std::unique_ptr<app::workspace::Workspace> workspace);
    // Re-targets the tool registry, the tree models, every panel, the
    // audience box, the autosave controller and the modified mark at the
    // current workspace; called after the workspace member was replaced.
    void bindWorkspace();
    // Keeps the window's modified mark in step with the workspace's undo
    // stack, and sets it now.
    void bindModifiedObserver();
    // The title's "*": unsaved steps, or typing not yet committed.
    void updateModifiedMark();
    // Whether a command leaves the editor's typing where it is: undo and
    // redo (which take the text's own history first), the find bar and the
    // editor's own insertions, which are typing themselves.
    static bool keepsTypingPending(const QString &commandId);

    // Shows the object in the panel of its kind: an entity in the codex
    // tree, a document in the documents tree. False when it is not shown
    // there.
    bool navigateToObject(core::foundation::ContentId id) override;
    bool navigateToEntity(core::foundation::ContentId id);
    // Navigates to the first object, by name, whose name contains the text
    // (any letter case); false when none does.
    bool selectObjectForCapture(const QString &text);

    // Tells what changed behind the undo stack's back, then brings the
    // views a change concerned up to date at once instead of on the next
    // turn of the event loop.
    void catchUpPanels();
    // Shows the dock of that object name and makes it the current tab of its
    // area; an unknown name changes nothing.
    void raiseDock(const QString &objectName) override;

    // The window layout (mainwindow_layout.cpp). The first show applies the
    // column proportions, keeps that arrangement as the default, loads the
    // perspectives (making the built-in ones when none are stored) and
    // restores the layout saved at the last close; docks the saved layout
    // does not know are put back, closed, beside the docks of their place.
    void restoreLayout();
    // Writes "window/geometry" and, once the window was shown,
    // "window/dockState".
    void saveWindowState();
    // "Writing", "Planning" and "Editing", made from the default layout
    // without showing their docks, stored with any others.
    void createBuiltInPerspectives();
    void rebuildPerspectivesMenu();
    // View > Perspectives > Save Current Layout As… and Delete Perspective….
    void savePerspective();
    void deletePerspective();
    void showAllPanels();
    void resetLayout();
    QMenu *perspectivesMenu() const { return m_perspectivesMenu; }
    // Sizes the splitter's parts in these proportions of its length, the
    // last part taking what truncation left over; nothing when the splitter
    // is null, the counts differ, or the length or the sum is not positive.
    static void applySplitterRatios(QSplitter *splitter, const QList<int> &ratios);
    // The object names of the docks the Windows menu lists, in menu order
    // (a dock listed twice appears twice).
    QStringList windowsMenuDocks() const;
    // Edit › Undo and Redo (undorouting.h).
    void undo();
    void redo();
    void updateUndoActions();

    // Puts the editor keys into effect: the editor session's, and the
    // word-count label.
    void applyEditorSettings();
    // The editor's format tool bar (its session's) and its find bar, null
    // until made.
    QToolBar *editorToolBar() const;

    // Menu commands by id (the ids of menutable.h). The menus look a command
    // up when an entry is triggered: setCommand plugs one in (or replaces
    // it) at any time and enables its entry; an entry without a command is
    // disabled and its tool tip says it is not available yet.
    void setCommand(const QString &id, std::function<void()> run) override;
    bool hasCommand(const QString &id) const { return m_commands.isDefined(id); }
    // The menu action of the command id, or null.
    QAction *commandAction(const QString &id) const override;
    QToolBar *mainToolBar() const { return m_mainToolBar; }

    // The update check (updatecheck.h); scheduleUpdateCheck is its check
    // at start-up.
    UpdateCheck &updateCheck() const { return *m_updateCheck; }
    void scheduleUpdateCheck();

    // The look the writer chose (appearance.h).
    Appearance &appearance() const { return *m_appearance; }
    void offerNewDefaultLayout();

    void updateWordCountLabel(int words);
    // The "View as" chooser (audienceview.h).
    void rebuildAudienceCombo() { m_audience->rebuild(); }

    // The entries object context menus share (objectmenuentries.h).
    ObjectMenuEntries &objectMenuEntries() const override { return *m_objectMenuEntries; }

    // Edit › Preferences… and where the AI service key is kept
    // (preferences.h).
    Preferences &preferences() const override { return *m_preferences; }

    // The self-test of this window (windowselftest.h).
    WindowSelfTest selfTest();
    QWidget *findReplaceBar() const;

    app::workspace::Workspace &workspace() const { return *m_workspace; }
    // The owner of the open project, which tells when it goes.
    app::workspace::ProjectSession &session() const override { return *m_session; }
    app::settings::Settings &settings() const { return *m_settings; }
    ads::CDockManager *dockManager() const override { return m_dockManager; }
    // The dock of that object name, or null.
    ads::CDockWidget *dock(const QString &objectName) const override;
    // The widget a dock shows (its panel; a module's is built now if it was
    // not), or null.
    QWidget *panel(const QString &objectName) const override;
    // The window's module of that type, or null.
    template <typename Module> Module *module() const { return m_moduleHost->module<Module>(); }
    // The codex module's tree and its model (frame::CodexTree), the tree
    // null until its dock is made.
    app::entity::CodexTreeModel *codexModel() const { return m_codexModel; }
    app::document::DocumentTreeModel *documentModel() const { return m_documentModel; }
    QTreeView *codexTree() const;
    // The manuscript's trees, null until their docks are made.
    QTreeView *documentsTree() const;
    QTreeView *outlineView() const;
    QComboBox *audienceCombo() const { return m_audience->combo(); }
    app::workspace::AutosaveController *autosaveController() const { return m_life->autosaveController(); }
    // The tool registry the assistant calls (projecttools.h); null while
    // none is built.
    app::mcp::McpServer *toolRegistry() const;
    ShortcutRegistry *shortcutRegistry() const override { return m_shortcuts; }
    ToolbarRegistry *toolbarRegistry() const { return m_toolbars; }
    // The window's commands by id: each part of the window defines the
    // commands it builds here, and the pane menus and keys run them.
    WindowCommands &commands() override { return m_commands; }
    // Where the modules ask for an object to be shown.
    frame::NavigationService &navigation() const { return *m_navigation; }
    // The Windows menu's groups with the docks of every module of this
    // window.
    std::vector<DockGroup> windowsMenuGroups() const { return m_moduleHost->windowsMenuGroups(); }
    core::foundation::ContentId currentDocument() const override { return m_currentDocument; }
    // What is current in the codex (the navigation service's).
    core::foundation::ContentId currentEntity() const;
    core::foundation::CategoryId currentCategory() const;

Q_SIGNALS:
    // The project's files were loaded or written by this window (a load, a
    // save, an autosave, a Save As): whoever watches them re-arms here.
    void projectFilesWritten();

protected:
    // Refuses while the assistant applies changes; asks Save, Discard or
    // Cancel about unsaved changes and stays open unless they are saved or
    // let go; geometry is kept for the next start.
    void closeEvent(QCloseEvent *event) override;
    // The first show runs restoreLayout.
    void showEvent(QShowEvent *event) override;

private:
    void createDocks();
    // The dock of the manager with the untranslated object name, the
    // translated title (the catalogue's, or the module's own) as its title
    // and accessible name, and the widget in
    // a scroll area of the library's unless it scrolls by itself.
    ads::CDockWidget *makeDock(
        const char *name, QWidget *widget, bool scrollsItself = false, const QString &moduleTitle = QString()) override;
    void placeDocks();
    // Docks that a restored layout left without a place (a layout saved
    // before they existed) go back, closed, beside the docks of their
    // place, so the Windows menu opens them docked.
    void placeUnplacedDocks();
    // The editor's side panels bound to the workspace, showing the current
    // document (mainwindow_navigation.cpp).
    void bindEditorPanels();
    // The panels that follow the current document, and through the
    // navigation service the modules' panels.
    void showDocumentInPanels(core::foundation::ContentId id);
    void updateWordCount(int count);
    // The document chosen in the manuscript's trees becomes current, shown
    // in the editor and the panels that follow it.
    void chooseDocument(core::foundation::ContentId id);
    void restoreGeometryFromSettings();
    // The pane's "New ▾" and "More ▾" buttons with their entries (the pane
    // table), added to the tool bar; the entries' actions by command id.
    std::map<QString, QAction *> addPaneMenus(QToolBar *toolBar, const QString &pane) override;
    // The view's focus keys (the pane table), acting only while it has focus.
    void addPaneKeys(QAbstractItemView *view, const QString &name) override;
    // What is current in the named view, for its keys.
    PaneSelection paneSelection(const QString &view) const;
    // Lets the writer hide the tool bar's titled buttons ("a0", "a1", ...).
    void registerPaneToolBar(QToolBar *toolBar, const QString &toolbarId, const QString &title) override;
    // Follows the editor the editor module built with its dock: the status
    // bar's word count, the trees, the modified mark and the Edit menu.
    void connectEditor();
    // The editor module's session once its editor is made, else null.
    frame::EditorSession *editorSession() const;
    void createMenus();
    void registerWindowCommands();
    // The table's rows of these top menus, in table order.
    void addMenuRows(const QStringList &topMenus);
    void createMainToolBar();
    void createFileAndEditMenus();
    void createViewMenu();
    void createAiMenu();
    // A menu of each pane's tool bar, listing all its entries, so what a
    // bar holds is in the menu bar too.
    void createToolBarMenus();
    void createWindowsMenu();
    void createHelpMenu();
    // Rebinds every view to the project the workspace has just reloaded in
    // place; the writer stays where they were.
    void rebindReloaded(core::foundation::ContentId documentToSelect) override;
    // The project commands, plugged into the menus by id.
    void createProjectActions();
    // Joins every run the window started on the pool (the open, the backup,
    // the modules' runs, the end of a replaced project, the cancelled runs):
    // none outlives the window.
    void joinWorkers();
    // Hands the workspace to the session and re-targets every part of the
    // window at it; the workspace it replaced is handed back.
    std::unique_ptr<app::workspace::Workspace> replaceWorkspace(std::unique_ptr<app::workspace::Workspace> workspace);
    // The in-process tool registry over the current workspace.
    std::unique_ptr<ProjectTools> m_tools;
    ads::CDockManager *m_dockManager = nullptr;
    // The dock layout as first built.
    QByteArray m_defaultDockState;
    ads::CDockAreaWidget *m_leftArea = nullptr;
    ads::CDockAreaWidget *m_centreArea = nullptr;
    ads::CDockAreaWidget *m_rightArea = nullptr;
    QString m_dockStyleSheet;
    // Styles the docking library's frame (dockchrome.h); a child.
    DockChrome *m_dockChrome = nullptr;
    app::settings::Settings *m_settings = nullptr;
    // Outlives the parts given its registries (the look, the preferences).
    std::unique_ptr<WindowPlugins> m_plugins;
    // Goes before the child widgets whose actions are bound to it, at a point
    // where nothing triggers them any more.
    WindowCommands m_commands;
    std::unique_ptr<UndoRouting> m_undo;
    ShortcutRegistry *m_shortcuts = nullptr;
    ToolbarRegistry *m_toolbars = nullptr;
    Appearance *m_appearance = nullptr;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<StartingPoints> m_start;
    // The open project's owner; m_workspace is its workspace, followed in
    // replaceWorkspace and the destructor only.
    app::workspace::ProjectSession *m_session = nullptr;
    app::workspace::Workspace *m_workspace = nullptr;
    // The unsaved changes of the bound workspace kept on disk; none for the
    // blank workspace the window starts with.
    app::workspace::RecoveryState *m_recovery = nullptr;
    // The codex tree's (frame::CodexTree).
    app::entity::CodexTreeModel *m_codexModel = nullptr;
    // The manuscript's trees' (frame::DocumentTrees).
    app::document::DocumentTreeModel *m_documentModel = nullptr;
    QLabel *m_wordCountLabel = nullptr;
    std::unique_ptr<AudienceView> m_audience;
    // The docks by object name, and the panels that wait for their own
    // widgets (each shows an empty state and follows the workspace).
    std::map<QString, ads::CDockWidget *> m_docks;
    std::map<QString, PendingPanel *> m_pendingPanels;
    PanelFollowing *m_following = nullptr;
    QMenu *m_perspectivesMenu = nullptr;
    QMenu *m_windowsMenu = nullptr;
    bool m_layoutRestored = false;
    QToolBar *m_mainToolBar = nullptr;
    std::map<QString, QAction *> m_commandActions;
    UpdateCheck *m_updateCheck = nullptr;
    RecentProjects *m_recentProjects = nullptr;
    ObjectMenuEntries *m_objectMenuEntries = nullptr;
    // A child.
    ProjectLifecycle *m_life = nullptr;
    // The panes' tool bars by tool bar id ("format", "timeline", ...).
    std::map<QString, QToolBar *> m_paneToolBars;
    // The shown document's revision when the editor last read or wrote it.
    core::foundation::ContentId m_currentDocument;

    // Runs the work on a worker behind a window-modal progress dialog whose
    // Cancel sets the flag the work polls; the window keeps painting
    // meanwhile. The work's error message (empty on success), or nothing
    // when the writer cancelled.
    std::optional<QString> runWithProgress(
        const QString &label, std::function<QString(const std::atomic_bool &cancelled)> work) override;
    // The threads of cancelled runs still going: joined with the other
    // workers before the window goes.
    std::unique_ptr<CancelledWorkers> m_cancelledRuns;

    // The rest of what the module host asks of the window (HostWindow).
    app::workspace::Workspace *boundWorkspace() const override { return m_workspace; }
    app::settings::Settings *settingsStore() const override { return m_settings; }
    app::workspace::RecoveryState *recoveryState() const override { return m_recovery; }
    void setCurrentDocument(core::foundation::ContentId id) override { m_currentDocument = id; }
    ProjectTools &projectTools() const override { return *m_tools; }
    PanelFollowing &following() const override { return *m_following; }
    AudienceView *audienceView() const override { return m_audience.get(); }
    WindowPlugins &plugins() const override { return *m_plugins; }
    // The feature modules and what they declared (modulehost.h).
    std::unique_ptr<ModuleHost> m_moduleHost;
    frame::NavigationService *m_navigation = nullptr;
};

} // namespace iw::desktop::shell
