#pragma once

#include "app/filestore/changedetection.h"
#include "app/filestore/projectlock.h"
#include "app/library/mountedlibraries.h"
#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "app/workspace/reconcile.h"
#include "app/workspace/workingcopy.h"
#include "core/foundation/result.h"
#include "core/undo/undostack.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace iw::core::content {
class ContentObject;
}
namespace iw::core::project {
class Project;
}
namespace iw::app::events {
class ProjectEvents;
}
namespace iw::app::index {
class ProjectIndex;
}
namespace iw::app::persistence {
class ArchiveFile;
}

namespace iw::app::workspace {

// The open project with everything that ties it to the disk: the undo stack,
// the folder it loads from and saves to (for a single-file project, its
// working folder), the mounted libraries, and snapshots of the folder from the
// last load or save against which another program's changes are detected.
// Not thread-safe: used on one thread (the GUI thread of the desktop, the main
// thread of the server). All operations block on the disk. A folder path is
// kept as the caller wrote it; everything that walks it works from its
// absolute form.
//
// Several programs may work on one project at once: the desktop, any number
// of MCP servers, and programs that are not Inkwarden (sync clients, editors,
// scripts). No change one of them was told is saved may be lost. What each
// may rely on:
// - The snapshots describe exactly what this workspace last loaded or wrote:
//   a load keeps what it read of every file (the object files as a 128-bit
//   digest of the very bytes read, the rest whole), with the stamps (size,
//   times, inode) those files had before they were read, and folder stamps
//   from before it started. A file changed during or after the load
//   therefore always looks changed to the next look, and is never taken for
//   the one loaded. Stamps include the status-change time, which no program
//   can set back, so an edit that keeps a file's size and modification time
//   is noticed too.
// - The text a three-way merge starts from for an object is read from its
//   file the moment the object first changes after a load or save (while the
//   file still has the digest the snapshot holds): only the objects changed
//   since are held whole. One changed on both sides whose file another
//   program had already rewritten then has no known base, and its merge is a
//   conflict, never a guess.
// - A single-file project is saved as a folder is, object by object: the
//   archive is written anew from the file last read or written, its
//   unchanged entries copied as they are, and swapped in only while that file
//   is still there (the same stamp, or, where the stamp cannot vouch, the
//   same directory of entries with their CRC-32); then the working folder
//   follows. An unchanged project writes nothing at all.
// - Inkwarden programs take the project's lock (filestore::ProjectLock)
//   around every look-then-write (a save) and every reload, so no other
//   Inkwarden program writes between a save's look at the disk and its
//   writes, and no reload reads half of another's save. The server holds it
//   for a whole tool call. A killed holder releases it; a hung one is waited
//   for at most lockPatience(), then the save fails and says so.
// - A save that finds the disk moved writes nothing and fails with
//   ErrorCode::conflict; saveMerging, the save the writer's commands run,
//   then merges the disk's changes with the unsaved ones and saves, so only
//   lines changed on both sides stop it (the server adopts before each call
//   instead). Other programs take no lock. A write of theirs that lands
//   between the look and a file's replacement is caught by the replacement
//   itself: each file is swapped in and the one swapped out checked, and a
//   changed one is put back (filestore::replaceFileIfUnchanged), failing the
//   save with ErrorCode::conflict. The one unguarded case is a program that
//   rewrites a file in place during the microseconds of that swap.
// - A folder project's files change all at once: every save (and every
//   merge written without asking) goes through the folder's journal
//   (persistence::SaveJournal), so a kill at any moment leaves the change
//   all there or not at all once the next open or reload, which finishes an
//   interrupted save under the lock before it reads anything, has run.
// - A failed save never reports success; what it wrote before failing is
//   recorded as this program's own, so it is not taken for another's change.
//   A save leaves the project clean only when memory holds exactly what the
//   disk now holds: an edit made while a worker wrote keeps it modified.
// - Each open single-file project works in a working folder it has claimed
//   (claimWorkingFolder): two programs of one user on one file never write
//   into one folder, where each would take the other's saves for unsaved
//   work of its own.
class Workspace
{
public:
    // Holds the project's lock for as long as it lives; see lockProject.
    class [[nodiscard]] LockGuard
    {
    public:
        LockGuard() = default;
        ~LockGuard();
        LockGuard(LockGuard &&other) noexcept;
        LockGuard &operator=(LockGuard &&other) noexcept;
        LockGuard(const LockGuard &) = delete;
        LockGuard &operator=(const LockGuard &) = delete;

