#include "desktop/codex/relationshipgraphview.h"

#include <QtCore/QHash>
#include <QtCore/QtMath>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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
    if (m_occlusion) {
        switch (change) {
        case QGraphicsItem::ItemPositionHasChanged:
        case QGraphicsItem::ItemOpacityHasChanged:
        case QGraphicsItem::ItemVisibleHasChanged:
        case QGraphicsItem::ItemTransformHasChanged:
        case QGraphicsItem::ItemZValueHasChanged:
        case QGraphicsItem::ItemParentHasChanged:
        case QGraphicsItem::ItemSceneHasChanged:
            m_occlusion->boxesChanged();
            break;
        default:
            break;
        }
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void NodeItem::setOcclusion(std::shared_ptr<GraphOcclusion> occlusion)
{
    m_occlusion = std::move(occlusion);
    if (m_occlusion)
        m_occlusion->addBox(this);
}

QColor NodeItem::paintedFill(double opacity) const
{
    const QColor fill = brush().color();
    return m_background && opacity < 1 ? dimmedColour(fill, opacity, m_background->colour()) : fill;
}

void NodeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_occlusion && m_occlusion->prepare(*painter, sceneTransform().inverted() * painter->deviceTransform())
        && m_occlusion->boxHidden(this))
        return;
    const QPen outline = pen();
    const QBrush fill = brush();
    if (outline.style() != Qt::SolidLine || outline.isCosmetic() || !(outline.widthF() > 0)
        || fill.style() != Qt::SolidPattern) {
        QGraphicsRectItem::paint(painter, option, widget);
        return;
    }
    // The outline of a solid pen around a rectangle is the ring between
    // the rectangle grown and shrunk by half the pen's width: two filled
    // rectangles, which the raster engine sweeps directly, instead of a
    // stroke it first turns into a path.
    const double opacity = painter->opacity();
    const QColor ground = m_background ? m_background->colour() : QColor();
    const bool blended = m_background && opacity < 1 && ground.alpha() == 255;
    if (opacity < 1 && !blended) {
        // Translucent, the fill would show the outline's inner half through.
        QGraphicsRectItem::paint(painter, option, widget);
        return;
    }
    const double half = outline.widthF() / 2;
    const QRectF inside = rect();
    if (blended)
        painter->setOpacity(1);
    painter->fillRect(inside.adjusted(-half, -half, half, half),
        blended ? dimmedColour(outline.color(), opacity, ground) : outline.color());
    painter->fillRect(inside.adjusted(half, half, -half, -half), blended ? paintedFill(opacity) : fill.color());
    if (option->state & QStyle::State_Selected) {
        // Marked as Qt marks a selected item: a dashed line in the text
        // colour over a solid one that stands out from it.
        const QColor text = option->palette.windowText().color();
        const QColor under(text.red() > 127 ? 0 : 255, text.green() > 127 ? 0 : 255, text.blue() > 127 ? 0 : 255);
        const QRectF mark = inside.adjusted(half, half, -half, -half);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(under, 0, Qt::SolidLine));
        painter->drawRect(mark);
        painter->setPen(QPen(option->palette.windowText(), 0, Qt::DashLine));
        painter->drawRect(mark);
    }
    if (blended)
        painter->setOpacity(opacity);
}

QColor GraphBackground::colour() const
{
    return m_view ? m_view->palette().color(m_view->backgroundRole()) : QColor(Qt::white);
}

QColor dimmedColour(const QColor &colour, double opacity, const QColor &background)
{
    const double a = std::clamp(opacity, 0.0, 1.0) * colour.alphaF();
    const auto mix = [a](double over, double under) { return over * a + under * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(colour.redF(), background.redF())),
        static_cast<float>(mix(colour.greenF(), background.greenF())),
        static_cast<float>(mix(colour.blueF(), background.blueF())),
        static_cast<float>(a + background.alphaF() * (1 - a)));
}

