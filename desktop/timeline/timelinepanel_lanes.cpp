// The builders behind refresh: lanes of event boxes, the lifespans lane, the
// numeric series lanes, the gap compression, the legend and the list of
// events for assistive technology. They read the project once per refresh
// and never run while painting.

#include "desktop/timeline/timelinepanel.h"

#include "app/document/plaintext.h"
#include "app/library/mountedlibraries.h"
#include "app/timeline/eventconstraints.h"
#include "app/timeline/lanes.h"
#include "app/timeline/timelineedits.h"
#include "app/workspace/workspace.h"
#include "core/calendar/checkedmath.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::desktop::timeline {

using core::timeline::TimelineEvent;
using core::timeline::TimelineGroupBy;

namespace {

// What makeEventBox reads besides the event itself, resolved once per refresh.
struct LaneBoxContext
{
    // The members are references, so a context must not outlive the locals of buildLanes that it
    // points to. Being references, the last two can still be filled through a const context.
    const core::project::Project &project;
    const app::library::MountedLibraries &libraries;
    const QSet<ContentId> &conflicted;
    const core::calendar::Reckoning &reckoning;
    // Whether each scene id has written text, filled as scenes are asked about.
    QHash<ContentId, bool> &writtenScenes;
    // Every object looked up by id, so a later change to one of them is
    // known to touch the view.
    QSet<ContentId> &lookedUp;
};

// The id is noted before the search, so one that finds nothing is remembered as well. Null ids are
// not noted.
core::content::ContentObject *laneObject(const LaneBoxContext &context, ContentId id)
{
    if (id.isNull())
        return nullptr;
    context.lookedUp.insert(id);
    return context.libraries.findObject(context.project, id);
}

// Gives an empty name for a null id, an unknown one and an object that is not an entity; the
// callers leave empty names out.
QString laneEntityName(const LaneBoxContext &context, ContentId id)
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(laneObject(context, id));
    return entity ? entity->name() : QString();
}

// The first key with a nonempty value at the instant wins, so an empty "Status" still falls back
// to "status".
QString laneEntityStatusAt(const core::entity::Entity &entity, qint64 instant)
{
    for (const QString &key : { QStringLiteral("Status"), QStringLiteral("status") }) {
        const std::optional<QString> value = entity.valueAt(key, instant);
        if (value && !value->isEmpty())
            return *value;
    }
    return {};
}

// Extracting a document's text is the costly part, so the answer is kept per scene and events that
// share a scene ask once. A scene that is not found, or holds nothing but white space, counts as
// unwritten, and that answer is kept too.
bool laneSceneWritten(const LaneBoxContext &context, ContentId sceneId)
{
    const auto cached = context.writtenScenes.constFind(sceneId);
    if (cached != context.writtenScenes.constEnd())
        return *cached;
    const auto *document = dynamic_cast<const core::document::Document *>(laneObject(context, sceneId));
    const bool written = document && !app::document::documentPlainText(*document).trimmed().isEmpty();
    context.writtenScenes.insert(sceneId, written);
    return written;
}

// The prefix brings its own trailing space, so nothing is put between it and the date. A prefix
// "c. ", date "1204" and title "Siege" give "c. 1204", a dash and "Siege"; without a date the
// result is "c. Siege".
QString composeEventLabel(const QString &prefix, const QString &date, const QString &title)
{
    if (date.isEmpty())
        return prefix + title;
    return prefix + QStringLiteral("%1 %2 %3").arg(date, QString(QChar(0x2014)), title);
}

} // namespace

// Adds nothing to its base. It gives the member makeEventBox a nested type to name in its
// signature, while the free helpers take the base.
struct TimelinePanel::BoxContext : LaneBoxContext
{ };

