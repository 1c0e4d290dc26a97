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
    if (m_backdrop) {
        switch (change) {
        case QGraphicsItem::ItemPositionHasChanged:
        case QGraphicsItem::ItemVisibleHasChanged:
        case QGraphicsItem::ItemTransformHasChanged:
        case QGraphicsItem::ItemZValueHasChanged:
        case QGraphicsItem::ItemSelectedHasChanged:
        case QGraphicsItem::ItemParentHasChanged:
        case QGraphicsItem::ItemSceneHasChanged:
            m_backdrop->boxChanged(this);
            break;
        default:
            break;
        }
    }
    return QGraphicsRectItem::itemChange(change, value);
}

void NodeItem::setBackdrop(std::shared_ptr<BoxBackdrop> backdrop)
{
    m_backdrop = std::move(backdrop);
    if (m_backdrop)
        m_backdrop->addBox(this);
}

void NodeItem::setOcclusion(std::shared_ptr<GraphOcclusion> occlusion)
{
    m_occlusion = std::move(occlusion);
    if (m_occlusion)
        m_occlusion->addBox(this);
}

void NodeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_occlusion && m_occlusion->prepare(*painter, sceneTransform().inverted() * painter->deviceTransform())
        && m_occlusion->boxHidden(this))
        return;
    if (m_backdrop && m_backdrop->paints(this))
        return;
    if (painter->opacity() < 1 && painter->testRenderHint(QPainter::Antialiasing)) {
        // Qt's raster engine hands every translucent fill of more than a few
        // dozen pieces (a smoothed box has three a row) to its worker threads
        // and waits for them: a hover dims thousands of boxes, and the waits
        // cost far more than the painting. A dimmed box is painted with its
        // edges on whole pixels, in fewer pieces than that, on this thread.
        painter->setRenderHint(QPainter::Antialiasing, false);
        QGraphicsRectItem::paint(painter, option, widget);
        painter->setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    QGraphicsRectItem::paint(painter, option, widget);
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
    const auto opaque = [](const NodeItem *box) {
        const QBrush fill = box->brush();
        return box->effectiveOpacity() >= 1.0 && fill.style() == Qt::SolidPattern && fill.color().alpha() == 255;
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
    // were while its geometry, pen and brush and the boxes stay.
    const auto refresh = [this](Shape &shape, const QGraphicsItem *item, const QPolygonF &key, const QPen &pen,
                             const QBrush &brush, const auto &area) {
        if (shape.key != key || shape.pen != pen || shape.brush != brush) {
            shape = { key, pen, brush, area(), 0, false, shape.shown, ++m_changes };
        }
        const bool shown = item->isVisible() && item->opacity() > 0;
        if (shape.shown != shown) {
            shape.shown = shown;
            shape.change = ++m_changes;
        }
    };
    m_shapes.resize(m_links.size());
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        LinkLineItem *line = m_links[i].line;
        const QPen linePen = line->pen();
        refresh(m_shapes[i].line, line, QPolygonF({ line->line().p1(), line->line().p2() }), linePen, linePen.brush(),
            [line] { return line->strokeArea(); });
        LinkArrowItem *arrow = m_links[i].arrow;
        refresh(m_shapes[i].arrow, arrow, arrow->polygon(), arrow->pen(), arrow->brush(),
            [arrow] { return arrow->paintedArea(); });
    }
}

bool LinkLayerItem::paintsAsFill(const Shape &shape)
{
    return !shape.area.isEmpty() && shape.area.size() <= 6 && shape.brush.style() == Qt::SolidPattern;
}

double LinkLayerItem::dimmedOpacity(QRgb &colour) const
{
    double dim = 0;
    bool first = true;
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const std::pair<const QGraphicsItem *, const Shape *> parts[]
            = { { m_links[i].line, &m_shapes[i].line }, { m_links[i].arrow, &m_shapes[i].arrow } };
        for (const auto &[item, shape] : parts) {
            // Links painted some other way go on their own whatever the rest.
            if (!shape->shown || !paintsAsFill(*shape))
                continue;
            const QRgb rgba = shape->brush.color().rgba();
            if (!first && rgba != colour)
                return 0;
            colour = rgba;
            first = false;
            const double opacity = item->opacity();
            if (opacity < 1) {
                if (dim > 0 && opacity != dim)
                    return 0;
                dim = opacity;
            }
        }
    }
    return dim;
}

