/*
 * Ties the external-change watch and two list dialogs to the window's events. The watch object
 * comes into being in docksMade, so the hooks that use it first check that it exists. When a
 * project has been read, projectRead starts listing its paths on a pool worker and leaves a
 * callback with the watch; binding the workspace may collect that result, and projectOpened drops
 * what was not collected.
 */
#include "desktop/project/projectmodule.h"

#include "app/filestore/changedetection.h"
#include "core/foundation/result.h"
#include "desktop/project/externalchanges.h"
#include "desktop/project/projectdialogcommands.h"

#include <QtWidgets/QMessageBox>

#include <utility>

namespace iw::desktop::project {

ProjectModule::ProjectModule(frame::ModuleContext &context) : WindowModule(context)
{ }

ProjectModule::~ProjectModule()
{
    // Waits for the worker, so a listing does not outlive the module that started it.
    m_listing.join();
}

void ProjectModule::contribute(frame::ModuleContributions &into)
{
    // The File menu's rows are the window's menu table's; these are the
    // commands behind them.
    into.commands.push_back({ QStringLiteral("file.checkExternalChanges"),
        [this] {
            if (m_changes)
                m_changes->review();
        },
        {} });
    into.commands.push_back({ QStringLiteral("file.audiences"), [this] { editAudiences(); }, {} });
    into.commands.push_back({ QStringLiteral("file.libraries"), [this] { editLibraries(); }, {} });
}

void ProjectModule::docksMade()
{
    if (m_changes)
        return;
    frame::ModuleContext &window = context();
    // The steps hold the window context by reference, so the context must outlive the watch
    // object.
    m_changes = std::make_unique<ExternalChanges>(window,
        ExternalChanges::WindowSteps { [&window] { window.commitPendingEdits(); },
            [&window] { return window.currentDocument(); }, [&window] { return window.backUpProjectQuietly(); },
            [&window](core::foundation::ContentId document) { window.rebindReloaded(document); },
            [&window] { window.objectsTakenIn(); } },
        nullptr);
}

void ProjectModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    if (!m_changes)
        return;
    if (workspace)
        m_changes->watchProjectFiles();
    else
        m_changes->stopWatching();
}

void ProjectModule::projectRead(const QString &folder)
{
    if (!m_changes)
        return;
    // The read keeps every processor busy, the binding only one: the
    // listing runs beside the binding, which waits for it only when it
    // watches that folder.
    dropListing();
    // The worker and the callback share ownership of the list, so it lives until both have let go
    // of it.
    auto listed = std::make_shared<QStringList>();
    m_listing = frame::startOnPool([folder, listed] { *listed = app::filestore::watchPaths(folder); });
    m_changes->prepareWatch(folder, [this, listed] {
        // The join must come before the list is read, as the worker writes it without a lock. The
        // exchange then moves the paths out and leaves an empty list behind.
        m_listing.join();
        return std::exchange(*listed, {});
    });
}

void ProjectModule::projectOpened()
{
    dropListing();
}

// Withdraws the callback before joining, so the watch no longer holds a way to a listing that is
// being given up. With no listing under way there is nothing to wait for.
void ProjectModule::dropListing()
{
    if (m_changes)
        m_changes->dropPreparedWatch();
    m_listing.join();
}

void ProjectModule::saveMergedOutsideChanges(bool replaced, const QStringList &keptBoth)
{
    if (!m_changes)
        return;
    // A replaced document is adopted as a reload. Otherwise only the changed objects are taken in,
    // and the files are then watched afresh.
    if (replaced) {
        m_changes->adoptReloaded(context().currentDocument(), tr("Merged external changes into the project."));
    } else {
        m_changes->takeInChangedObjects();
        m_changes->watchProjectFiles();
    }
    // Told as after the automatic pass's merge.
    m_changes->tellKeptBoth(keptBoth);
}

void ProjectModule::outsideChangesReviewAsked()
{
    if (m_changes)
        m_changes->review();
}

void ProjectModule::joinWorkers()
{
    m_listing.join();
    if (m_changes)
        m_changes->join();
}

void ProjectModule::editAudiences()
{
    if (app::workspace::Workspace *workspace = context().workspace()) {
        runAudiencesDialog(*workspace, context().dialogParent());
        context().audiencesChanged();
    }
}

void ProjectModule::editLibraries()
{
    app::workspace::Workspace *workspace = context().workspace();
    if (!workspace)
        return;
    // A cancelled dialog also counts as success here, so the views are told to read again after
    // every outcome, a failed mount included.
    const core::foundation::Result<void> mounted = runLibrariesDialog(*workspace, context().dialogParent());
    if (!mounted)
        QMessageBox::warning(context().dialogParent(), tr("Mounted Libraries"), mounted.message());
    // Mounting changes no project object: the views that show library
    // objects read them again.
    context().librariesRemounted();
}

} // namespace iw::desktop::project
