#pragma once

#include "app/filestore/changedetection.h"
#include "app/workspace/reconcile.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::workspace {

class Workspace;

// What another program (the MCP server, a sync client, a co-author) changed
// in the project on disk since this workspace last loaded or saved it.
struct ExternalChangeSummary
{
    // One entry per project data file (see Workspace::planExternalMerge),
    // and the disk side it was made from.
    std::vector<FileMergeResult> plan;
    filestore::TextFiles remote;
    // Entries another program changed (on the disk side, or both), and those
    // of them that conflict.
    int changedProjectFiles = 0;
    int conflicts = 0;
    // Every other file (media, assets) another program added, removed or
    // changed.
    filestore::FileChanges otherFiles;
};

// Whether the disk side of an entry differs from the last load or save.
bool changedOnDisk(FileMergeKind kind);

// Looks at the disk; blocks on it. Fails when the single-file project or the
// folder cannot be read right now (the workspace's message).
core::foundation::Result<ExternalChangeSummary> summariseExternalChanges(const Workspace &workspace);

enum class ExternalChangeOutcome {
    // Nothing to take in (or no save location).
    none,
    // A single-file project whose file is as last read or written: what
    // changed in its working folder alone is no other program's save.
    ignored,
    // No unsaved edits here: the project was reloaded from disk.
    reloaded,
    // Unsaved edits that touch other lines than the disk's changes: the
    // merge of both was written into the folder and the project reloaded.
    merged,
    // Left to the writer: lines changed on both sides, a merge that is not
    // whole, a write or reload that failed. The project in memory, its
    // unsaved edits and its undo history are as they were.
    needsReview,
};

struct ExternalChangePass
{
    ExternalChangeOutcome outcome = ExternalChangeOutcome::none;
    // Why a review is needed, when a step failed; empty otherwise.
    QString message;
    // For merged: the files (relative paths) where both sides had changed
    // the same passage, or this side changed what the other deleted, and
    // both were kept (see keptBothSides); the writer is told of them.
    QStringList keptBoth;
};

// The pass that runs without asking after another program saved: holds the
// project's lock (Workspace::lockProject) for its whole length, so no other
// Inkwarden program writes between its look and its writes. A reload drops
// the undo history (the project is replaced, see Workspace::reloadFromDisk);
// a merge writes the unsaved edits into the project's files first, so
// nothing the writer typed is lost. Blocks on the disk.
ExternalChangePass reconcileExternalChanges(Workspace &workspace);

// Writes an automatic merge into the folder as one change: the files it
// deletes and every merged file (writeMergeChanges; a file that cannot be
// deleted fails the whole merge, which then writes nothing). remote is the
// disk side the merge was made from: a file another program changed since
// fails the whole merge with ErrorCode::conflict and stays as that program
// left it.
core::foundation::Result<void> writeMergeIntoFolder(
    const QString &folder, const MergePlanApplication &merge, const filestore::TextFiles &remote);

} // namespace iw::app::workspace
