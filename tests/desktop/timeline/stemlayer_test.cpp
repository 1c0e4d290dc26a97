#include "desktop/timeline/stemlayer.h"

#include "support/imagecompare.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPicture>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

using iw::test::largestChannelDifference;

using iw::desktop::timeline::StemLayer;

struct Shape
{
    bool bar = false;
    QRect rect; // a bar, or the stem from (left, top) to (left, bottom + 1)
    QColor colour;
    bool reversed = false; // a stem drawn from its bottom up
};

Shape stem(int x, int y1, int y2, QColor colour, bool reversed = false)
{
    return { false, QRect(QPoint(x, y1), QPoint(x, y2 - 1)), colour, reversed };
}

Shape bar(const QRect &rect, QColor colour)
{
    return { true, rect, colour, false };
}

// A background that is not flat, so that blending over it is checked too.
QImage backdrop(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(200 + (x * 7) % 50, 180 + (y * 5) % 70, 240 - (x + y) % 40));
    }
    return image;
}

QImage drawnDirectly(
    const std::vector<Shape> &shapes, const QRect &area, const QPoint &offset, const QSize &size = QSize(80, 60))
{
    QImage image = backdrop(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(offset);
    painter.setClipRect(area);
    for (const Shape &shape : shapes) {
        if (shape.bar) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(shape.colour);
            painter.drawRoundedRect(shape.rect, 2.0, 2.0);
        } else {
            painter.setPen(QPen(shape.colour, 1.0));
            const QLine line(shape.rect.left(), shape.rect.top(), shape.rect.left(), shape.rect.bottom() + 1);
            painter.drawLine(shape.reversed ? QLine(line.p2(), line.p1()) : line);
        }
    }
    return image;
}

