/*
 * Shortens the label's text while painting and leaves text() whole. The paint event also keeps the
 * tooltip in step, so after a change of text or width the tooltip follows with the next paint.
 */
#include "desktop/theme/elidinglabel.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace iw::desktop::theme {

ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    // Elision counts plain characters; in rich text it would measure and cut the tags as well.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

// The width in QLabel's own hint would keep a layout from squeezing the label below its text.
QSize ElidingLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    const QString full = text();
    const QFontMetrics metrics = fontMetrics();
    if (area.width() != m_elidedWidth || full != m_elidedFrom || metrics != m_elidedMetrics) {
        m_elided = metrics.elidedText(full, Qt::ElideRight, area.width());
        m_elidedFrom = full;
        m_elidedWidth = area.width();
        m_elidedMetrics = metrics;
    }
    const QString &elided = m_elided;
    const QString wanted = elided == full ? QString() : full;
    const QString current = toolTip();
    // Comparing first avoids setting an unchanged tooltip again at each paint.
    if (current != wanted && (current.isEmpty() || current == m_automaticToolTip)) {
        m_automaticToolTip = wanted;
        setToolTip(wanted);
    }
    if (elided.isEmpty()) {
        // An empty label may still show a pixmap.
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), elided, foregroundRole());
}

} // namespace iw::desktop::theme
