#pragma once

#include "app/filestore/changedetection.h"
#include "core/foundation/result.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::workspace {

// The outcome for one project data file of a three-way reconcile between the
// last saved state (base), the project in memory (local) and the disk
// (remote). The values are fixed: the resolution dialog tests them.
enum class FileMergeKind : int {
    identical = 0,
    changedLocally = 1,
    changedOnDisk = 2,
    mergedCleanly = 3,
    conflict = 4,
    addedLocally = 5,
    addedOnDisk = 6,
    addConflict = 7,
    deletedLocally = 8,
    deletedOnDisk = 9,
    deleteConflict = 10,
    // Both sides changed the same lines of a text field (a document's body):
    // the merge keeps both versions of those lines, marked, and the rest of
    // both sides' changes; the writer is told.
    keptBoth = 11,
    // Changed here, deleted on disk: the version here is kept (written back),
    // and the writer is told.
    keptDeletedOnDisk = 12,
};

struct FileMergeResult
{
    QString path;
    FileMergeKind kind = FileMergeKind::identical;
    QString mergedText;
    QString conflictText;
    QString localText;
    QString remoteText;
};

struct MergedFiles
{
    QMap<QString, QString> files; // path -> text to write
    QStringList deletions;
    bool allValid = true;
};

struct MergePlanApplication
{
    QMap<QString, QString> files;
    QStringList deletions;
    bool ok = false;
    QString error;
};

// Only "project.json" and the object and category files, decoded.
filestore::TextFiles keepProjectDataPaths(const filestore::TextSnapshot &snapshot);
filestore::TextFiles keepProjectDataPaths(const filestore::TextFiles &texts);

// One result per file present on at least one side, in path order.
std::vector<FileMergeResult> planMerge(
    const filestore::TextFiles &base, const filestore::TextFiles &local, const filestore::TextFiles &remote);
FileMergeResult mergeFile(const QString &path, const QString &base, const QString &local, const QString &remote);

bool isConflict(const FileMergeResult &result);
// Whether the merge kept both sides where they collided (keptBoth,
// keptDeletedOnDisk): nothing was dropped, but the writer should look.
bool keptBothSides(FileMergeKind kind);
int conflictCount(const std::vector<FileMergeResult> &results);

// A ".json" file must still parse after a line merge; anything else is valid.
bool isValidMergedText(const QString &path, const QString &text);

// What can be written without asking: the files that merged and the deletions
// on either side. Conflicts are left to the caller. An invalid merged file is
// left out and clears allValid.
MergedFiles collectMergedFiles(const std::vector<FileMergeResult> &results);
// The automatic path: everything or nothing.
MergePlanApplication applyMergePlan(const std::vector<FileMergeResult> &results);

// Writes the files (relative paths to texts) and removes the deleted files
// (relative paths; only files, and only those there) as one change of the
// folder, through its journal (persistence::SaveJournal): after a failure,
// or a kill once the next open has run, the folder holds all of it or none
// of it. Unsafe paths are refused and the rest still goes in; the call then
// fails with "Refused to write a merged file outside the project folder:
// %1" for the first. removalsMayStay: a file that cannot be removed is left
// (and listed in *notRemoved) while the rest goes in; otherwise it fails the
// whole change. Other failures are the journal's; nothing is written then.
// seen, when given, is the disk side the merge was made from (relative path
// to text; a path not in it was absent): each file is then replaced or
// removed only while it still holds that text (or is still absent), so a
// program that wrote it since is never overwritten; the change then fails
// whole with ErrorCode::conflict (see persistence::SaveJournal::commit).
core::foundation::Result<void> writeMergeChanges(const QString &folder, const QMap<QString, QString> &files,
    const QStringList &deletions, bool removalsMayStay, QStringList *notRemoved = nullptr,
    const filestore::TextFiles *seen = nullptr);

// The files alone, as writeMergeChanges writes them.
core::foundation::Result<void> writeMergedFiles(const QString &folder, const QMap<QString, QString> &files);

} // namespace iw::app::workspace
