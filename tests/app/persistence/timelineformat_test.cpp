#include "app/persistence/timelineformat.h"

#include "core/timeline/timelinefixture.h"
#include "support/json.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace iw::app::persistence;
using namespace iw::core::timeline;
using namespace iw::testing;
using iw::core::project::Project;

namespace {

using iw::test::parseJsonObject;
using iw::test::throughJsonText;

QStringList sortedTimelineKeys(std::initializer_list<const char *> keys)
{
    QStringList list;
    for (const char *key : keys)
        list.append(QString::fromLatin1(key));
    list.sort();
    return list;
}

TimelineEvent &eventOf(Project &project, ContentId id)
{
    return *project.objectAs<TimelineEvent>(id);
}

TimelineEventFields readEventFields(const char *json)
{
    return TimelineEventFields::of(*readTimelineEvent(ContentId::create(), parseJsonObject(json)));
}

constexpr std::int64_t timelineInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t timelineInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

} // namespace

TEST(TimelineFormat, TimelineObject)
{
    Timeline timeline(sagaId, QStringLiteral("Saga"));
    timeline.setDescription(QStringLiteral("Main"));
    timeline.setSortIndex(intMin);
    QJsonObject object;
    timelineToJson(object, timeline);
    EXPECT_EQ(object, parseJsonObject(R"({"title": "Saga", "description": "Main", "sortIndex": -2147483648})"));
    const auto read = readTimeline(sagaId, throughJsonText(object));
    EXPECT_EQ(read->id(), sagaId);
    EXPECT_EQ(read->title(), QStringLiteral("Saga"));
    EXPECT_EQ(read->description(), QStringLiteral("Main"));
    EXPECT_EQ(read->sortIndex(), intMin);

    struct Row
    {
        const char *json;
        int sortIndex;
    };
    for (const Row &row :
        { Row { "{}", 0 }, Row { R"({"sortIndex": 2.5})", 0 }, Row { R"({"sortIndex": 3000000000})", 0 },
            Row { R"({"sortIndex": "4"})", 0 }, Row { R"({"sortIndex": 4.0})", 4 } }) {
        const auto t = readTimeline(sagaId, parseJsonObject(row.json));
        EXPECT_EQ(t->sortIndex(), row.sortIndex) << row.json;
        EXPECT_TRUE(t->title().isEmpty());
    }
}

TEST(TimelineFormat, PlainEventWritesOnlyTheAlwaysKeys)
{
    TimelineEvent event(battleId, sagaId, QStringLiteral("Battle"));
    event.setStartMinute(-5);
    event.setParticipants({ heroId });
    QJsonObject object;
    timelineEventToJson(object, event);
    EXPECT_EQ(object.keys(),
        sortedTimelineKeys({ "timelineId", "title", "startMinute", "durationMinutes", "ordinal", "participants",
            "locationId", "description" }));
    EXPECT_EQ(object.value(u"locationId"), QJsonValue(QString()));
    const auto read = readTimelineEvent(battleId, throughJsonText(object));
    EXPECT_EQ(TimelineEventFields::of(*read), TimelineEventFields::of(event));

    // Null timeline and location: empty strings, read back as null.
    TimelineEvent orphan(battleId, ContentId(), QString());
    QJsonObject orphanObject;
    timelineEventToJson(orphanObject, orphan);
    EXPECT_EQ(orphanObject.value(u"timelineId"), QJsonValue(QString()));
    EXPECT_EQ(orphanObject.value(u"locationId"), QJsonValue(QString()));
    EXPECT_EQ(orphanObject.value(u"participants"), QJsonValue(QJsonArray()));
    const auto readOrphan = readTimelineEvent(battleId, orphanObject);
    EXPECT_TRUE(readOrphan->timelineId().isNull());
    EXPECT_TRUE(readOrphan->locationId().isNull());
}

