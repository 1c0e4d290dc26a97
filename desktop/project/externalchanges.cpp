#include "desktop/project/externalchanges.h"

#include "app/content/displayname.h"
#include "app/filestore/changedetection.h"
#include "app/workspace/conflictresolution.h"
#include "app/workspace/externalchanges.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "desktop/frame/poolrun.h"
#include "desktop/frame/windowmodule.h"
#include "desktop/project/externalchangesdialog.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <utility>

namespace iw::desktop::project {

using app::workspace::ExternalChangeOutcome;
using core::foundation::ContentId;
using core::foundation::Result;

namespace {

constexpr int kExternalRetryMs = 1200;
constexpr int kExternalStatusMs = 5000;

} // namespace

ExternalChanges::ExternalChanges(frame::ModuleContext &context, WindowSteps steps, QObject *parent)
    : QObject(parent), m_context(context), m_steps(std::move(steps))
{
    // The watch tells once a burst of another program's writes has settled;
    // the timer asks again when a pass had to wait (a dialog, a save).
    m_watcher = new app::workspace::ProjectWatch(this);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kExternalRetryMs);
    connect(m_watcher, &app::workspace::ProjectWatch::changed, this, &ExternalChanges::runPass);
    connect(m_retryTimer, &QTimer::timeout, this, &ExternalChanges::runPass);

    m_reviewButton = new QToolButton(m_context.dialogParent());
    m_reviewButton->setText(tr("External changes — Review…"));
    m_reviewButton->setToolTip(tr("The project changed on disk outside Inkwarden. Click to review and resolve."));
    m_reviewButton->setAutoRaise(true);
    m_reviewButton->hide();
    connect(m_reviewButton, &QToolButton::clicked, this, &ExternalChanges::review);
    m_context.addStatusWidget(m_reviewButton);
}

ExternalChanges::~ExternalChanges() = default;

app::workspace::Workspace *ExternalChanges::workspace() const
{
    return m_context.workspace();
}

void ExternalChanges::stopWatching()
{
    m_watcher->clear();
}

void ExternalChanges::prepareWatch(const QString &folder, std::function<QStringList()> listing)
{
    m_preparedFolder = folder;
    m_prepared = std::move(listing);
}

void ExternalChanges::dropPreparedWatch()
{
    m_preparedFolder.clear();
    m_prepared = {};
}

void ExternalChanges::watchProjectFiles()
{
    if (!m_watcher)
        return;
    if (workspace() && !workspace()->isBundled() && m_prepared && m_preparedFolder == workspace()->folderPath()) {
        // Listed on a thread of its own while the window bound the project.
        m_preparedFolder.clear();
        m_watcher->watch(workspace(), std::exchange(m_prepared, {})());
        return;
    }
    m_watcher->watch(workspace());
}

QStringList ExternalChanges::watchedPaths() const
{
    return m_watcher ? m_watcher->paths() : QStringList();
}

// One automatic pass on its worker: what the disk is compared with, the
// document to show afterwards, and what the worker read.
struct ExternalChanges::Pass
{
    std::shared_ptr<const app::workspace::Workspace::ReloadBase> base;
    ContentId document;
    frame::PoolRun run;
    std::unique_ptr<app::workspace::Workspace::DiskReload> reload;
    QStringList watch;
};

void ExternalChanges::runPass()
{
    if (!workspace() || !workspace()->hasSaveLocation())
        return;
    // Never behind a dialog: the pass runs again once it has closed. One
    // pass at a time: changes seen meanwhile get one of their own. Nor while
    // this window's save runs: the pass would wait for its worker, and what
    // the save writes is seen once it is done.
    if (QApplication::activeModalWidget() || m_pass || workspace()->isSaving()) {
        m_retryTimer->start();
        return;
    }
    // What the writer typed is part of the project the outside change is
    // merged into: it goes into the model (and so into the merge) first.
    m_steps.commitEdits();
    if (startPass())
        return;
    const ContentId document = m_steps.currentDocument();
    const bool modified = workspace()->isModified();
    const app::workspace::ExternalChangePass pass = app::workspace::reconcileExternalChanges(*workspace());
    switch (pass.outcome) {
    case ExternalChangeOutcome::none:
        m_reviewButton->hide();
        watchProjectFiles();
        return;
    case ExternalChangeOutcome::ignored:
        watchProjectFiles();
        return;
    case ExternalChangeOutcome::reloaded:
        adoptReloaded(document, tr("Updated with external changes."));
        return;
    case ExternalChangeOutcome::merged:
        adoptReloaded(document, tr("Merged external changes into the project."));
        tellKeptBoth(pass.keptBoth);
        return;
    case ExternalChangeOutcome::needsReview:
        break;
    }
    showReview(modified, pass.message);
}

