#pragma once

#include "core/media/media.h"

#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtWidgets/QGraphicsView>

#include <cstddef>
#include <optional>
#include <vector>

class QGraphicsItem;
class QGraphicsItemGroup;
class QGraphicsPixmapItem;
class QGraphicsScene;

namespace iw::desktop::media {

// The picture canvas of the media viewer: one picture scaled to fit, its
// annotations and crop drawn over it, and the gestures that make new ones.
// It changes nothing itself: each finished gesture is a signal in picture
// pixels (the scene's coordinates, origin at the picture's top-left corner),
// and the owner hands the new state back through setAnnotations and setCrop.
// GUI thread only.
class AnnotationView : public QGraphicsView
{
    Q_OBJECT

public:
    // The tool numbers of setTool.
    enum Tool { selectTool = 0, rectangleTool = 1, ellipseTool = 2, arrowTool = 3, textTool = 4, cropTool = 5 };

    explicit AnnotationView(QWidget *parent = nullptr);
    ~AnnotationView() override;

    void setImage(const QPixmap &pixmap);
    // Scales the view so the whole picture shows, keeping its aspect ratio.
    void fitImage();
    void setTool(int tool);
    int tool() const { return m_tool; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Rebuilds every annotation item; also drops the crop overlay, which the
    // caller sets again afterwards.
    void setAnnotations(const std::vector<core::media::MediaAnnotation> &annotations);
    void setCrop(const std::optional<QRectF> &crop);
    // Reports the selected annotations, highest index first.
    void deleteSelected();

    QGraphicsScene *annotationScene() const { return m_scene; }
    QGraphicsItemGroup *cropOverlay() const { return m_cropOverlay; }
    QGraphicsPixmapItem *pixmapItem() const { return m_pixmapItem; }

Q_SIGNALS:
    void shapeDrawn(iw::core::media::AnnotationType type, double x1, double y1, double x2, double y2);
    void textRequested(double x, double y);
    void cropDrawn(double x1, double y1, double x2, double y2);
    void annotationsDeleted(std::vector<std::size_t> indices);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointF clampToPicture(QPointF point) const;

    QGraphicsScene *m_scene = nullptr;
    QGraphicsPixmapItem *m_pixmapItem = nullptr;
    int m_tool = selectTool;
    QColor m_color;
    QPointF m_dragStart;
    QGraphicsItem *m_previewItem = nullptr;
    QGraphicsItemGroup *m_cropOverlay = nullptr;
    bool m_drawing = false;
};

} // namespace iw::desktop::media
