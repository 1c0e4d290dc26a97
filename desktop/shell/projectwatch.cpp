#include "desktop/shell/projectwatch.h"

#include <QtCore/QFileSystemWatcher>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <algorithm>

namespace iw::desktop::shell {

namespace {

// Small enough that a watcher's own list searches stay cheap, large enough
// that a large project needs only some dozens of watchers.
constexpr qsizetype kPathsPerWatcher = 256;
// What one turn of the event loop adds: a few milliseconds of system calls.
constexpr qsizetype kPathsPerTurn = 1024;

qsizetype watchedCount(const QFileSystemWatcher *watcher)
{
    return watcher->files().size() + watcher->directories().size();
}

} // namespace

ProjectWatch::ProjectWatch(QObject *parent) : QObject(parent)
{ }

ProjectWatch::~ProjectWatch() = default;

QFileSystemWatcher *ProjectWatch::watcherWithRoom()
{
    for (QFileSystemWatcher *watcher : m_watchers) {
        if (watchedCount(watcher) < kPathsPerWatcher)
            return watcher;
    }
    auto *watcher = new QFileSystemWatcher(this);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &ProjectWatch::changed);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &ProjectWatch::changed);
    m_watchers.push_back(watcher);
    return watcher;
}

void ProjectWatch::setPaths(const QStringList &paths)
{
    const QSet<QString> wanted(paths.cbegin(), paths.cend());
    // A watcher lets go of a file on its own when the file is removed or
    // replaced by a rename (as every save replaces it): such a path is
    // watched afresh below.
    QHash<const QFileSystemWatcher *, QSet<QString>> held;
    for (const QFileSystemWatcher *watcher : m_watchers) {
        const QStringList files = watcher->files();
        const QStringList folders = watcher->directories();
        QSet<QString> &set = held[watcher];
        set.reserve(files.size() + folders.size());
        for (const QString &path : files)
            set.insert(path);
        for (const QString &path : folders)
            set.insert(path);
    }
    QHash<QFileSystemWatcher *, QStringList> gone;
    for (auto it = m_owner.begin(); it != m_owner.end();) {
        const bool stillHeld = held.value(it.value()).contains(it.key());
        if (stillHeld && wanted.contains(it.key())) {
            ++it;
            continue;
        }
        if (stillHeld)
            gone[it.value()].append(it.key());
        it = m_owner.erase(it);
    }
    for (auto it = gone.cbegin(); it != gone.cend(); ++it)
        it.key()->removePaths(it.value());

    QStringList fresh;
    for (const QString &path : paths) {
        if (!m_owner.contains(path) && !path.isEmpty())
            fresh.append(path);
    }
    fresh.removeDuplicates();
    m_queue = std::move(fresh);
    m_queued = 0;
    addQueued();
}

void ProjectWatch::addQueued()
{
    m_turnAsked = false;
    const qsizetype end = std::min(m_queue.size(), m_queued + kPathsPerTurn);
    while (m_queued < end) {
        QFileSystemWatcher *watcher = watcherWithRoom();
        const qsizetype room = kPathsPerWatcher - watchedCount(watcher);
        const QStringList batch = m_queue.mid(m_queued, std::min(room, end - m_queued));
        m_queued += batch.size();
        const QStringList refused = watcher->addPaths(batch);
        const QSet<QString> notWatched(refused.cbegin(), refused.cend());
        for (const QString &path : batch) {
            if (!notWatched.contains(path))
                m_owner.insert(path, watcher);
        }
    }
    if (m_queued >= m_queue.size()) {
        m_queue.clear();
        m_queued = 0;
        return;
    }
    if (!m_turnAsked) {
        m_turnAsked = true;
        QTimer::singleShot(0, this, &ProjectWatch::addQueued);
    }
}

QStringList ProjectWatch::paths() const
{
    QStringList files;
    QStringList folders;
    for (const QFileSystemWatcher *watcher : m_watchers) {
        files += watcher->files();
        folders += watcher->directories();
    }
    return files + folders;
}

} // namespace iw::desktop::shell
