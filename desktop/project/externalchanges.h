#pragma once

#include "core/foundation/id.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QToolButton;

namespace iw::app::workspace {
struct FileMergeResult;
class ProjectWatch;
class Workspace;
} // namespace iw::app::workspace

namespace iw::desktop::frame {
class ModuleContext;
}

namespace iw::desktop::project {

// Other programs' saves (the MCP server, a sync client, a co-author): the
// watch on the open project's files, the automatic pass that takes their
// changes in, and the review the writer asks for (the File menu, the status
// bar's review button). What is merged, and how, is decided in
// app::workspace; this asks and shows. It reaches the project through the
// window's module context; what only the window can do (its views, its
// backups) it asks through WindowSteps. GUI thread only.
class ExternalChanges : public QObject
{
    Q_OBJECT

public:
    // The window's part of taking a change in; every step is set.
    struct WindowSteps
    {
        // The editor's typing and any open edit reach the project.
        std::function<void()> commitEdits;
        // The document the window shows, or null.
        std::function<core::foundation::ContentId()> currentDocument;
        // A time-stamped backup without a message on failure; false when
        // none was written.
        std::function<bool()> backUpQuietly;
        // Rebinds every view to the project the workspace has reloaded in
        // place, the writer staying where they were, and reselects the
        // document (null: the editor's own).
        std::function<void(core::foundation::ContentId)> rebindReloaded;
        // After objects were taken in one by one (the views learnt of them
        // from the project's events): what does not follow the events.
        std::function<void()> takeInObjects;
    };

    // The review button joins the window's status bar through the context,
    // which outlives this object's use (the window joins and clears it
    // before it goes).
    ExternalChanges(frame::ModuleContext &context, WindowSteps steps, QObject *parent);
    ~ExternalChanges() override;

    // Watches the open project's folder and its subfolders, which report
    // the files in them (for a single-file project, the file and its
    // folder); nothing without a save location.
    void watchProjectFiles();
    QStringList watchedPaths() const;
    // Stops watching (the window is going).
    void stopWatching();
    // The paths a load lists on a worker while the window binds what it
    // read, for that folder: the next watchProjectFiles of that folder waits
    // for the listing and takes them.
    void prepareWatch(const QString &folder, std::function<QStringList()> listing);
    void dropPreparedWatch();

    // The automatic pass, run when the watch tells of a settled burst of
    // writes and again by the timer when it had to wait: reloads or merges
    // silently through the workspace (app::workspace::reconcileExternalChanges);
    // what cannot be taken in silently shows the review button and, the
    // first time, asks. A folder project without unsaved edits is read on a
    // worker.
    void runPass();
    // A pass started on the pool and not taken in yet.
    bool isPassing() const { return m_pass != nullptr; }
    // Its result is of no use once the window goes: a pass not started yet
    // never reads the disk.
    void join();
    // The manual review (File menu, the review button).
    void review();

    // Rebinds every view to the project the workspace has just reloaded,
    // hides the review button, watches again and says so in the status bar.
    void adoptReloaded(core::foundation::ContentId documentToSelect, const QString &message);
    // What follows another program's save taken in object by object.
    void takeInChangedObjects();
    // Tells the writer which objects a merge kept both sides of (files by
    // relative path, as the merges list them), so they can pick; nothing
    // when there are none.
    void tellKeptBoth(const QStringList &paths);

    QTimer *retryTimer() const { return m_retryTimer; }
    QToolButton *reviewButton() const { return m_reviewButton; }

private:
    struct Pass;
    bool startPass();
    void finishPass(const std::shared_ptr<Pass> &pass);
    // What the pass in the needs-review case shows and asks.
    void showReview(bool modified, const QString &message);
    // Asks, backs up, writes the merge of the disk's changes with the
    // unsaved edits, and reloads.
    void offerMerge(int changedCount);
    // Changes on both sides of the same lines: the writer chooses a side for
    // each file in the review, which is then written and reloaded.
    void resolveConflicts(const std::vector<app::workspace::FileMergeResult> &plan);
    // Replaces the project by the disk's version in place and rebinds every
    // view; false (nothing changed) when the reload failed.
    bool reloadFromDisk(core::foundation::ContentId documentToSelect, const QString &message);
    app::workspace::Workspace *workspace() const;

    frame::ModuleContext &m_context;
    WindowSteps m_steps;
    app::workspace::ProjectWatch *m_watcher = nullptr;
    QTimer *m_retryTimer = nullptr;
    QToolButton *m_reviewButton = nullptr;
    QString m_preparedFolder;
    std::function<QStringList()> m_prepared;
    std::shared_ptr<Pass> m_pass;
};

} // namespace iw::desktop::project
