#pragma once

#include "app/filestore/changedetection.h"
#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace iw::app::filestore {

// Replaces the file at path with the bytes through a save-file, so a reader
// sees the old file or the whole new one. Every write is checked and the
// buffer is flushed before the commit: Qt 6.4 commits a save-file whose last
// buffered bytes never reached the disk, so an unchecked flush would rename a
// cut file over the old one. Any failure cancels the save-file and leaves the
// old file whole. A full disk (or an exhausted quota) fails with "Could not
// write '%1' because the disk is full. Free some space and try again." (%1
// the path in native separators); a read-only place with readOnlyMessage;
// any other failure with failureMessage, or,
// when that is empty, with "Could not write '%1': %2." naming the system's
// reason. Runs on the caller's thread; does not create missing folders.
core::foundation::Result<void> writeFileAtomically(
    const QString &path, const QByteArray &bytes, const QString &failureMessage = QString());

// The same for bytes given in pieces, written one after the other: the file
// holds their concatenation, so a large archive need not be copied into one
// buffer first. beforeCommit, when given, is called once every byte is on
// the disk, just before the new file takes the old one's place (so that what
// the caller waits for there overlaps the write and its sync); its error
// gives the new file up and is returned as it is, the old file whole.
core::foundation::Result<void> writeFileAtomically(const QString &path, const std::vector<QByteArray> &pieces,
    const QString &failureMessage = QString(),
    const std::function<core::foundation::Result<void>()> &beforeCommit = {});

// Writes one piece of a file being made; false when it was not written.
using PieceSink = std::function<bool(QByteArrayView piece)>;

// The same for a file whose pieces are made while it is written, so that no
// more than one of them need be held at a time: produce hands each piece to
// the sink in order, stops at the first the sink refuses, and returns an
// error of its own to give the file up. Either way the old file stays whole;
// a refused piece fails the call as writeFileAtomically fails, the
// producer's error is returned as it is. expectedSize, the file's size as far
// as it is known, decides whether a full volume is to blame.
core::foundation::Result<void> writeFileAtomically(const QString &path, qint64 expectedSize,
    const std::function<core::foundation::Result<void>(const PieceSink &sink)> &produce,
    const QString &failureMessage = QString(),
    const std::function<core::foundation::Result<void>()> &beforeCommit = {});

// The same replacement without waiting for the disk: the bytes go to a
// temporary file beside the target, which is renamed over it, so a killed
// process still leaves the old file or the whole new one, but a power loss may
// not. For scratch copies whose durable form is written elsewhere: the caller
// calls syncFileSystem() once before writing that form. Same messages as
// writeFileAtomically.
core::foundation::Result<void> writeFileWithoutSync(
    const QString &path, const QByteArray &bytes, const QString &failureMessage = QString());

// Creates the file, which must not exist yet, and writes the bytes straight
// into it, without a temporary file and without waiting for the disk. Only
// for a scratch folder that was just emptied and that nothing trusts until
// it has been synced whole (syncFileSystem): a killed process leaves the file
// cut short. A file that is already there fails the write and stays as it
// was; on any other failure the new file is removed again. stamp, when given,
// receives the file's stamp right after the write. Same messages as
// writeFileAtomically.
core::foundation::Result<void> writeNewFile(const QString &path, const QByteArray &bytes, FileStamp *stamp = nullptr,
    const QString &failureMessage = QString());
// The same, with the message for a failure other than a full disk or a
// read-only place made only when the write fails: a fill of thousands of
// files need not make one for each.
core::foundation::Result<void> writeNewFile(
    const QString &path, const QByteArray &bytes, FileStamp *stamp, const std::function<QString()> &failureMessage);

// One piece of a file being written: bytes, or a range of another open file
// (a descriptor, an offset and a length), which the system copies without
// passing it through this program's memory (where the file system can, it
// shares the range instead of copying it).
struct FilePiece
{
    QByteArray bytes;
    int source = -1;
    qint64 offset = 0;
    qint64 length = 0;

    qint64 size() const { return source >= 0 ? length : bytes.size(); }
};

// Whether the file displaced by a checked replacement (now at the path given)
// is the one the caller expected to replace.
using DisplacedFileCheck = std::function<bool(const QString &displacedPath)>;

