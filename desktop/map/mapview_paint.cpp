/*
 * Paints the map from two cached pixmaps plus what changes too often to cache. paintEvent() brings
 * the opaque base layer and the transparent pin layer up to date, copies them in that order, then
 * draws tokens, the ruler and the outline being drawn straight onto the widget. Each layer keeps a
 * record of what it was built from: the view's state is compared by value, and the map's revision
 * serves as a shortcut that spares comparing its contents. Anything new that a layer shows must
 * therefore join its record, or the layer goes stale. Without a map neither layer is used.
 */
#include "desktop/map/mapview.h"

#include "app/map/regiongeometry.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtGui/QRegion>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace iw::desktop::map {

using core::map::MapPoint;

namespace {

// Bevel joins cut off sharp corners; a mitre would let narrow region outlines grow long spikes.
QPen solidPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

const QColor kPinFill(208, 48, 48);
const QColor kTokenDefault(58, 122, 208);
const QColor kRouteColour(200, 120, 40);
const QColor kHighlightColour(224, 155, 45);
const QColor kMeasureColour(32, 144, 192);
// Sizes in logical pixels. The outline's pen is centred on the circle's edge, so a pin reaches 5 +
// 0.75 pixels from its centre.
constexpr qreal kPinRadius = 5.0;
constexpr qreal kPinOutline = 1.5;
constexpr int kLabelGap = 14;
constexpr int kLabelBackingAlpha = 170;

// The writer's map image may be as light, or as dark, as the theme's text:
// each label sits on a translucent patch of the base colour so it stays
// readable on any image in any theme. Leaves the pen off.
void paintLabelBacking(QPainter &painter, const QRectF &text, const QColor &backing)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(backing);
    painter.drawRoundedRect(text.adjusted(-3.0, 0.0, 3.0, 0.0), 3.0, 3.0);
}

// Where labels already stand, in cells of 8 pixels over the widget: a label
// that would overlap one shown earlier, or come within the gap to its
// right, is dropped rather than moved. Labels are offered left to right.
class LabelSpace
{
public:
    // The extra column and row cover the remainder of the division and leave at least one cell for
    // an empty widget. A width of 100 gives 100 / 8 + 1 = 13 columns, which reach to pixel 103.
    explicit LabelSpace(const QSize &size)
        : m_columns(size.width() / kCell + 1),
          m_rows(size.height() / kCell + 1),
          m_taken(std::size_t(m_columns) * std::size_t(m_rows), false)
    { }

    // Claims the rectangle and the gap after it; false when it is taken.
    bool claim(const QRectF &label)
    {
        // The label's own cells are tested, but the gap's cells are claimed as well. A label from
        // x = 0 to 40 tests columns 0 to 4 and claims 0 to 6, so on the same row a label starting
        // at 50 is refused and one at 56 fits. Testing is finished before anything is marked, so a
        // refused label leaves no trace.
        const QRect cells = cellsOf(label.adjusted(0, 0, kLabelGap, 0));
        const QRect own = cellsOf(label);
        for (int row = own.top(); row <= own.bottom(); ++row) {
            for (int column = own.left(); column <= own.right(); ++column) {
                if (m_taken[index(column, row)])
                    return false;
            }
        }
        for (int row = cells.top(); row <= cells.bottom(); ++row) {
            for (int column = cells.left(); column <= cells.right(); ++column)
                m_taken[index(column, row)] = true;
        }
        return true;
    }

private:
    static constexpr int kCell = 8;

    // Half a pixel is taken off the right and bottom edges so that a label ending exactly on a
    // cell border does not take the next cell: 40 gives column 4, not 5. Clamping keeps the
    // indices inside the grid and moves parts outside the widget onto the border cells.
    QRect cellsOf(const QRectF &rect) const
    {
        const int left = std::clamp(int(std::floor(rect.left() / kCell)), 0, m_columns - 1);
        const int right = std::clamp(int(std::floor((rect.right() - 0.5) / kCell)), 0, m_columns - 1);
        const int top = std::clamp(int(std::floor(rect.top() / kCell)), 0, m_rows - 1);
        const int bottom = std::clamp(int(std::floor((rect.bottom() - 0.5) / kCell)), 0, m_rows - 1);
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    std::size_t index(int column, int row) const
    {
        return std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
    }

    int m_columns;
    int m_rows;
    std::vector<bool> m_taken;
};

} // namespace