    private:
        friend class Workspace;
        explicit LockGuard(Workspace *workspace) : m_workspace(workspace) { }
        void release();

        Workspace *m_workspace = nullptr;
    };

    // A blank workspace: a new empty project with no save location.
    Workspace();
    // Takes the project (null: a new empty one). A non-empty folder becomes
    // the save location and is snapshotted now.
    Workspace(std::unique_ptr<core::project::Project> project, const QString &folderPath);
    ~Workspace();

    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // Opens a folder, or a single-file project through the desktop's working
    // copies.
    static core::foundation::Result<std::unique_ptr<Workspace>> open(const QString &path);
    // The server passes its own working-copy paths.
    static core::foundation::Result<std::unique_ptr<Workspace>> open(
        const QString &path, const WorkingCopyPaths &paths);

    core::project::Project &project() { return *m_project; }
    const core::project::Project &project() const { return *m_project; }
    // The project's object stored in the file at that project-relative path;
    // null for any other file (settings, media, a path of no object).
    const core::content::ContentObject *objectOfFile(const QString &path) const;
    core::undo::UndoStack &undoStack() { return m_undoStack; }
    // What changes in the project through the undo stack, and its
    // replacement by reloadFromDisk; lives as long as the workspace.
    events::ProjectEvents &events() { return *m_events; }
    library::MountedLibraries &libraries() { return m_libraries; }
    const library::MountedLibraries &libraries() const { return m_libraries; }
    // The indexes of the project and its libraries (objects by kind and by
    // name, documents, timelines, mentions and what callers keep beside
    // them), made on first use; they follow every change on their own (see
    // index::ProjectIndex). Asking brings an index up to date, hence the
    // const member handing out a changeable index.
    index::ProjectIndex &index() const;
    const QString &folderPath() const { return m_folderPath; }
    const QString &bundleFilePath() const { return m_bundleFilePath; }
    const QString &recoveryBackupPath() const { return m_recoveryBackupPath; }
    WorkingCopyRecovery workingCopyRecovery() const { return m_workingCopyRecovery; }
    // What the writer must be told about a save of the folder that was cut
    // short and finished when it was last opened or read again (see
    // persistence::finishInterruptedSave): files that save could not keep
    // as it wrote them. Empty when there is nothing to tell.
    const QString &interruptedSaveMessage() const { return m_interruptedSaveMessage; }

    // The path the writer knows: the single file when there is one.
    QString projectPath() const;
    bool hasSaveLocation() const { return !m_folderPath.isEmpty(); }
    bool isBundled() const { return !m_bundleFilePath.isEmpty(); }
    bool isModified() const { return m_undoStack.isModified(); }
    void markModified() { m_undoStack.markModified(); }