namespace {

// The device's rectangle in its own pixels: an image's or a pixmap's size is
// in pixels already, a widget's in units of its pixel ratio.
QRect devicePixels(const QPaintDevice &device)
{
    if (device.devType() == QInternal::Image)
        return QRect(QPoint(), static_cast<const QImage &>(device).size());
    if (device.devType() == QInternal::Pixmap)
        return QRect(QPoint(), static_cast<const QPixmap &>(device).size());
    const double ratio = device.devicePixelRatioF();
    return QRect(0, 0, qCeil(device.width() * ratio), qCeil(device.height() * ratio));
}

// At most this many links or boxes changed since an image was made are left
// out of the next one and painted on their own; more paint it all anew.
constexpr std::size_t kLeftOut = 64;

} // namespace

bool LinkLayerItem::prepareBackdrop(const QPainter &painter, QRgb colour)
{
    if (!painter.device())
        return false;
    const QTransform transform = painter.deviceTransform();
    // The whole device, so that links moving within it keep the image.
    const QRect rect = devicePixels(*painter.device());
    if (rect.isEmpty() || !transform.mapRect(m_bounds).intersects(rect))
        return false;
    Backdrop &backdrop = m_backdrop;
    const bool fits = backdrop.valid && rect == backdrop.rect && colour == backdrop.colour
        && nearlySame(transform, backdrop.transform) && backdrop.leftOut.size() == m_links.size();
    std::vector<std::size_t> changed;
    if (fits) {
        for (std::size_t i = 0; i < m_links.size() && changed.size() <= kLeftOut; ++i) {
            const quint64 change = std::max(m_shapes[i].line.change, m_shapes[i].arrow.change);
            if (change > backdrop.change && !backdrop.leftOut[i])
                changed.push_back(i);
        }
        if (changed.empty())
            return true;
    }
    backdrop.leftOut.assign(m_links.size(), false);
    if (fits && changed.size() <= kLeftOut) {
        for (std::size_t i : changed)
            backdrop.leftOut[i] = true;
    }
    if (backdrop.image.size() != rect.size())
        backdrop.image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    // Qt's rasterizer takes a long, thin antialiased polygon in many small
    // steps: thousands of links cost it a long pause. The areas are
    // convex, of one colour, and painted opaque, so each pixel only needs
    // how much of it they cover.
    std::vector<quint8> coverage(std::size_t(rect.width()) * std::size_t(rect.height()), 0);
    const QTransform toImage = transform * QTransform::fromTranslate(-rect.left(), -rect.top());
    for (const bool lines : { true, false }) {
        for (std::size_t i = 0; i < m_links.size(); ++i) {
            const Shape &shape = lines ? m_shapes[i].line : m_shapes[i].arrow;
            if (backdrop.leftOut[i] || !shape.shown || !paintsAsFill(shape))
                continue;
            std::array<QPointF, 6> points;
            for (qsizetype k = 0; k < shape.area.size(); ++k)
                points[std::size_t(k)] = toImage.map(shape.area[k]);
            coverConvexPolygon(coverage, rect.size(), points.data(), static_cast<int>(shape.area.size()));
        }
    }
    std::array<QRgb, 256> shades;
    for (int a = 0; a < 256; ++a)
        shades[std::size_t(a)]
            = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), a * qAlpha(colour) / 255));
    uchar *bits = backdrop.image.bits();
    for (int y = 0; y < rect.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bits + std::ptrdiff_t(y) * backdrop.image.bytesPerLine());
        const quint8 *covered = coverage.data() + std::size_t(y) * std::size_t(rect.width());
        for (int x = 0; x < rect.width(); ++x)
            line[x] = shades[covered[x]];
    }
    backdrop.rect = rect;
    backdrop.transform = transform;
    backdrop.colour = colour;
    backdrop.change = m_changes;
    backdrop.valid = true;
    ++backdrop.paints;
    return true;
}

void LinkLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QRectF exposed = option->exposedRect;
    const double layerOpacity = painter->opacity();
    struct Fill
    {
        double opacity;
        QRgb colour;
        std::array<QPointF, 6> points;
        int count;
    };
    std::vector<Fill> fills;
    std::vector<QGraphicsItem *> others;
    const bool culling = m_occlusion && m_occlusion->prepare(*painter, painter->deviceTransform());
    const auto fillAll = [&] {
        // One colour over itself composes the same in any order, so the
        // fills go by opacity and the painter's state changes once a group.
        const bool oneColour = std::all_of(
            fills.begin(), fills.end(), [&fills](const Fill &fill) { return fill.colour == fills.front().colour; });
        const auto byOpacity = [](const Fill &a, const Fill &b) { return a.opacity < b.opacity; };
        if (oneColour && !std::is_sorted(fills.begin(), fills.end(), byOpacity))
            std::stable_sort(fills.begin(), fills.end(), byOpacity);
        painter->setPen(Qt::NoPen);
        bool first = true;
        double opacity = 0;
        QRgb colour = 0;
        for (const Fill &fill : fills) {
            if (first || fill.opacity != opacity) {
                opacity = fill.opacity;
                painter->setOpacity(layerOpacity * opacity);
            }
            if (first || fill.colour != colour) {
                colour = fill.colour;
                painter->setBrush(QColor::fromRgba(colour));
            }
            first = false;
            painter->drawConvexPolygon(fill.points.data(), fill.count);
        }
        fills.clear();
        QStyleOptionGraphicsItem itemOption(*option);
        itemOption.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        for (QGraphicsItem *item : others) {
            painter->setOpacity(layerOpacity * item->opacity());
            itemOption.exposedRect = item->boundingRect();
            item->paint(painter, &itemOption, widget);
        }
        others.clear();
    };
    const auto take = [&](QGraphicsItem *item, Shape &shape) {
        if (!shape.shown)
            return;
        if (!exposed.isEmpty() && !exposed.intersects(item->boundingRect()))
            return;
        if (culling) {
            if (shape.revision != m_occlusion->revision()) {
                const QPolygonF area = shape.area.isEmpty() ? QPolygonF(item->boundingRect()) : shape.area;
                if (!m_occlusion->answerStands(shape.revision, area))
                    shape.hidden = m_occlusion->areaHidden(area);
                shape.revision = m_occlusion->revision();
            }
            if (shape.hidden)
                return;
        }
        if (!paintsAsFill(shape)) {
            others.push_back(item);
            return;
        }
        Fill fill { item->opacity(), shape.brush.color().rgba(), {}, static_cast<int>(shape.area.size()) };
        std::copy(shape.area.begin(), shape.area.end(), fill.points.begin());
        fills.push_back(fill);
    };
    refreshShapes();
    QRgb colour = 0;
    const double dim = dimmedOpacity(colour);
    const bool backdrop = dim > 0 && prepareBackdrop(*painter, colour);
    if (backdrop) {
        // The image is in the device's pixels, placed without scaling.
        painter->save();
        painter->resetTransform();
        painter->setWorldTransform(painter->deviceTransform().inverted());
        painter->setOpacity(layerOpacity * dim);
        painter->drawImage(m_backdrop.rect.topLeft(), m_backdrop.image);
        painter->restore();
    }
    // What the image shows dimmed is not painted again; what stands out is
    // painted over it. The items are top-level and untransformed, so their
    // coordinates are this one's; all lines first, then all arrow heads.
    const auto inBackdrop = [&](std::size_t i, const QGraphicsItem *item, const Shape &shape) {
        return backdrop && !m_backdrop.leftOut[i] && paintsAsFill(shape) && item->opacity() == dim;
    };
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (!inBackdrop(i, m_links[i].line, m_shapes[i].line))
            take(m_links[i].line, m_shapes[i].line);
    }
    fillAll();
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (!inBackdrop(i, m_links[i].arrow, m_shapes[i].arrow))
            take(m_links[i].arrow, m_shapes[i].arrow);
    }
    fillAll();
    painter->setOpacity(layerOpacity);
}

GraphTextItem::~GraphTextItem() = default;

void GraphTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // A box's name goes with the box when others cover it.
    if (const auto *box = dynamic_cast<const NodeItem *>(parentItem()); box && box->occlusion()
        && box->occlusion()->prepare(*painter, sceneTransform().inverted() * painter->deviceTransform())
        && box->occlusion()->boxHidden(box))
        return;
    if (const auto *box = dynamic_cast<const NodeItem *>(parentItem());
        box && box->backdrop() && box->backdrop()->paints(box))
        return;
    paintText(painter, option, widget);
}

