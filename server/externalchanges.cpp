#include "server/externalchanges.h"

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
// so the reload that follows keeps both.
Result<void> mergeUnsavedChangesOnDisk(app::workspace::Workspace &workspace)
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
    return app::workspace::writeMergeIntoFolder(workspace.folderPath(), application, remote);
}

} // namespace

Result<void> adoptExternalChanges(app::workspace::Workspace &workspace)
{
    if (!workspace.hasSaveLocation() || !workspace.hasExternalChanges())
        return {};
    if (workspace.isModified()) {
        if (Result<void> merged = mergeUnsavedChangesOnDisk(workspace); !merged.ok())
            return merged;
    }
    return workspace.reloadFromDisk();
}

Result<void> adoptExternalChanges(app::workspace::Workspace &workspace, app::workspace::ProjectWatch *watch)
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
    Result<void> adopted = adoptExternalChanges(workspace);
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
        constexpr int kAttempts = 3;
        for (int attempt = 1;; ++attempt) {
            if (Result<void> adopted = adoptExternalChanges(workspace, watch); !adopted.ok() && report)
                report(adopted.message());
            app::mcp::McpToolResult result = runTool();
            if (!result.conflicted || attempt == kAttempts)
                return result;
            // The other program's save is what the next look must find.
            if (watch)
                watch->markPending();
        }
    };
}

} // namespace iw::server
