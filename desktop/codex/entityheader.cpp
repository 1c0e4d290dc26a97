#include "desktop/codex/entityheader.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace iw::desktop::codex {

namespace {

constexpr int kSpacing = 8;
constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

int advance(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

EntityHeader::EntityHeader(QWidget *button, QWidget *parent) : QWidget(parent), m_button(button)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setContentsMargins(4, 0, 0, 0);
    button->setParent(this);
    // The line fills its background (the page's, whose role it inherits), so
    // a repaint after a rename starts here: a see-through widget is
    // repainted from the window down through every dock and widget above
    // and around it.
    setAutoFillBackground(true);
    m_nameFont = font();
    m_nameFont.setWeight(QFont::Bold);
}

void EntityHeader::measure()
{
    m_nameWidth = advance(m_nameFont, m_name);
    m_categoryWidth = advance(font(), m_category);
}

void EntityHeader::setTexts(const QString &name, const QString &category)
{
    if (name == m_name && category == m_category)
        return;
    // A rename measures the new name alone.
    if (name != m_name) {
        m_name = name;
        m_nameWidth = advance(m_nameFont, name);
        setAccessibleName(name);
    }
    if (category != m_category) {
        m_category = category;
        m_categoryWidth = advance(font(), category);
        setAccessibleDescription(category);
    }
    const QRect before = m_nameRect | m_categoryRect;
    place();
    // The button never lies under the texts: it keeps its pixels.
    update(before | m_nameRect | m_categoryRect);
}

QSize EntityHeader::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSize button = m_button->sizeHint();
    const int height = std::max({ QFontMetrics(m_nameFont).height(), fontMetrics().height(), button.height() });
    return { margins.left() + margins.right() + 2 * kSpacing + button.width(),
        margins.top() + margins.bottom() + height };
}

QSize EntityHeader::sizeHint() const
{
    // Room for a short name; a longer one is cut rather than widening the page.
    const QSize least = minimumSizeHint();
    return { least.width() + 16 * QFontMetrics(m_nameFont).averageCharWidth(), least.height() };
}

bool EntityHeader::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // The button asks for another width (its text changed).
        place();
        update();
        return true;
    case QEvent::ToolTip: {
        // Over a text cut short, the whole text.
        const auto *help = static_cast<QHelpEvent *>(event);
        if (m_nameRect.contains(help->pos()) && m_shownName != m_name) {
            QToolTip::showText(help->globalPos(), m_name, this, m_nameRect);
        } else if (m_categoryRect.contains(help->pos()) && m_shownCategory != m_category) {
            QToolTip::showText(help->globalPos(), m_category, this, m_categoryRect);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void EntityHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        m_nameFont = font();
        m_nameFont.setWeight(QFont::Bold);
        measure();
        updateGeometry();
        place();
        break;
    case QEvent::StyleChange:
        updateGeometry();
        place();
        break;
    case QEvent::LayoutDirectionChange:
        place();
        break;
    default:
        break;
    }
}

void EntityHeader::resizeEvent(QResizeEvent *)
{
    place();
}

// As a row would: the button at the end, the name as wide as it asks for
// while it fits, the category in what is left. The texts take the line's
// height and are centred in it.
void EntityHeader::place()
{
    const QRect area = contentsRect();
    const QSize button = m_button->sizeHint();
    const auto span = [&area](int x, int width, int height) {
        return QRect(x, area.top() + (area.height() - height) / 2, std::max(width, 0), height);
    };
    const int buttonLeft = area.right() + 1 - button.width();
    const int texts = std::max(buttonLeft - kSpacing - area.left(), 0);
    const int name = std::min(m_nameWidth, texts);
    const int categoryLeft = area.left() + name + kSpacing;
    const Qt::LayoutDirection direction = layoutDirection();
    m_nameRect = QStyle::visualRect(direction, rect(), span(area.left(), name, area.height()));
    m_categoryRect = QStyle::visualRect(
        direction, rect(), span(categoryLeft, buttonLeft - kSpacing - categoryLeft, area.height()));
    const QRect buttonRect = QStyle::visualRect(direction, rect(), span(buttonLeft, button.width(), button.height()));
    if (m_button->geometry() != buttonRect)
        m_button->setGeometry(buttonRect);
    // A text that fits is not laid out again to be cut.
    m_shownName = m_nameWidth <= m_nameRect.width()
        ? m_name
        : QFontMetrics(m_nameFont).elidedText(m_name, Qt::ElideRight, m_nameRect.width());
    m_shownCategory = m_categoryWidth <= m_categoryRect.width()
        ? m_category
        : fontMetrics().elidedText(m_category, Qt::ElideRight, m_categoryRect.width());
}

void EntityHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    if (!m_shownName.isEmpty()) {
        painter.setFont(m_nameFont);
        style()->drawItemText(
            &painter, m_nameRect, int(kTextAlignment), colours, isEnabled(), m_shownName, foregroundRole());
        painter.setFont(font());
    }
    if (!m_shownCategory.isEmpty()) {
        style()->drawItemText(&painter, m_categoryRect, int(kTextAlignment), colours, isEnabled(), m_shownCategory,
            QPalette::PlaceholderText);
    }
}

} // namespace iw::desktop::codex