// Each text ends in a space because composeEventLabel joins it directly to what follows. An exact
// date or an unknown value gives no prefix.
QString TimelinePanel::qualifierPrefix(int qualifier)
{
    switch (core::timeline::DateQualifier(qualifier)) {
    case core::timeline::DateQualifier::circa:
        return tr("c. ");
    case core::timeline::DateQualifier::before:
        return tr("before ");
    case core::timeline::DateQualifier::after:
        return tr("after ");
    case core::timeline::DateQualifier::during:
        return tr("during ");
    case core::timeline::DateQualifier::exact:
        break;
    }
    return {};
}

// Resolves everything a box shows, so that painting need not look up objects. The label is made
// from the event's own date; buildLanes may later move the box to a sequence slot or widen it, and
// the label keeps the original date.
TimelinePanel::EventBox TimelinePanel::makeEventBox(const BoxContext &context, const TimelineEvent &event)
{
    EventBox box;
    box.id = event.id();
    box.title = event.title();
    box.startMinute = event.startMinute();
    box.endMinute = event.endMinute();
    box.ordinal = event.ordinal();
    box.dateQualifier = int(event.dateQualifier());
    box.parentId = event.parentId();
    box.collapsed = event.isCollapsed();
    box.conflicted = context.conflicted.contains(event.id());
    // The search stops at the first written scene, so later scenes may stay unread and out of the
    // lookup record.
    box.hasWrittenScene = std::any_of(event.sceneIds().begin(), event.sceneIds().end(),
        [&context](const ContentId &scene) { return laneSceneWritten(context, scene); });
    // The first participant alone supplies the character and status keys used for colouring, with
    // the status as it stood when the event starts.
    if (!event.participants().empty()) {
        if (const auto *first
            = dynamic_cast<const core::entity::Entity *>(laneObject(context, event.participants().front()))) {
            box.characterKey = first->name();
            box.statusKey = laneEntityStatusAt(*first, event.startMinute());
        }
    }
    box.locationKey = laneEntityName(context, event.locationId());
    // An event with several tags is coloured by the first one in the container's order.
    if (!event.tags().empty())
        box.tagKey = *event.tags().begin();
    box.styleColor = event.styleColor();
    box.styleLabel = event.styleLabel();
    box.label = composeEventLabel(
        qualifierPrefix(int(event.dateQualifier())), context.reckoning.formatInstant(box.startMinute), box.title);

    // Runs of white space, line breaks included, become single spaces, so the description takes
    // one detail line.
    const QString description = event.description().simplified();
    if (!description.isEmpty())
        box.details.append(description);
    QStringList participants;
    // Participants whose name cannot be found are left out, and if none remains the line is
    // dropped altogether.
    for (const ContentId &id : event.participants()) {
        const QString name = laneEntityName(context, id);
        if (!name.isEmpty())
            participants.append(name);
    }
    if (!participants.isEmpty()) {
        box.details.append(tr("Participants: %1").arg(participants.join(QStringLiteral(", "))));
    }
    if (!box.locationKey.isEmpty())
        box.details.append(tr("Location: %1").arg(box.locationKey));
    if (!event.sceneIds().empty()) {
        box.details.append(tr("Linked scenes: %1").arg(event.sceneIds().size()));
    }
    // With this fallback an expanded event has at least one line to show.
    if (box.details.isEmpty())
        box.details.append(tr("No details"));
    return box;
}

namespace {

// Gives one key per lane the event belongs in: an event with two named participants gets two. An
// empty list leaves the event to the fallback lane that buildLanes passes to groupIntoLanes.
QStringList laneKeysForEvent(
    const LaneBoxContext &context, const TimelineEvent &event, const core::timeline::Timeline &timeline, int mode)
{
    QStringList keys;
    switch (TimelineGroupBy(mode)) {
    case TimelineGroupBy::timeline:
        keys.append(timeline.title());
        break;
    case TimelineGroupBy::character:
        for (const ContentId &id : event.participants()) {
            const QString name = laneEntityName(context, id);
            if (!name.isEmpty())
                keys.append(name);
        }
        break;
    case TimelineGroupBy::location: {
        const QString name = laneEntityName(context, event.locationId());
        if (!name.isEmpty())
            keys.append(name);
        break;
    }
    case TimelineGroupBy::tag:
        for (const QString &tag : event.tags())
            keys.append(tag);
        break;
    default:
        break;
    }
    return keys;
}

} // namespace

