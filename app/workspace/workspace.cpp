#include "app/workspace/workspace.h"

#include "app/events/projectevents.h"
#include "app/filestore/savefile.h"
#include "app/index/projectindex.h"
#include "app/persistence/bundle.h"
#include "app/persistence/parallelfor.h"
#include "app/persistence/projectfolder.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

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
// took from a save go in compressed, on a few threads. texts must not be
// shared with another map, or this would copy it.
void compressHeldTexts(filestore::TextSnapshot &texts)
{
    std::vector<filestore::SnapshotText *> plain;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (!it->isCompressed())
            plain.push_back(&it.value());
    }
    persistence::parallelFor(plain.size(), [&](std::size_t i) { plain[i]->compress(); });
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

// What was written into a working folder since its snapshots were taken:
// changed or added files with their bytes, and removed files.
struct FolderEdits
{
    QMap<QString, QByteArray> written;
    QStringList removed;

    bool isEmpty() const { return written.isEmpty() && removed.isEmpty(); }
};

Result<FolderEdits> folderEdits(
    const QString &folder, const filestore::TextSnapshot &texts, const filestore::HashSnapshot &hashes)
{
    FolderEdits edits;
    QStringList changed;
    const filestore::TextSnapshot nowTexts = filestore::takeTextSnapshot(folder);
    for (auto it = nowTexts.cbegin(); it != nowTexts.cend(); ++it) {
        auto before = texts.constFind(it.key());
        if (before == texts.cend() || before.value() != it.value())
            changed.append(it.key());
    }
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!nowTexts.contains(it.key()))
            edits.removed.append(it.key());
    }
    const filestore::FileChanges media = filestore::compareHashSnapshots(hashes, filestore::takeHashSnapshot(folder));
    changed << media.added << media.changed;
    edits.removed << media.removed;
    const QDir root(QFileInfo(folder).absoluteFilePath());
    for (const QString &relative : std::as_const(changed)) {
        QFile file(root.filePath(relative));
        if (!file.open(QIODevice::ReadOnly))
            return Error(QCoreApplication::translate("Workspace", "Could not read a project file: %1")
                             .arg(QDir::toNativeSeparators(file.fileName())));
        edits.written.insert(relative, file.readAll());
    }
    return edits;
}

// Unpacks the single-file project into a scratch folder beside the working
// folder, applies the edits and packs the result back into the file. The file
// is replaced whole or not at all.
Result<void> packEditsIntoBundle(const QString &bundleFile, const QString &workingFolder, const FolderEdits &edits,
    const persistence::BundleReplacement &replacement)
{
    QTemporaryDir scratch(QFileInfo(workingFolder).absolutePath() + QStringLiteral("/.merge-XXXXXX"));
    if (!scratch.isValid())
        return Error(
            QCoreApplication::translate("Workspace", "Could not prepare a folder to merge the project file in: %1")
                .arg(QDir::toNativeSeparators(QFileInfo(workingFolder).absolutePath())));
    const QString unpacked = scratch.filePath(QStringLiteral("project"));
    if (Result<void> extracted = persistence::extractProjectBundle(bundleFile, unpacked); !extracted.ok())
        return extracted;
    const QDir root(unpacked);
    for (auto it = edits.written.cbegin(); it != edits.written.cend(); ++it) {
        const QString target = root.filePath(it.key());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Error(QCoreApplication::translate("Workspace", "Could not create the folder for: %1")
                             .arg(QDir::toNativeSeparators(target)));
        if (Result<void> written = filestore::writeFileAtomically(target, it.value()); !written.ok())
            return written;
    }
    if (!filestore::removeProjectFiles(unpacked, edits.removed))
        return Error(
            QCoreApplication::translate("Workspace", "Could not remove a file while merging the project file: %1")
                .arg(QDir::toNativeSeparators(unpacked)));
    return persistence::writeProjectBundle(unpacked, bundleFile, nullptr, nullptr, &replacement);
}

// A single-file project's bytes and the stamp of the very file they were
// read from.
struct BundleRead
{
    QByteArray bytes;
    filestore::FileStamp stamp;
    qint64 takenAtNs = 0;
};

