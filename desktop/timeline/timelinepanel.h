#pragma once

#include "app/events/projectevents.h"
#include "app/timeline/continuitychecker.h"
#include "app/timeline/timelineaxis.h"
#include "app/timeline/timelinelayout.h"
#include "app/timeline/timelineviewport.h"
#include "app/timeline/timelineviewutils.h"
#include "core/calendar/calendar.h"
#include "core/foundation/id.h"
#include "desktop/timeline/spritecache.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QStaticText>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class QScrollBar;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::timeline {
class TimelineEvent;
struct TimelineViewSettings;
} // namespace iw::core::timeline
namespace iw::desktop::theme {
class EmptyStateWidget;
}

namespace iw::desktop::timeline {

using core::foundation::ContentId;
class StemLayer;

// The timeline view: every event of every timeline of the open project on one
// horizontal axis of calendar minutes, in lanes of boxes, with lifespans,
// numeric series, eras, markers, elided gaps and an overview strip, all
// painted by the widget itself.
//
// The panel never changes the project. Every edit leaves it as a signal with
// ids and real minutes; the owner pushes the undo command and calls refresh,
// which rebuilds the whole model from the project. Between refreshes the
// panel keeps only view state: filters, selection, expanded events and gaps,
// zoom and scroll. The workspace is not owned; everything runs on the GUI
// thread.
class TimelinePanel : public QWidget
{
    Q_OBJECT

public:
    // One drawn item: an event of a lane, or a lifespan.
    struct EventBox
    {
        ContentId id;
        QString title;
        QString label;
        QStringList details;
        qint64 startMinute = 0;
        qint64 endMinute = 0;
        int ordinal = 0;
        int dateQualifier = 0;
        ContentId parentId;
        int depth = 0;
        bool hasChildren = false;
        bool collapsed = false;
        bool conflicted = false;
        bool hasWrittenScene = false;
        QString characterKey;
        QString locationKey;
        QString tagKey;
        QString statusKey;
        QString styleColor;
        QString styleLabel;
    };

    struct Lane
    {
        QString name;
        std::vector<EventBox> boxes;
        bool collapsed = false;
        bool isLifespanLane = false;
    };

    struct SeriesPoint
    {
        qint64 instant = 0;
        double value = 0;
    };

    struct SeriesLane
    {
        QString name;
        QColor color;
        QString fieldKey;
        std::vector<SeriesPoint> points;
        double minValue = 0;
        double maxValue = 0;
        ContentId entityId;
        bool hidden = false;
        bool collapsed = false;
    };

    struct LegendEntry
    {
        QColor color;
        QString label;
        int shape = -1;
    };

    struct AccessibleEntry
    {
        ContentId id;
        QString text;
    };

    // The layout of one pass: the layout model's result with, for each band
    // and each placed box, the index of its lane in lanes(), and for each
    // placed box its index in that lane's boxes.
    struct Layout
    {
        app::timeline::TimelineLayout model;
        std::vector<int> bandLane;
        std::vector<int> boxLane;
        std::vector<int> boxIndex;
        // The placed boxes of band b are model.boxes[laneFirstBox[b]] up to
        // model.boxes[laneFirstBox[b + 1]]; one entry more than bands.
        std::vector<int> laneFirstBox;
    };

    explicit TimelinePanel(QWidget *parent = nullptr);
    ~TimelinePanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    app::workspace::Workspace *workspace() const { return m_workspace; }
    // Rebuilds the whole model from the project.
    void refresh();
    // The continuity checks behind the conflict marks run on a worker after
    // each refresh: true until their result is back.
    bool isCheckingConflicts() const { return m_checking; }
    // Brings the view up to date with changed objects, doing only what they
    // reach: the event lanes are built again for timelines, events and the
    // objects their boxes looked up (and for any removal); an entity's change
    // otherwise rebuilds only the lifespan and series lanes it shows in or
    // may show in now, and runs the continuity checks again when an event
    // refers to it, like a map's change; other objects pass the view by.
    void takeChanges(const app::events::ObjectChanges &changes);
    // Changes to take in on the next catchUp(), so that a view out of sight
    // or a burst of steps costs one pass; the calendar, categories and view
    // settings (noteEverythingChanged) rebuild it in full.
    void noteChanges(const app::events::ObjectChanges &changes);
    void noteEverythingChanged();
    void catchUp();

