/*
 * Checks what the card painting functions draw by giving them a paint device that keeps a list of
 * drawing calls instead of pixels. record() runs a paint callback through a QPainter on a
 * RecordingDevice; the painter reports its state to RecordingEngine before the shapes and text
 * that use it, and the engine stores each shape with the pen, brush and antialiasing flag it last
 * heard of. The tests then compare the two lists with the colours of cardPalette() and with
 * rectangles worked out from the card.
 */
#include "desktop/theme/cardpainter.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QTextItem>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace iw::desktop::theme;

// What a painter was asked to draw: each path with the pen and brush of the
// moment, and each run of text with its font weight, colour and place.
struct DrawnPath
{
    QPen pen;
    QBrush brush;
    QRectF bounds;
    bool antialiased;
};
struct DrawnText
{
    QString text;
    int weight;
    QColor colour;
    QPointF position;
};

// It claims every paint feature, so that QPainter hands shapes over as they are instead of
// emulating what an engine cannot do.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // QPainter flags what changed since the last report. A value that is not flagged keeps its
    // last setting, which is why the members live on between drawing calls.
    void updateState(const QPaintEngineState &changed) override
    {
        if (changed.state() & QPaintEngine::DirtyPen)
            m_pen = changed.pen();
        if (changed.state() & QPaintEngine::DirtyBrush)
            m_brush = changed.brush();
        if (changed.state() & QPaintEngine::DirtyFont)
            m_font = changed.font();
        if (changed.state() & QPaintEngine::DirtyHints)
            m_antialiased = changed.renderHints().testFlag(QPainter::Antialiasing);
    }
    void drawPath(const QPainterPath &path) override
    {
        paths.push_back({ m_pen, m_brush, path.boundingRect(), m_antialiased });
    }
    // A shape may reach the engine as a polygon rather than a path. Both go into the same list, so
    // a test can count shapes without caring which way they came.
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon.append(points[i]);
        paths.push_back({ m_pen, m_brush, polygon.boundingRect(), m_antialiased });
    }
    // The point is the left end of the text's baseline, not its top corner, and text takes its
    // colour from the pen.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts.push_back({ item.text(), item.font().weight(), m_pen.color(), p });
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnPath> paths;
    std::vector<DrawnText> texts;

private:
    bool m_antialiased = false;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const in QPaintDevice and yet has to give out an engine
    // that can be written to.
    mutable RecordingEngine engine;

protected:
    // A surface of 1000 by 1000 at 96 dots per inch, larger than the cards drawn here. The 10
    // point font of record() is then about 13 pixels high (10 * 96 / 72).
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the ratio times this factor, so the bare factor means a ratio of
            // 1, in agreement with the case above.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }
};

// Each role has a colour of its own, so a colour found in a recorded call tells which role it was
// taken from.
QPalette cardPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(0xfa, 0xf7, 0xf0));
    palette.setColor(QPalette::Mid, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x60, 0xc0));
    palette.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
    palette.setColor(QPalette::PlaceholderText, QColor(0x70, 0x70, 0x70));
    return palette;
}

struct Painted
{
    std::vector<DrawnPath> paths;
    std::vector<DrawnText> texts;
};

template <typename Paint> Painted record(Paint paint)
{
    RecordingDevice device;
    {
        // The inner block ends the painter before the lists are read and before the device it
        // paints on goes away.
        QPainter painter(&device);
        // The font starts at normal weight, so a bold run can come only from the code under test.
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        paint(painter);
    }
    return { device.engine.paths, device.engine.texts };
}

// The runs of text drawn, joined by spaces (text wraps into runs per line).
QString joined(const std::vector<DrawnText> &texts, int weight)
{
    QStringList words;
    for (const DrawnText &text : texts) {
        if (text.weight == weight)
            words.append(text.text.trimmed());
    }
    return words.join(QLatin1Char(' '));
}

