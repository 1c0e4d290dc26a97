/*
 * Keeps lanes, event boxes and series in step with the workspace and turns instants into pixels
 * for drawing, scrolling and zooming. A full refresh builds the lanes and then derives the
 * indexes, the compression and the scroll bar from them; smaller edits may rebuild just the entity
 * lanes or rerun the continuity checks. Model instants are real minutes: the compression maps them
 * to display minutes, and the viewport maps those to pixels. Positions read from the screen take
 * the same way back. Check results arrive through a callback and are matched to the latest run by
 * a serial number.
 */
#include "desktop/timeline/timelinepanel.h"

#include "app/timeline/lanes.h"
#include "app/workspace/workspace.h"
#include "core/calendar/checkedmath.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "desktop/theme/emptystatewidget.h"
#include "desktop/timeline/continuitycheckrun.h"
#include "desktop/timeline/stemlayer.h"
#include "desktop/timeline/timelineaccessible.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace iw::desktop::timeline {

using app::timeline::MinuteRange;
using app::timeline::VisibleRange;

namespace {

// The fixed frame of the view: the lane-name gutter on the left, the margin
// right of the axis, the ruler band on top and the overview strip.
constexpr int kGutter = 96;
constexpr int kRightMargin = 12;
constexpr int kRulerHeight = 36;
constexpr int kStripHeight = 34;
// Pixel margin for fitting and revealing on screen. The export passes 0 instead, so that its span
// fills the image.
constexpr int kFitMargin = 24;
// How far, in pixels, the view pans before positions are measured from a
// new anchor.
constexpr double kAnchorSpanPixels = double(1 << 20);

// Adds the name to a filter or takes it out; whether the filter changed.
bool updateNameFilter(QSet<QString> &filter, const QString &name, bool hidden)
{
    // Equal values mean the filter is already in the wanted state. The false result lets callers
    // skip a rebuild and a signal.
    if (hidden == filter.contains(name))
        return false;
    if (hidden)
        filter.insert(name);
    else
        filter.remove(name);
    return true;
}

bool clearNameFilter(QSet<QString> &filter)
{
    if (filter.isEmpty())
        return false;
    filter.clear();
    return true;
}

} // namespace

TimelinePanel::TimelinePanel(QWidget *parent) : QWidget(parent), m_stemLayer(std::make_unique<StemLayer>())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    installTimelineAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setRange(0, 0);
    m_scrollBar->hide();
    m_scrollBar->setAccessibleName(QCoreApplication::translate("TimelinePanel", "Timeline position"));
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &TimelinePanel::onScrollBarMoved);

    // The notice covers the plot when the view holds no event. Its button fits the content again,
    // which leads the user back.
    m_emptyState
        = new theme::EmptyStateWidget(QString(), QCoreApplication::translate("TimelinePanel", "Fit in View"), this);
    m_emptyState->hide();
    connect(m_emptyState, &theme::EmptyStateWidget::actionTriggered, this, &TimelinePanel::zoomToFit);
}

// Defined here, where StemLayer is a complete type, because the unique_ptr member needs that to
// delete it.
TimelinePanel::~TimelinePanel() = default;

// Accepts null, which empties the panel. The fit flag and the expanded events are reset before
// refresh(), because the rebuild ends in ensureInitialFit() and would otherwise keep the zoom of
// the previous workspace.
void TimelinePanel::setWorkspace(app::workspace::Workspace *workspace)
{
    m_workspace = workspace;
    m_initialFitDone = false;
    m_expandedEvents.clear();
    refresh();
}

// Rebuilds everything from the workspace. The lists are emptied first, so with no workspace the
// panel ends up consistently empty and finishLanes() can run just the same.
void TimelinePanel::refresh()
{
    m_lanes.clear();
    m_seriesLanes.clear();
    m_laneNameList.clear();
    m_arrangedHiddenLanes.clear();
    m_collapsedLaneSet.clear();
    m_layerNameList.clear();
    m_unlayeredEvents = false;
    m_contentStartMinute = 0;
    m_contentEndMinute = 0;
    m_hasContent = false;
    // A full rebuild reads the current state of the project, so changes still waiting for
    // catchUp() are covered by it and can be dropped.
    m_pendingChanges = {};
    m_pendingEverything = false;
    if (m_workspace) {
        buildLanes();
        // The extent of the event lanes is noted before the entity lanes are added, so that
        // rebuildEntityLanes() can go back to it without building the event lanes again.
        m_eventLanesHaveContent = m_hasContent;
        m_eventLanesStart = m_contentStartMinute;
        m_eventLanesEnd = m_contentEndMinute;
        if (!m_ordinalMode) {
            buildLifespanLane();
            buildSeriesLanes();
        }
        startConflictChecks();
    } else {
        m_conflicts.clear();
        m_checkedReferents.clear();
        // Raising the serial makes a check that is still running for the former workspace arrive
        // with an old number, and its result is ignored.
        ++m_checkSerial;
    }
    finishLanes();
}

