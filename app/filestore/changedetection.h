#pragma once

#include "app/filestore/snapshottext.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::filestore {

// Relative path ("/" separators) to a text file's content: its bytes as
// read, UTF-8 in a project, CRLF read as LF. Kept undecoded because a
// workspace holds one for the whole session (half the memory of UTF-16 text)
// and compares it with serialised bytes; the functions here give texts as
// read, and a holder for the session compresses them (SnapshotText).
using TextSnapshot = QMap<QString, SnapshotText>;
// The same texts decoded, for merging and reading archives.
using TextFiles = QMap<QString, QString>;
// Relative path to a non-text file's SHA-1, as 40 lower-case hex digits.
using HashSnapshot = QMap<QString, QString>;

// What changed between two hash snapshots; each list in ascending path order.
struct FileChanges
{
    QStringList added;
    QStringList removed;
    QStringList changed;

    bool hasChanges() const { return !added.isEmpty() || !removed.isEmpty() || !changed.isEmpty(); }
    int count() const { return static_cast<int>(added.size() + removed.size() + changed.size()); }
};

// What a file's metadata said when it was last read: size, modification
// time, status-change time (nanoseconds) and inode. A rewrite in place
// changes the modification time, a replacement by rename the inode. A program
// can set the modification time back (cp -p, rsync -t, sync clients), but
// not the status-change time, which every write, rename or time change
// moves: a same-size edit whose modification time was restored still moves
// it.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    // Whether the file system keeps both times to the nanosecond (ext4, XFS,
    // Btrfs, tmpfs and their like), so that they can be compared with each
    // other; FAT, for one, keeps the modification time to two seconds.
    bool fineTimes = false;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The stamps of the files behind a snapshot, and when they were taken. A
// stamp only vouches for a file whose modification and status-change times
// lie well before the moment it was taken: a file changed within the file
// system's time resolution of that moment could change again without its
// times moving, so such a file is always read again.
struct StampSnapshot
{
    QHash<QString, FileStamp> stamps;
    qint64 takenAtNs = 0;
};

FileStamp fileStamp(const QString &path);
// The stamp of an open file (a descriptor); an empty stamp when it cannot be
// taken.
FileStamp fileStamp(int descriptor);

// The rest of an open file, in a buffer of just its size: QIODevice::readAll
// leaves up to half as much again unused, which a snapshot held for the
// whole session would keep. Bytes added while it reads are read too; what
// was read before an error, as with readAll.
QByteArray readWholeFile(QFile &file);

// One file read whole, and the stamp it had just before it was read: a
// change racing the read moves the stamp, so the bytes are never taken for
// a later state of the file. ok is false when it cannot be opened or read.
// Reads with as few system calls as a file allows (open, one stat, a read
// of its size, close), for loads that read every file of a project.
struct FileRead
{
    QByteArray bytes;
    FileStamp stamp;
    bool ok = false;
};
FileRead readFileAndStamp(const QString &path);

// Text files are compared by content (and merged line by line); every other
// file (images, media) only by digest. A file is text when its suffix is json,
// md, txt, yaml or yml, in any letter case.
bool isTextFilePath(const QString &path);

// Every text file below the folder, CRLF read as LF. Unreadable files are left
// out; a missing folder gives an empty snapshot.
TextSnapshot takeTextSnapshot(const QString &folder);
// Every non-text file below the folder, digested while it is read so a large
// media file is never held in memory whole.
HashSnapshot takeHashSnapshot(const QString &folder);

// The same snapshots, reading only the files whose stamps changed since the
// previous snapshot (whose stamps are given) and reusing the previous content
// or digest of the others. The new stamps are stored in *stamps.
TextSnapshot refreshTextSnapshot(
    const QString &folder, const TextSnapshot &previous, const StampSnapshot &previousStamps, StampSnapshot *stamps);
HashSnapshot refreshHashSnapshot(
    const QString &folder, const HashSnapshot &previous, const StampSnapshot &previousStamps, StampSnapshot *stamps);