// Names the lane for events without a key. Without grouping no event has a key, so this is then
// the name for all of them.
QString TimelinePanel::fallbackLaneName(int mode)
{
    switch (TimelineGroupBy(mode)) {
    case TimelineGroupBy::none:
        return tr("All events");
    case TimelineGroupBy::character:
        return tr("(No character)");
    case TimelineGroupBy::location:
        return tr("(No location)");
    case TimelineGroupBy::tag:
        return tr("(No tag)");
    default:
        return tr("(Ungrouped)");
    }
}

// Returns a reference, so the defaults live in a static object that outlasts the call when no
// workspace is set.
const core::timeline::TimelineViewSettings &TimelinePanel::viewSettings() const
{
    static const core::timeline::TimelineViewSettings defaults;
    return m_workspace ? m_workspace->project().timelineViewSettings() : defaults;
}

// Zero means that no colour key is in use; rebuildLegend then builds no key entries.
int TimelinePanel::colorMode() const
{
    return m_workspace ? int(viewSettings().colorBy) : 0;
}

// Names a span by its largest whole unit, rounded down. With a 365-day year, 90 minutes give 1
// hour, 2880 give 2 days, and 800 days give 2 years. A year is taken as at least one day, which
// guards the division below.
QString TimelinePanel::elidedSpanText(qint64 minutes) const
{
    const qint64 daysPerYear = std::max(m_calendar.daysPerYear(), 1);
    if (minutes < 1440) {
        // A span under an hour would round to zero, so it is shown as 1 hour: 20 minutes and 90
        // minutes read the same.
        const qint64 hours = std::max<qint64>(minutes / 60, 1);
        return hours == 1 ? tr("%1 hour", "duration of an elided empty span on the timeline").arg(hours)
                          : tr("%1 hours", "duration of an elided empty span on the timeline").arg(hours);
    }
    if (minutes / 1440 < daysPerYear) {
        const qint64 days = minutes / 1440;
        return days == 1 ? tr("%1 day", "duration of an elided empty span on the timeline").arg(days)
                         : tr("%1 days", "duration of an elided empty span on the timeline").arg(days);
    }
    const qint64 years = minutes / 1440 / daysPerYear;
    return years == 1 ? tr("%1 year", "duration of an elided empty span on the timeline").arg(years)
                      : tr("%1 years", "duration of an elided empty span on the timeline").arg(years);
}

