/*
 * Turns mouse and key input on the map into selection changes, tool steps and signals that carry
 * item indices or positions as image fractions. Conversions and hit tests go through imageRect(),
 * so what is clicked agrees with what is painted. A press goes to the tool that is on; with none
 * on, it starts a token drag or selects a region. The mode setters keep at most one tool on. The
 * map is only read here, and since a slot may replace it through setMap(), an index holds only for
 * the map it was taken from.
 */
#include "desktop/map/mapview.h"

#include "app/map/regiongeometry.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include <algorithm>
#include <cmath>

namespace iw::desktop::map {

using core::map::MapPoint;

MapView::MapView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(320, 240);
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Map"));
}

MapView::~MapView() = default;

// Copies of a QImage share its cache key, so setting the same image again keeps the scaled pixmap
// and spares another smooth scaling. selectionChanged(-1) goes out even when nothing was selected,
// because an index held by a listener may mean a different region in the new map.
void MapView::setMap(const core::map::Map *map, const QImage &image)
{
    m_map = map;
    if (image.cacheKey() != m_image.cacheKey())
        m_scaledImage = QPixmap();
    m_image = image;
    m_selectedRegion = -1;
    m_highlightedRegions.clear();
    // A token dragged on the map shown before is no longer there.
    m_draggedToken = -1;
    Q_EMIT selectionChanged(-1);
    update();
}

void MapView::setImage(const QImage &image)
{
    m_image = image;
    m_scaledImage = QPixmap();
    update();
}

// A selected region whose layer is now hidden is deselected, since it is no longer painted or hit.
// The range test keeps an index past the end of the regions from being used to look up the layer.
void MapView::setHiddenLayers(const QSet<QString> &layers)
{
    m_hiddenLayers = layers;
    if (m_selectedRegion >= 0 && m_map && m_selectedRegion < int(m_map->regions().size())
        && m_hiddenLayers.contains(m_map->regions()[std::size_t(m_selectedRegion)].layer)) {
        m_selectedRegion = -1;
        Q_EMIT selectionChanged(-1);
    }
    update();
}

void MapView::setHighlightedRegions(const QSet<int> &regions)
{
    if (regions == m_highlightedRegions)
        return;
    m_highlightedRegions = regions;
    update();
}

void MapView::setPlayerView(bool playerView)
{
    if (playerView == m_playerView)
        return;
    m_playerView = playerView;
    update();
    Q_EMIT playerViewChanged(playerView);
}

// The tool being turned on passes the address of its own flag and is left alone. The setters are
// called with false here, and only their true branch comes back to this method, so the calls
// cannot loop.
void MapView::switchOffOtherTools(const bool *keep)
{
    if (keep != &m_drawing && m_drawing)
        setDrawingMode(false);
    if (keep != &m_placingPin && m_placingPin)
        setPinPlacingMode(false);
    if (keep != &m_placingToken && m_placingToken)
        setTokenPlacingMode(false);
    if (keep != &m_measuring && m_measuring)
        setMeasureMode(false);
}

// Another active tool is switched off before this flag is set, so its mode signal arrives first.
// The points are dropped both ways: leaving through this setter discards the outline, while
// finishDrawing() reports it. Focus is taken so that Enter, Backspace and Escape reach
// keyPressEvent().
void MapView::setDrawingMode(bool on)
{
    if (on == m_drawing)
        return;
    if (on)
        switchOffOtherTools(&m_drawing);
    m_drawing = on;
    m_drawingPoints.clear();
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT drawingModeChanged(on);
}

void MapView::setPinPlacingMode(bool on)
{
    if (on == m_placingPin)
        return;
    if (on)
        switchOffOtherTools(&m_placingPin);
    m_placingPin = on;
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT pinPlacingModeChanged(on);
}

void MapView::setTokenPlacingMode(bool on)
{
    if (on == m_placingToken)
        return;
    if (on)
        switchOffOtherTools(&m_placingToken);
    m_placingToken = on;
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT tokenPlacingModeChanged(on);
}

