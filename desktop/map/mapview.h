#pragma once

#include "core/map/map.h"

#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace iw::desktop::map {

// The painted map: one map over its background image, with its grid,
// regions, routes, pins, tokens, the ruler of the measure tool and the
// outline of a region being drawn. Positions are fractions of the image
// (0 at the left or top edge, 1 at the right or bottom one), converted
// against the image rectangle fitted into the widget. The view never changes
// the map: what the writer does is reported through the signals, and the
// map panel turns it into undo commands. The map is not owned and must
// outlive its use here (the panel sets it again after every change).
// GUI thread only.
class MapView : public QWidget
{
    Q_OBJECT

public:
    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    // A new map (may be null) with its image: clears the selection and the
    // highlight; tools, the player view and the hidden layers stay.
    void setMap(const core::map::Map *map, const QImage &image);
    // The background image of the same map, once it has loaded; the
    // selection and the tools stay.
    void setImage(const QImage &image);
    void setHiddenLayers(const QSet<QString> &layers);
    void setHighlightedRegions(const QSet<int> &regions);
    void setPlayerView(bool playerView);

    void setDrawingMode(bool on);
    void setPinPlacingMode(bool on);
    void setTokenPlacingMode(bool on);
    void setMeasureMode(bool on);

    const core::map::Map *map() const { return m_map; }
    const QImage &image() const { return m_image; }
    int selectedRegion() const { return m_selectedRegion; }
    const QSet<int> &highlightedRegions() const { return m_highlightedRegions; }
    const QSet<QString> &hiddenLayers() const { return m_hiddenLayers; }
    bool isDrawing() const { return m_drawing; }
    bool isPlacingPin() const { return m_placingPin; }
    bool isPlacingToken() const { return m_placingToken; }
    bool isMeasuring() const { return m_measuring; }
    bool isPlayerView() const { return m_playerView; }
    const std::vector<core::map::MapPoint> &drawingPoints() const { return m_drawingPoints; }
    int draggedToken() const { return m_draggedToken; }
    std::optional<core::map::MapPoint> measureStart() const { return m_measureStart; }
    std::optional<core::map::MapPoint> measureEnd() const { return m_measureEnd; }
    bool isMeasureComplete() const { return m_measureComplete; }

    // The rectangle the image is shown in, in widget pixels.
    QRect imageRect() const;
    QPointF toWidgetPoint(const core::map::MapPoint &point) const;
    QPointF toWidgetPoint(double x, double y) const;
    // Clamped to 0..1; (0, 0) while the image rectangle is empty.
    core::map::MapPoint toMapPoint(const QPointF &position) const;

    // The item under a widget position, -1 for none: the last one drawn
    // wins. Regions on hidden layers are never hit; unrevealed ones are,
    // also in the player view.
    int tokenAt(const QPointF &position) const;
    int pinAt(const QPointF &position) const;
    int regionAt(const QPointF &position) const;

    // The ruler's length in the map's distance unit: the image's aspect
    // scales the vertical part so that a unit measures the same both ways.
    double measuredDistance() const;
    // The text in the ruler's box.
    QString measureLabel() const;

Q_SIGNALS:
    void selectionChanged(int index);
    void regionActivated(int index);
    void regionDrawn(const std::vector<iw::core::map::MapPoint> &points);
    void drawingModeChanged(bool drawing);
    void pinPlaced(const iw::core::map::MapPoint &position);
    void pinActivated(int index);
    void pinPlacingModeChanged(bool placing);
    void regionContextMenuRequested(int index, const QPoint &globalPos);
    void pinContextMenuRequested(int index, const QPoint &globalPos);
    void tokenPlaced(const iw::core::map::MapPoint &position);
    void tokenMoved(int index, const iw::core::map::MapPoint &position);
    void tokenActivated(int index);
    void tokenContextMenuRequested(int index, const QPoint &globalPos);
    void tokenPlacingModeChanged(bool placing);
    void measureModeChanged(bool measuring);
    void playerViewChanged(bool playerView);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Turns off whichever tool is on, with its clean-up and mode signal.
    void switchOffOtherTools(const bool *keep);
    void finishDrawing();

