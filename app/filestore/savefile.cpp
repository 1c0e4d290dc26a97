#include "app/filestore/savefile.h"

#include "app/filestore/systemcalls.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace iw::app::filestore {

using core::foundation::Error;
using core::foundation::Result;

QString diskFullMessage(const QString &path)
{
    return QCoreApplication::translate(
        "SaveFile", "Could not write '%1' because the disk is full. Free some space and try again.")
        .arg(QDir::toNativeSeparators(path));
}

bool isDiskFull(const QString &path, int error, qint64 neededBytes)
{
    if (error == ENOSPC || error == EDQUOT)
        return true;
    const QStorageInfo volume(QFileInfo(path).absolutePath());
    return volume.isValid() && volume.bytesAvailable() < qMax<qint64>(neededBytes, 1);
}

QString readOnlyMessage(const QString &path, int error)
{
    if (error == EROFS)
        return QCoreApplication::translate("SaveFile", "Could not write '%1': it is on a read-only file system.")
            .arg(QDir::toNativeSeparators(path));
    if (error == EACCES || error == EPERM)
        return QCoreApplication::translate(
            "SaveFile", "Could not write '%1': permission denied (the file or its folder is read-only).")
            .arg(QDir::toNativeSeparators(path));
    return {};
}

namespace {

// The error of a failed write whose system error is error: the disk is
// full, the folder read-only, the caller's message, or the system's reason.
Error writeFailure(const QString &path, int error, qint64 neededBytes, const QString &failureMessage)
{
    if (isDiskFull(path, error, neededBytes))
        return Error(diskFullMessage(path));
    if (const QString readOnly = readOnlyMessage(path, error); !readOnly.isEmpty())
        return Error(readOnly);
    if (!failureMessage.isEmpty())
        return Error(failureMessage);
    return Error(QCoreApplication::translate("SaveFile", "Could not write '%1': %2.")
                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

// The descriptors still being closed on threads of their own. Never
// destroyed: a close may still run while the process exits.
struct BackgroundCloses
{
    std::atomic<int> pending { 0 };
    std::mutex mutex;
    std::condition_variable done;
};

BackgroundCloses &backgroundCloses()
{
    static auto *closes = new BackgroundCloses;
    return *closes;
}

void closeCounted(int fd)
{
    ::close(fd);
    BackgroundCloses &closes = backgroundCloses();
    {
        const std::lock_guard<std::mutex> lock(closes.mutex);
        closes.pending.fetch_sub(1);
    }
    closes.done.notify_all();
}

} // namespace

void closeInBackground(int fd)
{
    if (fd < 0)
        return;
    backgroundCloses().pending.fetch_add(1);
    try {
        std::thread(closeCounted, fd).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the caller waits after all.
        closeCounted(fd);
    }
}

void waitForBackgroundCloses()
{
    BackgroundCloses &closes = backgroundCloses();
    if (closes.pending.load() == 0)
        return;
    std::unique_lock<std::mutex> lock(closes.mutex);
    closes.done.wait(lock, [&closes] { return closes.pending.load() == 0; });
}

namespace {

// Waits for the background closes unless the volume that will hold the file
// at path has room for it without what they give back, with as much again
// to spare: a save right after another need not wait for the old file to
// go, but never fails for want of the room it frees.
void waitForRoom(const QString &path, qint64 size)
{
    if (backgroundCloses().pending.load() == 0)
        return;
    constexpr qint64 kSpare = 64 * 1024 * 1024;
    struct statvfs volume
    { };
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statvfs(folder.constData(), &volume) == 0
        && qint64(volume.f_bavail) * qint64(volume.f_frsize) >= size + std::max(size, kSpare))
        return;
    waitForBackgroundCloses();
}

} // namespace

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes, const QString &failureMessage)
{
    return writeFileAtomically(path, std::vector<QByteArray> { bytes }, failureMessage);
}

Result<void> writeFileAtomically(const QString &path, const std::vector<QByteArray> &pieces,
    const QString &failureMessage, const std::function<Result<void>()> &beforeCommit)
{
    qint64 size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    return writeFileAtomically(
        path, size,
        [&pieces](const PieceSink &sink) {
            for (const QByteArray &piece : pieces) {
                if (!sink(piece))
                    break;
            }
            return Result<void>::success();
        },
        failureMessage, beforeCommit);
}

