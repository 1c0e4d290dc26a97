/*
 * Draws the program's icons as vectors in colours taken from the current palette. themedIcon wraps
 * an id in an engine; asked for a pixmap, the engine picks the colour for the mode and state, then
 * finds the picture in its cache or has paintThemedIcon draw it. That function shrinks the
 * rectangle to a drawing area and picks one of three drawing functions by the id's range. Their
 * cases place shapes at fractions of the area, so one drawing serves different sizes. The helpers
 * stroke and filled set the pen and brush for what is drawn next, so the order of calls matters.
 */
#include "desktop/theme/themedicons.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace iw::desktop::theme {

namespace {

// Tool bars, menus and panels ask for an icon's pixmap at every repaint (an
// undo repaints the tool bar's undo and redo buttons, a disabled one in
// another mode): each drawing is kept per size, mode, state and pixel ratio
// and drawn again only when the palette colour it was drawn in or the
// application font (the letter icons) changed. Drawing the vectors costs
// far more than looking the pixmap up.
class ThemedIconEngine final : public QIconEngine
{
public:
    explicit ThemedIconEngine(std::uint32_t id) : m_id(id) { }
    ~ThemedIconEngine() override = default;

    // Draws straight onto the painter and leaves the cache alone.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        paintThemedIcon(*painter, QRectF(rect), themedIconColour(mode, state), m_id);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A scale of 1.0 is part of the key, so these pixmaps share the cache with the scaled
        // ones.
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels; the pixmap carries the scale as its pixel
    // ratio, so that QIcon need not copy it to set the ratio.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Asking for the colour on each call is how a change of theme is noticed; nothing has to
        // tell the engine about it.
        const QColor colour = themedIconColour(mode, state);
        const QFont font = QApplication::font();
        if (font != m_font) {
            // The letter icons are drawn in the application font.
            m_cache.clear();
            m_font = font;
        }
        const Key key { size, mode, state, scale };
        for (Drawn &drawn : m_cache) {
            if (drawn.key == key) {
                if (drawn.colour != colour) {
                    // The theme changed: every drawing is of another colour.
                    m_cache.clear();
                    // Clearing the vector ends the life of the entry the loop stands on, so the
                    // loop must not go on. The pixmap is then drawn as if it had not been found.
                    break;
                }
                return drawn.pixmap;
            }
        }
        QPixmap pixmap(size);
        // A new pixmap starts with undefined contents, and the drawings cover only part of it.
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is changed and copied below.
            QPainter painter(&pixmap);
            paintThemedIcon(painter, QRectF(0, 0, size.width(), size.height()), colour, m_id);
        }
        // Set after drawing: until here the painter works in device pixels, which is the unit of
        // size. A 48 pixel pixmap with scale 2 then shows as 24.
        pixmap.setDevicePixelRatio(scale);
        // A widget scaled through many sizes (a zoomed view) does not grow
        // the cache without end.
        if (m_cache.size() >= kCacheEntries)
            m_cache.clear();
        m_cache.push_back({ key, colour, pixmap });
        return pixmap;
    }

    // The copy starts with an empty cache; the id alone decides what it draws.
    QIconEngine *clone() const override { return new ThemedIconEngine(m_id); }

private:
    struct Key
    {
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        qreal scale;

        friend bool operator==(const Key &, const Key &) = default;
    };
    // The colour stays out of the key on purpose of the search: a key found with another colour
    // shows that the palette changed, where a key holding the colour would just miss and leave the
    // old drawing behind.
    struct Drawn
    {
        Key key;
        QColor colour;
        QPixmap pixmap;
    };
    // The seventeenth different key empties the whole cache and becomes its first entry. The small
    // bound also keeps the linear search short.
    static constexpr std::size_t kCacheEntries = 16;

    std::uint32_t m_id;
    std::vector<Drawn> m_cache;
    // The font the cached drawings were made with; it is compared on each call.
    QFont m_font;
};

// The drawing area and its measures, named as in the drawings below.
struct Area
{
    QRectF r;
    // L, T, Rt and B are the edges, w and h the size, cx and cy the centre. m is the shorter side,
    // used where a shape has to stay round or square in an oblong area.
    qreal L, T, Rt, B, w, h, cx, cy, m;
};

Area areaIn(const QRectF &rect)
{
    const qreal s = std::min(rect.width(), rect.height());
    const qreal inset = 0.16 * s;
    Area a;
    a.r = rect.adjusted(inset, inset, -inset, -inset);
    a.L = a.r.left();
    a.T = a.r.top();
    a.Rt = a.r.right();
    a.B = a.r.bottom();
    a.w = a.r.width();
    a.h = a.r.height();
    a.cx = a.r.center().x();
    a.cy = a.r.center().y();
    a.m = std::min(a.w, a.h);
    return a;
}