// Both refreshes in one walk of the folder.
struct Snapshots
{
    TextSnapshot texts;
    HashSnapshot hashes;
    StampSnapshot textStamps;
    StampSnapshot hashStamps;
};
// written, when given, holds files this program has just written: their
// exact bytes and each one's stamp right after the write. A text file whose
// stamp is still that one is taken from there instead of being read (its
// stamp is kept as it is, so a later look still reads it while it is too
// recent for its stamp to vouch for it).
Snapshots refreshSnapshots(const QString &folder, const Snapshots &previous, const Snapshots *written = nullptr);
// The stamps of every file below the folder that a snapshot would hold
// (text files in textStamps, others in hashStamps), without reading any;
// the texts and hashes are left empty.
Snapshots stampFolder(const QString &folder);
// The snapshots of a folder a load has just read. The texts the load read
// stand exactly as read, with the stamps they had before the read: a file
// changed since keeps its old stamp, so the next look reads it again and
// finds the change, where a fresh read would have taken the new text for
// the one loaded. A file loadedKind claims for the load that the load did
// not read (one added while it ran) is left out, so the next look finds it
// added. Every other file is taken as refreshSnapshots takes it, against
// previous (whose text snapshot is not used). The moment is the load's,
// taken before it read anything.
Snapshots snapshotsAfterLoad(const QString &folder, TextSnapshot loadedTexts, StampSnapshot loadedStamps,
    const Snapshots &previous, bool (*loadedKind)(const QString &relativePath));
// Whether the text files below the folder are still exactly those of the
// snapshot, with the same content: the same answer as comparing
// refreshTextSnapshot's result with the snapshot, without building a new one.
// Reads only the files whose stamps do not vouch for them; stops at the first
// difference. When the answer is yes and fresh is given, it receives the
// stamps just seen, which vouch for the snapshot from now on (as those of a
// refresh would), so a file read again here need not be read next time.
bool textFilesUnchanged(
    const QString &folder, const TextSnapshot &snapshot, const StampSnapshot &stamps, StampSnapshot *fresh = nullptr);
// Whether the file (relative path) still holds the snapshot's text, or is
// still absent when the snapshot has none.
bool textFileUnchanged(
    const QString &folder, const QString &relativePath, const TextSnapshot &snapshot, const StampSnapshot &stamps);
// textFileUnchanged for each of these files that textFilesUnchanged's walk
// would look at (the others, hidden or not text, are skipped): the same
// answer as the walk when nothing else below the folder changed.
bool textFilesUnchangedAmong(
    const QString &folder, const QStringList &relativePaths, const TextSnapshot &snapshot, const StampSnapshot &stamps);
// Whether the stamp vouches that the file still holds what was read.
bool stampStillValid(const StampSnapshot &stamps, const QString &relativePath, const FileStamp &current);
// The same for one file: its stamp now is the one recorded at takenAtNs, and
// its times lie well before that moment.
bool stampVouches(const FileStamp &recorded, const FileStamp &current, qint64 takenAtNs);
// Whether a file renamed into place after it was last written (a file this
// program replaced, for one) is still as recorded, however recently: its
// stamp is the recorded one, and on a file system with fine times its last
// status change came after its last write, so no later write could have
// left both times as they are.
bool renamedFileUnchanged(const FileStamp &recorded, const FileStamp &current);
// Now, in the nanoseconds of takenAtNs.
qint64 stampClockNs();
FileChanges compareHashSnapshots(const HashSnapshot &before, const HashSnapshot &after);

// What a file-system watcher observes: the folder, then every folder below
// it, as absolute paths. A watch on a folder reports the files in it, so the
// files themselves are not listed: a large project has tens of thousands of
// them and only some dozens of folders.
QStringList watchPaths(const QString &folder);

// A non-empty relative path with no ".." component.
bool isSafeRelativePath(const QString &path);
// Removes the named files below the folder; unsafe paths are skipped. False
// when any removal failed.
bool removeProjectFiles(const QString &folder, const QStringList &paths);

} // namespace iw::app::filestore