QImage drawnThroughLayer(
    const std::vector<Shape> &shapes, const QRect &area, const QPoint &offset, const QSize &size = QSize(80, 60))
{
    QImage image = backdrop(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(offset);
    EXPECT_TRUE(StemLayer::suits(painter));
    StemLayer layer;
    layer.begin(area);
    for (const Shape &shape : shapes) {
        if (shape.bar) {
            layer.addBar(shape.rect, shape.colour);
        } else {
            const int y1 = shape.rect.top();
            const int y2 = shape.rect.bottom() + 1;
            layer.addStem(shape.rect.left(), shape.reversed ? y2 : y1, shape.reversed ? y1 : y2, shape.colour);
        }
    }
    layer.flush(painter);
    EXPECT_TRUE(layer.isEmpty());
    return image;
}

// The layer stands in for drawing the shapes one by one, so it must give
// the same picture: the same pixels covered, in the same order, up to the
// rounding of 8-bit blending.
TEST(StemLayer, GivesThePictureOfDrawingEachShapeInTurn)
{
    const QColor red(224, 83, 63, 110);
    const QColor blue(40, 90, 220, 180);
    const QColor green(30, 170, 80, 110);
    std::vector<Shape> barSizes;
    for (int height : { 3, 6, 16 }) {
        for (int width = 1; width <= 8; ++width)
            barSizes.push_back(bar(QRect(2 + width * (width + 1) / 2 + width, 2 + height * 2, width, height), blue));
    }
    std::vector<Shape> crowd;
    std::mt19937 random(5);
    for (int i = 0; i < 60; ++i) {
        const int x = int(random() % 76) + 2;
        int y = int(random() % 50) + 2;
        if (y == 30)
            y = 31; // a stem of no length is the caller's to draw
        if (i % 3 == 0)
            crowd.push_back(bar(QRect(x, y, int(random() % 20) + 1, 6), QColor::fromHsv(i * 6, 200, 200, 180)));
        else
            crowd.push_back(stem(x, y, 30, QColor::fromHsv(i * 6, 200, 200, 110), i % 2 == 0));
    }
    // Many translucent shapes piled on one column, the lower ones changing
    // under the upper ones row after row, as where the stems of many lanes
    // cross the span bars near the axis.
    std::vector<Shape> pile;
    for (int i = 0; i < 48; ++i) {
        const QColor colour = QColor::fromHsv(i * 7 % 360, 180, 220, i % 4 == 0 ? 180 : 110);
        if (i % 4 == 0)
            pile.push_back(bar(QRect(30 + i % 3, 30 + i % 20, 3 + i % 5, 6), colour));
        else
            pile.push_back(stem(32 + i % 2, (i * 11) % 28 + 1, 58 - (i * 5) % 9, colour, i % 3 == 0));
    }
    struct Case
    {
        const char *name;
        std::vector<Shape> shapes;
        QRect area;
        QPoint offset;
    };
    const QRect whole(0, 0, 80, 60);
    const Case cases[] = {
        { "one stem", { stem(10, 5, 40, red) }, whole, {} },
        { "a stem drawn upwards", { stem(10, 5, 40, red, true) }, whole, {} },
        { "a stem one pixel long", { stem(10, 20, 21, red) }, whole, {} },
        { "stems cut by the area at the top and bottom", { stem(10, 0, 59, red), stem(20, 15, 45, green) },
            QRect(0, 20, 80, 20), {} },
        { "a stem on the area's left edge", { stem(30, 5, 40, red) }, QRect(30, 0, 50, 60), {} },
        { "bars of every corner shape", barSizes, whole, {} },
        { "a bar far wider than the area", { bar(QRect(-100000, 20, 200000, 6), blue) }, QRect(10, 0, 60, 60), {} },
        { "stems over and under bars in turn",
            { bar(QRect(5, 20, 30, 6), blue), stem(10, 5, 40, red), stem(10, 10, 30, green),
                bar(QRect(8, 24, 30, 6), green), stem(9, 0, 50, red) },
            whole, {} },
        { "a crowd of overlapping shapes", crowd, whole, {} },
        { "a deep pile on one column", pile, whole, {} },
        { "a painter moved by whole pixels", { bar(QRect(5, 20, 30, 6), blue), stem(10, 5, 40, red) },
            QRect(0, 0, 60, 40), QPoint(7, -3) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage direct = drawnDirectly(c.shapes, c.area, c.offset);
        const QImage layered = drawnThroughLayer(c.shapes, c.area, c.offset);
        EXPECT_NE(direct, backdrop(direct.size())) << "the case must draw something";
        EXPECT_LE(largestChannelDifference(direct, layered), 2);
    }

    // Enough shapes for the columns to be shared out between two threads:
    // each column comes out as it does when the quarters of the area are
    // run one after the other, each too small to be shared.
    {
        SCOPED_TRACE("a crowd shared between threads");
        const QSize size(640, 200);
        std::vector<Shape> many;
        std::mt19937 manyRandom(17);
        for (int i = 0; i < 6000; ++i) {
            const int x = int(manyRandom() % 640);
            const int y = int(manyRandom() % 198) + 1;
            const QColor colour = QColor::fromHsv(i * 7 % 360, 200, 200, i % 4 == 0 ? 180 : 110);
            if (i % 4 == 0)
                many.push_back(bar(QRect(x, 90 + i % 5 * 8, int(manyRandom() % 12) + 1, 6), colour));
            else
                many.push_back(stem(x, y == 100 ? 101 : y, 100, colour, i % 2 == 0));
        }
        const QImage shared = drawnThroughLayer(many, QRect(0, 0, 640, 200), {}, size);
        QImage quarters = backdrop(size);
        for (int left = 0; left < 640; left += 160) {
            const QRect quarter(left, 0, 160, 200);
            QPainter(&quarters).drawImage(quarter, drawnThroughLayer(many, quarter, {}, size), quarter);
        }
        EXPECT_TRUE(shared == quarters);
        EXPECT_NE(shared, backdrop(size));
    }

    // The order is kept: the same shapes the other way round differ.
    const std::vector<Shape> stemOverBar { bar(QRect(5, 20, 30, 6), blue), stem(10, 5, 40, red) };
    const std::vector<Shape> barOverStem { stem(10, 5, 40, red), bar(QRect(5, 20, 30, 6), blue) };
    EXPECT_GT(
        largestChannelDifference(drawnThroughLayer(stemOverBar, whole, {}), drawnThroughLayer(barOverStem, whole, {})),
        10);
}

std::vector<Shape> movedBy(std::vector<Shape> shapes, int dx)
{
    for (Shape &shape : shapes)
        shape.rect.translate(dx, 0);
    return shapes;
}

// One run of the shapes through the layer over the backdrop, moved dx from
// the layer's last run when moved is set, cut in two by a flush halfway
// when split is set.
QImage runThrough(
    StemLayer &layer, const std::vector<Shape> &shapes, const QRect &area, std::optional<int> moved, bool split = false)
{
    QImage image = backdrop(QSize(80, 60));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (moved)
        layer.beginMoved(area, *moved);
    else
        layer.begin(area);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape &shape = shapes[i];
        if (shape.bar)
            layer.addBar(shape.rect, shape.colour);
        else
            layer.addStem(shape.rect.left(), shape.rect.top(), shape.rect.bottom() + 1, shape.colour);
        if (split && i == shapes.size() / 2)
            layer.flush(painter);
    }
    layer.flush(painter);
    layer.end();
    return image;
}

// A pan moves the stems and bars by whole pixels; the layer then takes the
// columns it composited last time from its image and composites only the
// new ones. The picture must be the one a run afresh gives, pixel for pixel.
TEST(StemLayer, AMovedRunGivesThePictureOfARunAfresh)
{
    std::vector<Shape> crowd;
    std::mt19937 random(11);
    for (int i = 0; i < 80; ++i) {
        const int x = int(random() % 76) + 2;
        const int y = int(random() % 24) + 2;
        if (i % 4 == 0)
            crowd.push_back(
                bar(QRect(x, 31 + i % 3 * 8, int(random() % 15) + 1, 6), QColor::fromHsv(i * 5, 200, 200, 180)));
        else
            crowd.push_back(stem(x, y, 30, QColor::fromHsv(i * 5, 200, 200, 110)));
    }
    // Stems over every column and the whole height, so that the moved image
    // keeps its rectangle, and one short stem that a move brings in beside
    // the columns it leaves behind.
    const auto fence = [](int shortStemX) {
        std::vector<Shape> shapes;
        for (int x = 1; x <= 80; ++x)
            shapes.push_back(stem(x, 1, 59, QColor::fromHsv(x * 4, 160, 200, 110)));
        shapes.push_back(stem(shortStemX, 40, 45, QColor(224, 83, 63, 110)));
        return shapes;
    };
    struct Case
    {
        const char *name;
        std::vector<Shape> shapes;
        QRect area;
        int dx = 0;
        bool lastSplit = false;
    };
    const QRect whole(0, 0, 80, 60);
    const Case cases[] = {
        { "moved right", crowd, whole, 5 },
        { "moved left", crowd, whole, -7 },
        { "not moved", crowd, whole, 0 },
        { "moved within a smaller area", crowd, QRect(10, 5, 50, 40), 9 },
        { "moved as far as the area is wide", crowd, whole, 80 },
        { "moved further than the area is wide", crowd, QRect(10, 5, 50, 40), -61 },
        { "moved into the area from outside", { stem(-12, 5, 40, QColor(224, 83, 63, 110)) }, whole, 14 },
        { "a bar far wider than the area", { bar(QRect(-100000, 20, 200000, 6), QColor(40, 90, 220, 180)) },
            QRect(10, 0, 60, 60), 4 },
        { "after a run flushed twice", crowd, whole, 5, true },
        { "a full area moved right", fence(-4), whole, 5 },
        { "a full area moved left", fence(84), whole, -5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StemLayer kept;
        (void)runThrough(kept, c.shapes, c.area, std::nullopt, c.lastSplit);
        for (int step = 1; step <= 2; ++step) {
            SCOPED_TRACE(step);
            const std::vector<Shape> moved = movedBy(c.shapes, c.dx * step);
            StemLayer fresh;
            const QImage expected = runThrough(fresh, moved, c.area, std::nullopt);
            EXPECT_TRUE(runThrough(kept, moved, c.area, c.dx) == expected);
            // The moved run's image serves a repaint of the same run.
            QImage again = backdrop(QSize(80, 60));
            {
                QPainter painter(&again);
                painter.setRenderHint(QPainter::Antialiasing, true);
                kept.begin(c.area, true);
                for (const Shape &shape : moved) {
                    if (shape.bar)
                        kept.addBar(shape.rect, shape.colour);
                    else
                        kept.addStem(shape.rect.left(), shape.rect.top(), shape.rect.bottom() + 1, shape.colour);
                }
                kept.flush(painter);
                kept.end();
            }
            EXPECT_TRUE(again == expected);
        }
    }
}

// Boxes filled opaquely after the shapes hide what lies under them, and the
// layer is told so that it can leave those pixels out. The picture with the
// boxes drawn over must be the one drawing everything one by one gives, also
// where shapes change under a box and show again in the gaps beside it, and
// after a move that takes the last run's columns along.
TEST(StemLayer, CoveredPixelsMayBeLeftOutUnderOpaqueBoxes)
{
    const QColor boxColour(70, 130, 200);
    // Rows of boxes two pixels apart, as the lanes stack them, with gaps
    // between neighbours, and boxes too small for their radius.
    std::vector<QRect> boxes;
    for (int row = 0; row < 5; ++row) {
        int x = -6 + row * 3;
        for (int k = 0; x < 86; ++k) {
            const int width = 5 + (row * 7 + k * 11) % 23;
            boxes.push_back(QRect(x, 2 + row * 11, width, 9));
            x += width + 1 + (k + row) % 4;
        }
    }
    boxes.push_back(QRect(40, 57, 3, 3));
    boxes.push_back(QRect(60, 56, 6, 7));
    std::vector<Shape> crowd;
    std::mt19937 random(23);
    for (int i = 0; i < 140; ++i) {
        const int x = int(random() % 80);
        const int y = int(random() % 58) + 1;
        const QColor colour = QColor::fromHsv(i * 5 % 360, 200, 200, i % 3 == 0 ? 180 : 110);
        if (i % 3 == 0)
            crowd.push_back(bar(QRect(x, y, int(random() % 14) + 1, int(random() % 6) + 1), colour));
        else
            crowd.push_back(stem(x, y == 40 ? 41 : y, 40, colour, i % 2 == 0));
    }
    const auto drawBoxes = [&](QImage &image, const QPoint &offset, int dx) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(offset);
        painter.setPen(Qt::NoPen);
        painter.setBrush(boxColour);
        for (const QRect &box : boxes)
            painter.drawRoundedRect(box.translated(dx, 0), 4.0, 4.0);
    };
    const auto throughLayer = [&](StemLayer &layer, const std::vector<Shape> &shapes, const QRect &area,
                                  const QPoint &offset, std::optional<int> moved, int dx) {
        QImage image = backdrop(QSize(80, 60));
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.translate(offset);
            if (moved)
                layer.beginMoved(area, *moved);
            else
                layer.begin(area);
            for (const QRect &box : boxes)
                layer.addCover(box.translated(dx, 0), 4);
            for (const Shape &shape : shapes) {
                if (shape.bar)
                    layer.addBar(shape.rect, shape.colour);
                else
                    layer.addStem(shape.rect.left(), shape.reversed ? shape.rect.bottom() + 1 : shape.rect.top(),
                        shape.reversed ? shape.rect.top() : shape.rect.bottom() + 1, shape.colour);
            }
            layer.flush(painter);
            layer.end();
        }
        drawBoxes(image, offset, dx);
        return image;
    };
    // The pixels claimed as covered are the box colour exactly once the
    // box is drawn, whatever lay below.
    {
        QImage image = backdrop(QSize(80, 60));
        drawBoxes(image, {}, 0);
        for (const QRect &box : boxes) {
            for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), 59); ++y) {
                for (int x = std::max(box.left(), 0); x <= std::min(box.right(), 79); ++x) {
                    const bool inner = (x >= box.left() + 4 && x <= box.right() - 4)
                        || (y >= box.top() + 4 && y <= box.bottom() - 4);
                    if (inner) {
                        ASSERT_EQ(image.pixel(x, y), boxColour.rgba()) << x << "," << y;
                    }
                }
            }
        }
    }
    struct Case
    {
        const char *name;
        QRect area;
        QPoint offset;
    };
    const Case cases[] = {
        { "the whole image", QRect(0, 0, 80, 60), {} },
        { "a smaller area", QRect(7, 4, 60, 45), {} },
        { "a painter moved by whole pixels", QRect(0, 0, 70, 55), QPoint(5, 3) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage direct = drawnDirectly(crowd, c.area, c.offset);
        drawBoxes(direct, c.offset, 0);
        StemLayer layer;
        EXPECT_LE(largestChannelDifference(direct, throughLayer(layer, crowd, c.area, c.offset, std::nullopt, 0)), 2);
        for (const int dx : { 6, -4 }) {
            SCOPED_TRACE(dx);
            const std::vector<Shape> moved = movedBy(crowd, dx);
            QImage expected = drawnDirectly(moved, c.area, c.offset);
            drawBoxes(expected, c.offset, dx);
            StemLayer kept;
            (void)throughLayer(kept, crowd, c.area, c.offset, std::nullopt, 0);
            EXPECT_LE(largestChannelDifference(expected, throughLayer(kept, moved, c.area, c.offset, dx, dx)), 2);
        }
    }
}

