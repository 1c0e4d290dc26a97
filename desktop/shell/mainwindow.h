#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "desktop/plugin/windowcontributionregistry.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtWidgets/QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QMenu;
class QShortcut;
class QToolBar;
class QTextBrowser;
class QTreeView;

namespace ads {
class CDockAreaWidget;
class CDockManager;
class CDockWidget;
} // namespace ads

namespace iw::app::document {
class DocumentTreeModel;
}
namespace iw::app::entity {
class CodexTreeModel;
}
namespace iw::app::settings {
class Settings;
}
namespace iw::app::workspace {
class AutosaveController;
class Workspace;
} // namespace iw::app::workspace
namespace iw::desktop::plugin {
class DesktopPluginContext;
}
namespace iw::desktop::timeline {
class TimelinePanel;
}

namespace iw::desktop::shell {

class FormattingTarget;
class PendingPanel;
class ShortcutRegistry;
class ToolbarRegistry;

// The desktop program's only top-level window: the dock manager with every
// panel of the catalogue (dockcatalogue.h), the status bar, and the one open
// workspace, which it owns and replaces whole when another project is
// opened; bindWorkspace then re-targets every part that points at it.
// Panels never call each other: the window connects them as it creates them.
// Its members are defined in several files by concern (construction and
// teardown here in mainwindow.cpp, the docks in mainwindow_docks.cpp, the
// project and its binding in mainwindow_project.cpp, the menus and their
// commands in mainwindow_menus.cpp, the editor tool bar and editor modes in
// mainwindow_editor.cpp, the timeline panel and its edits in
// mainwindow_timeline.cpp, the self-test in mainwindow_selftest.cpp).
// GUI thread only.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opening projects. Each blocks until the project is read.
    //
    // Replaces the open project by the one at the path (a folder or a
    // single file); on failure nothing changes and the error says why.
    core::foundation::Result<void> openProjectPath(const QString &path);
    // Opens the project named on the command line; a path that does not
    // exist, or a project that does not open, is shown in a warning and gives
    // false.
    bool openStartupProject(const QString &path);
    // Opens the first entry of the recent projects unless the writer turned
    // reopening off ("general/reopenLast" exactly "false").
    void reopenLastProject();
    // On the first run ("onboarding/welcomed" not true) marks the welcome as
    // given and opens the per-user copy of the sample project, made on first
    // use, so a new writer starts in a world to look around.
    void showWelcomeOnFirstRun();

    // Replaces the workspace and re-targets every part of the window at it.
    void setWorkspace(std::unique_ptr<app::workspace::Workspace> workspace);
    // Re-targets the tool registry, the tree models, every panel, the
    // audience box, the autosave controller and the modified mark at the
    // current workspace; called after the workspace member was replaced.
    void bindWorkspace();
    // Keeps the window's modified mark in step with the workspace's undo
    // stack, and sets it now.
    void bindModifiedObserver();

    // Shows the object in the panel of its kind: an entity in the codex
    // tree, a document in the documents tree. False when it is not shown
    // there.
    bool navigateToObject(core::foundation::ContentId id);
    bool navigateToEntity(core::foundation::ContentId id);
    // Navigates to the first object, by name, whose name contains the text
    // (any letter case); false when none does.
    bool selectObjectForCapture(const QString &text);

    // Re-reads the project into every view after a change made outside the
    // panels (an undo, a plug-in command), keeping the current selections
    // that still exist.
    void refreshViews();
    // Edit > Undo and Redo: a focused text field with its own history takes
    // them; otherwise the project's undo stack, followed by refreshViews.
    void undo();
    void redo();
    // Enters or leaves distraction-free mode: only the editor dock, full
    // screen, Escape leaves.
    void toggleDistractionFree();
    bool isDistractionFree() const { return m_distractionFree; }

    // The editor the formatting tool bar and the editor modes drive (not
    // owned; null while there is none, when they only store the modes).
    // Applies the editor settings to it.
    void setFormattingTarget(FormattingTarget *editor);
    // Sets the check state of the tool bar's checkable buttons from the
    // format at the editor's cursor.
    void updateFormatActions();
    // The View menu's editor modes: stored ("true"/"false") and applied.
    void setPageLayoutView(bool on);
    void setMarkdownSourceMode(bool on);
    // Reads the editor keys into the editor, the View menu's mode toggles
    // and the word-count label.
    void applyEditorSettings();
    QToolBar *editorToolBar() const { return m_editorToolBar; }

    // Checks every dock and panel and logs each finding with the prefix
    // "selftest: "; the number of checks when all passed, else 0.
    int runSelfTest();

