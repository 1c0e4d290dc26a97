#include "app/persistence/savefile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStorageInfo>

#include <cerrno>

namespace iw::app::persistence {

using core::foundation::Error;
using core::foundation::Result;

QString diskFullMessage(const QString &path)
{
    return QStringLiteral("Could not write '%1' because the disk is full. Free some space and try again.")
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
    return Error(QStringLiteral("Could not write '%1': %2.").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace iw::app::persistence
