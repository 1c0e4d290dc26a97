#include "desktop/shell/appicon.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

namespace iw::desktop::shell {

namespace {

// An ink drop on a rounded tile, drawn in a 256-unit square scaled to the
// size, with a margin so small sizes keep their corners soft.
QPixmap paintIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);

    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, QColor(0x2c, 0x3e, 0x70));
    tile.setColorAt(1, QColor(0x1a, 0x25, 0x45));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(12, 12, 232, 232), 48, 48);

    QPainterPath drop;
    drop.moveTo(128, 44);
    drop.cubicTo(150, 86, 188, 122, 188, 160);
    drop.cubicTo(188, 194, 161, 220, 128, 220);
    drop.cubicTo(95, 220, 68, 194, 68, 160);
    drop.cubicTo(68, 122, 106, 86, 128, 44);
    drop.closeSubpath();
    painter.setBrush(QColor(0xf4, 0xf1, 0xe8));
    painter.drawPath(drop);

    // A highlight, left out where it would be a smudge of a pixel or two.
    if (size >= 32) {
        painter.setBrush(QColor(0x2c, 0x3e, 0x70, 90));
        painter.drawEllipse(QRectF(96, 150, 22, 34));
    }
    return pixmap;
}

} // namespace

QIcon appIcon()
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(paintIcon(size));
    return icon;
}

} // namespace iw::desktop::shell
