#include "desktop/shell/mainwindow.h"

#include "desktop/codex/codexcards.h"
#include "desktop/codex/pinnedpanel.h"
#include "desktop/editor/documenteditor.h"

#include "app/content/displayname.h"
#include "app/document/documenttreemodel.h"
#include "app/entity/codextree.h"
#include "app/events/projectevents.h"
#include "app/filestore/changedetection.h"
#include "app/persistence/backup.h"
#include "app/persistence/contentpack.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/conflictresolution.h"
#include "app/workspace/externalchanges.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"
#include "desktop/frame/poolrun.h"
#include "desktop/project/externalchangesdialog.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <utility>

// Other programs' saves (the MCP server, a sync client, a co-author): the
// watch on the project's files, the passes that take their changes in, and
// the two operations that sit beside them, backups and content packs. What
// is merged, and how, is decided in app::workspace; the window asks and
// shows.
namespace iw::desktop::shell {

using app::workspace::ExternalChangeOutcome;
using core::foundation::ContentId;
using core::foundation::Result;

namespace {

constexpr int kExternalRetryMs = 1200;
constexpr int kExternalStatusMs = 5000;

} // namespace

void MainWindow::setupExternalChangeWatcher()
{
    // The watch tells once a burst of another program's writes has settled;
    // the timer asks again when a pass had to wait (a dialog, a save).
    m_watcher = new app::workspace::ProjectWatch(this);
    m_externalChangeTimer = new QTimer(this);
    m_externalChangeTimer->setSingleShot(true);
    m_externalChangeTimer->setInterval(kExternalRetryMs);
    connect(m_watcher, &app::workspace::ProjectWatch::changed, this, &MainWindow::onExternalChangeTimer);
    connect(m_externalChangeTimer, &QTimer::timeout, this, &MainWindow::onExternalChangeTimer);

    m_reviewButton = new QToolButton(this);
    m_reviewButton->setText(tr("External changes — Review…"));
    m_reviewButton->setToolTip(tr("The project changed on disk outside Inkwarden. Click to review and resolve."));
    m_reviewButton->setAutoRaise(true);
    m_reviewButton->hide();
    connect(m_reviewButton, &QToolButton::clicked, this, &MainWindow::checkExternalChanges);
    statusBar()->addPermanentWidget(m_reviewButton);

    m_updateButton = new QToolButton(this);
    m_updateButton->setToolTip(tr("A newer version of Inkwarden is available"));
    m_updateButton->setAutoRaise(true);
    m_updateButton->hide();
    connect(m_updateButton, &QToolButton::clicked, this, &MainWindow::offerUpdate);
    statusBar()->addPermanentWidget(m_updateButton);
}

void MainWindow::watchProjectFiles()
{
    if (!m_watcher)
        return;
    if (m_workspace && !m_workspace->isBundled() && m_preparedWatch
        && m_preparedWatchFolder == m_workspace->folderPath()) {
        // Listed on a thread of its own while the window bound the project.
        m_preparedWatchFolder.clear();
        m_watcher->watch(m_workspace, std::exchange(m_preparedWatch, {})());
        return;
    }
    m_watcher->watch(m_workspace);
}

QStringList MainWindow::watchedPaths() const
{
    return m_watcher ? m_watcher->paths() : QStringList();
}

// One automatic pass on its worker: what the disk is compared with, the
// document to show afterwards, and what the worker read.
struct MainWindow::ExternalPass
{
    std::shared_ptr<const app::workspace::Workspace::ReloadBase> base;
    ContentId document;
    frame::PoolRun run;
    std::unique_ptr<app::workspace::Workspace::DiskReload> reload;
    QStringList watch;
};

void MainWindow::onExternalChangeTimer()
{
    if (!m_workspace || !m_workspace->hasSaveLocation())
        return;
    // Never behind a dialog: the pass runs again once it has closed. One
    // pass at a time: changes seen meanwhile get one of their own. Nor while
    // this window's save runs: the pass would wait for its worker, and what
    // the save writes is seen once it is done.
    if (QApplication::activeModalWidget() || m_externalPass || m_workspace->isSaving()) {
        m_externalChangeTimer->start();
        return;
    }
    // What the writer typed is part of the project the outside change is
    // merged into: it goes into the model (and so into the merge) first.
    commitPendingEdits();
    if (startExternalPass())
        return;
    const ContentId document = m_currentDocument;
    const bool modified = m_workspace->isModified();
    const app::workspace::ExternalChangePass pass = app::workspace::reconcileExternalChanges(*m_workspace);
    switch (pass.outcome) {
    case ExternalChangeOutcome::none:
        m_reviewButton->hide();
        watchProjectFiles();
        return;
    case ExternalChangeOutcome::ignored:
        watchProjectFiles();
        return;
    case ExternalChangeOutcome::reloaded:
        adoptReloadedProject(document, tr("Updated with external changes."));
        return;
    case ExternalChangeOutcome::merged:
        adoptReloadedProject(document, tr("Merged external changes into the project."));
        tellKeptBoth(pass.keptBoth);
        return;
    case ExternalChangeOutcome::needsReview:
        break;
    }
    showExternalReview(modified, pass.message);
}

void MainWindow::tellKeptBoth(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths) {
        const QString stem = QFileInfo(path).completeBaseName();
        const core::content::ContentObject *object = app::persistence::isObjectFilePath(path)
            ? m_workspace->project().object(ContentId::fromString(stem))
            : nullptr;
        names << (object ? app::content::displayName(object) : path);
    }
    if (names.isEmpty())
        return;
    QMessageBox::information(this, tr("External Changes"),
        tr("Another program changed what you were also changing here, in: %1.\n\nNothing was dropped: where both "
           "changed the same passage, both versions are in the text, marked “your version” and “the version saved "
           "by another program”; something the other program deleted is kept with your changes. Keep what you want "
           "and remove the rest.")
            .arg(names.join(QStringLiteral(", "))));
}

