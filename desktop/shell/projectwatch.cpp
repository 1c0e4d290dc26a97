#include "desktop/shell/projectwatch.h"

#include <QtCore/QFile>
#include <QtCore/QSet>

#ifdef Q_OS_LINUX
#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>
#else
#include <QtCore/QFileSystemWatcher>
#endif

namespace iw::desktop::shell {

#ifdef Q_OS_LINUX

namespace {

// A folder's entries written in place, created, removed, renamed or given
// new times, and the folder itself removed or moved; for a file, the same of
// the file.
constexpr uint32_t kWatchMask
    = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

ProjectWatch::ProjectWatch(QObject *parent) : QObject(parent), m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Without an inotify instance (the user's limit reached) nothing is
    // watched: the review command still finds every change on request.
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProjectWatch::readEvents);
}

ProjectWatch::~ProjectWatch()
{
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
    }
}

void ProjectWatch::setPaths(const QStringList &paths)
{
    if (m_fd < 0)
        return;
    const QSet<QString> wanted(paths.cbegin(), paths.cend());
    for (auto it = m_watchOf.begin(); it != m_watchOf.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        const int watch = it.value();
        m_pathsOf.remove(watch, it.key());
        if (!m_pathsOf.contains(watch))
            inotify_rm_watch(m_fd, watch);
        it = m_watchOf.erase(it);
    }
    for (const QString &path : wanted) {
        if (path.isEmpty() || m_watchOf.contains(path))
            continue;
        const int watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kWatchMask);
        if (watch < 0)
            continue;
        m_watchOf.insert(path, watch);
        m_pathsOf.insert(watch, path);
    }
}

QStringList ProjectWatch::paths() const
{
    return m_watchOf.keys();
}

void ProjectWatch::forget(int watch)
{
    const QStringList gone = m_pathsOf.values(watch);
    for (const QString &path : gone)
        m_watchOf.remove(path);
    m_pathsOf.remove(watch);
}

void ProjectWatch::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    bool anyChange = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + event->len;
            // The kernel let go of a watch: its folder is gone (which the
            // event before said) or we removed it ourselves.
            if (event->mask & IN_IGNORED) {
                forget(event->wd);
                continue;
            }
            // An overflowed queue lost events: something changed.
            anyChange = true;
        }
    }
    if (anyChange)
        Q_EMIT changed();
}

#else

ProjectWatch::ProjectWatch(QObject *parent) : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ProjectWatch::changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ProjectWatch::changed);
}

ProjectWatch::~ProjectWatch() = default;

void ProjectWatch::setPaths(const QStringList &paths)
{
    const QStringList held = this->paths();
    const QSet<QString> wanted(paths.cbegin(), paths.cend());
    QStringList gone;
    for (const QString &path : held) {
        if (!wanted.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    const QSet<QString> kept(held.cbegin(), held.cend());
    QStringList fresh;
    for (const QString &path : wanted) {
        if (!path.isEmpty() && !kept.contains(path))
            fresh.append(path);
    }
    if (!fresh.isEmpty())
        m_watcher->addPaths(fresh);
}

QStringList ProjectWatch::paths() const
{
    return m_watcher->files() + m_watcher->directories();
}

#endif

} // namespace iw::desktop::shell
