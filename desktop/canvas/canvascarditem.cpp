/*
 * Draws a fixed-size card and turns Qt's item events into signals that carry the object's id. A
 * press stores the position, itemChange() reports the steps of a drag, and the release compares
 * with the stored position to tell a real move from a click.
 */
#include "desktop/canvas/canvascarditem.h"

#include "desktop/theme/cardpainter.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionGraphicsItem>

namespace iw::desktop::canvas {

CanvasCardItem::CanvasCardItem(core::foundation::ContentId objectId, QString title, QString summary)
    : m_objectId(objectId), m_title(std::move(title)), m_summary(std::move(summary))
{
    // Without ItemSendsGeometryChanges Qt would not report moves to itemChange(), and
    // positionChanged would stay silent.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setCursor(Qt::OpenHandCursor);
}

CanvasCardItem::~CanvasCardItem() = default;

QPointF CanvasCardItem::sceneCenter() const
{
    return mapToScene(boundingRect().center());
}

void CanvasCardItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

QRectF CanvasCardItem::boundingRect() const
{
    return QRectF(0, 0, 172, 92);
}

void CanvasCardItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget);
    theme::paintCard(*painter, boundingRect(), option->palette, m_title, m_summary, isSelected());
}

QVariant CanvasCardItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        Q_EMIT positionChanged(m_objectId, pos());
    return QGraphicsObject::itemChange(change, value);
}

void CanvasCardItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressPosition = pos();
    QGraphicsObject::mousePressEvent(event);
}

void CanvasCardItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    // qFuzzyCompare() is relative to its operands and does not work against zero, so 1 is added to
    // both sides for a card at coordinate 0.
    if (!qFuzzyCompare(pos().x() + 1.0, m_pressPosition.x() + 1.0)
        || !qFuzzyCompare(pos().y() + 1.0, m_pressPosition.y() + 1.0))
        Q_EMIT moved(m_objectId, pos());
}

void CanvasCardItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // The base handler passes the event on to mousePressEvent(), which also renews
    // m_pressPosition.
    QGraphicsObject::mouseDoubleClickEvent(event);
    Q_EMIT activated(m_objectId);
}

} // namespace iw::desktop::canvas
