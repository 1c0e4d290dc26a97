#include "desktop/shell/projectlifecycle.h"

#include "desktop/shell/recentprojects.h"

#include "app/events/projectevents.h"
#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"
#include "app/settings/settings.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/projectsession.h"
#include "app/workspace/workspace.h"
#include "core/foundation/version.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace iw::desktop::shell {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

constexpr int kBackupsKept = 15;

// Each project's backups have a folder of their own, named as the project.
QString backupsFolder(const QString &baseName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .absoluteFilePath(QStringLiteral("backups/") + baseName);
}

// The name the writer knows the project by: the file's base name, or the
// folder's name.
QString projectBaseName(const app::workspace::Workspace &workspace)
{
    const QFileInfo info(workspace.projectPath());
    return workspace.isBundled() ? info.completeBaseName() : info.fileName();
}

} // namespace

// One open on its worker: the path, the thread, and what the thread made.
struct ProjectLifecycle::PendingLoad
{
    QString path;
    bool showFailure = true;
    bool dropped = false;
    frame::PoolRun run;
    QProgressDialog *progress = nullptr;
    std::optional<Result<std::unique_ptr<app::workspace::Workspace>>> result;
    // A folder project: the modules may start on its files (the watch's
    // listing) while the GUI thread binds what the read made.
    bool isFolder = false;
};

ProjectLifecycle::ProjectLifecycle(QMainWindow &window, app::workspace::ProjectSession &session,
    app::settings::Settings &settings, RecentProjects &recent, WindowSteps steps, QObject *parent)
    : QObject(parent),
      m_window(window),
      m_session(session),
      m_settings(settings),
      m_recent(recent),
      m_steps(std::move(steps))
{ }

ProjectLifecycle::~ProjectLifecycle() = default;

app::workspace::Workspace &ProjectLifecycle::workspace() const
{
    return *m_session.workspace();
}

// Opening

Result<void> ProjectLifecycle::openProjectPath(const QString &path)
{
    if (!startLoad(path, false))
        return Error(tr("Another project is still opening."));
    const std::shared_ptr<PendingLoad> load = m_pendingLoad;
    waitForProjectLoad();
    if (load->result && !load->result->ok())
        return load->result->error();
    if (!m_lastLoadOk)
        return Error(tr("Opening the project was cancelled."));
    return {};
}

void ProjectLifecycle::loadProject(const QString &path)
{
    confirmAndOpenProject(path);
}

bool ProjectLifecycle::startLoad(const QString &path, bool showFailure)
{
    if (m_pendingLoad) {
        m_window.statusBar()->showMessage(tr("Another project is still opening."), 5000);
        return false;
    }
    auto load = std::make_shared<PendingLoad>();
    load->path = QFileInfo(path).absoluteFilePath();
    load->showFailure = showFailure;
    QThread *gui = thread();
    // The worker only reads the disk and builds the workspace; its event
    // object is handed to the GUI thread before the worker lets go of it.
    load->isFolder = !app::persistence::isBundlePath(load->path);

    load->progress = new QProgressDialog(
        tr("Opening %1…").arg(QDir::toNativeSeparators(load->path)), tr("Cancel"), 0, 0, &m_window);
    load->progress->setWindowTitle(tr("Open Project"));
    load->progress->setWindowModality(Qt::WindowModal);
    load->progress->setAutoReset(false);
    load->progress->setAutoClose(false);
    // A quick open shows no dialog at all.
    load->progress->setMinimumDuration(400);
    connect(load->progress, &QProgressDialog::canceled, this, [load] { load->dropped = true; });

    m_pendingLoad = load;
    load->run = frame::startOnPool(
        [load, gui] {
            auto opened = app::workspace::Workspace::open(load->path);
            if (opened.ok())
                opened.value()->events().moveToThread(gui);
            load->result.emplace(std::move(opened));
        },
        this, [this, load] { finishLoad(load); });
    return true;
}

