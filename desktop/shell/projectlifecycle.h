#pragma once

#include "app/workspace/workspace.h"
#include "core/foundation/result.h"
#include "desktop/frame/poolrun.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QMainWindow;

namespace iw::app::settings {
class Settings;
}
namespace iw::app::workspace {
class AutosaveController;
class ProjectSession;
class Workspace;
} // namespace iw::app::workspace

namespace iw::desktop::shell {

class RecentProjects;

// The open project's life in the window: opening on a worker thread,
// adopting what was read and retiring the project it replaced, the three
// saves, the autosave, backups, the question about unsaved changes, the
// window's title and the hand-off of a second launch. The project is the session's; binding the
// window's parts to it, and telling the modules, is the window's, asked
// through WindowSteps. GUI thread only.
class ProjectLifecycle : public QObject
{
    Q_OBJECT

public:
    // The window's part; every step is set.
    struct WindowSteps
    {
        // The editor's typing and any open edit reach the project.
        std::function<void()> commitEdits;
        // Hands the workspace to the session, re-targets every part of the
        // window at it and hands back the one it replaced (null: none).
        std::function<std::unique_ptr<app::workspace::Workspace>(std::unique_ptr<app::workspace::Workspace>)> bind;
        // What the modules are told (frame::WindowModule): a folder project
        // was read from that folder and is bound next; a project was opened
        // and bound; a save took another program's changes in (objects, or
        // the project replaced whole; the files where it kept both sides);
        // the writer asked to review the changes a save met.
        std::function<void(const QString &folder)> projectRead;
        std::function<void()> projectOpened;
        std::function<void(bool replaced, const QStringList &keptBoth)> saveMerged;
        std::function<void()> reviewAsked;
    };

    // Dialogs and messages go to the window, which outlives this object, as
    // do the session and the settings the autosave keys are read from.
    ProjectLifecycle(QMainWindow &window, app::workspace::ProjectSession &session, app::settings::Settings &settings,
        RecentProjects &recent, WindowSteps steps, QObject *parent);
    ~ProjectLifecycle() override;

    // Opening. A project is read on a worker thread while the window stays
    // responsive, behind a window-modal progress dialog whose Cancel drops
    // the result; the new workspace is bound on the GUI thread once it is
    // read, and the old one goes only then. One open at a time: another
    // asked for meanwhile is refused.
    //
    // Opens the path (made absolute) and waits for it without a message;
    // on failure nothing changes and the error says why. Goes through the
    // same steps after the load as loadProject.
    core::foundation::Result<void> openProjectPath(const QString &path);
    // Starts opening the path and returns, as confirmAndOpenProject; on
    // failure the current project stays and "Open Failed" shows the reason.
    void loadProject(const QString &path);
    // Starts opening the path, showing a failure when showFailure; false
    // (said in the status bar) while another open runs.
    bool startLoad(const QString &path, bool showFailure);
    // Refuses while the assistant applies changes, asks about unsaved
    // changes (Save, Discard, Cancel), then starts the load; true when it
    // was started. Every way of replacing the project goes through the
    // question (settleBeforeReplacing) before it does anything else.
    bool confirmAndOpenProject(const QString &path);
    bool settleBeforeReplacing();
    // The assistant and unsaved-changes questions before a close or an
    // open; true when it may go on.
    bool settleUnsavedChanges(const QString &busyText, const QString &question);
    // The project named on the command line or by a second launch: a
    // missing path is shown in a warning; otherwise confirmAndOpenProject,
    // waiting for the load. True when the project is now open.
    bool openStartupProject(const QString &path);
    bool isLoadingProject() const { return m_pendingLoad != nullptr; }
    // Set by the assistant while it applies changes to the project: no
    // close and no open then.
    void setAssistantBusy(bool busy) { m_assistantBusy = busy; }
    // Runs the event loop until the running load (if any) has ended; true
    // when the last load succeeded.
    bool waitForProjectLoad();
    // File > Open… and Open Project Folder…
    void openProject();
    void openProjectFolder();
    // A second launch handed this path over (empty: none): the window comes
    // to the front and asks where the project should open.
    void handleLaunchRequest(const QString &projectPath);