    // Fails with the code ErrorCode::conflict, changing nothing, when another
    // program changed, created or removed since the last load or save a file
    // this save would write or remove (or, for a save that cannot be planned
    // file by file, any text file of the project). Files the save does not
    // write are left as another program left them, and hasExternalChanges
    // still reports them. Only objects changed since then are serialised and
    // written (each object's revision tells), so a save with nothing to write
    // touches no file and has nothing to overwrite: it succeeds without
    // looking at the disk. A write racing the save stops it with
    // ErrorCode::conflict too, and what it had put in place is put back: a
    // folder project's save is made whole or not at all (see the folder's
    // journal, persistence::SaveJournal).
    core::foundation::Result<void> save();
    // The same save with its plan (serialising the changed objects) and its
    // disk work (the look for other programs' changes and the writes, for a
    // single-file project the archive and its working folder) on a worker
    // thread, for autosave: only copies of the changed objects are taken
    // here, so the project may change as soon as this returns; what is
    // written, and recorded once taken in, is the project as it was here.
    // Returns the result when the save ended here (nothing to write, or a
    // save that runs whole on this thread: one whose files are not all
    // known, one under a lock this thread holds); nullopt when the worker
    // runs, which calls finished() on its own thread when it is done.
    // Every other operation of the workspace first waits for the worker and
    // takes in what it wrote.
    std::optional<core::foundation::Result<void>> startSave(std::function<void()> finished);
    // Waits for the worker started by startSave, takes in what it wrote and
    // returns its result; nullopt when no such save is waiting to report.
    std::optional<core::foundation::Result<void>> finishSave();
    bool isSaving() const { return m_pendingSave != nullptr; }
    // Saves into another single file, which the workspace then stands for.
    // A single-file project's working folder moves to the new file by a
    // rename, so only the files that changed are written; its old file is
    // left as it was and unpacked anew when next opened.
    core::foundation::Result<void> saveAs(const QString &filePath);
    core::foundation::Result<void> saveAs(const QString &filePath, const WorkingCopyPaths &paths);
    core::foundation::Result<void> saveAsFolder(const QString &folderPath);
    core::foundation::Result<void> saveTo(const QString &folderPath, const QString &bundleFilePath);
    // What the next save would write, planned as save() plans it without
    // touching the disk: the files of the objects changed since the last
    // load or save, and the category files and project.json where they
    // differ from what the folder held then. nullopt without a save
    // location, or when the record cannot vouch for a plan (the next save
    // then writes the project whole).
    std::optional<persistence::SavePlan> planUnsavedChanges();
    // Puts in place of the current project one loaded from this workspace's
    // folder with another session's unsaved changes laid over its files:
    // report is that load's, its record of object files saying which files
    // on disk hold the loaded objects. What the workspace knows of the disk
    // stays as it is, so the next save writes the changes; the history is
    // dropped and the project is modified. Listeners see one replacement.
    void adoptUnsavedProject(std::unique_ptr<core::project::Project> project, persistence::LoadReport report);
    // Adopts what is on disk, dropping unsaved changes and the undo history.
    // For a single-file project, what was written into the working folder
    // since the last load or save (merged files and deletions from a
    // reconcile, imported media) is first packed into the file together with
    // the file's own changes, just as a folder project keeps such writes on
    // disk; then the file is unpacked again and loaded.
    core::foundation::Result<void> reloadFromDisk();

    // Another program's save taken in without blocking this workspace's
    // thread on the disk, for a folder project with no unsaved edits: on the
    // workspace's thread reloadBase notes what the disk is compared with, a
    // worker reads the disk against it (readReload), and the workspace's
    // thread takes in what the worker read (adoptReload). What the worker
    // read is only taken in while the workspace is still as it was noted;
    // otherwise the caller starts again.
    struct ReloadBase;
    struct DiskReload;
    enum class ReloadAdoption {
        // The disk holds what the workspace last loaded or saved.
        unchanged,
        // The objects whose files changed were replaced, added or taken
        // out, each told as one step of events(); the rest of the project,
        // and every pointer to its other objects, stayed as it was.
        objects,
        // Project-level files changed: the project was replaced whole, as
        // by reloadFromDisk.
        replaced,
        // The workspace changed while the worker read: nothing was taken in.
        stale,
        // The disk could not be read or locked (the message says why):
        // nothing was taken in.
        failed,
    };
    struct ReloadAdopted
    {
        ReloadAdoption adoption = ReloadAdoption::unchanged;
        QString message;
        // For objects: what changed, each list in id order.
        std::vector<core::foundation::ContentId> added;
        std::vector<core::foundation::ContentId> removed;
        std::vector<core::foundation::ContentId> changed;
    };
    // The save the writer's commands run (Save, autosave, Save on close),
    // which never fails because another program saved since the last load
    // or save: where save() would refuse with ErrorCode::conflict, it takes
    // the disk's changes in, merged with this workspace's unsaved ones by the
    // three-way merge of planExternalMerge, and saves the result, all under
    // the project's lock. Only files changed on both sides in the same lines
    // (or a merge that would not give a valid file) stop it with
    // ErrorCode::conflict and save()'s message; nothing is written or taken
    // in then, and the writer reviews them (planExternalMerge). A program that takes no
    // lock writing into the merge is met by the merge's checked writes as
    // by a save's, and the merge is tried again: three times in all, and
    // then on, after short pauses that grow, for as long as
    // mergingPatience() allows since the save began (see there).
    // A folder project takes in the objects whose files changed (adoptReload's
    // objects), a single-file project the file whole (as reloadFromDisk);
    // either drops the undo history, as a reload does. Blocks on the disk.
    struct MergingSave
    {
        // Success when the project in memory is on disk; as save() fails
        // otherwise.
        core::foundation::Result<void> saved = core::foundation::Result<void>::success();
        // What was taken in along the way, for the caller to follow (also
        // when the save failed after it): unchanged when nothing was.
        ReloadAdopted merged;
        // Why a merge that reached the disk, this workspace's changes with
        // it, could not be taken in (the folder, or the single file into its
        // working folder, could not be read again right after it was
        // written); empty otherwise. The save has succeeded then, and
        // stopped there: the project here still lacks the other program's
        // changes, and the caller reads the project again (reloadFromDisk)
        // or tells the writer.
        QString takeInFailure;
        // The files (relative paths, as ExternalChangePass::keptBoth) where
        // a merge that reached the disk kept both sides (keptBothSides):
        // both versions of lines changed on both sides, marked, or an object
        // changed here that the other program deleted. The caller tells the
        // writer, who picks. Listed also when the take-in failed.
        QStringList keptBoth;
    };
    MergingSave saveMerging();

