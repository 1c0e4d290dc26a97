/*
 * Converts timeline data to and from JSON: timelines and events, each in an object of its own, and
 * the continuity rules, eras, markers, bookmarks and view presets, which are arrays in the project
 * file's object. Writers leave out several values that equal a default and readers put that
 * default back for a missing key, so the two directions must change together. The project lists
 * are read by handing a small per-element function to json::objectList, and a preset nests a whole
 * settings object handled by the view settings pair.
 */
#include "app/persistence/timelineformat.h"

#include "app/json/jsonvalues.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QJsonValue>

#include <limits>

namespace iw::app::persistence {

namespace {

using core::foundation::ContentId;
using namespace core::timeline;

// No rule is dropped here: a missing entityId leaves a null id, and an unknown comparison name
// becomes equals.
ContinuityRule readRule(const QJsonObject &object)
{
    ContinuityRule rule;
    rule.id = object.value(u"id").toString();
    rule.name = object.value(u"name").toString();
    rule.entityId = json::parseId<ContentId>(object.value(u"entityId"));
    rule.fieldKey = object.value(u"fieldKey").toString();
    rule.comparison
        = continuityComparisonFromName(object.value(u"comparison").toString()).value_or(ContinuityComparison::equals);
    rule.value = object.value(u"value").toString();
    // The key's presence, not its value, says whether the rule is tied to a
    // moment.
    if (object.contains(u"instant"))
        rule.instant = json::int64Or(object.value(u"instant"), 0);
    return rule;
}

// The braces fill TimelineEra by position. Start and end are read the same way, so reordering
// those two fields in the struct would still compile but swap their values.
TimelineEra readEra(const QJsonObject &object)
{
    return { object.value(u"name").toString(), json::int64Or(object.value(u"startMinute"), 0),
        json::int64Or(object.value(u"endMinute"), 0), object.value(u"color").toString() };
}

// timelineMarkersToJson writes isNow only when it is true, so a missing key has to mean false.
TimelineMarker readMarker(const QJsonObject &object)
{
    return { object.value(u"name").toString(), json::int64Or(object.value(u"instant"), 0),
        object.value(u"isNow").toBool(false) };
}

// Filled by position as in readEra, so the order here must follow the fields of TimelineBookmark.
TimelineBookmark readBookmark(const QJsonObject &object)
{
    return { object.value(u"name").toString(), json::int64Or(object.value(u"startMinute"), 0),
        json::int64Or(object.value(u"endMinute"), 0) };
}

// A preset whose settings are missing or no object passes on an empty object and so gets the plain
// TimelineViewSettings defaults.
TimelineViewPreset readPreset(const QJsonObject &object)
{
    return { object.value(u"name").toString(), readTimelineViewSettings(object.value(u"settings").toObject()) };
}

} // namespace

// The id comes from the caller, not from the object; timelineToJson writes none either.
std::unique_ptr<Timeline> readTimeline(ContentId id, const QJsonObject &object)
{
    auto timeline = std::make_unique<Timeline>(id, object.value(u"title").toString());
    timeline->setDescription(object.value(u"description").toString());
    timeline->setSortIndex(json::intOr(object.value(u"sortIndex"), 0));
    return timeline;
}

// Sets just these three keys, so whatever else the caller has put into object stays.
void timelineToJson(QJsonObject &object, const Timeline &timeline)
{
    object.insert(QStringLiteral("title"), timeline.title());
    object.insert(QStringLiteral("description"), timeline.description());
    object.insert(QStringLiteral("sortIndex"), timeline.sortIndex());
}

// Creates the event with its id, timeline and title, then fills in the rest through setters. For
// each key that timelineEventToJson may omit, the fallback here must equal the value that made it
// omit the key: exact, no parent, not collapsed, an empty list or an empty text.
std::unique_ptr<TimelineEvent> readTimelineEvent(ContentId id, const QJsonObject &object)
{
    auto event = std::make_unique<TimelineEvent>(
        id, json::parseId<ContentId>(object.value(u"timelineId")), object.value(u"title").toString());
    // Minutes are read as 64-bit values because a signed 32-bit count of minutes would end after
    // about 4,080 years.
    event->setStartMinute(json::int64Or(object.value(u"startMinute"), 0));
    event->setDurationMinutes(json::int64Or(object.value(u"durationMinutes"), 0));
    // Written from a 32-bit field; a hand-edited value beyond it is pinned
    // to the nearest 32-bit value rather than cut, so its sign survives.
    const std::int64_t ordinal = json::int64Or(object.value(u"ordinal"), 0);
    // For example, 3000000000 becomes 2147483647 here, where a bare cast to int would give
    // -1294967296.
    event->setOrdinal(
        int(std::clamp<std::int64_t>(ordinal, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    event->setDateQualifier(json::enumOr(object.value(u"dateQualifier"), dateQualifierFromName, DateQualifier::exact));
    event->setParticipants(json::idList<ContentId>(object.value(u"participants")));
    event->setLocationId(json::parseId<ContentId>(object.value(u"locationId")));
    event->setParentId(json::parseId<ContentId>(object.value(u"parentId")));
    event->setCollapsed(object.value(u"collapsed").toBool(false));

    std::vector<EventConstraint> constraints;
    for (const QJsonValue &element : object.value(u"constraints").toArray()) {
        const QJsonObject constraint = element.toObject();
        const ContentId otherId = json::parseId<ContentId>(constraint.value(u"otherId"));
        const std::optional<ConstraintKind> kind = constraintKindFromName(constraint.value(u"kind").toString());
        // A constraint needs both a usable otherId and a known kind. Unlike a rule's comparison,
        // an unknown kind has no fallback: the entry is skipped, and so it is absent after the
        // next write.
        if (!otherId.isNull() && kind)
            constraints.push_back({ otherId, *kind });
    }
    event->setConstraints(std::move(constraints));
    event->setSceneIds(json::idList<ContentId>(object.value(u"sceneIds")));

    event->setDescription(object.value(u"description").toString());
    event->setStyleColor(object.value(u"styleColor").toString());
    event->setStyleLabel(object.value(u"styleLabel").toString());
    event->setLayer(object.value(u"layer").toString());
    return event;
}

// Optional keys are left out, not removed, so object must not carry them over from another event:
// an old parentId would survive for an event that has no parent.
void timelineEventToJson(QJsonObject &object, const TimelineEvent &event)
{
    object.insert(QStringLiteral("timelineId"), json::idText(event.timelineId()));
    object.insert(QStringLiteral("title"), event.title());
    // The cast selects QJsonValue's 64-bit constructor. On platforms where std::int64_t is long,
    // an uncast value of that type would be ambiguous between the bool, int, qint64 and double
    // constructors.
    object.insert(QStringLiteral("startMinute"), qint64(event.startMinute()));
    object.insert(QStringLiteral("durationMinutes"), qint64(event.durationMinutes()));
    object.insert(QStringLiteral("ordinal"), event.ordinal());
    if (event.dateQualifier() != DateQualifier::exact)
        object.insert(QStringLiteral("dateQualifier"), dateQualifierName(event.dateQualifier()));
    // Written even when the list is empty, unlike constraints and sceneIds below.
    object.insert(QStringLiteral("participants"), json::idListToJson(event.participants()));
    object.insert(QStringLiteral("locationId"), json::idText(event.locationId()));
    // Calling toString on a null id would store the nil UUID, so the test has to come first.
    if (!event.parentId().isNull())
        object.insert(QStringLiteral("parentId"), event.parentId().toString());
    if (event.isCollapsed())
        object.insert(QStringLiteral("collapsed"), true);
    // Without this key the reader's toArray yields an empty array, which again gives an event with
    // no constraints.
    if (!event.constraints().empty()) {
        QJsonArray constraints;
        for (const EventConstraint &constraint : event.constraints()) {
            constraints.append(QJsonObject { { QStringLiteral("otherId"), constraint.otherId.toString() },
                { QStringLiteral("kind"), constraintKindName(constraint.kind) } });
        }
        object.insert(QStringLiteral("constraints"), constraints);
    }
    if (!event.sceneIds().empty())
        object.insert(QStringLiteral("sceneIds"), json::idListToJson(event.sceneIds()));
    object.insert(QStringLiteral("description"), event.description());
    if (!event.styleColor().isEmpty())
        object.insert(QStringLiteral("styleColor"), event.styleColor());
    if (!event.styleLabel().isEmpty())
        object.insert(QStringLiteral("styleLabel"), event.styleLabel());
    if (!event.layer().isEmpty())
        object.insert(QStringLiteral("layer"), event.layer());
}

// Entries keep the order of the project's list. Every key but instant is written for each rule,
// even when its text is empty.
QJsonArray continuityRulesToJson(const core::project::Project &project)
{
    QJsonArray array;
    for (const ContinuityRule &rule : project.continuityRules()) {
        // A missing entity is written as the nil UUID, unlike event ids.
        QJsonObject object { { QStringLiteral("id"), rule.id }, { QStringLiteral("name"), rule.name },
            { QStringLiteral("entityId"), rule.entityId.toString() }, { QStringLiteral("fieldKey"), rule.fieldKey },
            { QStringLiteral("comparison"), continuityComparisonName(rule.comparison) },
            { QStringLiteral("value"), rule.value } };
        // Tests whether the optional is set, not whether its number is nonzero: a rule tied to
        // minute 0 still gets its key, and readRule finds it through contains. Testing the number
        // would turn that rule into one without a moment.
        if (rule.instant)
            object.insert(QStringLiteral("instant"), qint64(*rule.instant));
        array.append(object);
    }
    return array;
}

QJsonArray timelineErasToJson(const core::project::Project &project)
{
    QJsonArray array;
    for (const TimelineEra &era : project.timelineEras()) {
        QJsonObject object { { QStringLiteral("name"), era.name },
            { QStringLiteral("startMinute"), qint64(era.startMinute) },
            { QStringLiteral("endMinute"), qint64(era.endMinute) } };
        // An era without a color gets no key, and readEra turns the missing key back into an empty
        // text.
        if (!era.color.isEmpty())
            object.insert(QStringLiteral("color"), era.color);
        array.append(object);
    }
    return array;
}

QJsonArray timelineMarkersToJson(const core::project::Project &project)
{
    QJsonArray array;
    for (const TimelineMarker &marker : project.timelineMarkers()) {
        QJsonObject object { { QStringLiteral("name"), marker.name },
            { QStringLiteral("instant"), qint64(marker.instant) } };
        if (marker.isNow)
            object.insert(QStringLiteral("isNow"), true);
        array.append(object);
    }
    return array;
}

// A bookmark has no optional key: all three are written, even for a range that starts at 0.
QJsonArray timelineBookmarksToJson(const core::project::Project &project)
{
    QJsonArray array;
    for (const TimelineBookmark &bookmark : project.timelineBookmarks()) {
        array.append(QJsonObject { { QStringLiteral("name"), bookmark.name },
            { QStringLiteral("startMinute"), qint64(bookmark.startMinute) },
            { QStringLiteral("endMinute"), qint64(bookmark.endMinute) } });
    }
    return array;
}

// The scalar settings are written even when they equal their defaults, so stored settings keep
// their values if a default changes later. It also means the object is never empty, which keeps
// readTimelineViewSettings from taking its early return.
QJsonObject timelineViewSettingsToJson(const TimelineViewSettings &settings)
{
    QJsonObject object {
        { QStringLiteral("colorBy"), timelineColorByName(settings.colorBy) },
        { QStringLiteral("groupBy"), timelineGroupByName(settings.groupBy) },
        { QStringLiteral("density"), timelineDensityName(settings.density) },
        { QStringLiteral("rowHeight"), settings.rowHeight },
        { QStringLiteral("eventSize"), settings.eventSize },
        { QStringLiteral("showLabels"), settings.showLabels },
        { QStringLiteral("labelPlacement"), timelineLabelPlacementName(settings.labelPlacement) },
        { QStringLiteral("labelFormat"), timelineLabelFormatName(settings.labelFormat) },
        { QStringLiteral("showGridlines"), settings.showGridlines },
        { QStringLiteral("showDensityStrip"), settings.showDensityStrip },
        { QStringLiteral("showConflictMarks"), settings.showConflictMarks },
        { QStringLiteral("ordinalMode"), settings.ordinalMode },
        { QStringLiteral("seriesShape"), timelineSeriesShapeName(settings.seriesShape) },
    };
    // Each lane carries its own groupBy, separate from the current one above, so arrangements made
    // for other groupings are stored as well. The array keeps the order of the list, and the
    // reader appends in that same order.
    if (!settings.laneArrangements.empty()) {
        QJsonArray lanes;
        for (const LaneArrangement &lane : settings.laneArrangements) {
            QJsonObject entry { { QStringLiteral("groupBy"), timelineGroupByName(lane.groupBy) },
                { QStringLiteral("label"), lane.label } };
            // The flags are written only when true; the reader takes a missing one as false.
            if (lane.hidden)
                entry.insert(QStringLiteral("hidden"), true);
            if (lane.collapsed)
                entry.insert(QStringLiteral("collapsed"), true);
            lanes.append(entry);
        }
        object.insert(QStringLiteral("laneArrangements"), lanes);
    }
    // Series follow the same scheme as lanes but have no groupBy, only a label and the two flags.
    if (!settings.seriesArrangements.empty()) {
        QJsonArray series;
        for (const SeriesArrangement &entry : settings.seriesArrangements) {
            QJsonObject item { { QStringLiteral("label"), entry.label } };
            if (entry.hidden)
                item.insert(QStringLiteral("hidden"), true);
            if (entry.collapsed)
                item.insert(QStringLiteral("collapsed"), true);
            series.append(item);
        }
        object.insert(QStringLiteral("seriesArrangements"), series);
    }
    return object;
}

// The settings are nested under their own key, so a preset's name cannot collide with a settings
// key.
QJsonArray timelineViewPresetsToJson(const core::project::Project &project)
{
    QJsonArray array;
    for (const TimelineViewPreset &preset : project.timelineViewPresets()) {
        array.append(QJsonObject { { QStringLiteral("name"), preset.name },
            { QStringLiteral("settings"), timelineViewSettingsToJson(preset.settings) } });
    }
    return array;
}

// If the key is missing, value() gives an undefined QJsonValue and json::objectList has to deal
// with it; readRule sees one element at a time. The four list readers below work the same way with
// their own key and element function.
std::vector<ContinuityRule> readContinuityRules(const QJsonObject &projectFile)
{
    return json::objectList<ContinuityRule>(projectFile.value(u"continuityRules"), readRule);
}

std::vector<TimelineEra> readTimelineEras(const QJsonObject &projectFile)
{
    return json::objectList<TimelineEra>(projectFile.value(u"timelineEras"), readEra);
}

std::vector<TimelineMarker> readTimelineMarkers(const QJsonObject &projectFile)
{
    return json::objectList<TimelineMarker>(projectFile.value(u"timelineMarkers"), readMarker);
}

std::vector<TimelineBookmark> readTimelineBookmarks(const QJsonObject &projectFile)
{
    return json::objectList<TimelineBookmark>(projectFile.value(u"timelineBookmarks"), readBookmark);
}

std::vector<TimelineViewPreset> readTimelineViewPresets(const QJsonObject &projectFile)
{
    return json::objectList<TimelineViewPreset>(projectFile.value(u"timelineViewPresets"), readPreset);
}

// Inverse of timelineViewSettingsToJson. Unknown enum names fall back one by one, so a single bad
// key does not cost the other settings.
TimelineViewSettings readTimelineViewSettings(const QJsonObject &object)
{
    TimelineViewSettings settings;
    // An empty object returns the defaults that TimelineViewSettings itself declares. The
    // fallbacks below apply only once at least one key is present, so changing a default means
    // changing it in both places.
    if (object.isEmpty())
        return settings;
    settings.colorBy = json::enumOr(object.value(u"colorBy"), timelineColorByFromName, TimelineColorBy::none);
    settings.groupBy = json::enumOr(object.value(u"groupBy"), timelineGroupByFromName, TimelineGroupBy::timeline);
    settings.density = json::enumOr(object.value(u"density"), timelineDensityFromName, TimelineDensity::comfortable);
    settings.rowHeight = json::intOr(object.value(u"rowHeight"), 0);
    settings.eventSize = json::intOr(object.value(u"eventSize"), 0);
    // A missing display switch counts as on. toBool returns its argument for anything that is not
    // a JSON boolean, so 0 or the text "false" also leaves the switch on; only a real false turns
    // it off.
    settings.showLabels = object.value(u"showLabels").toBool(true);
    settings.labelPlacement = json::enumOr(
        object.value(u"labelPlacement"), timelineLabelPlacementFromName, TimelineLabelPlacement::automatic);
    settings.labelFormat
        = json::enumOr(object.value(u"labelFormat"), timelineLabelFormatFromName, TimelineLabelFormat::titleOnly);
    settings.showGridlines = object.value(u"showGridlines").toBool(true);
    settings.showDensityStrip = object.value(u"showDensityStrip").toBool(true);
    settings.showConflictMarks = object.value(u"showConflictMarks").toBool(true);
    // Unlike the display switches around it, this one is off when the key is missing.
    settings.ordinalMode = object.value(u"ordinalMode").toBool(false);
    settings.seriesShape
        = json::enumOr(object.value(u"seriesShape"), timelineSeriesShapeFromName, TimelineSeriesShape::line);

    for (const QJsonValue &element : object.value(u"laneArrangements").toArray()) {
        const QJsonObject lane = element.toObject();
        const QString label = lane.value(u"label").toString();
        // Elements that are no objects end here too: toObject makes them empty, so their label is
        // empty as well.
        if (label.isEmpty())
            continue;
        // An unknown groupBy does not drop the lane but files it under timeline. Repeated labels
        // are all kept, in file order.
        settings.laneArrangements.push_back(
            { json::enumOr(lane.value(u"groupBy"), timelineGroupByFromName, TimelineGroupBy::timeline), label,
                lane.value(u"hidden").toBool(false), lane.value(u"collapsed").toBool(false) });
    }
    for (const QJsonValue &element : object.value(u"seriesArrangements").toArray()) {
        const QJsonObject entry = element.toObject();
        const QString label = entry.value(u"label").toString();
        // As with lanes, the label is the one required value; a missing flag reads as false.
        if (label.isEmpty())
            continue;
        settings.seriesArrangements.push_back(
            { label, entry.value(u"hidden").toBool(false), entry.value(u"collapsed").toBool(false) });
    }
    return settings;
}

} // namespace iw::app::persistence
