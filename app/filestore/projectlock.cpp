/*
 * Serialises programs through an exclusive flock on a hidden file, held by an object that owns the
 * open descriptor, with -1 for none. Acquiring opens or creates the file, then polls until the
 * lock is free or the patience runs out. Success alone does not prove that a lock is held, since
 * an unopenable file or a file system without locks also gives an empty object; isHeld tells them
 * apart.
 */
#include "app/filestore/projectlock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace iw::app::filestore {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

ProjectLock::~ProjectLock()
{
    release();
}

ProjectLock::ProjectLock(ProjectLock &&other) noexcept : m_fd(other.m_fd)
{
    // Without this the moved-from object's destructor would close the descriptor, and the lock
    // would go with it.
    other.m_fd = -1;
}

ProjectLock &ProjectLock::operator=(ProjectLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

QString ProjectLock::lockPathFor(const QString &projectPath, bool singleFile)
{
    const QFileInfo info(projectPath);
    if (singleFile)
        return QDir(info.absolutePath()).filePath(u'.' + info.fileName() + QStringLiteral(".inkwarden-lock"));
    return QDir(info.absoluteFilePath()).filePath(QStringLiteral(".inkwarden-lock"));
}

Result<ProjectLock> ProjectLock::acquire(const QString &lockPath, std::chrono::milliseconds patience)
{
    const QByteArray name = QFile::encodeName(lockPath);
    // Opened for reading when it is there already: a lock needs no write
    // access, and a file opened for writing would tell folder watchers it
    // was written on every close.
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    // Without O_EXCL, two programs creating the file at once both open the same one and then
    // compete for its lock.
    if (fd < 0 && errno == ENOENT)
        fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return ProjectLock();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return ProjectLock(fd);
        if (errno == EINTR)
            continue;
        // Checked only after a failed try, so even zero patience makes one attempt.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            // Read before close, which may overwrite errno.
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            // A file system without locks cannot coordinate anything: the
            // checked writes still keep other programs' files.
            if (!busy)
                return ProjectLock();
            return Error(ErrorCode::io,
                QCoreApplication::translate("ProjectLock",
                    "Another Inkwarden program (the desktop or an MCP server) is busy saving this project. "
                    "Try again in a moment."));
        }
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16, then 20 ms each.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

void ProjectLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace iw::app::filestore
