#pragma once

#include "app/writingsystem/glyphediting.h"
#include "app/writingsystem/glyphpath.h"
#include "app/writingsystem/shapetools.h"
#include "core/conlang/glyph.h"
#include "core/conlang/writingsystem.h"

#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

namespace iw::desktop::writingsystem {

// The shape tools' settings. constrain is overwritten by the canvas on every
// pointer move of a gesture (on while Shift is held with a drag shape).
struct ToolOptions
{
    int sides = 5;
    double starInner = 0.5;
    double cornerRadius = 0.1;
    int smoothness = 24;
    bool constrain = false;
    bool fromCentre = false;
};

// Where presses snap to; radius in glyph units. The grid target works only
// when the writing system's metrics snap to the grid too.
struct SnapOptions
{
    double radius = 0.02;
    bool guides = true;
    bool grid = true;
    bool points = true;
    bool angle = false;
};

// The drawing surface of one glyph: a working copy of the glyph and its
// writing system, painted inside the glyph box with the script's grid, guides
// and nib-pen ink, edited by the drawing and selection tools. It never touches
// the project: whoever hosts it listens to glyphEdited, reads glyph() and
// records the change. GUI thread only.
class GlyphCanvas : public QWidget
{
    Q_OBJECT

public:
    using PointRef = app::writingsystem::PointRef;

    explicit GlyphCanvas(QWidget *parent = nullptr);

    void setWritingSystem(const core::conlang::WritingSystem &writingSystem);
    const core::conlang::WritingSystem &writingSystem() const { return m_writingSystem; }
    void setGlyph(const core::conlang::Glyph &glyph);
    const core::conlang::Glyph &glyph() const { return m_glyph; }
    void setStrokes(std::vector<core::conlang::Stroke> strokes);
    void addStrokes(std::vector<core::conlang::Stroke> strokes);
    std::vector<core::conlang::Stroke> selectedStrokes() const;
    int activeStroke() const { return m_activeStroke; }
    void setActiveStroke(int index);
    const std::vector<PointRef> &selection() const { return m_selection; }

    void setReferenceGlyph(const core::conlang::Glyph *glyph);
    void setReferenceImage(const QImage &image);
    const QImage &referenceImage() const { return m_referenceImage; }
    void setReferenceOpacity(double opacity);
    double referenceOpacity() const { return m_referenceOpacity; }
    void setReferenceImageFillsCanvas(bool fills);

    void setShowGrid(bool on);
    void setShowGuides(bool on);
    void setShowRulers(bool on);
    void setSymmetryEnabled(bool on);
    void setSymmetryAxis(double axis);
    double symmetryAxis() const { return m_symmetryAxis; }
    void setToolOptions(const ToolOptions &options);
    void setSnapOptions(const SnapOptions &options);
    void setTool(app::writingsystem::CanvasTool tool);
    app::writingsystem::CanvasTool tool() const { return m_tool; }

    void fitToView();
    void zoomBy(double factor);
    const app::writingsystem::GlyphViewport &glyphBox() const { return m_box; }
    bool viewAdjusted() const { return m_viewAdjusted; }
    QPointF mapFromGlyph(double u, double v) const;

