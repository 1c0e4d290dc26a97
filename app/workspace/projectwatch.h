#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace iw::app::workspace {

class Workspace;

// What changed below a watched project folder since the previous look.
struct FolderChanges
{
    // Set when the changes are not known file by file: the first look, a
    // folder added, removed or renamed, a lost notification, a single-file
    // project's file. The caller walks.
    bool anything = false;
    // Otherwise the files (paths relative to the folder) written, added,
    // removed or renamed, in no particular order.
    QStringList files;

    bool none() const { return !anything && files.isEmpty(); }
};

// The watch on a project's files for other programs' saves, shared by the
// window and the MCP server. A folder project is watched through its folders
// (one inotify watch per folder on Linux reports every file in it written in
// place, created, removed or replaced by a rename), renewed by itself when a
// folder is added, removed or renamed; a single-file project through the
// file and its folder, so its re-creation after a delete is seen. Hidden
// names (the save journal, the lock, a save's files on their way in) are
// never part of the project and are left out. Elsewhere than Linux a
// QFileSystemWatcher watches the same paths, which misses a rewrite in place.
//
// It answers two ways. changed() is emitted once per settled burst (no
// further event for settleTime()) that holds an outside change: a burst whose
// files the workspace says are what its own last save wrote is dropped, and
// one that settles while the workspace saves waits for the save to end; so
// the event loop must run. takeChanges() is for a caller without an event
// loop (the server asks before each tool call): what changed since its
// previous call, file by file where that is known. The two do not take from
// each other. Owner's thread only; the workspace must outlive the watch or be
// replaced (watch(nullptr) lets go) before it goes.
class ProjectWatch : public QObject
{
    Q_OBJECT

public:
    explicit ProjectWatch(QObject *parent = nullptr);
    ~ProjectWatch() override;

    // Watches the workspace's save location from now on (nothing when null
    // or never saved), its folders listed here. Watching the same location
    // again only renews the list of folders: what was seen stays to be told.
    void watch(const Workspace *workspace);
    // The same with the folder project's folders listed beforehand (by
    // filestore::watchPaths, on a worker); a single-file project ignores them.
    void watch(const Workspace *workspace, const QStringList &folders);
    void clear() { watch(nullptr); }
    // The watched paths (absolute), in no particular order.
    QStringList paths() const;

    std::chrono::milliseconds settleTime() const;
    void setSettleTime(std::chrono::milliseconds time);

    // The changes seen since the previous call; the first call after watch()
    // answers "anything", which covers what changed before the watch was
    // set. The answer is consumed: call markPending() when the changes it
    // announced could not be adopted, so the next call walks again.
    FolderChanges takeChanges();
    void markPending() { m_pending.anything = true; }

Q_SIGNALS:
    // Another program changed the project; the burst has settled.
    void changed();

private:
    struct Burst
    {
        bool anything = false;
        QSet<QString> files;
    };

    void setPaths(const QStringList &paths);
    void listFolders();
    void readEvents();
    void noteFile(const QString &relative);
    void noteAnything();
    void startSettling();
    void settle();

    const Workspace *m_workspace = nullptr;
    QString m_root;
    // The single-file project's file name in m_root; empty for a folder.
    QString m_bundleName;
    // Set when a path could not be watched: only a walk can tell.
    bool m_partial = false;
    Burst m_pending;
    Burst m_burst;
    QTimer *m_settle = nullptr;
#ifdef Q_OS_LINUX
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    // Each watch's path, and back; two paths of one folder (a link) share a
    // watch.
    QHash<QString, int> m_watchOf;
    QMultiHash<int, QString> m_pathsOf;
#else
    QFileSystemWatcher *m_watcher = nullptr;
#endif
};

} // namespace iw::app::workspace