// Derives everything that depends on the lanes, and has to run after each change to them. The
// order matters: the compression must be ready before the first fit, which converts the content's
// ends with it, and the navigation order before the scroll bar, whose update counts the events
// outside the view. The signal comes last, so listeners see the finished state.
void TimelinePanel::finishLanes()
{
    rebuildBoxIndex();
    rebuildNavigationOrder();
    rebuildCompression();
    rebuildLegend();
    rebuildAccessibleEntries();
    modelChanged();
    ensureInitialFit();
    updateScrollBar();
    updateGeometry();
    update();
    Q_EMIT laneArrangementChanged();
}

// Starts a continuity run over a snapshot of the project and updates the marks when it reports
// back. Each call makes the results of earlier runs obsolete.
void TimelinePanel::startConflictChecks()
{
    const quint64 serial = ++m_checkSerial;
    m_checking = true;
    app::timeline::ContinuityInput input
        = app::timeline::continuityInput(m_workspace->project(), &m_workspace->libraries());
    // Remembers which locations and participants the run depends on, so takeChanges() can tell
    // whether an edited entity calls for a new run. This has to happen before input is moved away
    // below.
    m_checkedReferents.clear();
    for (const app::timeline::ContinuityInput::Event &event : input.events) {
        if (!event.location.isNull())
            m_checkedReferents.insert(event.location);
        // Participants are noted whether or not they exist, so adding a missing one later also
        // triggers a new run.
        for (const auto &[participant, exists] : event.participants)
            m_checkedReferents.insert(participant);
    }
    runContinuityChecks(this, std::move(input), [this, serial](std::vector<app::timeline::TimelineConflict> found) {
        // Another run has started since, or the workspace was removed; the marks of this one would
        // describe an older state.
        if (serial != m_checkSerial)
            return;
        m_checking = false;
        QSet<ContentId> conflicted;
        for (const app::timeline::TimelineConflict &conflict : found) {
            for (const ContentId &id : conflict.objectIds)
                conflicted.insert(id);
        }
        // Box marks are compared one by one while they are set. The model counts as changed only
        // if at least one mark differs; a different list of conflicts with the same marks needs a
        // repaint and no more.
        bool marksChanged = false;
        for (Lane &lane : m_lanes) {
            for (EventBox &box : lane.boxes) {
                const bool mark = conflicted.contains(box.id);
                marksChanged = marksChanged || mark != box.conflicted;
                box.conflicted = mark;
            }
        }
        const bool overlapsChanged = found != m_conflicts;
        m_conflicts = std::move(found);
        if (marksChanged)
            modelChanged();
        if (marksChanged || overlapsChanged)
            update();
    });
}

