#pragma once

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <functional>

class QPainter;

namespace iw::desktop::timeline {

// Which kept picture: two numbers the owner packs as it likes.
struct SpriteKey
{
    quint64 first = 0;
    quint64 second = 0;

    friend bool operator==(const SpriteKey &, const SpriteKey &) = default;
};

inline size_t qHash(const SpriteKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.first, key.second);
}

// Small pieces of the timeline that look the same from one frame to the
// next (event boxes, chips, the legend, lane names) are drawn once into
// images of their own and copied on later frames: a copy costs a fraction of
// rasterising their rounded outlines and text again. A piece is drawn on a
// clear image and the copy blended over what lies beneath, which gives the
// picture of drawing it in place up to 8-bit rounding, as long as the
// painter moves the piece only by whole pixels.
//
// The owner clears the cache whenever anything a piece was drawn from
// changes other than what its key holds.
class SpriteCache
{
public:
    // More pictures than this and the cache starts afresh.
    explicit SpriteCache(qsizetype capacity) : m_capacity(capacity) { }

    // Whether copies look as if drawn in place on this painter: it maps to
    // its device by whole-pixel moves only, blends source over at full
    // opacity.
    static bool suits(const QPainter &painter);

    // Draws the picture kept under key with the top left of its bounds at
    // topLeft; false, drawing nothing, when none is kept.
    bool drawKept(QPainter &painter, const SpriteKey &key, const QPoint &topLeft) const;
    // Draws what paint draws inside bounds (in the painter's coordinates),
    // through a new picture kept under key; paint gets a painter with the
    // font and render hints of painter.
    void draw(
        QPainter &painter, const SpriteKey &key, const QRect &bounds, const std::function<void(QPainter &)> &paint);
    // The kept picture's size, or an empty one.
    QSize keptSize(const SpriteKey &key) const;

    void clear() { m_images.clear(); }
    qsizetype size() const { return m_images.size(); }

private:
    QHash<SpriteKey, QImage> m_images;
    qsizetype m_capacity = 0;
};

} // namespace iw::desktop::timeline