// Sorts the events, makes a box for each, filters them and spreads the rest over lanes. It needs a
// workspace and appends to m_lanes and the lane name lists without clearing them, and m_hasContent
// decides whether the content range starts afresh, so the caller has to reset these first.
// buildLifespanLane builds on the content range left here.
void TimelinePanel::buildLanes()
{
    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    m_calendar = project.calendar();

    QString activeName;
    // The index counts from 1, with 0 for no entry of the list. The choice is carried over by
    // name, because the new list may hold the reckonings in another order. A name that is gone
    // falls back to 0.
    if (m_activeReckoningIndex >= 1 && m_activeReckoningIndex <= int(m_reckoningList.size()))
        activeName = m_reckoningList[std::size_t(m_activeReckoningIndex - 1)].name;
    m_reckoningList = project.reckonings();
    m_activeReckoningIndex = 0;
    if (!activeName.isEmpty()) {
        for (std::size_t i = 0; i < m_reckoningList.size(); ++i) {
            if (m_reckoningList[i].name == activeName) {
                m_activeReckoningIndex = int(i) + 1;
                break;
            }
        }
    }

    const core::timeline::TimelineViewSettings &settings = viewSettings();
    // The two modes place events on different scales, so an earlier fit means nothing after a
    // switch. The comparison has to come before the member is overwritten.
    if (settings.ordinalMode != m_ordinalMode)
        m_initialFitDone = false;
    m_ordinalMode = settings.ordinalMode;

    m_sequencePositions.clear();
    if (m_ordinalMode)
        m_sequencePositions = app::timeline::timelineSequencePositions(project);

    // The checks run on a worker (startConflictChecks): until their result
    // is back, the marks are the last result's.
    QSet<ContentId> conflicted;
    // Each object named by a conflict is marked, so one conflict between two events marks both
    // boxes.
    for (const app::timeline::TimelineConflict &conflict : m_conflicts) {
        for (const ContentId &id : conflict.objectIds)
            conflicted.insert(id);
    }
    m_anyWrittenScene = false;

    // Timelines by sort index, then title; each with its events by start.
    std::vector<const core::timeline::Timeline *> timelines;
    QHash<ContentId, std::vector<const TimelineEvent *>> eventsByTimeline;
    // The lists hold plain pointers into the project, which must not change while the lanes are
    // built.
    for (const auto &[id, object] : project.objects()) {
        if (const auto *timeline = dynamic_cast<const core::timeline::Timeline *>(object.get()))
            timelines.push_back(timeline);
        else if (const auto *event = dynamic_cast<const TimelineEvent *>(object.get()))
            eventsByTimeline[event->timelineId()].push_back(event);
    }
    // A stable sort keeps the project's own order for timelines that tie on both index and title.
    std::stable_sort(timelines.begin(), timelines.end(), [](const auto *a, const auto *b) {
        if (a->sortIndex() != b->sortIndex())
            return a->sortIndex() < b->sortIndex();
        return a->title() < b->title();
    });
    std::vector<std::pair<const core::timeline::Timeline *, const TimelineEvent *>> ordered;
    // Walking the timelines rather than the event lists leaves out events whose timeline id
    // matches no timeline found above.
    for (const core::timeline::Timeline *timeline : timelines) {
        std::vector<const TimelineEvent *> &events = eventsByTimeline[timeline->id()];
        std::stable_sort(events.begin(), events.end(),
            [](const TimelineEvent *a, const TimelineEvent *b) { return a->startMinute() < b->startMinute(); });
        for (const TimelineEvent *event : events)
            ordered.emplace_back(timeline, event);
    }

    std::vector<app::timeline::EventNode> nodes;
    nodes.reserve(ordered.size());
    for (const auto &[timeline, event] : ordered)
        nodes.push_back(
            { event->id(), event->parentId(), event->startMinute(), event->endMinute(), event->isCollapsed() });
    QHash<ContentId, app::timeline::EventOutlineRow> hierarchy;
    // The outline is built from the events of all timelines before any filter, so a parent in a
    // hidden layer still gives its children their depth.
    for (const app::timeline::EventOutlineRow &row : app::timeline::outlineRows(nodes))
        hierarchy.insert(row.id, row);

    const core::calendar::Reckoning reckoning = activeReckoningRecord();
    QHash<ContentId, bool> writtenScenes;
    m_objectsLookedUp.clear();
    const BoxContext context { { project, libraries, conflicted, reckoning, writtenScenes, m_objectsLookedUp } };
    const int mode = int(settings.groupBy);

    // kept and keysPerBox run in parallel: entry i of both belongs to the same event. The lane
    // groups refer to boxes by that position, so the two must grow together.
    std::vector<EventBox> kept;
    std::vector<std::vector<QString>> keysPerBox;
    QStringList layers;
    for (const auto &[timeline, event] : ordered) {
        EventBox box = makeEventBox(context, *event);
        // The duration joins the label before the code below replaces the times, so it tells the
        // event's own length.
        if (box.endMinute > box.startMinute)
            box.label += QStringLiteral(" (%1)").arg(elidedSpanText(box.endMinute - box.startMinute));
        if (m_ordinalMode) {
            const auto position = m_sequencePositions.find(box.id);
            // An event without a sequence position uses its stored ordinal. One step is 1440
            // minutes, so position 3 lies at 4320, and emitMoveResult divides by the same step.
            // Start and end coincide, as a sequence has no durations.
            const qint64 p = position != m_sequencePositions.end() ? position->second : box.ordinal;
            box.startMinute = box.endMinute = core::calendar::checked::multiply(p, 1440).saturated();
        }
        const auto entry = hierarchy.constFind(box.id);
        if (entry != hierarchy.constEnd()) {
            box.depth = entry->depth;
            box.hasChildren = entry->hasChildren;
            box.collapsed = entry->collapsed;
            // A collapsed parent is drawn over the span from its outline row instead of its own.
            // In ordinal mode the box keeps its slot.
            if (entry->collapsed && entry->hasChildren && !m_ordinalMode) {
                box.startMinute = entry->startMinute;
                box.endMinute = entry->endMinute;
            }
        }
        m_anyWrittenScene = m_anyWrittenScene || box.hasWrittenScene;
        // The range is taken before the layer and location filters, so hiding events does not
        // shrink the extent of the content. The first box sets both ends and later ones widen
        // them.
        if (!m_hasContent) {
            m_contentStartMinute = box.startMinute;
            m_contentEndMinute = box.endMinute;
        } else {
            m_contentStartMinute = std::min(m_contentStartMinute, box.startMinute);
            m_contentEndMinute = std::max(m_contentEndMinute, box.endMinute);
        }
        m_hasContent = true;
        // Noted ahead of the filters, so a hidden layer stays in the name list and can be shown
        // again.
        layers.append(event->layer());
        // An event without an outline row gets no box, though it has already counted toward the
        // content range and the layer names.
        if (entry == hierarchy.constEnd())
            continue;
        if (m_hiddenLayerSet.contains(event->layer()))
            continue;
        // An empty set means no location filter. Once the set has entries, an event without a
        // location is dropped unless the null id is among them.
        if (!m_locationFilterSet.isEmpty() && !m_locationFilterSet.contains(event->locationId()))
            continue;
        const QStringList keys = laneKeysForEvent(context, *event, *timeline, mode);
        keysPerBox.emplace_back(keys.begin(), keys.end());
        kept.push_back(std::move(box));
    }

    const app::timeline::DistinctNames distinct = app::timeline::distinctNames(layers);
    m_layerNameList = distinct.names;
    m_unlayeredEvents = distinct.hadEmpty;

    const std::vector<app::timeline::TimelineLane> groups
        = app::timeline::groupIntoLanes(keysPerBox, fallbackLaneName(mode));
    const std::vector<app::timeline::ArrangedLane> arranged
        = app::timeline::arrangeLanes(groups, settings.laneArrangements, settings.groupBy);
    for (const app::timeline::ArrangedLane &group : arranged) {
        // The name is recorded before the hidden test, so lanes that are not shown can still be
        // listed.
        m_laneNameList.append(group.label);
        if (group.hidden)
            m_arrangedHiddenLanes.insert(group.label);
        if (group.collapsed)
            m_collapsedLaneSet.insert(group.label);
        // A lane can be hidden by the project's saved arrangement or by the panel's own set;
        // either is enough.
        if (group.hidden || m_hiddenLaneSet.contains(group.label))
            continue;
        Lane lane;
        lane.name = group.label;
        lane.collapsed = group.collapsed;
        lane.boxes.reserve(group.eventPositions.size());
        // Boxes are copied, not moved, because an event with several keys can appear in more than
        // one lane.
        for (int position : group.eventPositions)
            lane.boxes.push_back(kept[std::size_t(position)]);
        m_lanes.push_back(std::move(lane));
    }
}