bool MainWindow::startExternalPass()
{
    std::shared_ptr<const app::workspace::Workspace::ReloadBase> base = m_workspace->reloadBase();
    if (!base)
        return false;
    auto pass = std::make_shared<ExternalPass>();
    pass->base = std::move(base);
    pass->document = m_currentDocument;
    // The worker reads only the disk and what the base holds; the window
    // goes on meanwhile, and what it changes makes the result stale.
    m_externalPass = pass;
    pass->run = frame::startOnPool(
        [pass] {
            pass->reload = app::workspace::Workspace::readReload(*pass->base);
            pass->watch = app::filestore::watchPaths(pass->base->folder);
        },
        this, [this, pass] { finishExternalPass(pass); });
    return true;
}

void MainWindow::joinExternalPass()
{
    // Its result is of no use once the window goes: a pass not started yet
    // never reads the disk.
    if (m_externalPass)
        m_externalPass->run.dropOrJoin();
}

void MainWindow::finishExternalPass(const std::shared_ptr<ExternalPass> &pass)
{
    pass->run.join();
    if (m_externalPass == pass)
        m_externalPass.reset();
    using app::workspace::Workspace;
    const Workspace::ReloadAdopted adopted = m_workspace->adoptReload(*pass->base, std::move(pass->reload));
    switch (adopted.adoption) {
    case Workspace::ReloadAdoption::unchanged:
        m_reviewButton->hide();
        m_watcher->watch(m_workspace, pass->watch);
        return;
    case Workspace::ReloadAdoption::stale:
        // Edited while the worker read: a pass of its own looks again.
        m_externalChangeTimer->start();
        return;
    case Workspace::ReloadAdoption::failed:
        showExternalReview(false, adopted.message);
        return;
    case Workspace::ReloadAdoption::replaced:
        adoptReloadedProject(pass->document, tr("Updated with external changes."));
        return;
    case Workspace::ReloadAdoption::objects:
        break;
    }
    takeInChangedObjects();
    m_reviewButton->hide();
    m_watcher->watch(m_workspace, pass->watch);
    statusBar()->showMessage(tr("Updated with external changes."), kExternalStatusMs);
}

