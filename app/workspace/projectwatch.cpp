#include "app/workspace/projectwatch.h"

#include "app/filestore/changedetection.h"
#include "app/workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaMethod>
#include <QtCore/QTimer>

#ifdef Q_OS_LINUX
#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>
#else
#include <QtCore/QFileSystemWatcher>
#endif

namespace iw::app::workspace {

namespace {

// A burst of writes (a save writes many files, a sync client more) is told
// once, this long after the last of them.
constexpr std::chrono::milliseconds kSettleTime(1200);

#ifdef Q_OS_LINUX
// A folder's entries written in place, created, removed, renamed or given
// new times, and the folder itself removed or moved; for a file, the same of
// the file.
constexpr uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
#endif

} // namespace

ProjectWatch::ProjectWatch(QObject *parent) : QObject(parent), m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleTime);
    connect(m_settle, &QTimer::timeout, this, &ProjectWatch::settle);
#ifdef Q_OS_LINUX
    // Without an inotify instance (the user's limit reached) nothing is
    // watched: every look walks, and the review finds every change on request.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProjectWatch::readEvents);
#else
    m_watcher = new QFileSystemWatcher(this);
    const auto seen = [this] {
        noteAnything();
        if (m_bundleName.isEmpty() && !m_root.isEmpty())
            listFolders();
        startSettling();
    };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, seen);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, seen);
#endif
}

ProjectWatch::~ProjectWatch()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
    }
#endif
}

void ProjectWatch::watch(const Workspace *workspace)
{
    watch(workspace, {});
}

void ProjectWatch::watch(const Workspace *workspace, const QStringList &folders)
{
    if (workspace && !workspace->hasSaveLocation())
        workspace = nullptr;
    QString root;
    QString bundleName;
    if (workspace && workspace->isBundled()) {
        const QFileInfo file(workspace->bundleFilePath());
        root = file.absolutePath();
        bundleName = file.fileName();
    } else if (workspace) {
        root = QFileInfo(workspace->folderPath()).absoluteFilePath();
    }
    // The same project watched again (its folders listed anew): what was
    // seen and not yet told stays.
    if (workspace != m_workspace || root != m_root || bundleName != m_bundleName) {
        m_workspace = workspace;
        m_root = root;
        m_bundleName = bundleName;
        m_pending = { true, {} };
        m_burst = {};
        m_settle->stop();
    }
    if (!m_workspace)
        setPaths({});
    else if (m_bundleName.isEmpty() && !folders.isEmpty())
        setPaths(folders);
    else
        listFolders();
}

void ProjectWatch::listFolders()
{
    if (m_bundleName.isEmpty()) {
        setPaths(filestore::watchPaths(m_root));
        return;
    }
    // The folder too, so the file's re-creation after a delete is seen.
    const QString file = QDir(m_root).filePath(m_bundleName);
    setPaths(QFileInfo::exists(file) ? QStringList { m_root, file } : QStringList { m_root });
}

std::chrono::milliseconds ProjectWatch::settleTime() const
{
    return m_settle->intervalAsDuration();
}

void ProjectWatch::setSettleTime(std::chrono::milliseconds time)
{
    m_settle->setInterval(time);
}

void ProjectWatch::noteFile(const QString &relative)
{
    m_pending.files.insert(relative);
    m_burst.files.insert(relative);
}

void ProjectWatch::noteAnything()
{
    m_pending.anything = true;
    m_burst.anything = true;
}

void ProjectWatch::startSettling()
{
    // A caller that only takes the changes has no use for the check.
    if (isSignalConnected(QMetaMethod::fromSignal(&ProjectWatch::changed)))
        m_settle->start();
}

void ProjectWatch::settle()
{
    if (!m_workspace) {
        m_burst = {};
        return;
    }
    // The workspace's own save is still being written: what it wrote is
    // known once it ends.
    if (m_workspace->isSaving()) {
        m_settle->start();
        return;
    }
    const Burst burst = std::exchange(m_burst, {});
    if (burst.anything || m_workspace->hasExternalChangesAmong(QStringList(burst.files.cbegin(), burst.files.cend())))
        Q_EMIT changed();
}