    // Point and stroke operations; each emits what it changed.
    void alignSelection(int edge);
    void distributeSelection(bool horizontally);
    void transformSelection(const app::writingsystem::Affine &affine);
    void nudgeSelection(double dx, double dy);
    void deleteSelectedPoints();
    void clearSelection();
    void simplifyActiveStroke();
    void evenOutActiveStroke();
    void reverseActiveStroke();
    void toggleActiveStrokeClosed();
    void splitActiveStroke();
    void joinActiveStrokeWithNext();
    void eraseStrokeAt(double x, double y);
    void finishPendingStroke();
    void abortGesture();

Q_SIGNALS:
    void glyphEdited();
    void strokesChanged();
    void selectionChanged();
    void statusMessage(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct ActiveEdit
    {
        bool valid = false;
        std::size_t index = 0;
    };

    void refit();
    double boxAspect() const;
    app::writingsystem::GlyphRenderStyle renderStyle() const;
    app::writingsystem::ShapeOptions shapeOptions() const;
    core::conlang::StrokePoint rawPoint(const QPointF &position) const;
    core::conlang::StrokePoint snappedPoint(const QPointF &position);
    bool isEditable(std::size_t stroke) const;
    ActiveEdit editableActive() const;
    // Replaces the active stroke by its resampling and tells the point counts
    // before and after (%1, %2 of `told`).
    void resampleActiveStroke(
        const std::function<core::conlang::Stroke(const core::conlang::Stroke &)> &resample, const QString &told);
    bool isSelected(std::int64_t stroke, std::int64_t point) const;
    void clampActive();
    void appendStroke(core::conlang::Stroke stroke);
    core::conlang::Stroke pendingShape() const;
    void beginSelection(const core::conlang::StrokePoint &point, Qt::KeyboardModifiers modifiers);
    void insertPointAt(const core::conlang::StrokePoint &point);

    void paintBackdrop(QPainter &painter) const;
    void paintGuides(QPainter &painter) const;
    void inkStrokes(QPainter &painter, const std::vector<core::conlang::Stroke> &strokes, const QColor &colour) const;
    void paintGlyph(QPainter &painter) const;
    // Centre lines and points of the strokes whose entry in `part` equals
    // `which`; of every stroke when `part` is empty.
    void paintCentreLines(QPainter &painter, const std::vector<bool> &part = {}, bool which = true) const;
    QImage pointMarker(bool corner, bool selected) const;
    void paintGesture(QPainter &painter) const;
    void paintRulers(QPainter &painter) const;
    QPainterPath pathOf(const std::vector<core::conlang::StrokePoint> &points, bool close) const;

    core::conlang::WritingSystem m_writingSystem;
    core::conlang::Glyph m_glyph;
    std::optional<core::conlang::Glyph> m_referenceGlyph;
    QImage m_referenceImage;
    double m_referenceOpacity = 0.4;
    bool m_referenceFills = false;
    app::writingsystem::GlyphViewport m_box;
    bool m_viewAdjusted = false;
    app::writingsystem::CanvasTool m_tool = app::writingsystem::CanvasTool::freehand;
    ToolOptions m_toolOptions;
    SnapOptions m_snapOptions;
    bool m_symmetry = false;
    double m_symmetryAxis = 0.5;
    bool m_showGrid = true;
    bool m_showGuides = true;
    bool m_showRulers = false;
    std::vector<PointRef> m_selection;
    int m_activeStroke = -1;

    // The gesture in progress.
    bool m_gesture = false;
    core::conlang::StrokePoint m_start;
    core::conlang::StrokePoint m_current;
    std::vector<core::conlang::StrokePoint> m_path;
    std::vector<core::conlang::StrokePoint> m_corners;
    std::vector<app::writingsystem::PenNode> m_nodes;
    bool m_draggingHandle = false;
    bool m_draggingPoint = false;
    PointRef m_dragged;
    bool m_dragSelection = false;
    core::conlang::StrokePoint m_dragOrigin;
    bool m_panning = false;
    QPointF m_lastPan;

    // While points are dragged, the ink of the strokes the drag leaves alone,
    // painted once and reused, with what it was painted from.
    mutable QImage m_inkCache;
    mutable std::vector<core::conlang::Stroke> m_inkCacheStrokes;
    mutable app::writingsystem::GlyphViewport m_inkCacheBox;
    mutable QPalette m_inkCachePalette;
    mutable core::conlang::PenSettings m_inkCachePen;
    mutable QString m_inkCacheName;
    mutable bool m_inkCacheAnchored = false;
    // The same strokes' centre lines and points, with the selection they show.
    mutable QImage m_lineCache;
    mutable std::vector<PointRef> m_lineCacheSelection;
    mutable int m_lineCacheActive = -1;
};

} // namespace iw::desktop::writingsystem
