#pragma once

#include "app/filestore/changedetection.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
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
// an empty project. Without a report there is nowhere to say what was left
// out, and a save could not keep those files, so a damaged object file, or a
// data file reached through a symbolic link that leads out of the folder,
// fails the load too.
core::foundation::Result<std::unique_ptr<core::project::Project>> loadProject(const QString &folder);

// The object files a folder holds, as the last load or save there left them:
// for each "objects/<id>.json", the revision of the object loaded from it or
// last written to it, or 0 when the file is not known to stand for the
// object. An object whose revision is recorded for its file needs neither
// serialising nor comparing on the next save: a file written by hand or in
// an older layout stays as it is until its object changes.
struct SavedObjects
{
    // Ordered as the project orders its objects, so a plan walks both
    // side by side.
    std::map<core::foundation::ContentId, quint64> revisions;
    // Whether every "*.json" file directly in "objects/" is listed; when it
    // is not (a file not named by its object's id), a save lists the folder
    // to find the stale files.
    bool complete = false;
};

// What a load did not take in, and where each category came from. A category
// file whose id an earlier file (in name order) already gave is skipped, so
// the first one wins; the skipped file is still the writer's data, and a save
// that is given this report neither removes nor rewrites it. So are an
// object file that cannot be understood (not JSON, not UTF-8, no id or kind)
// and an object or category file that is a symbolic link leading out of the
// project folder: the rest of the project opens, and the file stays on the
// disk as it is. A file that cannot be read at all, two objects with one id
// and a damaged or outside project.json still fail the load.
struct LoadReport
{
    // Relative path ("taxonomy/<name>", "objects/<name>") of each skipped
    // file, and the sentence that says why: "Skipped the category file %1:
    // its id %2 is already used by %3." (%1 and %3 absolute paths in native
    // separators), "Left out the object file %1 (“%2”): %3 The file is kept
    // as it is." (%1 the relative path, %2 the title, when one can be read
    // from the damaged file, %3 the reason), "Refused %1: it is a symbolic
    // link to %2, outside the project." (%1 the relative path, %2 the
    // target).
    std::map<QString, QString> skipped;
    // What the load made good, one sentence each: a project.json that is
    // missing beside object or category files, a key of it that holds a
    // value of the wrong type (read as empty). The next save writes the
    // repaired form.
    std::vector<QString> repairs;
    // The relative path of the file each category was read from.
    std::map<core::foundation::CategoryId, QString> categorySources;
    // Set by the caller before the load: what the load read of every project
    // data file (carriage returns left out) and the stamp each had just
    // before it was read, so a snapshot of the folder can start from them
    // instead of reading every file again: the category files and
    // project.json whole, compressed, the object files as the digest of
    // their bytes (filestore::SnapshotText::digestOnly).
    bool keepTexts = false;
    filestore::TextSnapshot texts;
    filestore::StampSnapshot stamps;
    // Also filled when keepTexts is set: which object files hold exactly
    // what a save would write for the object just loaded from them.
    SavedObjects objects;
};
core::foundation::Result<std::unique_ptr<core::project::Project>> loadProject(
    const QString &folder, LoadReport *report);

// Where a load reads a project's data files: a folder, or the entries of a
// single-file project. Read from several threads at once.
class ProjectSource
{
public:
    virtual ~ProjectSource() = default;
    // The regular, non-hidden "*.json" files directly in the subfolder
    // ("objects" or "taxonomy"), sorted by name; none when it is missing.
    virtual QStringList jsonFileNames(const QString &subfolder) const = 0;
    virtual bool hasFile(const QString &relativePath) const = 0;
    // The file's bytes, and the stamp a snapshot of the folder records for
    // it (see filestore::readFileAndStamp).
    virtual filestore::FileRead read(const QString &relativePath) const = 0;
    // The path messages name for the file.
    virtual QString pathOf(const QString &relativePath) const = 0;
    // Where the file really is when it is a symbolic link (or lies in a
    // linked subfolder) that leads out of the project; empty otherwise. Such
    // a file is never read.
    virtual QString outsideTarget(const QString &relativePath) const;
};

class FolderSource : public ProjectSource
{
public:
    explicit FolderSource(const QString &folder);
    QStringList jsonFileNames(const QString &subfolder) const override;
    bool hasFile(const QString &relativePath) const override;
    filestore::FileRead read(const QString &relativePath) const override;
    QString pathOf(const QString &relativePath) const override;
    QString outsideTarget(const QString &relativePath) const override;

private:
    QString m_folder;
    // The folder's canonical path, and the listed files reached through a
    // link, the only ones whose target is looked up.
    QString m_canonicalFolder;
    mutable QMutex m_linksMutex;
    mutable std::set<QString> m_links;
};