// Adds one lane with a bar for each entity that has a birth instant, mounted libraries included.
// It has to run after buildLanes, as it reads and widens the content range.
void TimelinePanel::buildLifespanLane()
{
    if (!m_showLifespans)
        return;
    const core::project::Project &project = m_workspace->project();
    const app::library::MountedLibraries &libraries = m_workspace->libraries();
    std::vector<app::timeline::LifespanRecord> records;
    for (const ContentId &id : libraries.allObjects(project)) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(libraries.findObject(project, id));
        if (entity && entity->birthInstant())
            records.push_back({ id, entity->name(), entity->birthInstant(), entity->deathInstant() });
    }
    const std::vector<app::timeline::LifespanBar> bars = app::timeline::lifespanBars(records);
    if (bars.empty())
        return;
    // Bars without a known end are drawn up to the latest time known: with events ending at 5000
    // and one life ending at 7000, they reach 7000. Without events the search begins at the first
    // bar's start.
    qint64 openEnd = m_hasContent ? m_contentEndMinute : bars.front().start;
    for (const app::timeline::LifespanBar &bar : bars)
        openEnd = std::max(openEnd, bar.end);
    const core::calendar::Reckoning reckoning = activeReckoningRecord();
    Lane lane;
    lane.name = tr("Lifespans");
    lane.isLifespanLane = true;
    for (const app::timeline::LifespanBar &bar : bars) {
        EventBox box;
        box.id = bar.id;
        box.title = bar.name;
        box.label = composeEventLabel(QString(), reckoning.formatInstant(bar.start), bar.name);
        box.startMinute = bar.start;
        // The larger of the two keeps an open bar from ending before it starts.
        box.endMinute = bar.openEnded ? std::max(bar.start, openEnd) : bar.end;
        // The end of an open bar is a drawing limit and no fact about the entity, so no duration
        // is shown for it.
        if (!bar.openEnded && bar.end > bar.start)
            box.label += QStringLiteral(" (%1)").arg(elidedSpanText(bar.end - bar.start));
        // Set without looking up a scene, as a lifespan has none. m_anyWrittenScene is left alone,
        // so lifespans do not count as written events.
        box.hasWrittenScene = true;
        // In a project without events the lifespans alone set the content range.
        if (!m_hasContent) {
            m_contentStartMinute = box.startMinute;
            m_contentEndMinute = box.endMinute;
            m_hasContent = true;
        } else {
            m_contentStartMinute = std::min(m_contentStartMinute, box.startMinute);
            m_contentEndMinute = std::max(m_contentEndMinute, box.endMinute);
        }
        lane.boxes.push_back(std::move(box));
    }
    m_lanes.push_back(std::move(lane));
}

