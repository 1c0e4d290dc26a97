#include "server/externalchanges.h"

#include "app/mcp/framework/changerunner.h"
#include "app/workspace/externalchanges.h"
#include "app/workspace/projectwatch.h"
#include "app/workspace/reconcile.h"
#include "app/workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::server {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Writes the merge of the unsaved changes with the disk's into the folder,
// so the reload that follows keeps both; adds to keptBoth (when given) the
// files where it kept both sides.
Result<void> mergeUnsavedChangesOnDisk(app::workspace::Workspace &workspace, QStringList *keptBoth)
{
    app::filestore::TextFiles remote;
    const Result<std::vector<app::workspace::FileMergeResult>> plan = workspace.planExternalMerge(&remote);
    if (!plan.ok())
        return plan.error();
    if (app::workspace::conflictCount(*plan) > 0) {
        QStringList conflicting;
        for (const app::workspace::FileMergeResult &result : *plan) {
            if (app::workspace::isConflict(result))
                conflicting << result.path;
        }
        return Error(ErrorCode::conflict,
            QCoreApplication::translate("McpServer",
                "Another program saved the project while changes made here were still unsaved, and both sides "
                "changed %1. The project was not reloaded, so those unsaved changes are not lost; saving stays "
                "refused until they are undone (undo_last) or the project is reconciled in the desktop app.")
                .arg(conflicting.join(QStringLiteral(", "))));
    }
    const app::workspace::MergePlanApplication application = app::workspace::applyMergePlan(*plan);
    if (!application.ok) {
        return Error(ErrorCode::conflict,
            QCoreApplication::translate("McpServer",
                "The changes made here could not be merged with those another program saved (%1), so the "
                "project was not reloaded and the unsaved changes are kept in memory.")
                .arg(application.error));
    }
    Result<void> written = app::workspace::writeMergeIntoFolder(workspace.folderPath(), application, remote);
    if (written.ok() && keptBoth) {
        for (const app::workspace::FileMergeResult &result : *plan) {
            if (app::workspace::keptBothSides(result.kind) && !keptBoth->contains(result.path))
                keptBoth->append(result.path);
        }
    }
    return written;
}

} // namespace

Result<void> adoptExternalChanges(app::workspace::Workspace &workspace, QStringList *keptBoth)
{
    if (!workspace.hasSaveLocation() || !workspace.hasExternalChanges())
        return {};
    if (workspace.isModified()) {
        if (Result<void> merged = mergeUnsavedChangesOnDisk(workspace, keptBoth); !merged.ok())
            return merged;
    }
    return workspace.reloadFromDisk();
}

Result<void> adoptExternalChanges(
    app::workspace::Workspace &workspace, app::workspace::ProjectWatch *watch, QStringList *keptBoth)
{
    if (watch) {
        const app::workspace::FolderChanges changes = watch->takeChanges();
        if (changes.none())
            return {};
        // Most often the files named are the ones this program's last save
        // wrote: looking at those alone tells whether another program wrote
        // too, without walking the whole folder.
        if (!changes.anything && !workspace.hasExternalChangesAmong(changes.files))
            return {};
    }
    Result<void> adopted = adoptExternalChanges(workspace, keptBoth);
    if (!adopted.ok() && watch)
        watch->markPending();
    return adopted;
}

app::mcp::McpServer::ToolCallWrapper sharedProjectCallWrapper(app::workspace::Workspace &workspace,
    app::workspace::ProjectWatch *watch, std::function<void(const QString &message)> report)
{
    return [&workspace, watch, report = std::move(report)](
               const QString &, const std::function<app::mcp::McpToolResult()> &runTool) {
        const Result<app::workspace::Workspace::LockGuard> lock = workspace.lockProject();
        if (!lock.ok())
            return app::mcp::toolError(lock.message());
        QStringList keptBoth;
        const auto adopt = [&] {
            const Result<void> adopted = adoptExternalChanges(workspace, watch, &keptBoth);
            if (!adopted.ok() && report)
                report(adopted.message());
            return adopted.ok();
        };
        adopt();
        app::mcp::McpToolResult result = runTool();
        constexpr int kAttempts = 3;
        for (int attempt = 1; result.conflicted && attempt < kAttempts; ++attempt) {
            // The other program's save is what the next look must find.
            if (watch)
                watch->markPending();
            // Only a save that lost to another program's runs again, on that
            // program's version: one that cannot be taken in would refuse
            // the next run as it refused this one.
            if (!adopt())
                break;
            result = runTool();
        }
        if (!keptBoth.isEmpty())
            result.text += QStringLiteral("\n\n") + app::mcp::keptBothNote(workspace, keptBoth);
        return result;
    };
}

} // namespace iw::server
