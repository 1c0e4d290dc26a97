#include "app/workspace/workspace.h"

#include "app/events/projectevents.h"
#include "app/filestore/savefile.h"
#include "app/index/projectindex.h"
#include "app/persistence/archivefile.h"
#include "app/persistence/bundle.h"
#include "app/persistence/objectformats.h"
#include "app/persistence/parallelfor.h"
#include "app/persistence/projectfolder.h"
#include "app/persistence/savejournal.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace iw::app::workspace {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::project::Project;

namespace {

QString saveConflictMessage()
{
    return QCoreApplication::translate("Workspace",
        "The project changed on disk since it was opened, so saving now would overwrite those changes. "
        "Review them first.");
}

QString unreadableBundleMessage()
{
    return QCoreApplication::translate("Workspace", "The project file is not readable right now; try again.");
}

// The text snapshot is held for the whole session: texts a refresh read or
// a save wrote go in as a load keeps them (object files as their digest,
// the rest compressed), on a few threads. texts must not be shared with
// another map, or this would copy it.
void keepAsLoaded(filestore::TextSnapshot &texts)
{
    std::vector<std::pair<const QString *, filestore::SnapshotText *>> plain;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (it->hasBytes() && !it->isCompressed())
            plain.emplace_back(&it.key(), &it.value());
    }
    persistence::parallelFor(plain.size(), [&](std::size_t i) {
        filestore::SnapshotText &text = *plain[i].second;
        if (persistence::isObjectFilePath(*plain[i].first))
            text = filestore::SnapshotText::digestOnly(text.bytes());
        else
            text.compress();
    });
}

// Copies the assets folder of one project folder into another, so a save to a
// new location keeps the images and media the objects refer to. Files already
// at the destination are left as they are. A file that cannot be copied fails
// the save: the new location would miss media.
Result<void> carryAssets(const QString &fromFolder, const QString &toFolder)
{
    if (fromFolder.isEmpty()
        || QDir::cleanPath(QFileInfo(fromFolder).absoluteFilePath())
            == QDir::cleanPath(QFileInfo(toFolder).absoluteFilePath()))
        return {};
    const QDir from(QFileInfo(fromFolder).absoluteFilePath());
    const QString assets = from.filePath(QStringLiteral("assets"));
    if (!QFileInfo(assets).isDir())
        return {};
    QDirIterator it(assets, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(toFolder).filePath(from.relativeFilePath(source));
        if (QFileInfo::exists(target))
            continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Error(QCoreApplication::translate("Workspace", "Could not create the folder for: %1")
                             .arg(QDir::toNativeSeparators(target)));
        if (!QFile::copy(source, target))
            return Error(QCoreApplication::translate("Workspace", "Could not copy a media file to the new location: %1")
                             .arg(QDir::toNativeSeparators(target)));
    }
    return {};
}

// What was written into a working folder since its snapshots were taken
// (merged files of a reconcile, imported media): files whose stamps moved
// and whose bytes are not the snapshot's, and files the snapshots hold that
// are gone. Files whose stamps vouch for them are not read.
Result<persistence::BundleChanges> folderEdits(const QString &folder, const filestore::Snapshots &known)
{
    persistence::BundleChanges edits;
    const filestore::Snapshots now = filestore::stampFolder(folder);
    const QDir root(QFileInfo(folder).absoluteFilePath());
    const auto changed = [&](const QString &relative, const filestore::FileStamp &stamp, bool text) -> Result<void> {
        const filestore::StampSnapshot &stamps = text ? known.textStamps : known.hashStamps;
        if (filestore::stampStillValid(stamps, relative, stamp))
            return {};
        const filestore::FileRead read = filestore::readFileAndStamp(root.filePath(relative));
        if (!read.ok)
            return Error(QCoreApplication::translate("Workspace", "Could not read a project file: %1")
                             .arg(QDir::toNativeSeparators(root.filePath(relative))));
        bool same = false;
        if (text) {
            const auto before = known.texts.constFind(relative);
            same = before != known.texts.cend() && !read.bytes.contains('\r') && before->holds(read.bytes);
        } else {
            same = known.hashes.value(relative)
                == QString::fromLatin1(QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha1).toHex());
        }
        if (!same)
            edits.written.insert(relative, read.bytes);
        return {};
    };
    for (auto it = now.textStamps.stamps.cbegin(); it != now.textStamps.stamps.cend(); ++it) {
        if (Result<void> looked = changed(it.key(), it.value(), true); !looked.ok())
            return looked.error();
    }
    for (auto it = now.hashStamps.stamps.cbegin(); it != now.hashStamps.stamps.cend(); ++it) {
        if (Result<void> looked = changed(it.key(), it.value(), false); !looked.ok())
            return looked.error();
    }
    for (auto it = known.texts.cbegin(); it != known.texts.cend(); ++it) {
        if (!now.textStamps.stamps.contains(it.key()))
            edits.removed.append(it.key());
    }
    for (auto it = known.hashes.cbegin(); it != known.hashes.cend(); ++it) {
        if (!now.hashStamps.stamps.contains(it.key()))
            edits.removed.append(it.key());
    }
    return edits;
}

// A file open for reading for as long as it lives; fd is negative when it
// could not be opened.
struct FileDescriptor
{
    explicit FileDescriptor(const QByteArray &path) : fd(::open(path.constData(), O_RDONLY | O_CLOEXEC)) { }
    ~FileDescriptor()
    {
        if (closeInBackground)
            filestore::closeInBackground(fd);
        else if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int fd;
    // Set once the file was replaced: this may be its last descriptor, and
    // the last close of a large file is slow (see filestore::closeInBackground).
    bool closeInBackground = false;
};

// The same file as the stamp: a file swapped out by a replacement has a new
// status-change time from the swap itself, so only the rest is compared.
bool sameFileAs(const filestore::FileStamp &recorded, const filestore::FileStamp &now)
{
    return now.size >= 0 && now.inode == recorded.inode && now.size == recorded.size
        && now.modifiedNs == recorded.modifiedNs;
}

} // namespace

Workspace::Workspace() : Workspace(nullptr, QString())
{ }

Workspace::Workspace(std::unique_ptr<Project> project, const QString &folderPath)
    : m_project(project ? std::move(project) : std::make_unique<Project>()),
      m_folderPath(folderPath),
      m_events(std::make_unique<events::ProjectEvents>(*m_project, m_undoStack))
{
    recountUnsavedObjects();
    mountLibraries();
    takeSnapshots();
}

Workspace::Workspace(std::unique_ptr<Project> project, const QString &folderPath, persistence::LoadReport report)
    : m_project(std::move(project)),
      m_folderPath(folderPath),
      m_events(std::make_unique<events::ProjectEvents>(*m_project, m_undoStack))
{
    m_savedObjects = std::move(report.objects);
    report.objects = {};
    takeLoadedSnapshots(report);
    m_loadReport = std::move(report);
    recountUnsavedObjects();
    mountLibraries();
}

Workspace::Workspace(std::unique_ptr<Project> project, const QString &folderPath, persistence::LoadReport report,
    filestore::Snapshots snapshots)
    : m_project(std::move(project)),
      m_folderPath(folderPath),
      m_events(std::make_unique<events::ProjectEvents>(*m_project, m_undoStack))
{
    m_savedObjects = std::move(report.objects);
    report.objects = {};
    m_loadReport = std::move(report);
    setSnapshots(std::move(snapshots));
    recountUnsavedObjects();
}

Workspace::~Workspace()
{
    settleSave();
}

index::ProjectIndex &Workspace::index() const
{
    if (!m_index)
        m_index
            = std::make_unique<index::ProjectIndex>([this]() -> const Project & { return *m_project; }, m_libraries);
    return *m_index;
}

Result<std::unique_ptr<Workspace>> Workspace::open(const QString &path)
{
    if (persistence::isBundlePath(path))
        return open(path, desktopWorkingCopyPaths(path));
    return open(path, WorkingCopyPaths {});
}

Result<std::unique_ptr<Workspace>> Workspace::open(const QString &path, const WorkingCopyPaths &paths)
{
    if (persistence::isBundlePath(path)) {
        Result<OpenedWorkingCopy> opened = openWorkingCopy(path, paths);
        if (!opened.ok())
            return opened.error();
        OpenedWorkingCopy &copy = opened.value();
        std::unique_ptr<Workspace> workspace(new Workspace(
            std::move(copy.project), copy.copy.folder, std::move(copy.report), std::move(copy.snapshots)));
        workspace->m_bundleFilePath = QFileInfo(path).absoluteFilePath();
        workspace->m_workingCopyRecovery = copy.copy.recovery;
        workspace->m_recoveryBackupPath = copy.copy.backupPath;
        workspace->m_bundleStamp = copy.copy.fileStamp;
        workspace->m_bundleStampTakenAtNs = filestore::stampClockNs();
        workspace->m_bundleDigest = copy.copy.fileDigest;
        workspace->m_bundleLayout = copy.copy.fileLayout;
        workspace->m_unsyncedBootId = copy.copy.unsyncedBootId;
        workspace->m_folderClaim = std::move(copy.claim.lock);
        workspace->mountLibraries();
        return workspace;
    }
    // A save another program (or this one, killed) left half done is
    // finished first, under the project's lock.
    const Result<QString> finished = persistence::finishInterruptedSaveLocked(path, kOpenLockPatience);
    if (!finished.ok())
        return finished.error();
    persistence::LoadReport report;
    report.keepTexts = true;
    auto loaded = persistence::loadProject(path, &report);
    if (!loaded.ok())
        return loaded.error();
    std::unique_ptr<Workspace> workspace(new Workspace(std::move(loaded).value(), path, std::move(report)));
    workspace->m_interruptedSaveMessage = finished.value();
    return workspace;
}

QString Workspace::projectPath() const
{
    return m_bundleFilePath.isEmpty() ? m_folderPath : m_bundleFilePath;
}

QStringList Workspace::loadNotes() const
{
    QStringList notes;
    for (const auto &[path, sentence] : m_loadReport.skipped)
        notes.append(sentence);
    for (const QString &repair : m_loadReport.repairs)
        notes.append(repair);
    return notes;
}

