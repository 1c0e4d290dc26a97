#include "app/filestore/systemcalls.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace iw::app::filestore {

int renameWith(const QByteArray &from, const QByteArray &to, unsigned int flags)
{
#if defined(Q_OS_LINUX)
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags);
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(flags);
    errno = ENOSYS;
    return -1;
#endif
}

bool swapUnsupported(int error)
{
    // Renames that swap or refuse to replace are Linux's; other systems, and
    // file systems that cannot do them, say so with one of these.
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

bool writeAll(int fd, const char *data, qint64 size, int &error)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t count = ::write(fd, data + done, size_t(size - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count == 0 ? ENOSPC : errno;
            return false;
        }
        done += count;
    }
    return true;
}

} // namespace iw::app::filestore