// The ruler has three stages: no start, a start with a free end, and complete. Resetting on entry
// and on exit makes each use of the tool begin at the first stage.
void MapView::setMeasureMode(bool on)
{
    if (on == m_measuring)
        return;
    if (on)
        switchOffOtherTools(&m_measuring);
    m_measuring = on;
    m_measureStart.reset();
    m_measureEnd.reset();
    m_measureComplete = false;
    // The free end of the ruler follows the cursor with no button held.
    setMouseTracking(on);
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT measureModeChanged(on);
}

// Fits the image, centred, into the widget less a margin of 8 pixels. A 416 x 316 widget leaves
// 400 x 300; an 800 x 400 image has aspect 2, wider than 1.33, so it fills the width with height
// 200 and top 8 + 50 = 58. Without an image the whole inset is used, so regions and pins still
// have a place.
QRect MapView::imageRect() const
{
    const QRect inset = rect().adjusted(8, 8, -8, -8);
    if (m_image.isNull() || m_image.height() == 0 || inset.isEmpty())
        return inset;
    const double aspect = double(m_image.width()) / double(m_image.height());
    if (aspect > double(inset.width()) / double(inset.height())) {
        const int height = int(double(inset.width()) / aspect);
        return QRect(inset.left(), inset.top() + (inset.height() - height) / 2, inset.width(), height);
    }
    const int width = int(double(inset.height()) * aspect);
    return QRect(inset.left() + (inset.width() - width) / 2, inset.top(), width, inset.height());
}

QPointF MapView::toWidgetPoint(double x, double y) const
{
    const QRect r = imageRect();
    return { double(r.left()) + double(r.width()) * x, double(r.top()) + double(r.height()) * y };
}

QPointF MapView::toWidgetPoint(const MapPoint &point) const
{
    return toWidgetPoint(point.x, point.y);
}

// Clamping holds a token dragged off the image at its edge: a cursor left of the image gives x =
// 0. The empty test comes first because the width and height are divisors.
MapPoint MapView::toMapPoint(const QPointF &position) const
{
    const QRect r = imageRect();
    if (r.isEmpty())
        return {};
    return { std::clamp((position.x() - double(r.left())) / double(r.width()), 0.0, 1.0),
        std::clamp((position.y() - double(r.top())) / double(r.height()), 0.0, 1.0) };
}

namespace {

// The last of the items whose centre lies within the radius of the position.
template <typename Items>
int lastWithin(const MapView &view, const Items &items, const QPointF &position, double radius)
{
    // The radius is in widget pixels, so a target is as easy to hit at any window size. Squared
    // lengths spare a root: with radius 14, offsets of 10 and 9 give 181 against 196, which is a
    // hit.
    const QRect r = view.imageRect();
    const double left = r.left(), top = r.top(), width = r.width(), height = r.height();
    const double limit = radius * radius;
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        const auto &item = items[std::size_t(i)];
        const double dx = left + width * item.x - position.x();
        const double dy = top + height * item.y - position.y();
        if (dx * dx + dy * dy <= limit)
            return i;
    }
    return -1;
}

} // namespace

// The reach of 14 pixels is a little more than the circle of radius 12 that paintTokens() draws.
int MapView::tokenAt(const QPointF &position) const
{
    return m_map ? lastWithin(*this, m_map->tokens(), position, 14.0) : -1;
}

int MapView::pinAt(const QPointF &position) const
{
    return m_map ? lastWithin(*this, m_map->pins(), position, 9.0) : -1;
}