Result<void> Workspace::save()
{
    settleSave();
    if (!hasSaveLocation())
        return Error(QCoreApplication::translate(
            "Workspace", "This project has no save location yet. Choose Save As to pick where to keep it."));
    const Result<LockGuard> lock = lockProject();
    if (!lock.ok())
        return lock.error();
    if (std::optional<Result<void>> saved = saveChanges())
        return *saved;
    if (hasExternalChanges())
        return Error(ErrorCode::conflict, saveConflictMessage());
    return saveTo(m_folderPath, m_bundleFilePath);
}

namespace {

// Adds a later take-in to what saveMerging took in before.
void addTakeIn(Workspace::ReloadAdopted &into, const Workspace::ReloadAdopted &more)
{
    using Adoption = Workspace::ReloadAdoption;
    if ((more.adoption != Adoption::objects && more.adoption != Adoption::replaced)
        || into.adoption == Adoption::replaced)
        return;
    if (more.adoption == Adoption::replaced || into.adoption != Adoption::objects) {
        into = more;
        if (more.adoption == Adoption::replaced) {
            into.added.clear();
            into.removed.clear();
            into.changed.clear();
        }
        return;
    }
    std::set<core::foundation::ContentId> added(into.added.begin(), into.added.end());
    std::set<core::foundation::ContentId> removed(into.removed.begin(), into.removed.end());
    std::set<core::foundation::ContentId> changed(into.changed.begin(), into.changed.end());
    for (const core::foundation::ContentId &id : more.removed) {
        changed.erase(id);
        if (added.erase(id) == 0)
            removed.insert(id);
    }
    for (const core::foundation::ContentId &id : more.added) {
        if (removed.erase(id) > 0)
            changed.insert(id);
        else
            added.insert(id);
    }
    for (const core::foundation::ContentId &id : more.changed) {
        if (added.count(id) == 0)
            changed.insert(id);
    }
    into.added.assign(added.begin(), added.end());
    into.removed.assign(removed.begin(), removed.end());
    into.changed.assign(changed.begin(), changed.end());
}

// What a clean merge changes on the disk's side: the files whose merged text
// is not what the disk holds, and the files deleted here that the disk still
// has. The files the load left out are not the project's here, and are left
// as they are. Fails with ErrorCode::conflict when lines changed on both
// sides or a merged file would not be valid. keptBoth is set to the files
// where the merge kept both sides.
Result<persistence::BundleChanges> diskSideOfMerge(const std::vector<FileMergeResult> &plan,
    const filestore::TextFiles &remote, const std::map<QString, QString> &skipped, QStringList *keptBoth)
{
    keptBoth->clear();
    bool conflicting = false;
    bool invalid = false;
    persistence::BundleChanges changes;
    for (const FileMergeResult &result : plan) {
        if (skipped.count(result.path) > 0)
            continue;
        if (isConflict(result)) {
            conflicting = true;
            continue;
        }
        switch (result.kind) {
        case FileMergeKind::changedLocally:
        case FileMergeKind::addedLocally:
        case FileMergeKind::mergedCleanly:
        // Both sides' lines, marked, or the version changed here of what
        // the disk deleted: the disk must hold them before the reload, or
        // the reload takes the disk's side alone and what was typed here is
        // gone.
        case FileMergeKind::keptBoth:
        case FileMergeKind::keptDeletedOnDisk: {
            if (!isValidMergedText(result.path, result.mergedText)) {
                invalid = true;
                break;
            }
            const auto onDisk = remote.constFind(result.path);
            if (onDisk == remote.cend() || *onDisk != result.mergedText)
                changes.written.insert(result.path, result.mergedText.toUtf8());
            if (keptBothSides(result.kind))
                keptBoth->append(result.path);
            break;
        }
        case FileMergeKind::deletedLocally:
            changes.removed.append(result.path);
            break;
        default:
            // The disk holds it already.
            break;
        }
    }
    // The writer settles these in the review of external changes, which
    // shows them line by line.
    if (conflicting || invalid)
        return Error(ErrorCode::conflict, saveConflictMessage());
    return changes;
}

} // namespace

Workspace::MergingSave Workspace::saveMerging()
{
    MergingSave outcome;
    settleSave();
    if (!hasSaveLocation()) {
        outcome.saved = save();
        return outcome;
    }
    const Result<LockGuard> lock = lockProject();
    if (!lock.ok()) {
        outcome.saved = lock.error();
        return outcome;
    }
    // Under the lock no other Inkwarden program saves: a second round only
    // follows a program that takes no lock writing into the first. Such a
    // program may write again and again (a sync client, a script in a loop)
    // while each round's writes are synced, so rounds go on while the
    // patience lasts; a pause between them, growing, lets a burst of its
    // writes pass.
    constexpr int kAttempts = 3;
    constexpr std::chrono::milliseconds kLongestPause { 32 };
    const auto started = std::chrono::steady_clock::now();
    const auto patienceLeft = [&](int attempt) {
        return attempt < kAttempts || std::chrono::steady_clock::now() - started < m_mergingPatience;
    };
    std::chrono::milliseconds pause { 1 };
    for (int attempt = 1;; ++attempt) {
        outcome.saved = save();
        if (outcome.saved.ok() || outcome.saved.code() != ErrorCode::conflict || !patienceLeft(attempt))
            return outcome;
        bool raced = false;
        QStringList keptBoth;
        Result<ReloadAdopted> merged = mergeDiskChanges(&raced, &keptBoth);
        // A merge that reached the disk holds both sides of these, taken in
        // or not; a later round adds what it kept anew.
        if (merged.ok()) {
            for (const QString &path : std::as_const(keptBoth)) {
                if (!outcome.keptBoth.contains(path))
                    outcome.keptBoth.append(path);
            }
        }
        if (merged.ok() && merged->adoption == ReloadAdoption::failed) {
            // What this workspace holds is on disk, merged: a failure to
            // read it back is no failure of the save. Another round would
            // take the merge's own writes, which the records do not hold,
            // for another program's.
            outcome.saved = Result<void>::success();
            outcome.takeInFailure = merged->message;
            return outcome;
        }
        if (merged.ok()) {
            addTakeIn(outcome.merged, *merged);
        } else if (!raced || !patienceLeft(attempt)) {
            outcome.saved = merged.error();
            return outcome;
        } else if (m_mergingPatience.count() > 0) {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, kLongestPause);
        }
    }
}

Result<Workspace::ReloadAdopted> Workspace::mergeDiskChanges(bool *raced, QStringList *keptBoth)
{
    ReloadAdopted adopted;
    const auto racedBy = [raced](const Error &error) -> Error {
        if (error.code() != ErrorCode::conflict)
            return error;
        *raced = true;
        return Error(ErrorCode::conflict, saveConflictMessage());
    };
    // A reload loads the libraries afresh: what was edited in them is saved
    // first, as any save would.
    if (Result<void> libraries = saveLibraries(); !libraries.ok())
        return libraries.error();
    if (isBundled()) {
        // The merge is packed into the very archive it was made against.
        Result<std::unique_ptr<persistence::ArchiveFile>> archive = persistence::ArchiveFile::open(m_bundleFilePath);
        if (!archive.ok())
            return Error(unreadableBundleMessage());
        const Result<QByteArray> bytes = archive.value()->readAll();
        const std::optional<filestore::TextFiles> entries
            = bytes.ok() ? persistence::readBundleEntries(bytes.value()) : std::nullopt;
        if (!entries)
            return Error(unreadableBundleMessage());
        const filestore::TextFiles remote = keepProjectDataPaths(*entries);
        Result<persistence::BundleChanges> changes
            = diskSideOfMerge(planMergeWith(remote), remote, m_loadReport.skipped, keptBoth);
        if (!changes.ok())
            return changes.error();
        bool packed = false;
        if (Result<void> reloaded = reloadBundle(std::move(archive).value(), changes.value(), &packed);
            !reloaded.ok()) {
            if (!packed)
                return racedBy(reloaded.error());
            // The file holds the merge: only reading it back failed, as
            // when a folder's merge cannot be taken in.
            adopted.adoption = ReloadAdoption::failed;
            adopted.message = reloaded.message();
            return adopted;
        }
        adopted.adoption = ReloadAdoption::replaced;
        return adopted;
    }

    // A folder: the merged files go in only over the very texts merged with,
    // project.json last, then the objects whose files changed are taken in.
    const filestore::TextSnapshot seen = filestore::takeTextSnapshot(m_folderPath);
    const filestore::TextFiles remote = keepProjectDataPaths(seen);
    Result<persistence::BundleChanges> changes
        = diskSideOfMerge(planMergeWith(remote), remote, m_loadReport.skipped, keptBoth);
    if (!changes.ok())
        return changes.error();
    persistence::SavePlan writes;
    const auto step = [&writes](const QString &path, const QByteArray &bytes, bool remove) {
        persistence::SaveStep &added = writes.steps.emplace_back();
        added.relativePath = path;
        added.bytes = bytes;
        added.remove = remove;
    };
    const QString projectFile = QStringLiteral("project.json");
    for (auto it = changes->written.cbegin(); it != changes->written.cend(); ++it) {
        if (it.key() != projectFile)
            step(it.key(), it.value(), false);
    }
    for (const QString &path : std::as_const(changes->removed))
        step(path, {}, true);
    if (changes->written.contains(projectFile))
        step(projectFile, changes->written.value(projectFile), false);
    persistence::CommitOutcome written;
    if (Result<void> committed = persistence::commitSave(m_folderPath, writes, true, &written, &seen); !committed.ok())
        return racedBy(committed.error());
    const std::shared_ptr<const ReloadBase> base = currentReloadBase();
    return takeInReload(readDiskUnlocked(*base));
}

struct Workspace::PlanWrite
{
    persistence::CommitOutcome outcome;
    // A single-file project: whether the archive was replaced, and its stamp
    // and digest then; the files this program wrote into the folder outside
    // saves that went into it, as the snapshots then hold them.
    bool bundleWritten = false;
    filestore::FileStamp bundleStamp;
    QString bundleDigest;
    std::shared_ptr<const persistence::ArchiveLayout> bundleLayout;
    // The working folder, left unsynced before, was synced whole and its
    // marker no longer names a boot.
    bool folderSynced = false;
    filestore::Snapshots packedPending;
    // Files written outside saves that were gone again when the file was
    // packed, and so were taken out of it.
    QStringList packedRemoved;
};