void ExternalChanges::tellKeptBoth(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths) {
        const core::content::ContentObject *object = workspace()->objectOfFile(path);
        names << (object ? app::content::displayName(object) : path);
    }
    if (names.isEmpty())
        return;
    QMessageBox::information(m_context.dialogParent(), tr("External Changes"),
        tr("Another program changed what you were also changing here, in: %1.\n\nNothing was dropped: where both "
           "changed the same passage, both versions are in the text, marked “your version” and “the version saved "
           "by another program”; something the other program deleted is kept with your changes. Keep what you want "
           "and remove the rest.")
            .arg(names.join(QStringLiteral(", "))));
}

bool ExternalChanges::startPass()
{
    std::shared_ptr<const app::workspace::Workspace::ReloadBase> base = workspace()->reloadBase();
    if (!base)
        return false;
    auto pass = std::make_shared<Pass>();
    pass->base = std::move(base);
    pass->document = m_steps.currentDocument();
    // The worker reads only the disk and what the base holds; the window
    // goes on meanwhile, and what it changes makes the result stale.
    m_pass = pass;
    pass->run = frame::startOnPool(
        [pass] {
            pass->reload = app::workspace::Workspace::readReload(*pass->base);
            pass->watch = app::filestore::watchPaths(pass->base->folder);
        },
        this, [this, pass] { finishPass(pass); });
    return true;
}

void ExternalChanges::join()
{
    // Its result is of no use once the window goes: a pass not started yet
    // never reads the disk.
    if (m_pass)
        m_pass->run.dropOrJoin();
}

void ExternalChanges::finishPass(const std::shared_ptr<Pass> &pass)
{
    pass->run.join();
    if (m_pass == pass)
        m_pass.reset();
    using app::workspace::Workspace;
    const Workspace::ReloadAdopted adopted = workspace()->adoptReload(*pass->base, std::move(pass->reload));
    switch (adopted.adoption) {
    case Workspace::ReloadAdoption::unchanged:
        m_reviewButton->hide();
        m_watcher->watch(workspace(), pass->watch);
        return;
    case Workspace::ReloadAdoption::stale:
        // Edited while the worker read: a pass of its own looks again.
        m_retryTimer->start();
        return;
    case Workspace::ReloadAdoption::failed:
        showReview(false, adopted.message);
        return;
    case Workspace::ReloadAdoption::replaced:
        adoptReloaded(pass->document, tr("Updated with external changes."));
        return;
    case Workspace::ReloadAdoption::objects:
        break;
    }
    takeInChangedObjects();
    m_reviewButton->hide();
    m_watcher->watch(workspace(), pass->watch);
    m_context.showStatus(tr("Updated with external changes."), kExternalStatusMs);
}

void ExternalChanges::takeInChangedObjects()
{
    // The trees, the editor and the panels learnt of these objects from the
    // project's events; the selection and the expanded rows stay.
    m_steps.takeInObjects();
}