// The same load from any source; an existing source with no project file
// loads as an empty project.
core::foundation::Result<std::unique_ptr<core::project::Project>> loadProject(
    const ProjectSource &source, LoadReport *report);

// Writes every object file in id order, removes the object files of objects
// no longer present, then the same for the category files, and project.json
// last. Only files whose bytes change are written, so saving an unchanged
// project touches nothing. The files all change at once through the folder's
// journal (see SaveJournal): a save cut short by a kill, or failing, leaves
// the folder as it was, or is finished by the next open. Stops at the first
// error (a stale file that cannot be removed is left for the next save).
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
    // When set, filled with the record of the object files this save leaves
    // (see SavedObjects), for the next save's plan.
    SavedObjects *savedObjects = nullptr;
    // When set, receives the bytes of each data file the save wrote and the
    // file's stamp just after (texts and textStamps), so the caller can pack
    // and snapshot the folder without reading those files back.
    filestore::Snapshots *written = nullptr;
    // False for a scratch copy (a single-file project's working folder):
    // each file is still replaced whole, but on its own, without the
    // journal, nothing waits for the disk, and
    // the object files are written on several threads in no set order (the
    // first failure in id order is still the one reported); the caller syncs
    // once before writing the durable form.
    bool syncEachFile = true;
    // True when the folder holds no project data files (it was just emptied
    // for this save) and nothing trusts it before the caller has synced it
    // whole: each file is created and written straight away, with no
    // temporary file and rename (a killed process may leave one cut short),
    // and there are no stale files to look for. A file that is there after
    // all fails the save.
    bool freshFolder = false;
    // With freshFolder and written: the data files are not written at all,
    // their bytes only go into written (texts, without stamps), for the
    // caller to write with writeFreshFiles while it does other work.
    bool deferFreshWrites = false;
};
core::foundation::Result<void> saveProject(
    const core::project::Project &project, const QString &folder, const SaveOptions &options);
// Creates each file of written.texts in the folder as a save into a fresh
// folder does (see SaveOptions::freshFolder), on a few threads, and notes
// each one's stamp just after its write in written.textStamps; the texts are
// only read. The first failure in path order is returned; the files written
// before it stay.
core::foundation::Result<void> writeFreshFiles(const QString &folder, filestore::Snapshots &written);

// A save split in two so that the disk work can run away from the thread that
// owns the project: planSave serialises only what changed since the last
// load or save there (and touches no file), commitSave writes the plan.
//
// One step of a plan: a file to replace with these bytes, or to remove.
struct SaveStep
{
    QString relativePath;
    QByteArray bytes;
    bool remove = false;
    // For an object file: whose revision the written file then holds.
    core::foundation::ContentId object;
    quint64 revision = 0;
};
// What project.json and the category files were made from when they were
// last known to hold exactly what a save would write: the project, its
// records' and the categories' change counts (Project::recordsRevision,
// taxonomy::latestCategoryChange) and the pinned objects present. While the
// project still gives the same, a plan need not serialise those files again.
struct SavedRecords
{
    quint64 project = 0; // Project::serial; 0 for none known
    quint64 recordsRevision = 0;
    quint64 categoryChange = 0;
    std::vector<core::foundation::ContentId> pinned;

    friend bool operator==(const SavedRecords &, const SavedRecords &) = default;
};
// The project's present counts, taken before anything is serialised from it.
SavedRecords currentRecords(const core::project::Project &project);

struct SavePlan
{
    // In the order saveProject keeps: object files, stale object files,
    // category files, stale category files, project.json last.
    std::vector<SaveStep> steps;
    // Objects that changed and changed back: their files already hold their
    // bytes, and only the record moves.
    std::vector<std::pair<core::foundation::ContentId, quint64>> unchanged;
    // The counts the plan's project.json and category files were made from
    // (or, when they were not made, found the same as the caller's): once
    // the plan is committed whole, the caller's record of them.
    SavedRecords records;

    // The record or the load's report cannot vouch for a plan (the record
    // is not complete, or a category has no file it may go to): the caller
    // saves with saveProject instead, which lists the folder and reports why
    // a category cannot be saved. The plan is empty then.
    bool needsFullSave = false;

    bool writesNothing() const { return steps.empty() && !needsFullSave; }
};
// What the folder holds: the workspace's snapshot of its text files and their
// stamps. The caller makes sure before committing that the disk still matches.
struct KnownFolder
{
    const filestore::TextSnapshot &texts;
    const filestore::StampSnapshot &stamps;
};
// Plans the save of the project into the folder it was loaded from or last
// saved to. saved is the record of its object files, report the load's report
// for its skipped files. Files already known to hold their bytes are left out.
// unsaved, when given, must hold at least the ids unsavedObjects would give;
// only those objects are visited instead of every object. records, when
// given, is what the folder's project.json and category files were last
// known to be made from (the plan of the last save committed whole): while
// the project gives the same, they are neither serialised nor compared.
SavePlan planSave(const core::project::Project &project, const KnownFolder &known, const SavedObjects &saved,
    const LoadReport *report, const std::set<core::foundation::ContentId> *unsaved = nullptr,
    const SavedRecords *records = nullptr);
