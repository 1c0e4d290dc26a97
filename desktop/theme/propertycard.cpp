/*
 * Builds a header row over an optional body and turns mouse input on the header into collapsing or
 * dragging. The setters store a state and call applyHeaderState, which derives the widgets' look
 * from it. A press is only remembered; the moves after it may turn it into a drag, and the release
 * then either reports a drop or counts as a click. The frame and the grip are painted by hand, so
 * a change they show needs update().
 */
#include "desktop/theme/propertycard.h"

#include "desktop/theme/elidinglabel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <utility>

namespace iw::desktop::theme {

PropertyCard::PropertyCard(const QString &name, QWidget *parent) : QFrame(parent), m_name(name)
{
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 4, 8, 8);
    m_layout->setSpacing(4);

    m_header = new QWidget(this);
    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(4);
    m_arrow = new QToolButton(m_header);
    m_arrow->setAutoRaise(true);
    m_arrow->setArrowType(Qt::DownArrow);
    m_arrow->setFocusPolicy(Qt::TabFocus);
    m_arrow->setAccessibleName(name);
    connect(m_arrow, &QToolButton::clicked, this, &PropertyCard::toggle);
    m_nameLabel = new ElidingLabel(m_header);
    m_nameLabel->setText(name);
    QFont bold = m_nameLabel->font();
    bold.setWeight(QFont::Bold);
    m_nameLabel->setFont(bold);
    // A long name may be shortened in a narrow dock, a short one never is.
    const QFontMetrics metrics(bold);
    // Measured in the bold font the label uses. With an average character of 7 pixels the cap is
    // 84: a name 40 wide keeps its 40, one 200 wide may shrink to 84.
    m_nameLabel->setMinimumWidth(std::min(12 * metrics.averageCharWidth(), metrics.horizontalAdvance(name)));
    m_summaryLabel = new ElidingLabel(m_header);
    m_summaryLabel->setForegroundRole(QPalette::PlaceholderText);
    m_summaryLabel->hide();
    m_titleLabel = new ElidingLabel(m_header);
    m_titleLabel->setForegroundRole(QPalette::PlaceholderText);
    // With its width ignored, a long title cannot widen the card; the stretch of 1 below gives it
    // the room left over.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_headerLayout->addWidget(m_arrow);
    m_headerLayout->addWidget(m_nameLabel);
    m_headerLayout->addWidget(m_summaryLabel);
    m_headerLayout->addWidget(m_titleLabel, 1);
    m_layout->addWidget(m_header);
    applyHeaderState();
}

void PropertyCard::setTitle(const QString &title)
{
    // Owners set every card's title again when anything shown changed;
    // the same title asks nothing of the header.
    QString simplified = title.simplified();
    if (simplified == m_title)
        return;
    m_title = std::move(simplified);
    applyHeaderState();
}

void PropertyCard::setSummary(const QString &text, const QString &toolTip)
{
    m_summaryLabel->setText(text);
    m_summaryLabel->setToolTip(toolTip);
    m_summaryLabel->setVisible(!text.isEmpty());
}

QString PropertyCard::summary() const
{
    return m_summaryLabel->text();
}

// Added widgets stand right of the title in the order of the calls; null is ignored.
void PropertyCard::addHeaderWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(m_header);
    m_headerLayout->addWidget(widget);
}

void PropertyCard::setBody(QWidget *body)
{
    // Deleted at once: an owner replacing the body must not see the old
    // one's signals any more.
    delete m_body;
    m_body = body;
    if (m_body)
        m_layout->addWidget(m_body);
    // The collapsed state outlives the body: one set on a collapsed card is hidden here, and null
    // disables the arrow.
    applyHeaderState();
}

void PropertyCard::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    applyHeaderState();
    Q_EMIT collapsedChanged(collapsed);
}

void PropertyCard::toggle()
{
    m_collapsed = !m_collapsed;
    applyHeaderState();
    Q_EMIT collapsedChanged(m_collapsed);
}