// Chooses the smallest rebuild that covers the changes. A timeline, an event or an object in
// m_objectsLookedUp leads to a full refresh; other entities rebuild their own lanes at most, and
// maps only rerun the checks.
void TimelinePanel::takeChanges(const app::events::ObjectChanges &changes)
{
    if (!m_workspace)
        return;
    // A removed object's kind is gone with it, so any removal rebuilds.
    if (!changes.removed.empty()) {
        refresh();
        return;
    }
    const core::project::Project &project = m_workspace->project();
    // The lifespan lane, if there is one, is the last in m_lanes. rebuildEntityLanes() relies on
    // the same rule when it removes that lane.
    const auto inLifespans = [this](ContentId id) {
        return !m_lanes.empty() && m_lanes.back().isLifespanLane
            && std::any_of(m_lanes.back().boxes.begin(), m_lanes.back().boxes.end(),
                [&id](const EventBox &box) { return box.id == id; });
    };
    const auto inSeries = [this](ContentId id) {
        return std::any_of(
            m_seriesLanes.begin(), m_seriesLanes.end(), [&id](const SeriesLane &lane) { return lane.entityId == id; });
    };
    bool lifespans = false;
    bool series = false;
    bool checks = false;
    for (const std::vector<ContentId> *ids : { &changes.added, &changes.changed }) {
        for (const ContentId &id : *ids) {
            const core::content::ContentObject *object = project.object(id);
            if (m_objectsLookedUp.contains(id) || dynamic_cast<const core::timeline::Timeline *>(object)
                || dynamic_cast<const core::timeline::TimelineEvent *>(object)) {
                refresh();
                return;
            }
            if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object)) {
                // Both the new and the old state count. An entity that gains a birth date needs a
                // bar, and one that has just lost it is still in the lane and must be taken out.
                // The series test below works in the same way.
                lifespans = lifespans || entity->birthInstant() || inLifespans(id);
                series = series || !app::timeline::numericSeriesNames(entity->timedValues()).empty() || inSeries(id);
                checks = checks || m_checkedReferents.contains(id);
            } else if (dynamic_cast<const core::map::Map *>(object)) {
                checks = true;
            }
        }
    }
    // Ordinal mode has no lifespan or series lanes, as in refresh(), so only the checks may still
    // have to run.
    if (m_ordinalMode) {
        lifespans = false;
        series = false;
    }
    if (lifespans || series)
        rebuildEntityLanes(lifespans, series);
    if (checks)
        startConflictChecks();
}

// Collects changes until catchUp() is called. Once everything is marked as changed, single ids no
// longer matter and are not added.
void TimelinePanel::noteChanges(const app::events::ObjectChanges &changes)
{
    if (m_pendingEverything)
        return;
    // Past a few thousand ids one rebuild is cheaper than reading them.
    constexpr std::size_t kMostPending = 4096;
    // The test counts what is already waiting, not the new batch. With 4000 ids waiting, a batch
    // of 500 is still stored and makes 4500; the next call then switches to a full rebuild.
    if (m_pendingChanges.added.size() + m_pendingChanges.removed.size() + m_pendingChanges.changed.size()
        > kMostPending) {
        noteEverythingChanged();
        return;
    }
    m_pendingChanges.added.insert(m_pendingChanges.added.end(), changes.added.begin(), changes.added.end());
    m_pendingChanges.removed.insert(m_pendingChanges.removed.end(), changes.removed.begin(), changes.removed.end());
    m_pendingChanges.changed.insert(m_pendingChanges.changed.end(), changes.changed.begin(), changes.changed.end());
}

void TimelinePanel::noteEverythingChanged()
{
    m_pendingEverything = true;
    m_pendingChanges = {};
}

// Handles what was noted since the last time. The full rebuild resets both the flag and the list,
// so nothing is handled twice.
void TimelinePanel::catchUp()
{
    if (m_pendingEverything) {
        refresh();
        return;
    }
    // The list is taken out before it is worked on, which leaves the member empty whichever
    // rebuild follows.
    const app::events::ObjectChanges changes = std::exchange(m_pendingChanges, {});
    if (!changes.isEmpty())
        takeChanges(changes);
}

void TimelinePanel::rebuildEntityLanes(bool lifespans, bool series)
{
    if (lifespans) {
        if (!m_lanes.empty() && m_lanes.back().isLifespanLane)
            m_lanes.pop_back();
        // Goes back to the extent of the event lanes alone. Without this, a lifespan that was
        // shortened or removed would keep the content range as wide as before.
        m_hasContent = m_eventLanesHaveContent;
        m_contentStartMinute = m_eventLanesStart;
        m_contentEndMinute = m_eventLanesEnd;
        buildLifespanLane();
    }
    if (series) {
        m_seriesLanes.clear();
        buildSeriesLanes();
    }
    finishLanes();
}

// Stores positions and not pointers, as a pair of lane and box numbers. They go stale as soon as
// m_lanes is changed, which is why finishLanes() begins with this step.
void TimelinePanel::rebuildBoxIndex()
{
    m_boxIndex.clear();
    for (int l = 0; l < int(m_lanes.size()); ++l) {
        const std::vector<EventBox> &boxes = m_lanes[std::size_t(l)].boxes;
        for (int b = 0; b < int(boxes.size()); ++b)
            m_boxIndex.insert(boxes[std::size_t(b)].id, { l, b }); // insert keeps the first
    }
}

