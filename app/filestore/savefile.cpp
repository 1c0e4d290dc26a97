#include "app/filestore/savefile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStorageInfo>
#include <QtCore/QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

// The error of a failed write whose system error is error: the disk is
// full, the caller's message, or the system's reason.
Error writeFailure(const QString &path, int error, qint64 neededBytes, const QString &failureMessage)
{
    if (isDiskFull(path, error, neededBytes))
        return Error(diskFullMessage(path));
    if (!failureMessage.isEmpty())
        return Error(failureMessage);
    return Error(QCoreApplication::translate("SaveFile", "Could not write '%1': %2.")
                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes, const QString &failureMessage)
{
    return writeFileAtomically(path, std::vector<QByteArray> { bytes }, failureMessage);
}

Result<void> writeFileAtomically(
    const QString &path, const std::vector<QByteArray> &pieces, const QString &failureMessage)
{
    qint64 size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    QSaveFile file(path);
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly);
    for (auto piece = pieces.cbegin(); written && piece != pieces.cend(); ++piece)
        written = file.write(*piece) == piece->size();
    // The flush must succeed on its own: commit() would ignore its failure.
    if (written)
        written = file.flush() && file.error() == QFileDevice::NoError;
    const int writeErrno = errno;
    if (written && file.commit())
        return Result<void>::success();
    const int error = written ? errno : writeErrno;
    file.cancelWriting();
    if (isDiskFull(path, error, size))
        return Error(diskFullMessage(path));
    if (!failureMessage.isEmpty())
        return Error(failureMessage);
    return Error(QCoreApplication::translate("SaveFile", "Could not write '%1': %2.")
                     .arg(QDir::toNativeSeparators(path), file.errorString()));
}

Result<void> writeFileWithoutSync(const QString &path, const QByteArray &bytes, const QString &failureMessage)
{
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
        struct stat info
        { };
        written = ::fstat(fd, &info) == 0;
        error = errno;
        if (written) {
            stamp->size = info.st_size;
            stamp->modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            stamp->inode = info.st_ino;
        }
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
    return writeFailure(path, error, bytes.size(), failureMessage);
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

} // namespace iw::app::filestore