    // Null when the disk cannot be read off this thread: no save location,
    // a single-file project, unsaved edits, or a save still running.
    std::shared_ptr<const ReloadBase> reloadBase() const;
    // Any thread; blocks on the disk and touches nothing but base and what
    // it returns. Holds the project's lock while it looks and reads. What it
    // returns may be destroyed on any thread.
    static std::unique_ptr<DiskReload> readReload(const ReloadBase &base);
    // On the workspace's thread. Drops the undo history when anything is
    // taken in, as reloadFromDisk does.
    ReloadAdopted adoptReload(const ReloadBase &base, std::unique_ptr<DiskReload> reload);

    // Takes the lock of the project's save location until the guard ends,
    // waiting up to lockPatience() while another Inkwarden program holds it.
    // Guards of one workspace nest: the saves and reloads it runs while a
    // guard lives reuse the lock. A workspace without a save location holds
    // nothing. Fails with filestore::ProjectLock's message. A guard must not
    // outlive the workspace.
    core::foundation::Result<LockGuard> lockProject();
    std::chrono::milliseconds lockPatience() const { return m_lockPatience; }
    void setLockPatience(std::chrono::milliseconds patience) { m_lockPatience = patience; }
    // How long saveMerging keeps retrying, under the lock, while a program
    // that takes no lock keeps writing into its saves and merges. Zero (the
    // default) stops after three rounds, so that a Save of the desktop never
    // holds its window long; the server, whose caller waits for an answer
    // anyway, gives it time rather than refusing a change nobody else made.
    std::chrono::milliseconds mergingPatience() const { return m_mergingPatience; }
    void setMergingPatience(std::chrono::milliseconds patience) { m_mergingPatience = patience; }

    bool hasExternalChanges() const;
    // hasExternalChanges looking only at these files (paths relative to the
    // folder), for a caller told by a watch which files were touched; files
    // the folder walk leaves out (hidden, not text) are left out here too.
    bool hasExternalChangesAmong(const QStringList &relativePaths) const;
    bool bundleFileChanged() const;
    // Non-text files another program added, removed or changed. Fails when
    // the single-file project cannot be read ("The project file is not
    // readable right now; try again.").
    core::foundation::Result<filestore::FileChanges> changedFiles() const;
    // A three-way plan of the project data files: base = last load or save,
    // local = the project in memory, remote = the disk. Empty when there is
    // nothing to merge; a plan that could not be made is an error (an
    // unreadable single-file project, or the local side that could not be
    // written to a temporary folder).
    core::foundation::Result<std::vector<FileMergeResult>> planExternalMerge() const;
    // The same, with what the folder the merge is written into holds
    // (project data files only) put in *remote: for a folder project the
    // remote side it read, for a single file its working folder. The merge
    // can then be written only over those very texts (see writeMergeChanges).
    core::foundation::Result<std::vector<FileMergeResult>> planExternalMerge(filestore::TextFiles *remote) const;
    // The single-file project's bytes, when they hold a readable project.
    std::optional<QByteArray> readBundleFile() const;

