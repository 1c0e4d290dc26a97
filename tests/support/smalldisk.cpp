/*
 * Mounts a size-limited tmpfs over a temporary folder, so that writes there meet a really full or
 * read-only disk. The other methods work through the folder's path, and the mount must end before
 * the folder is removed.
 */
#include "support/smalldisk.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace iw::test {

namespace {

const QString kFiller = QStringLiteral(".filler");

} // namespace

SmallDisk::SmallDisk(int kibibytes)
{
    if (!m_dir.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // Detaching works even while a file on the disk is still open. It runs before m_dir is
    // destroyed, which then removes the bare folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs info
    { };
    // The -1 also ends the loops in fill, as it is below any leftBytes from 0 up.
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void SmallDisk::fill(qint64 leftBytes)
{
    QFile filler(filePath(kFiller));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    // Big steps first, then single pages, so the disk ends up exactly full
    // (or with leftBytes to spare, rounded to the page size).
    for (qint64 chunk : { qint64(64 * 1024), qint64(4096) }) {
        const QByteArray block(chunk, 'x');
        // Free space is measured again before each write, hence the unbuffered file. From 100 KiB
        // free and leftBytes 0, one 64 KiB block leaves 36 KiB, which nine pages use up.
        while (freeBytes() - chunk >= leftBytes && filler.write(block) == chunk) { }
    }
    filler.close();
}

bool SmallDisk::setReadOnly(bool readOnly)
{
    if (!m_mounted)
        return false;
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", flags, nullptr) == 0;
}

void SmallDisk::release()
{
    QFile::remove(filePath(kFiller));
}

} // namespace iw::test