// Returns null for an id without a box, for example when no lane holds the event. The pointer
// leads into m_lanes and must not be kept across a rebuild.
const TimelinePanel::EventBox *TimelinePanel::findBox(ContentId id) const
{
    const auto found = m_boxIndex.constFind(id);
    if (found == m_boxIndex.constEnd())
        return nullptr;
    return &m_lanes[std::size_t(found->first)].boxes[std::size_t(found->second)];
}

void TimelinePanel::ensureInitialFit()
{
    // The width has to exceed 96 + 12 = 108 pixels, or there is no axis to fit into. The flag
    // stays unset until the fit succeeds, so each rebuild or resize tries again.
    if (!m_hasContent || m_initialFitDone || width() <= kGutter + kRightMargin)
        return;
    fitContent();
    m_initialFitDone = true;
}

void TimelinePanel::fitContent()
{
    m_viewport.setWidthPixels(axisWidth());
    m_viewport.fitRange(m_compression.displayFromReal(m_contentStartMinute),
        m_compression.displayFromReal(m_contentEndMinute), kFitMargin);
    // Keeps a copy of the fitted view. resizeEvent() compares against it to learn whether the user
    // has zoomed or panned since.
    m_fittedViewport = m_viewport;
}

void TimelinePanel::setShowLifespans(bool show)
{
    if (show == m_showLifespans)
        return;
    m_showLifespans = show;
    refresh();
}

// The rebuild comes before the signal, because listeners read hiddenLanes(), which depends on the
// new list of lane names. The layer and location filters keep the same order.
void TimelinePanel::setLaneHidden(const QString &name, bool hidden)
{
    if (!updateNameFilter(m_hiddenLaneSet, name, hidden))
        return;
    refresh();
    Q_EMIT laneFilterChanged();
}

void TimelinePanel::clearLaneFilter()
{
    if (!clearNameFilter(m_hiddenLaneSet))
        return;
    refresh();
    Q_EMIT laneFilterChanged();
}

// Lists only filtered names that a present lane carries, in lane order. The set itself may hold
// further names, which are not reported.
QStringList TimelinePanel::hiddenLanes() const
{
    QStringList names;
    for (const QString &name : m_laneNameList) {
        if (m_hiddenLaneSet.contains(name))
            names.append(name);
    }
    return names;
}

// The empty name stands for the events without a layer.
void TimelinePanel::setLayerHidden(const QString &name, bool hidden)
{
    if (!updateNameFilter(m_hiddenLayerSet, name, hidden))
        return;
    refresh();
    Q_EMIT layerFilterChanged();
}

void TimelinePanel::clearLayerFilter()
{
    if (!clearNameFilter(m_hiddenLayerSet))
        return;
    refresh();
    Q_EMIT layerFilterChanged();
}

QStringList TimelinePanel::hiddenLayers() const
{
    QStringList names;
    for (const QString &name : m_layerNameList) {
        if (m_hiddenLayerSet.contains(name))
            names.append(name);
    }
    // Unlayered events are not in the list of layer names, so they are added by hand, and only if
    // there are such events.
    if (m_unlayeredEvents && m_hiddenLayerSet.contains(QString()))
        names.append(QString());
    return names;
}

void TimelinePanel::setLocationFilter(const QSet<ContentId> &locations)
{
    if (locations == m_locationFilterSet)
        return;
    m_locationFilterSet = locations;
    refresh();
    Q_EMIT locationFilterChanged();
}

void TimelinePanel::clearLocationFilter()
{
    if (m_locationFilterSet.isEmpty())
        return;
    m_locationFilterSet.clear();
    refresh();
    Q_EMIT locationFilterChanged();
}

// Hidden series are included; otherwise the tool bar could not offer to show them again.
QStringList TimelinePanel::seriesNames() const
{
    QStringList names;
    for (const SeriesLane &lane : m_seriesLanes)
        names.append(lane.name);
    return names;
}

// Answers for the first series of that name, and false for an unknown name.
bool TimelinePanel::isSeriesHidden(const QString &name) const
{
    for (const SeriesLane &lane : m_seriesLanes) {
        if (lane.name == name)
            return lane.hidden;
    }
    return false;
}

bool TimelinePanel::isSeriesCollapsed(const QString &name) const
{
    for (const SeriesLane &lane : m_seriesLanes) {
        if (lane.name == name)
            return lane.collapsed;
    }
    return false;
}