    void paintImage(QPainter &painter, const QRect &rect);
    void paintGrid(QPainter &painter, const QRect &rect) const;
    void paintRegions(QPainter &painter);
    void paintRoutes(QPainter &painter) const;
    void paintTokens(QPainter &painter) const;
    void paintMeasurement(QPainter &painter) const;
    void paintHint(QPainter &painter, const QRect &rect, const QString &text) const;
    // The width of a label in the painter's font, remembered per text.
    int labelWidth(const QFontMetrics &metrics, const QString &text);

    const core::map::Map *m_map = nullptr;
    QImage m_image;
    int m_selectedRegion = -1;
    QSet<int> m_highlightedRegions;
    bool m_drawing = false;
    std::vector<core::map::MapPoint> m_drawingPoints;
    bool m_placingPin = false;
    bool m_placingToken = false;
    int m_draggedToken = -1;
    core::map::MapPoint m_dragPosition;
    bool m_measuring = false;
    bool m_playerView = false;
    std::optional<core::map::MapPoint> m_measureStart;
    std::optional<core::map::MapPoint> m_measureEnd;
    bool m_measureComplete = false;
    QSet<QString> m_hiddenLayers;

    // The image scaled once to the rectangle it is shown in, so that a
    // repaint copies pixels instead of resampling a large image; made anew
    // when the image or the rectangle's size changes.
    QPixmap m_scaledImage;
    // A pin drawn once and stamped at every pin; made anew when the palette's
    // Base colour or the device pixel ratio changes.
    QPixmap m_pinSprite;
    QRgb m_pinSpriteBase = 0;
    qreal m_pinSpriteRatio = 0.0;
    // The frame comes from two layers kept between repaints. The base layer
    // holds the background, the image, the grid, the regions and the routes,
    // and is drawn anew only when something it shows changes: the size, the
    // selection, the highlight, the hidden layers, the player view, the
    // palette, the font, or the map's grid, regions, routes or unit, compared
    // by value so that a change of pins or tokens leaves it as it is. The pin
    // layer holds the pins and their labels over transparency; a change of
    // a few pins redraws only the places those pins, and the labels that
    // came, went or moved, cover.
    struct BaseState
    {
        const core::map::Map *map = nullptr;
        QRect area;
        QSize size;
        qreal ratio = 0.0;
        qint64 image = 0;
        int selected = -1;
        QSet<int> highlighted;
        QSet<QString> hidden;
        bool playerView = false;
        qint64 palette = 0;
        QFont font;

        bool operator==(const BaseState &) const = default;
    };
    struct PinState
    {
        const core::map::Map *map = nullptr;
        QRect area;
        QSize size;
        qreal ratio = 0.0;
        qint64 palette = 0;
        QFont font;

        bool operator==(const PinState &) const = default;
    };
    // Where each pin's sprite and label went: the sprite's top left corner
    // per pin, the label's box per pin (empty when the label is not shown),
    // and the shown labels in the order they are drawn.
    struct PinPlacement
    {
        std::vector<QPoint> sprites;
        std::vector<QRectF> labels;
        std::vector<std::size_t> labelOrder;
    };
    void paintBaseLayer(const QRect &area, const QFont &font);
    void paintPinLayer(const QFont &font);
    bool baseContentsCurrent() const;
    void ensurePinSprite();
    // Fills the placement, reusing its storage: a frame after a change of a
    // pin allocates nothing the size of the pins.
    void placePins(const QFontMetrics &metrics, PinPlacement &placement);
    // The pixels a shown label may cover, glyphs reaching past its box
    // included.
    QRect labelExtent(const QFontMetrics &metrics, const QRectF &box, const QString &text);
    QPixmap m_baseLayer;
    BaseState m_baseState;
    quint64 m_baseRevision = 0;
    std::vector<core::map::MapRegion> m_baseRegions;
    std::vector<core::map::MapRoute> m_baseRoutes;
    int m_baseGridKind = 0;
    int m_baseGridColumns = 0;
    QString m_baseUnit;
    QPixmap m_pinLayer;
    PinState m_pinState;
    quint64 m_pinRevision = 0;
    std::vector<core::map::MapPin> m_drawnPins;
    PinPlacement m_pinPlacement;
    PinPlacement m_nextPlacement;
    std::vector<std::pair<double, std::size_t>> m_labelled;
    // Label widths for the collision test; forgotten when the font changes.
    QHash<QString, int> m_labelWidths;
    QFont m_labelFont;
};

} // namespace iw::desktop::map