void MainWindow::takeInChangedObjects()
{
    // The trees, the editor and the panels learnt of these objects from the
    // project's events; the selection and the expanded rows stay.
    // The history went with the reload, and with it the changes the tools
    // made through it.
    rebuildMcpServer();
    setWindowModified(m_workspace->isModified());
}

void MainWindow::showExternalReview(bool modified, const QString &message)
{
    const bool wasShown = !m_reviewButton->isHidden();
    m_reviewButton->show();
    watchProjectFiles();
    if (!message.isEmpty())
        statusBar()->showMessage(message, 12000);
    // A failed reload of an unmodified project has nothing to review yet;
    // one unreviewed change asks once, later ones keep the button shown.
    if (!modified || wasShown)
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("External Changes"),
        tr("Changes were made to this project outside this window — for example by Claude through the MCP server, "
           "a co-author, or a sync client — that conflict with unsaved edits here.\n\nReview them now?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        checkExternalChanges();
}

void MainWindow::checkExternalChanges()
{
    // The review compares the project as the writer sees it, typing included.
    commitPendingEdits();
    m_reviewButton->hide();
    if (!m_workspace->hasSaveLocation()) {
        QMessageBox::information(this, tr("External Changes"),
            tr("Save the project first, then Inkwarden can check whether anything on disk changed outside the app."));
        return;
    }
    const Result<app::workspace::ExternalChangeSummary> summary
        = app::workspace::summariseExternalChanges(*m_workspace);
    if (!summary.ok()) {
        m_reviewButton->show();
        QMessageBox::warning(this, tr("External Changes"), summary.message());
        return;
    }
    const int changed = summary->changedProjectFiles;
    const bool modified = m_workspace->isModified();
    if (changed == 0) {
        if (!summary->otherFiles.hasChanges()) {
            QMessageBox::information(this, tr("External Changes"),
                tr("No external changes — the project on disk matches what you have open."));
            return;
        }
        const int media = summary->otherFiles.count();
        if (modified) {
            QMessageBox::information(this, tr("External Changes"),
                tr("%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or "
                   "sync client). Save or reopen the project to use the updated assets.",
                    nullptr, media));
            return;
        }
        const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("External Changes"),
            tr("%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync "
               "client). Reload the project to use them?",
                nullptr, media),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes
            && reloadAfterExternalChange(m_currentDocument, tr("Reloaded the project with the updated media files.")))
            return;
        watchProjectFiles();
        return;
    }
    if (summary->conflicts > 0) {
        resolveExternalConflicts(summary->plan);
        return;
    }
    if (!modified) {
        const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("External Changes"),
            tr("%n project file(s) changed outside Inkwarden since you opened it, and you have no unsaved edits "
               "here. Load the on-disk version now?",
                nullptr, changed),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            reloadAfterExternalChange(m_currentDocument, tr("Loaded the on-disk version of the project."));
        watchProjectFiles();
        return;
    }
    const app::workspace::MergePlanApplication merge = app::workspace::applyMergePlan(summary->plan);
    if (merge.ok && !merge.files.isEmpty()) {
        offerExternalMerge(changed);
        return;
    }
    QMessageBox::warning(this, tr("External Changes"),
        tr("%n project file(s) changed outside Inkwarden since you opened it.", nullptr, changed)
            + QStringLiteral("\n\n")
            + tr("Reopen the project to load the on-disk version, or save to keep yours. (This is a read-only "
                 "heads-up so a sync client or co-author's changes don't surprise you.)"));
    watchProjectFiles();
}

