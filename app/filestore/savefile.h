#pragma once

#include "core/foundation/result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace iw::app::filestore {

// Replaces the file at path with the bytes through a save-file, so a reader
// sees the old file or the whole new one. Every write is checked and the
// buffer is flushed before the commit: Qt 6.4 commits a save-file whose last
// buffered bytes never reached the disk, so an unchecked flush would rename a
// cut file over the old one. Any failure cancels the save-file and leaves the
// old file whole. A full disk (or an exhausted quota) fails with "Could not
// write '%1' because the disk is full. Free some space and try again." (%1
// the path in native separators); any other failure with failureMessage, or,
// when that is empty, with "Could not write '%1': %2." naming the system's
// reason. Runs on the caller's thread; does not create missing folders.
core::foundation::Result<void> writeFileAtomically(
    const QString &path, const QByteArray &bytes, const QString &failureMessage = QString());

// The same replacement without waiting for the disk: the bytes go to a
// temporary file beside the target, which is renamed over it, so a killed
// process still leaves the old file or the whole new one, but a power loss may
// not. For scratch copies whose durable form is written elsewhere: the caller
// calls syncFileSystem() once before writing that form. Same messages as
// writeFileAtomically.
core::foundation::Result<void> writeFileWithoutSync(
    const QString &path, const QByteArray &bytes, const QString &failureMessage = QString());

// Waits until everything written to the file system that holds the path is
// on the disk (one call for all the files written without a sync). Fails with
// "Could not write the files of '%1' to the disk: %2."
core::foundation::Result<void> syncFileSystem(const QString &path);

// Whether the last failure of a file operation on this path came from a full
// disk: errno names it, or the volume has less room left than was needed.
bool isDiskFull(const QString &path, int error, qint64 neededBytes);

// The full-disk message of writeFileAtomically.
QString diskFullMessage(const QString &path);

} // namespace iw::app::filestore