// Collects up to eight series in the order of the project's objects, then applies the saved
// arrangement. Series that the arrangement hides have already counted toward the eight.
void TimelinePanel::buildSeriesLanes()
{
    constexpr int kMaxSeries = 8;
    const core::project::Project &project = m_workspace->project();
    std::vector<SeriesLane> found;
    for (const auto &[id, object] : project.objects()) {
        if (int(found.size()) >= kMaxSeries)
            break;
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (!entity)
            continue;
        for (const QString &key : app::timeline::numericSeriesNames(entity->timedValues())) {
            if (int(found.size()) >= kMaxSeries)
                break;
            const app::timeline::ValueSeries series = app::timeline::seriesPoints(entity->timedValues(), key);
            const auto range = app::timeline::seriesValueRange(series);
            // A single point makes no curve, and without a value range there is no vertical scale.
            if (series.points.size() < 2 || !range)
                continue;
            SeriesLane lane;
            lane.name = QStringLiteral("%1: %2").arg(entity->name(), key);
            // The hue moves by 60 degrees per series: 25, 85 and so on up to 325, and the seventh
            // starts again at 25. It is fixed before the arrangement, so reordering the lanes does
            // not recolour them.
            lane.color = QColor::fromHsv((25 + 60 * int(found.size())) % 360, 190, 205);
            lane.fieldKey = key;
            for (const app::timeline::SeriesPoint &point : series.points)
                lane.points.push_back({ point.instant, point.value });
            lane.minValue = range->first;
            lane.maxValue = range->second;
            lane.entityId = id;
            found.push_back(std::move(lane));
        }
    }
    std::vector<QString> names;
    for (const SeriesLane &lane : found)
        names.push_back(lane.name);
    for (const app::timeline::LaneState &state :
        app::timeline::arrangeSeries(names, viewSettings().seriesArrangements)) {
        // Arrangements refer to series by the full label, entity name and key together, so
        // renaming either loses the saved state. A state that matches no series found now is
        // skipped.
        const auto match = std::find_if(
            found.begin(), found.end(), [&state](const SeriesLane &lane) { return lane.name == state.label; });
        if (match == found.end())
            continue;
        SeriesLane lane = *match;
        lane.hidden = state.hidden;
        lane.collapsed = state.collapsed;
        m_seriesLanes.push_back(std::move(lane));
    }
}

