#pragma once

#include <QtCore/QRectF>
#include <QtGui/QIcon>

class QPainter;

// The program's window icon: a white pen nib on a rounded blue tile, drawn
// from vectors. Needs a QGuiApplication; GUI thread only.
namespace iw::desktop::theme {

// The icon painted at 16, 24, 32, 48, 64, 128 and 256 px on transparent
// ground, so no size is a scaled copy of another.
QIcon applicationIcon();
// Draws the icon into the rectangle (its shorter side sets the size).
void paintApplicationIcon(QPainter &painter, const QRectF &rect);

} // namespace iw::desktop::theme