void ExternalChanges::showReview(bool modified, const QString &message)
{
    const bool wasShown = !m_reviewButton->isHidden();
    m_reviewButton->show();
    watchProjectFiles();
    if (!message.isEmpty())
        m_context.showStatus(message, 12000);
    // A failed reload of an unmodified project has nothing to review yet;
    // one unreviewed change asks once, later ones keep the button shown.
    if (!modified || wasShown)
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(m_context.dialogParent(), tr("External Changes"),
        tr("Changes were made to this project outside this window — for example by Claude through the MCP server, "
           "a co-author, or a sync client — that conflict with unsaved edits here.\n\nReview them now?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        review();
}

void ExternalChanges::review()
{
    // The review compares the project as the writer sees it, typing included.
    m_steps.commitEdits();
    m_reviewButton->hide();
    if (!workspace()->hasSaveLocation()) {
        QMessageBox::information(m_context.dialogParent(), tr("External Changes"),
            tr("Save the project first, then Inkwarden can check whether anything on disk changed outside the app."));
        return;
    }
    const Result<app::workspace::ExternalChangeSummary> summary
        = app::workspace::summariseExternalChanges(*workspace());
    if (!summary.ok()) {
        m_reviewButton->show();
        QMessageBox::warning(m_context.dialogParent(), tr("External Changes"), summary.message());
        return;
    }
    const int changed = summary->changedProjectFiles;
    const bool modified = workspace()->isModified();
    if (changed == 0) {
        if (!summary->otherFiles.hasChanges()) {
            QMessageBox::information(m_context.dialogParent(), tr("External Changes"),
                tr("No external changes — the project on disk matches what you have open."));
            return;
        }
        const int media = summary->otherFiles.count();
        if (modified) {
            QMessageBox::information(m_context.dialogParent(), tr("External Changes"),
                tr("%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or "
                   "sync client). Save or reopen the project to use the updated assets.",
                    nullptr, media));
            return;
        }
        const QMessageBox::StandardButton answer = QMessageBox::question(m_context.dialogParent(),
            tr("External Changes"),
            tr("%n media file(s) in the project changed on disk (added, replaced, or removed by a co-author or sync "
               "client). Reload the project to use them?",
                nullptr, media),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes
            && reloadFromDisk(m_steps.currentDocument(), tr("Reloaded the project with the updated media files.")))
            return;
        watchProjectFiles();
        return;
    }
    if (summary->conflicts > 0) {
        resolveConflicts(summary->plan);
        return;
    }
    if (!modified) {
        const QMessageBox::StandardButton answer
            = QMessageBox::question(m_context.dialogParent(), tr("External Changes"),
                tr("%n project file(s) changed outside Inkwarden since you opened it, and you have no unsaved edits "
                   "here. Load the on-disk version now?",
                    nullptr, changed),
                QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            reloadFromDisk(m_steps.currentDocument(), tr("Loaded the on-disk version of the project."));
        watchProjectFiles();
        return;
    }
    const app::workspace::MergePlanApplication merge = app::workspace::applyMergePlan(summary->plan);
    if (merge.ok && !merge.files.isEmpty()) {
        offerMerge(changed);
        return;
    }
    QMessageBox::warning(m_context.dialogParent(), tr("External Changes"),
        tr("%n project file(s) changed outside Inkwarden since you opened it.", nullptr, changed)
            + QStringLiteral("\n\n")
            + tr("Reopen the project to load the on-disk version, or save to keep yours. (This is a read-only "
                 "heads-up so a sync client or co-author's changes don't surprise you.)"));
    watchProjectFiles();
}

void ExternalChanges::offerMerge(int changedCount)
{
    const QMessageBox::StandardButton answer = QMessageBox::question(m_context.dialogParent(), tr("External Changes"),
        tr("%n file(s) changed outside Inkwarden and can be merged with your unsaved edits here. Merge and reload "
           "now? Your current project is backed up first.",
            nullptr, changedCount),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        watchProjectFiles();
        return;
    }
    m_steps.backUpQuietly();
    const ContentId document = m_steps.currentDocument();
    // The pass looks at the disk again: it may have moved while the
    // question was open.
    const app::workspace::ExternalChangePass pass = app::workspace::reconcileExternalChanges(*workspace());
    if (pass.outcome == ExternalChangeOutcome::merged || pass.outcome == ExternalChangeOutcome::reloaded) {
        adoptReloaded(document, tr("Merged external changes into the project."));
        return;
    }
    // Reloading now would drop the unsaved edits, which the backup of the
    // disk does not hold: they stay open here.
    m_reviewButton->show();
    watchProjectFiles();
    QMessageBox::warning(m_context.dialogParent(), tr("External Changes"),
        tr("The changes could not be merged, so nothing was reloaded and your unsaved edits are still open here. "
           "%1")
            .arg(pass.message));
}

void ExternalChanges::resolveConflicts(const std::vector<app::workspace::FileMergeResult> &plan)
{
    const app::workspace::MergedFiles merged = app::workspace::collectMergedFiles(plan);
    if (!merged.allValid) {
        // A merge that is not whole cannot be offered file by file: the
        // writer keeps one side whole; nothing is overwritten without that
        // choice.
        QMessageBox box(QMessageBox::Warning, tr("External Changes"),
            tr("The project changed outside Inkwarden since you opened it."), QMessageBox::Cancel,
            m_context.dialogParent());
        box.setInformativeText(tr("%n of them conflict with unsaved edits here and can't be merged automatically. "
                                  "Take the on-disk version (discarding your unsaved edits), or keep yours (your "
                                  "next save overwrites the on-disk changes)?",
            nullptr, app::workspace::conflictCount(plan)));
        QPushButton *takeDisk = box.addButton(tr("Take On-Disk Version"), QMessageBox::ActionRole);
        QPushButton *keepMine = box.addButton(tr("Keep My Version"), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() == takeDisk) {
            m_steps.backUpQuietly();
            if (!reloadFromDisk(m_steps.currentDocument(), tr("Loaded the on-disk version of the project.")))
                m_reviewButton->show();
            return;
        }
        if (box.clickedButton() == keepMine)
            m_context.showStatus(
                tr("Keeping your version — your next save will overwrite the on-disk changes."), kExternalStatusMs);
        // The changes stay unresolved: the button keeps offering the review.
        m_reviewButton->show();
        watchProjectFiles();
        return;
    }

    ExternalChangesDialog dialog(plan, m_context.dialogParent());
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
    if (!m_steps.backUpQuietly()) {
        keepOffering();
        QMessageBox::warning(m_context.dialogParent(), tr("External Changes"),
            tr("The project could not be backed up, so the resolution was not written. Your unsaved edits are still "
               "open here."));
        return;
    }
    app::workspace::ConflictResolution resolution;
    resolution.files = dialog.resolvedFiles();
    resolution.deletions = dialog.deletedFiles() + merged.deletions;
    const ContentId document = m_steps.currentDocument();
    const app::workspace::ResolutionResult result
        = app::workspace::applyConflictResolution(*workspace(), plan, resolution);
    switch (result.stage) {
    case app::workspace::ResolutionStage::done:
        adoptReloaded(document, tr("Resolved external changes and reloaded the project."));
        if (!result.allDeleted)
            QMessageBox::warning(m_context.dialogParent(), tr("External Changes"),
                tr("Some files the resolution removes could not be deleted from the project folder, so what they "
                   "hold is still part of the project."));
        return;
    case app::workspace::ResolutionStage::changedMeanwhile:
        keepOffering();
        QMessageBox::warning(m_context.dialogParent(), tr("External Changes"),
            tr("The project changed on disk again while you were choosing, so nothing was written. Review the new "
               "changes."));
        return;
    case app::workspace::ResolutionStage::notWritten:
        keepOffering();
        QMessageBox::warning(m_context.dialogParent(), tr("External Changes"),
            tr("The resolved files could not be written; nothing was changed. Your project was backed up first.")
                + QStringLiteral("\n\n") + result.message);
        return;
    case app::workspace::ResolutionStage::notReloaded:
        keepOffering();
        QMessageBox::warning(m_context.dialogParent(), tr("External Changes"),
            tr("The resolution was written to the project folder, but the project could not be reloaded from it: "
               "%1")
                .arg(result.message));
        return;
    }
}

bool ExternalChanges::reloadFromDisk(ContentId documentToSelect, const QString &message)
{
    if (const Result<void> reloaded = workspace()->reloadFromDisk(); !reloaded.ok()) {
        m_context.showStatus(reloaded.message(), 12000);
        return false;
    }
    adoptReloaded(documentToSelect, message);
    return true;
}

void ExternalChanges::adoptReloaded(ContentId documentToSelect, const QString &message)
{
    m_steps.rebindReloaded(documentToSelect);
    m_reviewButton->hide();
    watchProjectFiles();
    m_context.showStatus(message, kExternalStatusMs);
}

} // namespace iw::desktop::project