// Where a single-file project's save writes, and what it expects to find
// there: the file as last read or written, the working folder as its
// snapshots describe it, and the files written into it outside saves.
struct Workspace::BundleTarget
{
    QString file;
    // Where the archive goes when not over file (a Save As into another
    // file): written whole from file's entries and the changes.
    QString destination;
    QString folder;
    filestore::FileStamp stamp;
    qint64 stampTakenAtNs = 0;
    QString digest;
    std::shared_ptr<const persistence::ArchiveLayout> layout;
    QString unsyncedBootId;
    QStringList pending;
    // The workspace's stamp tables, shared: the target is gone before the
    // workspace takes in what the save wrote, so that taking it in does not
    // copy them. Only the stamps of the files the save changes are looked up.
    filestore::StampSnapshot textStamps;
    filestore::StampSnapshot hashStamps;
    // Their sums, which this save moves by the files it changes.
    FolderStampsSums sums;
};

struct Workspace::PendingSave
{
    // What the worker makes the plan from, when it was not made before the
    // worker started.
    std::optional<persistence::SaveSnapshot> snapshot;
    persistence::SavePlan plan;
    PlanWrite write;
    Result<void> result = Result<void>::success();
    std::thread worker;
};

Result<void> Workspace::writePlan(const QString &folder, const persistence::SavePlan &plan,
    const filestore::TextSnapshot &texts, const filestore::StampSnapshot &stamps, PlanWrite &write)
{
    // Only the files about to be written or removed are looked at: what
    // another program did to the others is theirs to keep, and taken in by
    // the next reload. The look refuses before anything is written; each
    // file is checked once more as it is replaced, for a write racing this.
    const bool fits = std::all_of(plan.steps.begin(), plan.steps.end(), [&](const persistence::SaveStep &step) {
        return filestore::textFileUnchanged(folder, step.relativePath, texts, stamps);
    });
    if (!fits)
        return Error(ErrorCode::conflict, saveConflictMessage());
    Result<void> committed = persistence::commitSave(folder, plan, true, &write.outcome, &texts);
    if (!committed.ok() && committed.code() == ErrorCode::conflict)
        return Error(ErrorCode::conflict, saveConflictMessage());
    return committed;
}

Workspace::BundleTarget Workspace::bundleTarget() const
{
    BundleTarget target;
    target.file = m_bundleFilePath;
    target.folder = m_folderPath;
    target.stamp = m_bundleStamp;
    target.stampTakenAtNs = m_bundleStampTakenAtNs;
    target.digest = m_bundleDigest;
    target.layout = m_bundleLayout;
    target.unsyncedBootId = m_unsyncedBootId;
    for (const QString &path : m_pendingBundlePaths)
        target.pending.append(path);
    target.textStamps = m_textStamps;
    target.hashStamps = m_hashStamps;
    target.sums = stampSums();
    return target;
}

Result<void> Workspace::writeBundlePlan(const BundleTarget &target, const persistence::SavePlan &plan, PlanWrite &write)
{
    // The archive is written from the file last read or written, and only
    // while it is still there: another program's save is never replaced.
    // While the file's stamp vouches for it, the layout kept from the last
    // open or save says where its entries lie; otherwise its directory is
    // read again, and it must be the one last read or written.
    FileDescriptor file(QFile::encodeName(target.file));
    if (file.fd < 0)
        return QFileInfo::exists(target.file) ? Error(unreadableBundleMessage())
                                              : Error(ErrorCode::conflict, saveConflictMessage());
    const filestore::FileStamp openedStamp = filestore::fileStamp(file.fd);
    const bool layoutVouched = target.layout
        && (filestore::stampVouches(target.stamp, openedStamp, target.stampTakenAtNs)
            || filestore::renamedFileUnchanged(target.stamp, openedStamp));
    std::unique_ptr<persistence::ArchiveFile> archive;
    if (!layoutVouched) {
        Result<std::unique_ptr<persistence::ArchiveFile>> opened = persistence::ArchiveFile::open(target.file);
        if (!opened.ok())
            return Error(unreadableBundleMessage());
        archive = std::move(opened).value();
        if (!filestore::stampVouches(target.stamp, archive->stamp(), target.stampTakenAtNs)
            && !filestore::renamedFileUnchanged(target.stamp, archive->stamp())
            && archive->directoryDigest() != target.digest)
            return Error(ErrorCode::conflict, saveConflictMessage());
    }

    persistence::BundleChanges changes;
    for (const persistence::SaveStep &step : plan.steps) {
        if (step.remove)
            changes.removed.append(step.relativePath);
        else
            changes.written.insert(step.relativePath, step.bytes);
    }
    const QDir root(QFileInfo(target.folder).absoluteFilePath());
    for (const QString &path : target.pending) {
        const filestore::FileRead read = filestore::readFileAndStamp(root.filePath(path));
        if (!read.ok) {
            if (!QFileInfo::exists(root.filePath(path))) {
                changes.removed.append(path);
                write.packedRemoved.append(path);
            }
            continue;
        }
        changes.written.insert(path, read.bytes);
        (filestore::isTextFilePath(path) ? write.packedPending.textStamps : write.packedPending.hashStamps)
            .stamps.insert(path, read.stamp);
        if (filestore::isTextFilePath(path))
            write.packedPending.texts.insert(path, filestore::SnapshotText::compressed(read.bytes));
        else
            write.packedPending.hashes.insert(
                path, QString::fromLatin1(QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha1).toHex()));
    }

    // The writer's edits go into a folder the next open trusts: an OS
    // crash that leaves them there and not in the file must find a folder
    // whose differences are restored into the file, not backed up as the
    // crash's doing. One left unsynced is synced whole first, and its
    // marker, as it stands, then names no boot.
    QString unsyncedBoot = target.unsyncedBootId;
    if (!unsyncedBoot.isEmpty() && !plan.steps.empty()) {
        if (Result<void> synced = filestore::syncFileSystem(target.folder); !synced.ok())
            return synced;
        if (std::optional<WorkingCopyMarker> marker = readWorkingCopyMarker(target.folder)) {
            marker->unsyncedBootId.clear();
            if (Result<void> marked = writeWorkingCopyMarker(target.folder, *marker); !marked.ok())
                return marked;
        }
        write.folderSynced = true;
        unsyncedBoot.clear();
    }

    // Swapped in only over the very file opened above.
    const filestore::FileStamp swappedStamp = archive ? archive->stamp() : openedStamp;
    // A file laid out as this program writes takes the changes at its end
    // while every reader finds its old end record until the new one is
    // whole, and until a third of it would be dead space: else it is
    // written anew, whole and compact.
    const std::shared_ptr<const persistence::ArchiveLayout> layout
        = archive ? persistence::archiveLayout(*archive) : target.layout;
    const QString &destination = target.destination.isEmpty() ? target.file : target.destination;
    const bool elsewhere = destination != target.file;
    Result<void> packed = Result<void>::success();
    if (!elsewhere && layout && persistence::appendStaysReadable(*layout, changes)
        && !persistence::appendLeavesTooMuchDeadSpace(*layout, changes)) {
        persistence::BundleAppend how;
        how.expected = swappedStamp;
        how.stamp = &write.bundleStamp;
        // As below: the marker notes the append first, and where the file
        // ended, so that an open after a kill cuts an unfinished one back.
        const QString oldDigest = archive ? archive->directoryDigest() : target.digest;
        how.beforeAppend = [&target, &oldDigest](const QString &digest, const persistence::BundleAppendPoint &from) {
            return markPendingAppend(target.folder, target.file, digest, from, oldDigest);
        };
        packed = persistence::appendChangedBundle(
            *layout, changes, target.file, how, &write.bundleDigest, &write.bundleLayout);
    } else {
        persistence::BundleReplacement replacement;
        if (!elsewhere) {
            replacement.isExpected = [swappedStamp](const QString &displaced) {
                return sameFileAs(swappedStamp, filestore::fileStamp(displaced));
            };
        } else if (QFileInfo::exists(destination)) {
            // A Save As replaces the file the writer chose, whatever it holds.
            replacement.isExpected = [](const QString &) { return true; };
        }
        replacement.stamp = &write.bundleStamp;
        // The marker names the archive about to go in first: a kill before the
        // working folder has followed it leaves a file the next open knows for
        // this program's own save, not another program's change.
        replacement.beforeInstall = [&target, &destination](const QString &digest) {
            return markPendingArchive(target.folder, destination, digest);
        };
        packed = layout ? persistence::writeChangedBundle(archive ? archive->descriptor() : file.fd, *layout, changes,
                     destination, &replacement, &write.bundleDigest, &write.bundleLayout)
                        : persistence::writeChangedBundle(
                            *archive, changes, destination, &replacement, &write.bundleDigest, &write.bundleLayout);
    }
    if (!packed.ok())
        return packed.code() == ErrorCode::conflict ? Error(ErrorCode::conflict, saveConflictMessage()) : packed;
    write.bundleWritten = true;
    file.closeInBackground = true;

    // The working folder follows the file. It is a copy only this program
    // writes; when it cannot follow, the file still holds the save (it is
    // recorded as written), the marker goes, so the next open takes the
    // folder from the file, and the save reports the failure.
    Result<void> followed = persistence::commitSave(target.folder, plan, false, &write.outcome, nullptr);
    if (followed.ok()) {
        std::vector<QString> written;
        for (const persistence::SaveStep *step : write.outcome.done) {
            if (!step->remove)
                written.push_back(root.filePath(step->relativePath));
        }
        followed = filestore::syncFiles(target.folder, written);
    }
    if (followed.ok()) {
        // The folder's stamps as the records will hold them: the target's,
        // changed by what this save wrote and removed, in that order (the
        // last change of a file wins). Only the files changed move the sums.
        QHash<QString, std::optional<filestore::FileStamp>> textChanges;
        QHash<QString, std::optional<filestore::FileStamp>> hashChanges;
        for (const persistence::SaveStep *step : write.outcome.done) {
            if (step->remove)
                textChanges.insert(step->relativePath, std::nullopt);
            else
                textChanges.insert(step->relativePath, write.outcome.stamps.value(step->relativePath));
        }
        for (const QString &path : changes.removed) {
            textChanges.insert(path, std::nullopt);
            hashChanges.insert(path, std::nullopt);
        }
        for (auto it = write.packedPending.textStamps.stamps.cbegin();
             it != write.packedPending.textStamps.stamps.cend(); ++it)
            textChanges.insert(it.key(), it.value());
        for (auto it = write.packedPending.hashStamps.stamps.cbegin();
             it != write.packedPending.hashStamps.stamps.cend(); ++it)
            hashChanges.insert(it.key(), it.value());
        FolderStampsSums sums = target.sums;
        const auto apply = [&sums](const QHash<QString, std::optional<filestore::FileStamp>> &changed,
                               const QHash<QString, filestore::FileStamp> &before) {
            for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
                if (const auto old = before.constFind(it.key()); old != before.cend())
                    sums.remove(it.key(), old.value());
                if (it.value())
                    sums.add(it.key(), *it.value());
            }
        };
        apply(textChanges, target.textStamps.stamps);
        apply(hashChanges, target.hashStamps.stamps);
        WorkingCopyMarker marker;
        marker.bundlePath = destination;
        marker.directoryDigest = write.bundleDigest;
        marker.folderDigest = sums.digest();
        // Only the files written now were synced, unless the whole folder was.
        marker.unsyncedBootId = unsyncedBoot;
        followed = writeWorkingCopyMarker(target.folder, marker);
    }
    if (!followed.ok()) {
        // The file was written; the working folder may lag behind it, and
        // the marker must not say otherwise. The save says what failed.
        QFile::remove(markerPathFor(target.folder));
        return followed;
    }
    return Result<void>::success();
}