int MapView::regionAt(const QPointF &position) const
{
    if (!m_map)
        return -1;
    const QRect r = imageRect();
    if (r.isEmpty())
        return -1;
    // Not clamped: a click beside a letterboxed image lies outside every
    // region.
    const double x = (position.x() - double(r.left())) / double(r.width());
    const double y = (position.y() - double(r.top())) / double(r.height());
    const std::vector<core::map::MapRegion> &regions = m_map->regions();
    for (int i = int(regions.size()) - 1; i >= 0; --i) {
        const core::map::MapRegion &region = regions[std::size_t(i)];
        if (m_hiddenLayers.contains(region.layer))
            continue;
        if (app::map::regionContains(region, x, y))
            return i;
    }
    return -1;
}

// Lengths are taken as fractions of the width. In a 400 x 200 rectangle, from (0, 0) to (0.3,
// 0.8), the vertical part becomes 0.8 * 0.5 = 0.4 and the length 0.5, so a map 100 units wide
// gives 50.
double MapView::measuredDistance() const
{
    if (!m_map || !m_measureStart || !m_measureEnd)
        return 0.0;
    const QRect r = imageRect();
    const double aspect = r.width() < 1 ? 1.0 : double(r.height()) / double(r.width());
    const double dx = m_measureEnd->x - m_measureStart->x;
    const double dy = (m_measureEnd->y - m_measureStart->y) * aspect;
    return m_map->widthDistance() * std::sqrt(dx * dx + dy * dy);
}

QString MapView::measureLabel() const
{
    if (!m_map || m_map->widthDistance() <= 0.0)
        return tr("Set the map width in “Travel…” to measure");
    const double distance = measuredDistance();
    // The two-argument arg() replaces both markers in one pass, so a percent sign followed by a
    // digit in the unit's text is not taken for a marker.
    const QString distanceText = tr("%1 %2").arg(QString::number(distance, 'f', 1), m_map->distanceUnit());
    const double speed = m_map->travelSpeedPerHour();
    if (speed <= 0.0)
        return distanceText;
    const double hours = distance / speed;
    QString timeText;
    // A distance of 120 at speed 4 takes 30 hours, shown as 1 d 6.0 h. Days here are full 24-hour
    // days of travel, without rest.
    if (hours >= 24.0) {
        const int days = int(hours / 24.0);
        timeText = tr("%1 d %2 h").arg(QString::number(days), QString::number(hours - days * 24.0, 'f', 1));
    } else {
        timeText = tr("%1 h").arg(QString::number(hours, 'f', 1));
    }
    return distanceText + QStringLiteral("  ·  ") + timeText;
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (imageRect().isEmpty())
        return;
    const QPointF position = event->position();
    const MapPoint point = toMapPoint(position);
    if (m_measuring) {
        // The first click sets both ends, so the ruler is painted at once with length zero. The
        // second click fixes the end, and a third starts a new measurement.
        if (!m_measureStart || m_measureComplete) {
            m_measureStart = point;
            m_measureEnd = point;
            m_measureComplete = false;
        } else {
            m_measureEnd = point;
            m_measureComplete = true;
        }
        update();
        return;
    }
    if (m_placingPin) {
        // The panel's dialog runs inside this emission, with the tool still
        // on; one pin is placed per use of the tool.
        Q_EMIT pinPlaced(point);
        m_placingPin = false;
        update();
        Q_EMIT pinPlacingModeChanged(false);
        return;
    }
    if (m_placingToken) {
        Q_EMIT tokenPlaced(point);
        m_placingToken = false;
        update();
        Q_EMIT tokenPlacingModeChanged(false);
        return;
    }
    if (m_drawing) {
        m_drawingPoints.push_back(point);
        update();
        return;
    }
    const int token = tokenAt(position);
    if (token >= 0) {
        m_draggedToken = token;
        // The drag starts at the token's stored centre, not at the cursor. A press without
        // movement therefore compares equal on release and reports no move.
        const core::map::MapToken &stored = m_map->tokens()[std::size_t(token)];
        m_dragPosition = { stored.x, stored.y };
        update();
        return;
    }
    // A press on no region gives -1, which clears the selection. Pins are not tested on a single
    // press, so one over a pin acts on the region beneath.
    const int region = regionAt(position);
    if (region == m_selectedRegion)
        return;
    m_selectedRegion = region;
    Q_EMIT selectionChanged(region);
    update();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_draggedToken >= 0) {
        m_dragPosition = toMapPoint(event->position());
        update();
        return;
    }
    if (m_measuring && m_measureStart && !m_measureComplete) {
        m_measureEnd = toMapPoint(event->position());
        update();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_draggedToken >= 0 && m_map && m_draggedToken < int(m_map->tokens().size())) {
        // The index is copied and the drag ended before the signal, because the slot may replace
        // the map and with it the tokens the index refers to.
        const int index = m_draggedToken;
        m_draggedToken = -1;
        const core::map::MapToken &stored = m_map->tokens()[std::size_t(index)];
        if (m_dragPosition == MapPoint { stored.x, stored.y }) {
            update();
            return;
        }
        Q_EMIT tokenMoved(index, m_dragPosition);
        return;
    }
    m_draggedToken = -1;
    QWidget::mouseReleaseEvent(event);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (imageRect().isEmpty())
        return;
    // The first press of the double click has already added its point through mousePressEvent(),
    // so nothing is added here.
    if (m_drawing) {
        finishDrawing();
        return;
    }
    const QPointF position = event->position();
    const int token = tokenAt(position);
    if (token >= 0) {
        Q_EMIT tokenActivated(token);
        return;
    }
    const int pin = pinAt(position);
    if (pin >= 0) {
        Q_EMIT pinActivated(pin);
        return;
    }
    const int region = regionAt(position);
    if (region >= 0) {
        m_selectedRegion = region;
        Q_EMIT selectionChanged(region);
        update();
        Q_EMIT regionActivated(region);
    }
}