void MainWindow::offerExternalMerge(int changedCount)
{
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("External Changes"),
        tr("%n file(s) changed outside Inkwarden and can be merged with your unsaved edits here. Merge and reload "
           "now? Your current project is backed up first.",
            nullptr, changedCount),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        watchProjectFiles();
        return;
    }
    backUpProject(true);
    const ContentId document = m_currentDocument;
    // The pass looks at the disk again: it may have moved while the
    // question was open.
    const app::workspace::ExternalChangePass pass = app::workspace::reconcileExternalChanges(*m_workspace);
    if (pass.outcome == ExternalChangeOutcome::merged || pass.outcome == ExternalChangeOutcome::reloaded) {
        adoptReloadedProject(document, tr("Merged external changes into the project."));
        return;
    }
    // Reloading now would drop the unsaved edits, which the backup of the
    // disk does not hold: they stay open here.
    m_reviewButton->show();
    watchProjectFiles();
    QMessageBox::warning(this, tr("External Changes"),
        tr("The changes could not be merged, so nothing was reloaded and your unsaved edits are still open here. "
           "%1")
            .arg(pass.message));
}

void MainWindow::resolveExternalConflicts(const std::vector<app::workspace::FileMergeResult> &plan)
{
    const app::workspace::MergedFiles merged = app::workspace::collectMergedFiles(plan);
    if (!merged.allValid) {
        // A merge that is not whole cannot be offered file by file: the
        // writer keeps one side whole; nothing is overwritten without that
        // choice.
        QMessageBox box(QMessageBox::Warning, tr("External Changes"),
            tr("The project changed outside Inkwarden since you opened it."), QMessageBox::Cancel, this);
        box.setInformativeText(tr("%n of them conflict with unsaved edits here and can't be merged automatically. "
                                  "Take the on-disk version (discarding your unsaved edits), or keep yours (your "
                                  "next save overwrites the on-disk changes)?",
            nullptr, app::workspace::conflictCount(plan)));
        QPushButton *takeDisk = box.addButton(tr("Take On-Disk Version"), QMessageBox::ActionRole);
        QPushButton *keepMine = box.addButton(tr("Keep My Version"), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() == takeDisk) {
            backUpProject(true);
            if (!reloadAfterExternalChange(m_currentDocument, tr("Loaded the on-disk version of the project.")))
                m_reviewButton->show();
            return;
        }
        if (box.clickedButton() == keepMine)
            statusBar()->showMessage(
                tr("Keeping your version — your next save will overwrite the on-disk changes."), kExternalStatusMs);
        // The changes stay unresolved: the button keeps offering the review.
        m_reviewButton->show();
        watchProjectFiles();
        return;
    }

    project::ExternalChangesDialog dialog(plan, this);
    const auto keepOffering = [this] {
        m_reviewButton->show();
        watchProjectFiles();
    };
    if (dialog.exec() != QDialog::Accepted) {
        keepOffering();
        return;
    }
    // The version not chosen lives on only in the backup: without one,
    // nothing is written.
    if (!backUpProject(true)) {
        keepOffering();
        QMessageBox::warning(this, tr("External Changes"),
            tr("The project could not be backed up, so the resolution was not written. Your unsaved edits are still "
               "open here."));
        return;
    }
    app::workspace::ConflictResolution resolution;
    resolution.files = dialog.resolvedFiles();
    resolution.deletions = dialog.deletedFiles() + merged.deletions;
    const ContentId document = m_currentDocument;
    const app::workspace::ResolutionResult result
        = app::workspace::applyConflictResolution(*m_workspace, plan, resolution);
    switch (result.stage) {
    case app::workspace::ResolutionStage::done:
        adoptReloadedProject(document, tr("Resolved external changes and reloaded the project."));
        if (!result.allDeleted)
            QMessageBox::warning(this, tr("External Changes"),
                tr("Some files the resolution removes could not be deleted from the project folder, so what they "
                   "hold is still part of the project."));
        return;
    case app::workspace::ResolutionStage::changedMeanwhile:
        keepOffering();
        QMessageBox::warning(this, tr("External Changes"),
            tr("The project changed on disk again while you were choosing, so nothing was written. Review the new "
               "changes."));
        return;
    case app::workspace::ResolutionStage::notWritten:
        keepOffering();
        QMessageBox::warning(this, tr("External Changes"),
            tr("The resolved files could not be written; nothing was changed. Your project was backed up first.")
                + QStringLiteral("\n\n") + result.message);
        return;
    case app::workspace::ResolutionStage::notReloaded:
        keepOffering();
        QMessageBox::warning(this, tr("External Changes"),
            tr("The resolution was written to the project folder, but the project could not be reloaded from it: "
               "%1")
                .arg(result.message));
        return;
    }
}