std::optional<persistence::SavePlan> Workspace::planChanges()
{
    std::set<core::foundation::ContentId> logged = m_project->takeChangedObjectIds();
    m_unsavedIds.merge(logged);
    persistence::SavePlan plan = persistence::planSave(
        *m_project, { m_textSnapshot, m_textStamps }, m_savedObjects, &m_loadReport, &m_unsavedIds, &m_savedRecords);
    if (plan.needsFullSave)
        return std::nullopt;
    return plan;
}

std::optional<Result<void>> Workspace::saveChanges()
{
    const std::optional<persistence::SavePlan> plan = planChanges();
    if (!plan)
        return std::nullopt;
    if (plan->writesNothing() && m_pendingBundlePaths.empty())
        return takeInCommit(*plan, {}, Result<void>::success(), false);
    PlanWrite write;
    const Result<void> committed = isBundled() ? writeBundlePlan(bundleTarget(), *plan, write)
                                               : writePlan(m_folderPath, *plan, m_textSnapshot, m_textStamps, write);
    return takeInCommit(*plan, write, committed, false);
}

Result<void> Workspace::takeInCommit(
    const persistence::SavePlan &plan, const PlanWrite &write, const Result<void> &committed, bool changedMeanwhile)
{
    // Whatever became of the save, the folder is on the disk: later
    // markers name no boot.
    if (write.folderSynced)
        m_unsyncedBootId.clear();
    if (isBundled() && !write.bundleWritten) {
        // Nothing reached the file: only a plan that had nothing to write
        // moves the records (objects changed and changed back).
        if (!committed.ok() || !plan.steps.empty())
            return committed;
        recordCommitted(plan, {});
    } else if (isBundled()) {
        // The file is the project: once it was replaced, every step counts as
        // done, whether or not the working folder followed.
        persistence::CommitOutcome outcome = write.outcome;
        std::set<const persistence::SaveStep *> done(outcome.done.begin(), outcome.done.end());
        for (const persistence::SaveStep &step : plan.steps) {
            if (done.count(&step) == 0)
                outcome.done.push_back(&step);
        }
        recordCommitted(plan, outcome);
        for (const persistence::SaveStep &step : plan.steps)
            m_capturedBases.remove(step.relativePath);
        // In the order the marker's sums took them: the removed files, then
        // the files packed.
        for (const QString &path : write.packedRemoved) {
            m_textSnapshot.remove(path);
            m_hashSnapshot.remove(path);
            putStamp(m_textStamps, path, std::nullopt);
            putStamp(m_hashStamps, path, std::nullopt);
            m_pendingBundlePaths.erase(path);
        }
        for (auto it = write.packedPending.texts.cbegin(); it != write.packedPending.texts.cend(); ++it) {
            m_textSnapshot.insert(it.key(), it.value());
            putStamp(m_textStamps, it.key(), write.packedPending.textStamps.stamps.value(it.key()));
            m_pendingBundlePaths.erase(it.key());
        }
        for (auto it = write.packedPending.hashes.cbegin(); it != write.packedPending.hashes.cend(); ++it) {
            m_hashSnapshot.insert(it.key(), it.value());
            putStamp(m_hashStamps, it.key(), write.packedPending.hashStamps.stamps.value(it.key()));
            m_pendingBundlePaths.erase(it.key());
        }
        m_bundleStamp = write.bundleStamp;
        m_bundleStampTakenAtNs = filestore::stampClockNs();
        m_bundleDigest = write.bundleDigest;
        m_bundleLayout = write.bundleLayout;
    } else {
        // What was written before a failure is this program's own: the
        // records must hold it, or the next save would take it for another
        // program's change.
        recordCommitted(plan, write.outcome);
        for (const persistence::SaveStep *step : write.outcome.done)
            m_capturedBases.remove(step->relativePath);
    }
    persistence::keepUnsavedObjects(*m_project, m_savedObjects, m_unsavedIds);
    // Only a plan done whole leaves the records' files as it made them.
    m_savedRecords = committed.ok() ? plan.records : persistence::SavedRecords();
    // Once anything was written, the disk no longer holds the state the
    // history calls saved: a project left modified here must stay so when
    // the writer steps back to that state.
    const bool wrote = write.bundleWritten || !write.outcome.done.empty();
    if (!committed.ok()) {
        if (wrote)
            m_undoStack.markModified();
        return committed;
    }
    if (Result<void> libraries = saveLibraries(); !libraries.ok()) {
        if (wrote)
            m_undoStack.markModified();
        return libraries;
    }
    if (changedMeanwhile) {
        // Edits made while a worker wrote are not on disk yet: the project
        // is clean only when a new plan would write nothing. The disk holds
        // the state the plan was made from, which no step of the history
        // need be any more (an undo, a change merged into the last step).
        const std::optional<persistence::SavePlan> rest = planChanges();
        if (!rest || !rest->writesNothing() || !m_pendingBundlePaths.empty()) {
            m_undoStack.markModified();
            return Result<void>::success();
        }
        recordCommitted(*rest, {});
        persistence::keepUnsavedObjects(*m_project, m_savedObjects, m_unsavedIds);
        m_savedRecords = rest->records;
    }
    m_undoStack.setClean();
    return Result<void>::success();
}

std::optional<Result<void>> Workspace::startSave(std::function<void()> finished)
{
    settleSave();
    m_settledSave.reset();
    if (!hasSaveLocation())
        return save();
    // Only what the plan reads is taken here, the changed objects as copies;
    // serialising them, which takes long for many, is the worker's. The
    // project may then change at once: the worker never reads it.
    m_unsavedIds.merge(m_project->takeChangedObjectIds());
    persistence::SaveSnapshot snapshot = persistence::snapshotSave(
        *m_project, { m_textSnapshot, m_textStamps }, m_savedObjects, &m_loadReport, &m_unsavedIds, &m_savedRecords);
    if (snapshot.needsFullSave)
        return save();
    // With no object to serialise the plan is made here, and a save that
    // writes nothing ends here.
    std::optional<persistence::SavePlan> plan;
    if (snapshot.changed.empty()) {
        plan = persistence::planSnapshot(snapshot, { m_textSnapshot, m_textStamps });
        if (plan->writesNothing() && m_pendingBundlePaths.empty())
            return takeInCommit(*plan, {}, Result<void>::success(), false);
    }
    // A caller that holds the lock already saves here: a worker's own lock
    // would wait for this thread's.
    if (m_lockDepth > 0)
        return save();
    auto pending = std::make_unique<PendingSave>();
    if (plan)
        pending->plan = std::move(*plan);
    else
        pending->snapshot = std::move(snapshot);
    PendingSave *job = pending.get();
    // The worker gets its own copies of what it reads (shared, not copied):
    // this thread may read its own while the worker runs, and changes
    // neither before settleSave has joined the worker. The worker makes the
    // plan first when it was not made here; a plan that then writes nothing
    // (objects changed and changed back) is taken in by settleSave as one
    // that was written. It takes the lock itself; every other operation of
    // this workspace first waits for it.
    const QString lockPath
        = filestore::ProjectLock::lockPathFor(isBundled() ? m_bundleFilePath : m_folderPath, isBundled());
    const bool packsPending = !m_pendingBundlePaths.empty();
    const auto makePlan = [job](const filestore::TextSnapshot &texts, const filestore::StampSnapshot &stamps) {
        if (job->snapshot) {
            job->plan = persistence::planSnapshot(*job->snapshot, { texts, stamps });
            job->snapshot.reset();
        }
    };
    if (isBundled()) {
        job->worker
            = std::thread([job, makePlan, target = bundleTarget(), texts = m_textSnapshot, stamps = m_textStamps,
                              packsPending, lockPath, patience = m_lockPatience, finished = std::move(finished)] {
                  makePlan(texts, stamps);
                  if (!job->plan.writesNothing() || packsPending) {
                      Result<filestore::ProjectLock> lock = filestore::ProjectLock::acquire(lockPath, patience);
                      job->result = lock.ok() ? writeBundlePlan(target, job->plan, job->write) : lock.error();
                  }
                  if (finished)
                      finished();
              });
    } else {
        job->worker = std::thread([job, makePlan, folder = m_folderPath, texts = m_textSnapshot, stamps = m_textStamps,
                                      lockPath, patience = m_lockPatience, finished = std::move(finished)] {
            makePlan(texts, stamps);
            if (!job->plan.writesNothing()) {
                Result<filestore::ProjectLock> lock = filestore::ProjectLock::acquire(lockPath, patience);
                job->result = lock.ok() ? writePlan(folder, job->plan, texts, stamps, job->write) : lock.error();
            }
            if (finished)
                finished();
        });
    }
    m_pendingSave = std::move(pending);
    return std::nullopt;
}

std::optional<Result<void>> Workspace::finishSave()
{
    settleSave();
    std::optional<Result<void>> result = std::move(m_settledSave);
    m_settledSave.reset();
    return result;
}