    void setShowLifespans(bool show);
    void setLaneHidden(const QString &name, bool hidden);
    void clearLaneFilter();
    QStringList hiddenLanes() const;
    QStringList laneNames() const { return m_laneNameList; }
    bool isLaneCollapsed(const QString &name) const { return m_collapsedLaneSet.contains(name); }
    bool isLaneArrangedHidden(const QString &name) const { return m_arrangedHiddenLanes.contains(name); }
    void setLayerHidden(const QString &name, bool hidden);
    void clearLayerFilter();
    QStringList hiddenLayers() const;
    QStringList layerNames() const { return m_layerNameList; }
    bool hasUnlayeredEvents() const { return m_unlayeredEvents; }
    void setLocationFilter(const QSet<ContentId> &locations);
    void clearLocationFilter();
    QStringList seriesNames() const;
    bool isSeriesHidden(const QString &name) const;
    bool isSeriesCollapsed(const QString &name) const;
    QStringList reckoningNames() const;
    int activeReckoning() const { return m_activeReckoningIndex; }
    void setActiveReckoning(int index);
    core::calendar::Reckoning activeReckoningRecord() const;

    void zoomIn();
    void zoomOut();
    void zoomToFit();
    void fitToRange(qint64 a, qint64 b);
    void centerOn(qint64 instant);
    void revealEvent(ContentId id);

    qint64 contentStart() const { return m_contentStartMinute; }
    qint64 contentEnd() const { return m_contentEndMinute; }
    qint64 visibleStart() const;
    qint64 visibleEnd() const;
    double dayWidth() const;
    // The real minute under widget x.
    qint64 instantAtX(int x) const;
    // 96 + the whole pixels from the view's start to the display minute,
    // clamped to ±1,000,000. Both are rounded from an anchor that a pan
    // keeps, so a pan moves every x by the same amount.
    int xForDisplayMinute(qint64 displayMinute) const;
    // The x of a real minute, through the gap compression.
    int xForInstant(qint64 realMinute) const;
    QSize exportImageSize(qint64 from, qint64 to, double scale) const;
    // Paints the span from..to into the painter's image of that size.
    void renderForExport(QPainter &painter, const QSize &imageSize, qint64 from, qint64 to);

    int accessibleEventCount() const { return int(m_accessibleEntries.size()); }
    ContentId accessibleEventId(int index) const;
    QString accessibleEventText(int index) const;
    QRect accessibleEventRect(int index) const;
    bool isAccessibleEventSelected(int index) const;
    int accessibleIndexOf(ContentId id) const;

