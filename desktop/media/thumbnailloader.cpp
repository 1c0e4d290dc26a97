#include "desktop/media/thumbnailloader.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtGui/QImageReader>

#include <algorithm>
#include <memory>

namespace iw::desktop::media {

Thumbnail readThumbnail(const QString &path, int edge, const Thumbnail *known)
{
    Thumbnail result;
    result.path = path;
    const QFileInfo info(path);
    if (!info.isFile())
        return result;
    result.size = info.size();
    result.modified = info.lastModified();
    if (known && known->size == result.size && known->modified == result.modified) {
        result.unchanged = true;
        return result;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Decoders that can scale while they read (JPEG) do far less work when
    // told the small size up front.
    if (full.isValid() && (full.width() > edge || full.height() > edge))
        reader.setScaledSize(full.scaled(edge, edge, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > edge || image.height() > edge))
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    result.image = std::move(image);
    return result;
}

ThumbnailLoader::ThumbnailLoader(int edge, QObject *parent) : QObject(parent), m_edge(edge)
{
    // Decoding is bulk work: it runs below the GUI thread's priority and
    // leaves it a core, so the window keeps turning while thousands of
    // pictures are read.
    m_pool = new QThreadPool(this);
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
    m_pool->setThreadPriority(QThread::LowPriority);
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancel();
}

QImage ThumbnailLoader::cached(const QString &path) const
{
    const auto found = m_cache.constFind(path);
    return found == m_cache.constEnd() ? QImage() : found->image;
}

void ThumbnailLoader::cancel()
{
    if (!m_watcher)
        return;
    // The old watcher goes with its future: results still on their way to it
    // must not reach a newer request's grid.
    m_watcher->disconnect(this);
    m_watcher->cancel();
    m_watcher->waitForFinished();
    delete m_watcher;
    m_watcher = nullptr;
    m_busy = false;
}

bool ThumbnailLoader::isRunning() const
{
    return m_busy;
}

void ThumbnailLoader::request(const QStringList &paths)
{
    cancel();
    if (paths.isEmpty()) {
        Q_EMIT finished();
        return;
    }
    // The workers get their own copy of what is known, never the live cache.
    auto known = std::make_shared<const QHash<QString, Thumbnail>>(m_cache);
    const int edge = m_edge;
    m_watcher = new QFutureWatcher<Thumbnail>(this);
    connect(m_watcher, &QFutureWatcher<Thumbnail>::resultsReadyAt, this, &ThumbnailLoader::takeResults);
    connect(m_watcher, &QFutureWatcher<Thumbnail>::finished, this, [this] {
        m_busy = false;
        Q_EMIT finished();
    });
    m_busy = true;
    m_watcher->setFuture(QtConcurrent::mapped(m_pool, paths, [known, edge](const QString &path) {
        const auto found = known->constFind(path);
        return readThumbnail(path, edge, found == known->constEnd() ? nullptr : &*found);
    }));
}

void ThumbnailLoader::takeResults(int begin, int end)
{
    for (int index = begin; index < end; ++index) {
        Thumbnail result = m_watcher->resultAt(index);
        if (result.unchanged)
            continue;
        const QString path = result.path;
        const QImage image = result.image;
        m_cache.insert(path, std::move(result));
        Q_EMIT thumbnailReady(path, image);
    }
}

} // namespace iw::desktop::media