// Entry 0 is the project's own calendar, and entry n is m_reckoningList[n - 1].
// setActiveReckoning() and activeReckoningRecord() use the same numbering.
QStringList TimelinePanel::reckoningNames() const
{
    QStringList names;
    names.append(m_calendar.eraName().isEmpty()
            ? QCoreApplication::translate("TimelinePanel", "Primary")
            : QCoreApplication::translate("TimelinePanel", "Primary (%1)").arg(m_calendar.eraName()));
    for (const core::calendar::Reckoning &reckoning : m_reckoningList)
        names.append(reckoning.name);
    return names;
}

void TimelinePanel::setActiveReckoning(int index)
{
    // With three further reckonings the valid range is 0 to 3, so 7 becomes 3 and -1 becomes 0.
    const int clamped = std::clamp(index, 0, int(m_reckoningList.size()));
    if (clamped == m_activeReckoningIndex)
        return;
    m_activeReckoningIndex = clamped;
    refresh();
}

// Builds a record for the primary calendar when index 0 is active, and also when the index lies
// past the end because the list has become shorter.
core::calendar::Reckoning TimelinePanel::activeReckoningRecord() const
{
    const int n = m_activeReckoningIndex;
    if (n >= 1 && n <= int(m_reckoningList.size()))
        return m_reckoningList[std::size_t(n - 1)];
    core::calendar::Reckoning primary;
    primary.name = m_calendar.eraName();
    primary.calendar = m_calendar;
    primary.epochOffsetMinutes = 0;
    return primary;
}

// Zooms about the middle of the axis. The factors 1.25 here and 0.8 in zoomOut() multiply to 1, so
// one step in and one step out cancel.
void TimelinePanel::zoomIn()
{
    m_viewport.zoomAround(axisWidth() * 0.5, 1.25);
    updateScrollBar();
    update();
}

void TimelinePanel::zoomOut()
{
    m_viewport.zoomAround(axisWidth() * 0.5, 0.8);
    updateScrollBar();
    update();
}

void TimelinePanel::zoomToFit()
{
    if (!m_hasContent)
        return;
    fitContent();
    updateScrollBar();
    update();
}

// Accepts the ends in either order. A span of a single instant is widened to one minute, as a
// range without length gives no scale; at the largest 64-bit value the addition would overflow and
// is left out.
void TimelinePanel::fitToRange(qint64 a, qint64 b)
{
    const qint64 lo = std::min(a, b);
    qint64 hi = std::max(a, b);
    if (hi == lo && hi < std::numeric_limits<qint64>::max())
        hi = lo + 1;
    m_viewport.setWidthPixels(axisWidth());
    m_viewport.fitRange(m_compression.displayFromReal(lo), m_compression.displayFromReal(hi), kFitMargin);
    updateScrollBar();
    update();
}

void TimelinePanel::centerOn(qint64 instant)
{
    const qint64 display = m_compression.displayFromReal(instant);
    // Half the visible span goes to the left of the instant: with 600 minutes visible and display
    // minute 1000, the view starts at 700. The subtraction saturates instead of wrapping near the
    // 64-bit edges.
    m_viewport.setStartMinute(core::calendar::checked::saturatingSubtract(display, m_viewport.visibleMinutes() / 2));
    updateScrollBar();
    update();
}

// Makes the event current even if no box shows it. The view moves only if scrollToReveal() returns
// a new start, and the zoom stays as it is.
void TimelinePanel::revealEvent(ContentId id)
{
    setCurrentEvent(id);
    if (const EventBox *box = findBox(id)) {
        const std::optional<qint64> start = m_viewport.scrollToReveal(
            m_compression.displayFromReal(box->startMinute), m_compression.displayFromReal(box->endMinute), kFitMargin);
        if (start) {
            m_viewport.setStartMinute(*start);
            updateScrollBar();
        }
    }
    update();
}

qint64 TimelinePanel::visibleStart() const
{
    return m_compression.realFromDisplay(m_viewport.startMinute());
}

qint64 TimelinePanel::visibleEnd() const
{
    return m_compression.realFromDisplay(m_viewport.endMinute());
}

double TimelinePanel::dayWidth() const
{
    // A day has 1440 minutes, so at 10 minutes per pixel it is 144 pixels wide. The lower bound
    // keeps the division away from zero.
    return 1440.0 / std::max(m_viewport.minutesPerPixel(), 1e-9);
}

// The inverse of xForInstant(), up to rounding: x = 96 is the left end of the axis and gives the
// instant at the start of the view.
qint64 TimelinePanel::instantAtX(int x) const
{
    return m_compression.realFromDisplay(m_viewport.minuteAtPixel(double(x) - kGutter));
}