    // The files the last load of this folder left out (relative path to the
    // sentence saying why); saves never remove or rewrite them.
    const std::map<QString, QString> &skippedFiles() const { return m_loadReport.skipped; }
    // What the last load of this folder made good (see LoadReport::repairs).
    const std::vector<QString> &loadRepairs() const { return m_loadReport.repairs; }
    // What the writer is told once the project has opened: the files left
    // out and what was repaired, one sentence each; empty when the load took
    // in everything as it was.
    QStringList loadNotes() const;

    // Takes a file this program has just written into the project folder
    // (a copy imported into assets/) into the snapshot of the last load or
    // save, so that the next save does not take it for another program's
    // change; for a single-file project, the next save packs it into the
    // file. The relative path uses "/" separators; a file that cannot be
    // read is left out, as a snapshot leaves it out.
    void adoptWrittenFile(const QString &relativePath);
    // Follows a changed mount list (MountedLibraries::remount): unchanged
    // mounts keep their libraries and unsaved edits, a dropped library with
    // edits is saved first; fails with that save's message, changing nothing.
    core::foundation::Result<void> remountLibraries();

private:
    // A project just loaded from the folder: the load's report gives the
    // skipped files and the texts it read, from which the first snapshot
    // starts instead of reading every file again.
    Workspace(
        std::unique_ptr<core::project::Project> project, const QString &folderPath, persistence::LoadReport report);
    // A single-file project just opened, with the snapshots of its working
    // folder.
    Workspace(std::unique_ptr<core::project::Project> project, const QString &folderPath,
        persistence::LoadReport report, filestore::Snapshots snapshots);

    // Whether the single-file project still is the file this program last
    // read or wrote: the same stamp, or, where the stamp cannot vouch, the
    // same directory of entries (names, sizes and CRC-32 of each).
    bool bundleFileIsOurs(const QString &path) const;
    // The replacement of the single-file project by a save: only while it is
    // still the file this program last read or wrote.
    persistence::BundleReplacement bundleReplacement(filestore::FileStamp *stamp) const;
    // The snapshots of a load that kept its texts (see
    // filestore::snapshotsAfterLoad); previous media digests are reused.
    void takeLoadedSnapshots(persistence::LoadReport &report);
    filestore::Snapshots loadedSnapshots(persistence::LoadReport &report);
    void setSnapshots(filestore::Snapshots snapshots);
    // Puts a project read afresh from disk in place of the current one, as
    // one replacement the listeners see: the history is dropped and the
    // record of what is saved starts again from the report and snapshots.
    void adoptWholeProject(std::unique_ptr<core::project::Project> project, persistence::LoadReport report,
        filestore::Snapshots snapshots);

    // After the record was made anew (a load, a full save): starts the
    // project's change log and finds the unsaved objects by visiting all.
    void recountUnsavedObjects();
    void mountLibraries();
    // written: files just written, as for filestore::refreshSnapshots.
    void takeSnapshots(const filestore::Snapshots *written = nullptr);
    // The snapshots of a working folder a Save As has just filled: the
    // files it wrote (their bytes and stamps) and the media carried along,
    // which alone are read.
    void takeFreshSnapshots(filestore::Snapshots written);
    // saveTo; freshFolder: the folder of a single-file project was just
    // emptied for this save (its marker removed first), so the files are
    // written straight into it and the file is packed from the bytes
    // written (see persistence::SaveOptions::freshFolder).
    core::foundation::Result<void> saveInto(const QString &folderPath, const QString &bundleFilePath, bool freshFolder);
    // Save As of a single-file project into the file whose working folder
    // is target (claimed, emptied, its marker gone): the working folder is
    // renamed to target and saved there. nullopt when it could not be
    // renamed (another file system): nothing moved, the caller fills target.
    std::optional<core::foundation::Result<void>> saveAsByMove(
        const QString &target, const QString &filePath, filestore::ProjectLock &targetClaim);
    core::foundation::Result<void> saveLibraries();
    // The save of a folder project into its own folder when the record of
    // its object files can vouch for a plan; nullopt when a full save must
    // run instead.
    std::optional<core::foundation::Result<void>> saveChanges();
    // The plan of saveChanges; nullopt when a full save must run instead.
    std::optional<persistence::SavePlan> planChanges();
    // Takes in what a commit of the plan wrote (and saves the mounted
    // libraries); on success the project is clean, or, when it may have
    // changed since the plan was made, clean only if nothing is left to
    // write.
    struct PlanWrite;
    core::foundation::Result<void> takeInCommit(const persistence::SavePlan &plan, const PlanWrite &write,
        const core::foundation::Result<void> &committed, bool changedMeanwhile);
    // Joins a worker started by startSave and takes in its writes, keeping
    // its result for finishSave. Const operations call it too: a file the
    // worker wrote is this program's own, not another program's change.
    void settleSave() const;

