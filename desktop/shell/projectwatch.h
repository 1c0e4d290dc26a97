#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QFileSystemWatcher;
class QSocketNotifier;

namespace iw::desktop::shell {

// The file-system watch on a project: its folders, not its files. On Linux
// one inotify watch per folder reports every file in it that is written in
// place, created, removed or replaced by a rename, so a project of tens of
// thousands of files needs only a watch per folder (a few, or some hundreds)
// and renewing the watch costs a system call per new folder. Elsewhere a
// QFileSystemWatcher watches the same paths, which sees files added, removed
// and replaced (as every save of ours and of the server replaces them) but
// not a rewrite in place. A file's path may be given too; its own changes
// are then reported as well. GUI thread only.
class ProjectWatch : public QObject
{
    Q_OBJECT

public:
    explicit ProjectWatch(QObject *parent = nullptr);
    ~ProjectWatch() override;

    // Watches exactly these paths from now on: those no longer given are
    // let go, new ones added, the others kept as they are. A path that
    // cannot be watched (gone meanwhile) is left out.
    void setPaths(const QStringList &paths);
    void clear() { setPaths({}); }
    // The watched paths, in no particular order.
    QStringList paths() const;

Q_SIGNALS:
    // Something in a watched folder, or a watched file, changed.
    void changed();

private:
#ifdef Q_OS_LINUX
    void readEvents();
    // Lets go of a watch the kernel dropped.
    void forget(int watch);

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    // Path to its watch descriptor, and back; two paths of one folder (a
    // link) share a descriptor.
    QHash<QString, int> m_watchOf;
    QMultiHash<int, QString> m_pathsOf;
#else
    QFileSystemWatcher *m_watcher = nullptr;
#endif
};

} // namespace iw::desktop::shell