// Returns the display minute from which positions are measured. It depends on the zoom and on the
// tile the view's start lies in, so it stays the same during a pan until the start enters the next
// tile.
qint64 TimelinePanel::panAnchor() const
{
    const qint64 tile = qint64(std::clamp(std::round(m_viewport.minutesPerPixel() * kAnchorSpanPixels), 1.0, 1e15));
    // The anchors lie half a tile off minute 0, where many a story starts,
    // so that a view of that start pans without crossing from one to the next.
    const qint64 start = m_viewport.startMinute();
    // The remainder takes the sign of start in C++, so it is lifted into 0 to tile - 1 for starts
    // before minute 0.
    qint64 into = start % tile;
    if (into < 0)
        into += tile;
    // Turns the distance from a multiple of the tile into the distance from the nearest anchor at
    // or before the start. At one minute per pixel the tile is 1048576: start 0 gives 524288 and
    // so anchor -524288, start -100 gives 524188 and the same anchor, while start 600000 gives
    // 75712 and anchor 524288.
    into = into >= tile / 2 ? into - tile / 2 : into + (tile - tile / 2);
    return core::calendar::checked::saturatingSubtract(start, into);
}

// The whole-pixel distance of the view's start from the anchor, rounded just as xScale() rounds
// its start, so the two agree.
qint64 TimelinePanel::viewOffsetPixels() const
{
    return qint64(std::round(double(core::calendar::checked::saturatingSubtract(m_viewport.startMinute(), panAnchor()))
        / m_viewport.minutesPerPixel()));
}

TimelinePanel::XScale TimelinePanel::xScale() const
{
    // Whole pixels from an anchor that stays put while the view pans at one
    // zoom, less the whole pixels of the view's start: a pan then moves
    // every position by the same whole number of pixels, and the kept
    // layout and stem image can be moved instead of made again.
    XScale scale;
    scale.perPixel = m_viewport.minutesPerPixel();
    scale.anchor = panAnchor();
    scale.start = std::round(
        double(core::calendar::checked::saturatingSubtract(m_viewport.startMinute(), scale.anchor)) / scale.perPixel);
    return scale;
}

int TimelinePanel::XScale::x(qint64 displayMinute) const
{
    // The position is rounded before the start is taken off, never after. With 10 minutes per
    // pixel, 1234 minutes past the anchor and a start of 100, this gives 123 - 100 = 23, and so x
    // = 119.
    const double x
        = std::round(double(core::calendar::checked::saturatingSubtract(displayMinute, anchor)) / perPixel) - start;
    // An infinite or undefined quotient cannot be clamped into an int in a meaningful way, so it
    // is put a million pixels off to one side; NaN fails the comparison and goes left.
    if (!std::isfinite(x))
        return x > 0 ? kGutter + 1'000'000 : kGutter - 1'000'000;
    return kGutter + int(std::clamp(x, -1'000'000.0, 1'000'000.0));
}

int TimelinePanel::xForDisplayMinute(qint64 displayMinute) const
{
    return xScale().x(displayMinute);
}

int TimelinePanel::xForInstant(qint64 realMinute) const
{
    return xForDisplayMinute(m_compression.displayFromReal(realMinute));
}

// A fixed size above 0 is set only for the time of an export and then replaces the widget's own,
// so layout code should ask here and not width().
int TimelinePanel::effectiveWidth() const
{
    return m_fixedWidth > 0 ? m_fixedWidth : width();
}

int TimelinePanel::effectiveHeight() const
{
    return m_fixedHeight > 0 ? m_fixedHeight : height();
}

int TimelinePanel::axisWidth() const
{
    return std::max(effectiveWidth() - kGutter - kRightMargin, 1);
}

// Lower edge of lanes and series. An exported image has neither scroll bar nor overview strip, so
// there the plot reaches the bottom of the image.
int TimelinePanel::plotBottom() const
{
    if (m_fixedHeight > 0)
        return m_fixedHeight;
    int bottom = height() - m_scrollBar->sizeHint().height();
    if (m_hasContent && viewSettings().showDensityStrip)
        bottom -= kStripHeight;
    return bottom;
}

// Series lanes are stacked at the bottom of the plot, 22 pixels each when collapsed and 64
// otherwise. With the plot ending at 400 and one of each, the events end at 314. The result never
// falls below 124, even if the series need more room than there is.
int TimelinePanel::eventAreaBottom() const
{
    int bottom = plotBottom();
    for (const SeriesLane &lane : m_seriesLanes) {
        if (!lane.hidden)
            bottom -= lane.collapsed ? 22 : 64;
    }
    return std::max(bottom, 124);
}

