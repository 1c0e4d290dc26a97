#include "server/changewatch.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace iw::server {

#if defined(Q_OS_LINUX)

namespace {

constexpr uint32_t kWatchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE
    | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

FolderChangeWatch::FolderChangeWatch(const QString &folder) : m_folder(QFileInfo(folder).absoluteFilePath())
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
        watchFolders();
}

FolderChangeWatch::~FolderChangeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderChangeWatch::watchFolders()
{
    // Watching a folder twice is harmless: the kernel hands back the same watch.
    const auto watch = [this](const QString &path) {
        if (inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kWatchedEvents) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    };
    watch(m_folder);
    QDirIterator it(m_folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (m_fd >= 0 && it.hasNext())
        watch(it.next());
}

bool FolderChangeWatch::mayHaveChanged()
{
    if (m_fd < 0)
        return true;
    alignas(inotify_event) char buffer[16384];
    bool newFolders = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                m_pending = true; // the queue could not be read: walk
            break;
        }
        if (length == 0)
            break;
        m_pending = true;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                newFolders = true;
            if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED))
                newFolders = true;
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
    if (newFolders)
        watchFolders();
    const bool changed = m_pending || m_fd < 0;
    m_pending = false;
    return changed;
}

#else

FolderChangeWatch::FolderChangeWatch(const QString &folder) : m_folder(QFileInfo(folder).absoluteFilePath())
{ }

FolderChangeWatch::~FolderChangeWatch() = default;

void FolderChangeWatch::watchFolders()
{ }

bool FolderChangeWatch::mayHaveChanged()
{
    return true;
}

#endif

} // namespace iw::server
