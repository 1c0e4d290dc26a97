/*
 * Paints the program's icon and gathers it into one QIcon at several pixel sizes.
 * applicationIcon() calls paintApplicationIcon() on a fresh pixmap for each size. The painting
 * derives its lengths from the rectangle it is given, so the same code serves a small icon and a
 * large one.
 */
#include "desktop/theme/applicationicon.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include <algorithm>

namespace iw::desktop::theme {

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintApplicationIcon(painter, QRectF(0, 0, size, size));
        // Ends the painting before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    return icon;
}

void paintApplicationIcon(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(rect.width(), rect.height());
    // In a 100 x 100 rectangle the tile runs from 6 to 94, is 88 wide and has corners of radius
    // 21.12.
    const QRectF body = rect.adjusted(0.06 * s, 0.06 * s, -0.06 * s, -0.06 * s);
    const QColor bodyColour(76, 110, 245, 255);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bodyColour);
    const qreal corner = 0.24 * body.width();
    painter.drawRoundedRect(body, corner, corner);

    const qreal x = body.center().x();
    const qreal y0 = body.top() + 0.26 * body.height();
    const qreal y1 = body.top() + 0.82 * body.height();
    const qreal a = 0.19 * body.width();
    const qreal b = 0.6 * a;
    // In the same 100 x 100 rectangle x is 50 and a is 16.72: the nib starts 33.44 wide at 28.88,
    // narrows to about 18.4 at 66.46 and ends in a point at 78.16.
    QPainterPath nib(QPointF(x - a, y0 + b));
    nib.quadTo(QPointF(x - a, y0), QPointF(x - a + b, y0));
    nib.lineTo(QPointF(x + a - b, y0));
    nib.quadTo(QPointF(x + a, y0), QPointF(x + a, y0 + b));
    nib.lineTo(QPointF(x + 0.55 * a, y1 - 0.7 * a));
    nib.lineTo(QPointF(x, y1));
    nib.lineTo(QPointF(x - 0.55 * a, y1 - 0.7 * a));
    nib.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(nib);

    // The slit and the hole take the tile's colour, so they look cut through the white nib.
    QPen slit(bodyColour);
    // Small icons would get too faint a line: 0.028 * 16 is 0.448, so 1 is used there and up to
    // 32, while 48 gives 1.344.
    slit.setWidthF(std::max(0.028 * s, 1.0));
    slit.setCapStyle(Qt::RoundCap);
    slit.setJoinStyle(Qt::BevelJoin);
    painter.setPen(slit);
    painter.drawLine(QPointF(x, y0 + 0.3 * body.height()), QPointF(x, y1 - 0.4 * a));

    painter.setPen(Qt::NoPen);
    painter.setBrush(bodyColour);
    const qreal hole = 0.035 * s;
    painter.drawEllipse(QPointF(x, y0 + 0.24 * body.height()), hole, hole);
    painter.restore();
}

} // namespace iw::desktop::theme