// For outlines: with no brush, a closed shape drawn next stays empty. The setting lasts until the
// next helper changes it.
void stroke(QPainter &painter, const QColor &colour, qreal height, qreal factor)
{
    painter.setPen(iconPen(colour, height, factor));
    painter.setBrush(Qt::NoBrush);
}

// For solid shapes: without a pen they keep their exact size, but a line drawn next would not show
// until stroke is called again.
void filled(QPainter &painter, const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
}

void drawText(QPainter &painter, const QRectF &rect, const QColor &colour, const QString &text, qreal pixelSize,
    Qt::Alignment alignment)
{
    QFont font = QApplication::font();
    // Rounded down to whole pixels and held at 1 or more, because a font refuses a pixel size of
    // zero. A wanted 3.26 becomes 3.
    font.setPixelSize(std::max(static_cast<int>(std::floor(pixelSize)), 1));
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(rect, alignment, text);
}

// The x is the same for both scripts; the digit's alignment, top or bottom, tells them apart. The
// two boxes overlap between 0.5 and 0.62 of the width, which the left-aligned x and the centred
// digit allow for.
void drawScript(QPainter &painter, const Area &a, const QColor &colour, Qt::Alignment digitAlignment)
{
    drawText(painter, QRectF(a.L, a.T, 0.62 * a.w, a.h), colour, QStringLiteral("x"), 0.66 * a.h,
        Qt::AlignLeft | Qt::AlignVCenter);
    drawText(painter, QRectF(a.L + 0.5 * a.w, a.T, 0.5 * a.w, a.h), colour, QStringLiteral("2"), 0.44 * a.h,
        Qt::AlignHCenter | digitAlignment);
}

// The letter gets the upper 72 percent and the bar the lowest 14, which leaves a gap of 14 percent
// between them.
void drawTextColour(QPainter &painter, const Area &a, const QColor &colour)
{
    paintIconGlyph(painter, QRectF(a.L, a.T, a.w, 0.72 * a.h), colour, QStringLiteral("A"), false, false, false, false);
    filled(painter, colour);
    painter.drawRoundedRect(QRectF(a.L, a.B - 0.14 * a.h, a.w, 0.14 * a.h), 0.05 * a.h, 0.05 * a.h);
}