// Works out how much time the shown boxes cover and builds the axis compression from it. It reads
// m_lanes, so the lanes have to be complete. mouseReleaseEvent runs it again whenever a gap is
// opened or closed.
void TimelinePanel::rebuildCompression()
{
    modelChanged();
    // Sequence slots are evenly spaced already, so the axis stays uncompressed.
    if (m_ordinalMode) {
        m_compression = {};
        return;
    }
    std::vector<app::timeline::MinuteRange> spans;
    // Lanes left out of m_lanes do not count, so hiding one can open new gaps. Lifespan bars do
    // count and can fill gaps between events.
    for (const Lane &lane : m_lanes) {
        for (const EventBox &box : lane.boxes)
            spans.push_back({ box.startMinute, box.endMinute });
    }
    // The sweep below needs the spans by start; otherwise an earlier span met late would be
    // measured against the wrong reach.
    std::sort(spans.begin(), spans.end(),
        [](const app::timeline::MinuteRange &a, const app::timeline::MinuteRange &b) { return a.start < b.start; });
    // The time the events cover together: each span counts only past the
    // latest end seen so far.
    qint64 covered = 0;
    bool first = true;
    qint64 reach = 0;
    for (const app::timeline::MinuteRange &span : spans) {
        // For spans 0 to 100, 50 to 150 and 400 to 450 this adds 100, 50 and 50, so 200 minutes
        // are covered. A span inside an earlier one adds nothing.
        const qint64 from = first ? span.start : std::max(span.start, reach);
        if (span.end > from)
            covered = core::calendar::checked::saturatingAdd(
                covered, core::calendar::checked::saturatingSubtract(span.end, from));
        reach = first ? span.end : std::max(reach, span.end);
        first = false;
    }
    // Instants alone cover no time, so there is no measure of a long gap:
    // measured against one minute every gap would shrink to a minute and the
    // whole axis would collapse into evenly spaced events. Such a timeline
    // keeps its real scale.
    if (covered == 0) {
        m_compression = {};
        return;
    }
    // The measure for gaps is a twelfth of the covered time, but at least one minute: 200 covered
    // minutes give 16, and 5 give 1. The gaps the user opened are passed along so that they
    // survive the rebuild.
    m_compression.build(
        std::move(spans), std::max<qint64>(covered, 1), std::max<qint64>(covered / 12, 1), m_expandedGapStarts);
}

// Colours repeat after six, so index 6 gives the first again. The unsigned cast keeps a negative
// index inside the table: -1 gives entry 3.
QColor TimelinePanel::laneColor(qint64 index)
{
    static const QColor colours[6] = { QColor(74, 158, 218), QColor(57, 211, 83), QColor(227, 179, 65),
        QColor(176, 131, 240), QColor(90, 200, 200), QColor(224, 108, 159) };
    return colours[quint64(index) % 6];
}

// An empty result means that the mode uses no key or that the event has no value for it.
QString TimelinePanel::colorKeyFor(const EventBox &box, int colorMode)
{
    switch (core::timeline::TimelineColorBy(colorMode)) {
    case core::timeline::TimelineColorBy::character:
        return box.characterKey;
    case core::timeline::TimelineColorBy::location:
        return box.locationKey;
    case core::timeline::TimelineColorBy::tag:
        return box.tagKey;
    case core::timeline::TimelineColorBy::status:
        return box.statusKey;
    default:
        return {};
    }
}

