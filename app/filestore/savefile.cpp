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

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes, const QString &failureMessage)
{
    QSaveFile file(path);
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly);
    if (written)
        written = file.write(bytes) == bytes.size();
    // The flush must succeed on its own: commit() would ignore its failure.
    if (written)
        written = file.flush() && file.error() == QFileDevice::NoError;
    const int writeErrno = errno;
    if (written && file.commit())
        return Result<void>::success();
    const int error = written ? errno : writeErrno;
    file.cancelWriting();
    if (isDiskFull(path, error, bytes.size()))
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
    if (isDiskFull(path, error, bytes.size()))
        return Error(diskFullMessage(path));
    if (!failureMessage.isEmpty())
        return Error(failureMessage);
    return Error(QCoreApplication::translate("SaveFile", "Could not write '%1': %2.")
                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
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