namespace {

bool nearlySame(const QTransform &a, const QTransform &b)
{
    // A transform worked back from an item's own differs from the scene's by
    // rounding; a hundredth of a pixel changes no answer, as every answer
    // keeps a pixel of margin.
    const auto close = [](double x, double y, double tolerance) { return std::abs(x - y) <= tolerance; };
    const double scale = 1e-9 * std::max({ 1.0, std::abs(a.m11()), std::abs(a.m22()) });
    return close(a.m11(), b.m11(), scale) && close(a.m12(), b.m12(), scale) && close(a.m21(), b.m21(), scale)
        && close(a.m22(), b.m22(), scale) && close(a.dx(), b.dx(), 0.01) && close(a.dy(), b.dy(), 0.01);
}

} // namespace

bool GraphOcclusion::prepare(const QPainter &painter, const QTransform &sceneToDevice)
{
    if (sceneToDevice.type() > QTransform::TxScale || !painter.device())
        return false;
    const QPaintDevice &device = *painter.device();
    // In device pixels; should the transform be in logical ones, the grid
    // only reaches further than the device, which hides nothing wrongly.
    const double ratio = std::max(1.0, device.devicePixelRatioF());
    const QSize size(qCeil(device.width() * ratio), qCeil(device.height() * ratio));
    if (size.isEmpty())
        return false;
    if (m_valid && size == m_deviceSize && nearlySame(sceneToDevice, m_transform))
        return true;
    // The answers before, to tell which tiles the new ones change.
    const bool comparable = m_revision != 0 && size == m_deviceSize && nearlySame(sceneToDevice, m_transform);
    const quint64 before = m_revision;
    m_baseRevision = 0;
    m_transform = sceneToDevice;
    m_deviceSize = size;
    // The scene paints boxes of one stacking value in the order they were
    // added, and a higher value later.
    std::vector<NodeItem *> order = m_boxes;
    std::stable_sort(
        order.begin(), order.end(), [](const NodeItem *a, const NodeItem *b) { return a->zValue() < b->zValue(); });
    // A dimmed box is painted opaque too when the background is.
    const bool groundOpaque = m_background && m_background->colour().alpha() == 255;
    const auto opaque = [groundOpaque](const NodeItem *box) {
        const QBrush fill = box->brush();
        const double opacity = box->effectiveOpacity();
        return (opacity >= 1.0 || (groundOpaque && opacity > 0 && box->background()))
            && fill.style() == Qt::SolidPattern && fill.color().alpha() == 255;
    };
    // The boxes as they stand now; when they stand as they did at an
    // earlier answer (a hover dimmed them and then ended), that answer
    // comes back with its revision, and with it what each link kept of it.
    std::vector<double> key { double(size.width()), double(size.height()), sceneToDevice.m11(), sceneToDevice.m22(),
        sceneToDevice.dx(), sceneToDevice.dy() };
    key.reserve(key.size() + order.size() * 6);
    for (const NodeItem *box : order) {
        if (!box->isVisible()) {
            key.push_back(-1);
            continue;
        }
        const QRectF painted = box->sceneBoundingRect() | box->mapRectToScene(box->childrenBoundingRect());
        key.insert(key.end(),
            { painted.x(), painted.y(), painted.width(), painted.height(), box->zValue(), opaque(box) ? 1.0 : 0.0 });
    }
    std::vector<unsigned char> previous;
    if (comparable)
        previous.swap(m_covered);
    for (auto saved = m_saved.begin(); saved != m_saved.end(); ++saved) {
        if (saved->key != key)
            continue;
        m_columns = saved->columns;
        m_rows = saved->rows;
        m_covered = saved->covered;
        m_sums = saved->sums;
        m_hiddenBoxes = saved->hiddenBoxes;
        m_revision = saved->revision;
        std::rotate(m_saved.begin(), saved, saved + 1);
        noteChangedTiles(previous, before);
        m_valid = true;
        return true;
    }
    m_columns = (size.width() + kTile - 1) / kTile;
    m_rows = (size.height() + kTile - 1) / kTile;
    m_covered.assign(std::size_t(m_columns) * std::size_t(m_rows), 0);
    m_hiddenBoxes.clear();
    // From the top of the pile down: a box is hidden when the boxes painted
    // after it cover all it paints, its name included.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        NodeItem *box = *it;
        if (!box->isVisible())
            continue;
        const QRectF painted = box->sceneBoundingRect() | box->mapRectToScene(box->childrenBoundingRect());
        if (rectCovered(sceneToDevice.mapRect(painted)))
            m_hiddenBoxes.insert(box);
        if (!opaque(box))
            continue;
        const QRectF inside = sceneToDevice.mapRect(box->mapRectToScene(box->rect()));
        const int left = std::max(0, static_cast<int>(std::ceil(inside.left() / kTile)));
        const int right = std::min(m_columns, static_cast<int>(std::floor(inside.right() / kTile)));
        const int top = std::max(0, static_cast<int>(std::ceil(inside.top() / kTile)));
        const int bottom = std::min(m_rows, static_cast<int>(std::floor(inside.bottom() / kTile)));
        for (int y = top; y < bottom; ++y)
            std::fill_n(m_covered.begin() + std::ptrdiff_t(y) * m_columns + left, std::max(0, right - left), 1);
    }
    // Sums over the tiles above and left of each corner, so that whether a
    // block of tiles is all covered is one look-up.
    m_sums.assign(std::size_t(m_columns + 1) * std::size_t(m_rows + 1), 0);
    for (int y = 0; y < m_rows; ++y) {
        int row = 0;
        for (int x = 0; x < m_columns; ++x) {
            row += m_covered[std::size_t(y) * std::size_t(m_columns) + std::size_t(x)];
            m_sums[std::size_t(y + 1) * std::size_t(m_columns + 1) + std::size_t(x + 1)]
                = m_sums[std::size_t(y) * std::size_t(m_columns + 1) + std::size_t(x + 1)] + row;
        }
    }
    noteChangedTiles(previous, before);
    m_revision = ++m_revisions;
    m_valid = true;
    m_saved.insert(
        m_saved.begin(), { std::move(key), m_revision, m_columns, m_rows, m_covered, m_sums, m_hiddenBoxes });
    if (m_saved.size() > kSavedAnswers)
        m_saved.pop_back();
    return true;
}

