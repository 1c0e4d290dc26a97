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

void LinkLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPen stroke = pen();
    const QLineF segment = line();
    const double length = segment.length();
    if (stroke.style() != Qt::SolidLine || stroke.capStyle() != Qt::SquareCap || stroke.isCosmetic()
        || !(stroke.widthF() > 0) || !(length > 0)) {
        QGraphicsLineItem::paint(painter, option, widget);
        return;
    }
    // Half the width along the line and half across it.
    const QPointF along = (segment.p2() - segment.p1()) * (stroke.widthF() / 2 / length);
    const QPointF across(-along.y(), along.x());
    const QPointF start = segment.p1() - along;
    const QPointF end = segment.p2() + along;
    const QPointF corners[] = { start + across, end + across, end - across, start - across };
    painter->setPen(Qt::NoPen);
    painter->setBrush(stroke.brush());
    painter->drawConvexPolygon(corners, 4);
}

LinkArrowItem::~LinkArrowItem() = default;

void LinkArrowItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPen outline = pen();
    const QPolygonF grown = outline.style() == Qt::SolidLine && outline.joinStyle() == Qt::BevelJoin
            && !outline.isCosmetic() && outline.brush() == brush()
        ? grownTriangle(polygon(), outline.widthF())
        : QPolygonF();
    if (grown.isEmpty()) {
        QGraphicsPolygonItem::paint(painter, option, widget);
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush());
    painter->drawConvexPolygon(grown);
}

QPolygonF grownTriangle(const QPolygonF &triangle, double penWidth)
{
    if (triangle.size() != 3 || !(penWidth > 0))
        return {};
    const QPointF a = triangle[1] - triangle[0];
    const QPointF b = triangle[2] - triangle[0];
    if (!(std::abs(a.x() * b.y() - a.y() * b.x()) > 1e-9))
        return {};
    const QPointF centre = (triangle[0] + triangle[1] + triangle[2]) / 3;
    // The outward normal of each side, half the pen's width long.
    QPointF normals[3];
    for (int side = 0; side < 3; ++side) {
        const QPointF from = triangle[side];
        const QPointF to = triangle[(side + 1) % 3];
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        if (!(length > 0))
            return {};
        QPointF normal = QPointF(-d.y(), d.x()) * (penWidth / 2 / length);
        const QPointF outward = (from + to) / 2 - centre;
        if (QPointF::dotProduct(normal, outward) < 0)
            normal = -normal;
        normals[side] = normal;
    }
    // Corner k lies between side k - 1 (ending there) and side k (starting).
    QPolygonF grown;
    for (int corner = 0; corner < 3; ++corner)
        grown << triangle[corner] + normals[(corner + 2) % 3] << triangle[corner] + normals[corner];
    return grown;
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