void ProjectLifecycle::finishLoad(const std::shared_ptr<PendingLoad> &load)
{
    load->run.join();
    // Gone before any message box: hidden, its pending show (the minimum
    // duration's timer) would still draw it over the box and its buttons.
    delete load->progress;
    load->progress = nullptr;
    if (m_pendingLoad == load)
        m_pendingLoad.reset();

    bool ok = false;
    if (load->dropped) {
        m_window.statusBar()->showMessage(tr("Opening the project was cancelled."), 5000);
    } else if (!load->result || !load->result->ok()) {
        const QString message = load->result ? load->result->message() : tr("The project could not be opened.");
        if (load->showFailure)
            QMessageBox::warning(&m_window, tr("Open Failed"), message);
    } else {
        const app::workspace::Workspace &opened = *load->result->value();
        if (load->isFolder && !opened.isBundled()
            && QFileInfo(opened.folderPath()).absoluteFilePath() == QFileInfo(load->path).absoluteFilePath())
            m_steps.projectRead(opened.folderPath());
        adoptWorkspace(std::move(*load->result).value());
        ok = true;
    }
    // A dropped or failed workspace goes here, on the GUI thread.
    load->result.reset();
    m_lastLoadOk = ok;
    Q_EMIT loadFinished(ok);
}

void ProjectLifecycle::joinWorkers()
{
    // A load not started yet is of no use to a window that goes; a backup
    // the writer was promised is made.
    if (m_pendingLoad) {
        m_pendingLoad->run.dropOrJoin();
        m_pendingLoad->result.reset();
    }
    m_backupRun.join();
}