QRect TimelinePanel::plotRect() const
{
    return QRect(kGutter, kRulerHeight, axisWidth(), std::max(eventAreaBottom(), kRulerHeight + 1) - kRulerHeight);
}

// Lies directly above the scroll bar; plotBottom() leaves out the same two heights and has to
// change along with this.
QRect TimelinePanel::densityStripRect() const
{
    return QRect(kGutter, height() - kStripHeight - m_scrollBar->sizeHint().height(), axisWidth(), kStripHeight);
}

// The range behind the scroll bar. updateScrollBar() and onScrollBarMoved() must both use it, or a
// slider position would not lead back to the view it was computed from.
VisibleRange TimelinePanel::stripRange() const
{
    return m_viewport.visibleRange(m_compression.displayFromReal(m_contentStartMinute),
        m_compression.displayFromReal(m_contentEndMinute), m_hasContent);
}

// Maps the view onto a bar of 10000 steps. With a range of 40000 minutes of which 10000 are
// visible, the page is 2500 and the maximum 7500; a view 15000 minutes in is halfway along the
// travel of 30000 and gets the value 3750.
void TimelinePanel::updateScrollBar()
{
    updateEmptyState();
    const VisibleRange range = stripRange();
    if (!range.grew) {
        m_scrollBar->hide();
        return;
    }
    // Long doubles keep the ratio sane for ranges near the 64-bit edges,
    // where a difference of minutes no longer fits a qint64.
    const long double length = (long double)range.end - (long double)range.start;
    const long double visible = (long double)m_viewport.visibleMinutes();
    // Setting the range or the value can emit valueChanged. The flag stops onScrollBarMoved() from
    // writing the coarser slider position back into the viewport.
    m_updatingScrollBar = true;
    const int page = int(std::clamp<long double>(std::trunc(visible / length * 10000), 1, 9999));
    const int maximum = 10000 - page;
    m_scrollBar->setRange(0, maximum);
    m_scrollBar->setPageStep(page);
    m_scrollBar->setSingleStep(std::max(maximum / 20, 1));
    const long double travel = length - visible;
    const long double offset = (long double)m_viewport.startMinute() - (long double)range.start;
    const long double value = travel > 0 ? std::trunc(offset / travel * maximum) : 0;
    m_scrollBar->setValue(int(std::clamp<long double>(value, 0, maximum)));
    m_updatingScrollBar = false;
    m_scrollBar->show();
}

// The inverse of updateScrollBar() for a move by the user: value 3750 of 7500 with 30000 minutes
// of travel puts the start 15000 minutes into the range.
void TimelinePanel::onScrollBarMoved(int value)
{
    if (m_updatingScrollBar)
        return;
    const VisibleRange range = stripRange();
    if (!range.grew || m_scrollBar->maximum() < 1)
        return;
    const long double length = (long double)range.end - (long double)range.start;
    const long double travel = length - (long double)m_viewport.visibleMinutes();
    const long double start
        = (long double)range.start + std::trunc(travel * value / (long double)m_scrollBar->maximum());
    m_viewport.setStartMinute(qint64(std::clamp<long double>(
        start, (long double)std::numeric_limits<qint64>::min(), (long double)std::numeric_limits<qint64>::max())));
    update();
}

void TimelinePanel::updateEmptyState()
{
    // An empty result means there is nothing to report and hides the notice; without content the
    // question is not even asked. The order of events holds each id once, so an event shown in
    // several lanes is counted once.
    const std::optional<int> outside = m_hasContent
        ? app::timeline::eventsOutsideRange(navigationOrder(), visibleStart(), visibleEnd())
        : std::optional<int>();
    if (!outside) {
        m_emptyState->hide();
        return;
    }
    m_emptyState->setGeometry(kGutter, kRulerHeight, axisWidth(), plotBottom() - kRulerHeight);
    m_emptyState->setMessage(QCoreApplication::translate(
        "TimelinePanel", "No events in this range. %n event(s) lie outside it.", nullptr, *outside));
    m_emptyState->show();
    m_emptyState->raise();
}