TEST(TimelineFormat, FullEventRoundTrips)
{
    Project project;
    populateTimelineProject(project);
    for (ContentId id : { battleId, siegeId }) {
        const TimelineEvent &event = eventOf(project, id);
        QJsonObject object;
        timelineEventToJson(object, event);
        const auto read = readTimelineEvent(id, throughJsonText(object));
        EXPECT_EQ(read->kind(), iw::core::content::ObjectKind::timeline_event);
        EXPECT_EQ(TimelineEventFields::of(*read), TimelineEventFields::of(event));
    }
    QJsonObject battle;
    timelineEventToJson(battle, eventOf(project, battleId));
    EXPECT_EQ(battle.keys(),
        sortedTimelineKeys({ "timelineId", "title", "startMinute", "durationMinutes", "ordinal", "dateQualifier",
            "participants", "locationId", "parentId", "collapsed", "constraints", "sceneIds", "description",
            "styleColor", "styleLabel", "layer" }));
    EXPECT_EQ(battle.value(u"dateQualifier"), QJsonValue(QStringLiteral("circa")));
    EXPECT_EQ(battle.value(u"constraints"),
        parseJsonObject(R"({"c": [
        {"otherId": "33333333-3333-4333-8333-333333333333", "kind": "during"},
        {"otherId": "55555555-5555-4555-8555-555555555555", "kind": "before"}]})")
            .value(u"c"));

    // Values outside the enumerations are written as their fallbacks.
    TimelineEvent odd(battleId, sagaId, QString());
    odd.setDateQualifier(static_cast<DateQualifier>(9));
    odd.setConstraints({ { heroId, static_cast<ConstraintKind>(9) } });
    QJsonObject oddObject;
    timelineEventToJson(oddObject, odd);
    EXPECT_EQ(oddObject.value(u"dateQualifier"), QJsonValue(QStringLiteral("exact")));
    EXPECT_EQ(oddObject.value(u"constraints")[0][u"kind"], QJsonValue(QStringLiteral("after")));
}

TEST(TimelineFormat, ReadsDamagedEvents)
{
    const ContentId hero = heroId;
    const ContentId siege = siegeId;
    struct Row
    {
        const char *name;
        const char *json;
        std::function<void(TimelineEventFields &)> expect; // applied to a default record
    };
    const Row rows[] = {
        { "empty", "{}", [](TimelineEventFields &) {} },
        { "negativeDuration", R"({"durationMinutes": -5, "startMinute": -77})",
            [](TimelineEventFields &f) { f.startMinute = -77; } },
        { "edgeMinutes", R"({"startMinute": -9223372036854775808, "durationMinutes": 9223372036854775807})",
            [](TimelineEventFields &f) {
                f.startMinute = timelineInt64Min;
                f.durationMinutes = timelineInt64Max;
            } },
        { "fractionsAndText", R"({"startMinute": 1.5, "durationMinutes": "60", "ordinal": 2.5, "title": 3})",
            [](TimelineEventFields &) {} },
        { "ordinalPinnedTo32Bits", R"({"ordinal": 10000000000})", [](TimelineEventFields &f) { f.ordinal = intMax; } },
        { "negativeOrdinalPinned", R"({"ordinal": -10000000000})", [](TimelineEventFields &f) { f.ordinal = intMin; } },
        { "capitalisedQualifier", R"({"dateQualifier": "Circa"})", [](TimelineEventFields &) {} },
        { "duringQualifier", R"({"dateQualifier": "during"})",
            [](TimelineEventFields &f) { f.dateQualifier = DateQualifier::during; } },
        { "participantsSkipUnreadable",
            R"({"participants": ["44444444-4444-4444-8444-444444444444", "", 5, "nonsense",
             "{44444444-4444-4444-8444-444444444444}"]})",
            [hero](TimelineEventFields &f) {
                f.participants = { hero, hero };
            } },
        { "constraintsDropBadOnes",
            R"({"constraints": [{"otherId": "33333333-3333-4333-8333-333333333333", "kind": "sometime"},
             {"otherId": "", "kind": "after"}, "x",
             {"otherId": "33333333-3333-4333-8333-333333333333", "kind": "before"},
             {"otherId": "44444444-4444-4444-8444-444444444444", "kind": "During"},
             {"otherId": "44444444-4444-4444-8444-444444444444", "kind": "after"}]})",
            [hero, siege](TimelineEventFields &f) {
                f.constraints = { { siege, ConstraintKind::before }, { hero, ConstraintKind::after } };
            } },
        { "collapsedOnlyForTrue", R"({"collapsed": "true", "parentId": 12, "locationId": null})",
            [](TimelineEventFields &) {} },
        { "scenesAsParticipants", R"({"sceneIds": ["", "33333333-3333-4333-8333-333333333333"], "layer": "L"})",
            [siege](TimelineEventFields &f) {
                f.sceneIds = { siege };
                f.layer = QStringLiteral("L");
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TimelineEventFields expected;
        row.expect(expected);
        EXPECT_EQ(readEventFields(row.json), expected);
    }
}