    // The disk half of a planned save, on whichever thread: the look for
    // other programs' changes, then the writes. Touches only the folder and
    // write.
    static core::foundation::Result<void> writePlan(const QString &folder, const persistence::SavePlan &plan,
        const filestore::TextSnapshot &texts, const filestore::StampSnapshot &stamps, PlanWrite &write);
    // The same for a single-file project: the archive, then its working
    // folder and marker; a folder left unsynced (target.unsyncedBootId) is
    // synced first when the plan changes it (write.folderSynced). Touches
    // only those and write.
    struct BundleTarget;
    static core::foundation::Result<void> writeBundlePlan(
        const BundleTarget &target, const persistence::SavePlan &plan, PlanWrite &write);
    BundleTarget bundleTarget() const;
    // The base of a merge of the object's file: read from the disk the
    // first time the object changes, while the file is as last loaded or
    // written.
    void captureBase(core::foundation::ContentId id);
    // Writes the working folder's marker for the snapshots just taken.
    core::foundation::Result<void> markWorkingFolder() const;
    // The stamp tables' sums, made from every stamp when not known.
    const FolderStampsSums &stampSums() const;
    // Sets (nullopt: removes) the stamp of one file in m_textStamps or
    // m_hashStamps, moving the sums with it.
    void putStamp(
        filestore::StampSnapshot &table, const QString &path, const std::optional<filestore::FileStamp> &stamp);
    // persistence::recordCommit on the workspace's records, moving the sums
    // by the files the commit wrote or removed.
    void recordCommitted(const persistence::SavePlan &plan, const persistence::CommitOutcome &outcome);

    // planExternalMerge against a remote side already read.
    std::vector<FileMergeResult> planMergeWith(const filestore::TextFiles &remote) const;
    // One merge of saveMerging, under the lock: the disk's side read, merged
    // with this workspace's, the result written and taken in. raced is set
    // when a program that takes no lock wrote into it (ErrorCode::conflict
    // then too, but a new look may merge). Once the merge is written, it
    // succeeds: a take-in that fails then is told as the adoption failed,
    // with its message. keptBoth is set to the files the merge kept both
    // sides of.
    core::foundation::Result<ReloadAdopted> mergeDiskChanges(bool *raced, QStringList *keptBoth);
    // The reload of a single-file project from the archive already open:
    // what was written into its working folder since the last load or save,
    // and merged (which wins over the folder for the same file), is packed
    // into the file first, only while it is still that archive. packed,
    // when given, is set once the file holds all of that (also when the
    // reading after it fails).
    core::foundation::Result<void> reloadBundle(std::unique_ptr<persistence::ArchiveFile> archive,
        const persistence::BundleChanges &merged, bool *packed = nullptr);
    // reloadBase without its conditions.
    std::shared_ptr<const ReloadBase> currentReloadBase() const;
    // readReload without taking the lock, for a caller that holds it.
    static std::unique_ptr<DiskReload> readDiskUnlocked(const ReloadBase &base);
    // adoptReload once it is known that the workspace is still as noted,
    // or, with unsaved edits, that the disk holds them all.
    ReloadAdopted takeInReload(std::unique_ptr<DiskReload> reload);

    struct PendingSave;
    mutable std::unique_ptr<PendingSave> m_pendingSave;
    mutable std::optional<core::foundation::Result<void>> m_settledSave;