bool GraphOcclusion::blockCovered(const QRectF &device) const
{
    // Every tile the rectangle, grown by a pixel, touches on the device.
    const int left = std::max(0, static_cast<int>(std::floor((device.left() - 1) / kTile)));
    const int right = std::min(m_columns - 1, static_cast<int>(std::floor((device.right() + 1) / kTile)));
    const int top = std::max(0, static_cast<int>(std::floor((device.top() - 1) / kTile)));
    const int bottom = std::min(m_rows - 1, static_cast<int>(std::floor((device.bottom() + 1) / kTile)));
    if (left > right || top > bottom)
        return true;
    const auto sum
        = [this](int x, int y) { return m_sums[std::size_t(y) * std::size_t(m_columns + 1) + std::size_t(x)]; };
    const int covered = sum(right + 1, bottom + 1) - sum(left, bottom + 1) - sum(right + 1, top) + sum(left, top);
    return covered == (right - left + 1) * (bottom - top + 1);
}

bool GraphOcclusion::tileCovered(int x, int y) const
{
    // Off the device nothing shows.
    if (x < 0 || y < 0 || x >= m_columns || y >= m_rows)
        return true;
    return m_covered[std::size_t(y) * std::size_t(m_columns) + std::size_t(x)] != 0;
}

bool GraphOcclusion::rectCovered(const QRectF &device) const
{
    const int left = std::max(0, static_cast<int>(std::floor((device.left() - 1) / kTile)));
    const int right = std::min(m_columns - 1, static_cast<int>(std::floor((device.right() + 1) / kTile)));
    const int top = std::max(0, static_cast<int>(std::floor((device.top() - 1) / kTile)));
    const int bottom = std::min(m_rows - 1, static_cast<int>(std::floor((device.bottom() + 1) / kTile)));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (!tileCovered(x, y))
                return false;
        }
    }
    return true;
}

void GraphOcclusion::noteChangedTiles(const std::vector<unsigned char> &previous, quint64 previousRevision)
{
    // One box dragged a step changes a few tiles: the answers for areas
    // away from them stay as they were.
    if (previous.size() != m_covered.size())
        return;
    m_changedTiles = QRect();
    for (int y = 0; y < m_rows; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(m_columns);
        for (int x = 0; x < m_columns; ++x) {
            if (previous[row + std::size_t(x)] != m_covered[row + std::size_t(x)])
                m_changedTiles |= QRect(x, y, 1, 1);
        }
    }
    m_baseRevision = previousRevision;
}