void Workspace::settleSave() const
{
    if (!m_pendingSave)
        return;
    const std::unique_ptr<PendingSave> job = std::move(m_pendingSave);
    job->worker.join();
    // Taking in the worker's writes changes the records, not what the
    // workspace holds or shows: const operations settle too.
    Workspace *self = const_cast<Workspace *>(this);
    m_settledSave = self->takeInCommit(job->plan, job->write, job->result, true);
}

Result<void> Workspace::saveAs(const QString &filePath)
{
    return saveAs(filePath, desktopWorkingCopyPaths(filePath));
}

Result<void> Workspace::saveAs(const QString &filePath, const WorkingCopyPaths &paths)
{
    settleSave();
    const QString file = QFileInfo(filePath).absoluteFilePath();
    // Another file gets a working folder of its own, claimed like one opened.
    WorkingFolderClaim claim;
    if (file != m_bundleFilePath) {
        Result<WorkingFolderClaim> claimed = claimWorkingFolder(paths.workingCopiesRoot, file);
        if (!claimed.ok())
            return claimed.error();
        claim = std::move(claimed).value();
    }
    const QString target = file == m_bundleFilePath ? m_folderPath : claim.folder;
    if (target != m_folderPath) {
        // The marker of an earlier session vouches for the old folder: it goes
        // first, so that a Save As cut short while the folder is rewritten
        // leaves a folder the next open does not take for unsaved work.
        const QString marker = markerPathFor(target);
        // The old folder is renamed out of the way and removed on a worker:
        // deleting a large project's files one by one here took longer
        // than writing the new ones.
        if ((!QFile::remove(marker) && QFileInfo::exists(marker)) || !discardFolder(target).ok())
            return Error(QCoreApplication::translate("Workspace", "Could not prepare the project's working folder: %1")
                             .arg(QDir::toNativeSeparators(target)));
    }
    if (isBundled() && target != m_folderPath) {
        if (std::optional<Result<void>> moved = saveAsByMove(target, file, claim.lock))
            return *moved;
    }
    if (Result<void> carried = carryAssets(m_folderPath, target); !carried.ok())
        return carried;
    const QString before = m_folderPath;
    Result<void> saved = saveInto(target, file, target != before);
    // Once the workspace works in the new folder (a library that could not
    // be saved fails the save after it moved), the claim goes with it.
    if (m_folderPath != before)
        m_folderClaim = std::move(claim.lock);
    return saved;
}

std::optional<Result<void>> Workspace::saveAsByMove(
    const QString &target, const QString &filePath, filestore::ProjectLock &targetClaim)
{
    const QString before = m_folderPath;
    const QString file = QFileInfo(filePath).absoluteFilePath();
    // Without its marker the folder vouches for nothing: an open of the old
    // file after a kill past this point compares the folder (if it is still
    // there) with the file before it uses it, and one of the new file finds
    // a folder with no marker, or one naming an archive it lacks, which it
    // backs up before it unpacks the file.
    const QString marker = markerPathFor(before);
    if (!QFile::remove(marker) && QFileInfo::exists(marker))
        return Error(QCoreApplication::translate("Workspace", "Could not prepare the project's working folder: %1")
                         .arg(QDir::toNativeSeparators(before)));
    if (std::rename(QFile::encodeName(before).constData(), QFile::encodeName(target).constData()) != 0) {
        // The folder stays where it was and as it was: its marker, which
        // holds what the workspace last saved, goes back.
        static_cast<void>(markWorkingFolder());
        return std::nullopt;
    }
    // Renaming keeps every file's inode and times: the snapshots' stamps
    // still vouch for the files, so only what changed is written, and the
    // new file is the old one's entries copied with the changes.
    m_folderPath = target;
    const auto moveBack = [&] {
        QFile::remove(markerPathFor(target));
        if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(before).constData()) == 0)
            m_folderPath = before;
        else
            m_folderClaim = std::move(targetClaim);
    };
    if (std::optional<persistence::SavePlan> plan = planChanges()) {
        // Under the old file's lock, as a save reads it, and the new one's.
        Result<LockGuard> ownLock = lockProject();
        Result<filestore::ProjectLock> fileLock = filestore::ProjectLock();
        if (ownLock.ok())
            fileLock = filestore::ProjectLock::acquire(filestore::ProjectLock::lockPathFor(file, true), m_lockPatience);
        if (!ownLock.ok() || !fileLock.ok()) {
            moveBack();
            return ownLock.ok() ? fileLock.error() : ownLock.error();
        }
        BundleTarget bundle = bundleTarget();
        bundle.destination = file;
        PlanWrite write;
        const Result<void> committed = writeBundlePlan(bundle, *plan, write);
        if (write.bundleWritten) {
            m_bundleFilePath = file;
            m_capturedBases.clear();
            m_folderClaim = std::move(targetClaim);
            return takeInCommit(*plan, write, committed, false);
        }
        // The old file changed meanwhile (another program's save): the new
        // one is packed from the folder instead, once the locks are given up.
        if (committed.code() != ErrorCode::conflict) {
            moveBack();
            return committed;
        }
    }
    Result<void> saved = saveInto(target, file, false);
    if (m_bundleFilePath == file) {
        m_folderClaim = std::move(targetClaim);
        return saved;
    }
    // The new file was not written: the folder goes back to the old one,
    // still without a marker, as what a save wrote into it is not in that
    // file.
    moveBack();
    return saved;
}

Result<void> Workspace::saveAsFolder(const QString &folderPath)
{
    settleSave();
    if (Result<void> carried = carryAssets(m_folderPath, folderPath); !carried.ok())
        return carried;
    Result<void> saved = saveTo(folderPath, QString());
    if (!isBundled())
        m_folderClaim.release();
    return saved;
}

Result<void> Workspace::saveTo(const QString &folderPath, const QString &bundleFilePath)
{
    return saveInto(folderPath, bundleFilePath, false);
}

Result<void> Workspace::saveInto(const QString &folderPath, const QString &bundleFilePath, bool freshFolder)
{
    settleSave();
    // The lock of the place saved to: this workspace's own, or the target's.
    const QString absoluteBundle = bundleFilePath.isEmpty() ? QString() : QFileInfo(bundleFilePath).absoluteFilePath();
    const bool ownPlace = hasSaveLocation() && folderPath == m_folderPath && absoluteBundle == m_bundleFilePath;
    Result<LockGuard> ownLock = LockGuard();
    Result<filestore::ProjectLock> targetLock = filestore::ProjectLock();
    if (ownPlace)
        ownLock = lockProject();
    else
        targetLock = filestore::ProjectLock::acquire(
            filestore::ProjectLock::lockPathFor(
                absoluteBundle.isEmpty() ? folderPath : absoluteBundle, !absoluteBundle.isEmpty()),
            m_lockPatience);
    if (!ownLock.ok())
        return ownLock.error();
    if (!targetLock.ok())
        return targetLock.error();
    persistence::SaveOptions options;
    // A single-file project's folder is a scratch copy: the archive packed
    // from it is what must reach the disk, so the folder is synced once
    // while packing instead of file by file.
    options.syncEachFile = bundleFilePath.isEmpty();
    freshFolder = freshFolder && !bundleFilePath.isEmpty() && folderPath != m_folderPath;
    options.freshFolder = freshFolder;
    // Its files are written while the file is packed.
    options.deferFreshWrites = freshFolder;
    if (folderPath == m_folderPath) {
        options.knownTexts = &m_textSnapshot;
        options.knownStamps = &m_textStamps;
        options.loadReport = &m_loadReport;
    }
    persistence::SavedObjects savedObjects;
    options.savedObjects = &savedObjects;
    m_savedRecords = {};
    filestore::Snapshots written;
    options.written = &written;
    const Result<void> saved = persistence::saveProject(*m_project, folderPath, options);
    // The record describes the folder the workspace saves to: a failed save
    // into another folder leaves the record of its own folder as it was.
    if (saved.ok() || folderPath == m_folderPath) {
        m_savedObjects = std::move(savedObjects);
        recountUnsavedObjects();
    }
    if (!saved.ok()) {
        // The files written before the failure are this program's own: the
        // snapshots of a folder project must hold them, or the next save
        // would take them for another program's changes; and the folder no
        // longer holds the state the history calls saved. A single-file
        // project's snapshots stay those of its file, the merge base.
        if (folderPath == m_folderPath && !isBundled()) {
            takeSnapshots();
            m_undoStack.markModified();
        }
        return saved;
    }
    filestore::FileStamp bundleStamp;
    QString bundleDigest;
    QString unsyncedBootId;
    if (!bundleFilePath.isEmpty()) {
        // The project's own file is replaced only while it is the one this
        // program last read or wrote; a Save As replaces what the writer chose.
        const persistence::BundleReplacement replacement = bundleReplacement(&bundleStamp);
        const persistence::BundleReplacement *checked = ownPlace ? &replacement : nullptr;
        Result<void> packed;
        if (freshFolder) {
            // The written texts are still held as written (they are compressed
            // only when they become the snapshot): the bytes are shared, not copied.
            packed = packFreshWorkingCopy(folderPath, bundleFilePath, written, checked, &bundleDigest, &unsyncedBootId);
        } else {
            packed = packWorkingCopy(folderPath, bundleFilePath, &written, checked, &bundleDigest);
        }
        if (!packed.ok())
            return packed;
        if (!ownPlace)
            bundleStamp = filestore::fileStamp(bundleFilePath);
    }
    if (folderPath != m_folderPath) {
        m_textStamps = {};
        m_hashStamps = {};
        m_stampSums.reset();
        // The skipped files stay behind in the old folder.
        m_loadReport = {};
    }
    m_folderPath = folderPath;
    m_bundleFilePath = absoluteBundle;
    m_bundleStamp = bundleStamp;
    m_bundleStampTakenAtNs = filestore::stampClockNs();
    m_bundleDigest = bundleDigest;
    m_unsyncedBootId = unsyncedBootId;
    m_bundleLayout.reset();
    m_pendingBundlePaths.clear();
    m_capturedBases.clear();
    const Result<void> libraries = saveLibraries();
    if (libraries.ok())
        m_undoStack.setClean();
    // The project's own files were written even when a library was not: the
    // snapshots must describe them, or every later save would report a
    // conflict with itself.
    if (freshFolder)
        takeFreshSnapshots(std::move(written));
    else
        takeSnapshots(&written);
    // The marker the pack wrote knows the file; now it learns the folder's
    // stamps too, so the next open need not read the folder. Without them it
    // still compares the folder with the file, so a failure here fails
    // nothing.
    if (isBundled())
        static_cast<void>(markWorkingFolder());
    return libraries;
}

