/*
 * Shows one picture in a graphics scene and turns mouse gestures on it into signals. A press
 * starts a preview item, moves reshape it, and the release deletes it and emits the result in
 * picture pixels, so a finished shape appears once the owner passes it back through
 * setAnnotations. Each annotation item carries its position in the owner's vector, which is how a
 * selection becomes the indices to delete. Because setAnnotations clears everything but the
 * picture, setCrop has to come after it. Layers are kept by z value: picture at -1, annotations at
 * the default 0, crop overlay at 1.
 */
#include "desktop/media/annotationview.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QShortcut>
#include <QtWidgets/QGraphicsItemGroup>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSimpleTextItem>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace iw::desktop::media {

using core::media::AnnotationType;
using core::media::MediaAnnotation;

namespace {

// In scene units, which are picture pixels, so outlines grow and shrink with the picture when the
// view is rescaled.
constexpr double penWidth = 2.5;
// Data slot holding an annotation's vector position. The picture, the preview and the crop overlay
// leave it unset, so a valid value marks an item as an annotation.
constexpr int indexKey = 0;

QColor defaultAnnotationColour()
{
    return QColor(0xff, 0x33, 0x33);
}

QPen annotationPen(const QColor &colour)
{
    return QPen(colour, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen cropPen()
{
    QPen pen(QColor(51, 153, 255), penWidth, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Returns a group that belongs to no scene yet; the caller adds it. Grouping makes shaft and head
// select and delete as one item.
QGraphicsItem *makeArrow(const MediaAnnotation &annotation, const QColor &colour)
{
    auto *group = new QGraphicsItemGroup;
    auto *shaft = new QGraphicsLineItem(annotation.x1, annotation.y1, annotation.x2, annotation.y2);
    shaft->setPen(annotationPen(colour));
    group->addToGroup(shaft);
    // Scene y grows downwards, so dy is negated to get the usual counter-clockwise angle, and the
    // sines below are added to y rather than subtracted.
    const double angle = std::atan2(-(annotation.y2 - annotation.y1), annotation.x2 - annotation.x1);
    const double side = 12.0;
    const double spread = std::numbers::pi / 6.0;
    QPolygonF head;
    // The tip, then two corners 12 pixels back at 30 degrees either side of the shaft. An arrow
    // from (0,0) to (100,0) has angle 0 and gets corners near (89.6,-6) and (89.6,6).
    head << QPointF(annotation.x2, annotation.y2)
         << QPointF(annotation.x2 - side * std::cos(angle - spread), annotation.y2 + side * std::sin(angle - spread))
         << QPointF(annotation.x2 - side * std::cos(angle + spread), annotation.y2 + side * std::sin(angle + spread));
    auto *tip = new QGraphicsPolygonItem(head);
    tip->setPen(annotationPen(colour));
    tip->setBrush(colour);
    group->addToGroup(tip);
    return group;
}

} // namespace

AnnotationView::AnnotationView(QWidget *parent) : QGraphicsView(parent), m_color(defaultAnnotationColour())
{
    m_scene = new QGraphicsScene(this);
    setScene(m_scene);
    m_pixmapItem = m_scene->addPixmap(QPixmap());
    m_pixmapItem->setZValue(-1);
    m_pixmapItem->setFlag(QGraphicsItem::ItemIsSelectable, false);
    setRenderHint(QPainter::Antialiasing, true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setAccessibleName(tr("Picture"));
    auto *remove = new QShortcut(QKeySequence::Delete, this);
    // Delete acts only while this view has the keyboard focus, so the key still works normally in
    // other widgets of the window.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &AnnotationView::deleteSelected);
}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setImage(const QPixmap &pixmap)
{
    m_pixmapItem->setPixmap(pixmap);
    // The scene rectangle is pinned to the picture, since clampToPicture and the crop shade both
    // take it as the picture's bounds.
    m_scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    if (!pixmap.isNull())
        fitImage();
}

void AnnotationView::fitImage()
{
    if (m_pixmapItem->pixmap().isNull())
        return;
    fitInView(m_pixmapItem, Qt::KeepAspectRatio);
}

void AnnotationView::setTool(int tool)
{
    m_tool = tool;
    // Rubber-band selection is limited to the select tool; with the others a drag draws a shape.
    setDragMode(tool == selectTool ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
}

void AnnotationView::setColor(const QColor &color)
{
    m_color = color;
}

void AnnotationView::setAnnotations(const std::vector<MediaAnnotation> &annotations)
{
    // A drag in progress loses its preview with everything else; the drag
    // then ends without touching it.
    const QList<QGraphicsItem *> items = m_scene->items();
    // items() lists the topmost first, so an arrow's or overlay's children are passed over before
    // their group is deleted along with them. In the opposite order, parentItem() would be called
    // on freed children.
    for (QGraphicsItem *item : items) {
        if (item != m_pixmapItem && !item->parentItem()) {
            m_scene->removeItem(item);
            delete item;
        }
    }
    m_previewItem = nullptr;
    m_cropOverlay = nullptr;
    int index = 0;
    for (const MediaAnnotation &annotation : annotations) {
        // Counted for every entry, even one that yields no item, so the stored index always
        // matches the vector.
        const int current = index++;
        const QColor colour
            = annotation.color.isEmpty() ? defaultAnnotationColour() : QColor::fromString(annotation.color);
        // Corners may be stored in any order: (10,80) and (60,20) give a box at (10,20), 50 wide
        // and 60 high. Arrows use the raw points, because their order is the direction.
        const QRectF box
            = QRectF(QPointF(annotation.x1, annotation.y1), QPointF(annotation.x2, annotation.y2)).normalized();
        QGraphicsItem *item = nullptr;
        switch (annotation.type) {
        case AnnotationType::rectangle: {
            auto *rectangle = m_scene->addRect(box, annotationPen(colour));
            item = rectangle;
            break;
        }
        case AnnotationType::ellipse:
            item = m_scene->addEllipse(box, annotationPen(colour));
            break;
        case AnnotationType::arrow:
            item = makeArrow(annotation, colour);
            m_scene->addItem(item);
            break;
        case AnnotationType::text: {
            auto *text = m_scene->addSimpleText(annotation.text);
            text->setBrush(colour);
            text->setPos(annotation.x1, annotation.y1);
            item = text;
            break;
        }
        }
        if (!item)
            continue;
        item->setFlag(QGraphicsItem::ItemIsSelectable, true);
        item->setData(indexKey, current);
    }
}

void AnnotationView::setCrop(const std::optional<QRectF> &crop)
{
    if (m_cropOverlay) {
        m_scene->removeItem(m_cropOverlay);
        delete m_cropOverlay;
        m_cropOverlay = nullptr;
    }
    if (!crop)
        return;
    const QRectF area = crop->normalized();
    QPainterPath shade;
    // With odd-even filling, the crop area lies inside both rectangles and stays clear, while the
    // rest of the picture is darkened.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(m_scene->sceneRect());
    shade.addRect(area);
    auto *shadeItem = new QGraphicsPathItem(shade);
    shadeItem->setPen(Qt::NoPen);
    shadeItem->setBrush(QColor(0, 0, 0, 110));
    auto *frame = new QGraphicsRectItem(area);
    frame->setPen(cropPen());
    m_cropOverlay = new QGraphicsItemGroup;
    m_cropOverlay->addToGroup(shadeItem);
    m_cropOverlay->addToGroup(frame);
    m_cropOverlay->setZValue(1);
    m_scene->addItem(m_cropOverlay);
}

void AnnotationView::deleteSelected()
{
    std::vector<std::size_t> indices;
    const QList<QGraphicsItem *> selected = m_scene->selectedItems();
    for (const QGraphicsItem *item : selected) {
        const QVariant index = item->data(indexKey);
        if (index.isValid())
            indices.push_back(static_cast<std::size_t>(index.toInt()));
    }
    if (indices.empty())
        return;
    // Highest first, so the receiver can erase one by one without shifting the indices still to
    // come: 1, 4, 2 is sent as 4, 2, 1.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    Q_EMIT annotationsDeleted(indices);
}

QPointF AnnotationView::clampToPicture(QPointF point) const
{
    const QRectF area = m_scene->sceneRect();
    return QPointF(std::clamp(point.x(), area.left(), area.right()), std::clamp(point.y(), area.top(), area.bottom()));
}

void AnnotationView::mousePressEvent(QMouseEvent *event)
{
    if (m_tool == selectTool) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    const QPointF point = mapToScene(event->position().toPoint());
    // Text needs just a position, so the press alone completes the gesture and no drag begins.
    if (m_tool == textTool) {
        Q_EMIT textRequested(point.x(), point.y());
        return;
    }
    m_dragStart = point;
    m_drawing = true;
    const QRectF zero(point, QSizeF(0, 0));
    switch (m_tool) {
    case ellipseTool:
        m_previewItem = m_scene->addEllipse(zero, annotationPen(m_color));
        break;
    case arrowTool:
        m_previewItem = m_scene->addLine(QLineF(point, point), annotationPen(m_color));
        break;
    case cropTool:
        m_previewItem = m_scene->addRect(zero, cropPen());
        break;
    default:
        m_previewItem = m_scene->addRect(zero, annotationPen(m_color));
        break;
    }
}

void AnnotationView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drawing || !m_previewItem) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPointF point = mapToScene(event->position().toPoint());
    // The preview's item type, not the current tool, decides how it is reshaped. An arrow is
    // previewed as a bare line.
    if (auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(m_previewItem)) {
        line->setLine(QLineF(m_dragStart, point));
        return;
    }
    const QRectF box = QRectF(m_dragStart, point).normalized();
    if (auto *ellipse = qgraphicsitem_cast<QGraphicsEllipseItem *>(m_previewItem))
        ellipse->setRect(box);
    else if (auto *rectangle = qgraphicsitem_cast<QGraphicsRectItem *>(m_previewItem))
        rectangle->setRect(box);
}

void AnnotationView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drawing) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    m_drawing = false;
    // The preview goes before any signal is emitted, because a connected slot may call
    // setAnnotations at once, which deletes every item except the picture.
    if (m_previewItem) {
        m_scene->removeItem(m_previewItem);
        delete m_previewItem;
        m_previewItem = nullptr;
    }
    // Drags may leave the picture, but the reported points may not. On an 800 by 600 picture, a
    // drag from (100,50) to (900,-20) reports the box (100,0) to (800,50).
    const QPointF a = clampToPicture(m_dragStart);
    const QPointF b = clampToPicture(mapToScene(event->position().toPoint()));
    const QRectF box = QRectF(a, b).normalized();
    switch (m_tool) {
    case cropTool:
        // A crop under 4 pixels either way is dropped as a stray click; 3 by 200 emits nothing.
        if (box.width() >= 4.0 && box.height() >= 4.0)
            Q_EMIT cropDrawn(box.left(), box.top(), box.right(), box.bottom());
        break;
    case arrowTool:
        // Sent from start to end without normalizing, so the head stays where the drag finished.
        Q_EMIT shapeDrawn(AnnotationType::arrow, a.x(), a.y(), b.x(), b.y());
        break;
    case ellipseTool:
        Q_EMIT shapeDrawn(AnnotationType::ellipse, box.left(), box.top(), box.right(), box.bottom());
        break;
    default:
        Q_EMIT shapeDrawn(AnnotationType::rectangle, box.left(), box.top(), box.right(), box.bottom());
        break;
    }
}

void AnnotationView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fitImage();
}

void AnnotationView::contextMenuEvent(QContextMenuEvent *event)
{
    QGraphicsItem *item = itemAt(event->pos());
    // A click on a part of an arrow picks the arrow's group.
    while (item && item->parentItem() && !item->data(indexKey).isValid())
        item = item->parentItem();
    // A right click on an unselected annotation selects it alone, while one on an already selected
    // annotation keeps the whole selection for the menu.
    if (item && item != m_pixmapItem && item->data(indexKey).isValid() && !item->isSelected()) {
        m_scene->clearSelection();
        item->setSelected(true);
    }
    QMenu menu(this);
    QAction *remove = menu.addAction(tr("Delete Annotation"));
    remove->setEnabled(!m_scene->selectedItems().isEmpty());
    connect(remove, &QAction::triggered, this, &AnnotationView::deleteSelected);
    menu.exec(event->globalPos());
}

} // namespace iw::desktop::media
