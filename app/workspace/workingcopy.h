#pragma once

#include "app/filestore/changedetection.h"
#include "app/filestore/projectlock.h"
#include "app/persistence/bundle.h"
#include "app/persistence/projectfolder.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <chrono>
#include <memory>
#include <optional>

namespace iw::app::persistence {
class ArchiveFile;
}
namespace iw::core::project {
class Project;
}

namespace iw::app::workspace {

// Where one program keeps the working folders of single-file projects and
// where it backs up a stale one. Built per program and per file.
struct WorkingCopyPaths
{
    QString workingCopiesRoot;
    QString backupFolder;
    QString backupStamp; // "yyyyMMdd-HHmmsszzz", local time when built
};

enum class WorkingCopyRecovery : int {
    freshCopy = 0, // nothing there, or nothing of its own: the file was unpacked
    reusedCopy = 1, // the folder packs to exactly the file
    restoredUnsavedChanges = 2, // the folder was newer: written into the file
    replacedStaleCopy = 3, // the file changed too: folder backed up, file unpacked
    // The file is the archive this program's own save was putting in place
    // when it was cut short, whole; the folder, which had not followed it
    // yet, was backed up and the file unpacked. Nothing to tell the writer.
    finishedInterruptedSave = 4,
};

struct WorkingCopy
{
    QString folder;
    WorkingCopyRecovery recovery = WorkingCopyRecovery::freshCopy;
    QString backupPath;
    // The file the folder now stands for: its stamp when it was read (or
    // written here) and its directory digest (see
    // persistence::ArchiveFile::directoryDigest), so another program's later
    // change is told from it.
    filestore::FileStamp fileStamp;
    QString fileDigest;
    // Where the file's entries lie, for the next save to copy them without
    // reading its directory again; null when it is not laid out as this
    // program writes (see persistence::archiveLayout).
    std::shared_ptr<const persistence::ArchiveLayout> fileLayout;
    // The boot in which files of the folder were written without a sync, as
    // its marker notes it (WorkingCopyMarker::unsyncedBootId); empty when
    // they are all on the disk. Every later marker of the folder keeps it
    // until the folder is synced whole.
    QString unsyncedBootId;
};

// Beside each working folder: the file it belongs to, what the file and the
// folder were when the two last agreed. directoryDigest is the file's
// directory digest; bundleSha256, the SHA-256 of the whole file, is what
// markers of earlier versions hold instead, and is still understood.
// folderDigest is folderStampsDigest of the folder then: a folder that still
// gives it has not been written since, and is taken for what it was without
// reading it; empty when not known. pendingDirectoryDigest is the directory
// digest of the archive a save was about to put in the file's place when
// the marker was last written (see markPendingArchive), so that an open
// after a kill tells the save's own archive from another program's; empty
// once the save is done. A save that appends to the file notes too where
// the file ended and its directory started before, and that directory's
// digest (pendingAppendFrom, pendingAppendToDigest), so that an open after a
// kill cuts an unfinished append back (see
// persistence::truncateUnfinishedAppend). unsyncedBootId names the boot
// (filestore::bootId) in which files of the folder were written without
// waiting for the disk, empty once they are all on it: in that boot the
// folder is what it was written as; after another boot a crash may have cut
// its files short, so the marker vouches for nothing in it: the folder is
// compared with the file byte for byte, and one that differs is backed up
// and unpacked from the file anew, never taken for unsaved work. Markers
// without it are of folders whose files were synced.
struct WorkingCopyMarker
{
    QString bundlePath;
    QString bundleSha256;
    QString directoryDigest = QString();
    QString folderDigest = QString();
    QString pendingDirectoryDigest = QString();
    persistence::BundleAppendPoint pendingAppendFrom = {};
    QString pendingAppendToDigest = QString();
    QString unsyncedBootId = QString();
};

// A digest of the stamps of every file of a folder's snapshots (path, size,
// times, inode), the same whatever order they were taken in: any write into
// the folder since moves it.
QString folderStampsDigest(const filestore::StampSnapshot &textStamps, const filestore::StampSnapshot &hashStamps);

// The sums folderStampsDigest is made of: one hash per file added up, so a
// file's stamp can be taken out and another put in without hashing the rest.
class FolderStampsSums
{
public:
    static FolderStampsSums of(const filestore::StampSnapshot &textStamps, const filestore::StampSnapshot &hashStamps);
    void add(const QString &path, const filestore::FileStamp &stamp);
    void remove(const QString &path, const filestore::FileStamp &stamp);
    // What folderStampsDigest gives for the stamps added and not removed.
    QString digest() const;

private:
    quint64 m_count = 0;
    quint64 m_first = 0;
    quint64 m_second = 0;
};

// The desktop's paths ("workingcopies") and the server's ("workingcopies-mcp")
// under the per-user application data folder, so the two programs never share
// a working folder. Both back up into "backups/<base name>".
WorkingCopyPaths desktopWorkingCopyPaths(const QString &filePath);
WorkingCopyPaths serverWorkingCopyPaths(const QString &filePath);

// The same file always maps to the same folder whatever redundant path
// elements the caller used; letter case is folded only on platforms whose file
// systems ignore it, so two files that differ in case keep separate folders.
QString workingFolderFor(const QString &workingCopiesRoot, const QString &filePath);

// A working folder held by one open project alone. Programs that share a
// root of working copies (two MCP servers, two windows) may have the same
// file open at once: each writes its saves into its working folder and takes
// what it finds there that its snapshots do not hold for its own unsaved
// work, so one folder written by two would pack one program's stale files
// over the other's newer saves. The first program gets workingFolderFor's
// folder, each further one the next free of "<folder>-2", "<folder>-3", ...
// The claim is an advisory lock on "<folder>.claim" beside the folder, which
// the system drops when its holder ends, a killed one included; a folder
// given up is taken over by the next program as any working folder of an
// earlier session is (see prepareWorkingCopy).
struct WorkingFolderClaim
{
    QString folder;
    filestore::ProjectLock lock;
};
// Fails with "Too many programs have this project file open at once: %1"
// when every folder is taken; where the claim file cannot be made (a root
// that cannot be written, in which no working folder can be either), the
// first folder is given without a claim.
core::foundation::Result<WorkingFolderClaim> claimWorkingFolder(
    const QString &workingCopiesRoot, const QString &filePath);
// Takes a working folder out of its place at once: it is renamed to a
// hidden name beside it (".discarded-...", which no claim ever gives) and
// its files are removed on a worker thread of their own, so making way for
// a fresh folder costs one rename however many files the old one holds. A
// program that ends before the worker is done leaves the hidden folder
// behind; the next claim in the same root removes it (claimWorkingFolder).
// A folder that is not there is already out of the way. Fails with "Could
// not clear the stale working copy: %1" when it cannot be renamed; the
// folder is then left as it was. Thread-safe.
core::foundation::Result<void> discardFolder(const QString &folder);
// Blocks until every removal this program started has ended: for tests,
// which look at the root afterwards.
void waitForDiscardedFolders();
QString sanitizeFileName(const QString &name);
QString markerPathFor(const QString &workingFolder);
std::optional<WorkingCopyMarker> readWorkingCopyMarker(const QString &workingFolder);
// Fails with "Could not create the folder for: %1" or the file writer's
// message (filestore::writeFileAtomically).
core::foundation::Result<void> writeWorkingCopyMarker(const QString &workingFolder, const WorkingCopyMarker &marker);
// Notes in the working folder's marker, the rest of which stays as it is,
// that a save is about to put the archive with this directory digest in the
// place of the file (absolute path). Fails as writeWorkingCopyMarker fails.
core::foundation::Result<void> markPendingArchive(
    const QString &workingFolder, const QString &filePath, const QString &directoryDigest);
// The same for a save about to append to the file, which ends and whose
// directory starts as from says, that directory's digest oldDigest.
core::foundation::Result<void> markPendingAppend(const QString &workingFolder, const QString &filePath,
    const QString &directoryDigest, const persistence::BundleAppendPoint &from, const QString &oldDigest);
core::foundation::Result<void> saveFileAtomically(const QString &path, const QByteArray &bytes);
bool bytesEqual(const QByteArray &a, const QByteArray &b);

// Compares the working folder with the file and reuses it, writes its newer
// content into the file, or backs it up and unpacks the file in its place. A
// folder is only ever removed once its backup has been written, with every
// file in it, unless its stamps show it untouched since it last agreed with
// the file (it then holds an earlier save of the file and nothing else, and
// the file is unpacked in its place as into no folder). A marker that cannot
// be written fails the preparation. The folder is read only when its stamps
// no longer match the marker's.
// Holds the project's lock (filestore::ProjectLock, waiting up to
// kOpenLockPatience) for the whole preparation, so the file it reads is
// another Inkwarden program's whole save and none writes the file between
// this look and a restore into it; the folder is claimed (claimWorkingFolder)
// for as long as the preparation runs.
core::foundation::Result<WorkingCopy> prepareWorkingCopy(const QString &filePath, const WorkingCopyPaths &paths);
inline constexpr std::chrono::milliseconds kOpenLockPatience { 20000 };

// What opening a single-file project gives: the working copy, the project
// loaded from it, the load's report (skipped files, category sources, the
// record of object files; its texts are in the snapshots) and the snapshots
// of the working folder, as a load of the folder would leave them.
struct OpenedWorkingCopy
{
    WorkingCopy copy;
    // The claim of copy.folder, for the opener to hold while it works in it.
    WorkingFolderClaim claim;
    std::unique_ptr<core::project::Project> project;
    persistence::LoadReport report;
    filestore::Snapshots snapshots;
};
// prepareWorkingCopy and the load in one pass: the project is read from the
// file itself, a piece at a time, while the folder is unpacked (or, when it
// is reused, without reading the folder at all). The marker written holds
// the folder's digest. Under the project's lock too; the folder's claim is
// handed to the caller.
core::foundation::Result<OpenedWorkingCopy> openWorkingCopy(const QString &filePath, const WorkingCopyPaths &paths);
// Brings a working folder into line with an archive already open (another
// program's save) and loads the project from it: only the files whose bytes
// differ from what known says the folder holds are written, files the
// archive lacks are removed. Writes the marker.
core::foundation::Result<OpenedWorkingCopy> refreshWorkingCopy(
    const persistence::ArchiveFile &archive, const QString &workingFolder, const filestore::Snapshots &known);

// Packs the folder into the file and records the new digest; a marker that
// cannot be written fails the pack although the file was written. The marker
// tells a later open that the folder holds what the file holds, so it is
// written only once the folder's files are on the disk: they are synced once,
// while the file is packed and written (the file is durable on its own).
// written: as for persistence::buildProjectBundle.
// replacement and digest: as for persistence::writeProjectBundle (digest
// receives the new file's directory digest).
core::foundation::Result<void> packWorkingCopy(const QString &workingFolder, const QString &filePath,
    const filestore::Snapshots *written = nullptr, const persistence::BundleReplacement *replacement = nullptr,
    QString *digest = nullptr);
// The same for a working folder a Save As is filling whole, with no marker
// beside it yet (persistence::SaveOptions::freshFolder), whose data files a
// save noted in written without writing them
// (persistence::SaveOptions::deferFreshWrites): they are written into the
// folder (persistence::writeFreshFiles, their stamps into written) while the
// file is packed from their bytes and from the media already carried into
// "assets/". The file is on the disk when this returns; the folder, a copy
// of it, is not waited for where the system names its boot: the marker
// notes the boot instead (WorkingCopyMarker::unsyncedBootId), and
// unsyncedBootId receives it (empty when the folder was synced). The file
// takes the old one's place only once the folder is written whole: when
// either write fails, the file there stays as it was, no marker is written,
// and the file's failure is the one reported.
core::foundation::Result<void> packFreshWorkingCopy(const QString &workingFolder, const QString &filePath,
    filestore::Snapshots &written, const persistence::BundleReplacement *replacement = nullptr,
    QString *digest = nullptr, QString *unsyncedBootId = nullptr);

} // namespace iw::app::workspace
