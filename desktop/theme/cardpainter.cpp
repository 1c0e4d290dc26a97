/*
 * Draws a card as a frame and, inside cardContentRect(), its text; paintCard() joins the two
 * steps, which can also be used alone. All colours come from the palette passed in. The text uses
 * the font the painter has on entry and changes only its weight, so family and size are the
 * caller's to set beforehand.
 */
#include "desktop/theme/cardpainter.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPen>

#include <algorithm>

namespace iw::desktop::theme {

QRectF cardContentRect(const QRectF &card)
{
    return card.adjusted(10.0, 10.0, -10.0, -10.0);
}

void paintCardFrame(QPainter &painter, const QRectF &card, const QPalette &palette, bool selected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor border = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid);
    painter.setPen(QPen(border, selected ? 2.0 : 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(palette.color(QPalette::Base));
    // The pen is centred on the outline, so the selected width of 2 reaches 1 outwards; the inset
    // of 1 keeps it just within the card.
    painter.drawRoundedRect(card.adjusted(1.0, 1.0, -1.0, -1.0), 8.0, 8.0, Qt::AbsoluteSize);
    painter.restore();
}

void paintCardText(
    QPainter &painter, const QRectF &textRect, const QPalette &palette, const QString &title, const QString &body)
{
    if (textRect.width() <= 0.0 || textRect.height() <= 0.0)
        return;
    painter.save();
    QFont titleFont = painter.font();
    titleFont.setWeight(QFont::Bold);
    painter.setFont(titleFont);
    painter.setPen(palette.color(QPalette::Text));
    const QString trimmedBody = body.trimmed();
    if (trimmedBody.isEmpty()) {
        painter.drawText(textRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap), title);
        // This way out needs its own restore() to match the save() above.
        painter.restore();
        return;
    }
    // Measures the title wrapped to the text width, in a rectangle tall enough never to limit it.
    const QRectF measured = QFontMetricsF(titleFont).boundingRect(
        QRectF(0.0, 0.0, textRect.width(), 1.0e6), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), title);
    // In a height of 50, a title 20 high leaves 27 for the body after the gap of 3. A title that
    // needs 60 is held to 50, and the body is left out because bodyTop then lies below the
    // rectangle.
    const QRectF titleRect(
        textRect.left(), textRect.top(), textRect.width(), std::min(measured.height(), textRect.height()));
    painter.drawText(titleRect, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), title);
    const qreal bodyTop = titleRect.bottom() + 3.0;
    if (textRect.bottom() > bodyTop) {
        QFont bodyFont = titleFont;
        bodyFont.setWeight(QFont::Normal);
        painter.setFont(bodyFont);
        painter.setPen(palette.color(QPalette::PlaceholderText));
        painter.drawText(QRectF(textRect.left(), bodyTop, textRect.width(), textRect.bottom() - bodyTop),
            int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), trimmedBody);
    }
    painter.restore();
}

void paintCard(QPainter &painter, const QRectF &card, const QPalette &palette, const QString &title,
    const QString &body, bool selected)
{
    // The frame comes first, as its fill would cover text already drawn.
    paintCardFrame(painter, card, palette, selected);
    paintCardText(painter, cardContentRect(card), palette, title, body);
}

} // namespace iw::desktop::theme