    std::unique_ptr<core::project::Project> m_project;
    // Declared before the undo stack, whose commands point into the library
    // projects too, so that the stack is destroyed first.
    library::MountedLibraries m_libraries;
    core::undo::UndoStack m_undoStack;
    QString m_folderPath;
    QString m_bundleFilePath;
    WorkingCopyRecovery m_workingCopyRecovery = WorkingCopyRecovery::freshCopy;
    QString m_recoveryBackupPath;
    QString m_interruptedSaveMessage;
    // The single-file project as this program last read or wrote it, and
    // when that stamp was taken.
    filestore::FileStamp m_bundleStamp;
    qint64 m_bundleStampTakenAtNs = 0;
    // Its directory digest (persistence::ArchiveFile::directoryDigest).
    QString m_bundleDigest;
    // The boot in which files of the working folder were written without a
    // sync (WorkingCopy::unsyncedBootId): every marker written keeps it
    // until a save syncs the folder whole.
    QString m_unsyncedBootId;
    // Where its entries lie (null when unknown): a save from a file whose
    // stamp still vouches for it copies them without reading the directory
    // again. A file another program changed since is never taken by this:
    // its directory is read afresh.
    std::shared_ptr<const persistence::ArchiveLayout> m_bundleLayout;
    // Files this program wrote into a single-file project's working folder
    // outside a save (adoptWrittenFile), for the next save to pack.
    std::set<QString> m_pendingBundlePaths;
    // The texts of the object files read when their objects first changed
    // (see captureBase), by relative path.
    QHash<QString, filestore::SnapshotText> m_capturedBases;
    filestore::ProjectLock m_lock;
    int m_lockDepth = 0;
    // A single-file project's claim on its working folder, which no other
    // open project writes while this holds it (see claimWorkingFolder).
    filestore::ProjectLock m_folderClaim;
    std::chrono::milliseconds m_lockPatience { 20000 };
    std::chrono::milliseconds m_mergingPatience { 0 };
    persistence::LoadReport m_loadReport;
    // Which object files of the folder hold which object revisions.
    persistence::SavedObjects m_savedObjects;
    // What project.json and the category files were last known to be made
    // from: the plan of the last save committed whole; none after a load,
    // a full save or a failed one, so the next plan compares them again.
    persistence::SavedRecords m_savedRecords;
    // The objects whose files the record may not vouch for (a superset of
    // persistence::unsavedObjects), fed by the project's change log, so a
    // plan visits only these.
    std::set<core::foundation::ContentId> m_unsavedIds;
    filestore::TextSnapshot m_textSnapshot;
    filestore::HashSnapshot m_hashSnapshot;
    // The stamps of the files behind the snapshots: a later snapshot or
    // conflict test reads only the files whose stamps moved.
    filestore::StampSnapshot m_textStamps;
    filestore::StampSnapshot m_hashStamps;
    // The sums of both stamp tables (see folderStampsDigest) a single-file
    // save marks the working folder with: made on first use after the tables
    // were replaced whole (nullopt until then), then moved by each file a
    // save or adoptWrittenFile changes, so that no save walks every stamp.
    mutable std::optional<FolderStampsSums> m_stampSums;
    // Declared after the project and the stack it watches, so it goes first.
    std::unique_ptr<events::ProjectEvents> m_events;
    // Declared last, so it goes first: it reads the project and libraries.
    mutable std::unique_ptr<index::ProjectIndex> m_index;
};

// What readReload compares the disk with, noted by reloadBase: the folder,
// the snapshots of the last load or save (shared, not copied), the objects
// the project held then (true where the record vouches that the object's
// file holds it exactly) and what tells whether the workspace changed since.
struct Workspace::ReloadBase
{
    QString folder;
    QString lockPath;
    std::chrono::milliseconds lockPatience { 0 };
    filestore::Snapshots snapshots;
    std::map<QString, QString> skipped;
    std::map<core::foundation::ContentId, bool> objects;
    quint64 projectSerial = 0;
    quint64 journalPosition = 0;
    quint64 recordsRevision = 0;
};

// What readReload read: nothing changed, the changed objects alone (taken
// out of the project it loaded, the rest of which it dropped on its own
// thread), the whole project when more than objects changed, or why it
// failed.
struct Workspace::DiskReload
{
    enum class Kind { unchanged, objects, whole, failed };
    DiskReload();
    ~DiskReload();
    Kind kind = Kind::unchanged;
    QString message;
    // What finishing another program's interrupted save had to tell.
    QString interruptedSaveMessage;
    std::unique_ptr<core::project::Project> project;
    std::vector<std::unique_ptr<core::content::ContentObject>> objects;
    std::vector<core::foundation::ContentId> removed;
    persistence::LoadReport report;
    filestore::Snapshots snapshots;
};

} // namespace iw::app::workspace