Result<void> Workspace::markWorkingFolder() const
{
    WorkingCopyMarker marker;
    marker.bundlePath = m_bundleFilePath;
    marker.directoryDigest = m_bundleDigest;
    marker.folderDigest = stampSums().digest();
    marker.unsyncedBootId = m_unsyncedBootId;
    return writeWorkingCopyMarker(m_folderPath, marker);
}

const FolderStampsSums &Workspace::stampSums() const
{
    if (!m_stampSums)
        m_stampSums = FolderStampsSums::of(m_textStamps, m_hashStamps);
    return *m_stampSums;
}

void Workspace::putStamp(
    filestore::StampSnapshot &table, const QString &path, const std::optional<filestore::FileStamp> &stamp)
{
    const auto old = table.stamps.constFind(path);
    if (m_stampSums) {
        if (old != table.stamps.cend())
            m_stampSums->remove(path, old.value());
        if (stamp)
            m_stampSums->add(path, *stamp);
    }
    if (stamp)
        table.stamps.insert(path, *stamp);
    else
        table.stamps.remove(path);
}

void Workspace::recordCommitted(const persistence::SavePlan &plan, const persistence::CommitOutcome &outcome)
{
    if (!m_stampSums) {
        persistence::recordCommit(plan, outcome, m_savedObjects, m_textSnapshot, m_textStamps);
        return;
    }
    // recordCommit sets or removes the text stamps of the files done, and
    // no other: their stamps before come out of the sums, after go in.
    std::set<QString> touched;
    for (const persistence::SaveStep *step : outcome.done)
        touched.insert(step->relativePath);
    const auto move = [this, &touched](void (FolderStampsSums::*how)(const QString &, const filestore::FileStamp &)) {
        for (const QString &path : touched) {
            if (const auto it = m_textStamps.stamps.constFind(path); it != m_textStamps.stamps.cend())
                ((*m_stampSums).*how)(path, it.value());
        }
    };
    move(&FolderStampsSums::remove);
    persistence::recordCommit(plan, outcome, m_savedObjects, m_textSnapshot, m_textStamps);
    move(&FolderStampsSums::add);
}

Result<void> Workspace::saveLibraries()
{
    for (library::MountedLibrary &library : m_libraries.libraries()) {
        if (Result<void> saved = library::saveLibrary(library); !saved.ok())
            return saved;
    }
    return {};
}

Result<void> Workspace::reloadFromDisk()
{
    settleSave();
    if (!hasSaveLocation())
        return Error(QCoreApplication::translate("Workspace", "This project has no save location to reload from."));
    // No other Inkwarden program writes while this reads, so the load never
    // takes in half of another's save.
    const Result<LockGuard> lock = lockProject();
    if (!lock.ok())
        return lock.error();
    if (isBundled()) {
        Result<std::unique_ptr<persistence::ArchiveFile>> archive = persistence::ArchiveFile::open(m_bundleFilePath);
        if (!archive.ok())
            return Error(unreadableBundleMessage());
        return reloadBundle(std::move(archive).value(), {});
    }
    const Result<QString> finished = persistence::finishInterruptedSave(m_folderPath);
    if (!finished.ok())
        return finished.error();
    persistence::LoadReport report;
    report.keepTexts = true;
    auto loaded = persistence::loadProject(m_folderPath, &report);
    if (!loaded.ok())
        return loaded.error();
    filestore::Snapshots snapshots = loadedSnapshots(report);
    adoptWholeProject(std::move(loaded).value(), std::move(report), std::move(snapshots));
    m_interruptedSaveMessage = finished.value();
    return {};
}

Result<void> Workspace::reloadBundle(
    std::unique_ptr<persistence::ArchiveFile> archive, const persistence::BundleChanges &merged, bool *packed)
{
    // Merged files and deletions of a reconcile (and imported media) are
    // in the working folder only; taking the file's version over them
    // would drop the writer's side of the merge.
    const filestore::Snapshots known { m_textSnapshot, m_hashSnapshot, m_textStamps, m_hashStamps };
    Result<persistence::BundleChanges> edits = folderEdits(m_folderPath, known);
    if (!edits.ok())
        return edits.error();
    const bool folderEdited = !edits->isEmpty();
    persistence::BundleChanges changes = std::move(edits).value();
    for (auto it = merged.written.cbegin(); it != merged.written.cend(); ++it) {
        changes.written.insert(it.key(), it.value());
        changes.removed.removeAll(it.key());
    }
    for (const QString &path : merged.removed) {
        changes.written.remove(path);
        if (!changes.removed.contains(path))
            changes.removed.append(path);
    }
    if (!changes.isEmpty()) {
        // Into the very file opened: one another program wrote since is not
        // replaced.
        const filestore::FileStamp read = archive->stamp();
        persistence::BundleReplacement replacement;
        replacement.isExpected
            = [read](const QString &displaced) { return sameFileAs(read, filestore::fileStamp(displaced)); };
        if (Result<void> written = persistence::writeChangedBundle(*archive, changes, m_bundleFilePath, &replacement);
            !written.ok())
            return written;
        if (packed)
            *packed = true;
        Result<std::unique_ptr<persistence::ArchiveFile>> reopened = persistence::ArchiveFile::open(m_bundleFilePath);
        if (!reopened.ok())
            return Error(unreadableBundleMessage());
        archive = std::move(reopened).value();
    } else if (packed) {
        *packed = true;
    }
    // Only the files whose bytes differ from what the folder holds are
    // written; what the edits put there is in the file now too, and what
    // was merged reaches the folder from the file.
    filestore::Snapshots held = known;
    if (folderEdited)
        held = filestore::refreshSnapshots(m_folderPath, {}, nullptr);
    Result<OpenedWorkingCopy> refreshed = refreshWorkingCopy(*archive, m_folderPath, held);
    if (!refreshed.ok())
        return refreshed.error();
    m_bundleStamp = refreshed->copy.fileStamp;
    m_bundleStampTakenAtNs = filestore::stampClockNs();
    m_bundleDigest = refreshed->copy.fileDigest;
    m_bundleLayout = refreshed->copy.fileLayout;
    m_unsyncedBootId = refreshed->copy.unsyncedBootId;
    m_pendingBundlePaths.clear();
    adoptWholeProject(std::move(refreshed->project), std::move(refreshed->report), std::move(refreshed->snapshots));
    return {};
}

void Workspace::adoptWholeProject(
    std::unique_ptr<Project> project, persistence::LoadReport report, filestore::Snapshots snapshots)
{
    m_events->beginProjectReplacement();
    m_undoStack.clear();
    m_project = std::move(project);
    m_savedObjects = std::move(report.objects);
    report.objects = {};
    m_loadReport = std::move(report);
    setSnapshots(std::move(snapshots));
    m_capturedBases.clear();
    m_savedRecords = {};
    recountUnsavedObjects();
    mountLibraries();
    m_events->endProjectReplacement(*m_project);
}

std::optional<persistence::SavePlan> Workspace::planUnsavedChanges()
{
    if (!hasSaveLocation())
        return std::nullopt;
    return planChanges();
}

void Workspace::adoptUnsavedProject(std::unique_ptr<Project> project, persistence::LoadReport report)
{
    settleSave();
    report.texts.clear();
    report.stamps = {};
    report.keepTexts = false;
    m_events->beginProjectReplacement();
    m_undoStack.clear();
    m_project = std::move(project);
    m_savedObjects = std::move(report.objects);
    report.objects = {};
    m_loadReport = std::move(report);
    m_capturedBases.clear();
    m_savedRecords = {};
    recountUnsavedObjects();
    mountLibraries();
    m_events->endProjectReplacement(*m_project);
    m_undoStack.markModified();
}

bool Workspace::hasExternalChanges() const
{
    settleSave();
    if (!hasSaveLocation())
        return false;
    if (isBundled())
        return bundleFileChanged();
    return !filestore::textFilesUnchanged(m_folderPath, m_textSnapshot, m_textStamps);
}

bool Workspace::hasExternalChangesAmong(const QStringList &relativePaths) const
{
    settleSave();
    if (!hasSaveLocation())
        return false;
    if (isBundled())
        return bundleFileChanged();
    return !filestore::textFilesUnchangedAmong(m_folderPath, relativePaths, m_textSnapshot, m_textStamps);
}

bool Workspace::bundleFileChanged() const
{
    return isBundled() && !bundleFileIsOurs(m_bundleFilePath);
}

bool Workspace::bundleFileIsOurs(const QString &path) const
{
    const filestore::FileStamp now = filestore::fileStamp(path);
    if (filestore::stampVouches(m_bundleStamp, now, m_bundleStampTakenAtNs)
        || filestore::renamedFileUnchanged(m_bundleStamp, now))
        return true;
    // A stamp that moved, or one too recent to vouch: the entries decide,
    // read from the directory at the file's end.
    if (now.size < 0 || m_bundleDigest.isEmpty())
        return false;
    const Result<std::unique_ptr<persistence::ArchiveFile>> archive = persistence::ArchiveFile::open(path);
    return archive.ok() && archive.value()->directoryDigest() == m_bundleDigest;
}

persistence::BundleReplacement Workspace::bundleReplacement(filestore::FileStamp *stamp) const
{
    persistence::BundleReplacement replacement;
    replacement.beforeSwap = [this] { return bundleFileIsOurs(m_bundleFilePath); };
    // The file swapped out is the one this program wrote, or one with its entries.
    replacement.isExpected = [recorded = m_bundleStamp, digest = m_bundleDigest](const QString &displaced) {
        if (sameFileAs(recorded, filestore::fileStamp(displaced)))
            return true;
        const Result<std::unique_ptr<persistence::ArchiveFile>> archive = persistence::ArchiveFile::open(displaced);
        return archive.ok() && archive.value()->directoryDigest() == digest;
    };
    replacement.stamp = stamp;
    return replacement;
}