std::optional<BundleRead> readBundle(const QString &path)
{
    BundleRead read;
    read.takenAtNs = filestore::stampClockNs();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    read.stamp = filestore::fileStamp(file.handle());
    read.bytes = file.readAll();
    const std::optional<filestore::TextFiles> entries = persistence::readBundleEntries(read.bytes);
    if (!entries || !entries->contains(QStringLiteral("project.json")))
        return std::nullopt;
    return read;
}

// The SHA-256 of a file's bytes in hex, read a piece at a time; empty when it
// cannot be read.
QString fileSha256(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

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
        Result<WorkingCopy> copy = prepareWorkingCopy(path, paths);
        if (!copy.ok())
            return copy.error();
        persistence::LoadReport report;
        report.keepTexts = true;
        auto loaded = persistence::loadProject(copy->folder, &report);
        if (!loaded.ok())
            return loaded.error();
        std::unique_ptr<Workspace> workspace(new Workspace(std::move(loaded).value(), copy->folder, std::move(report)));
        workspace->m_bundleFilePath = QFileInfo(path).absoluteFilePath();
        workspace->m_workingCopyRecovery = copy->recovery;
        workspace->m_recoveryBackupPath = copy->backupPath;
        workspace->m_bundleStamp = copy->fileStamp;
        workspace->m_bundleStampTakenAtNs = filestore::stampClockNs();
        workspace->m_bundleSha256 = copy->fileSha256;
        workspace->mountLibraries();
        return workspace;
    }
    persistence::LoadReport report;
    report.keepTexts = true;
    auto loaded = persistence::loadProject(path, &report);
    if (!loaded.ok())
        return loaded.error();
    return std::unique_ptr<Workspace>(new Workspace(std::move(loaded).value(), path, std::move(report)));
}

