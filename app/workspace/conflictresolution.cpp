#include "app/workspace/conflictresolution.h"

#include "app/filestore/changedetection.h"
#include "app/workspace/workspace.h"

#include <QtCore/QFileInfo>

#include <tuple>

namespace iw::app::workspace {

namespace {

// What each file of a plan says about the disk: its kind, the merge (which
// for a file changed only on disk is the disk's text) and the disk's side of
// a conflict. The side of this window cannot move while its review is open,
// so a difference between two plans is another program's write.
QMap<QString, std::tuple<int, QString, QString>> diskSideByPath(const std::vector<FileMergeResult> &plan)
{
    QMap<QString, std::tuple<int, QString, QString>> sides;
    for (const FileMergeResult &file : plan)
        sides.insert(file.path, { int(file.kind), file.mergedText, file.remoteText });
    return sides;
}

} // namespace

ResolutionResult applyConflictResolution(
    Workspace &workspace, const std::vector<FileMergeResult> &reviewedPlan, const ConflictResolution &resolution)
{
    core::foundation::Result<Workspace::LockGuard> lock = workspace.lockProject();
    if (!lock.ok())
        return { ResolutionStage::notWritten, lock.message(), true };
    // The review may have been open for minutes: another save in the
    // meantime would be overwritten by texts chosen without seeing it.
    core::foundation::Result<std::vector<FileMergeResult>> fresh = workspace.planExternalMerge();
    if (!fresh.ok())
        return { ResolutionStage::notWritten, fresh.message(), true };
    if (diskSideByPath(*fresh) != diskSideByPath(reviewedPlan))
        return { ResolutionStage::changedMeanwhile, {}, true };

    const QString folder = QFileInfo(workspace.folderPath()).absoluteFilePath();
    // The chosen files and deletions go in as one change; a file that cannot
    // be deleted now is left, and said so.
    QStringList notDeleted;
    if (core::foundation::Result<void> written
        = writeMergeChanges(folder, resolution.files, resolution.deletions, true, &notDeleted);
        !written.ok())
        return { ResolutionStage::notWritten, written.message(), true };
    const bool allDeleted = notDeleted.isEmpty();
    if (core::foundation::Result<void> reloaded = workspace.reloadFromDisk(); !reloaded.ok())
        return { ResolutionStage::notReloaded, reloaded.message(), allDeleted };
    return { ResolutionStage::done, {}, allDeleted };
}

} // namespace iw::app::workspace