TEST(StemLayer, SuitsOnlyPaintersThatDrawAsItDoes)
{
    struct Case
    {
        const char *name;
        std::function<bool()> suits;
        bool expected;
    };
    const auto onImage = [](const std::function<void(QPainter &)> &setUp, qreal ratio = 1.0) {
        return [setUp, ratio] {
            QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            setUp(painter);
            return StemLayer::suits(painter);
        };
    };
    const Case cases[] = {
        { "an antialiasing image painter", onImage([](QPainter &) {}), true },
        { "moved by whole pixels", onImage([](QPainter &p) { p.translate(12, -4); }), true },
        { "without antialiasing", onImage([](QPainter &p) { p.setRenderHint(QPainter::Antialiasing, false); }), false },
        { "moved by half a pixel", onImage([](QPainter &p) { p.translate(0.5, 0); }), false },
        { "scaled", onImage([](QPainter &p) { p.scale(2, 2); }), false },
        { "translucent", onImage([](QPainter &p) { p.setOpacity(0.5); }), false },
        { "another composition", onImage([](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }),
            false },
        { "a device pixel ratio of 2", onImage([](QPainter &) {}, 2.0), false },
        { "a recorded picture",
            [] {
                QPicture picture;
                QPainter painter(&picture);
                painter.setRenderHint(QPainter::Antialiasing, true);
                return StemLayer::suits(painter);
            },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.suits(), c.expected);
    }
}

} // namespace
