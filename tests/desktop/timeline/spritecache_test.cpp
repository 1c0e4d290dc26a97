/*
 * Checks a cache that draws a small picture once and then copies it, by comparing the result with
 * drawing the picture in place every time. painted() renders one piece at several places either
 * way, and the first test compares the two images. The other tests pin which painter states
 * suits() accepts and what the cache keeps once it is full. The calling order is the same
 * throughout: ask suits(), try drawKept(), and call draw() when that returns false.
 */
#include "desktop/timeline/spritecache.h"

#include "support/imagecompare.h"

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace spritecachetest {

using iw::desktop::timeline::SpriteCache;
using iw::desktop::timeline::SpriteKey;
using iw::test::largestChannelDifference;

// A background that is not flat, so that blending over it is checked too.
QImage backdrop()
{
    // Every pixel is opaque, so the premultiplied format stores the colours unchanged.
    QImage image(QSize(120, 60), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        // Each channel repeats at its own pace, so a copy that lands a pixel off blends with
        // different colours. At (10, 8) the pixel is red 220, green 160 and blue 222.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(200 + (x * 7) % 50, 120 + (y * 5) % 70, 240 - (x + y) % 90));
    }
    return image;
}

// Pieces as the timeline draws them, each placed by its top left corner.
using Piece = std::function<void(QPainter &, const QPoint &)>;

void eventBox(QPainter &painter, const QPoint &at)
{
    const QRect r(at, QSize(62, 19));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(74, 158, 218));
    painter.drawRoundedRect(r, 4.0, 4.0);
    painter.setBrush(Qt::white);
    // Centres the glyph in the 19 pixel box: the centre row is top + 9, so the glyph starts at top
    // + 5 and ends at top + 14, leaving 5 pixels on either side.
    const QRectF g(r.left() + 4, r.center().y() + 0.5 - 4.5, 9, 9);
    painter.drawPolygon(QPolygonF({ g.topLeft(), g.topRight(), QPointF(g.center().x(), g.bottom()) }));
    painter.setPen(Qt::white);
    painter.drawText(QRect(r.left() + 17, r.top(), 40, 19), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ag 17"));
    // The pen is 2 wide and centred on the edge, so the outline reaches 1 pixel outside the box.
    // The bounds given to the cache must leave room for it.
    painter.setPen(QPen(QColor(224, 83, 63), 2.0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, 3.0, 3.0);
}

void translucentChip(QPainter &painter, const QPoint &at)
{
    const QRect chip(at, QSize(48, 18));
    painter.setPen(QPen(QColor(40, 90, 220, 140), 1.0));
    // The fill lets the backdrop through, so a kept picture must keep its alpha and not the
    // colours under the first place.
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRoundedRect(chip, 4.0, 4.0);
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(chip, Qt::AlignCenter, QStringLiteral("3 more"));
}

void bareText(QPainter &painter, const QPoint &at)
{
    painter.setPen(QColor(30, 30, 30));
    // The point is the left end of the text's baseline, not its top, hence 14 pixels down.
    painter.drawText(at + QPoint(2, 14), QStringLiteral("Timeline 12"));
}

// The piece at each place over the backdrop, on a painter moved and clipped
// as a view's is: drawn in place, or through a cache, where the first place
// draws the picture anew and the others copy the kept one.
QImage painted(const Piece &piece, const QPoint &offset, const std::vector<QPoint> &places, bool throughCache)
{
    QImage image = backdrop();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(offset);
    // The clip is set after the move, so the offset is taken off again. With offset (3, -2) the
    // corner is (1, 6) here and lands on pixel (4, 4), as it does without an offset.
    painter.setClipRect(QRect(-offset + QPoint(4, 4), QSize(100, 48)));
    if (!throughCache) {
        for (const QPoint &at : places)
            piece(painter, at);
        return image;
    }
    EXPECT_TRUE(SpriteCache::suits(painter));
    SpriteCache cache(16);
    // One key for all places: the key says what the picture shows, not where it goes.
    const SpriteKey key { 7, 1 };
    for (const QPoint &at : places) {
        // Starts 2 pixels above and left of the piece to hold its outline and soft edges. For the
        // place (10, 8) the bounds start at (8, 6).
        const QRect bounds(at - QPoint(2, 2), QSize(100, 24));
        // drawKept() takes the corner of the bounds, not of the piece, so that copies keep the
        // same margin. The piece is drawn in the view's own coordinates in both calls.
        if (!cache.drawKept(painter, key, bounds.topLeft()))
            cache.draw(painter, key, bounds, [&](QPainter &target) { piece(target, at); });
    }
    // Four places but one key, so one picture.
    EXPECT_EQ(cache.size(), 1);
    return image;
}

// A copied piece stands in for drawing it in place: the same pixels, up to
// the rounding of 8-bit blending, wherever it is copied to and however the
// painter is moved by whole pixels or clipped.
TEST(SpriteCache, CopiesLookAsIfEachPieceWereDrawnInPlace)
{
    struct Case
    {
        const char *name;
        Piece piece;
    };
    const Case cases[] = {
        { "opaque box with glyph, label and dashed outline", eventBox },
        { "translucent chip with outline and text", translucentChip },
        { "text alone on a clear picture", bareText },
    };
    // The first place lies wholly inside the clip, and its picture serves the rest. The last two
    // are cut at the left and at the top.
    const std::vector<QPoint> places { { 10, 8 }, { 40, 30 }, { -20, 20 }, { 70, -6 } };
    for (const Case &c : cases) {
        for (const QPoint offset : { QPoint(0, 0), QPoint(3, -2) }) {
            const QImage direct = painted(c.piece, offset, places, false);
            const QImage cached = painted(c.piece, offset, places, true);
            EXPECT_LE(largestChannelDifference(direct, cached), 2) << c.name;
            // Guards against two images that agree only because nothing was drawn.
            EXPECT_NE(direct, backdrop()) << c.name;
        }
    }
}

TEST(SpriteCache, OnlyWholePixelMovesAtFullOpacityBlendingOverSuit)
{
    struct Case
    {
        const char *name;
        std::function<void(QPainter &)> set;
        bool suits;
    };
    // Two cases are plain moves: (5, -3) keeps pixels on the grid and suits, while half a pixel
    // would need the picture drawn differently and does not.
    const Case cases[] = {
        { "untouched", [](QPainter &) {}, true },
        { "moved by whole pixels", [](QPainter &p) { p.translate(5, -3); }, true },
        { "moved by half a pixel", [](QPainter &p) { p.translate(0.5, 0); }, false },
        { "scaled", [](QPainter &p) { p.scale(2, 2); }, false },
        { "rotated", [](QPainter &p) { p.rotate(10); }, false },
        { "translucent", [](QPainter &p) { p.setOpacity(0.5); }, false },
        { "copying source", [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Source); }, false },
    };
    for (const Case &c : cases) {
        // A new painter for each case, since the settings would otherwise pile up.
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        c.set(painter);
        EXPECT_EQ(SpriteCache::suits(painter), c.suits) << c.name;
    }
}

TEST(SpriteCache, KeepsPicturesByKeyAndStartsAfreshWhenFull)
{
    QImage image = backdrop();
    QPainter painter(&image);
    SpriteCache cache(2);
    const auto fill = [](QPainter &target) { target.fillRect(QRect(0, 0, 4, 4), Qt::red); };
    EXPECT_FALSE(cache.drawKept(painter, { 1, 0 }, QPoint()));
    cache.draw(painter, { 1, 0 }, QRect(0, 0, 4, 4), fill);
    // Differs from the first key only in its second number and is one pixel taller, so keptSize()
    // can tell which picture it found.
    cache.draw(painter, { 1, 1 }, QRect(0, 0, 4, 5), fill);
    EXPECT_TRUE(cache.drawKept(painter, { 1, 0 }, QPoint()));
    EXPECT_EQ(cache.keptSize({ 1, 1 }), QSize(4, 5));
    // A third key in a cache of two drops both kept pictures before storing its own, so the size
    // is 1. Even { 1, 0 }, copied just above, is gone: recent use does not save a picture.
    cache.draw(painter, { 2, 0 }, QRect(0, 0, 4, 4), fill);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_FALSE(cache.drawKept(painter, { 1, 0 }, QPoint()));
    EXPECT_TRUE(cache.drawKept(painter, { 2, 0 }, QPoint()));
}

} // namespace spritecachetest