FolderChanges ProjectWatch::takeChanges()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        readEvents();
    const bool blind = m_fd < 0;
#else
    const bool blind = true;
#endif
    FolderChanges changes;
    changes.anything = m_pending.anything || m_partial || blind || m_root.isEmpty();
    if (!changes.anything)
        changes.files = QStringList(m_pending.files.cbegin(), m_pending.files.cend());
    m_pending = {};
    return changes;
}

#ifdef Q_OS_LINUX

void ProjectWatch::setPaths(const QStringList &paths)
{
    if (m_fd < 0)
        return;
    // Every path is added again: the kernel hands back the watch a folder
    // already has, and a path whose folder was replaced gets the new one's.
    // Watches no path names any more are let go.
    QHash<QString, int> watchOf;
    QMultiHash<int, QString> pathsOf;
    m_partial = false;
    for (const QString &path : paths) {
        if (path.isEmpty() || watchOf.contains(path))
            continue;
        const int watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kWatchMask);
        if (watch < 0) {
            // Gone meanwhile (its removal is an event of its own), or the
            // user's limit of watches reached: a look must walk.
            m_partial = m_partial || errno != ENOENT;
            continue;
        }
        watchOf.insert(path, watch);
        pathsOf.insert(watch, path);
    }
    for (auto it = m_pathsOf.cbegin(); it != m_pathsOf.cend(); ++it) {
        if (!pathsOf.contains(it.key()))
            inotify_rm_watch(m_fd, it.key());
    }
    m_watchOf = std::move(watchOf);
    m_pathsOf = std::move(pathsOf);
}

QStringList ProjectWatch::paths() const
{
    return m_watchOf.keys();
}

void ProjectWatch::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    bool seen = false;
    bool relist = false;
    const QDir root(m_root);
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The queue could not be read: only a walk can tell.
            noteAnything();
            seen = true;
        }
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                noteAnything();
                seen = relist = true;
                continue;
            }
            // A watch let go: ours (already forgotten), or a folder gone,
            // which its parent's event or its own told already.
            const auto path = m_pathsOf.constFind(event->wd);
            if (path == m_pathsOf.cend())
                continue;
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            // Hidden names (the journal, the lock, a save's files on their
            // way in) are never part of the project's data.
            if (name.startsWith(u'.'))
                continue;
            if (!m_bundleName.isEmpty()) {
                // Only the single file counts, whatever happened to it (or
                // to its folder): the workspace tells whether it is its own.
                if (!name.isEmpty() && name != m_bundleName)
                    continue;
                if (event->mask & IN_IGNORED)
                    m_pathsOf.remove(event->wd);
                noteFile(m_bundleName);
                seen = relist = true;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                const QStringList gone = m_pathsOf.values(event->wd);
                for (const QString &lost : gone)
                    m_watchOf.remove(lost);
                m_pathsOf.remove(event->wd);
                noteAnything();
                seen = relist = true;
                continue;
            }
            seen = true;
            if ((event->mask & IN_ISDIR) || name.isEmpty()) {
                // A folder added, removed or renamed, or a watched folder
                // itself moved or changed: the walk finds out what it means.
                noteAnything();
                relist = true;
                continue;
            }
            const QString folder = root.relativeFilePath(*path);
            noteFile(folder.isEmpty() || folder == QLatin1String(".") ? name : folder + u'/' + name);
        }
    }
    if (relist)
        listFolders();
    if (seen)
        startSettling();
}

#else

void ProjectWatch::setPaths(const QStringList &paths)
{
    const QStringList held = this->paths();
    if (!held.isEmpty())
        m_watcher->removePaths(held);
    QStringList wanted;
    for (const QString &path : paths) {
        if (!path.isEmpty() && !wanted.contains(path))
            wanted.append(path);
    }
    m_partial = false;
    if (!wanted.isEmpty())
        m_partial = !m_watcher->addPaths(wanted).isEmpty();
}

QStringList ProjectWatch::paths() const
{
    return m_watcher->files() + m_watcher->directories();
}

void ProjectWatch::readEvents()
{ }

#endif

} // namespace iw::app::workspace
