#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>

class QPainter;
class QPalette;

// The one look of canvas cards, corkboard index cards and kanban task cards:
// a rounded card on the palette's base colour whose border thickens and takes
// the highlight colour when selected, a bold title and a lighter body. Each
// function leaves the painter's state as it found it.
namespace iw::desktop::theme {

// The card rectangle less 10 on every side: where text and contents go.
QRectF cardContentRect(const QRectF &card);
void paintCardFrame(QPainter &painter, const QRectF &card, const QPalette &palette, bool selected);
// A title alone is centred vertically; with a body (not blank) the title
// goes to the top and the trimmed body follows in the placeholder colour
// where room is left. Nothing for a rectangle without area.
void paintCardText(
    QPainter &painter, const QRectF &textRect, const QPalette &palette, const QString &title, const QString &body);
void paintCard(QPainter &painter, const QRectF &card, const QPalette &palette, const QString &title,
    const QString &body, bool selected);

} // namespace iw::desktop::theme
