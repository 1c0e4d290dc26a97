#pragma once

#include "core/foundation/id.h"

#include <QtCore/QLineF>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>
#include <QtGui/QStaticText>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsPolygonItem>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QGraphicsView>

#include <functional>
#include <memory>
#include <unordered_set>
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

class NodeItem;

// What the picture stands on: the view's own background, read at each paint
// so that a new theme needs nothing worked out again. A dimmed item is not
// painted translucent (Qt's raster engine hands a translucent fill of more
// than a few dozen spans to its worker threads and waits for them, thousands
// of times a repaint) but opaque, in its colour blended with this one as the
// translucent paint would have blended it; what stands out is painted over
// it. Only where dimmed items cross does the picture differ. The widget is
// the one whose scene holds the items, so it outlives them. GUI thread only.
class GraphBackground
{
public:
    explicit GraphBackground(const QWidget *view) : m_view(view) { }
    QColor colour() const;

private:
    const QWidget *m_view;
};

// The colour painted at the opacity over the background: opaque when both
// are.
QColor dimmedColour(const QColor &colour, double opacity, const QColor &background);

// What of the picture lies wholly under opaque boxes painted above it. A
// large graph fitted into the view piles its boxes many deep, and every line,
// head, box and name under that pile would be painted only to be covered: a
// grid of 4-pixel tiles in device coordinates answers which boxes and which
// link areas are hidden, and those are skipped, so the picture is the same.
// The answers hold for one device size and transform and are worked out
// again when either differs or the boxes changed (moved, shown, hidden,
// dimmed: the boxes report it). Only boxes painted opaque hide anything;
// a tile counts as covered only when it lies inside a box's fill, so edges
// and antialiasing are never lost. Boxes are entered in the order the scene
// paints them; they stay the scene's. GUI thread only.
class GraphOcclusion
{
public:
    void addBox(NodeItem *box) { m_boxes.push_back(box); }
    void boxesChanged() { m_valid = false; }
    // Dimmed boxes are painted opaque on an opaque background; without one
    // only boxes not dimmed count as opaque.
    void setBackground(std::shared_ptr<GraphBackground> background) { m_background = std::move(background); }

    // Brings the answers up to date for the painter's device, with the given
    // scene-to-device transform; false when it can't answer (a rotated or
    // sheared view, a device of no size), and then nothing counts as hidden.
    bool prepare(const QPainter &painter, const QTransform &sceneToDevice);
    // Whether the box, with its name, is wholly covered by boxes above it.
    bool boxHidden(const QGraphicsItem *box) const { return m_hiddenBoxes.contains(box); }
    // Whether the convex area (scene coordinates, painted below every box)
    // is wholly covered by boxes.
    bool areaHidden(const QPolygonF &sceneArea) const;
    // Changes whenever the answers are worked out again.
    quint64 revision() const { return m_revision; }
    // Whether what areaHidden answered for the area at that revision still
    // holds: the answers were worked out again only because boxes moved,
    // and none of the tiles the area looks at changed.
    bool answerStands(quint64 revision, const QPolygonF &sceneArea) const;

private:
    static constexpr int kTile = 4;
    static constexpr double kSlice = 16;
    // The same as rectCovered, in one look-up once the sums are made.
    bool blockCovered(const QRectF &device) const;
    // Every tile the device rectangle touches, grown by a pixel, covered.
    bool rectCovered(const QRectF &device) const;
    bool tileCovered(int x, int y) const;
    // Notes which tiles differ from the answers of the previous revision.
    void noteChangedTiles(const std::vector<unsigned char> &previous, quint64 previousRevision);

    // The answers worked out last, for the boxes as they stood then (the
    // device, the transform, and each box's place, stacking and opacity).
    struct Saved
    {
        std::vector<double> key;
        quint64 revision;
        int columns;
        int rows;
        std::vector<unsigned char> covered;
        std::vector<int> sums;
        std::unordered_set<const QGraphicsItem *> hiddenBoxes;
    };
    static constexpr std::size_t kSavedAnswers = 3;