QString Workspace::projectPath() const
{
    return m_bundleFilePath.isEmpty() ? m_folderPath : m_bundleFilePath;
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

struct Workspace::PlanWrite
{
    persistence::CommitOutcome outcome;
};

struct Workspace::PendingSave
{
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

std::optional<persistence::SavePlan> Workspace::planChanges()
{
    // A single-file project's archive is packed from the whole folder on
    // every save, so it keeps the full path.
    if (isBundled())
        return std::nullopt;
    std::set<core::foundation::ContentId> logged = m_project->takeChangedObjectIds();
    m_unsavedIds.merge(logged);
    persistence::SavePlan plan = persistence::planSave(
        *m_project, { m_textSnapshot, m_textStamps }, m_savedObjects, &m_loadReport, &m_unsavedIds);
    if (plan.needsFullSave)
        return std::nullopt;
    return plan;
}

std::optional<Result<void>> Workspace::saveChanges()
{
    const std::optional<persistence::SavePlan> plan = planChanges();
    if (!plan)
        return std::nullopt;
    if (plan->writesNothing())
        return takeInCommit(*plan, {}, Result<void>::success(), false);
    PlanWrite write;
    const Result<void> committed = writePlan(m_folderPath, *plan, m_textSnapshot, m_textStamps, write);
    return takeInCommit(*plan, write.outcome, committed, false);
}

Result<void> Workspace::takeInCommit(const persistence::SavePlan &plan, const persistence::CommitOutcome &outcome,
    const Result<void> &committed, bool changedMeanwhile)
{
    // What was written before a failure is this program's own: the records
    // must hold it, or the next save would take it for another program's
    // change.
    persistence::recordCommit(plan, outcome, m_savedObjects, m_textSnapshot, m_textStamps);
    persistence::keepUnsavedObjects(*m_project, m_savedObjects, m_unsavedIds);
    if (!committed.ok())
        return committed;
    if (Result<void> libraries = saveLibraries(); !libraries.ok())
        return libraries;
    if (changedMeanwhile) {
        // Edits made while a worker wrote are not on disk yet: the project
        // is clean only when a new plan would write nothing.
        const std::optional<persistence::SavePlan> rest = planChanges();
        if (!rest || !rest->writesNothing())
            return Result<void>::success();
        persistence::recordCommit(*rest, {}, m_savedObjects, m_textSnapshot, m_textStamps);
        persistence::keepUnsavedObjects(*m_project, m_savedObjects, m_unsavedIds);
    }
    m_undoStack.setClean();
    return Result<void>::success();
}

std::optional<Result<void>> Workspace::startSave(std::function<void()> finished)
{
    settleSave();
    m_settledSave.reset();
    std::optional<persistence::SavePlan> plan;
    if (hasSaveLocation())
        plan = planChanges();
    if (!plan)
        return save();
    if (plan->writesNothing())
        return takeInCommit(*plan, {}, Result<void>::success(), false);
    // A caller that holds the lock already saves here: a worker's own lock
    // would wait for this thread's.
    if (m_lockDepth > 0)
        return save();
    auto pending = std::make_unique<PendingSave>();
    pending->plan = std::move(*plan);
    PendingSave *job = pending.get();
    // The worker gets its own copies of the snapshots (shared, not copied):
    // this thread may read its own while the worker runs, and changes
    // neither before settleSave has joined the worker. It takes the lock
    // itself; every other operation of this workspace first waits for it.
    job->worker = std::thread([job, folder = m_folderPath, texts = m_textSnapshot, stamps = m_textStamps,
                                  lockPath = filestore::ProjectLock::lockPathFor(m_folderPath, false),
                                  patience = m_lockPatience, finished = std::move(finished)] {
        Result<filestore::ProjectLock> lock = filestore::ProjectLock::acquire(lockPath, patience);
        job->result = lock.ok() ? writePlan(folder, job->plan, texts, stamps, job->write) : lock.error();
        if (finished)
            finished();
    });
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
    m_settledSave = self->takeInCommit(job->plan, job->write.outcome, job->result, true);
}

Result<void> Workspace::saveAs(const QString &filePath)
{
    return saveAs(filePath, desktopWorkingCopyPaths(filePath));
}

Result<void> Workspace::saveAs(const QString &filePath, const WorkingCopyPaths &paths)
{
    settleSave();
    const QString file = QFileInfo(filePath).absoluteFilePath();
    const QString target = workingFolderFor(paths.workingCopiesRoot, file);
    if (target != m_folderPath) {
        // The marker of an earlier session vouches for the old folder: it goes
        // first, so that a Save As cut short while the folder is rewritten
        // leaves a folder the next open does not take for unsaved work.
        const QString marker = markerPathFor(target);
        if ((!QFile::remove(marker) && QFileInfo::exists(marker))
            || (QFileInfo::exists(target) && !QDir(target).removeRecursively()))
            return Error(QCoreApplication::translate("Workspace", "Could not prepare the project's working folder: %1")
                             .arg(QDir::toNativeSeparators(target)));
    }
    if (Result<void> carried = carryAssets(m_folderPath, target); !carried.ok())
        return carried;
    return saveInto(target, file, target != m_folderPath);
}

Result<void> Workspace::saveAsFolder(const QString &folderPath)
{
    settleSave();
    if (Result<void> carried = carryAssets(m_folderPath, folderPath); !carried.ok())
        return carried;
    return saveTo(folderPath, QString());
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
    if (folderPath == m_folderPath) {
        options.knownTexts = &m_textSnapshot;
        options.knownStamps = &m_textStamps;
        options.loadReport = &m_loadReport;
    }
    persistence::SavedObjects savedObjects;
    options.savedObjects = &savedObjects;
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
        // would take them for another program's changes. A single-file
        // project's snapshots stay those of its file, the merge base.
        if (folderPath == m_folderPath && !isBundled())
            takeSnapshots();
        return saved;
    }
    filestore::FileStamp bundleStamp;
    QString bundleDigest;
    if (!bundleFilePath.isEmpty()) {
        // The project's own file is replaced only while it is the one this
        // program last read or wrote; a Save As replaces what the writer chose.
        const persistence::BundleReplacement replacement = bundleReplacement(&bundleStamp);
        const persistence::BundleReplacement *checked = ownPlace ? &replacement : nullptr;
        Result<void> packed;
        if (freshFolder) {
            // The written texts are still held as written (they are compressed
            // only when they become the snapshot): the bytes are shared, not copied.
            QMap<QString, QByteArray> files;
            for (auto it = written.texts.cbegin(); it != written.texts.cend(); ++it)
                files.insert(it.key(), it->bytes());
            packed = packFreshWorkingCopy(folderPath, bundleFilePath, files, checked, &bundleDigest);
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
        // The skipped files stay behind in the old folder.
        m_loadReport = {};
    }
    m_folderPath = folderPath;
    m_bundleFilePath = absoluteBundle;
    m_bundleStamp = bundleStamp;
    m_bundleStampTakenAtNs = filestore::stampClockNs();
    m_bundleSha256 = bundleDigest;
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
    return libraries;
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
    std::optional<BundleRead> bundle;
    if (isBundled()) {
        bundle = readBundle(m_bundleFilePath);
        if (!bundle)
            return Error(unreadableBundleMessage());
        // Merged files and deletions of a reconcile (and imported media) are
        // in the working folder only; unpacking the file over them would drop
        // the writer's side of the merge.
        const Result<FolderEdits> edits = folderEdits(m_folderPath, m_textSnapshot, m_hashSnapshot);
        if (!edits.ok())
            return edits.error();
        if (!edits->isEmpty()) {
            // Into the very file just read: one another program wrote since
            // is not replaced.
            const filestore::FileStamp read = bundle->stamp;
            persistence::BundleReplacement replacement;
            replacement.beforeSwap = [path = m_bundleFilePath, read] { return filestore::fileStamp(path) == read; };
            replacement.isExpected
                = [read](const QString &displaced) { return sameFileAs(read, filestore::fileStamp(displaced)); };
            if (Result<void> packed = packEditsIntoBundle(m_bundleFilePath, m_folderPath, *edits, replacement);
                !packed.ok())
                return packed;
            bundle = readBundle(m_bundleFilePath);
            if (!bundle)
                return Error(unreadableBundleMessage());
        }
        if (QFileInfo::exists(m_folderPath) && !QDir(m_folderPath).removeRecursively())
            return Error(QCoreApplication::translate("Workspace", "Could not refresh the project's working folder: %1")
                             .arg(QDir::toNativeSeparators(m_folderPath)));
        // Exactly the bytes read, whose stamp is kept below.
        if (Result<void> extracted
            = persistence::extractProjectBundleBytes(bundle->bytes, m_bundleFilePath, m_folderPath);
            !extracted.ok())
            return extracted;
        if (Result<void> marked
            = writeWorkingCopyMarker(m_folderPath, { m_bundleFilePath, persistence::sha256Hex(bundle->bytes) });
            !marked.ok())
            return marked;
    }
    persistence::LoadReport report;
    report.keepTexts = true;
    auto loaded = persistence::loadProject(m_folderPath, &report);
    if (!loaded.ok())
        return loaded.error();
    m_events->beginProjectReplacement();
    m_undoStack.clear();
    m_project = std::move(loaded).value();
    m_savedObjects = std::move(report.objects);
    report.objects = {};
    takeLoadedSnapshots(report);
    m_loadReport = std::move(report);
    recountUnsavedObjects();
    mountLibraries();
    if (bundle) {
        m_bundleStamp = bundle->stamp;
        m_bundleStampTakenAtNs = bundle->takenAtNs;
        m_bundleSha256 = persistence::sha256Hex(bundle->bytes);
    }
    m_events->endProjectReplacement(*m_project);
    return {};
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
    if (filestore::stampVouches(m_bundleStamp, now, m_bundleStampTakenAtNs))
        return true;
    // A stamp that moved, or one too recent to vouch: the bytes decide.
    if (now.size < 0 || m_bundleSha256.isEmpty() || (m_bundleStamp.size >= 0 && now.size != m_bundleStamp.size))
        return false;
    return fileSha256(path) == m_bundleSha256;
}

persistence::BundleReplacement Workspace::bundleReplacement(filestore::FileStamp *stamp) const
{
    persistence::BundleReplacement replacement;
    replacement.beforeSwap = [this] { return bundleFileIsOurs(m_bundleFilePath); };
    // The file swapped out is the one this program wrote, or one with its bytes.
    replacement.isExpected = [recorded = m_bundleStamp, digest = m_bundleSha256](const QString &displaced) {
        return sameFileAs(recorded, filestore::fileStamp(displaced)) || fileSha256(displaced) == digest;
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
        remote = *entries;
    } else {
        remote = keepProjectDataPaths(filestore::takeTextSnapshot(m_folderPath));
    }
    QTemporaryDir temporary;
    if (!temporary.isValid())
        return Error(QCoreApplication::translate(
            "Workspace", "Could not create a temporary folder to compare the project with the disk."));
    if (Result<void> saved = persistence::saveProject(*m_project, temporary.path()); !saved.ok())
        return saved.error();
    const filestore::TextSnapshot local = filestore::takeTextSnapshot(temporary.path());
    return planMerge(keepProjectDataPaths(m_textSnapshot), keepProjectDataPaths(local), keepProjectDataPaths(remote));
}

std::optional<QByteArray> Workspace::readBundleFile() const
{
    QFile file(m_bundleFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    const std::optional<filestore::TextFiles> entries = persistence::readBundleEntries(bytes);
    if (!entries || !entries->contains(QStringLiteral("project.json")))
        return std::nullopt;
    return bytes;
}

void Workspace::adoptWrittenFile(const QString &relativePath)
{
    // Only text files take part in the test for another program's changes
    // before a save; every other file is retaken by the save's snapshot.
    if (!hasSaveLocation() || isBundled() || !filestore::isTextFilePath(relativePath))
        return;
    const QString path = QDir(QFileInfo(m_folderPath).absoluteFilePath()).filePath(relativePath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    m_textSnapshot.insert(relativePath, filestore::SnapshotText::compressed(filestore::readWholeFile(file)));
    m_textStamps.stamps.insert(relativePath, filestore::fileStamp(path));
}

void Workspace::recountUnsavedObjects()
{
    m_project->startChangeLog();
    // Everything the log gathered so far is in the count below.
    static_cast<void>(m_project->takeChangedObjectIds());
    m_unsavedIds = persistence::unsavedObjects(*m_project, m_savedObjects);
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
    settleSave();
    const filestore::Snapshots previous { {}, std::move(m_hashSnapshot), {}, std::move(m_hashStamps) };
    filestore::Snapshots now = filestore::snapshotsAfterLoad(m_folderPath, std::move(report.texts),
        std::move(report.stamps), previous, [](const QString &path) { return persistence::isProjectDataPath(path); });
    report.texts.clear();
    report.stamps = {};
    report.keepTexts = false;
    compressHeldTexts(now.texts);
    m_textSnapshot = std::move(now.texts);
    m_hashSnapshot = std::move(now.hashes);
    m_textStamps = std::move(now.textStamps);
    m_hashStamps = std::move(now.hashStamps);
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
    compressHeldTexts(m_textSnapshot);
}

void Workspace::takeSnapshots(const filestore::Snapshots *written)
{
    settleSave();
    if (m_folderPath.isEmpty()) {
        m_textSnapshot.clear();
        m_hashSnapshot.clear();
        m_textStamps = {};
        m_hashStamps = {};
        return;
    }
    // One walk; only files whose stamps moved since the last snapshot are
    // read again.
    const filestore::Snapshots previous { std::move(m_textSnapshot), std::move(m_hashSnapshot), std::move(m_textStamps),
        std::move(m_hashStamps) };
    filestore::Snapshots now = filestore::refreshSnapshots(m_folderPath, previous, written);
    compressHeldTexts(now.texts);
    m_textSnapshot = std::move(now.texts);
    m_hashSnapshot = std::move(now.hashes);
    m_textStamps = std::move(now.textStamps);
    m_hashStamps = std::move(now.hashStamps);
}

} // namespace iw::app::workspace