TEST(TimelineFormat, ProjectRecordsRoundTrip)
{
    Project project;
    populateTimelineProject(project);
    const QJsonObject file = throughJsonText(QJsonObject {
        { QStringLiteral("continuityRules"), continuityRulesToJson(project) },
        { QStringLiteral("timelineEras"), timelineErasToJson(project) },
        { QStringLiteral("timelineMarkers"), timelineMarkersToJson(project) },
        { QStringLiteral("timelineBookmarks"), timelineBookmarksToJson(project) },
        { QStringLiteral("timelineView"), timelineViewSettingsToJson(project.timelineViewSettings()) },
        { QStringLiteral("timelineViewPresets"), timelineViewPresetsToJson(project) },
    });
    EXPECT_EQ(readContinuityRules(file), project.continuityRules());
    EXPECT_EQ(readTimelineEras(file), project.timelineEras());
    EXPECT_EQ(readTimelineMarkers(file), project.timelineMarkers());
    EXPECT_EQ(readTimelineBookmarks(file), project.timelineBookmarks());
    EXPECT_EQ(readTimelineViewSettings(file.value(u"timelineView").toObject()), project.timelineViewSettings());
    EXPECT_EQ(readTimelineViewPresets(file), project.timelineViewPresets());

    // Missing keys read as empty lists.
    EXPECT_TRUE(readContinuityRules(QJsonObject()).empty());
    EXPECT_TRUE(readTimelineEras(QJsonObject()).empty());
    EXPECT_TRUE(readTimelineMarkers(QJsonObject()).empty());
    EXPECT_TRUE(readTimelineBookmarks(QJsonObject()).empty());
    EXPECT_TRUE(readTimelineViewPresets(QJsonObject()).empty());
}