Result<void> writeFileAtomically(const QString &path, qint64 expectedSize,
    const std::function<Result<void>(const PieceSink &sink)> &produce, const QString &failureMessage,
    const std::function<Result<void>()> &beforeCommit)
{
    const qint64 size = expectedSize;
    waitForRoom(path, size);
    QSaveFile file(path);
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly);
    // The system's reason for the last failed step, kept apart from what the
    // producer's own reads leave in errno.
    int writeErrno = errno;
    if (written) {
        const Result<void> produced = produce([&file, &written, &writeErrno](QByteArrayView piece) {
            if (!written)
                return false;
            errno = 0;
            written = file.write(piece.data(), piece.size()) == piece.size();
            writeErrno = errno;
            return written;
        });
        if (written && !produced) {
            file.cancelWriting();
            return produced;
        }
    }
    errno = writeErrno;
    // The flush must succeed on its own: commit() would ignore its failure.
    if (written)
        written = file.flush() && file.error() == QFileDevice::NoError;
    if (written && beforeCommit) {
        // The sync commit() makes is then only the rename's.
        written = ::fsync(file.handle()) == 0;
        if (written) {
            if (Result<void> ready = beforeCommit(); !ready) {
                file.cancelWriting();
                return ready;
            }
        }
    }
    const int flushErrno = errno;
    if (written && file.commit())
        return Result<void>::success();
    const int error = written ? errno : flushErrno;
    file.cancelWriting();
    if (isDiskFull(path, error, size))
        return Error(diskFullMessage(path));
    if (const QString readOnly = readOnlyMessage(path, error); !readOnly.isEmpty())
        return Error(readOnly);
    if (!failureMessage.isEmpty())
        return Error(failureMessage);
    return Error(QCoreApplication::translate("SaveFile", "Could not write '%1': %2.")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
}

Result<void> writeFileWithoutSync(const QString &path, const QByteArray &bytes, const QString &failureMessage)
{
    waitForRoom(path, bytes.size());
    const QFileInfo target(path);
    QTemporaryFile file(target.absolutePath() + u'/' + u'.' + target.fileName() + QStringLiteral(".XXXXXX"));
    errno = 0;
    bool written = file.open();
    if (written)
        written = file.write(bytes) == bytes.size();
    if (written)
        written = file.flush() && file.error() == QFileDevice::NoError;
    int error = errno;
    if (written) {
        // The temporary file is private to this process: the target keeps
        // its own mode, a new file the usual one.
        const QFileDevice::Permissions mode = target.exists() ? QFile::permissions(path)
                                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        written = file.setPermissions(mode);
        file.close();
        written = written && file.error() == QFileDevice::NoError;
        error = errno;
    }
    if (written) {
        written = std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0;
        error = errno;
    }
    if (written) {
        file.setAutoRemove(false);
        return Result<void>::success();
    }
    return writeFailure(path, error, bytes.size(), failureMessage);
}

Result<void> writeNewFile(const QString &path, const QByteArray &bytes, FileStamp *stamp, const QString &failureMessage)
{
    return writeNewFile(path, bytes, stamp, [&failureMessage] { return failureMessage; });
}

Result<void> writeNewFile(
    const QString &path, const QByteArray &bytes, FileStamp *stamp, const std::function<QString()> &failureMessage)
{
    waitForRoom(path, bytes.size());
    const QByteArray name = QFile::encodeName(path);
    errno = 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int error = errno;
    bool written = fd >= 0;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        written = count > 0;
        error = count == 0 ? ENOSPC : errno;
        done += count;
    }
    if (written && stamp) {
        errno = 0;
        *stamp = fileStamp(fd);
        written = stamp->size >= 0;
        error = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written)
        return Result<void>::success();
    // A file this call created is removed again; one that was there before
    // (the create failed) is left alone.
    if (fd >= 0)
        ::unlink(name.constData());
    return writeFailure(path, error, bytes.size(), failureMessage ? failureMessage() : QString());
}