    // Replaces the workspace and re-targets every part of the window at it;
    // the replaced one ends on a thread of its own.
    void setWorkspace(std::unique_ptr<app::workspace::Workspace> workspace);

    // Saving. Each first commits the edits still open in the panels; a
    // failure is shown and leaves the project modified. A plain save that
    // meets another program's save on disk takes it in and saves again.
    void saveProject();
    void saveProjectAs();
    void saveProjectAsFolder();
    // Saves where the project is, without asking and on this thread; a
    // failure is reported. False when nothing was saved (no save location
    // or a failure).
    bool saveQuietly();
    // Follows a save (the writer's or the autosave's) that met another
    // program's save and merged it: the modules are told what was taken in
    // and where both sides were kept; a merge that reached the disk but
    // could not be taken in is read again, which loses nothing. True when
    // the project here now holds the merge; false, with the writer told,
    // when it still lacks the other program's side.
    bool followMergingSave(const app::workspace::Workspace::MergingSave &saved);
    // A time-stamped copy of the project's folder in the per-user
    // "backups/<project name>" folder, the newest 15 kept; blocks until it
    // is written. False (said in a warning unless quiet) without a save
    // location or when it could not be written.
    bool backUpProject(bool quiet);
    // The same quiet backup on a worker thread (after every load), so that
    // opening a large project does not wait for it.
    void startBackgroundBackup();
    bool isBackingUp() const { return m_backupRun.running(); }
    // The quiet backup, or the destruction of the workspace a switch
    // replaced, still running on the pool.
    bool hasBackgroundWork() const { return m_backupRun.running() || m_retiring.running(); }
    // The project's name and the modified mark.
    void updateWindowTitle();

    // The autosave of the session's workspace: bindAutosave gives a newly
    // bound workspace a controller of its own (the same workspace bound
    // again keeps its controller); it commits the edits before each save,
    // follows a save that merged another program's changes, and reports in
    // the status bar. applyAutosaveSettings puts the "editor/autosave" keys
    // into effect; dropAutosave lets go of the controller (waiting for its
    // running save) before the workspace goes. Null while none is bound.
    void bindAutosave();
    void applyAutosaveSettings();
    void dropAutosave();
    app::workspace::AutosaveController *autosaveController() const { return m_autosave.get(); }

    // The window goes: a load not taken in yet is dropped and a backup the
    // writer was promised is made.
    void joinWorkers();
    // The workspace a switch replaced has ended.
    void joinRetiring();

Q_SIGNALS:
    // A load started by loadProject or its kin has ended.
    void loadFinished(bool ok);
    // The project's files were loaded or written (a load, a save, a Save As).
    void filesWritten();

private:
    struct PendingLoad;
    void finishLoad(const std::shared_ptr<PendingLoad> &load);
    // The steps after a successful load: binding, recent list, title,
    // backup, the modules' part, the working-copy notice, then the end of
    // the project it replaced.
    void adoptWorkspace(std::unique_ptr<app::workspace::Workspace> workspace);
    void showWorkingCopyRecoveryNotice();
    // The workspace a switch replaced is destroyed on a thread of its own:
    // nothing of it is reachable from the window any more. One at a time.
    void retireWorkspace(std::unique_ptr<app::workspace::Workspace> old);
    // The workspace's save with its disk work on a worker thread; returns
    // when it has ended.
    core::foundation::Result<void> saveOnWorker();
    void reportSaveFailure(const core::foundation::Error &error);
    // After a save under a new name or place: the failure shown, or the
    // project's new place remembered, titled and told.
    void finishSaveUnderNewName(const core::foundation::Result<void> &saved);
    app::workspace::Workspace &workspace() const;

    QMainWindow &m_window;
    app::workspace::ProjectSession &m_session;
    app::settings::Settings &m_settings;
    RecentProjects &m_recent;
    WindowSteps m_steps;
    std::shared_ptr<PendingLoad> m_pendingLoad;
    bool m_lastLoadOk = true;
    bool m_assistantBusy = false;
    frame::PoolRun m_backupRun;
    frame::PoolRun m_retiring;
    std::unique_ptr<app::workspace::AutosaveController> m_autosave;
};

} // namespace iw::desktop::shell