TEST(TimelineFormat, WritesRecordsWithOptionalKeysOmitted)
{
    Project project;
    populateTimelineProject(project);
    EXPECT_EQ(timelineErasToJson(project),
        parseJsonObject(R"({"a": [
        {"name": "Dark age", "startMinute": -100000, "endMinute": 5000, "color": "#202040"},
        {"name": "Backwards", "startMinute": 9000, "endMinute": 10}]})")
            .value(u"a")
            .toArray());
    EXPECT_EQ(timelineMarkersToJson(project),
        parseJsonObject(R"({"a": [
        {"name": "Now", "instant": 123456, "isNow": true}, {"name": "Dawn", "instant": -7}]})")
            .value(u"a")
            .toArray());
    EXPECT_EQ(timelineBookmarksToJson(project),
        parseJsonObject(R"({"a": [
        {"name": "Act one", "startMinute": 0, "endMinute": 86400},
        {"name": "Edge", "startMinute": -9223372036854775808, "endMinute": 9223372036854775807}]})")
            .value(u"a")
            .toArray());
    EXPECT_EQ(continuityRulesToJson(project),
        parseJsonObject(R"({"a": [
        {"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "name": "Hero lives",
         "entityId": "44444444-4444-4444-8444-444444444444", "fieldKey": "status", "comparison": "oneOf",
         "value": "alive|wounded", "instant": -42},
        {"id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "name": "Crown unclaimed",
         "entityId": "00000000-0000-0000-0000-000000000000", "fieldKey": "heir", "comparison": "isEmpty",
         "value": ""}]})")
            .value(u"a")
            .toArray());

    const QJsonObject defaults = timelineViewSettingsToJson(TimelineViewSettings());
    EXPECT_EQ(defaults, parseJsonObject(R"({"colorBy": "none", "groupBy": "timeline", "density": "comfortable",
        "rowHeight": 0, "eventSize": 0, "showLabels": true, "labelPlacement": "auto", "labelFormat": "titleOnly",
        "showGridlines": true, "showDensityStrip": true, "showConflictMarks": true, "ordinalMode": false,
        "seriesShape": "line"})"));
    const QJsonObject unusual = timelineViewSettingsToJson(unusualViewSettings());
    EXPECT_EQ(unusual.value(u"labelPlacement"), QJsonValue(QStringLiteral("inline")));
    EXPECT_EQ(unusual.value(u"laneArrangements"),
        parseJsonObject(R"({"a": [
        {"groupBy": "character", "label": "Hero", "hidden": true},
        {"groupBy": "location", "label": "Castle", "collapsed": true},
        {"groupBy": "none", "label": "All"}]})")
            .value(u"a"));
    EXPECT_EQ(unusual.value(u"seriesArrangements"),
        parseJsonObject(R"({"a": [
        {"label": "Morale", "collapsed": true}, {"label": "Gold", "hidden": true}]})")
            .value(u"a"));

    // Values outside the tables are written as value 0's name.
    TimelineViewSettings outside;
    outside.colorBy = static_cast<TimelineColorBy>(40);
    outside.groupBy = static_cast<TimelineGroupBy>(40);
    outside.laneArrangements = { { static_cast<TimelineGroupBy>(-1), QStringLiteral("L"), false, false } };
    const QJsonObject outsideObject = timelineViewSettingsToJson(outside);
    EXPECT_EQ(outsideObject.value(u"colorBy"), QJsonValue(QStringLiteral("none")));
    EXPECT_EQ(outsideObject.value(u"groupBy"), QJsonValue(QStringLiteral("none")));
    EXPECT_EQ(outsideObject.value(u"laneArrangements")[0][u"groupBy"], QJsonValue(QStringLiteral("none")));
}