void MapView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_map || m_drawing || m_placingPin || m_placingToken || imageRect().isEmpty())
        return;
    const QPointF position = event->pos();
    const int token = tokenAt(position);
    if (token >= 0) {
        Q_EMIT tokenContextMenuRequested(token, event->globalPos());
        return;
    }
    const int pin = pinAt(position);
    if (pin >= 0) {
        Q_EMIT pinContextMenuRequested(pin, event->globalPos());
        return;
    }
    const int region = regionAt(position);
    if (region < 0)
        return;
    // The region is selected before its menu is requested, so that the menu and the selection
    // concern the same region.
    if (region != m_selectedRegion) {
        m_selectedRegion = region;
        Q_EMIT selectionChanged(region);
        update();
    }
    Q_EMIT regionContextMenuRequested(region, event->globalPos());
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    // Keys are taken only while drawing; otherwise the base class gets them, so that shortcuts and
    // parent widgets keep working.
    if (!m_drawing) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        m_drawing = false;
        m_drawingPoints.clear();
        update();
        Q_EMIT drawingModeChanged(false);
        return;
    case Qt::Key_Backspace:
        if (!m_drawingPoints.empty())
            m_drawingPoints.pop_back();
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishDrawing();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MapView::finishDrawing()
{
    // Repeated clicks on one spot count once.
    std::vector<MapPoint> points;
    // Each point is compared with the last one kept, so only neighbours merge. The tolerance of
    // 0.0001 is a tenth of a pixel on an image shown 1000 pixels wide.
    for (const MapPoint &point : m_drawingPoints) {
        if (!points.empty() && std::abs(point.x - points.back().x) <= 0.0001
            && std::abs(point.y - points.back().y) <= 0.0001)
            continue;
        points.push_back(point);
    }
    // The tool is off and its points are gone before any signal, so a slot of regionDrawn finds
    // the view ready for other input. Fewer than three remaining points end the mode without a
    // region.
    m_drawing = false;
    m_drawingPoints.clear();
    update();
    Q_EMIT drawingModeChanged(false);
    if (points.size() >= 3)
        Q_EMIT regionDrawn(points);
}

} // namespace iw::desktop::map