bool GraphOcclusion::answerStands(quint64 revision, const QPolygonF &sceneArea) const
{
    if (!m_valid || revision == 0 || revision != m_baseRevision || sceneArea.isEmpty())
        return false;
    if (m_changedTiles.isEmpty())
        return true;
    // The tiles any answer about the area looks at: those its rectangle,
    // grown by a pixel, touches.
    const QRectF device = m_transform.mapRect(sceneArea.boundingRect());
    const QRect tiles(QPoint(static_cast<int>(std::floor((device.left() - 1) / kTile)),
                          static_cast<int>(std::floor((device.top() - 1) / kTile))),
        QPoint(static_cast<int>(std::floor((device.right() + 1) / kTile)),
            static_cast<int>(std::floor((device.bottom() + 1) / kTile))));
    return !tiles.intersects(m_changedTiles);
}

bool GraphOcclusion::areaHidden(const QPolygonF &sceneArea) const
{
    if (!m_valid || sceneArea.isEmpty())
        return false;
    const QPolygonF area = m_transform.map(sceneArea);
    const QRectF bounds = area.boundingRect();
    // A long thin area (a line) is taken in slices across its longer side,
    // each by the rectangle around its part of the area.
    const bool wide = bounds.width() > bounds.height();
    const double length = wide ? bounds.width() : bounds.height();
    if (length <= kSlice)
        return blockCovered(bounds);
    const auto along = [wide](const QPointF &p) { return wide ? p.x() : p.y(); };
    const auto across = [wide](const QPointF &p) { return wide ? p.y() : p.x(); };
    const double start = wide ? bounds.left() : bounds.top();
    for (double low = start; low < start + length; low += kSlice) {
        const double high = low + kSlice;
        double from = std::numeric_limits<double>::max();
        double to = std::numeric_limits<double>::lowest();
        for (qsizetype i = 0; i < area.size(); ++i) {
            QPointF a = area[i];
            QPointF b = area[(i + 1) % area.size()];
            if (along(a) > along(b))
                std::swap(a, b);
            if (along(b) < low || along(a) > high)
                continue;
            const auto acrossAt = [&](double t) {
                const double span = along(b) - along(a);
                return span > 0 ? across(a) + (across(b) - across(a)) * (t - along(a)) / span : across(a);
            };
            const double first = along(a) < low ? acrossAt(low) : across(a);
            const double last = along(b) > high ? acrossAt(high) : across(b);
            from = std::min({ from, first, last });
            to = std::max({ to, first, last });
        }
        if (from > to)
            continue;
        const QRectF slice
            = wide ? QRectF(QPointF(low, from), QPointF(high, to)) : QRectF(QPointF(from, low), QPointF(to, high));
        if (!blockCovered(slice))
            return false;
    }
    return true;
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
    const QPolygonF area = strokeArea();
    if (area.isEmpty()) {
        QGraphicsLineItem::paint(painter, option, widget);
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(pen().brush());
    painter->drawConvexPolygon(area);
}

QPolygonF LinkLineItem::strokeArea() const
{
    const QPen stroke = pen();
    const QLineF segment = line();
    const double length = segment.length();
    if (stroke.style() != Qt::SolidLine || stroke.capStyle() != Qt::SquareCap || stroke.isCosmetic()
        || !(stroke.widthF() > 0) || !(length > 0))
        return {};
    // Half the width along the line and half across it.
    const QPointF along = (segment.p2() - segment.p1()) * (stroke.widthF() / 2 / length);
    const QPointF across(-along.y(), along.x());
    const QPointF start = segment.p1() - along;
    const QPointF end = segment.p2() + along;
    return QPolygonF({ start + across, end + across, end - across, start - across });
}

LinkArrowItem::~LinkArrowItem() = default;

void LinkArrowItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QPolygonF area = paintedArea();
    if (area.isEmpty()) {
        QGraphicsPolygonItem::paint(painter, option, widget);
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush());
    painter->drawConvexPolygon(area);
}

QPolygonF LinkArrowItem::paintedArea() const
{
    const QPen outline = pen();
    if (outline.style() != Qt::SolidLine || outline.joinStyle() != Qt::BevelJoin || outline.isCosmetic()
        || outline.brush() != brush())
        return {};
    return grownTriangle(polygon(), outline.widthF());
}