void drawListRows(QPainter &painter, const Area &a, const QColor &colour, bool numbered)
{
    const qreal r = a.h / 3;
    for (int i = 0; i < 3; ++i) {
        // Centre of the row: for a height of 18 the rows are 6 high and their centres lie at 3, 9
        // and 15.
        const qreal y = a.T + (i + 0.5) * r;
        if (numbered) {
            drawText(painter, QRectF(a.L, y - r / 2, 0.28 * a.w, r), colour, QString::number(i + 1), 0.9 * r,
                Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            filled(painter, colour);
            painter.drawEllipse(QPointF(a.L + 0.16 * r, y), 0.16 * r, 0.16 * r);
        }
        // Set again in each row, since the marker before it changed the pen.
        stroke(painter, colour, a.h, 0.1);
        painter.drawLine(QPointF(a.L + 0.28 * a.w, y), QPointF(a.Rt, y));
    }
}

void drawIndentLines(QPainter &painter, const Area &a, const QColor &colour)
{
    stroke(painter, colour, a.h, 0.1);
    for (int i = 0; i < 4; ++i) {
        const qreal y = a.T + (i + 0.5) * a.h / 4;
        // The middle two lines start at 0.4 of the width to leave room for the caller's triangle,
        // which is 0.22 wide and spans about their two heights.
        const qreal start = (i == 1 || i == 2) ? a.L + 0.4 * a.w : a.L;
        painter.drawLine(QPointF(start, y), QPointF(a.Rt, y));
    }
}

// Leaves the painter without a pen, so lines after it need a new stroke.
void drawTriangle(QPainter &painter, const QColor &colour, QPointF p0, QPointF p1, QPointF p2)
{
    filled(painter, colour);
    painter.drawPolygon(QPolygonF({ p0, p1, p2 }));
}

// 0 left, 1 centred, 2 right, 3 justified.
void drawAlignment(QPainter &painter, const Area &a, const QColor &colour, int kind)
{
    // Line lengths as shares of the width, top to bottom; a justified paragraph uses full lines
    // instead. Centred, the second line is 0.6 wide and so runs from 0.2 to 0.8.
    static const qreal fractions[] = { 1.0, 0.6, 0.86, 0.5 };
    stroke(painter, colour, a.h, 0.12);
    for (int i = 0; i < 4; ++i) {
        const qreal y = a.T + (i + 0.5) * a.h / 4;
        const qreal length = (kind == 3 ? 1.0 : fractions[i]) * a.w;
        qreal start = a.L;
        if (kind == 1)
            start = a.cx - length / 2;
        else if (kind == 2)
            start = a.Rt - length;
        painter.drawLine(QPointF(start, y), QPointF(start + length, y));
    }
}

void drawTurn(QPainter &painter, const Area &a, const QColor &colour, bool mirrored)
{
    // Measures the fraction from the left edge, or from the right one when mirrored, so a single
    // set of numbers gives both arrows: 0.22 is near the left for undo and equally near the right
    // for redo.
    const auto x = [&a, mirrored](qreal f) { return mirrored ? a.Rt - f * a.w : a.L + f * a.w; };
    stroke(painter, colour, a.h, 0.11);
    QPainterPath curve(QPointF(x(0.74), a.T + 0.76 * a.h));
    curve.cubicTo(
        QPointF(x(0.98), a.T + 0.3 * a.h), QPointF(x(0.42), a.T + 0.12 * a.h), QPointF(x(0.22), a.T + 0.44 * a.h));
    painter.drawPath(curve);
    // The head's first corner is the end point of the curve, which joins the two.
    drawTriangle(painter, colour, QPointF(x(0.22), a.T + 0.44 * a.h), QPointF(x(0.42), a.T + 0.4 * a.h),
        QPointF(x(0.3), a.T + 0.62 * a.h));
}

// signs is 0 for an empty lens, 1 for a minus and 2 for a plus, which is the minus with a second
// line across it. size is the lens's share of the shorter side.
void drawLens(QPainter &painter, const Area &a, const QColor &colour, qreal size, qreal handle, int signs)
{
    const qreal d = size * a.m;
    const QRectF lens(a.L, a.T, d, d);
    const QPointF c = lens.center();
    stroke(painter, colour, a.h, 0.1);
    painter.drawEllipse(lens);
    // The rim crosses the diagonal at about 0.354 of the diameter from the centre on each axis. A
    // handle of 0.36 therefore starts just outside it and one of 0.34 just inside.
    painter.drawLine(c + QPointF(handle * d, handle * d), QPointF(a.Rt, a.B));
    if (signs >= 1)
        painter.drawLine(QPointF(c.x() - 0.22 * d, c.y()), QPointF(c.x() + 0.22 * d, c.y()));
    if (signs >= 2)
        painter.drawLine(QPointF(c.x(), c.y() - 0.22 * d), QPointF(c.x(), c.y() + 0.22 * d));
}

// Draws the first range of ids; one without a case here draws nothing.
void drawFormatting(QPainter &painter, const Area &a, const QColor &colour, std::uint32_t id)
{
    switch (id) {
    case Bold:
        paintIconGlyph(painter, a.r, colour, QStringLiteral("B"), true, false, false, false);
        break;
    case Italic:
        paintIconGlyph(painter, a.r, colour, QStringLiteral("I"), false, true, false, false);
        break;
    case Underline:
        paintIconGlyph(painter, a.r, colour, QStringLiteral("U"), false, false, true, false);
        break;
    case Strikethrough:
        paintIconGlyph(painter, a.r, colour, QStringLiteral("S"), false, false, false, true);
        break;
    case Superscript:
        drawScript(painter, a, colour, Qt::AlignTop);
        break;
    case Subscript:
        drawScript(painter, a, colour, Qt::AlignBottom);
        break;
    case TextColour:
        drawTextColour(painter, a, colour);
        break;
    case Highlight: {
        // The translucent band goes down first, so that the letter and bar on top keep their full
        // colour.
        QColor wash = colour;
        wash.setAlphaF(0.32f);
        filled(painter, wash);
        painter.drawRoundedRect(QRectF(a.L, a.T + 0.28 * a.h, a.w, 0.5 * a.h), 0.08 * a.w, 0.08 * a.w);
        drawTextColour(painter, a, colour);
        break;
    }
    case BulletList:
        drawListRows(painter, a, colour, false);
        break;
    case NumberedList:
        drawListRows(painter, a, colour, true);
        break;
    case BlockQuote:
        filled(painter, colour);
        painter.drawRoundedRect(QRectF(a.L, a.T, 0.16 * a.w, a.h), 0.08 * a.w, 0.08 * a.w);
        // The bar was drawn without a pen; the two quoted lines need one.
        stroke(painter, colour, a.h, 0.1);
        painter.drawLine(QPointF(a.L + 0.34 * a.w, a.T + 0.34 * a.h), QPointF(a.Rt, a.T + 0.34 * a.h));
        painter.drawLine(QPointF(a.L + 0.34 * a.w, a.T + 0.66 * a.h), QPointF(a.Rt - 0.2 * a.w, a.T + 0.66 * a.h));
        break;
    case Indent: {
        drawIndentLines(painter, a, colour);
        const qreal t = 0.22 * a.w;
        // The tip points right, at L + t. Outdent has its tip at L and is otherwise the same
        // drawing.
        drawTriangle(painter, colour, QPointF(a.L, a.cy - t), QPointF(a.L + t, a.cy), QPointF(a.L, a.cy + t));
        break;
    }
    case Outdent: {
        drawIndentLines(painter, a, colour);
        const qreal t = 0.22 * a.w;
        drawTriangle(painter, colour, QPointF(a.L + t, a.cy - t), QPointF(a.L, a.cy), QPointF(a.L + t, a.cy + t));
        break;
    }
    case AlignLeft:
    case AlignCentre:
    case AlignRight:
    case Justify:
        // Gives the kinds 0 to 3, which needs the four ids to be consecutive and in the order of
        // these cases.
        drawAlignment(painter, a, colour, static_cast<int>(id - AlignLeft));
        break;
    case Link: {
        stroke(painter, colour, a.h, 0.11);
        // From here the origin is the icon's centre and the x axis rises to the right. The restore
        // below is needed so that the turn does not reach later drawing.
        painter.save();
        painter.translate(a.cx, a.cy);
        painter.rotate(-45);
        const qreal w = 0.5 * a.w;
        const qreal b = 0.34 * a.h;
        // The links run from -0.72 to 0.28 and from -0.28 to 0.72 of w. They overlap by 0.56 and
        // lie evenly about the centre.
        painter.drawRoundedRect(QRectF(-0.72 * w, -b / 2, w, b), b / 2, b / 2);
        painter.drawRoundedRect(QRectF(-0.28 * w, -b / 2, w, b), b / 2, b / 2);
        painter.restore();
        break;
    }
    case HorizontalRule:
        stroke(painter, colour, a.h, 0.12);
        painter.drawLine(QPointF(a.L, a.cy), QPointF(a.Rt, a.cy));
        break;
    case ClearFormatting: {
        paintIconGlyph(
            painter, QRectF(a.L, a.T, 0.78 * a.w, 0.82 * a.h), colour, QStringLiteral("A"), false, false, false, false);
        stroke(painter, colour, a.h, 0.12);
        // The cross sits in the lower right corner and overlaps the letter's box, which ends at
        // 0.78 of the width and 0.82 of the height.
        const QRectF square(a.Rt - 0.42 * a.w, a.B - 0.42 * a.h, 0.4 * a.w, 0.4 * a.h);
        painter.drawLine(square.topLeft(), square.bottomRight());
        painter.drawLine(square.topRight(), square.bottomLeft());
        break;
    }
    default:
        break;
    }
}

// Draws the second range of ids in the same way: each case sets its own pen and brush and relies
// on nothing left by another.
void drawFileAndEdit(QPainter &painter, const Area &a, const QColor &colour, std::uint32_t id)
{
    switch (id) {
    case NewDocument: {
        stroke(painter, colour, a.h, 0.09);
        const qreal x0 = a.L + 0.16 * a.w;
        const qreal x1 = a.Rt - 0.16 * a.w;
        // Size of the folded corner: the outline is cut by f on both axes, and the polyline after
        // it adds the flap's two inner edges.
        const qreal f = 0.32 * a.w;
        painter.drawPolygon(QPolygonF(
            { QPointF(x0, a.T), QPointF(x1 - f, a.T), QPointF(x1, a.T + f), QPointF(x1, a.B), QPointF(x0, a.B) }));
        painter.drawPolyline(QPolygonF({ QPointF(x1 - f, a.T), QPointF(x1 - f, a.T + f), QPointF(x1, a.T + f) }));
        break;
    }
    case Open:
        stroke(painter, colour, a.h, 0.09);
        painter.drawPolygon(QPolygonF({ QPointF(a.L, a.B), QPointF(a.L, a.T + 0.3 * a.h),
            QPointF(a.L + 0.1 * a.w, a.T + 0.18 * a.h), QPointF(a.L + 0.42 * a.w, a.T + 0.18 * a.h),
            QPointF(a.L + 0.5 * a.w, a.T + 0.3 * a.h), QPointF(a.Rt, a.T + 0.3 * a.h), QPointF(a.Rt, a.B) }));
        break;
    case Save: {
        stroke(painter, colour, a.h, 0.09);
        // The cut upper right corner. The two rectangles inside stand for the shutter at the top
        // edge and the label below it.
        const qreal c = 0.22 * a.w;
        painter.drawPolygon(QPolygonF({ QPointF(a.L, a.T), QPointF(a.Rt - c, a.T), QPointF(a.Rt, a.T + c),
            QPointF(a.Rt, a.B), QPointF(a.L, a.B) }));
        painter.drawRect(QRectF(a.L + 0.26 * a.w, a.T, 0.34 * a.w, 0.26 * a.h));
        painter.drawRect(QRectF(a.L + 0.2 * a.w, a.T + 0.52 * a.h, 0.6 * a.w, 0.38 * a.h));
        break;
    }
    case Undo:
        drawTurn(painter, a, colour, false);
        break;
    case Redo:
        drawTurn(painter, a, colour, true);
        break;
    case Find:
        drawLens(painter, a, colour, 0.58, 0.36, 0);
        break;
    case Add: {
        stroke(painter, colour, a.h, 0.13);
        // One inset for both strokes, so that their ends keep the same distance from the area's
        // edges.
        const qreal e = 0.12 * a.w;
        painter.drawLine(QPointF(a.L + e, a.cy), QPointF(a.Rt - e, a.cy));
        painter.drawLine(QPointF(a.cx, a.T + e), QPointF(a.cx, a.B - e));
        break;
    }
    case Delete: {
        stroke(painter, colour, a.h, 0.09);
        // y1 is the lid's line and y0 the top of its handle. The bin hangs from y1 and narrows
        // from 0.2 to 0.28 of the width on each side.
        const qreal y1 = a.T + 0.24 * a.h;
        const qreal y0 = a.T + 0.1 * a.h;
        painter.drawLine(QPointF(a.L + 0.1 * a.w, y1), QPointF(a.Rt - 0.1 * a.w, y1));
        painter.drawPolyline(QPolygonF({ QPointF(a.L + 0.36 * a.w, y1), QPointF(a.L + 0.36 * a.w, y0),
            QPointF(a.Rt - 0.36 * a.w, y0), QPointF(a.Rt - 0.36 * a.w, y1) }));
        painter.drawPolyline(QPolygonF({ QPointF(a.L + 0.2 * a.w, y1), QPointF(a.L + 0.28 * a.w, a.B),
            QPointF(a.Rt - 0.28 * a.w, a.B), QPointF(a.Rt - 0.2 * a.w, y1) }));
        // The two slats keep clear of the lid and the floor, and at 0.42 and 0.58 they stand
        // inside the narrowed bottom, which spans 0.28 to 0.72.
        for (const qreal x : { a.L + 0.42 * a.w, a.L + 0.58 * a.w })
            painter.drawLine(QPointF(x, y1 + 0.1 * a.h), QPointF(x, a.B - 0.08 * a.h));
        break;
    }
    case Roll: {
        stroke(painter, colour, a.h, 0.09);
        // Built on the shorter side and centred, so the die stays square in an oblong area.
        const QRectF die(a.cx - a.m / 2, a.cy - a.m / 2, a.m, a.m);
        painter.drawRoundedRect(die, 0.2 * a.m, 0.2 * a.m);
        filled(painter, colour);
        // A corner dot reaches 0.26 + 0.09 = 0.35 of the side from the centre, well within the rim
        // at 0.5.
        const qreal p = 0.26 * a.m;
        const qreal radius = 0.09 * a.m;
        for (const QPointF offset : { QPointF(-p, -p), QPointF(p, -p), QPointF(0, 0), QPointF(-p, p), QPointF(p, p) })
            painter.drawEllipse(die.center() + offset, radius, radius);
        break;
    }
    case Edit: {
        painter.save();
        painter.translate(a.cx, a.cy);
        // A positive angle turns clockwise, so the pencil's tip points down and to the right.
        painter.rotate(45);
        const qreal t = 0.26 * a.h;
        // The body ends at 0.198 of the width, off centre to make up for the tip. In a square area
        // the tip adds 1.05 * 0.26 = 0.273 and ends at 0.471, against 0.45 on the blunt side.
        const QRectF body(-0.45 * a.w, -t / 2, 0.648 * a.w, t);
        stroke(painter, colour, a.h, 0.09);
        painter.drawRect(body);
        drawTriangle(painter, colour, QPointF(body.right(), -t / 2), QPointF(body.right() + 1.05 * t, 0),
            QPointF(body.right(), t / 2));
        painter.restore();
        break;
    }
    case Copy:
        stroke(painter, colour, a.h, 0.09);
        // Two sheets of 0.62 in opposite corners overlap by 0.24 on each axis. Neither is filled,
        // so both outlines show through there.
        painter.drawRoundedRect(QRectF(a.Rt - 0.62 * a.w, a.T, 0.62 * a.w, 0.62 * a.h), 0.08 * a.w, 0.08 * a.w);
        painter.drawRoundedRect(QRectF(a.L, a.B - 0.62 * a.h, 0.62 * a.w, 0.62 * a.h), 0.08 * a.w, 0.08 * a.w);
        break;
    case Import: {
        stroke(painter, colour, a.h, 0.1);
        const qreal y = a.T + 0.6 * a.h;
        painter.drawPolyline(QPolygonF({ QPointF(a.L, y), QPointF(a.L, a.B), QPointF(a.Rt, a.B), QPointF(a.Rt, y) }));
        // The arrow ends slightly above the tray's upper ends: at 0.56 of the height, where they
        // are at 0.6.
        const qreal tip = y - 0.04 * a.h;
        painter.drawLine(QPointF(a.cx, a.T), QPointF(a.cx, tip));
        const qreal t = 0.17 * a.w;
        drawTriangle(painter, colour, QPointF(a.cx - t, tip - t), QPointF(a.cx, tip), QPointF(a.cx + t, tip - t));
        break;
    }
    default:
        break;
    }
}

// Draws the ids after Import; here too, an id without a case leaves the area empty.
void drawMapAndPages(QPainter &painter, const Area &a, const QColor &colour, std::uint32_t id)
{
    switch (id) {
    case Image:
        stroke(painter, colour, a.h, 0.09);
        painter.drawRoundedRect(a.r, 0.08 * a.w, 0.08 * a.w);
        filled(painter, colour);
        painter.drawEllipse(QPointF(a.L + 0.32 * a.w, a.T + 0.3 * a.h), 0.08 * a.w, 0.08 * a.w);
        // The dot above took the pen away; without this the ridge line would not show.
        stroke(painter, colour, a.h, 0.09);
        painter.drawPolyline(QPolygonF({ QPointF(a.L + 0.14 * a.w, a.B - 0.16 * a.h), QPointF(a.L + 0.44 * a.w, a.cy),
            QPointF(a.L + 0.6 * a.w, a.B - 0.3 * a.h), QPointF(a.L + 0.74 * a.w, a.T + 0.52 * a.h),
            QPointF(a.Rt - 0.12 * a.w, a.B - 0.16 * a.h) }));
        break;
    case Route: {
        // Sets the pen itself because stroke gives a solid line.
        QPen pen = iconPen(colour, a.h, 0.1);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QPointF p0(a.L + 0.18 * a.w, a.B - 0.18 * a.h);
        const QPointF p1(a.Rt - 0.18 * a.w, a.T + 0.18 * a.h);
        QPainterPath path(p0);
        path.cubicTo(QPointF(a.L + 0.18 * a.w, a.T + 0.3 * a.h), QPointF(a.Rt - 0.18 * a.w, a.B - 0.3 * a.h), p1);
        painter.drawPath(path);
        // The end dots come after the path and cover its two ends.
        filled(painter, colour);
        painter.drawEllipse(p0, 0.1 * a.w, 0.1 * a.w);
        painter.drawEllipse(p1, 0.1 * a.w, 0.1 * a.w);
        break;
    }
    case Grid:
        stroke(painter, colour, a.h, 0.09);
        painter.drawRoundedRect(a.r, 0.06 * a.w, 0.06 * a.w);
        painter.drawLine(QPointF(a.cx, a.T), QPointF(a.cx, a.B));
        painter.drawLine(QPointF(a.L, a.cy), QPointF(a.Rt, a.cy));
        break;
    case Region:
        stroke(painter, colour, a.h, 0.09);
        painter.drawPolygon(QPolygonF({ QPointF(a.cx, a.T + 0.08 * a.h), QPointF(a.Rt - 0.08 * a.w, a.T + 0.42 * a.h),
            QPointF(a.Rt - 0.24 * a.w, a.B - 0.1 * a.h), QPointF(a.L + 0.24 * a.w, a.B - 0.1 * a.h),
            QPointF(a.L + 0.08 * a.w, a.T + 0.42 * a.h) }));
        break;
    case Pin: {
        stroke(painter, colour, a.h, 0.09);
        const qreal r = 0.28 * a.w;
        // The centre is placed so that the circle's top lies 0.08 of the height below the area's
        // edge.
        const QPointF head(a.cx, a.T + 0.08 * a.h + r);
        painter.drawEllipse(head, r, r);
        // The sides start on the rim: 0.72 and 0.7 of the radius across and down make a distance
        // of about 1.004 radii. Changing one of the two numbers alone would detach them from the
        // head.
        painter.drawPolyline(QPolygonF({ QPointF(a.cx - 0.72 * r, head.y() + 0.7 * r), QPointF(a.cx, a.B - 0.06 * a.h),
            QPointF(a.cx + 0.72 * r, head.y() + 0.7 * r) }));
        filled(painter, colour);
        painter.drawEllipse(head, 0.34 * r, 0.34 * r);
        break;
    }
    case Token: {
        stroke(painter, colour, a.h, 0.1);
        // Taken from the shorter side, so the ring stays a circle inside the area.
        const qreal q = 0.42 * a.m;
        painter.drawEllipse(QPointF(a.cx, a.cy), q, q);
        filled(painter, colour);
        painter.drawEllipse(QPointF(a.cx, a.cy), 0.48 * q, 0.48 * q);
        break;
    }
    case Measure: {
        painter.save();
        painter.translate(a.cx, a.cy);
        painter.rotate(-45);
        const qreal k = 0.34 * a.h;
        // Centred on the moved origin, so that the ruler turns about its middle.
        const QRectF ruler(-a.w / 2, -k / 2, a.w, k);
        stroke(painter, colour, a.h, 0.09);
        painter.drawRect(ruler);
        // Marks at the quarters, the middle one longer. The ends need none, being the ruler's own
        // short edges.
        for (int j = 1; j <= 3; ++j) {
            const qreal x = ruler.left() + j * a.w / 4;
            const qreal length = (j == 2 ? 0.55 : 0.34) * k;
            painter.drawLine(QPointF(x, ruler.top()), QPointF(x, ruler.top() + length));
        }
        painter.restore();
        break;
    }
    case PlayerView: {
        stroke(painter, colour, a.h, 0.09);
        const qreal ea = 0.46 * a.w;
        const qreal eb = 0.3 * a.h;
        QPainterPath eye(QPointF(a.cx - ea, a.cy));
        // A quadratic curve rises half as high as its control point. The lid therefore peaks at
        // 0.85 * eb, about 0.255 of the height, not at 1.7 * eb.
        eye.quadTo(QPointF(a.cx, a.cy - 1.7 * eb), QPointF(a.cx + ea, a.cy));
        eye.quadTo(QPointF(a.cx, a.cy + 1.7 * eb), QPointF(a.cx - ea, a.cy));
        painter.drawPath(eye);
        filled(painter, colour);
        painter.drawEllipse(QPointF(a.cx, a.cy), 0.12 * a.w, 0.12 * a.w);
        break;
    }
    case Layers: {
        stroke(painter, colour, a.h, 0.085);
        const qreal la = 0.44 * a.w;
        const qreal lb = 0.17 * a.h;
        for (int i = 0; i < 3; ++i) {
            // The centres lie at 0.24, 0.5 and 0.76 of the height. Each sheet reaches 0.17 up and
            // down, so neighbours overlap by 0.08 and the stack spans 0.07 to 0.93.
            const qreal y = a.T + 0.24 * a.h + i * 0.26 * a.h;
            painter.drawPolygon(QPolygonF(
                { QPointF(a.cx, y - lb), QPointF(a.cx + la, y), QPointF(a.cx, y + lb), QPointF(a.cx - la, y) }));
        }
        break;
    }
    case PreviousPage:
        stroke(painter, colour, a.h, 0.13);
        // The tip is at 0.3 of the width and the ends at 0.66; NextPage mirrors these to 0.7 and
        // 0.34.
        painter.drawPolyline(QPolygonF({ QPointF(a.Rt - 0.34 * a.w, a.T + 0.2 * a.h), QPointF(a.L + 0.3 * a.w, a.cy),
            QPointF(a.Rt - 0.34 * a.w, a.B - 0.2 * a.h) }));
        break;
    case NextPage:
        stroke(painter, colour, a.h, 0.13);
        painter.drawPolyline(QPolygonF({ QPointF(a.L + 0.34 * a.w, a.T + 0.2 * a.h), QPointF(a.Rt - 0.3 * a.w, a.cy),
            QPointF(a.L + 0.34 * a.w, a.B - 0.2 * a.h) }));
        break;
    case ZoomIn:
        drawLens(painter, a, colour, 0.6, 0.34, 2);
        break;
    case ZoomOut:
        drawLens(painter, a, colour, 0.6, 0.34, 1);
        break;
    case FitWidth: {
        stroke(painter, colour, a.h, 0.11);
        // The walls stand at 0.1 and 0.9 of the width. The double arrow runs from 0.24 to 0.76 and
        // so does not touch them.
        for (const qreal x : { a.L + 0.1 * a.w, a.Rt - 0.1 * a.w })
            painter.drawLine(QPointF(x, a.T + 0.2 * a.h), QPointF(x, a.B - 0.2 * a.h));
        const qreal left = a.L + 0.24 * a.w;
        const qreal right = a.Rt - 0.24 * a.w;
        const qreal e = 0.1 * a.w;
        painter.drawLine(QPointF(left, a.cy), QPointF(right, a.cy));
        painter.drawLine(QPointF(left, a.cy), QPointF(left + e, a.cy - e));
        painter.drawLine(QPointF(left, a.cy), QPointF(left + e, a.cy + e));
        painter.drawLine(QPointF(right, a.cy), QPointF(right - e, a.cy - e));
        painter.drawLine(QPointF(right, a.cy), QPointF(right - e, a.cy + e));
        break;
    }
    case MoreAcross:
        stroke(painter, colour, a.h, 0.1);
        // Two chevrons, each 0.24 wide: the first ends at 0.46 and the second begins at 0.52.
        // MoreDown uses the same numbers turned downwards.
        for (const qreal x : { a.L + 0.22 * a.w, a.L + 0.52 * a.w })
            painter.drawPolyline(QPolygonF(
                { QPointF(x, a.T + 0.24 * a.h), QPointF(x + 0.24 * a.w, a.cy), QPointF(x, a.B - 0.24 * a.h) }));
        break;
    case MoreDown:
        stroke(painter, colour, a.h, 0.1);
        for (const qreal y : { a.T + 0.22 * a.h, a.T + 0.52 * a.h })
            painter.drawPolyline(QPolygonF(
                { QPointF(a.L + 0.24 * a.w, y), QPointF(a.cx, y + 0.24 * a.h), QPointF(a.Rt - 0.24 * a.w, y) }));
        break;
    default:
        break;
    }
}

} // namespace

