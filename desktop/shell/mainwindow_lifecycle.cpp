#include "desktop/shell/mainwindow.h"

#include "desktop/shell/backgroundruns.h"
#include "desktop/shell/recentprojects.h"
#include "desktop/shell/shortcutregistry.h"

#include "app/events/projectevents.h"
#include "app/filestore/changedetection.h"
#include "app/persistence/backup.h"
#include "app/persistence/bundle.h"
#include "app/settings/settings.h"
#include "app/workspace/autosavecontroller.h"
#include "app/workspace/workspace.h"
#include "core/foundation/version.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/project/externalchanges.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

#include <DockManager.h>
#include <DockWidget.h>

#include <optional>

// The project's lifecycle in the window: opening on a worker thread, the
// three saves, the close and the hand-off of a second launch.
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
struct MainWindow::PendingLoad
{
    QString path;
    bool showFailure = true;
    bool dropped = false;
    frame::PoolRun run;
    QProgressDialog *progress = nullptr;
    std::optional<Result<std::unique_ptr<app::workspace::Workspace>>> result;
    // What the file watch takes on for a folder project, listed on a
    // run of its own while the GUI thread binds what the read made: the
    // read keeps every processor busy, the binding only one.
    bool listsWatch = false;
    frame::PoolRun listing;
    QStringList watch;
};

void MainWindow::createProjectActions()
{
    // The menu table holds the entries (text, tool tip, keys); these are
    // the commands behind them.
    setCommand(QStringLiteral("file.open"), [this] { openProject(); });
    setCommand(QStringLiteral("file.openFolder"), [this] { openProjectFolder(); });
    setCommand(QStringLiteral("file.newProject"), [this] { newProject(); });
    setCommand(QStringLiteral("file.save"), [this] { saveProject(); });
    setCommand(QStringLiteral("file.saveAs"), [this] { saveProjectAs(); });
    setCommand(QStringLiteral("file.saveAsFolder"), [this] { saveProjectAsFolder(); });
    setCommand(QStringLiteral("file.saveAsTemplate"), [this] { saveAsTemplate(); });
    setCommand(QStringLiteral("file.saveAsContentPack"), [this] { saveAsContentPack(); });
    setCommand(QStringLiteral("help.welcome"), [this] { showWelcome(); });
    setCommand(QStringLiteral("help.about"), [this] { showAbout(); });
    if (QAction *about = commandAction(QStringLiteral("help.about")))
        about->setMenuRole(QAction::AboutRole);
}

QAction *MainWindow::projectAction(const QString &id) const
{
    return commandAction(id);
}

// Opening

Result<void> MainWindow::openProjectPath(const QString &path)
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

void MainWindow::loadProject(const QString &path)
{
    confirmAndOpenProject(path);
}

bool MainWindow::startLoad(const QString &path, bool showFailure)
{
    if (m_pendingLoad) {
        statusBar()->showMessage(tr("Another project is still opening."), 5000);
        return false;
    }
    auto load = std::make_shared<PendingLoad>();
    load->path = QFileInfo(path).absoluteFilePath();
    load->showFailure = showFailure;
    QThread *gui = thread();
    // The worker only reads the disk and builds the workspace; its event
    // object is handed to the GUI thread before the worker lets go of it.
    load->listsWatch = !app::persistence::isBundlePath(load->path);

    load->progress
        = new QProgressDialog(tr("Opening %1…").arg(QDir::toNativeSeparators(load->path)), tr("Cancel"), 0, 0, this);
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

void MainWindow::finishLoad(const std::shared_ptr<PendingLoad> &load)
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
        statusBar()->showMessage(tr("Opening the project was cancelled."), 5000);
    } else if (!load->result || !load->result->ok()) {
        const QString message = load->result ? load->result->message() : tr("The project could not be opened.");
        if (load->showFailure)
            QMessageBox::warning(this, tr("Open Failed"), message);
    } else {
        app::workspace::Workspace &opened = *load->result->value();
        if (load->listsWatch && !opened.isBundled()
            && QFileInfo(opened.folderPath()).absoluteFilePath() == QFileInfo(load->path).absoluteFilePath()) {
            load->listing = frame::startOnPool([load] { load->watch = app::filestore::watchPaths(load->path); });
            m_externalChanges->prepareWatch(opened.folderPath(), [load] {
                load->listing.join();
                return std::exchange(load->watch, {});
            });
        }
        adoptWorkspace(std::move(*load->result).value());
        m_externalChanges->dropPreparedWatch();
        ok = true;
    }
    load->listing.join();
    // A dropped or failed workspace goes here, on the GUI thread.
    load->result.reset();
    m_lastLoadOk = ok;
    Q_EMIT projectLoadFinished(ok);
}