LinkLayerItem::LinkLayerItem()
{
    // The exposed rectangle lets a zoomed-in view skip the links it cannot
    // see, as the scene skips items.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::NoButton);
}

LinkLayerItem::~LinkLayerItem() = default;

void LinkLayerItem::addLink(LinkLineItem *line, LinkArrowItem *arrow)
{
    line->setFlag(QGraphicsItem::ItemHasNoContents);
    arrow->setFlag(QGraphicsItem::ItemHasNoContents);
    m_links.push_back({ line, arrow });
}

void LinkLayerItem::linksMoved()
{
    QRectF bounds;
    for (const Link &link : m_links)
        bounds |= link.line->boundingRect() | link.arrow->boundingRect();
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    update();
}

QRectF LinkLayerItem::boundingRect() const
{
    return m_bounds;
}

QPainterPath LinkLayerItem::shape() const
{
    // Clicks and hovers reach the links' own items and the boxes.
    return {};
}

void LinkLayerItem::refreshShapes()
{
    // What a link's item covers, and whether boxes hide it, stay as they
    // were while its geometry, pen and brush stay: comparing them is cheap
    // (the pens and brushes are shared copies), working the areas out is not.
    m_shapes.resize(m_links.size());
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const LinkLineItem *line = m_links[i].line;
        Shape &lineShape = m_shapes[i].line;
        const QLineF ends = line->line();
        const QPen linePen = line->pen();
        if (ends != lineShape.line || linePen != lineShape.pen || lineShape.area.isEmpty()) {
            lineShape = { ends, {}, linePen, linePen.brush(), line->strokeArea(), {}, 0, false };
            lineShape.bounds = lineShape.area.isEmpty() ? line->boundingRect() : lineShape.area.boundingRect();
        }
        const LinkArrowItem *arrow = m_links[i].arrow;
        Shape &arrowShape = m_shapes[i].arrow;
        const QPolygonF triangle = arrow->polygon();
        const QPen arrowPen = arrow->pen();
        const QBrush arrowBrush = arrow->brush();
        if (triangle != arrowShape.triangle || arrowPen != arrowShape.pen || arrowBrush != arrowShape.brush
            || (arrowShape.area.isEmpty() && !triangle.isEmpty())) {
            arrowShape = { {}, triangle, arrowPen, arrowBrush, arrow->paintedArea(), {}, 0, false };
            arrowShape.bounds = arrowShape.area.isEmpty() ? arrow->boundingRect() : arrowShape.area.boundingRect();
        }
    }
}

void LinkLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    refreshShapes();
    const QRectF exposed = option->exposedRect;
    const double layerOpacity = painter->opacity();
    const bool culling = m_occlusion && m_occlusion->prepare(*painter, painter->deviceTransform());
    const QColor ground = m_background ? m_background->colour() : QColor();
    const bool blending = m_background && ground.alpha() == 255;
    // The links go in groups of one kind, colour and opacity: the dimmed
    // ones first, so that what stands out lies over them, and in each
    // opacity the lines under the heads. A group sets the painter up once:
    // its lines are one drawLines call, which the raster engine sweeps
    // line by line without building a path; its heads are filled.
    struct Group
    {
        double opacity;
        bool heads;
        QColor colour;
        double width;
        Qt::PenCapStyle cap;
        std::vector<QLineF> lines;
        std::vector<const QPolygonF *> areas;
    };
    std::vector<Group> groups;
    std::vector<QGraphicsItem *> others;
    const auto groupOf
        = [&groups](double opacity, bool heads, const QColor &colour, double width, Qt::PenCapStyle cap) -> Group & {
        for (Group &group : groups) {
            if (group.opacity == opacity && group.heads == heads && group.colour == colour && group.width == width
                && group.cap == cap)
                return group;
        }
        groups.push_back({ opacity, heads, colour, width, cap, {}, {} });
        return groups.back();
    };
    const auto visible = [&](const QGraphicsItem *item, Shape &shape) {
        if (!item->isVisible() || !(item->opacity() > 0))
            return false;
        if (!exposed.isEmpty() && !exposed.intersects(shape.bounds))
            return false;
        if (culling && shape.revision != m_occlusion->revision()) {
            const QPolygonF area = shape.area.isEmpty() ? QPolygonF(shape.bounds) : shape.area;
            if (!m_occlusion->answerStands(shape.revision, area))
                shape.hidden = m_occlusion->areaHidden(area);
            shape.revision = m_occlusion->revision();
        }
        return !(culling && shape.hidden);
    };
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        for (const bool heads : { false, true }) {
            QGraphicsItem *item = heads ? static_cast<QGraphicsItem *>(m_links[i].arrow) : m_links[i].line;
            Shape &shape = heads ? m_shapes[i].arrow : m_shapes[i].line;
            if (!visible(item, shape))
                continue;
            if (shape.area.isEmpty() || shape.brush.style() != Qt::SolidPattern) {
                others.push_back(item);
                continue;
            }
            const double opacity = item->opacity();
            const bool blended = blending && opacity < 1;
            const QColor colour = blended ? dimmedColour(shape.brush.color(), opacity, ground) : shape.brush.color();
            Group &group = groupOf(opacity, heads, colour, heads ? 0 : shape.pen.widthF(), shape.pen.capStyle());
            if (heads)
                group.areas.push_back(&shape.area);
            else
                group.lines.push_back(shape.line);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        return a.opacity != b.opacity ? a.opacity < b.opacity : a.heads < b.heads;
    });
    for (const Group &group : groups) {
        painter->setOpacity(blending ? layerOpacity : layerOpacity * group.opacity);
        if (group.heads) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(group.colour);
            for (const QPolygonF *area : group.areas)
                painter->drawConvexPolygon(*area);
        } else {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(group.colour, group.width, Qt::SolidLine, group.cap));
            painter->drawLines(group.lines.data(), static_cast<int>(group.lines.size()));
        }
    }
    QStyleOptionGraphicsItem itemOption(*option);
    itemOption.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    for (QGraphicsItem *item : others) {
        painter->setOpacity(layerOpacity * item->opacity());
        itemOption.exposedRect = item->boundingRect();
        item->paint(painter, &itemOption, widget);
    }
    painter->setOpacity(layerOpacity);
}

GraphTextItem::~GraphTextItem() = default;

void GraphTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const auto *box = dynamic_cast<const NodeItem *>(parentItem());
    // A box's name goes with the box when others cover it.
    if (box && box->occlusion()
        && box->occlusion()->prepare(*painter, sceneTransform().inverted() * painter->deviceTransform())
        && box->occlusion()->boxHidden(box))
        return;
    const double opacity = painter->opacity();
    if (!box || !box->background() || !(opacity < 1) || !drawsGlyphs(option)) {
        paintText(painter, option, widget);
        return;
    }
    // A dimmed box is painted opaque in its blended fill: its name is
    // blended with that fill as it would have been painted over it.
    const QColor fill = box->paintedFill(box->effectiveOpacity());
    if (fill.alpha() != 255) {
        paintText(painter, option, widget);
        return;
    }
    const QBrush own = brush();
    painter->setOpacity(1);
    m_blended = dimmedColour(own.color(), opacity, fill);
    paintText(painter, option, widget);
    m_blended = QColor();
    painter->setOpacity(opacity);
}

bool GraphTextItem::drawsGlyphs(const QStyleOptionGraphicsItem *option) const
{
    return pen().style() == Qt::NoPen && brush().style() == Qt::SolidPattern && !text().contains(QLatin1Char('\n'))
        && !(option->state & (QStyle::State_Selected | QStyle::State_HasFocus));
}

void GraphTextItem::paintText(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QString current = text();
    if (!drawsGlyphs(option)) {
        QGraphicsSimpleTextItem::paint(painter, option, widget);
        return;
    }
    if (!m_laidOut || current != m_laidOutText || font() != m_laidOutFont) {
        m_glyphs.setTextFormat(Qt::PlainText);
        m_glyphs.setText(current);
        m_laidOutText = current;
        m_laidOutFont = font();
        m_laidOut = true;
    }
    painter->setFont(m_laidOutFont);
    painter->setPen(m_blended.isValid() ? QPen(m_blended, 1) : QPen(brush(), 1));
    painter->drawStaticText(QPointF(0, 0), m_glyphs);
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