bool MainWindow::reloadAfterExternalChange(ContentId documentToSelect, const QString &message)
{
    if (const Result<void> reloaded = m_workspace->reloadFromDisk(); !reloaded.ok()) {
        statusBar()->showMessage(reloaded.message(), 12000);
        return false;
    }
    adoptReloadedProject(documentToSelect, message);
    return true;
}

void MainWindow::adoptReloadedProject(ContentId documentToSelect, const QString &message)
{
    // The writer goes on where they were: the editor keeps its document,
    // cursor and scroll position through the replacement (it follows the
    // project's events), the trees keep their open rows and the codex its
    // current row, and the keyboard focus stays in the same widget.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const ContentId entity = m_currentEntity;
    const core::foundation::CategoryId category = m_currentCategory;
    m_currentEntity = ContentId();
    m_currentCategory = {};
    bindWorkspace();
    restoreTreesAfterReplacement();
    selectInCodexTree(entity, category);
    m_reviewButton->hide();
    const QModelIndex row = documentToSelect.isNull() ? QModelIndex() : m_documentModel->indexOf(documentToSelect);
    if (row.isValid()) {
        for (QModelIndex parent = row.parent(); parent.isValid(); parent = parent.parent())
            m_documentsTree->expand(parent);
        m_documentsTree->setCurrentIndex(row);
        m_documentsTree->scrollTo(row);
    } else {
        m_currentDocument = m_documentEditor->currentId();
    }
    if (focus && focus->isVisible() && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
    // Typing the editor carried over is still to be saved.
    updateModifiedMark();
    watchProjectFiles();
    statusBar()->showMessage(message, kExternalStatusMs);
}

void MainWindow::applyContentPack()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Choose a content pack folder"), QString(), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        applyContentPackFrom(QFileInfo(folder).absoluteFilePath());
}

void MainWindow::applyContentPackFrom(const QString &folder)
{
    const app::persistence::ContentPackManifest manifest = app::persistence::readContentPackManifest(folder);
    app::persistence::ContentPackStats stats;
    Result<std::unique_ptr<core::undo::Command>> command
        = app::persistence::buildApplyContentPackCommand(&m_workspace->project(), folder, &stats);
    if (!command.ok() || !*command || !stats.loaded) {
        QMessageBox::warning(this, tr("Apply Content Pack"), tr("Could not read a content pack in that folder."));
        return;
    }
    const QString name = manifest.name.isEmpty() ? QFileInfo(folder).fileName() : manifest.name;
    if (stats.categoriesAdded == 0 && stats.objectsAdded == 0) {
        QMessageBox::information(
            this, tr("Apply Content Pack"), tr("Nothing to add — “%1” is already part of this project.").arg(name));
        return;
    }
    const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Apply Content Pack"),
        tr("Apply “%1”? It adds %2 categories and %3 objects (%4 already present, skipped).")
            .arg(name, QString::number(stats.categoriesAdded), QString::number(stats.objectsAdded),
                QString::number(stats.categoriesSkipped + stats.objectsSkipped)),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    m_workspace->undoStack().push(std::move(command).value());
    statusBar()->showMessage(
        tr("Applied content pack ‘%1’ (%2 objects, %3 categories)")
            .arg(name, QString::number(stats.objectsAdded), QString::number(stats.categoriesAdded)),
        kExternalStatusMs);
}

} // namespace iw::desktop::shell