void GraphTextItem::paintText(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QString current = text();
    if (pen().style() != Qt::NoPen || brush().style() != Qt::SolidPattern || current.contains(QLatin1Char('\n'))
        || (option->state & (QStyle::State_Selected | QStyle::State_HasFocus))) {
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
    painter->setPen(QPen(brush(), 1));
    painter->drawStaticText(QPointF(0, 0), m_glyphs);
}

void BoxBackdrop::addBox(NodeItem *box)
{
    m_index[box] = m_boxes.size();
    m_boxes.push_back({ box, ++m_changes });
}

void BoxBackdrop::boxChanged(const NodeItem *box)
{
    const auto found = m_index.find(box);
    if (found != m_index.end())
        m_boxes[found->second].change = ++m_changes;
}

bool BoxBackdrop::paints(const NodeItem *box) const
{
    if (!m_shown)
        return false;
    const auto found = m_index.find(box);
    return found != m_index.end() && !m_leftOut[found->second] && !box->isSelected() && box->opacity() == m_dim;
}

QRectF BoxBackdrop::bounds() const
{
    QRectF bounds;
    for (const Entry &entry : m_boxes)
        bounds |= entry.box->sceneBoundingRect() | entry.box->mapRectToScene(entry.box->childrenBoundingRect());
    return bounds;
}

bool BoxBackdrop::paint(QPainter *painter)
{
    m_shown = false;
    double dim = 0;
    for (const Entry &entry : m_boxes) {
        if (!entry.box->isVisible())
            continue;
        const double opacity = entry.box->opacity();
        if (opacity < 1) {
            if (dim > 0 && opacity != dim)
                return false;
            dim = opacity;
        }
    }
    if (!(dim > 0) || !painter->device())
        return false;
    const QTransform transform = painter->deviceTransform();
    const QRect rect = devicePixels(*painter->device());
    if (rect.isEmpty())
        return false;
    const bool fits = m_valid && rect == m_rect && nearlySame(transform, m_transform);
    std::vector<std::size_t> changed;
    if (fits) {
        for (std::size_t i = 0; i < m_boxes.size() && changed.size() <= kLeftOut; ++i) {
            if (m_boxes[i].change > m_builtAt && !m_leftOut[i])
                changed.push_back(i);
        }
    }
    if (!fits || !changed.empty()) {
        m_leftOut.assign(m_boxes.size(), false);
        if (fits && changed.size() <= kLeftOut) {
            for (std::size_t i : changed)
                m_leftOut[i] = true;
        }
        if (m_image.size() != rect.size())
            m_image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        // In the order the scene paints them: by stacking value, then as
        // added.
        std::vector<std::size_t> order(m_boxes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
            [this](std::size_t a, std::size_t b) { return m_boxes[a].box->zValue() < m_boxes[b].box->zValue(); });
        QPainter image(&m_image);
        image.setRenderHints(painter->renderHints());
        const QTransform toImage = transform * QTransform::fromTranslate(-rect.left(), -rect.top());
        QStyleOptionGraphicsItem option;
        option.state = QStyle::State_None;
        for (std::size_t i : order) {
            NodeItem *box = m_boxes[i].box;
            if (m_leftOut[i] || box->isSelected() || !box->isVisible())
                continue;
            image.setTransform(box->sceneTransform() * toImage);
            option.exposedRect = box->boundingRect();
            box->QGraphicsRectItem::paint(&image, &option, nullptr);
            for (QGraphicsItem *child : box->childItems()) {
                auto *text = dynamic_cast<GraphTextItem *>(child);
                if (!text || !text->isVisible())
                    continue;
                image.setTransform(text->sceneTransform() * toImage);
                option.exposedRect = text->boundingRect();
                text->paintText(&image, &option, nullptr);
            }
        }
        m_rect = rect;
        m_transform = transform;
        m_builtAt = m_changes;
        m_valid = true;
        ++m_paints;
    }
    // The image is in the device's pixels, placed without scaling.
    painter->save();
    painter->resetTransform();
    painter->setWorldTransform(painter->deviceTransform().inverted());
    painter->setOpacity(painter->opacity() * dim);
    painter->drawImage(m_rect.topLeft(), m_image);
    painter->restore();
    m_shown = true;
    m_dim = dim;
    return true;
}

BoxLayerItem::BoxLayerItem(std::shared_ptr<BoxBackdrop> backdrop) : m_backdrop(std::move(backdrop))
{
    setAcceptedMouseButtons(Qt::NoButton);
}

BoxLayerItem::~BoxLayerItem() = default;

void BoxLayerItem::boxesMoved()
{
    const QRectF bounds = m_backdrop ? m_backdrop->bounds() : QRectF();
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    update();
}

QRectF BoxLayerItem::boundingRect() const
{
    return m_bounds;
}

QPainterPath BoxLayerItem::shape() const
{
    // Clicks and hovers reach the boxes themselves.
    return {};
}

void BoxLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (m_backdrop)
        m_backdrop->paint(painter);
}

