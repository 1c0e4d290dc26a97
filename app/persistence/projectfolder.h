#pragma once

#include "app/filestore/changedetection.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <map>
#include <memory>
#include <set>

namespace iw::core::project {
class Project;
}

namespace iw::app::persistence {

// A project folder: "project.json", "objects/" with one file per content
// object and "taxonomy/" with one file per category, each named by the id and
// ".json"; "assets/" holds media and is never touched here. Both functions
// run on the thread that owns the project and block on the disk.

// Reads the object files (in name order), then the category files, then
// project.json. The first error fails the whole load and nothing is returned
// partly filled. A path that is not an existing folder fails with "Project
// folder not found: %1"; an existing folder without any project file loads as
// an empty project.
core::foundation::Result<std::unique_ptr<core::project::Project>> loadProject(const QString &folder);

// What a load did not take in, and where each category came from. A category
// file whose id an earlier file (in name order) already gave is skipped, so
// the first one wins; the skipped file is still the writer's data, and a save
// that is given this report neither removes nor rewrites it.
struct LoadReport
{
    // Relative path ("taxonomy/<name>") of each skipped file, and the
    // sentence that says why: "Skipped the category file %1: its id %2 is
    // already used by %3." (%1 and %3 absolute paths in native separators).
    std::map<QString, QString> skipped;
    // The relative path of the file each category was read from.
    std::map<core::foundation::CategoryId, QString> categorySources;
    // Set by the caller before the load: the text of every project data file
    // the load read (those with carriage returns left out) and the stamp each
    // had just before it was read, so a snapshot of the folder can start from
    // them instead of reading every file again.
    bool keepTexts = false;
    filestore::TextSnapshot texts;
    filestore::StampSnapshot stamps;
};
core::foundation::Result<std::unique_ptr<core::project::Project>> loadProject(
    const QString &folder, LoadReport *report);

// Writes every object file in id order, removes the object files of objects
// no longer present, then the same for the category files, and project.json
// last. Only files whose bytes change are written, so saving an unchanged
// project touches nothing. Stops at the first error: what was written before
// stays written, and no file of that step or later is removed.
core::foundation::Result<void> saveProject(const core::project::Project &project, const QString &folder);
struct SaveOptions
{
    // When set, a stale file is removed only when its path ("objects/<name>"
    // or "taxonomy/<name>") is in it: a mounted library is never pruned of
    // files the project did not load from it.
    const std::set<QString> *prunable = nullptr;
    // What the caller already knows the folder holds (the workspace's last
    // snapshot and its stamps): a file whose stamp still vouches for the
    // known text is compared with that text instead of being read again.
    const filestore::TextSnapshot *knownTexts = nullptr;
    const filestore::StampSnapshot *knownStamps = nullptr;
    // The report of the load this project came from, when it came from this
    // folder. Files it skipped are never removed or rewritten: a category
    // whose own file ("taxonomy/<id>.json") was skipped is written back to the
    // file it was read from instead.
    const LoadReport *loadReport = nullptr;
    // False for a scratch copy (a single-file project's working folder):
    // each file is still replaced whole, but nothing waits for the disk; the
    // caller syncs once before writing the durable form.
    bool syncEachFile = true;
};
core::foundation::Result<void> saveProject(
    const core::project::Project &project, const QString &folder, const SaveOptions &options);

// The bytes saveProject would write, by relative path.
QMap<QString, QByteArray> projectFiles(const core::project::Project &project);

// Whether a change of the file at this path (relative to the project folder,
// "/" separators) changes the project's data: project.json and the ".json"
// files directly in "objects/" and "taxonomy/".
bool isProjectDataPath(QStringView relativePath);

} // namespace iw::app::persistence
