/*
 * Keeps painted pictures by key and copies them onto the painter. A caller can try drawKept()
 * first and fall back to draw(), which paints, shows and keeps a new picture.
 */
#include "desktop/timeline/spritecache.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>

#include <cmath>

namespace iw::desktop::timeline {

bool SpriteCache::suits(const QPainter &painter)
{
    if (!painter.isActive() || !painter.device())
        return false;
    const QTransform transform = painter.deviceTransform();
    // The transform types are ordered by complexity, so this rejects scaling, rotation, shearing
    // and projection.
    if (transform.type() > QTransform::TxTranslate)
        return false;
    const auto whole = [](double value) { return value == std::floor(value); };
    return whole(transform.dx()) && whole(transform.dy())
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

bool SpriteCache::drawKept(QPainter &painter, const SpriteKey &key, const QPoint &topLeft) const
{
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd())
        return false;
    painter.drawImage(topLeft, *found);
    return true;
}

QSize SpriteCache::keptSize(const SpriteKey &key) const
{
    const auto found = m_images.constFind(key);
    return found == m_images.constEnd() ? QSize() : found->size();
}

void SpriteCache::draw(
    QPainter &painter, const SpriteKey &key, const QRect &bounds, const std::function<void(QPainter &)> &paint)
{
    if (bounds.isEmpty())
        return;
    // Empties the whole cache when it is full, even if key is already in it, so the count never
    // exceeds a positive capacity.
    if (m_images.size() >= m_capacity)
        m_images.clear();
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Text on the image must come out at the size it has on the device.
    const QPaintDevice *device = painter.device();
    // Converts dots per inch to dots per metre: 96 / 0.0254 rounds to 3780.
    image.setDotsPerMeterX(qRound(device->logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(device->logicalDpiY() / 0.0254));
    {
        QPainter picture(&image);
        picture.setRenderHints(painter.renderHints());
        picture.setFont(painter.font());
        // Lets paint keep using the caller's coordinates: the top left of bounds lands on the
        // image's pixel (0, 0).
        picture.translate(-bounds.topLeft());
        paint(picture);
    }
    painter.drawImage(bounds.topLeft(), image);
    m_images.insert(key, std::move(image));
}

} // namespace iw::desktop::timeline