    // What the view shows, for its owner and its tests.
    const std::vector<Lane> &lanes() const { return m_lanes; }
    const std::vector<SeriesLane> &seriesLanes() const { return m_seriesLanes; }
    const std::vector<LegendEntry> &legend() const { return m_legend; }
    const std::set<ContentId> &selectedEvents() const { return m_selectedEvents; }
    ContentId currentEvent() const { return m_currentEventId; }
    bool isExpanded(ContentId id) const { return m_expandedEvents.contains(id); }
    const app::timeline::TimelineViewport &viewport() const { return m_viewport; }
    const app::timeline::TimeCompression &compression() const { return m_compression; }
    // The layout of the current view, as painting and hit testing see it. It
    // is laid out once per change of the model, the view or a drag and kept
    // until the next one; the reference lives until then.
    const Layout &currentLayout() const;
    // The same layout computed afresh, without the kept one.
    Layout freshLayout() const;
    // How many layouts have been computed so far: a repaint, a hover or a
    // hit test with nothing changed computes none.
    int layoutPasses() const { return m_layoutPasses; }
    // Per lane index, how many of its laid-out boxes lie above or below the
    // event area, out of sight: the counts the "more" chips show.
    std::map<int, int> hiddenBoxCounts() const;
    // The event box under a widget point (the one drawn last wins), or null.
    const EventBox *eventBoxAt(int x, int y) const;
    std::vector<ContentId> eventsInRect(const QRect &rect) const;
    // -1 on the start edge, 1 on the end edge, 0 elsewhere or when too narrow.
    int resizeEdgeAt(const EventBox &box, int x) const;
    QRect plotRect() const;
    int plotBottom() const;
    int eventAreaBottom() const;
    QRect densityStripRect() const;
    // The density strip's ticks as the last paint left the events' starts:
    // A "more" chip: how many boxes of a lane lie above or below the view.
    // It stands in its lane's row when part of the lane shows (inLane), else
    // at the edge of the view, naming its lane.
    struct OverflowChip
    {
        int lane = 0;
        int count = 0;
        bool above = false;
        bool inLane = false;
        QRect rect;
        QString text;
    };
    std::vector<OverflowChip> overflowChips() const;
    // Where the name of the lane in that band is painted (the middle of its
    // line), kept in the part of the band that shows; none when too little shows.
    std::optional<int> laneNameCentre(const QRect &band, const QFontMetrics &fm) const;
    // The plot as far as it shows: inside a scroll area, the part in view.
    QRect shownPlotRect() const;
    // The axis's labels as the view paints them, and the markers of the
    // gaps on the axis; no label lies under a marker.
    struct AxisLabel
    {
        QRect rect;
        QString text;
        bool major = false;
    };
    std::vector<AxisLabel> axisLabels() const;
    std::vector<QRect> gapMarkerRects() const;
    // per run of pixel columns where events start, its first column (from
    // the strip's left) and its width.
    const std::vector<std::pair<int, int>> &densityStripTicks() const;
    // The box of the first lane holding the id, or null.
    const EventBox *findBox(ContentId id) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void eventActivated(core::foundation::ContentId id);
    void laneFilterChanged();
    void layerFilterChanged();
    void spanSelected(qint64 startInstant, qint64 endInstant);
    void locationFilterChanged();
    void laneArrangementChanged();
    void eventMoved(core::foundation::ContentId id, qint64 newStartMinute);
    void eventReordered(core::foundation::ContentId id, int targetIndex);
    void eventCollapseToggled(core::foundation::ContentId id);
    void eventResized(core::foundation::ContentId id, qint64 newStartMinute, qint64 newDurationMinutes);
    void eventsMoved(const std::vector<core::foundation::ContentId> &ids, qint64 deltaMinutes);
    void seriesPointRequested(core::foundation::ContentId entityId, const QString &fieldKey, qint64 instant);
    void createEventRequested(qint64 instant, core::foundation::ContentId laneTimelineId);
    void contextMenuRequested(core::foundation::ContentId eventId, const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What a layout is computed from besides the lanes: equal keys give
    // equal layouts.
    struct LayoutKey
    {
        quint64 modelGeneration = 0;
        QString fontKey;
        int dpi = 0;
        int colorMode = 0;
        QRect area;
        int rowHeight = 0;
        int spacing = 0;
        int laneGap = 0;
        int barThickness = 0;
        int axisWidth = 0;
        app::timeline::TimelineViewport viewport;
        std::set<ContentId> expanded;
        ContentId resizeEventId;
        bool resizeStartEdge = false;
        qint64 resizeOriginStart = 0;
        qint64 resizeOriginDuration = 0;
        qint64 resizeEdgeMinute = 0;
        ContentId moveEventId;
        qint64 moveDeltaMinutes = 0;
        std::set<ContentId> moving;

        friend bool operator==(const LayoutKey &, const LayoutKey &) = default;
    };

    // Per box of a lane, what stays the same from one layout to the next
    // until the model, the font or the colouring changes.
    struct BoxMetrics
    {
        // The advance of the label's text alone.
        int textAdvance = 0;
        // The box's, so that painting the stems reads no more of the box.
        int dateQualifier = 0;
        QColor colour;
        // The colour at the alpha of its stem and of its span bar, as the
        // stem layer takes them (premultiplied ARGB).
        quint32 stemColour = 0;
        quint32 barColour = 0;
        // The label laid out once, made on its first paint.
        std::optional<QStaticText> label;
    };

    // Per box of a lane, what every layout reads, kept apart from the rest
    // of the box and its metrics: a layout of a large project reads these
    // alone, and the fewer cache lines they take the less it waits on memory.
    struct BoxPlacing
    {
        qint64 displayStart = 0;
        qint64 displayEnd = 0;
        ContentId id;
        // Without the widening of an expanded event.
        int labelWidth = 0;
    };

    // Starts the continuity checks on a worker; their result sets the
    // conflict marks when it is back, unless a later refresh started newer ones.
    void startConflictChecks();
    // Builds the lifespan and the series lanes again, the event lanes kept.
    void rebuildEntityLanes(bool lifespans, bool series);
    // What refresh() does after the lanes are built.
    void finishLanes();
    // Builders, run by refresh in this order.
    void buildLanes();
    void buildLifespanLane();
    void buildSeriesLanes();
    void rebuildCompression();
    void rebuildLegend();
    void rebuildAccessibleEntries();
    void rebuildBoxIndex();
    struct BoxContext;
    static EventBox makeEventBox(const BoxContext &context, const core::timeline::TimelineEvent &event);
    static QString qualifierPrefix(int qualifier);
    static QString fallbackLaneName(int mode);
    QString elidedSpanText(qint64 minutes) const;
    static QColor laneColor(qint64 index);
    static QString colorKeyFor(const EventBox &box, int colorMode);
    QColor eventColor(const EventBox &box, int laneIndex, int colorMode) const;
    int colorMode() const;
    const core::timeline::TimelineViewSettings &viewSettings() const;

    // Geometry.
    int effectiveWidth() const;
    int effectiveHeight() const;
    int axisWidth() const;
    // Where a box starts and ends on screen, before culling and packing.
    struct BoxSpan
    {
        int x1 = 0;
        int right = 0;
        // Near enough to the axis to be laid out.
        bool kept = false;
    };
    // The span of every box of every open lane, lane after lane.
    void boxSpans(std::vector<BoxSpan> &spans, const QFontMetrics &fm, const QString &fontKey, int dpi) const;
    // The x range outside which boxes are left out of the layout.
    std::pair<int, int> cullWindow() const;
    // The whole pixels every box moved by from one list of spans to the
    // other, when they all moved alike and none was culled or uncovered.
    std::optional<int> uniformMove(const std::vector<BoxSpan> &from, const std::vector<BoxSpan> &to) const;
    static void moveLayout(Layout &layout, int dx);
    qint64 panAnchor() const;
    // xForDisplayMinute with the anchor and the view's start worked out once.
    struct XScale
    {
        qint64 anchor = 0;
        double perPixel = 1;
        // The whole pixels from the anchor to the view's start.
        double start = 0;
        int x(qint64 displayMinute) const;
    };
    XScale xScale() const;
    // The whole pixels from the anchor to the view's start.
    qint64 viewOffsetPixels() const;
    // Lays out into layout, reusing its buffers.
    void computeLayout(const std::vector<BoxSpan> &spans, const QFontMetrics &fm, const QString &fontKey, int dpi,
        Layout &layout) const;
    LayoutKey layoutKey(const QFontMetrics &fm, const QString &fontKey, int dpi) const;
    // The kept layout when its key still holds, else a new one, kept.
    const Layout &layoutFor(const QFontMetrics &fm, const QString &fontKey, int dpi) const;
    void ensureBoxMetrics(const QFontMetrics &fm, const QString &fontKey, int dpi, int colorMode) const;
    // Any change of lanes, boxes or the time compression.
    void modelChanged();
    app::timeline::TimelineLayoutMetrics layoutParams(const QFontMetrics &fm) const;
    int labelWidth(const EventBox &box, const QFontMetrics &fm, int colorMode) const;
    const app::timeline::CompressionSegment *elidedGapAt(int x) const;
    const app::timeline::CompressionSegment *expandedGapAt(int x) const;
    std::vector<QRect> eraRects() const;
    app::timeline::TickSpacing tickLabelWidths(const QFontMetrics &fm, const core::calendar::Calendar &calendar) const;
    ContentId timelineIdForLane(int laneIndex) const;
    bool barContains(ContentId id, const QPoint &point) const;
    app::timeline::MinuteRange scrollRangeBase() const;

    // View state.
    void ensureInitialFit();
    // Fits the whole story to the width and keeps that view as the fitted one.
    void fitContent();
    void updateScrollBar();
    void onScrollBarMoved(int value);
    void updateEmptyState();
    // Every event once, in lane order, with its real span; kept from one
    // refresh to the next, in the form the view's rules take it, since
    // zooming and panning ask them about every event.
    const std::vector<app::timeline::EventSpan> &navigationOrder() const { return m_navigation; }
    void rebuildNavigationOrder();

    // Interaction.
    void pressOnEvent(const EventBox &box, QMouseEvent *event);
    qint64 snapInstant(qint64 instant, bool snap, const std::set<ContentId> &leaveOut) const;
    void emitMoveResult(ContentId id, qint64 offset);
    void setCurrentEvent(ContentId id);
    void toggleExpanded(ContentId id);
    void stepCurrentEvent(int direction);
    void jumpFromDensityStrip(int x);
    app::timeline::VisibleRange stripRange() const;

    // Painting.
    void paintContent(QPainter &painter);
    void paintAxis(QPainter &painter, int axisY);
    void paintEraBands(QPainter &painter);
    void paintEraChips(QPainter &painter);
    void paintEvents(QPainter &painter, const Layout &layout);
    // A lane's band: a rounded rectangle tinted with the lane's colour and
    // outlined in it.
    void paintLaneBand(QPainter &painter, const QRect &band, const QColor &lane);
    void paintStemsAndBars(QPainter &painter, const Layout &layout);
    // Tells the stem layer where the boxes painted next hide what lies below.
    void addBoxCovers(const Layout &layout);
    void paintDateQualifier(
        QPainter &painter, const QRectF &band, int qualifier, qint64 start, qint64 end, const QColor &colour);
    void paintEventBoxes(
        QPainter &painter, const Layout &layout, int colorBy, const QFontMetrics &fm, bool selectedPass);
    void paintEventBox(QPainter &painter, const app::timeline::EventBoxLayout &placed, const EventBox &box,
        BoxMetrics &metrics, int colorBy, const QFontMetrics &fm, const app::timeline::TimelineLayoutMetrics &rows);
    int paintBoxGlyph(QPainter &painter, const app::timeline::EventBoxLayout &placed, const EventBox &box, int colorBy,
        const QColor &ink);
    void paintBoxLabel(QPainter &painter, const app::timeline::EventBoxLayout &placed, const EventBox &box,
        BoxMetrics &metrics, int labelX, const QColor &ink, const QFontMetrics &fm,
        const app::timeline::TimelineLayoutMetrics &rows);
    void paintConflictMark(QPainter &painter, const QRect &box);
    void paintBandOverflow(QPainter &painter, const Layout &layout);
    std::vector<OverflowChip> overflowChips(const Layout &layout, const QFontMetrics &fm) const;
    std::map<int, int> hiddenBoxCounts(const Layout &layout) const;
    void paintConflictOverlaps(QPainter &painter);
    void paintElidedGaps(QPainter &painter, int axisY);
    // A marker on the axis: the chip of an elided gap (its span from x1 to
    // x2) or the mark where an expanded gap was.
    struct GapMarker
    {
        QRect rect;
        QString text;
        bool expanded = false;
        int x1 = 0;
        int x2 = 0;
    };
    // The markers the axis shows, in the font of fm.
    std::vector<GapMarker> gapMarkers(const QFontMetrics &fm, int axisY) const;
    // A tick of the axis, with where its label goes and whether it shows.
    struct AxisTickMark
    {
        int x = 0;
        QString label;
        bool major = false;
        QRect labelRect;
        bool labelShown = false;
    };
    // The minor ticks, then the major ones, labelled in the normal font
    // (the major ones in its bold).
    std::vector<AxisTickMark> axisTickMarks(const QFont &normal, int axisY) const;
    void paintMarkers(QPainter &painter);
    void paintDragTip(QPainter &painter);
    void paintDensityStrip(QPainter &painter);
    void paintSeriesGutter(QPainter &painter, const QFontMetrics &fm);
    void paintSeriesLane(QPainter &painter, const SeriesLane &lane, int top, int height);
    void paintLegend(QPainter &painter);
    void paintLegendBox(QPainter &painter, const QRect &box, int x, int maxW, const QString &more);

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<Lane> m_lanes;
    QHash<ContentId, QRectF> m_eventRects;
    QHash<ContentId, QRectF> m_toggleRects;
    std::vector<SeriesLane> m_seriesLanes;
    QStringList m_laneNameList;
    QSet<QString> m_hiddenLaneSet;
    QSet<QString> m_arrangedHiddenLanes;
    QSet<QString> m_collapsedLaneSet;
    QStringList m_layerNameList;
    bool m_unlayeredEvents = false;
    QSet<QString> m_hiddenLayerSet;
    QSet<ContentId> m_locationFilterSet;
    core::calendar::Calendar m_calendar;
    std::vector<core::calendar::Reckoning> m_reckoningList;
    int m_activeReckoningIndex = 0;
    bool m_ordinalMode = false;
    std::map<ContentId, int> m_sequencePositions;
    std::vector<app::timeline::TimelineConflict> m_conflicts;
    bool m_checking = false;
    quint64 m_checkSerial = 0;
    qint64 m_contentStartMinute = 0;
    qint64 m_contentEndMinute = 0;
    bool m_hasContent = false;
    bool m_initialFitDone = false;
    app::timeline::TimelineViewport m_viewport;
    // The view as last fitted: while the view is still that, a resize fits anew.
    app::timeline::TimelineViewport m_fittedViewport;
    app::timeline::TimeCompression m_compression;
    app::timeline::ColorSlots m_colorKeyIndex;
    std::vector<LegendEntry> m_legend;
    std::vector<qint64> m_expandedGapStarts;
    // The first (lane, box) of each id, for findBox.
    QHash<ContentId, std::pair<int, int>> m_boxIndex;

    ContentId m_moveEventId;
    int m_movePressX = 0;
    qint64 m_moveOriginStart = 0;
    qint64 m_moveDeltaMinutes = 0;
    QPoint m_dragCursorPos;
    ContentId m_resizeEventId;
    bool m_resizeStartEdge = false;
    qint64 m_resizeOriginStart = 0;
    qint64 m_resizeOriginDuration = 0;
    qint64 m_resizeEdgeMinute = 0;
    QScrollBar *m_scrollBar = nullptr;
    theme::EmptyStateWidget *m_emptyState = nullptr;
    bool m_panning = false;
    int m_panLastX = 0;
    bool m_spanSelecting = false;
    int m_spanStartX = 0;
    int m_spanCurrentX = 0;
    bool m_stripDragging = false;
    int m_stripGrabOffset = 0;
    bool m_gapPressed = false;
    QPoint m_gapPressPos;
    bool m_togglePressed = false;
    QPoint m_togglePressPos;
    ContentId m_toggleEventId;
    ContentId m_hoverEventId;
    std::set<ContentId> m_expandedEvents;
    ContentId m_currentEventId;
    std::set<ContentId> m_selectedEvents;
    std::vector<AccessibleEntry> m_accessibleEntries;
    bool m_rubberBanding = false;
    QPoint m_rubberOrigin;
    QPoint m_rubberCurrent;
    bool m_updatingScrollBar = false;
    bool m_showLifespans = false;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    bool m_exporting = false;
    bool m_anyWrittenScene = false;
    // The objects the last build looked up by id (scenes, participants).
    QSet<ContentId> m_objectsLookedUp;
    // What the continuity checks last read of other objects: the events'
    // participants and locations, existing or not.
    QSet<ContentId> m_checkedReferents;
    // The content span of the event lanes alone, before the lifespans
    // widened it, so that the lifespan lane can be built again by itself.
    bool m_eventLanesHaveContent = false;
    qint64 m_eventLanesStart = 0;
    qint64 m_eventLanesEnd = 0;
    app::events::ObjectChanges m_pendingChanges;
    bool m_pendingEverything = false;

    std::vector<app::timeline::EventSpan> m_navigation;
    quint64 m_modelGeneration = 0;
    // Valid while m_layoutValid; kept when it is not, so that the next
    // layout, at every zoom frame, reuses its buffers.
    mutable Layout m_layout;
    mutable bool m_layoutValid = false;
    // Each lane's items for the layout model, reused from one layout to the next.
    mutable std::vector<app::timeline::LaneSpec> m_laneSpecs;
    mutable LayoutKey m_layoutKey;
    mutable int m_layoutPasses = 0;
    // Parallel to m_lanes and their boxes, for m_boxMetricsKey.
    mutable std::vector<std::vector<BoxMetrics>> m_boxMetrics;
    mutable std::vector<std::vector<BoxPlacing>> m_boxPlacing;
    mutable std::optional<std::tuple<quint64, QString, int, int>> m_boxMetricsKey;
    // The display start of every box, sorted, made with m_boxMetrics: the
    // density strip's ticks.
    mutable std::vector<qint64> m_sortedStarts;
    // The density strip's ticks as last drawn, for the model the starts
    // were made for, their count, the strip's width and its range.
    mutable std::vector<std::pair<int, int>> m_stripTicks;
    mutable std::optional<std::tuple<quint64, std::size_t, int, qint64, qint64>> m_stripTicksKey;
    // Counts the layouts kept, so that a kept one is told from the next.
    mutable quint64 m_layoutSerial = 0;
    // The box spans the kept layout was made from, and scratch for the next.
    mutable std::vector<BoxSpan> m_layoutSpans;
    mutable std::vector<BoxSpan> m_movedSpans;
    // The kept layout is the one computed in full as serial m_layoutBase,
    // moved m_layoutMoved pixels to the right by pans since.
    mutable quint64 m_layoutBase = 0;
    mutable int m_layoutMoved = 0;
    std::unique_ptr<StemLayer> m_stemLayer;
    // What the stem layer's last run was drawn from.
    struct StemLayerKey
    {
        quint64 layoutSerial = 0;
        // The layout's base and move (m_layoutBase, m_layoutMoved).
        quint64 layoutBase = 0;
        int layoutMoved = 0;
        // No shape was drawn outside the layer.
        bool layeredOnly = false;
        ContentId hover;
        std::set<ContentId> selected;

        friend bool operator==(const StemLayerKey &, const StemLayerKey &) = default;
    };
    std::optional<StemLayerKey> m_stemLayerKey;
    // Event boxes at rest, overflow chips, the legend and lane names as
    // last drawn, and what they were all drawn from besides their keys.
    SpriteCache m_sprites { 4096 };
    std::optional<std::tuple<quint64, QString, int, int, qint64, bool, bool, bool>> m_spriteContext;
    // This paint copies pieces from m_sprites.
    bool m_useSprites = false;
};

} // namespace iw::desktop::timeline