// The widths hold for m_labelFont alone, so the metrics passed in must be of that font.
// paintEvent() empties the table when the font changes.
int MapView::labelWidth(const QFontMetrics &metrics, const QString &text)
{
    const auto found = m_labelWidths.constFind(text);
    if (found != m_labelWidths.constEnd())
        return *found;
    const int width = metrics.horizontalAdvance(text);
    m_labelWidths.insert(text, width);
    return width;
}

void MapView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPalette &pal = palette();
    // This must come before the layers are painted, since they ask labelWidth() for widths and
    // would otherwise place labels by those of the former font.
    if (painter.font() != m_labelFont) {
        m_labelFont = painter.font();
        m_labelWidths.clear();
    }

    const QRect area = imageRect();
    if (!m_map) {
        painter.fillRect(rect(), pal.color(QPalette::Base));
        if (!m_image.isNull()) {
            paintImage(painter, area);
        } else {
            painter.setPen(solidPen(pal.color(QPalette::Mid), 1.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
        painter.setPen(pal.color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, tr("No map selected."));
        return;
    }
    paintBaseLayer(area, painter.font());
    painter.drawPixmap(QPoint(0, 0), m_baseLayer);
    paintPinLayer(painter.font());
    // The pin layer is a null pixmap while the map has no pins.
    if (!m_pinLayer.isNull())
        painter.drawPixmap(QPoint(0, 0), m_pinLayer);
    paintTokens(painter);
    paintMeasurement(painter);

    if (m_measuring && !m_measureStart)
        paintHint(painter, area, tr("Click a start point, then an end point, to measure"));
    if (m_drawing) {
        paintHint(painter, area, tr("Click to add points · Enter to finish · Backspace to undo · Esc to cancel"));
        const QColor highlight = pal.color(QPalette::Highlight);
        QPen dashed = solidPen(highlight, 1.5);
        dashed.setStyle(Qt::DashLine);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        QPolygonF outline;
        for (const MapPoint &point : m_drawingPoints)
            outline << toWidgetPoint(point);
        // The outline stays open until the region is finished. The dots follow the line so that
        // they cover its joints.
        painter.drawPolyline(outline);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        for (const QPointF &point : std::as_const(outline))
            painter.drawEllipse(point, 3.5, 3.5);
    }
}

// An equal revision settles the question at once. Otherwise the cheap values are compared first
// and the vectors last, so a change of something the base layer does not show costs a comparison
// instead of a repaint. The map must not be null.
bool MapView::baseContentsCurrent() const
{
    if (m_map->revision() == m_baseRevision)
        return true;
    return m_map->gridKind() == m_baseGridKind && m_map->gridColumns() == m_baseGridColumns
        && m_map->distanceUnit() == m_baseUnit && m_map->regions() == m_baseRegions && m_map->routes() == m_baseRoutes;
}

void MapView::paintBaseLayer(const QRect &area, const QFont &font)
{
    const qreal ratio = devicePixelRatioF();
    BaseState state { m_map, area, size(), ratio, m_image.cacheKey(), m_selectedRegion, m_highlightedRegions,
        m_hiddenLayers, m_playerView, palette().cacheKey(), font };
    const bool current = !m_baseLayer.isNull() && state == m_baseState && baseContentsCurrent();
    // The revision is recorded even when the layer is kept, so that the next frame takes the short
    // way. It has to follow the call to baseContentsCurrent(), which would otherwise compare the
    // revision with itself and report stale contents as current.
    m_baseRevision = m_map->revision();
    if (current)
        return;
    const QPalette &pal = palette();
    // Opaque, so that the frame copies it rather than blending it.
    m_baseLayer = QPixmap((QSizeF(size()) * ratio).toSize());
    // With the ratio set, the painter below works in logical pixels like the widget's own. A 400 x
    // 300 widget at ratio 1.5 gets a pixmap of 600 x 450.
    m_baseLayer.setDevicePixelRatio(ratio);
    m_baseLayer.fill(pal.color(QPalette::Base));
    QPainter layer(&m_baseLayer);
    layer.setRenderHint(QPainter::Antialiasing, true);
    layer.setFont(font);
    if (!m_image.isNull()) {
        paintImage(layer, area);
    } else {
        layer.setPen(solidPen(pal.color(QPalette::Mid), 1.0));
        layer.setBrush(Qt::NoBrush);
        layer.drawRect(area.adjusted(0, 0, -1, -1));
        layer.setPen(pal.color(QPalette::PlaceholderText));
        layer.drawText(area, Qt::AlignCenter, tr("No base image.\nUse “Set Image…”."));
    }
    paintGrid(layer, area);
    paintRegions(layer);
    paintRoutes(layer);
    layer.end();
    // The record is written after painting and holds copies of the regions and routes, so a map
    // changed in place can still be told from what the layer shows.
    m_baseState = std::move(state);
    m_baseRegions = m_map->regions();
    m_baseRoutes = m_map->routes();
    m_baseGridKind = m_map->gridKind();
    m_baseGridColumns = m_map->gridColumns();
    m_baseUnit = m_map->distanceUnit();
}

void MapView::paintHint(QPainter &painter, const QRect &rect, const QString &text) const
{
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect.adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop, text);
}

void MapView::paintImage(QPainter &painter, const QRect &rect)
{
    // A large image resampled on every repaint would cost far more than the
    // frame: it is scaled once to the rectangle's device pixels and then
    // copied.
    const qreal ratio = devicePixelRatioF();
    // Only the size is checked here, so whoever replaces m_image must reset m_scaledImage, as
    // setMap() and setImage() do. The aspect is ignored because the rectangle already has it up to
    // rounding, and the result must match the target exactly for the size test to hold on the next
    // call.
    const QSize target = (QSizeF(rect.size()) * ratio).toSize();
    if (m_scaledImage.isNull() || m_scaledImage.size() != target) {
        m_scaledImage = QPixmap::fromImage(m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaledImage.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(rect.topLeft(), m_scaledImage);
}

void MapView::paintGrid(QPainter &painter, const QRect &rect) const
{
    if (m_map->gridKind() == 0 || rect.width() <= 0)
        return;
    // At least one column, because the count divides the width. Kind 0 draws nothing, kind 1
    // squares, and any other kind hexagons.
    const int columns = std::max(1, m_map->gridColumns());
    const double width = rect.width(), height = rect.height();
    const double left = rect.left(), top = rect.top();
    const double right = rect.left() + rect.width() - 1, bottom = rect.top() + rect.height() - 1;
    const double cell = width / double(columns);
    painter.setPen(solidPen(withAlpha(palette().color(QPalette::WindowText), 70), 1.0));
    painter.setBrush(Qt::NoBrush);
    if (m_map->gridKind() == 1) {
        const int across = int(std::ceil(width / cell));
        for (int i = 0; i <= across; ++i) {
            const double x = left + i * cell;
            painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
        const int down = int(std::ceil(height / cell));
        for (int j = 0; j <= down; ++j) {
            const double y = top + j * cell;
            painter.drawLine(QPointF(left, y), QPointF(right, y));
        }
        return;
    }
    // The hexagons stand on a corner. Their width is the cell, which is the root of 3 times the
    // radius, and their rows lie 1.5 radii apart. A cell of 80 gives a radius of 46.2 and a row
    // step of 69.3.
    const double r = cell / std::sqrt(3.0);
    const int rows = int(std::ceil((height + r) / (1.5 * r)));
    const int cols = int(std::ceil(width / cell));
    QPolygonF hexagon(6);
    for (int row = 0; row <= rows; ++row) {
        const double cy = top + r + row * 1.5 * r;
        // The row count is an upper bound; the loop ends at the first row whose top corner lies
        // below the image. The column loop below stops in the same way at the right edge.
        if (bottom < cy - r)
            break;
        // Odd rows are shifted by half a cell so that they fit into the gaps of the rows around
        // them.
        const double shift = (row % 2 == 1) ? cell / 2.0 : 0.0;
        for (int col = 0; col <= cols; ++col) {
            const double cx = left + cell / 2.0 + shift + col * cell;
            if (right < cx - cell / 2.0)
                break;
            for (int k = 0; k < 6; ++k) {
                // Corners lie at 30, 90, 150 degrees and so on, which puts one straight up. The
                // sine is subtracted because y grows downwards in the widget.
                const double theta = (30.0 + 60.0 * k) * std::numbers::pi / 180.0;
                hexagon[k] = QPointF(cx + r * std::cos(theta), cy - r * std::sin(theta));
            }
            painter.drawPolygon(hexagon, Qt::OddEvenFill);
        }
    }
}

void MapView::paintRegions(QPainter &painter)
{
    const QPalette &pal = palette();
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor text = pal.color(QPalette::Text);
    const std::vector<core::map::MapRegion> &regions = m_map->regions();
    std::vector<std::pair<QPointF, std::size_t>> labels;
    QPolygonF polygon;
    // Skipped regions still count in the index, because the selection and the highlight refer to
    // positions in the map's full list.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const core::map::MapRegion &region = regions[i];
        if (region.points.size() < 2 || m_hiddenLayers.contains(region.layer) || (m_playerView && !region.revealed))
            continue;
        const bool selected = int(i) == m_selectedRegion;
        const bool highlighted = m_highlightedRegions.contains(int(i));
        QBrush fill;
        QPen pen;
        // The highlight overrides the other looks, the dashes of an unrevealed region included;
        // selection then only strengthens it. Without a highlight, an unrevealed region keeps its
        // faint fill when selected and shows the selection by its wider pen alone.
        if (highlighted) {
            fill = withAlpha(kHighlightColour, selected ? 150 : 110);
            pen = solidPen(kHighlightColour, selected ? 3.0 : 2.5);
        } else {
            pen = solidPen(highlight, selected ? 2.5 : 1.5);
            int alpha = selected ? 110 : 60;
            if (!region.revealed) {
                // Unrevealed regions stay visible to the writer, faint and
                // dashed.
                alpha = 22;
                pen.setStyle(Qt::DashLine);
            }
            fill = withAlpha(highlight, alpha);
        }
        polygon.resize(qsizetype(region.points.size()));
        for (std::size_t k = 0; k < region.points.size(); ++k)
            polygon[qsizetype(k)] = toWidgetPoint(region.points[k]);
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawPolygon(polygon, Qt::OddEvenFill);
        if (!region.label.isEmpty()) {
            const QPointF anchor = toWidgetPoint(app::map::regionCentroid(region));
            labels.push_back({ anchor, i });
        }
    }
    // Labels go over every region, offered left to right; one that would
    // collide with a label shown before is dropped.
    std::sort(labels.begin(), labels.end(), [](const auto &a, const auto &b) { return a.first.x() < b.first.x(); });
    LabelSpace space(size());
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor backing = withAlpha(pal.color(QPalette::Base), kLabelBackingAlpha);
    for (const auto &[anchor, index] : labels) {
        const QString &label = regions[index].label;
        const double width = std::min(160, labelWidth(metrics, label));
        // The space claimed is centred on the anchor. A label 60 pixels wide at x = 100 takes 70
        // to 130, and the gap extends the claim to 144.
        if (!space.claim(QRectF(anchor.x() - width / 2.0, anchor.y() - 10.0, width, 20.0)))
            continue;
        paintLabelBacking(painter,
            QRectF(anchor.x() - width / 2.0, anchor.y() - metrics.height() / 2.0, width, metrics.height()), backing);
        painter.setPen(text);
        painter.drawText(QRectF(anchor.x() - 80.0, anchor.y() - 10.0, 160.0, 20.0), Qt::AlignCenter, label);
    }
}

void MapView::paintRoutes(QPainter &painter) const
{
    const std::vector<core::map::MapRoute> &routes = m_map->routes();
    if (routes.empty())
        return;
    // The first region linked to an entity anchors its routes, whatever is
    // hidden.
    std::map<core::foundation::ContentId, MapPoint> anchors;
    for (const core::map::MapRegion &region : m_map->regions()) {
        // The centroid is worked out only for the first region of an entity, so the order of the
        // regions decides where a route ends when several share one link.
        if (!region.linkedEntityId.isNull() && !anchors.contains(region.linkedEntityId))
            anchors.emplace(region.linkedEntityId, app::map::regionCentroid(region));
    }
    const QColor text = palette().color(QPalette::Text);
    const QColor backing = withAlpha(palette().color(QPalette::Base), kLabelBackingAlpha);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const core::map::MapRoute &route : routes) {
        const auto from = anchors.find(route.fromEntityId);
        const auto to = anchors.find(route.toEntityId);
        // A route is drawn only when both of its entities have a region to stand on.
        if (from == anchors.end() || to == anchors.end())
            continue;
        const QPointF p1 = toWidgetPoint(from->second);
        const QPointF p2 = toWidgetPoint(to->second);
        painter.setPen(solidPen(kRouteColour, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(p1, p2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kRouteColour);
        painter.drawEllipse(p1, 3.5, 3.5);
        painter.drawEllipse(p2, 3.5, 3.5);
        const QPointF middle = (p1 + p2) / 2.0;
        // Six significant digits without trailing zeros: 12.50 reads 12.5, while 1234567 turns
        // into 1.23457e+06.
        const QString label = tr("%1 %2").arg(QString::number(route.distance, 'g', 6), m_map->distanceUnit());
        // The width is measured directly because this method is const and labelWidth() writes to
        // its table. Route labels take no part in the collision test, so they may overlap others.
        const qreal width = std::min(120, metrics.horizontalAdvance(label));
        paintLabelBacking(painter,
            QRectF(middle.x() - width / 2.0, middle.y() - metrics.height() / 2.0, width, metrics.height()), backing);
        painter.setPen(text);
        painter.drawText(QRectF(middle.x() - 60.0, middle.y() - 10.0, 120.0, 20.0), Qt::AlignCenter, label);
    }
}

void MapView::ensurePinSprite()
{
    // Thousands of pins: one antialiased circle is drawn into a sprite and
    // stamped at every pin, which looks the same and costs a copy each.
    const QColor base = palette().color(QPalette::Base);
    const qreal ratio = devicePixelRatioF();
    if (!m_pinSprite.isNull() && m_pinSpriteBase == base.rgba() && m_pinSpriteRatio == ratio)
        return;
    const qreal half = kPinRadius + kPinOutline;
    // Two extra device pixels leave room for the antialiased rim. At ratio 1 the side is 13 + 2 =
    // 15 and the centre 7.5; at ratio 2 it is 26 + 2 = 28 and the centre 7 logical pixels.
    const int side = int(std::ceil(2.0 * half * ratio)) + 2;
    m_pinSprite = QPixmap(side, side);
    m_pinSprite.fill(Qt::transparent);
    QPainter sprite(&m_pinSprite);
    sprite.setRenderHint(QPainter::Antialiasing, true);
    // The scale is applied by hand because the pixmap gets its ratio only after painting; with
    // both in force the circle would be scaled twice.
    sprite.scale(ratio, ratio);
    sprite.setPen(solidPen(base, kPinOutline));
    sprite.setBrush(kPinFill);
    const qreal centre = qreal(side) / (2.0 * ratio);
    sprite.drawEllipse(QPointF(centre, centre), kPinRadius, kPinRadius);
    sprite.end();
    m_pinSprite.setDevicePixelRatio(ratio);
    m_pinSpriteBase = base.rgba();
    m_pinSpriteRatio = ratio;
}

// ensurePinSprite() must have run, because the sprite's width and ratio give the offset from a
// pin's centre to the sprite's corner.
void MapView::placePins(const QFontMetrics &metrics, PinPlacement &placement)
{
    const std::vector<core::map::MapPin> &pins = m_map->pins();
    const qreal spriteHalf = qreal(m_pinSprite.width()) / (2.0 * m_pinSpriteRatio);
    const QRect area = imageRect();
    const double left = area.left(), top = area.top(), width = area.width(), height = area.height();
    placement.sprites.clear();
    placement.labelOrder.clear();
    // Whole pixels: a copy at a fractional position would be resampled.
    for (const core::map::MapPin &pin : pins) {
        // With the image's left edge at 8, a width of 400, x = 0.5 and a sprite of 15 pixels, the
        // corner is 208 - 7.5 = 200.5, rounded to 201.
        placement.sprites.emplace_back(
            int(std::lround(left + width * pin.x - spriteHalf)), int(std::lround(top + height * pin.y - spriteHalf)));
    }
    // An empty box for each pin also wipes the boxes of the last use of this storage. Pins without
    // a label, or with a dropped one, keep the empty box.
    placement.labels.assign(pins.size(), QRectF());

    // Labels offered left to right (pins at one x in their order); one that
    // would collide with a label shown before is dropped, so thousands of
    // pins stay readable.
    std::vector<std::pair<double, std::size_t>> &labelled = m_labelled;
    labelled.clear();
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (!pins[i].label.isEmpty())
            labelled.emplace_back(left + width * pins[i].x, i);
    }
    // Pairs compare by x first and then by index, which makes the outcome the same from frame to
    // frame for pins at one x.
    std::sort(labelled.begin(), labelled.end());
    const QRectF visible = rect();
    LabelSpace space(size());
    for (const auto &[x, index] : labelled) {
        const core::map::MapPin &pin = pins[index];
        const QRectF box(x + 8.0, top + height * pin.y - 9.0, 160.0, 18.0);
        // A box outside the widget is passed over before claiming; the clamping in LabelSpace
        // would let it take border cells from labels that can be seen.
        if (!box.intersects(visible))
            continue;
        // Only the text's real width is claimed, up to 160, so short labels leave room for their
        // neighbours. The placement stores the full box, which is what the text is drawn into.
        const QRectF used(box.left(), box.top(), std::min(160, labelWidth(metrics, pin.label)), box.height());
        if (space.claim(used)) {
            placement.labels[index] = box;
            placement.labelOrder.push_back(index);
        }
    }
}

QRect MapView::labelExtent(const QFontMetrics &metrics, const QRectF &box, const QString &text)
{
    // A label longer than its box runs on past it; its glyphs may reach a
    // little beyond their advance and above or below the box.
    const double width = std::max(box.width(), double(labelWidth(metrics, text)));
    // The result must cover all that is painted for a label, or remains would be left when it
    // goes. A box at (100, 50) of 160 x 18 with a short text gives (96, 44) and 168 x 30, which
    // also takes in the 3 pixels the backing adds on each side.
    return QRectF(box.left() - 4.0, box.top() - 6.0, width + 8.0, box.height() + 12.0).toAlignedRect();
}

// Ends in one of three ways: the layer is kept, patched where pins or labels changed, or built
// anew. The patched layer must look the same as a new one, so both go through the same drawing
// loops below.
void MapView::paintPinLayer(const QFont &font)
{
    const std::vector<core::map::MapPin> &pins = m_map->pins();
    const qreal ratio = devicePixelRatioF();
    PinState state { m_map, imageRect(), size(), ratio, palette().cacheKey(), font };
    const bool sameView = !m_pinLayer.isNull() && state == m_pinState;
    // The pins are compared one by one only when the revision differs; recording it then spares
    // the comparison on the next frame.
    if (sameView && (m_map->revision() == m_pinRevision || m_drawnPins == pins)) {
        m_pinRevision = m_map->revision();
        return;
    }
    m_pinRevision = m_map->revision();
    // m_pinState may stay as it was, because the null layer alone makes sameView false when pins
    // come back.
    if (pins.empty()) {
        m_pinLayer = QPixmap();
        m_drawnPins.clear();
        m_pinPlacement = {};
        return;
    }
    ensurePinSprite();
    const QFontMetrics metrics(font, this);
    // The new placement is built beside the old one, which is still needed to find what moved. The
    // swap at the end makes it the current one and hands the old storage to the next call.
    PinPlacement &placement = m_nextPlacement;
    placePins(metrics, placement);
    // Rounded up to whole logical pixels so that the damage covers the full sprite: at ratio 1.5 a
    // side of 22 device pixels is 14.7, taken as 15.
    const QSize spriteSize(
        int(std::ceil(qreal(m_pinSprite.width()) / ratio)), int(std::ceil(qreal(m_pinSprite.height()) / ratio)));

    // The same view with as many pins: only what changed is drawn again,
    // the places each moved or relabelled pin, and each label that came, went
    // or moved, left and took.
    QRegion damage;
    // Old and new pins are matched by index, which works only with equal counts; adding or
    // removing a pin builds the layer anew.
    bool incremental = sameView && m_drawnPins.size() == pins.size();
    if (incremental) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < pins.size() && incremental; ++i) {
            const bool spriteMoved = placement.sprites[i] != m_pinPlacement.sprites[i];
            const QRectF &was = m_pinPlacement.labels[i];
            const QRectF &now = placement.labels[i];
            // A label can change although its pin did not, since a neighbour that moves may free
            // or take its space. New text counts only while the label is shown.
            const bool labelChanged = was != now || (!now.isNull() && pins[i].label != m_drawnPins[i].label);
            if (!spriteMoved && !labelChanged)
                continue;
            // Beyond a few hundred changes a whole new layer is as quick.
            if (++changed > 256) {
                incremental = false;
                break;
            }
            if (spriteMoved) {
                // Both the place left and the place taken are damaged, the first to be cleared and
                // the second to be painted.
                damage += QRect(m_pinPlacement.sprites[i], spriteSize);
                damage += QRect(placement.sprites[i], spriteSize);
            }
            if (labelChanged) {
                if (!was.isNull())
                    damage += labelExtent(metrics, was, m_drawnPins[i].label);
                if (!now.isNull())
                    damage += labelExtent(metrics, now, pins[i].label);
            }
        }
    }
    if (!incremental) {
        m_pinLayer = QPixmap((QSizeF(size()) * ratio).toSize());
        m_pinLayer.setDevicePixelRatio(ratio);
        m_pinLayer.fill(Qt::transparent);
    }
    // The damage can be empty although the pins differ, for instance after a move too small to
    // change the rounded position. Nothing is painted then, but the records below are still
    // updated.
    if (!incremental || !damage.isEmpty()) {
        QPainter layer(&m_pinLayer);
        layer.setRenderHint(QPainter::Antialiasing, true);
        layer.setFont(font);
        if (incremental) {
            // Source mode writes the transparency over the old pixels, whereas blending it would
            // leave them as they were. The clip limits the clearing to the damage within its
            // bounding rectangle, and normal blending returns for the sprites and labels.
            layer.setClipRegion(damage);
            layer.setCompositionMode(QPainter::CompositionMode_Source);
            layer.fillRect(damage.boundingRect(), Qt::transparent);
            layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        // In the order of a whole layer, so that a redrawn place looks as it
        // would in one: every sprite by index, then the labels.
        for (std::size_t i = 0; i < pins.size(); ++i) {
            const QPoint &at = placement.sprites[i];
            // Unmoved sprites touching the damage are drawn again because part of them was
            // cleared. The clip keeps their other part from being blended twice, which would
            // thicken the antialiased rims.
            if (!incremental || damage.intersects(QRect(at, spriteSize)))
                layer.drawPixmap(at, m_pinSprite);
        }
        const QColor text = palette().color(QPalette::Text);
        const QColor backing = withAlpha(palette().color(QPalette::Base), kLabelBackingAlpha);
        for (const std::size_t index : placement.labelOrder) {
            const QRectF &box = placement.labels[index];
            const QString &label = pins[index].label;
            if (incremental && !damage.intersects(labelExtent(metrics, box, label)))
                continue;
            const qreal width = std::min(160, labelWidth(metrics, label));
            paintLabelBacking(
                layer, QRectF(box.left(), box.center().y() - metrics.height() / 2.0, width, metrics.height()), backing);
            layer.setPen(text);
            layer.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
    m_pinState = std::move(state);
    m_drawnPins = pins;
    std::swap(m_pinPlacement, m_nextPlacement);
}

void MapView::paintTokens(QPainter &painter) const
{
    const QPalette &pal = palette();
    const std::vector<core::map::MapToken> &tokens = m_map->tokens();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const core::map::MapToken &token = tokens[i];
        // During a drag the map still holds the old position, so the dragged token is drawn from
        // m_dragPosition until the move has been reported and stored.
        const QPointF centre
            = int(i) == m_draggedToken ? toWidgetPoint(m_dragPosition) : toWidgetPoint(token.x, token.y);
        // Both an empty colour and text that QColor cannot read end in the default colour.
        QColor colour = token.color.isEmpty() ? kTokenDefault : QColor(token.color);
        if (!colour.isValid())
            colour = kTokenDefault;
        painter.setPen(solidPen(pal.color(QPalette::BrightText), 1.5));
        painter.setBrush(colour);
        painter.drawEllipse(centre, 12.0, 12.0);
        if (token.label.isEmpty())
            continue;
        // Chooses black or white letters by the brightness of the fill. The default (58, 122, 208)
        // gives about 112.7 / 255 = 0.44, so its letters are white.
        const double luma = (0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue()) / 255.0;
        painter.setPen(luma > 0.5 ? Qt::black : Qt::white);
        painter.drawText(
            QRectF(centre.x() - 12.0, centre.y() - 12.0, 24.0, 24.0), Qt::AlignCenter, token.label.left(2));
        const QFontMetrics metrics = painter.fontMetrics();
        const qreal width = std::min(160, metrics.horizontalAdvance(token.label));
        // The full label starts 16 pixels from the centre, 4 beyond the circle. Token labels are
        // not tested for collisions.
        paintLabelBacking(painter,
            QRectF(centre.x() + 16.0, centre.y() - metrics.height() / 2.0, width, metrics.height()),
            withAlpha(pal.color(QPalette::Base), kLabelBackingAlpha));
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(
            QRectF(centre.x() + 16.0, centre.y() - 9.0, 160.0, 18.0), Qt::AlignLeft | Qt::AlignVCenter, token.label);
    }
}

void MapView::paintMeasurement(QPainter &painter) const
{
    // Both ends are set by the first click, so the ruler and its box show from then on, and stay
    // after the second click until the tool is reset or a new start is chosen.
    if (!m_measuring || !m_measureStart || !m_measureEnd)
        return;
    const QPointF p1 = toWidgetPoint(*m_measureStart);
    const QPointF p2 = toWidgetPoint(*m_measureEnd);
    QPen dashed = solidPen(kMeasureColour, 2.0);
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(p1, p2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMeasureColour);
    painter.drawEllipse(p1, 3.5, 3.5);
    painter.drawEllipse(p2, 3.5, 3.5);

    const QString label = measureLabel();
    const QPointF middle = (p1 + p2) / 2.0;
    // The bounding rectangle is relative to the start of the text's baseline, so its top is
    // negative. The shift puts that start 8 pixels to the right of the ruler's middle and 8 above
    // it.
    const QRectF box = QRectF(painter.fontMetrics().boundingRect(label)).translated(middle.x() + 8.0, middle.y() - 8.0);
    // The pen is still off from the end dots, so the backing gets no outline.
    painter.setBrush(withAlpha(palette().color(QPalette::Base), 220));
    painter.drawRoundedRect(box.adjusted(-4.0, -3.0, 4.0, 3.0), 3.0, 3.0);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace iw::desktop::map
