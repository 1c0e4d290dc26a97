#include "desktop/codex/relationshipgraphview.h"

#include <QtCore/QHash>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cmath>

namespace iw::desktop::codex {

GraphView::GraphView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{ }

GraphView::~GraphView() = default;

void GraphView::wheelEvent(QWheelEvent *event)
{
    const double factor = event->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15;
    scale(factor, factor);
    if (zoomHandler)
        zoomHandler(transform().m11());
    event->accept();
}

void GraphView::contextMenuEvent(QContextMenuEvent *event)
{
    if (contextMenuHandler)
        contextMenuHandler(event->globalPos(), mapToScene(event->pos()));
    event->accept();
}

void GraphView::drawForeground(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect);
    if (legend.empty())
        return;
    painter->save();
    painter->setWorldMatrixEnabled(false);
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const GraphLegendEntry &row : legend)
        widest = std::max(widest, metrics.horizontalAdvance(row.name));
    const QRectF frame(8, 8, widest + 36, static_cast<double>(legend.size()) * 18 + 16);
    QColor fill = palette().color(QPalette::Base);
    fill.setAlpha(225);
    painter->setPen(palette().color(QPalette::Mid));
    painter->setBrush(fill);
    painter->drawRoundedRect(frame, 5, 5, Qt::AbsoluteSize);
    painter->setPen(palette().color(QPalette::Text));
    for (std::size_t k = 0; k < legend.size(); ++k) {
        const double y = frame.top() + 20 + 18 * static_cast<double>(k);
        painter->fillRect(QRectF(frame.left() + 8, y - 10, 12, 12), legend[k].colour);
        painter->drawText(QPointF(frame.left() + 28, y), legend[k].name);
    }
    painter->restore();
}

NodeItem::NodeItem(const QRectF &rect, core::foundation::ContentId id) : QGraphicsRectItem(rect), m_id(id)
{ }

NodeItem::~NodeItem() = default;

void NodeItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (onHoverChanged)
        onHoverChanged(m_id, true);
    QGraphicsRectItem::hoverEnterEvent(event);
}

void NodeItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (onHoverChanged)
        onHoverChanged(m_id, false);
    QGraphicsRectItem::hoverLeaveEvent(event);
}

void NodeItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (onDoubleClicked)
        onDoubleClicked(m_id);
    QGraphicsRectItem::mouseDoubleClickEvent(event);
}

QVariant NodeItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == QGraphicsItem::ItemPositionHasChanged && onMoved)
        onMoved();
    return QGraphicsRectItem::itemChange(change, value);
}

LinkLineItem::~LinkLineItem() = default;

QRectF LinkLineItem::boundingRect() const
{
    // A square cap's corners lie half the width along and half across the
    // line past each end, so at most half the width times the square root
    // of 2 away in either axis; a single segment has no joins.
    const double reach = pen().widthF() * 0.71;
    return QRectF(line().p1(), line().p2()).normalized().adjusted(-reach, -reach, reach, reach);
}

QColor categoryColour(core::foundation::CategoryId category)
{
    if (category.isNull())
        return QColor(158, 158, 158);
    const int hue = static_cast<int>(qHash(category.uuid(), 0) % 360);
    return QColor::fromHsv(hue, 165, 205, 255);
}

QPointF borderPoint(const QRectF &rectangle, const QPointF &a, const QPointF &b)
{
    const QLineF segment(a, b);
    const QLineF sides[] = {
        QLineF(rectangle.topLeft(), rectangle.topRight()),
        QLineF(rectangle.topRight(), rectangle.bottomRight()),
        QLineF(rectangle.bottomRight(), rectangle.bottomLeft()),
        QLineF(rectangle.bottomLeft(), rectangle.topLeft()),
    };
    for (const QLineF &side : sides) {
        QPointF crossing;
        if (segment.intersects(side, &crossing) == QLineF::BoundedIntersection)
            return crossing;
    }
    return b;
}

QPolygonF arrowHead(const QPointF &start, const QPointF &end)
{
    const QPointF d = end - start;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 0))
        return {};
    const QPointF u = d / length;
    const QPointF base = end - 11 * u;
    const QPointF n(-u.y(), u.x());
    return QPolygonF({ end, base + 5 * n, base - 5 * n });
}

} // namespace iw::desktop::codex
