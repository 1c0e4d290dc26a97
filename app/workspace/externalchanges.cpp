/*
 * Decides what to do with a project that another program may have changed on disk, and carries it
 * out. summariseExternalChanges takes a merge plan and the list of other changed files from the
 * workspace and counts what matters in them. reconcileExternalChanges acts on those counts: it
 * stops, reloads, leaves the matter to the writer, or merges. A merge goes from the plan through
 * applyMergePlan into the folder, and the reload then brings it into memory.
 */
#include "app/workspace/externalchanges.h"

#include "app/workspace/workspace.h"

#include <algorithm>

namespace iw::app::workspace {

using core::foundation::Result;

// Lists the kinds that leave the disk side alone; the default counts the rest, so a kind added to
// the enum counts as a disk change until it is listed here.
bool changedOnDisk(FileMergeKind kind)
{
    switch (kind) {
    case FileMergeKind::identical:
    case FileMergeKind::changedLocally:
    case FileMergeKind::addedLocally:
    case FileMergeKind::deletedLocally:
        return false;
    default:
        return true;
    }
}

Result<ExternalChangeSummary> summariseExternalChanges(const Workspace &workspace)
{
    ExternalChangeSummary summary;
    // The plan and summary.remote come from the same look at the disk and must stay together,
    // because the later write compares the folder with this remote.
    Result<std::vector<FileMergeResult>> plan = workspace.planExternalMerge(&summary.remote);
    if (!plan.ok())
        return plan.error();
    summary.plan = std::move(plan).value();
    // A file only this program changed is no other program's change: the
    // plan lists it too, and merging it would save it behind the writer's
    // back.
    summary.changedProjectFiles = static_cast<int>(std::count_if(summary.plan.begin(), summary.plan.end(),
        [](const FileMergeResult &result) { return changedOnDisk(result.kind); }));
    // The three conflict kinds also pass changedOnDisk, so conflicts is at most
    // changedProjectFiles: a plan of one addedLocally, one changedOnDisk and one conflict gives 2
    // and 1.
    summary.conflicts = conflictCount(summary.plan);
    Result<filestore::FileChanges> others = workspace.changedFiles();
    if (!others.ok())
        return others.error();
    summary.otherFiles = std::move(others).value();
    return summary;
}

ExternalChangePass reconcileExternalChanges(Workspace &workspace)
{
    if (!workspace.hasSaveLocation())
        return {};
    if (workspace.isBundled() && !workspace.bundleFileChanged())
        return { ExternalChangeOutcome::ignored, {}, {} };
    Result<Workspace::LockGuard> lock = workspace.lockProject();
    if (!lock.ok())
        return { ExternalChangeOutcome::needsReview, lock.message(), {} };

    const Result<ExternalChangeSummary> summary = summariseExternalChanges(workspace);
    if (!summary.ok())
        return { ExternalChangeOutcome::needsReview, summary.message(), {} };
    if (summary->changedProjectFiles == 0 && !summary->otherFiles.hasChanges())
        return {};

    if (!workspace.isModified()) {
        if (Result<void> reloaded = workspace.reloadFromDisk(); !reloaded.ok())
            return { ExternalChangeOutcome::needsReview, reloaded.message(), {} };
        return { ExternalChangeOutcome::reloaded, {}, {} };
    }
    if (summary->conflicts > 0)
        return { ExternalChangeOutcome::needsReview, {}, {} };
    const MergePlanApplication merge = applyMergePlan(summary->plan);
    if (!merge.ok)
        return { ExternalChangeOutcome::needsReview, merge.error, {} };
    // Only media changed on disk: there is nothing to merge, and a reload
    // would drop the unsaved edits.
    if (merge.files.isEmpty())
        return { ExternalChangeOutcome::needsReview, {}, {} };
    if (Result<void> written = writeMergeIntoFolder(workspace.folderPath(), merge, summary->remote); !written.ok())
        return { ExternalChangeOutcome::needsReview, written.message(), {} };
    // The folder already holds the merge here, and a failed reload does not take it back.
    if (Result<void> reloaded = workspace.reloadFromDisk(); !reloaded.ok())
        return { ExternalChangeOutcome::needsReview, reloaded.message(), {} };
    ExternalChangePass pass { ExternalChangeOutcome::merged, {}, {} };
    for (const FileMergeResult &result : summary->plan) {
        if (keptBothSides(result.kind))
            pass.keptBoth.append(result.path);
    }
    return pass;
}

Result<void> writeMergeIntoFolder(
    const QString &folder, const MergePlanApplication &merge, const filestore::TextFiles &remote)
{
    // The false makes a file that cannot be removed a failure, so no list of files left behind is
    // asked for.
    return writeMergeChanges(folder, merge.files, merge.deletions, false, nullptr, &remote);
}

} // namespace iw::app::workspace
