#pragma once

#include "core/foundation/id.h"

#include <QtCore/QLineF>
#include <QtGui/QColor>
#include <QtGui/QPolygonF>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsPolygonItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsView>

#include <functional>
#include <vector>

// The view and the node box of the relationship graph panel. They only draw
// and report: the panel decides what a wheel turn, a right click, a drag or a
// double click means. GUI thread only.
namespace iw::desktop::codex {

// One row of the category legend painted over the graph.
struct GraphLegendEntry
{
    QString name;
    QColor colour;
};

// The scene's view: zooms with the wheel (never scrolls), hands right clicks
// to the panel and paints the category legend in its top-left corner.
class GraphView : public QGraphicsView
{
public:
    explicit GraphView(QGraphicsScene *scene, QWidget *parent = nullptr);
    ~GraphView() override;

    // Global position and the same point in scene coordinates.
    std::function<void(const QPoint &globalPos, const QPointF &scenePos)> contextMenuHandler;
    // Called after every wheel zoom with the transform's horizontal scale.
    std::function<void(double scale)> zoomHandler;
    std::vector<GraphLegendEntry> legend;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
};

// The box of one entity. It tells the panel when it moved (also at each step
// of a drag), when it was double-clicked and when the pointer entered or left.
class NodeItem : public QGraphicsRectItem
{
public:
    NodeItem(const QRectF &rect, core::foundation::ContentId id);
    ~NodeItem() override;

    std::function<void()> onMoved;
    std::function<void(core::foundation::ContentId)> onDoubleClicked;
    std::function<void(core::foundation::ContentId, bool entered)> onHoverChanged;

    core::foundation::ContentId id() const { return m_id; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    core::foundation::ContentId m_id;
};

// The line of one link. Qt's line item works its bounding rectangle out by
// stroking the line each time it is asked, and a picture of thousands of
// links asks for it on every paint: this one gives the line's rectangle grown
// on every side by as far as the stroke of a cap can reach. It paints the
// stroke of a solid, square-capped pen as the quadrilateral that stroke is,
// without running the stroker.
class LinkLineItem : public QGraphicsLineItem
{
public:
    using QGraphicsLineItem::QGraphicsLineItem;
    ~LinkLineItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

// The arrow head of one link. A triangle filled and outlined in one colour
// with a solid, bevel-joined pen covers the triangle grown by half the pen's
// width with its corners cut: it is painted as that hexagon, one fill instead
// of a stroke and a fill.
class LinkArrowItem : public QGraphicsPolygonItem
{
public:
    using QGraphicsPolygonItem::QGraphicsPolygonItem;
    ~LinkArrowItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

// The outline a solid, bevel-joined pen of the width gives the triangle, with
// the triangle inside it: six points, two at each corner. Empty unless the
// polygon is a triangle with an area.
QPolygonF grownTriangle(const QPolygonF &triangle, double penWidth);

// The fill of a category's boxes and legend swatch: grey (158) for no
// category, else a hue taken from the id, so a category keeps its colour.
QColor categoryColour(core::foundation::CategoryId category);

// Where the segment from a to b first crosses the rectangle's sides, tried
// top, right, bottom, left; b when it crosses none.
QPointF borderPoint(const QRectF &rectangle, const QPointF &a, const QPointF &b);

// An arrow head 11 long and 10 wide with its tip at end; empty when start and
// end coincide.
QPolygonF arrowHead(const QPointF &start, const QPointF &end);

} // namespace iw::desktop::codex