    std::vector<NodeItem *> m_boxes;
    std::unordered_set<const QGraphicsItem *> m_hiddenBoxes;
    std::vector<unsigned char> m_covered;
    std::vector<int> m_sums;
    std::vector<Saved> m_saved;
    quint64 m_revisions = 0;
    quint64 m_revision = 0;
    // The revision before this one, when the device and transform stayed,
    // and the tiles whose answer changed since: the rest still answer alike.
    quint64 m_baseRevision = 0;
    QRect m_changedTiles;
    int m_columns = 0;
    int m_rows = 0;
    QTransform m_transform;
    QSize m_deviceSize;
    bool m_valid = false;
    std::shared_ptr<GraphBackground> m_background;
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
    // Lets the box skip painting itself and its name when others cover it;
    // the box tells it when it moves or changes how it shows.
    void setOcclusion(std::shared_ptr<GraphOcclusion> occlusion);
    GraphOcclusion *occlusion() const { return m_occlusion.get(); }
    // A dimmed box (and its name) is painted opaque, blended with the
    // background; without one, translucent.
    void setBackground(std::shared_ptr<GraphBackground> background) { m_background = std::move(background); }
    const GraphBackground *background() const { return m_background.get(); }
    // The fill the box paints, as blended with the background at the
    // opacity.
    QColor paintedFill(double opacity) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    core::foundation::ContentId m_id;
    std::shared_ptr<GraphOcclusion> m_occlusion;
    std::shared_ptr<GraphBackground> m_background;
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
    // The area the stroke covers, filled with the pen's brush; empty when the
    // pen or the line is not of the kind painted that way.
    QPolygonF strokeArea() const;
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
    // The area outline and fill cover together, filled with the brush; empty
    // when the pen and brush are not of the kind painted that way.
    QPolygonF paintedArea() const;
};

// Every link's line and arrow head, painted by one item. A picture of
// thousands of links spends most of a repaint on work per item and per
// drawing call (culling, transforms, painter state, setting up the
// rasterizer), not on the pixels: the links keep their own items, which hold
// the geometry, opacity and visibility the panel sets and which hit tests
// find, but those items paint nothing themselves; this one paints them all,
// every line under every arrow head as the items' stacking order has it,
// setting the painter up once for all links of one colour and opacity. It is
// never hit itself. The items are the scene's, like this one: both go with
// the next clear.
class LinkLayerItem : public QGraphicsItem
{
public:
    LinkLayerItem();
    ~LinkLayerItem() override;

    // Links wholly under boxes are not painted.
    void setOcclusion(std::shared_ptr<GraphOcclusion> occlusion) { m_occlusion = std::move(occlusion); }
    const std::shared_ptr<GraphOcclusion> &occlusion() const { return m_occlusion; }
    // Dimmed links are painted opaque, blended with the background, under
    // the ones that stand out; without one, translucent.
    void setBackground(std::shared_ptr<GraphBackground> background) { m_background = std::move(background); }
    // Takes over painting of the link (its items stop painting); the area
    // painted follows at the next linksMoved.
    void addLink(LinkLineItem *line, LinkArrowItem *arrow);
    // The links moved or were added: the area painted is worked out again.
    void linksMoved();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    struct Link
    {
        LinkLineItem *line;
        LinkArrowItem *arrow;
    };
    // What a line or arrow head paints, worked out again only when its
    // geometry (the line's ends or the head's triangle), pen or brush
    // change, and whether boxes hide it as of an occlusion revision.
    struct Shape
    {
        QLineF line;
        QPolygonF triangle;
        QPen pen;
        QBrush brush;
        QPolygonF area;
        QRectF bounds;
        quint64 revision = 0;
        bool hidden = false;
    };
    struct Shapes
    {
        Shape line;
        Shape arrow;
    };
    void refreshShapes();

    std::vector<Link> m_links;
    std::vector<Shapes> m_shapes;
    QRectF m_bounds;
    std::shared_ptr<GraphOcclusion> m_occlusion;
    std::shared_ptr<GraphBackground> m_background;
};

// A one-line text that lays its glyphs out once and draws them from then on,
// until its text or font changes; the picture is the simple text item's.
class GraphTextItem : public QGraphicsSimpleTextItem
{
public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
    ~GraphTextItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Paints the text whatever covers or shows its box.
    void paintText(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget);

private:
    // Whether the text is drawn from its kept glyphs (a plain one-line text
    // in one colour, not selected): otherwise Qt's own painting.
    bool drawsGlyphs(const QStyleOptionGraphicsItem *option) const;

    QStaticText m_glyphs;
    QString m_laidOutText;
    QFont m_laidOutFont;
    bool m_laidOut = false;
    // While a dimmed name is painted: its colour blended with its box's fill.
    QColor m_blended;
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
