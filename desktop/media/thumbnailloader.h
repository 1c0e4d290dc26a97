#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QFutureWatcher>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QImage>

class QThreadPool;

namespace iw::desktop::media {

// A picture file read down to a thumbnail, with the file's size and time so a
// later request can tell whether the file changed.
struct Thumbnail
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    // Null when the file is missing or cannot be decoded.
    QImage image;
    // True when the file matched the stamp the request already knew, so no
    // picture was decoded and `image` is null.
    bool unchanged = false;
};

// Reads a file into a thumbnail no larger than `edge` pixels on its longer
// side; `known` (may be null) is the caller's earlier result, which makes the
// read a stat only when the file has not changed since. Any thread.
Thumbnail readThumbnail(const QString &path, int edge, const Thumbnail *known);

// Makes thumbnails of picture files on a pool of its own and keeps them
// for the life of the loader, so that rebuilding a grid shows the pictures it
// has seen at once. A request replaces the one before (whose results that
// have not arrived yet are dropped). Lives and signals on the GUI thread; the
// workers touch nothing but the files and their own results.
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit ThumbnailLoader(int edge, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // The thumbnail last made for the absolute path; null when none was made
    // yet or the file could not be read.
    QImage cached(const QString &path) const;
    // Reads the files again on the workers (a file whose size and time are
    // unchanged costs a stat). Each result that differs from the cache comes
    // as thumbnailReady.
    void request(const QStringList &paths);
    void cancel();
    // True from a request until its last result has been delivered.
    bool isRunning() const;

Q_SIGNALS:
    // A new or changed picture (null when the file can no longer be read).
    void thumbnailReady(const QString &path, const QImage &image);
    // The current request has delivered every result.
    void finished();

private:
    void takeResults(int begin, int end);

    int m_edge;
    QHash<QString, Thumbnail> m_cache;
    QFutureWatcher<Thumbnail> *m_watcher = nullptr;
    QThreadPool *m_pool = nullptr;
    bool m_busy = false;
};

} // namespace iw::desktop::media
