#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class QFileSystemWatcher;

namespace iw::desktop::shell {

// The file-system watch on a project's files, for tens of thousands of
// paths. QFileSystemWatcher keeps its paths in lists it searches on every
// add and remove, so one watcher over a large project costs seconds each
// time the watch is renewed; this spreads the paths over watchers of a few
// hundred each and renews only the difference. Each new path costs a system
// call or two, so a long list of new paths is added a slice per turn of the
// event loop, the first slice at once. GUI thread only.
class ProjectWatch : public QObject
{
    Q_OBJECT

public:
    explicit ProjectWatch(QObject *parent = nullptr);
    ~ProjectWatch() override;

    // Watches exactly these paths from now on: those no longer given are
    // let go at once, new ones added (the first slice at once, the rest in
    // later turns of the event loop), the others kept as they are. A path
    // that cannot be watched (gone meanwhile) is left out.
    void setPaths(const QStringList &paths);
    void clear() { setPaths({}); }
    // The watched files, then the watched folders.
    QStringList paths() const;
    // Whether new paths still wait for their turn.
    bool isAdding() const { return !m_queue.isEmpty(); }

Q_SIGNALS:
    // A watched file or folder changed.
    void changed();

private:
    QFileSystemWatcher *watcherWithRoom();
    // Adds the next slice of the queue, and asks for another turn while
    // some are left.
    void addQueued();

    std::vector<QFileSystemWatcher *> m_watchers;
    QHash<QString, QFileSystemWatcher *> m_owner;
    QStringList m_queue;
    qsizetype m_queued = 0;
    bool m_turnAsked = false;
};

} // namespace iw::desktop::shell