// What planSave reads of the project, taken on the thread that owns it so
// that the plan can be made on another: the objects to serialise as copies
// (snapshotObject), the records' counts, and the category files and
// project.json as JSON objects when they are to be made at all. Once taken it
// refers to nothing of the project, which may change or go meanwhile.
struct SaveSnapshot
{
    SavedRecords records;
    bool recordsAsSaved = false;
    // The plan cannot be made from the record (see SavePlan::needsFullSave);
    // nothing else is taken then.
    bool needsFullSave = false;
    // The objects whose files the record does not vouch for, in the order
    // they are planned, and the recorded objects now gone.
    std::vector<std::shared_ptr<const core::content::ContentObject>> changed;
    std::vector<core::foundation::ContentId> gone;
    // Each category's file path, with its JSON unless recordsAsSaved, in
    // category order; the category files the folder holds that no category
    // goes to any more.
    std::vector<std::pair<QString, QJsonObject>> categories;
    std::vector<QString> staleCategories;
    // project.json's JSON unless recordsAsSaved.
    QJsonObject projectFile;
};
// Takes what planSave(project, known, saved, report, unsaved, records) reads,
// on the thread that owns the project; cheap next to the plan itself (no
// object is serialised).
SaveSnapshot snapshotSave(const core::project::Project &project, const KnownFolder &known, const SavedObjects &saved,
    const LoadReport *report, const std::set<core::foundation::ContentId> *unsaved = nullptr,
    const SavedRecords *records = nullptr);
// The plan planSave would have made when the snapshot was taken, on any
// thread: known must be what the folder was known to hold then (the caller's
// own copy of it).
SavePlan planSnapshot(const SaveSnapshot &snapshot, const KnownFolder &known);
// The ids of the objects whose files the record does not vouch for: present
// objects not recorded at their revision, and recorded objects now gone.
std::set<core::foundation::ContentId> unsavedObjects(const core::project::Project &project, const SavedObjects &saved);
// Leaves in ids only those unsavedObjects would give.
void keepUnsavedObjects(
    const core::project::Project &project, const SavedObjects &saved, std::set<core::foundation::ContentId> &ids);
// What a commit did, step by step, for the caller's records.
struct CommitOutcome
{
    // The steps done, in order; a failure stops at the failing step.
    std::vector<const SaveStep *> done;
    // The stamp of each file written, just after writing it.
    QHash<QString, filestore::FileStamp> stamps;
};
// Writes the plan into the folder: each file replaced whole, stale files
// removed (one that cannot be removed stays, for the next save). With
// syncEachFile (a folder the writer keeps) all of it changes at once through
// the folder's journal (see SaveJournal): after a failure, or a kill at any
// moment once the next open has run, the folder holds all of the plan or
// none of it, and *outcome lists what was done. Without it (a scratch copy),
// each file is replaced on its own without waiting for the disk; a failure
// stops there, and what was done before stays done and is listed. Touches
// nothing but the folder and *outcome, so it may run on another thread while
// the plan and outcome are left alone. known, when given, is what the
// caller saw in the folder just before (the workspace's snapshot): each file
// is then replaced or removed only while it still holds that text (or is
// still absent), so a program that wrote it since is not overwritten; the
// commit then fails whole with ErrorCode::conflict (see
// filestore::replaceFileIfUnchanged), and the files already swapped are put
// back. known implies the journal.
core::foundation::Result<void> commitSave(const QString &folder, const SavePlan &plan, bool syncEachFile,
    CommitOutcome *outcome, const filestore::TextSnapshot *known = nullptr);
// Brings the record and a snapshot of the folder up to what a commit did; the
// texts written go into the snapshot compressed.
void recordCommit(const SavePlan &plan, const CommitOutcome &outcome, SavedObjects &saved,
    filestore::TextSnapshot &texts, filestore::StampSnapshot &stamps);

// The bytes saveProject would write, by relative path.
QMap<QString, QByteArray> projectFiles(const core::project::Project &project);

// "objects/<id>.json": where an object's file is.
QString objectFilePath(const core::foundation::ContentId &id);
// Whether the path (relative, "/" separators) is a ".json" file directly in
// "objects/".
bool isObjectFilePath(QStringView relativePath);

// Whether a change of the file at this path (relative to the project folder,
// "/" separators) changes the project's data: project.json and the ".json"
// files directly in "objects/" and "taxonomy/".
bool isProjectDataPath(QStringView relativePath);

} // namespace iw::app::persistence