void TimelinePanel::resizeEvent(QResizeEvent *event)
{
    // A view still as fitted keeps the story fitted to its new width: the
    // first fit may come while the dock is still being laid out, narrow,
    // and would leave every event squeezed into a column.
    const bool fitted = m_initialFitDone && m_hasContent && m_fittedViewport == m_viewport;
    m_viewport.setWidthPixels(axisWidth());
    if (fitted && width() > kGutter + kRightMargin)
        fitContent();
    ensureInitialFit();
    const int barHeight = m_scrollBar->sizeHint().height();
    m_scrollBar->setGeometry(kGutter, height() - barHeight, axisWidth(), barHeight);
    updateScrollBar();
    QWidget::resizeEvent(event);
}

QSize TimelinePanel::sizeHint() const
{
    // Allows 88 pixels per lane and room for at least one: three lanes ask for 264, plus the
    // scroll bar and 78. It depends on the lane count, so finishLanes() calls updateGeometry().
    return QSize(420, std::max(int(m_lanes.size()), 1) * 88 + m_scrollBar->sizeHint().height() + 78);
}

// Draws a span into an image with the same painting code as the screen. The fixed size and a
// temporary viewport take the place of the widget's, and everything is put back afterwards. A
// return added in between would leave the panel at the size of the image.
void TimelinePanel::renderForExport(QPainter &painter, const QSize &imageSize, qint64 from, qint64 to)
{
    const app::timeline::TimelineViewport savedViewport = m_viewport;
    const int savedWidth = m_fixedWidth;
    const int savedHeight = m_fixedHeight;
    const bool savedExporting = m_exporting;
    m_exporting = true;
    m_fixedWidth = std::max(imageSize.width(), 1);
    m_fixedHeight = std::max(imageSize.height(), 1);
    m_viewport.setWidthPixels(axisWidth());
    m_viewport.fitRange(m_compression.displayFromReal(from), m_compression.displayFromReal(to), 0);
    painter.fillRect(QRect(QPoint(0, 0), imageSize), palette().color(QPalette::Base));
    paintContent(painter);
    m_viewport = savedViewport;
    m_fixedWidth = savedWidth;
    m_fixedHeight = savedHeight;
    m_exporting = savedExporting;
    update();
}

// Lists each event once, at its first box, lane by lane. Under grouping by character, an event
// with two participants may have two boxes but remains a single entry. Lifespan bars stand for
// entities and are left out.
void TimelinePanel::rebuildNavigationOrder()
{
    std::vector<app::timeline::EventSpan> &order = m_navigation;
    order.clear();
    QSet<ContentId> seen;
    for (const Lane &lane : m_lanes) {
        if (lane.isLifespanLane)
            continue;
        for (const EventBox &box : lane.boxes) {
            if (seen.contains(box.id))
                continue;
            seen.insert(box.id);
            order.push_back({ box.id, box.startMinute, box.endMinute });
        }
    }
}

// Returns a null id for an index out of range; the rectangle and selection queries below rely on
// that instead of checking the index themselves.
ContentId TimelinePanel::accessibleEventId(int index) const
{
    if (index < 0 || index >= accessibleEventCount())
        return {};
    return m_accessibleEntries[std::size_t(index)].id;
}

QString TimelinePanel::accessibleEventText(int index) const
{
    if (index < 0 || index >= accessibleEventCount())
        return {};
    return m_accessibleEntries[std::size_t(index)].text;
}

QRect TimelinePanel::accessibleEventRect(int index) const
{
    const ContentId id = accessibleEventId(index);
    if (id.isNull())
        return {};
    const auto found = m_eventRects.constFind(id);
    // An event without a recorded rectangle gives an empty one. A recorded rectangle is in the
    // panel's coordinates and is moved to screen coordinates for the caller.
    if (found == m_eventRects.constEnd())
        return {};
    const QRect local = found->toRect();
    return QRect(mapToGlobal(local.topLeft()), local.size());
}

bool TimelinePanel::isAccessibleEventSelected(int index) const
{
    const ContentId id = accessibleEventId(index);
    return !id.isNull() && m_selectedEvents.contains(id);
}

// Returns -1 for a null or unlisted id, the value accessibleEventId() in turn answers with a null
// id.
int TimelinePanel::accessibleIndexOf(ContentId id) const
{
    if (id.isNull())
        return -1;
    for (int i = 0; i < accessibleEventCount(); ++i) {
        if (m_accessibleEntries[std::size_t(i)].id == id)
            return i;
    }
    return -1;
}

} // namespace iw::desktop::timeline