void coverConvexPolygon(std::vector<quint8> &coverage, const QSize &size, const QPointF *points, int count)
{
    if (count < 3 || coverage.size() != std::size_t(size.width()) * std::size_t(size.height()))
        return;
    // Each side as a line a·x + b·y + c = 0 with (a, b) of unit length
    // pointing out: the signed distance of a pixel's centre, and from it
    // how much of the pixel lies inside the side, clamped to 0..1. Summed
    // over the sides less all but one, that is the pixel's coverage for a
    // pixel near one side or between two near ones (a thin line), which is
    // what these polygons are made of.
    struct Side
    {
        double a, b, c;
    };
    QPointF centre;
    for (int k = 0; k < count; ++k)
        centre += points[k];
    centre /= count;
    std::array<Side, 8> sides;
    int used = 0;
    double top = points[0].y();
    double bottom = points[0].y();
    for (int k = 0; k < count && used < int(sides.size()); ++k) {
        const QPointF from = points[k];
        const QPointF to = points[(k + 1) % count];
        top = std::min(top, from.y());
        bottom = std::max(bottom, from.y());
        const double dx = to.x() - from.x();
        const double dy = to.y() - from.y();
        const double length = std::hypot(dx, dy);
        if (!(length > 1e-9))
            continue;
        Side side { dy / length, -dx / length, 0 };
        side.c = -(side.a * from.x() + side.b * from.y());
        if (side.a * centre.x() + side.b * centre.y() + side.c > 0)
            side = { -side.a, -side.b, -side.c };
        sides[std::size_t(used++)] = side;
    }
    if (used < 3)
        return;
    const int firstRow = std::max(0, static_cast<int>(std::floor(top - 1)));
    const int lastRow = std::min(size.height() - 1, static_cast<int>(std::floor(bottom + 1)));
    for (int y = firstRow; y <= lastRow; ++y) {
        const double middle = y + 0.5;
        // The pixels of the row whose centre lies less than half a pixel
        // outside every side: the only ones covered at all.
        double left = -0.5;
        double right = size.width() + 0.5;
        bool empty = false;
        for (int k = 0; k < used && !empty; ++k) {
            const Side &side = sides[std::size_t(k)];
            const double limit = 0.5 - side.b * middle - side.c;
            if (side.a > 1e-12)
                right = std::min(right, limit / side.a);
            else if (side.a < -1e-12)
                left = std::max(left, limit / side.a);
            else
                empty = limit <= 0;
        }
        if (empty || left >= right)
            continue;
        const int firstColumn = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
        const int lastColumn = std::min(size.width() - 1, static_cast<int>(std::floor(right - 0.5)));
        quint8 *row = coverage.data() + std::size_t(y) * std::size_t(size.width());
        // Each side's inside value falls by its a from one pixel to the next.
        std::array<double, 8> inside;
        for (int k = 0; k < used; ++k) {
            const Side &side = sides[std::size_t(k)];
            inside[std::size_t(k)] = 0.5 - (side.a * (firstColumn + 0.5) + side.b * middle + side.c);
        }
        for (int x = firstColumn; x <= lastColumn; ++x) {
            double sum = 0;
            for (int k = 0; k < used; ++k) {
                sum += std::clamp(inside[std::size_t(k)], 0.0, 1.0);
                inside[std::size_t(k)] -= sides[std::size_t(k)].a;
            }
            const double covered = std::min(1.0, sum - (used - 1));
            if (covered <= 0)
                continue;
            // One opaque colour over itself: a + c - a·c.
            const int before = row[x];
            row[x] = static_cast<quint8>(before + static_cast<int>(covered * (255 - before) + 0.5));
        }
    }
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