// Replaces the file at path with the bytes, as writeFileAtomically does (or,
// without syncNow, as writeFileWithoutSync), but only while the file there is
// the one the caller last saw. Other Inkwarden programs never write between a
// caller's look at the disk and this call (they wait for the project lock);
// other programs (sync clients, editors) take no lock. So the new file is
// swapped with the old one in one step, and the file swapped out is checked:
// when it is not the expected one, another program wrote it since the
// caller's look, and it is swapped back (or, when yet another write replaced
// ours meanwhile, that newest write stays), so no write of theirs is lost;
// the call then fails with ErrorCode::conflict and the message "Another
// program changed '%1' while the project was being saved; its version was
// kept." (%1 the path in native separators). isExpected: null when no file
// may be there (the new file is then only created, never put over another).
// stamp receives the file's stamp after the replacement, or the written
// file's own when another write has replaced it since, so the next look
// reads that file again. Where the file system cannot swap files, the
// displaced file is checked just before a plain replacement. Failed writes
// give writeFileAtomically's messages; a write to another program's file
// this way only ever swaps whole files.
core::foundation::Result<void> replaceFileIfUnchanged(const QString &path, const QByteArray &bytes, bool syncNow,
    const DisplacedFileCheck &isExpected, FileStamp *stamp, const QString &failureMessage = QString());
// The same for bytes given in pieces, written one after the other.
core::foundation::Result<void> replaceFileIfUnchanged(const QString &path, const std::vector<QByteArray> &pieces,
    bool syncNow, const DisplacedFileCheck &isExpected, FileStamp *stamp, const QString &failureMessage = QString());
// The same for pieces that may be ranges of other files. A range that ends
// before its length (the other file shrank) fails the write.
core::foundation::Result<void> replaceFileIfUnchanged(const QString &path, const std::vector<FilePiece> &pieces,
    bool syncNow, const DisplacedFileCheck &isExpected, FileStamp *stamp, const QString &failureMessage = QString());

// The removal that goes with it: the file is moved aside, removed when it is
// the expected one, and otherwise put back (unless another file has taken its
// place meanwhile), failing with ErrorCode::conflict as above. A file already
// gone counts as removed. Fails with "Could not remove '%1': %2." when the
// file cannot be moved.
core::foundation::Result<void> removeFileIfUnchanged(const QString &path, const DisplacedFileCheck &isExpected);

// The check for a text file a snapshot holds: its bytes, read as a snapshot
// reads them (CRLF as LF), are exactly expected.
DisplacedFileCheck holdsText(const SnapshotText &expected);

// Waits until everything written to the file system that holds the path is
// on the disk (one call for all the files written without a sync). Fails with
// "Could not write the files of '%1' to the disk: %2."
core::foundation::Result<void> syncFileSystem(const QString &path);

// The id the system gave the boot it runs in (Linux's
// /proc/sys/kernel/random/boot_id), read once; empty where the system names
// no boot. Files written without a sync are whole for every reader while
// the boot lasts (a killed program leaves the page cache as it was), and no
// longer vouched for once another boot has started. Thread-safe.
QString bootId();

// Waits until the files (absolute paths) and the folders holding them are
// on the disk: each is synced on its own, or, for many, the whole file
// system at once. Fails as syncFileSystem fails, with folder in the message.
core::foundation::Result<void> syncFiles(const QString &folder, const std::vector<QString> &files);

// Closes the descriptor on a thread of its own. The last close of a file
// that a replacement displaced gives its blocks back to the file system,
// which for a large file costs about as much as copying it; the caller need
// not wait for that. Every write of this file's functions whose volume has
// less room left than twice what it writes (and 64 MiB) first waits for the
// closes handed over here, so the room they give back is there when it is
// needed. A negative descriptor is ignored.
void closeInBackground(int fd);

// Waits until every descriptor handed to closeInBackground is closed.
void waitForBackgroundCloses();

// Whether the last failure of a file operation on this path came from a full
// disk: errno names it, or the volume has less room left than was needed.
bool isDiskFull(const QString &path, int error, qint64 neededBytes);

// The full-disk message of writeFileAtomically.
QString diskFullMessage(const QString &path);

// What writeFileAtomically says, before any caller's message, when the
// system refused the write because the place is read-only: "Could not write
// '%1': it is on a read-only file system." (EROFS) or "Could not write '%1':
// permission denied (the file or its folder is read-only)." (EACCES, EPERM);
// empty for any other error.
QString readOnlyMessage(const QString &path, int error);

} // namespace iw::app::filestore