bool ProjectLifecycle::waitForProjectLoad()
{
    if (m_pendingLoad) {
        QEventLoop loop;
        connect(this, &ProjectLifecycle::loadFinished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_lastLoadOk;
}

void ProjectLifecycle::adoptWorkspace(std::unique_ptr<app::workspace::Workspace> workspace)
{
    std::unique_ptr<app::workspace::Workspace> replaced = m_steps.bind(std::move(workspace));
    m_recent.add(this->workspace().projectPath());
    updateWindowTitle();
    // The quiet backup of the project just opened reads it on a worker.
    startBackgroundBackup();
    Q_EMIT filesWritten();
    showWorkingCopyRecoveryNotice();
    m_steps.projectOpened();
    // The project replaced goes last, its end on a thread of its own that
    // leaves the steps above the processor.
    retireWorkspace(std::move(replaced));
}

void ProjectLifecycle::setWorkspace(std::unique_ptr<app::workspace::Workspace> workspace)
{
    retireWorkspace(m_steps.bind(std::move(workspace)));
}

void ProjectLifecycle::retireWorkspace(std::unique_ptr<app::workspace::Workspace> old)
{
    joinRetiring();
    if (!old)
        return;
    // Every panel, model, tool and the editor point at the new workspace by
    // now, and the autosave controller and the tool registry that held the
    // old one are gone. Its one QObject stops taking events and tells no one
    // of its end, so nothing of the window is reached from the thread that
    // destroys it; what else it shares (texts, snapshots) is counted
    // atomically.
    old->events().disconnect();
    old->events().moveToThread(nullptr);
    m_retiring = frame::startOnPool(
        [old = std::shared_ptr<app::workspace::Workspace>(std::move(old))]() mutable { old.reset(); });
}

void ProjectLifecycle::joinRetiring()
{
    // Its end releases the project's lock and waits for its own writes:
    // it always runs.
    m_retiring.join();
}

bool ProjectLifecycle::settleUnsavedChanges(const QString &busyText, const QString &question)
{
    if (m_assistantBusy) {
        QMessageBox::information(&m_window, tr("Assistant Busy"), busyText);
        return false;
    }
    m_steps.commitEdits();
    if (!m_session.workspace() || !workspace().isModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(&m_window, tr("Unsaved Changes"), question,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Save) {
        saveProject();
        // A failed or cancelled save keeps the changes, and the window
        // keeps them open.
        return !workspace().isModified();
    }
    return true;
}

bool ProjectLifecycle::confirmAndOpenProject(const QString &path)
{
    if (!settleBeforeReplacing())
        return false;
    return startLoad(path, true);
}

bool ProjectLifecycle::settleBeforeReplacing()
{
    return settleUnsavedChanges(
        tr("The assistant is still applying changes. Wait for it to finish (or fail) before opening another "
           "project."),
        tr("This project has unsaved changes. Save them before opening another project?"));
}

bool ProjectLifecycle::openStartupProject(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        QMessageBox::warning(&m_window, tr("Open Project"),
            tr("The project could not be found: %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!confirmAndOpenProject(path))
        return false;
    return waitForProjectLoad();
}

void ProjectLifecycle::openProject()
{
    const QString path = QFileDialog::getOpenFileName(
        &m_window, tr("Open Project"), QString(), tr("Inkwarden project (*.inkwarden *.inkwell)"));
    if (!path.isEmpty())
        confirmAndOpenProject(path);
}

void ProjectLifecycle::openProjectFolder()
{
    const QString path
        = QFileDialog::getExistingDirectory(&m_window, tr("Open Project Folder"), QString(), QFileDialog::ShowDirsOnly);
    if (!path.isEmpty())
        confirmAndOpenProject(QFileInfo(path).absoluteFilePath());
}

void ProjectLifecycle::showWorkingCopyRecoveryNotice()
{
    const app::workspace::Workspace &opened = workspace();
    if (!opened.interruptedSaveMessage().isEmpty())
        QMessageBox::warning(&m_window, tr("Interrupted Save"), opened.interruptedSaveMessage());
    if (const QStringList notes = opened.loadNotes(); !notes.isEmpty())
        QMessageBox::warning(&m_window, tr("Project Opened with Problems"),
            tr("%1 was opened, but not everything in it could be used as it was:\n\n%2")
                .arg(QDir::toNativeSeparators(opened.projectPath()), notes.join(QStringLiteral("\n\n"))));
    if (!opened.isBundled())
        return;
    const QString name = QFileInfo(opened.bundleFilePath()).fileName();
    switch (opened.workingCopyRecovery()) {
    case app::workspace::WorkingCopyRecovery::restoredUnsavedChanges:
        m_window.statusBar()->showMessage(
            tr("Restored unsaved changes from your last session into %1.").arg(name), 8000);
        break;
    case app::workspace::WorkingCopyRecovery::replacedStaleCopy:
        if (!opened.recoveryBackupPath().isEmpty()) {
            QMessageBox::information(&m_window, tr("Project File Changed"),
                tr("%1 was changed outside Inkwarden, so the file's version was loaded. Your previous local working "
                   "state was backed up to:\n%2")
                    .arg(name, QDir::toNativeSeparators(opened.recoveryBackupPath())));
        }
        break;
    default:
        break;
    }
}

// Saving

void ProjectLifecycle::reportSaveFailure(const Error &error)
{
    if (error.code() == ErrorCode::conflict) {
        const QMessageBox::StandardButton answer = QMessageBox::question(&m_window, tr("Save Failed"),
            tr("The project changed on disk since you opened it, so saving now would overwrite those changes.\n\n"
               "Review them first? Nothing you have written is lost either way — it stays open here until the "
               "changes are reconciled."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            m_steps.reviewAsked();
        return;
    }
    QMessageBox::warning(&m_window, tr("Save Failed"), error.message());
}

Result<void> ProjectLifecycle::saveOnWorker()
{
    // The disk work of a large save takes seconds: it runs on the
    // workspace's worker while this thread keeps the window drawn, with the
    // project held still behind a progress dialog (shown only when the save
    // takes a while).
    QEventLoop loop;
    std::optional<Result<void>> result
        = workspace().startSave([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    if (result)
        return *result;
    // What the writer types or clicks meanwhile waits in the queue and
    // reaches the window, in order, once the save is done: nothing changes
    // the project under the worker, and no key goes to the progress dialog,
    // which neither takes the focus nor blocks the window.
    QProgressDialog progress(
        tr("Saving %1…").arg(QDir::toNativeSeparators(workspace().projectPath())), QString(), 0, 0, &m_window);
    progress.setWindowTitle(tr("Save Project"));
    progress.setWindowModality(Qt::NonModal);
    progress.setAttribute(Qt::WA_ShowWithoutActivating);
    progress.setFocusPolicy(Qt::NoFocus);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(400);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    progress.hide();
    result = workspace().finishSave();
    return result.value_or(Result<void>::success());
}

void ProjectLifecycle::saveProject()
{
    m_steps.commitEdits();
    if (!workspace().hasSaveLocation()) {
        saveProjectAs();
        return;
    }
    // A save asked for while one runs (from its own progress loop) waits for
    // the first.
    if (workspace().isSaving())
        return;
    // An autosave still running is reported first: the workspace keeps one
    // result at a time.
    if (m_autosave)
        m_autosave->settle();
    // The plain save runs on the worker; one that finds another program's
    // save on disk takes it in and saves again, merged, rather than failing.
    Result<void> plain = saveOnWorker();
    bool merged = false;
    if (!plain.ok() && plain.error().code() == ErrorCode::conflict) {
        // Keys typed while the worker wrote are saved with the merge.
        m_steps.commitEdits();
        const app::workspace::Workspace::MergingSave saved = workspace().saveMerging();
        merged = followMergingSave(saved);
        plain = saved.saved;
    }
    if (!plain.ok()) {
        reportSaveFailure(plain.error());
        return;
    }
    Q_EMIT filesWritten();
    const QString path = QDir::toNativeSeparators(workspace().projectPath());
    m_window.statusBar()->showMessage(
        merged ? tr("Saved %1, with another program's changes merged in.").arg(path) : tr("Saved %1").arg(path), 5000);
}

bool ProjectLifecycle::followMergingSave(const app::workspace::Workspace::MergingSave &saved)
{
    using app::workspace::Workspace;
    const Workspace::ReloadAdoption adoption = saved.merged.adoption;
    bool merged = adoption == Workspace::ReloadAdoption::objects || adoption == Workspace::ReloadAdoption::replaced;
    bool replaced = adoption == Workspace::ReloadAdoption::replaced;
    if (!saved.takeInFailure.isEmpty()) {
        // The merge is on disk, this window's edits with it, but the project
        // here lacks the other program's side: it is read again, which loses
        // nothing, or the writer is told it is not shown.
        if (const Result<void> reread = workspace().reloadFromDisk(); reread.ok()) {
            merged = true;
            replaced = true;
        } else {
            QMessageBox::warning(&m_window, tr("Save Project"),
                tr("Saved %1, with another program's changes merged in, but the project could not be read again "
                   "afterwards, so this window does not show that program's changes yet: %2\n\nOpen the project "
                   "again to see them.")
                    .arg(QDir::toNativeSeparators(workspace().projectPath()), saved.takeInFailure));
            return false;
        }
    }
    if (merged)
        m_steps.saveMerged(replaced, saved.keptBoth);
    return merged;
}

void ProjectLifecycle::saveProjectAs()
{
    m_steps.commitEdits();
    const QString name
        = workspace().hasSaveLocation() ? QFileInfo(workspace().projectPath()).completeBaseName() : tr("My Story");
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(name + app::persistence::bundleExtension());
    QString path = QFileDialog::getSaveFileName(
        &m_window, tr("Save Project As"), suggested, tr("Inkwarden project (*.inkwarden)"));
    if (path.isEmpty())
        return;
    // A name typed without the extension still becomes a project file.
    if (!app::persistence::isBundlePath(path))
        path += app::persistence::bundleExtension();
    finishSaveUnderNewName(workspace().saveAs(QFileInfo(path).absoluteFilePath()));
}

void ProjectLifecycle::saveProjectAsFolder()
{
    m_steps.commitEdits();
    const QString folder = QFileDialog::getExistingDirectory(
        &m_window, tr("Save Project as Folder"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    finishSaveUnderNewName(workspace().saveAsFolder(QFileInfo(folder).absoluteFilePath()));
}

void ProjectLifecycle::finishSaveUnderNewName(const Result<void> &saved)
{
    if (!saved.ok()) {
        QMessageBox::warning(&m_window, tr("Save Failed"), saved.message());
        return;
    }
    m_recent.add(workspace().projectPath());
    updateWindowTitle();
    Q_EMIT filesWritten();
    m_window.statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(workspace().projectPath())), 5000);
}

bool ProjectLifecycle::saveQuietly()
{
    app::workspace::Workspace *open = m_session.workspace();
    if (!open || !open->hasSaveLocation())
        return false;
    const Result<void> saved = open->save();
    if (saved.ok()) {
        open->undoStack().setClean();
        Q_EMIT filesWritten();
    } else {
        reportSaveFailure(saved.error());
    }
    m_window.setWindowModified(open->isModified());
    return saved.ok();
}

bool ProjectLifecycle::backUpProject(bool quiet)
{
    if (!workspace().hasSaveLocation()) {
        if (!quiet)
            QMessageBox::warning(
                &m_window, tr("Back Up Project"), tr("Save the project to a folder before backing it up."));
        return false;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    // A backup still running from the load is finished first, so the two
    // never read the folder at once.
    m_backupRun.join();
    const app::persistence::BackupResult backup
        = app::persistence::writeBackup(QFileInfo(workspace().folderPath()).absoluteFilePath(),
            backupsFolder(projectBaseName(workspace())), projectBaseName(workspace()), stamp, kBackupsKept);
    if (backup.path.isEmpty()) {
        if (!quiet)
            QMessageBox::warning(&m_window, tr("Back Up Project"), tr("Could not create a backup of the project."));
        return false;
    }
    m_window.statusBar()->showMessage(tr("Backed up project to %1").arg(QDir::toNativeSeparators(backup.path)), 5000);
    return true;
}

void ProjectLifecycle::startBackgroundBackup()
{
    // One at a time; the one running already covers a project opened a
    // moment ago.
    if (!workspace().hasSaveLocation() || m_backupRun.running())
        return;
    const QString folder = QFileInfo(workspace().folderPath()).absoluteFilePath();
    const QString base = projectBaseName(workspace());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    m_backupRun = frame::startOnPool([folder, base, stamp] {
        app::persistence::writeBackup(folder, backupsFolder(base), base, stamp, kBackupsKept);
    });
}

void ProjectLifecycle::updateWindowTitle()
{
    const app::workspace::Workspace *open = m_session.workspace();
    const QString base = tr("Inkwarden %1").arg(core::foundation::applicationVersion());
    if (open && open->hasSaveLocation()) {
        const QString name = projectBaseName(*open);
        m_window.setWindowTitle(tr("%1 — %2").arg(name + QStringLiteral("[*]"), base));
    } else {
        m_window.setWindowTitle(base + QStringLiteral("[*]"));
    }
    m_window.setWindowModified(open && open->isModified());
}

// Second launches

void ProjectLifecycle::handleLaunchRequest(const QString &projectPath)
{
    m_window.setWindowState((m_window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
    const QString path = projectPath.trimmed();
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        QMessageBox::warning(&m_window, tr("Open Project"),
            tr("The project could not be found: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QMessageBox box(QMessageBox::Question, tr("Open Project"),
        tr("Inkwarden is already open. Where should “%1” open?").arg(QFileInfo(path).completeBaseName()),
        QMessageBox::NoButton, &m_window);
    QPushButton *here = box.addButton(tr("This Window"), QMessageBox::AcceptRole);
    QPushButton *elsewhere = box.addButton(tr("New Window"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(here);
    box.exec();
    if (box.clickedButton() == here)
        confirmAndOpenProject(path);
    else if (box.clickedButton() == elsewhere)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), { QStringLiteral("--new-instance"), path });
}

void ProjectLifecycle::bindAutosave()
{
    // The same workspace bound again (after another program's save was taken
    // in, perhaps from this controller's own signal) keeps its controller.
    if (m_autosave && m_autosave->workspace() == m_session.workspace())
        return;
    m_autosave = std::make_unique<app::workspace::AutosaveController>(m_session.workspace());
    app::workspace::AutosaveController *autosave = m_autosave.get();
    connect(autosave, &app::workspace::AutosaveController::aboutToSave, this, [this] { m_steps.commitEdits(); });
    connect(autosave, &app::workspace::AutosaveController::externalChangesMerged, this,
        [this](const app::workspace::Workspace::MergingSave &merging) { followMergingSave(merging); });
    connect(autosave, &app::workspace::AutosaveController::saved, this, [this] {
        Q_EMIT filesWritten();
        m_window.statusBar()->showMessage(tr("Autosaved."), 3000);
    });
    connect(autosave, &app::workspace::AutosaveController::saveFailed, this, [this](const QString &message) {
        m_window.statusBar()->showMessage(tr("Autosave failed: %1").arg(message), 5000);
    });
}

void ProjectLifecycle::applyAutosaveSettings()
{
    if (!m_autosave)
        return;
    const QString enabled = m_settings.value(u"editor/autosave").value_or(QStringLiteral("false"));
    // Text that is no number reads as 0 and so as the shortest interval.
    const int seconds = std::clamp(
        m_settings.value(u"editor/autosaveIntervalSeconds").value_or(QStringLiteral("30")).toInt(), 15, 3600);
    m_autosave->setInterval(seconds * 1000);
    if (enabled == QStringLiteral("true"))
        m_autosave->start();
    else
        m_autosave->stop();
}

void ProjectLifecycle::dropAutosave()
{
    m_autosave.reset();
}

} // namespace iw::desktop::shell