Result<filestore::FileChanges> Workspace::changedFiles() const
{
    settleSave();
    if (!hasSaveLocation())
        return filestore::FileChanges {};
    if (!isBundled())
        return filestore::compareHashSnapshots(
            m_hashSnapshot, filestore::refreshHashSnapshot(m_folderPath, m_hashSnapshot, m_hashStamps, nullptr));
    const std::optional<QByteArray> bytes = readBundleFile();
    if (!bytes)
        return Error(unreadableBundleMessage());
    const std::optional<filestore::HashSnapshot> hashes = persistence::hashBundleEntries(*bytes);
    if (!hashes)
        return Error(unreadableBundleMessage());
    return filestore::compareHashSnapshots(m_hashSnapshot, *hashes);
}

Result<std::vector<FileMergeResult>> Workspace::planExternalMerge() const
{
    return planExternalMerge(nullptr);
}

Result<std::vector<FileMergeResult>> Workspace::planExternalMerge(filestore::TextFiles *seen) const
{
    settleSave();
    if (!hasSaveLocation())
        return std::vector<FileMergeResult> {};
    filestore::TextFiles remote;
    if (isBundled()) {
        const std::optional<QByteArray> bytes = readBundleFile();
        if (!bytes)
            return Error(unreadableBundleMessage());
        const std::optional<filestore::TextFiles> entries = persistence::readBundleEntries(*bytes);
        if (!entries)
            return Error(unreadableBundleMessage());
        remote = keepProjectDataPaths(*entries);
        // The merge is written into the working folder, not the file: what
        // it must find there still is what the folder holds now.
        if (seen)
            *seen = keepProjectDataPaths(filestore::takeTextSnapshot(m_folderPath));
    } else {
        remote = keepProjectDataPaths(filestore::takeTextSnapshot(m_folderPath));
        if (seen)
            *seen = remote;
    }
    return planMergeWith(remote);
}

std::vector<FileMergeResult> Workspace::planMergeWith(const filestore::TextFiles &remote) const
{
    // The objects whose files the record vouches for are as they were last
    // loaded or saved: their local side is their base, whatever layout the
    // file has.
    std::set<QString> unchanged;
    for (const auto &[id, revision] : m_savedObjects.revisions) {
        const core::content::ContentObject *object = m_project->object(id);
        if (object && object->revision() == revision)
            unchanged.insert(persistence::objectFilePath(id));
    }
    filestore::TextFiles base;
    filestore::TextFiles local;
    const QMap<QString, QByteArray> written = persistence::projectFiles(*m_project);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (unchanged.count(it.key()) == 0)
            local.insert(it.key(), QString::fromUtf8(it.value()));
    }
    for (auto it = m_textSnapshot.cbegin(); it != m_textSnapshot.cend(); ++it) {
        const QString &path = it.key();
        if (!persistence::isProjectDataPath(path))
            continue;
        // The base, where it is known: held whole, read when the object
        // first changed, or the disk's text while it still has the digest.
        // Unknown, it is empty: a file changed on both sides then conflicts.
        QString text;
        const auto captured = m_capturedBases.constFind(path);
        const auto onDisk = remote.constFind(path);
        if (it->hasBytes())
            text = QString::fromUtf8(it->bytes());
        else if (captured != m_capturedBases.cend())
            text = QString::fromUtf8(captured->bytes());
        else if (onDisk != remote.cend() && it->holds(onDisk->toUtf8()))
            text = *onDisk;
        else if (unchanged.count(path) > 0)
            text = QString::fromUtf8(written.value(path));
        base.insert(path, text);
        if (unchanged.count(path) > 0)
            local.insert(path, text);
    }
    return planMerge(base, local, remote);
}

