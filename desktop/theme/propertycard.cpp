#include "desktop/theme/propertycard.h"

#include "desktop/theme/elidinglabel.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace iw::desktop::theme {

PropertyCard::PropertyCard(const QString &name, QWidget *parent) : QFrame(parent), m_name(name)
{
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 4, 6, 6);
    m_layout->setSpacing(4);

    m_header = new QWidget(this);
    m_header->installEventFilter(this);
    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(6);
    m_arrow = new QToolButton(m_header);
    m_arrow->setAutoRaise(true);
    m_arrow->setArrowType(Qt::DownArrow);
    m_arrow->setAccessibleName(name);
    connect(m_arrow, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    // Both labels shorten rather than widen a narrow dock.
    m_nameLabel = new ElidingLabel(m_header);
    m_nameLabel->setText(name);
    QFont bold = m_nameLabel->font();
    bold.setBold(true);
    m_nameLabel->setFont(bold);
    m_summaryLabel = new ElidingLabel(m_header);
    m_summaryLabel->setForegroundRole(QPalette::PlaceholderText);
    m_summaryLabel->hide();
    m_titleLabel = new ElidingLabel(m_header);
    m_titleLabel->setForegroundRole(QPalette::PlaceholderText);
    m_titleLabel->hide();
    m_headerLayout->addWidget(m_arrow);
    m_headerLayout->addWidget(m_nameLabel);
    m_headerLayout->addWidget(m_summaryLabel, 1);
    m_headerLayout->addWidget(m_titleLabel, 1);
    m_layout->addWidget(m_header);
}

void PropertyCard::setTitle(const QString &title)
{
    m_title = title.simplified();
    m_titleLabel->setText(m_title);
    updateTitleVisibility();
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

void PropertyCard::addHeaderWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(m_header);
    m_headerLayout->addWidget(widget);
}

void PropertyCard::setBody(QWidget *body)
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        delete m_body;
    }
    m_body = body;
    if (m_body) {
        m_layout->addWidget(m_body);
        m_body->setVisible(!m_collapsed);
    }
}

void PropertyCard::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_arrow->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    if (m_body)
        m_body->setVisible(!collapsed);
    updateTitleVisibility();
    Q_EMIT collapsedChanged(collapsed);
}

void PropertyCard::updateTitleVisibility()
{
    m_titleLabel->setVisible(m_collapsed && !m_title.isEmpty());
}

void PropertyCard::setIndented(bool indented)
{
    m_indented = indented;
    m_headerLayout->setContentsMargins(indented ? 14 : 0, 0, 0, 0);
    if (indented) {
        m_header->setCursor(Qt::OpenHandCursor);
        m_header->setToolTip(tr("Drag to reorder; click to collapse"));
    } else {
        m_header->unsetCursor();
        m_header->setToolTip(QString());
    }
}

bool PropertyCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_header || !m_indented)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            m_pressPosition = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed)
            break;
        const QPoint here = mouse->position().toPoint();
        if (!m_dragging && (here - m_pressPosition).manhattanLength() > QApplication::startDragDistance()) {
            m_dragging = true;
            m_header->setCursor(Qt::ClosedHandCursor);
        }
        if (m_dragging && parentWidget())
            Q_EMIT reorderDragged(m_header->mapTo(parentWidget(), here));
        return m_dragging;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool wasDragging = m_dragging;
        m_pressed = false;
        m_dragging = false;
        if (wasDragging) {
            m_header->setCursor(Qt::OpenHandCursor);
            if (parentWidget())
                Q_EMIT reorderDropped(m_header->mapTo(parentWidget(), mouse->position().toPoint()));
            return true;
        }
        // A click on the header (not a drag) collapses or expands.
        setCollapsed(!m_collapsed);
        return true;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

bool PropertyCard::anyExpanded(const std::vector<PropertyCard *> &cards)
{
    return std::any_of(cards.begin(), cards.end(), [](const PropertyCard *card) { return !card->isCollapsed(); });
}

void PropertyCard::setAllCollapsed(const std::vector<PropertyCard *> &cards, bool collapsed)
{
    for (PropertyCard *card : cards)
        card->setCollapsed(collapsed);
}

QString PropertyCard::expandCollapseLabel(const std::vector<PropertyCard *> &cards)
{
    return anyExpanded(cards) ? tr("Collapse All") : tr("Expand All");
}

} // namespace iw::desktop::theme