TEST(TimelineFormat, ReadsDamagedViewSettings)
{
    struct Row
    {
        const char *name;
        const char *json;
        std::function<void(TimelineViewSettings &)> expect; // applied to the defaults
    };
    const Row rows[] = {
        { "empty", "{}", [](TimelineViewSettings &) {} },
        { "capitalisedGroupBy", R"({"groupBy": "Character"})", [](TimelineViewSettings &) {} },
        { "capitalisedColorBy", R"({"colorBy": "Status"})", [](TimelineViewSettings &) {} },
        { "noneGroupBy", R"({"groupBy": "none", "colorBy": "status"})",
            [](TimelineViewSettings &v) {
                v.groupBy = TimelineGroupBy::none;
                v.colorBy = TimelineColorBy::status;
            } },
        { "showLabelsFalse", R"({"showLabels": false})", [](TimelineViewSettings &v) { v.showLabels = false; } },
        { "showLabelsString", R"({"showLabels": "false", "ordinalMode": 1})", [](TimelineViewSettings &) {} },
        { "numbers", R"({"rowHeight": 64.0, "eventSize": 2.5})", [](TimelineViewSettings &v) { v.rowHeight = 64; } },
        { "numbersOutOfRange", R"({"rowHeight": 5000000000, "eventSize": "8"})", [](TimelineViewSettings &) {} },
        { "unknownNames", R"({"density": "tight", "labelPlacement": "left", "labelFormat": "x", "seriesShape": 2})",
            [](TimelineViewSettings &) {} },
        { "lanes",
            R"({"laneArrangements": [{"label": ""}, {"groupBy": "pov"}, {"label": "NoGroup"},
             {"label": "Odd", "groupBy": "Pov", "hidden": "yes", "collapsed": true}, 5]})",
            [](TimelineViewSettings &v) {
                v.laneArrangements = { { TimelineGroupBy::timeline, QStringLiteral("NoGroup"), false, false },
                    { TimelineGroupBy::timeline, QStringLiteral("Odd"), false, true } };
            } },
        { "series", R"({"seriesArrangements": [{"label": "S", "hidden": true}, {"hidden": true}, {"label": 3}]})",
            [](TimelineViewSettings &v) {
                v.seriesArrangements = { { QStringLiteral("S"), true, false } };
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TimelineViewSettings expected;
        row.expect(expected);
        EXPECT_EQ(readTimelineViewSettings(parseJsonObject(row.json)), expected);
    }
}

TEST(TimelineFormat, ReadsDamagedProjectRecords)
{
    const QJsonObject file = parseJsonObject(R"({
        "continuityRules": [
            {"comparison": "LESS-than", "instant": null, "entityId": "00000000-0000-0000-0000-000000000000"},
            {"comparison": "below", "entityId": "nonsense", "instant": 9223372036854775807},
            {"comparison": 4, "instant": 2.5},
            7
        ],
        "timelineEras": [{"startMinute": 10, "endMinute": -10, "color": 3}, "x"],
        "timelineMarkers": [{"instant": 1, "isNow": "true"}, {"name": "Same", "instant": 1, "isNow": true}],
        "timelineBookmarks": [{"name": "B", "startMinute": 1e30}],
        "timelineViewPresets": [{"name": "No settings"}, {"settings": {"groupBy": "tag"}}, "x"]
    })");
    const std::vector<ContinuityRule> rules = readContinuityRules(file);
    ASSERT_EQ(rules.size(), 4u);
    EXPECT_EQ(rules[0].comparison, ContinuityComparison::lessThan);
    EXPECT_EQ(rules[0].instant, std::optional<std::int64_t>(0));
    EXPECT_TRUE(rules[0].entityId.isNull());
    EXPECT_EQ(rules[1].comparison, ContinuityComparison::equals);
    EXPECT_TRUE(rules[1].entityId.isNull());
    EXPECT_EQ(rules[1].instant, std::optional<std::int64_t>(timelineInt64Max));
    EXPECT_EQ(rules[2].comparison, ContinuityComparison::equals);
    EXPECT_EQ(rules[2].instant, std::optional<std::int64_t>(0));
    EXPECT_EQ(rules[3], ContinuityRule());
    EXPECT_FALSE(rules[3].instant.has_value());

    EXPECT_EQ(readTimelineEras(file),
        (std::vector<TimelineEra> { { QString(), 10, -10, QString() }, { QString(), 0, 0, QString() } }));
    EXPECT_EQ(readTimelineMarkers(file),
        (std::vector<TimelineMarker> { { QString(), 1, false }, { QStringLiteral("Same"), 1, true } }));
    EXPECT_EQ(readTimelineBookmarks(file), (std::vector<TimelineBookmark> { { QStringLiteral("B"), 0, 0 } }));
    TimelineViewSettings byTag;
    byTag.groupBy = TimelineGroupBy::tag;
    EXPECT_EQ(readTimelineViewPresets(file),
        (std::vector<TimelineViewPreset> { { QStringLiteral("No settings"), TimelineViewSettings() },
            { QString(), byTag }, { QString(), TimelineViewSettings() } }));
}