namespace {

QString swapConflictMessage(const QString &path)
{
    return QCoreApplication::translate(
        "SaveFile", "Another program changed '%1' while the project was being saved; its version was kept.")
        .arg(QDir::toNativeSeparators(path));
}

// A new hidden file beside the target, private to this call.
struct SideFile
{
    QByteArray name;
    int fd = -1;
};

SideFile createSideFile(const QString &path, const char *tag)
{
    const QFileInfo target(path);
    SideFile side;
    side.name = QFile::encodeName(target.absolutePath() + u'/' + u'.' + target.fileName()) + tag + "XXXXXX";
    side.fd = ::mkostemp(side.name.data(), O_CLOEXEC);
    return side;
}

// Copies a range of another file to the descriptor's end: in the kernel
// where it can, else through a buffer.
bool copyRange(int fd, const FilePiece &piece, int &error)
{
    qint64 done = 0;
    bool kernelCopy = true;
    while (done < piece.length) {
        if (kernelCopy) {
            loff_t from = loff_t(piece.offset + done);
            const ssize_t count = ::copy_file_range(piece.source, &from, fd, nullptr, size_t(piece.length - done), 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                kernelCopy = false;
                continue;
            }
            if (count <= 0) {
                // A source that ends early: the range is not all there.
                error = count == 0 ? EIO : errno;
                return false;
            }
            done += count;
            continue;
        }
        char buffer[64 * 1024];
        const size_t want = size_t(std::min<qint64>(qint64(sizeof buffer), piece.length - done));
        const ssize_t count = ::pread(piece.source, buffer, want, off_t(piece.offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count == 0 ? EIO : errno;
            return false;
        }
        if (!writeAll(fd, buffer, count, error))
            return false;
        done += count;
    }
    return true;
}

// The pieces in a new file beside the target, with the target's mode (or the
// usual one for a new file), synced when asked. stamp: the new file's.
Result<QByteArray> writeSideFile(const QString &path, const std::vector<FilePiece> &pieces, qint64 size, bool syncNow,
    FileStamp *stamp, const QString &failureMessage)
{
    waitForRoom(path, size);
    errno = 0;
    SideFile side = createSideFile(path, ".iw-");
    int error = errno;
    bool written = side.fd >= 0;
    for (auto piece = pieces.cbegin(); written && piece != pieces.cend(); ++piece) {
        written = piece->source >= 0 ? copyRange(side.fd, *piece, error)
                                     : writeAll(side.fd, piece->bytes.constData(), piece->bytes.size(), error);
    }
    if (written) {
        struct stat present
        { };
        const mode_t mode
            = ::stat(QFile::encodeName(path).constData(), &present) == 0 ? (present.st_mode & 07777) : mode_t(0644);
        written = ::fchmod(side.fd, mode) == 0 && (!syncNow || ::fsync(side.fd) == 0);
        error = errno;
    }
    if (written) {
        *stamp = fileStamp(side.fd);
        written = stamp->size >= 0;
        error = errno;
    }
    if (side.fd >= 0 && ::close(side.fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written)
        return side.name;
    if (side.fd >= 0)
        ::unlink(side.name.constData());
    return writeFailure(path, error, size, failureMessage);
}

// The stamp of the file at the target after it took the place: its own when
// it is still the file written (the rename moved its status-change time),
// else the written file's, which no longer matches anything there.
FileStamp stampInPlace(const QString &path, const FileStamp &written)
{
    const FileStamp now = fileStamp(path);
    return now.inode == written.inode && now.size == written.size ? now : written;
}

// After the file swapped out of the target turned out to be another
// program's: swaps it back. When that swap brings out a file other than the
// one written (a write that replaced it meanwhile), that newer file is put
// in place instead; the file written is dropped either way.
void putDisplacedBack(const QByteArray &target, const QByteArray &aside, const FileStamp &written)
{
    if (renameWith(aside, target, RENAME_EXCHANGE) != 0) {
        // The target is gone again: the displaced file goes back unless
        // something new took the place.
        if (renameWith(aside, target, RENAME_NOREPLACE) != 0)
            ::unlink(aside.constData());
        return;
    }
    const FileStamp out = fileStamp(QFile::decodeName(aside));
    if (out.inode == written.inode)
        ::unlink(aside.constData());
    else if (std::rename(aside.constData(), target.constData()) != 0)
        ::unlink(aside.constData());
}

} // namespace

DisplacedFileCheck holdsText(const SnapshotText &expected)
{
    return [expected](const QString &displacedPath) {
        QFile file(displacedPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        return expected.holds(readWholeFile(file));
    };
}

Result<void> replaceFileIfUnchanged(const QString &path, const QByteArray &bytes, bool syncNow,
    const DisplacedFileCheck &isExpected, FileStamp *stamp, const QString &failureMessage)
{
    return replaceFileIfUnchanged(path, std::vector<QByteArray> { bytes }, syncNow, isExpected, stamp, failureMessage);
}

Result<void> replaceFileIfUnchanged(const QString &path, const std::vector<QByteArray> &pieces, bool syncNow,
    const DisplacedFileCheck &isExpected, FileStamp *stamp, const QString &failureMessage)
{
    std::vector<FilePiece> filePieces;
    filePieces.reserve(pieces.size());
    for (const QByteArray &piece : pieces)
        filePieces.push_back({ piece, -1, 0, 0 });
    return replaceFileIfUnchanged(path, filePieces, syncNow, isExpected, stamp, failureMessage);
}

Result<void> replaceFileIfUnchanged(const QString &path, const std::vector<FilePiece> &pieces, bool syncNow,
    const DisplacedFileCheck &isExpected, FileStamp *stamp, const QString &failureMessage)
{
    qint64 size = 0;
    for (const FilePiece &piece : pieces)
        size += piece.size();
    FileStamp written;
    const Result<QByteArray> side = writeSideFile(path, pieces, size, syncNow, &written, failureMessage);
    if (!side.ok())
        return side.error();
    const QByteArray &aside = side.value();
    const QByteArray target = QFile::encodeName(path);
    const auto finish = [&]() {
        if (stamp)
            *stamp = stampInPlace(path, written);
        return Result<void>::success();
    };
    const auto giveUp = [&](Result<void> failure) {
        ::unlink(aside.constData());
        return failure;
    };
    const Error conflict(core::foundation::ErrorCode::conflict, swapConflictMessage(path));

    if (!isExpected) {
        if (renameWith(aside, target, RENAME_NOREPLACE) == 0)
            return finish();
        const int error = errno;
        if (error == EEXIST)
            return giveUp(conflict);
        if (!swapUnsupported(error))
            return giveUp(writeFailure(path, error, size, failureMessage));
        struct stat present
        { };
        if (::lstat(target.constData(), &present) == 0)
            return giveUp(conflict);
    } else if (renameWith(aside, target, RENAME_EXCHANGE) == 0) {
        // aside now holds the file that was in place.
        if (isExpected(QFile::decodeName(aside))) {
            ::unlink(aside.constData());
            return finish();
        }
        putDisplacedBack(target, aside, written);
        return conflict;
    } else {
        const int error = errno;
        // Gone since the caller looked: another program removed it.
        if (error == ENOENT)
            return giveUp(conflict);
        if (!swapUnsupported(error))
            return giveUp(writeFailure(path, error, size, failureMessage));
        if (!isExpected(path))
            return giveUp(conflict);
    }
    if (std::rename(aside.constData(), target.constData()) != 0)
        return giveUp(writeFailure(path, errno, size, failureMessage));
    return finish();
}

Result<void> removeFileIfUnchanged(const QString &path, const DisplacedFileCheck &isExpected)
{
    const QByteArray target = QFile::encodeName(path);
    const auto failure = [&path](int error) {
        return Error(core::foundation::ErrorCode::io,
            QCoreApplication::translate("SaveFile", "Could not remove '%1': %2.")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
    };
    errno = 0;
    const SideFile side = createSideFile(path, ".iw-removed-");
    if (side.fd < 0 || ::close(side.fd) != 0) {
        const int error = errno;
        if (side.fd >= 0)
            ::unlink(side.name.constData());
        return failure(error);
    }
    // Over the empty file just made, which holds the name for this call.
    if (std::rename(target.constData(), side.name.constData()) != 0) {
        const int error = errno;
        ::unlink(side.name.constData());
        if (error == ENOENT)
            return Result<void>::success();
        return failure(error);
    }
    if (isExpected(QFile::decodeName(side.name))) {
        ::unlink(side.name.constData());
        return Result<void>::success();
    }
    // Another program's version: back in place, unless a newer file is there.
    if (renameWith(side.name, target, RENAME_NOREPLACE) != 0) {
        const bool unsupported = swapUnsupported(errno);
        struct stat present
        { };
        if (unsupported && ::lstat(target.constData(), &present) != 0)
            static_cast<void>(std::rename(side.name.constData(), target.constData()));
        else
            ::unlink(side.name.constData());
    }
    return Error(core::foundation::ErrorCode::conflict, swapConflictMessage(path));
}

Result<void> syncFileSystem(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int error = errno;
    bool synced = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0) {
        error = errno;
        ::close(fd);
    }
    if (synced)
        return Result<void>::success();
    return Error(QCoreApplication::translate("SaveFile", "Could not write the files of '%1' to the disk: %2.")
                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

QString bootId()
{
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(file.readAll().trimmed());
    }();
    return id;
}

Result<void> syncFiles(const QString &folder, const std::vector<QString> &files)
{
    // One sync of each file and each folder costs a journal commit apiece:
    // beyond a few dozen, one sync of the whole file system is cheaper.
    constexpr size_t kOneByOne = 32;
    if (files.size() > kOneByOne)
        return syncFileSystem(folder);
    std::set<QString> folders;
    const auto syncOne = [](const QString &path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        const int error = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return error;
    };
    for (const QString &file : files) {
        folders.insert(QFileInfo(file).absolutePath());
        if (const int error = syncOne(file); error != 0)
            return Error(QCoreApplication::translate("SaveFile", "Could not write the files of '%1' to the disk: %2.")
                             .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error))));
    }
    for (const QString &path : folders) {
        if (const int error = syncOne(path); error != 0)
            return Error(QCoreApplication::translate("SaveFile", "Could not write the files of '%1' to the disk: %2.")
                             .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error))));
    }
    return Result<void>::success();
}

} // namespace iw::app::filestore