// A valid colour on the event itself comes first, then the slot of its colour key, then the lane's
// colour. Text that does not parse as a colour is passed over. The slots come from rebuildLegend,
// so the mode must be the one it last ran with.
QColor TimelinePanel::eventColor(const EventBox &box, int laneIndex, int colorMode) const
{
    if (!box.styleColor.isEmpty()) {
        const QColor style = QColor::fromString(box.styleColor);
        if (style.isValid())
            return style;
    }
    if (const auto cell = app::timeline::colorSlotForKey(m_colorKeyIndex, colorKeyFor(box, colorMode)))
        return laneColor(cell->column);
    return laneColor(laneIndex);
}

// Lists the events' own styles first, then the colour keys, and falls back to the lanes when both
// give nothing. It also fills m_colorKeyIndex, which eventColor reads, so it has to run again
// whenever the lanes or the colour mode change.
void TimelinePanel::rebuildLegend()
{
    m_colorKeyIndex = {};
    m_legend.clear();
    if (!m_workspace)
        return;
    QSet<QPair<QString, QString>> styles;
    for (const Lane &lane : m_lanes) {
        for (const EventBox &box : lane.boxes) {
            if (box.styleColor.isEmpty())
                continue;
            const QColor colour = QColor::fromString(box.styleColor);
            // Colour and label together make an entry, so one colour used with two labels is
            // listed twice.
            if (!colour.isValid() || styles.contains({ box.styleColor, box.styleLabel }))
                continue;
            styles.insert({ box.styleColor, box.styleLabel });
            // The -1 stands where key entries carry their slot's row; styles and lanes have none.
            m_legend.push_back({ colour, box.styleLabel.isEmpty() ? box.styleColor : box.styleLabel, -1 });
        }
    }
    const int mode = colorMode();
    if (mode != 0) {
        QStringList keys;
        for (const Lane &lane : m_lanes) {
            for (const EventBox &box : lane.boxes)
                keys.append(colorKeyFor(box, mode));
        }
        // The 6 must match the size of the laneColor palette, because a slot's column is used as
        // its colour index.
        m_colorKeyIndex = app::timeline::buildColorSlots(keys, 6, 5);
        for (const app::timeline::ColorSlot &slot : m_colorKeyIndex.cells)
            m_legend.push_back({ laneColor(slot.column), slot.key, slot.row });
    }
    // A single lane needs no key, so the fallback begins at two. The lane's position picks the
    // same colour that eventColor falls back to.
    if (m_legend.empty() && m_lanes.size() >= 2) {
        for (std::size_t i = 0; i < m_lanes.size(); ++i)
            m_legend.push_back({ laneColor(qint64(i)), m_lanes[i].name, -1 });
    }
}

// Follows the order of the lanes, so an event that appears in two lanes is listed twice. Lifespans
// are left out, since their ids name entities and not events.
void TimelinePanel::rebuildAccessibleEntries()
{
    m_accessibleEntries.clear();
    const core::calendar::Reckoning reckoning = activeReckoningRecord();
    const QString untitled = tr("(untitled event)");
    for (const Lane &lane : m_lanes) {
        if (lane.isLifespanLane)
            continue;
        for (const EventBox &box : lane.boxes) {
            QString start;
            QString end;
            // In ordinal mode the minutes are slot positions and not dates, so both texts stay
            // empty. For an instant the end alone stays empty.
            if (!m_ordinalMode) {
                start = reckoning.formatInstant(box.startMinute);
                if (box.endMinute != box.startMinute)
                    end = reckoning.formatInstant(box.endMinute);
            }
            m_accessibleEntries.push_back({ box.id, app::timeline::eventCaption(box.title, start, end, untitled) });
        }
    }
}

} // namespace iw::desktop::timeline
