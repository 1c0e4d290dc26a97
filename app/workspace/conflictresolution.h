#pragma once

#include "app/workspace/reconcile.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::workspace {

class Workspace;

// What the writer chose after reviewing the conflicts of a merge plan: every
// file to write whole (the automatic merges and the chosen versions) and the
// files to delete (chosen deletions and files removed on either side).
struct ConflictResolution
{
    QMap<QString, QString> files;
    QStringList deletions;
};

enum class ResolutionStage {
    // Written, deleted and reloaded: the project is the resolution.
    done,
    // The disk is no longer what the review showed;
    // nothing was written, so nobody's newer text is overwritten.
    changedMeanwhile,
    // The lock could not be taken or a file could not be written; the
    // project here is unchanged with its unsaved edits. Files written before
    // the failure stay written.
    notWritten,
    // The resolution is on disk but the reload failed; the project here is
    // unchanged.
    notReloaded,
};

struct ResolutionResult
{
    ResolutionStage stage = ResolutionStage::done;
    // The failure's own message; empty when done.
    QString message;
    // The paths that could not be deleted (they may come back on reload).
    bool allDeleted = true;
};

// Carries a reviewed resolution into the project folder (for a single-file
// project, its working folder, packed into the file by the reload) and
// reloads the project from it, under the project's lock. The plan is the one
// the review was made from: when a fresh plan no longer shows the same text
// on disk for every file, nothing is written. Blocks on the disk.
ResolutionResult applyConflictResolution(
    Workspace &workspace, const std::vector<FileMergeResult> &reviewedPlan, const ConflictResolution &resolution);

} // namespace iw::app::workspace