std::optional<QByteArray> Workspace::readBundleFile() const
{
    QFile file(m_bundleFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (!persistence::isProjectArchive(bytes))
        return std::nullopt;
    return bytes;
}

void Workspace::adoptWrittenFile(const QString &relativePath)
{
    if (!hasSaveLocation())
        return;
    if (persistence::isProjectDataPath(relativePath))
        m_savedRecords = {};
    // A single-file project's working folder is packed by the next save.
    if (isBundled()) {
        m_pendingBundlePaths.insert(relativePath);
        return;
    }
    // Only text files take part in the test for another program's changes
    // before a save; every other file is retaken by the save's snapshot.
    if (!filestore::isTextFilePath(relativePath))
        return;
    const QString path = QDir(QFileInfo(m_folderPath).absoluteFilePath()).filePath(relativePath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    m_textSnapshot.insert(relativePath, filestore::SnapshotText::compressed(filestore::readWholeFile(file)));
    putStamp(m_textStamps, relativePath, filestore::fileStamp(path));
}

void Workspace::recountUnsavedObjects()
{
    m_project->startChangeLog();
    // Everything the log gathered so far is in the count below.
    static_cast<void>(m_project->takeChangedObjectIds());
    m_unsavedIds = persistence::unsavedObjects(*m_project, m_savedObjects);
    m_project->setFirstChangeListener([this](core::foundation::ContentId id) { captureBase(id); });
}

void Workspace::captureBase(core::foundation::ContentId id)
{
    if (!hasSaveLocation())
        return;
    const QString relative = persistence::objectFilePath(id);
    const auto known = m_textSnapshot.constFind(relative);
    if (known == m_textSnapshot.cend() || known->hasBytes() || m_capturedBases.contains(relative))
        return;
    // Only the very text the snapshot stands for. The object mostly is still
    // as last loaded or written (setters tell of a change before making it),
    // so its own form gives it, whatever another program did to its file
    // since; otherwise the file does, unless it was rewritten already.
    if (const core::content::ContentObject *object = m_project->object(id)) {
        const QByteArray bytes = QJsonDocument(persistence::objectToJson(*object)).toJson(QJsonDocument::Indented);
        if (known->holds(bytes)) {
            m_capturedBases.insert(relative, filestore::SnapshotText::compressed(bytes));
            return;
        }
    }
    const filestore::FileRead read
        = filestore::readFileAndStamp(QDir(QFileInfo(m_folderPath).absoluteFilePath()).filePath(relative));
    if (!read.ok || read.bytes.contains('\r') || !known->holds(read.bytes))
        return;
    m_capturedBases.insert(relative, filestore::SnapshotText::compressed(read.bytes));
}

void Workspace::mountLibraries()
{
    const QString host = isBundled() ? QFileInfo(m_bundleFilePath).absolutePath() : m_folderPath;
    m_libraries.mount(*m_project, host);
}

Result<void> Workspace::remountLibraries()
{
    settleSave();
    const QString host = isBundled() ? QFileInfo(m_bundleFilePath).absolutePath() : m_folderPath;
    return m_libraries.remount(*m_project, host);
}

void Workspace::takeLoadedSnapshots(persistence::LoadReport &report)
{
    setSnapshots(loadedSnapshots(report));
}

filestore::Snapshots Workspace::loadedSnapshots(persistence::LoadReport &report)
{
    settleSave();
    const filestore::Snapshots previous { {}, std::move(m_hashSnapshot), {}, std::move(m_hashStamps) };
    filestore::Snapshots now = filestore::snapshotsAfterLoad(m_folderPath, std::move(report.texts),
        std::move(report.stamps), previous, [](const QString &path) { return persistence::isProjectDataPath(path); });
    report.texts.clear();
    report.stamps = {};
    report.keepTexts = false;
    keepAsLoaded(now.texts);
    return now;
}

void Workspace::setSnapshots(filestore::Snapshots snapshots)
{
    m_textSnapshot = std::move(snapshots.texts);
    m_hashSnapshot = std::move(snapshots.hashes);
    m_textStamps = std::move(snapshots.textStamps);
    m_hashStamps = std::move(snapshots.hashStamps);
    m_stampSums.reset();
}

Workspace::LockGuard::~LockGuard()
{
    release();
}

Workspace::LockGuard::LockGuard(LockGuard &&other) noexcept : m_workspace(other.m_workspace)
{
    other.m_workspace = nullptr;
}

Workspace::LockGuard &Workspace::LockGuard::operator=(LockGuard &&other) noexcept
{
    if (this != &other) {
        release();
        m_workspace = other.m_workspace;
        other.m_workspace = nullptr;
    }
    return *this;
}

void Workspace::LockGuard::release()
{
    if (m_workspace && --m_workspace->m_lockDepth == 0)
        m_workspace->m_lock.release();
    m_workspace = nullptr;
}

Result<Workspace::LockGuard> Workspace::lockProject()
{
    if (m_lockDepth == 0 && hasSaveLocation()) {
        // A worker's save holds a lock of its own: it ends first.
        settleSave();
        Result<filestore::ProjectLock> lock = filestore::ProjectLock::acquire(
            filestore::ProjectLock::lockPathFor(isBundled() ? m_bundleFilePath : m_folderPath, isBundled()),
            m_lockPatience);
        if (!lock.ok())
            return lock.error();
        m_lock = std::move(lock).value();
    }
    ++m_lockDepth;
    return LockGuard(this);
}

void Workspace::takeFreshSnapshots(filestore::Snapshots written)
{
    // Only the media are read; the rest was just written with its stamps.
    const QString assets = QStringLiteral("assets");
    const filestore::Snapshots carried
        = filestore::refreshSnapshots(QDir(QFileInfo(m_folderPath).absoluteFilePath()).filePath(assets), {});
    m_textSnapshot = std::move(written.texts);
    m_hashSnapshot.clear();
    m_textStamps = {};
    m_textStamps.stamps = std::move(written.textStamps.stamps);
    m_textStamps.takenAtNs = carried.textStamps.takenAtNs;
    m_hashStamps = {};
    m_hashStamps.takenAtNs = carried.hashStamps.takenAtNs;
    m_stampSums.reset();
    const QString prefix = assets + u'/';
    for (auto it = carried.texts.cbegin(); it != carried.texts.cend(); ++it) {
        m_textSnapshot.insert(prefix + it.key(), it.value());
        m_textStamps.stamps.insert(prefix + it.key(), carried.textStamps.stamps.value(it.key()));
    }
    for (auto it = carried.hashes.cbegin(); it != carried.hashes.cend(); ++it) {
        m_hashSnapshot.insert(prefix + it.key(), it.value());
        m_hashStamps.stamps.insert(prefix + it.key(), carried.hashStamps.stamps.value(it.key()));
    }
    // No folder stamps: the folders were written into after the files'
    // stamps were taken, so a quick look must not trust them; it falls back
    // to the full look.
    keepAsLoaded(m_textSnapshot);
}

void Workspace::takeSnapshots(const filestore::Snapshots *written)
{
    settleSave();
    if (m_folderPath.isEmpty()) {
        m_textSnapshot.clear();
        m_hashSnapshot.clear();
        m_textStamps = {};
        m_hashStamps = {};
        m_stampSums.reset();
        return;
    }
    // One walk; only files whose stamps moved since the last snapshot are
    // read again.
    const filestore::Snapshots previous { std::move(m_textSnapshot), std::move(m_hashSnapshot), std::move(m_textStamps),
        std::move(m_hashStamps) };
    filestore::Snapshots now = filestore::refreshSnapshots(m_folderPath, previous, written);
    keepAsLoaded(now.texts);
    setSnapshots(std::move(now));
}

} // namespace iw::app::workspace

namespace iw::app::workspace {

Workspace::DiskReload::DiskReload() = default;
Workspace::DiskReload::~DiskReload() = default;

std::shared_ptr<const Workspace::ReloadBase> Workspace::reloadBase() const
{
    if (!hasSaveLocation() || isBundled() || isModified() || m_pendingSave)
        return nullptr;
    return currentReloadBase();
}

std::shared_ptr<const Workspace::ReloadBase> Workspace::currentReloadBase() const
{
    auto base = std::make_shared<ReloadBase>();
    base->folder = QFileInfo(m_folderPath).absoluteFilePath();
    base->lockPath = filestore::ProjectLock::lockPathFor(m_folderPath, false);
    base->lockPatience = m_lockPatience;
    // Shared with the workspace's own: a change here copies them first.
    base->snapshots = { m_textSnapshot, m_hashSnapshot, m_textStamps, m_hashStamps };
    base->skipped = m_loadReport.skipped;
    // Both maps in id order, walked side by side.
    const auto &recorded = m_savedObjects.revisions;
    auto record = recorded.cbegin();
    for (const auto &[id, object] : m_project->objects()) {
        while (record != recorded.cend() && record->first < id)
            ++record;
        const bool vouched = record != recorded.cend() && record->first == id && record->second == object->revision();
        base->objects.emplace_hint(base->objects.cend(), id, vouched);
    }
    base->projectSerial = m_project->serial();
    base->journalPosition = m_project->changeJournalPosition();
    base->recordsRevision = m_project->recordsRevision();
    return base;
}

std::unique_ptr<Workspace::DiskReload> Workspace::readReload(const ReloadBase &base)
{
    // No other Inkwarden program writes while this looks and reads.
    Result<filestore::ProjectLock> lock = filestore::ProjectLock::acquire(base.lockPath, base.lockPatience);
    if (!lock.ok()) {
        auto reload = std::make_unique<DiskReload>();
        reload->kind = DiskReload::Kind::failed;
        reload->message = lock.message();
        return reload;
    }
    return readDiskUnlocked(base);
}

std::unique_ptr<Workspace::DiskReload> Workspace::readDiskUnlocked(const ReloadBase &base)
{
    auto reload = std::make_unique<DiskReload>();
    const auto fail = [&reload](const QString &message) {
        reload->kind = DiskReload::Kind::failed;
        reload->message = message;
        return std::move(reload);
    };
    // Another program's save cut short is finished before anything is read;
    // the caller holds the project's lock.
    Result<QString> finished = persistence::finishInterruptedSave(base.folder);
    if (!finished.ok())
        return fail(finished.message());
    reload->interruptedSaveMessage = std::move(finished).value();
    const filestore::Snapshots &known = base.snapshots;
    if (filestore::textFilesUnchanged(base.folder, known.texts, known.textStamps)
        && !filestore::compareHashSnapshots(
            known.hashes, filestore::refreshHashSnapshot(base.folder, known.hashes, known.hashStamps, nullptr))
                .hasChanges())
        return reload;

    persistence::LoadReport report;
    report.keepTexts = true;
    auto loaded = persistence::loadProject(base.folder, &report);
    if (!loaded.ok())
        return fail(loaded.message());
    std::unique_ptr<Project> project = std::move(loaded).value();
    const filestore::Snapshots previous { {}, known.hashes, {}, known.hashStamps };
    reload->snapshots = filestore::snapshotsAfterLoad(base.folder, std::move(report.texts), std::move(report.stamps),
        previous, [](const QString &path) { return persistence::isProjectDataPath(path); });
    report.texts.clear();
    report.stamps = {};
    report.keepTexts = false;
    keepAsLoaded(reload->snapshots.texts);
    const filestore::TextSnapshot &now = reload->snapshots.texts;

    // Anything but object files (project.json, the categories), an object
    // file the load left out, or one not named by its object, and the
    // project is taken whole.
    bool whole = !report.objects.complete || report.skipped != base.skipped;
    const auto recordChanged = [&](const QString &path) {
        if (!persistence::isProjectDataPath(path) || persistence::isObjectFilePath(path))
            return false;
        const auto before = known.texts.constFind(path);
        const auto after = now.constFind(path);
        if ((before == known.texts.cend()) != (after == now.cend()))
            return true;
        return before != known.texts.cend() && *before != *after;
    };
    for (auto it = known.texts.cbegin(); it != known.texts.cend() && !whole; ++it)
        whole = recordChanged(it.key());
    for (auto it = now.cbegin(); it != now.cend() && !whole; ++it)
        whole = recordChanged(it.key());
    if (whole) {
        reload->kind = DiskReload::Kind::whole;
        reload->project = std::move(project);
        reload->report = std::move(report);
        return reload;
    }

    // An object is kept when its file holds the very bytes it was last
    // loaded or saved from and the record vouched for it then and now.
    std::vector<core::foundation::ContentId> changed;
    for (const auto &[id, object] : project->objects()) {
        const auto before = base.objects.find(id);
        const QString path = persistence::objectFilePath(id);
        const auto oldText = known.texts.constFind(path);
        const auto newText = now.constFind(path);
        const auto recorded = report.objects.revisions.find(id);
        const bool kept = before != base.objects.end() && before->second && oldText != known.texts.cend()
            && newText != now.cend() && *oldText == *newText && recorded != report.objects.revisions.end()
            && recorded->second == object->revision();
        if (!kept)
            changed.push_back(id);
    }
    for (const auto &[id, vouched] : base.objects) {
        if (!project->contains(id))
            reload->removed.push_back(id);
    }
    reload->objects.reserve(changed.size());
    for (const core::foundation::ContentId &id : changed)
        reload->objects.push_back(project->takeObject(id));
    reload->kind = DiskReload::Kind::objects;
    reload->report = std::move(report);
    // The unchanged rest of what was loaded goes here, on this thread.
    project.reset();
    return reload;
}

Workspace::ReloadAdopted Workspace::adoptReload(const ReloadBase &base, std::unique_ptr<DiskReload> reload)
{
    settleSave();
    ReloadAdopted adopted;
    if (!reload)
        return adopted;
    if (reload->kind == DiskReload::Kind::failed) {
        adopted.adoption = ReloadAdoption::failed;
        adopted.message = reload->message;
        return adopted;
    }
    if (!reload->interruptedSaveMessage.isEmpty())
        m_interruptedSaveMessage = reload->interruptedSaveMessage;
    if (isModified() || isBundled() || m_project->serial() != base.projectSerial
        || m_project->changeJournalPosition() != base.journalPosition
        || m_project->recordsRevision() != base.recordsRevision
        || QFileInfo(m_folderPath).absoluteFilePath() != base.folder) {
        adopted.adoption = ReloadAdoption::stale;
        return adopted;
    }
    return takeInReload(std::move(reload));
}

Workspace::ReloadAdopted Workspace::takeInReload(std::unique_ptr<DiskReload> reload)
{
    ReloadAdopted adopted;
    if (reload->kind == DiskReload::Kind::failed) {
        adopted.adoption = ReloadAdoption::failed;
        adopted.message = reload->message;
        return adopted;
    }
    if (reload->kind == DiskReload::Kind::unchanged)
        return adopted;

    if (reload->kind == DiskReload::Kind::whole) {
        adoptWholeProject(std::move(reload->project), std::move(reload->report), std::move(reload->snapshots));
        adopted.adoption = ReloadAdoption::replaced;
        return adopted;
    }

    // The history's commands point at objects about to be replaced.
    m_undoStack.clear();
    for (const core::foundation::ContentId &id : reload->removed) {
        m_project->takeObject(id);
        m_savedObjects.revisions.erase(id);
        adopted.removed.push_back(id);
    }
    for (std::unique_ptr<core::content::ContentObject> &object : reload->objects) {
        const core::foundation::ContentId id = object->id();
        const bool known = m_project->takeObject(id) != nullptr;
        (known ? adopted.changed : adopted.added).push_back(id);
        const auto recorded = reload->report.objects.revisions.find(id);
        if (recorded != reload->report.objects.revisions.end())
            m_savedObjects.revisions[id] = recorded->second;
        else
            m_savedObjects.revisions.erase(id);
        m_project->addObject(std::move(object));
    }
    // An object taken out here whose file is gone too (a merge removed it)
    // has nothing left to record.
    for (auto it = m_savedObjects.revisions.begin(); it != m_savedObjects.revisions.end();) {
        if (reload->report.objects.revisions.count(it->first) == 0 && !m_project->contains(it->first))
            it = m_savedObjects.revisions.erase(it);
        else
            ++it;
    }
    m_savedObjects.complete = reload->report.objects.complete;
    reload->report.objects = {};
    m_loadReport = std::move(reload->report);
    setSnapshots(std::move(reload->snapshots));
    m_capturedBases.clear();
    m_savedRecords = {};
    recountUnsavedObjects();
    std::sort(adopted.added.begin(), adopted.added.end());
    std::sort(adopted.changed.begin(), adopted.changed.end());
    adopted.adoption = ReloadAdoption::objects;
    // Listeners learn the replaced objects as one step.
    m_events->catchUp();
    return adopted;
}

const core::content::ContentObject *Workspace::objectOfFile(const QString &path) const
{
    if (!persistence::isObjectFilePath(path))
        return nullptr;
    return m_project->object(core::foundation::ContentId::fromString(QFileInfo(path).completeBaseName()));
}

} // namespace iw::app::workspace