TEST(CardPainter, FrameBorderFollowsTheSelection)
{
    const QRectF card(0, 0, 200, 120);
    struct Row
    {
        const char *name;
        bool selected;
        QColor colour;
        qreal width;
    };
    const Row rows[] = {
        { "unselected", false, cardPalette().color(QPalette::Mid), 1.0 },
        { "selected", true, cardPalette().color(QPalette::Highlight), 2.0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Painted painted = record([&](QPainter &p) { paintCardFrame(p, card, cardPalette(), row.selected); });
        // Fill and border have to come from one drawing call: a separate fill would add a second
        // path.
        ASSERT_EQ(painted.paths.size(), 1u);
        // The recorded bounds leave out the pen's width, so both rows expect (1, 1, 198, 118). The
        // pen of width 2 reaches 1 beyond that line, just to the card's edge.
        const DrawnPath &frame = painted.paths.front();
        EXPECT_EQ(frame.pen.color(), row.colour);
        EXPECT_EQ(frame.pen.widthF(), row.width);
        EXPECT_EQ(frame.brush.color(), cardPalette().color(QPalette::Base));
        // The rounded rectangle lies one unit inside the card.
        EXPECT_EQ(frame.bounds, card.adjusted(1, 1, -1, -1));
        EXPECT_TRUE(frame.antialiased);
    }
}

TEST(CardPainter, TitleAloneIsCentredAndABodyMovesItToTheTop)
{
    const QRectF card(0, 0, 240, 160);
    const QRectF content = cardContentRect(card);
    // A margin of 10 on each side: 240 - 20 = 220 wide and 160 - 20 = 140 high.
    EXPECT_EQ(content, QRectF(10, 10, 220, 140));

    // A body of nothing but white space has to count as no body, so the title is still centred.
    const Painted alone = record([&](QPainter &p) {
        paintCard(p, card, cardPalette(), QStringLiteral("The Vault"), QStringLiteral("   \n "), false);
    });
    ASSERT_EQ(alone.texts.size(), 1u);
    EXPECT_EQ(alone.texts.front().text, QStringLiteral("The Vault"));
    EXPECT_EQ(alone.texts.front().weight, int(QFont::Bold));
    EXPECT_EQ(alone.texts.front().colour, cardPalette().color(QPalette::Text));
    // Vertically centred: the baseline lies in the lower half of the content,
    // well below its top.
    EXPECT_GT(alone.texts.front().position.y(), content.center().y());
    EXPECT_LT(alone.texts.front().position.y(), content.bottom());

    const Painted withBody = record([&](QPainter &p) {
        paintCard(
            p, card, cardPalette(), QStringLiteral("The Vault"), QStringLiteral("  Wren finds the map.  "), false);
    });
    EXPECT_EQ(joined(withBody.texts, int(QFont::Bold)), QStringLiteral("The Vault"));
    // joined() trims each run, so the spaces around the body make no difference to this
    // comparison.
    EXPECT_EQ(joined(withBody.texts, int(QFont::Normal)), QStringLiteral("Wren finds the map."));
    // The content runs from y = 10 to 150 with its middle at 80: the title's baseline, below 80
    // when it stood alone, now has to lie above it.
    for (const DrawnText &text : withBody.texts) {
        if (text.weight == int(QFont::Bold)) {
            EXPECT_LT(text.position.y(), content.center().y());
        } else {
            EXPECT_EQ(text.colour, cardPalette().color(QPalette::PlaceholderText));
        }
    }
}

TEST(CardPainter, TooLittleRoomDropsTheBodyOrAllText)
{
    // Lower than one line of the title: the title only, no body.
    const Painted low = record([&](QPainter &p) {
        // paintCardText() is called directly, so the 6 units of height are not reduced by the
        // card's margin first.
        paintCardText(p, QRectF(0, 0, 200, 6), cardPalette(), QStringLiteral("Title"), QStringLiteral("Body"));
    });
    EXPECT_EQ(joined(low.texts, int(QFont::Normal)), QString());

    // A card 20 wide has a content rectangle of no width: no text at all.
    const Painted narrow = record([&](QPainter &p) {
        paintCard(p, QRectF(0, 0, 20, 100), cardPalette(), QStringLiteral("Title"), QStringLiteral("Body"), false);
    });
    EXPECT_TRUE(narrow.texts.empty());
    // The frame is still drawn when there is no room for text.
    EXPECT_EQ(narrow.paths.size(), 1u);
}

} // namespace