void MainWindow::joinWorkers()
{
    // A load not started yet is of no use to a window that goes; a backup
    // the writer was promised is made.
    if (m_pendingLoad) {
        m_pendingLoad->run.dropOrJoin();
        m_pendingLoad->listing.join();
        m_pendingLoad->result.reset();
    }
    m_backupRun.join();
    if (m_externalChanges)
        m_externalChanges->join();
    joinRetiring();
    m_cancelledRuns->joinAll();
}

bool MainWindow::waitForProjectLoad()
{
    if (m_pendingLoad) {
        QEventLoop loop;
        connect(this, &MainWindow::projectLoadFinished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_lastLoadOk;
}

void MainWindow::adoptWorkspace(std::unique_ptr<app::workspace::Workspace> workspace)
{
    std::unique_ptr<app::workspace::Workspace> replaced = replaceWorkspace(std::move(workspace));
    m_recentProjects->add(m_workspace->projectPath());
    updateWindowTitle();
    // The quiet backup of the project just opened reads it on a worker.
    startBackgroundBackup();
    Q_EMIT projectFilesWritten();
    showWorkingCopyRecoveryNotice();
    for (const std::unique_ptr<frame::WindowModule> &module : m_modules)
        module->projectOpened();
    // The project replaced goes last, its end on a thread of its own that
    // leaves the steps above the processor.
    retireWorkspace(std::move(replaced));
}

bool MainWindow::settleUnsavedChanges(const QString &busyText, const QString &question)
{
    if (m_assistantBusy) {
        QMessageBox::information(this, tr("Assistant Busy"), busyText);
        return false;
    }
    commitPendingEdits();
    if (!m_workspace || !m_workspace->isModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Unsaved Changes"), question,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Save) {
        saveProject();
        // A failed or cancelled save keeps the changes, and the window
        // keeps them open.
        return !m_workspace->isModified();
    }
    return true;
}

bool MainWindow::confirmAndOpenProject(const QString &path)
{
    if (!settleBeforeReplacing())
        return false;
    return startLoad(path, true);
}

bool MainWindow::settleBeforeReplacing()
{
    return settleUnsavedChanges(
        tr("The assistant is still applying changes. Wait for it to finish (or fail) before opening another "
           "project."),
        tr("This project has unsaved changes. Save them before opening another project?"));
}

bool MainWindow::openStartupProject(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        QMessageBox::warning(
            this, tr("Open Project"), tr("The project could not be found: %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!confirmAndOpenProject(path))
        return false;
    return waitForProjectLoad();
}

void MainWindow::openProject()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open Project"), QString(), tr("Inkwarden project (*.inkwarden *.inkwell)"));
    if (!path.isEmpty())
        confirmAndOpenProject(path);
}

void MainWindow::openProjectFolder()
{
    const QString path
        = QFileDialog::getExistingDirectory(this, tr("Open Project Folder"), QString(), QFileDialog::ShowDirsOnly);
    if (!path.isEmpty())
        confirmAndOpenProject(QFileInfo(path).absoluteFilePath());
}

void MainWindow::showWorkingCopyRecoveryNotice()
{
    if (!m_workspace->interruptedSaveMessage().isEmpty())
        QMessageBox::warning(this, tr("Interrupted Save"), m_workspace->interruptedSaveMessage());
    if (const QStringList notes = m_workspace->loadNotes(); !notes.isEmpty())
        QMessageBox::warning(this, tr("Project Opened with Problems"),
            tr("%1 was opened, but not everything in it could be used as it was:\n\n%2")
                .arg(QDir::toNativeSeparators(m_workspace->projectPath()), notes.join(QStringLiteral("\n\n"))));
    if (!m_workspace->isBundled())
        return;
    const QString name = QFileInfo(m_workspace->bundleFilePath()).fileName();
    switch (m_workspace->workingCopyRecovery()) {
    case app::workspace::WorkingCopyRecovery::restoredUnsavedChanges:
        statusBar()->showMessage(tr("Restored unsaved changes from your last session into %1.").arg(name), 8000);
        break;
    case app::workspace::WorkingCopyRecovery::replacedStaleCopy:
        if (!m_workspace->recoveryBackupPath().isEmpty()) {
            QMessageBox::information(this, tr("Project File Changed"),
                tr("%1 was changed outside Inkwarden, so the file's version was loaded. Your previous local working "
                   "state was backed up to:\n%2")
                    .arg(name, QDir::toNativeSeparators(m_workspace->recoveryBackupPath())));
        }
        break;
    default:
        break;
    }
}

// Saving

void MainWindow::commitPendingEdits()
{
    // Text typed in the editor and a value still being typed in a module's
    // panel (the codex inspector's) reach the model first; the editor
    // module commits its typing.
    m_navigation->commitEditorText();
    commitModuleEdits();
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

void MainWindow::reportSaveFailure(const Error &error)
{
    if (error.code() == ErrorCode::conflict) {
        const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Save Failed"),
            tr("The project changed on disk since you opened it, so saving now would overwrite those changes.\n\n"
               "Review them first? Nothing you have written is lost either way — it stays open here until the "
               "changes are reconciled."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            Q_EMIT externalReviewRequested();
        return;
    }
    QMessageBox::warning(this, tr("Save Failed"), error.message());
}

Result<void> MainWindow::saveOnWorker()
{
    // The disk work of a large save takes seconds: it runs on the
    // workspace's worker while this thread keeps the window drawn, with the
    // project held still behind a progress dialog (shown only when the save
    // takes a while).
    QEventLoop loop;
    std::optional<Result<void>> result = m_workspace->startSave(
        [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    if (result)
        return *result;
    // What the writer types or clicks meanwhile waits in the queue and
    // reaches the window, in order, once the save is done: nothing changes
    // the project under the worker, and no key goes to the progress dialog,
    // which neither takes the focus nor blocks the window.
    QProgressDialog progress(
        tr("Saving %1…").arg(QDir::toNativeSeparators(m_workspace->projectPath())), QString(), 0, 0, this);
    progress.setWindowTitle(tr("Save Project"));
    progress.setWindowModality(Qt::NonModal);
    progress.setAttribute(Qt::WA_ShowWithoutActivating);
    progress.setFocusPolicy(Qt::NoFocus);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(400);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    progress.hide();
    result = m_workspace->finishSave();
    return result.value_or(Result<void>::success());
}

void MainWindow::followSaveMerge(bool replaced)
{
    if (replaced) {
        m_externalChanges->adoptReloaded(m_currentDocument, tr("Merged external changes into the project."));
        return;
    }
    m_externalChanges->takeInChangedObjects();
    m_externalChanges->watchProjectFiles();
}

void MainWindow::saveProject()
{
    commitPendingEdits();
    if (!m_workspace->hasSaveLocation()) {
        saveProjectAs();
        return;
    }
    // A save asked for while one runs (from its own progress loop) waits for
    // the first.
    if (m_workspace->isSaving())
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
        commitPendingEdits();
        using app::workspace::Workspace;
        const Workspace::MergingSave saved = m_workspace->saveMerging();
        const Workspace::ReloadAdoption adoption = saved.merged.adoption;
        merged = adoption == Workspace::ReloadAdoption::objects || adoption == Workspace::ReloadAdoption::replaced;
        if (merged)
            followSaveMerge(adoption == Workspace::ReloadAdoption::replaced);
        plain = saved.saved;
    }
    if (!plain.ok()) {
        reportSaveFailure(plain.error());
        return;
    }
    Q_EMIT projectFilesWritten();
    const QString path = QDir::toNativeSeparators(m_workspace->projectPath());
    statusBar()->showMessage(
        merged ? tr("Saved %1, with another program's changes merged in.").arg(path) : tr("Saved %1").arg(path), 5000);
}

void MainWindow::saveProjectAs()
{
    commitPendingEdits();
    const QString name
        = m_workspace->hasSaveLocation() ? QFileInfo(m_workspace->projectPath()).completeBaseName() : tr("My Story");
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(name + app::persistence::bundleExtension());
    QString path
        = QFileDialog::getSaveFileName(this, tr("Save Project As"), suggested, tr("Inkwarden project (*.inkwarden)"));
    if (path.isEmpty())
        return;
    // A name typed without the extension still becomes a project file.
    if (!app::persistence::isBundlePath(path))
        path += app::persistence::bundleExtension();
    const Result<void> saved = m_workspace->saveAs(QFileInfo(path).absoluteFilePath());
    if (!saved.ok()) {
        QMessageBox::warning(this, tr("Save Failed"), saved.message());
        return;
    }
    m_recentProjects->add(m_workspace->projectPath());
    updateWindowTitle();
    Q_EMIT projectFilesWritten();
    statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(m_workspace->projectPath())), 5000);
}

void MainWindow::saveProjectAsFolder()
{
    commitPendingEdits();
    const QString folder
        = QFileDialog::getExistingDirectory(this, tr("Save Project as Folder"), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    const Result<void> saved = m_workspace->saveAsFolder(QFileInfo(folder).absoluteFilePath());
    if (!saved.ok()) {
        QMessageBox::warning(this, tr("Save Failed"), saved.message());
        return;
    }
    m_recentProjects->add(m_workspace->projectPath());
    updateWindowTitle();
    Q_EMIT projectFilesWritten();
    statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(m_workspace->projectPath())), 5000);
}

bool MainWindow::backUpProject(bool quiet)
{
    if (!m_workspace->hasSaveLocation()) {
        if (!quiet)
            QMessageBox::warning(this, tr("Back Up Project"), tr("Save the project to a folder before backing it up."));
        return false;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    // A backup still running from the load is finished first, so the two
    // never read the folder at once.
    m_backupRun.join();
    const app::persistence::BackupResult backup
        = app::persistence::writeBackup(QFileInfo(m_workspace->folderPath()).absoluteFilePath(),
            backupsFolder(projectBaseName(*m_workspace)), projectBaseName(*m_workspace), stamp, kBackupsKept);
    if (backup.path.isEmpty()) {
        if (!quiet)
            QMessageBox::warning(this, tr("Back Up Project"), tr("Could not create a backup of the project."));
        return false;
    }
    statusBar()->showMessage(tr("Backed up project to %1").arg(QDir::toNativeSeparators(backup.path)), 5000);
    return true;
}

void MainWindow::startBackgroundBackup()
{
    // One at a time; the one running already covers a project opened a
    // moment ago.
    if (!m_workspace->hasSaveLocation() || m_backupRun.running())
        return;
    const QString folder = QFileInfo(m_workspace->folderPath()).absoluteFilePath();
    const QString base = projectBaseName(*m_workspace);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    m_backupRun = frame::startOnPool([folder, base, stamp] {
        app::persistence::writeBackup(folder, backupsFolder(base), base, stamp, kBackupsKept);
    });
}

void MainWindow::updateWindowTitle()
{
    const QString base = tr("Inkwarden %1").arg(core::foundation::applicationVersion());
    if (m_workspace && m_workspace->hasSaveLocation()) {
        const QString name = projectBaseName(*m_workspace);
        setWindowTitle(tr("%1 — %2").arg(name + QStringLiteral("[*]"), base));
    } else {
        setWindowTitle(base + QStringLiteral("[*]"));
    }
    setWindowModified(m_workspace && m_workspace->isModified());
}

// Closing

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!settleUnsavedChanges(
            tr("The assistant is still applying changes. Wait for it to finish (or fail) before closing."),
            tr("This project has unsaved changes. Save them before closing?"))) {
        event->ignore();
        return;
    }
    saveWindowState();
    event->accept();
}

// Second launches

void MainWindow::handleLaunchRequest(const QString &projectPath)
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    const QString path = projectPath.trimmed();
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        QMessageBox::warning(
            this, tr("Open Project"), tr("The project could not be found: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QMessageBox box(QMessageBox::Question, tr("Open Project"),
        tr("Inkwarden is already open. Where should “%1” open?").arg(QFileInfo(path).completeBaseName()),
        QMessageBox::NoButton, this);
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

} // namespace iw::desktop::shell