    app::workspace::Workspace &workspace() const { return *m_workspace; }
    app::settings::Settings &settings() const { return *m_settings; }
    ads::CDockManager *dockManager() const { return m_dockManager; }
    // The dock of that object name, or null.
    ads::CDockWidget *dock(const QString &objectName) const;
    // The widget a dock shows (its panel), or null.
    QWidget *panel(const QString &objectName) const;
    app::entity::CodexTreeModel *codexModel() const { return m_codexModel; }
    app::document::DocumentTreeModel *documentModel() const { return m_documentModel; }
    QTreeView *codexTree() const { return m_codexTree; }
    QTreeView *documentsTree() const { return m_documentsTree; }
    QTreeView *outlineView() const { return m_outlineView; }
    timeline::TimelinePanel *timelinePanel() const { return m_timelinePanel; }
    QComboBox *audienceCombo() const { return m_audienceCombo; }
    app::workspace::AutosaveController *autosaveController() const { return m_autosave; }
    app::mcp::McpServer *toolRegistry() const { return m_mcpServer.get(); }
    plugin::DesktopPluginContext *pluginContext() const { return m_pluginContext; }
    ShortcutRegistry *shortcutRegistry() const { return m_shortcuts; }
    ToolbarRegistry *toolbarRegistry() const { return m_toolbars; }
    core::foundation::ContentId currentDocument() const { return m_currentDocument; }
    core::foundation::ContentId currentEntity() const { return m_currentEntity; }
    core::foundation::CategoryId currentCategory() const { return m_currentCategory; }

protected:
    // Asks before unsaved changes are let go; geometry is kept for the next
    // start.
    void closeEvent(QCloseEvent *event) override;

private:
    void seedDefaultCategories();
    void addWelcomeDocument();
    void createDocks();
    // The dock of the manager with the untranslated object name, the
    // translated title as its title and accessible name, and the widget in
    // the library's automatic scroll-area mode.
    ads::CDockWidget *makeDock(const char *name, QWidget *widget);
    QWidget *createCodexPane();
    QWidget *createDocumentsPane();
    void createOutlineView();
    // The timeline panel with its edits wired to the undo stack.
    QWidget *createTimelinePanel();
    void placeDocks();
    // The plug-in panels as tabs of the target area.
    void mountPluginPanels(ads::CDockAreaWidget *target);
    void connectAutosave();
    void applyAutosaveSettings();
    void rebuildMcpServer();
    void rebuildAudienceCombo();
    void updateWordCount(int count);
    void showCodexRow(const QModelIndex &index);
    void showDocumentRow(const QModelIndex &index, bool keepWhenNull);
    void restoreGeometryFromSettings();
    // A tool-bar button with a tool tip that names its shortcut.
    QAction *addToolBarButton(QToolBar *toolBar, int iconId, const QString &text, const QString &toolTip,
        const QKeySequence &shortcut, std::function<void()> onTrigger);
    // A tool-bar button that opens the returned (empty) menu.
    QMenu *addToolBarMenuButton(QToolBar *toolBar, const QString &text);
    // Lets the writer hide the tool bar's titled buttons ("a0", "a1", ...).
    void registerPaneToolBar(QToolBar *toolBar, const QString &toolbarId, const QString &title);
    QToolBar *createEditorToolBar();
    void createMenus();
    void createFileAndEditMenus();
    void createViewMenu();
    void createWindowsMenu();
    void createHelpMenu();
    void rebuildRecentMenu();
    void openProjectDialog();
    void openProjectFolderDialog();
    // Opens the project at the path after the writer agreed to let unsaved
    // changes go; failures are shown.
    bool openProjectInteractively(const QString &path);
    // True when the project has no unsaved changes or the writer agreed to
    // let them go.
    bool confirmDiscardChanges();
    void routeUndo(bool backwards);
    void confirmLanguageChange(const QString &code, const QString &name);

    // The in-process tool registry over the current workspace and the
    // changes made through it since it was built.
    std::unique_ptr<app::mcp::McpServer> m_mcpServer;
    app::mcp::McpChangeLog m_changeLog;
    ads::CDockManager *m_dockManager = nullptr;
    // The dock layout as first built.
    QByteArray m_defaultDockState;
    ads::CDockAreaWidget *m_leftArea = nullptr;
    ads::CDockAreaWidget *m_centreArea = nullptr;
    ads::CDockAreaWidget *m_rightArea = nullptr;
    ads::CDockAreaWidget *m_bottomArea = nullptr;
    // The layout saved on entering distraction-free mode.
    QByteArray m_savedDockState;
    bool m_distractionFree = false;
    QString m_dockStyleSheet;
    app::settings::Settings *m_settings = nullptr;
    plugin::WindowContributionRegistry m_contributions;
    app::plugin::PluginHost m_pluginHost;
    plugin::DesktopPluginContext *m_pluginContext = nullptr;
    ShortcutRegistry *m_shortcuts = nullptr;
    ToolbarRegistry *m_toolbars = nullptr;
    app::workspace::Workspace *m_workspace = nullptr;
    app::workspace::AutosaveController *m_autosave = nullptr;
    app::entity::CodexTreeModel *m_codexModel = nullptr;
    app::document::DocumentTreeModel *m_documentModel = nullptr;
    QTextBrowser *m_markdownPreview = nullptr;
    QLabel *m_wordCountLabel = nullptr;
    QComboBox *m_audienceCombo = nullptr;
    QTreeView *m_documentsTree = nullptr;
    QTreeView *m_outlineView = nullptr;
    QTreeView *m_codexTree = nullptr;
    timeline::TimelinePanel *m_timelinePanel = nullptr;
    // The docks by object name, and the panels that wait for their own
    // widgets (each shows an empty state and follows the workspace).
    std::map<QString, ads::CDockWidget *> m_docks;
    std::map<QString, PendingPanel *> m_pendingPanels;
    QMenu *m_recentMenu = nullptr;
    QAction *m_distractionFreeAction = nullptr;
    QShortcut *m_escapeShortcut = nullptr;
    QAction *m_pageViewAction = nullptr;
    QAction *m_sourceModeAction = nullptr;
    FormattingTarget *m_editor = nullptr;
    QToolBar *m_editorToolBar = nullptr;
    // The checkable formatting buttons and the state each shows.
    std::vector<std::pair<QAction *, int>> m_formatActions;
    core::foundation::ContentId m_currentDocument;
    core::foundation::ContentId m_currentEntity;
    core::foundation::CategoryId m_currentCategory;
};

} // namespace iw::desktop::shell