// The order of the tests decides: a checked icon takes the highlight colour whatever its mode, a
// disabled one included. The mode Active has no test and falls through to the normal button text.
QColor themedIconColour(QIcon::Mode mode, QIcon::State state)
{
    const QPalette palette = QGuiApplication::palette();
    if (state == QIcon::On)
        return palette.color(QPalette::Active, QPalette::Highlight);
    if (mode == QIcon::Disabled)
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    if (mode == QIcon::Selected)
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    return palette.color(QPalette::Active, QPalette::ButtonText);
}

QIcon themedIcon(std::uint32_t id)
{
    // The icon takes ownership of the engine. An id out of range still gives an icon, but one that
    // draws nothing.
    return QIcon(new ThemedIconEngine(id));
}

// The button has no parent, so the caller has to give it one or delete it.
QToolButton *iconToolButton(std::uint32_t icon, const QString &toolTip)
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(themedIcon(icon));
    button->setToolTip(toolTip);
    // The button shows no text, so assistive technology gets its name from here.
    button->setAccessibleName(toolTip);
    return button;
}

QPen iconPen(const QColor &colour, qreal height, qreal factor)
{
    QPen pen(colour);
    // The floor keeps small icons readable: a 16 pixel icon has an area 10.88 high, where a factor
    // of 0.09 gives 0.98 and is raised to 1. At 32 pixels it gives about 1.96 and stands.
    pen.setWidthF(std::max(height * factor, 1.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void paintIconGlyph(QPainter &painter, const QRectF &rect, const QColor &colour, const QString &text, bool bold,
    bool italic, bool underline, bool strikeOut)
{
    QFont font = QApplication::font();
    // Weight, slant and lines are each set in both directions, because the application font may
    // bring its own.
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    // In a 24 pixel icon the area is 16.32 high; 0.86 of that is 14.04, so the letter gets 14
    // pixels.
    font.setPixelSize(std::max(static_cast<int>(std::floor(0.86 * rect.height())), 1));
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    painter.drawText(rect, Qt::AlignCenter, text);
}

// Leaves the painter as it was: the drawing functions change pen, brush and font freely and count
// on the save and restore here.
void paintThemedIcon(QPainter &painter, const QRectF &rect, const QColor &colour, std::uint32_t id)
{
    if (id >= themedIconCount)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Area area = areaIn(rect);
    // The ranges follow the numeric order of the ids. A new icon needs its case in the function
    // whose range its id falls into; elsewhere it would reach the default and stay blank.
    if (id <= ClearFormatting)
        drawFormatting(painter, area, colour, id);
    else if (id <= Import)
        drawFileAndEdit(painter, area, colour, id);
    else
        drawMapAndPages(painter, area, colour, id);
    painter.restore();
}

} // namespace iw::desktop::theme
