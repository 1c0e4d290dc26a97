#include "server/changewatch.h"

#include <QtCore/QDir>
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
    // Watching a folder twice is harmless: the kernel hands back the same
    // watch. Links to folders are not entered, as the walk does not enter them.
    const QDir root(m_folder);
    const auto watch = [this, &root](const QString &path) {
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kWatchedEvents);
        if (wd < 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_folders.insert(wd, path == m_folder ? QString() : root.relativeFilePath(path));
    };
    watch(m_folder);
    QDirIterator it(m_folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (m_fd >= 0 && it.hasNext()) {
        const QString path = it.next();
        if (!it.fileInfo().isSymLink())
            watch(path);
    }
}

FolderChanges FolderChangeWatch::takeChanges()
{
    if (m_fd < 0)
        return { true, {} };
    alignas(inotify_event) char buffer[16384];
    bool rewatch = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                m_anything = true; // the queue could not be read: walk
            break;
        }
        if (length == 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
            const auto folder = m_folders.constFind(event->wd);
            if ((event->mask & (IN_Q_OVERFLOW | IN_IGNORED)) || folder == m_folders.cend()) {
                // A lost notification, or a watched folder gone: nothing
                // file by file is known any more.
                m_anything = true;
                rewatch = true;
                if (event->mask & IN_IGNORED)
                    m_folders.remove(event->wd);
                continue;
            }
            if ((event->mask & IN_ISDIR) || event->len == 0) {
                // A folder added, removed or renamed, or the watched folder
                // itself moved or changed: the walk finds out what it means.
                m_anything = true;
                rewatch = true;
                continue;
            }
            // Hidden files (the project's lock, a save's files on their way
            // in) are never part of the project's data.
            if (event->name[0] == '.')
                continue;
            const QString name = QFile::decodeName(event->name);
            m_files.insert(folder->isEmpty() ? name : *folder + u'/' + name);
        }
    }
    if (rewatch) {
        // Built again from the folders as they are now: the kernel hands back
        // the same watch for a folder it already watches, and one moved out
        // of the tree is no longer named, so its notifications mean "walk".
        m_folders.clear();
        watchFolders();
    }
    FolderChanges changes;
    changes.anything = m_anything || m_fd < 0;
    if (!changes.anything)
        changes.files = QStringList(m_files.cbegin(), m_files.cend());
    m_anything = false;
    m_files.clear();
    return changes;
}

#else

FolderChangeWatch::FolderChangeWatch(const QString &folder) : m_folder(QFileInfo(folder).absoluteFilePath())
{ }

FolderChangeWatch::~FolderChangeWatch() = default;

void FolderChangeWatch::watchFolders()
{ }

FolderChanges FolderChangeWatch::takeChanges()
{
    return { true, {} };
}

#endif

} // namespace iw::server