// Has to run after a change of m_collapsed, m_indented, m_body or m_title. It also takes back the
// closed-hand cursor of a finished drag.
void PropertyCard::applyHeaderState()
{
    m_arrow->setEnabled(m_body != nullptr);
    m_arrow->setArrowType(m_collapsed ? Qt::RightArrow : Qt::DownArrow);
    m_arrow->setToolTip(m_collapsed ? tr("Expand") : tr("Collapse"));
    if (m_indented) {
        m_header->setCursor(Qt::OpenHandCursor);
        m_header->setToolTip(tr("Drag to reorder; click to collapse"));
    } else {
        m_header->setCursor(m_body ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_header->setToolTip(QString());
    }
    if (m_body)
        m_body->setVisible(!m_collapsed);
    // The label is emptied, not hidden: its stretch keeps the added widgets at the right edge.
    m_titleLabel->setText(m_collapsed ? m_title : QString());
}

void PropertyCard::setIndented(bool indented)
{
    if (indented == m_indented)
        return;
    m_indented = indented;
    // The 14 pixels make room for the grip, which paintEvent draws at the header's left edge.
    m_headerLayout->setContentsMargins(indented ? 14 : 0, 0, 0, 0);
    applyHeaderState();
    update();
}

bool PropertyCard::inHeader(const QPoint &position) const
{
    const QRect area = m_header->geometry();
    return position.x() >= area.left() && position.x() <= area.left() + area.width() && position.y() >= area.top()
        && position.y() <= area.top() + area.height();
}

void PropertyCard::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton && inHeader(position)) {
        // Nothing collapses yet, since this press may still become a drag.
        m_pressed = true;
        m_pressPosition = position;
        event->accept();
        return;
    }
    m_pressed = false;
    QFrame::mousePressEvent(event);
}

void PropertyCard::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !m_indented) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    if (!m_dragging) {
        // With a start distance of 10, a move by (4, 5) adds up to 9 and is ignored, one by (6, 4)
        // starts the drag. Once started, coming back near the press does not end it.
        if ((position - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        m_header->setCursor(Qt::ClosedHandCursor);
        update();
    }
    Q_EMIT reorderDragged(mapToParent(position));
    event->accept();
}

void PropertyCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the flag is cleared on the next line.
    const bool pressCounts = m_pressed && event->button() == Qt::LeftButton;
    m_pressed = false;
    const QPoint position = event->position().toPoint();
    // A release that ends a drag returns before the click test, so dropping a card does not also
    // collapse it. The flag is cleared before the signal goes out, so its receivers find the drag
    // over.
    if (m_dragging) {
        m_dragging = false;
        applyHeaderState();
        update();
        Q_EMIT reorderDropped(mapToParent(position));
        event->accept();
        return;
    }
    // Releasing outside the header cancels the click.
    if (pressCounts && m_body && inHeader(position)) {
        setCollapsed(!m_collapsed);
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// The second press of a double click arrives here, not in mousePressEvent. m_pressed therefore
// stays false after the toggle, and the release that follows does not flip the card once more.
void PropertyCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_body && inHeader(event->position().toPoint())) {
        toggle();
        event->accept();
        return;
    }
    // The base class passes the event on to mousePressEvent, so a card without a body can still be
    // dragged from a double click.
    QFrame::mouseDoubleClickEvent(event);
}

void PropertyCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen outline(m_dragging ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
    outline.setWidthF(m_dragging ? 2.0 : 1.0);
    painter.setPen(outline);
    painter.setBrush(palette().color(QPalette::Window));
    // The half-pixel inset keeps the thin outline inside the widget: centred on 0.5, a pen of
    // width 1 covers 0 to 1.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (!m_indented)
        return;
    // The grip: two columns of three dots left of the header's contents.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::PlaceholderText));
    const QRect header = m_header->geometry();
    const qreal centre = header.center().y();
    // Dots of radius 1 at 1 and 5 cover 0 to 2 and 4 to 6, clear of the contents starting at 14.
    for (const int column : { header.left() + 1, header.left() + 5 }) {
        for (const int offset : { -4, 0, 4 })
            painter.drawEllipse(QPointF(column, centre + offset), 1.0, 1.0);
    }
}

bool PropertyCard::anyExpanded(const std::vector<PropertyCard *> &cards)
{
    return std::any_of(cards.begin(), cards.end(), [](const PropertyCard *card) { return !card->isCollapsed(); });
}

void PropertyCard::setAllCollapsed(const std::vector<PropertyCard *> &cards, bool collapsed)
{
    // Cards already in the wanted state return early and emit nothing. The pointers must not be
    // null.
    for (PropertyCard *card : cards)
        card->setCollapsed(collapsed);
}

QString PropertyCard::expandCollapseLabel(const std::vector<PropertyCard *> &cards)
{
    // A single expanded card is enough for the collapsing label.
    return anyExpanded(cards) ? tr("Collapse All") : tr("Expand All");
}

} // namespace iw::desktop::theme
