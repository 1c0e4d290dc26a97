/*
 * Runs the timeline checks and the continuity rules over small projects built in memory and
 * compares the findings, order included, with hand-written ones. The helpers at the top fill a
 * Project with entities, events and maps under small integer ids; the timeline tests pass it to
 * findTimelineConflicts, sometimes with mounted libraries or through a ContinuityInput copy.
 * checkContinuityRules works on entity field values instead, and the rename test joins both result
 * lists to hold relabelConflicts against a fresh run. No project outlives its test, so the tests
 * do not depend on each other's order.
 */
#include "app/timeline/continuitychecker.h"
#include "app/timeline/continuityrules.h"
#include "support/onelibrary.h"
#include "timelinetestvalues.h"

#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QVariant>

#include <gtest/gtest.h>

using namespace iw::app::timeline;
using iw::core::entity::Entity;
using iw::core::entity::TimedValue;
using iw::core::map::Map;
using iw::core::map::MapRoute;
using iw::core::project::Project;
using iw::core::timeline::ConstraintKind;
using iw::core::timeline::ContinuityComparison;
using iw::core::timeline::ContinuityRule;
using iw::core::timeline::TimelineEvent;

namespace {

// The project owns the entity. The returned pointer is borrowed, for chaining a setter such as
// setDeathInstant(205), and is good only while the project holds the object.
Entity *addEntityTo(Project &project, int id, const QString &name)
{
    // The downcast is sound because the object handed over on this very line was made as an
    // Entity.
    return static_cast<Entity *>(
        project.addObject(std::make_unique<Entity>(idOf(id), iw::core::foundation::CategoryId(), name)));
}

// An event covers the minutes from start to start + duration, so 100 and 100 reach to 200, and a
// duration of 0 makes an instant.
TimelineEvent *addEventTo(Project &project, int id, const QString &title, int location, qint64 start, qint64 duration,
    std::vector<int> participants)
{
    auto event = std::make_unique<TimelineEvent>(idOf(id), idOf(1000), title);
    // A location of 0 becomes a default ContentId, meaning no location. That differs from a number
    // such as 98 that no object holds, which the checks report as a location that no longer
    // exists.
    event->setLocationId(location ? idOf(location) : ContentId());
    event->setStartMinute(start);
    event->setDurationMinutes(duration);
    // Numbers are passed on as given, with repeats and ids that nothing holds, because tests need
    // a list like { 1, 1, 99, 2 } to reach the event unchanged.
    std::vector<ContentId> ids;
    for (int p : participants)
        ids.push_back(idOf(p));
    event->setParticipants(ids);
    return static_cast<TimelineEvent *>(project.addObject(std::move(event)));
}

// Travel minutes are distance * 60 / speed. The tests use a speed of 60 throughout, so distances
// can be compared directly with gaps between events.
void addMapTo(Project &project, int id, double speed, std::vector<MapRoute> routes)
{
    auto map = std::make_unique<Map>(idOf(id), "World");
    map->setTravelSpeedPerHour(speed);
    map->setRoutes(std::move(routes));
    project.addObject(std::move(map));
}

// Gives the same id the helpers store, so cid(21) in an expectation names the event added as 21.
ContentId cid(int n)
{
    return idOf(n);
}

} // namespace

TEST(TimelineContinuity, EveryCheckInOrder)
{
    Project project;
    addEntityTo(project, 1, "Ann")->setDeathInstant(205);
    addEntityTo(project, 2, "Bob")->setBirthInstant(155);
    addEntityTo(project, 10, "North");
    addEntityTo(project, 11, "South");
    addEntityTo(project, 12, "East");
    // 60 units per hour: a unit of distance is a minute. The faster of two
    // routes decides, and a route serves both directions.
    addMapTo(project, 40, 60, { { cid(12), cid(10), 10 }, { cid(10), cid(12), 1000 }, { cid(11), cid(12), 100 } });
    // Runs from 100 to 200. Ann is listed twice, yet each of her findings is expected once; 99
    // belongs to no object and yields the missing-participant line.
    addEventTo(project, 21, "Feast", 10, 100, 100, { 1, 1, 99, 2 });
    // Lies inside Feast but in another place, hence the two overlaps. Bob is born at 155, between
    // this event's start at 150 and its end at 160, and still counts as unborn: the start decides.
    // The empty title is worded as "Untitled event".
    addEventTo(project, 22, "", 11, 150, 10, { 1, 2 });
    // Starts in the very minute of Ann's death, which already counts as after death. Feast ends at
    // 200 and leaves 5 minutes for a 10-minute journey; the untitled event ends at 160 and leaves
    // 45 for 100.
    addEventTo(project, 23, "Ride", 12, 205, 5, { 1 });
    TimelineEvent *vigil = addEventTo(project, 24, "Vigil", 98, 0, 10, { 1 });
    // Only the first constraint gives a finding, as Vigil starts at 0 and Feast at 100. A
    // constraint on the absent 77 and one on the event itself are expected to be passed over
    // silently.
    vigil->setConstraints({ { cid(21), ConstraintKind::after }, { cid(77), ConstraintKind::before },
        { cid(24), ConstraintKind::before } });

    // Findings are grouped by check, not by event: missing references, overlaps, births and
    // deaths, travel, then constraints. The comparison covers this order, so reordering the checks
    // breaks the test.
    const std::vector<TimelineConflict> expected {
        { "\"Feast\" lists a participant that no longer exists.", { cid(21) } },
        { "\"Vigil\" happens at a location that no longer exists.", { cid(24) } },
        { "Ann is in two places at once: \"Feast\" and \"Untitled event\".", { cid(21), cid(22) } },
        { "Bob is in two places at once: \"Feast\" and \"Untitled event\".", { cid(21), cid(22) } },
        { "Bob takes part in \"Feast\" before being born.", { cid(21) } },
        { "Bob takes part in \"Untitled event\" before being born.", { cid(22) } },
        { "Ann takes part in \"Ride\" after death.", { cid(23) } },
        { "Ann cannot travel from North to East in time between \"Feast\" and \"Ride\".", { cid(21), cid(23) } },
        { "Ann cannot travel from South to East in time between \"Untitled event\" and \"Ride\".",
            { cid(22), cid(23) } },
        { "\"Vigil\" must start after \"Feast\", but does not.", { cid(24), cid(21) } },
    };
    EXPECT_EQ(findTimelineConflicts(project, nullptr), expected);
    EXPECT_TRUE(findTimelineConflicts(Project(), nullptr).empty());
}

// The checks run on a worker from a copy of what they read: the copy's
// findings are those of the project as it was, whatever becomes of it.
TEST(TimelineContinuity, TheCopiedInputKeepsTheFindingsOfTheProjectAsCopied)
{
    Project project;
    addEntityTo(project, 1, "Ann")->setDeathInstant(205);
    addEntityTo(project, 10, "North");
    addEntityTo(project, 12, "East");
    addMapTo(project, 40, 60, { { cid(12), cid(10), 10 } });
    addEventTo(project, 21, "Feast", 10, 100, 100, { 1, 99 });
    addEventTo(project, 23, "Ride", 12, 205, 5, { 1 });
    addEventTo(project, 24, "Vigil", 98, 0, 10, { 1 })->setConstraints({ { cid(21), ConstraintKind::after } });
    const std::vector<TimelineConflict> asCopied = findTimelineConflicts(project, nullptr);
    // The five are the missing participant, the missing location, Ann's death, the journey from
    // North to East (10 minutes with 5 to spare) and the broken constraint. A smaller set would
    // leave some of the edits below without a finding to disturb.
    ASSERT_EQ(asCopied.size(), 5u);
    // Has to be taken before the edits below, since it stands for the project at this moment.
    const ContinuityInput input = continuityInput(project, nullptr);

    // Each edit hits something the findings rest on: a name shown in the text, an event, the map
    // with the only route, and a place.
    static_cast<Entity *>(project.object(cid(1)))->setName("Renamed");
    project.takeObject(cid(21));
    project.takeObject(cid(40));
    project.takeObject(cid(10));
    // Shows that the edits do alter the live result. Without this, the equality below would also
    // pass if the copy still read from the project.
    ASSERT_NE(findTimelineConflicts(project, nullptr), asCopied);
    EXPECT_EQ(findTimelineConflicts(input), asCopied);
}

TEST(TimelineContinuity, InstantsTiesAndRoutes)
{
    struct Case
    {
        const char *name;
        qint64 startA, durationA, startB, durationB;
        // North to South, in this order on one map; none: no map at all.
        std::vector<double> routes;
        // Descriptions in the order found; an empty list means that no conflict may be reported.
        std::vector<QString> expected;
        // B happens at North too.
        bool samePlace = false;
    };
    const QString overlap = "Ann is in two places at once: \"A\" and \"B\".";
    const QString travelAB = "Ann cannot travel from North to South in time between \"A\" and \"B\".";
    const QString travelBA = "Ann cannot travel from South to North in time between \"B\" and \"A\".";
    // The gap runs from the end of the earlier event to the start of the later one. With A from 0
    // to 10 and B from 30, it is 20: a distance of 20 just fits and 21 conflicts. A later event
    // added first is still measured in time order: B ends at 10, A starts at 100, and 200 minutes
    // do not fit into 90. Overlaps in different places are reported as such and not as travel too.
    const Case cases[] = {
        { "two instants at one minute overlap", 50, 0, 50, 0, { 10 }, { overlap } },
        { "two instants at one minute overlap without a map", 50, 0, 50, 0, {}, { overlap } },
        { "an instant at a span's end is travel with no gap", 0, 50, 50, 0, { 1 }, { travelAB } },
        { "a later event first in scan order", 100, 10, 0, 10, { 200 }, { travelBA } },
        { "an instant at a span's start overlaps it", 0, 0, 0, 10, { 5 }, { overlap } },
        { "a zero distance never conflicts", 0, 10, 10, 10, { 0 }, {} },
        { "enough time to travel", 0, 10, 30, 10, { 20 }, {} },
        { "not enough time to travel", 0, 10, 30, 10, { 21 }, { travelAB } },
        { "the faster route listed first decides", 0, 10, 30, 10, { 10, 1000 }, {} },
        { "the faster route listed last decides", 0, 10, 30, 10, { 1000, 10 }, {} },
        { "no map, no travel record", 0, 10, 11, 10, {}, {} },
        { "overlapping events in one place", 0, 10, 5, 10, { 10 }, {}, true },
    };
    for (const Case &c : cases) {
        Project project;
        addEntityTo(project, 1, "Ann");
        addEntityTo(project, 10, "North");
        addEntityTo(project, 11, "South");
        // Without distances no map is added, which tests the absence of a map rather than a map
        // without routes.
        if (!c.routes.empty()) {
            std::vector<MapRoute> routes;
            for (double distance : c.routes)
                routes.push_back({ cid(10), cid(11), distance });
            addMapTo(project, 40, 60, std::move(routes));
        }
        addEventTo(project, 21, "A", 10, c.startA, c.durationA, { 1 });
        addEventTo(project, 22, "B", c.samePlace ? 10 : 11, c.startB, c.durationB, { 1 });
        // Only the wording is compared here; the ids attached to conflicts are covered by the
        // tests that compare whole TimelineConflict values.
        std::vector<QString> texts;
        for (const TimelineConflict &conflict : findTimelineConflicts(project, nullptr))
            texts.push_back(conflict.description);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

TEST(TimelineContinuity, LibrariesResolveAndSupplyRoutesButAreNotScanned)
{
    Project project;
    addEntityTo(project, 10, "North");
    addEntityTo(project, 11, "South");
    // Participant 5 exists only in the library, so whether Dawn and Dusk have a valid participant
    // depends on the libraries passed in.
    addEventTo(project, 21, "Dawn", 10, 0, 10, { 5 });
    addEventTo(project, 22, "Dusk", 11, 50, 10, { 5 });

    auto library = std::make_unique<Project>();
    addEntityTo(*library, 5, "Cara");
    addMapTo(*library, 41, 60, { { cid(10), cid(11), 100 } });
    // Both its location 97 and its participant 96 are held by nothing. If library events were
    // scanned, this one would add findings to the expected single line.
    addEventTo(*library, 30, "Elsewhere", 97, 0, 10, { 96 });
    const iw::app::library::MountedLibraries libraries = iw::test::oneLibrary(std::move(library));

    // Dawn ends at 10 and Dusk starts at 50, leaving 40 minutes for the library route of 100.
    const std::vector<TimelineConflict> withLibrary { { "Cara cannot travel from North to South in time between "
                                                        "\"Dawn\" and \"Dusk\".",
        { cid(21), cid(22) } } };
    EXPECT_EQ(findTimelineConflicts(project, &libraries), withLibrary);
    // Without the library the participant is unresolved and the route is gone, so the travel line
    // gives way to two missing-participant lines.
    const std::vector<TimelineConflict> alone { { "\"Dawn\" lists a participant that no longer exists.", { cid(21) } },
        { "\"Dusk\" lists a participant that no longer exists.", { cid(22) } } };
    EXPECT_EQ(findTimelineConflicts(project, nullptr), alone);
}

// A map id held twice is read where the project, then the libraries in
// their order, first hold it: a shadowed copy supplies no routes.
TEST(TimelineContinuity, OnlyTheMapAnIdResolvesToSuppliesRoutes)
{
    struct Case
    {
        const char *name;
        std::vector<int> projectMaps; // map ids; each without routes
        // Per library, its maps: id and whether it holds the one fast-enough
        // North-South route that makes the journey impossible.
        std::vector<std::vector<std::pair<int, bool>>> libraryMaps;
        bool travelConflict;
    };
    // The journey needs 100 minutes and has 40, so a conflict appears exactly when the map holding
    // the route is the one its id resolves to. Map 40 in the project hides the library's 40, while
    // 41 and 43 are different ids and both count.
    const Case cases[] = {
        { "a library map of its own id", {}, { { { 42, true } } }, true },
        { "a library map under the project's id", { 40 }, { { { 40, true } } }, false },
        { "an earlier library's map under the same id", {}, { { { 41, false } }, { { 41, true } } }, false },
        { "a later library's map of another id", {}, { { { 41, false } }, { { 43, true } } }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        addEntityTo(project, 5, "Cara");
        addEntityTo(project, 10, "North");
        addEntityTo(project, 11, "South");
        addEventTo(project, 21, "Dawn", 10, 0, 10, { 5 });
        addEventTo(project, 22, "Dusk", 11, 50, 10, { 5 });
        for (int id : c.projectMaps)
            addMapTo(project, id, 60, {});
        iw::app::library::MountedLibraries libraries;
        // Libraries are appended in table order, and that order decides which of two maps with one
        // id is read.
        for (const auto &maps : c.libraryMaps) {
            auto library = std::make_unique<Project>();
            for (const auto &[id, route] : maps)
                addMapTo(*library, id, 60,
                    route ? std::vector<MapRoute> { { cid(10), cid(11), 100 } } : std::vector<MapRoute> {});
            iw::app::library::MountedLibrary mounted;
            mounted.project = std::move(library);
            mounted.folder = QStringLiteral("/nonexistent/library");
            libraries.libraries().push_back(std::move(mounted));
        }
        std::vector<TimelineConflict> expected;
        if (c.travelConflict)
            expected.push_back({ "Cara cannot travel from North to South in time between \"Dawn\" and \"Dusk\".",
                { cid(21), cid(22) } });
        EXPECT_EQ(findTimelineConflicts(project, &libraries), expected);
    }
}

TEST(TimelineContinuity, ConflictIsAQtMetaType)
{
    const TimelineConflict conflict { "Text", { cid(3) } };
    // The round trip through QVariant has to give back an equal value, beyond the type merely
    // being known to the meta-object system.
    const QVariant variant = QVariant::fromValue(conflict);
    EXPECT_TRUE(QMetaType::fromType<TimelineConflict>().isValid());
    EXPECT_EQ(variant.value<TimelineConflict>(), conflict);
}

TEST(ContinuityRules, ComparisonTable)
{
    struct Case
    {
        const char *name;
        ContinuityComparison comparison;
        const char *value;
        // std::nullopt is a field that was never set, which is not the same as an empty text:
        // equals with an empty value fails on it.
        std::optional<QString> field;
        bool holds;
    };
    using C = ContinuityComparison;
    // Ordering comparisons work on numbers: " 9.5 " is below "10" although it sorts after it as
    // text, and a side that is no number makes the comparison false. equals and oneOf respect case
    // and spaces, contains ignores case. The empty alternative in "King|" does not match an unset
    // field.
    const Case cases[] = {
        { "equals", C::equals, "King", QString("King"), true },
        { "equals is case-sensitive", C::equals, "King", QString("king"), false },
        { "equals never holds when unset", C::equals, "", std::nullopt, false },
        { "notEquals holds when unset", C::notEquals, "King", std::nullopt, true },
        { "notEquals", C::notEquals, "King", QString("King"), false },
        { "contains ignores case", C::contains, "ING", QString("King"), true },
        { "contains empty always holds", C::contains, "", std::nullopt, true },
        { "notContains empty never holds", C::notContains, "", QString("x"), false },
        { "notContains", C::notContains, "queen", QString("King"), true },
        { "lessThan", C::lessThan, "10", QString(" 9.5 "), true },
        { "lessThan unset", C::lessThan, "10", std::nullopt, false },
        { "lessThan text", C::lessThan, "10", QString("young"), false },
        { "lessThan bad value", C::lessThan, "ten", QString("9"), false },
        { "lessOrEqual", C::lessOrEqual, "10", QString("10"), true },
        { "greaterThan", C::greaterThan, "10", QString("10"), false },
        { "greaterOrEqual", C::greaterOrEqual, "10", QString("10"), true },
        { "isEmpty spaces", C::isEmpty, "", QString("   "), true },
        { "isEmpty unset", C::isEmpty, "", std::nullopt, true },
        { "isNonEmpty", C::isNonEmpty, "", QString("a"), true },
        { "oneOf", C::oneOf, "King||Queen", QString("Queen"), true },
        { "oneOf leading space", C::oneOf, "King|Queen", QString(" King"), false },
        { "oneOf case", C::oneOf, "King|Queen", QString("king"), false },
        { "oneOf unset", C::oneOf, "King|", std::nullopt, false },
    };
    for (const Case &c : cases) {
        ContinuityRule rule;
        rule.comparison = c.comparison;
        rule.value = c.value;
        EXPECT_EQ(continuityRuleHolds(c.field, rule), c.holds) << c.name;
    }
}

TEST(ContinuityRules, Messages)
{
    Project project;
    Entity *ann = addEntityTo(project, 1, "Ann");
    ann->setValue("rank", "Squire");
    ann->setValue("age", "12");
    // Rank is Squire as the base value and Knight from minute 100 on, so the instant of a rule
    // decides which one it sees.
    ann->setTimedValues({ TimedValue { "rank", 100, "Knight" } });
    // Gives id 21 to an object that exists but is not an entity; a rule aimed at it must be
    // reported like one aimed at the absent 5.
    addEventTo(project, 21, "Feast", 0, 0, 0, {});

    auto rule = [](const char *name, int entity, const char *key, ContinuityComparison comparison, const char *value,
                    std::optional<qint64> instant = std::nullopt) {
        return ContinuityRule { {}, name, cid(entity), key, comparison, value, instant };
    };
    // Seven rules give six findings, since the one at 150 sees Knight and holds. A rule without an
    // instant reads the base value, so Titles reports Squire.
    const std::vector<ContinuityRule> rules {
        rule("Titles", 1, "rank", ContinuityComparison::oneOf, "King||Queen"),
        rule("", 1, "rank", ContinuityComparison::equals, "Knight", 150), // holds as of 150
        rule("Early", 1, "rank", ContinuityComparison::equals, "Knight", 50), // base value before any timed one
        rule("", 1, "title", ContinuityComparison::isNonEmpty, ""),
        rule("Grown", 1, "age", ContinuityComparison::greaterOrEqual, "18"),
        rule("", 5, "rank", ContinuityComparison::equals, "x"),
        rule("Event", 21, "rank", ContinuityComparison::equals, "x"),
    };
    // An unnamed rule is called by its key, as in Rule "title". The empty alternative in
    // "King||Queen" is left out of the message, and an unset field is shown as (unset).
    const std::vector<TimelineConflict> expected {
        { "Rule \"Titles\": Ann's rank must be one of \"King, Queen\", but is \"Squire\".", { cid(1) } },
        { "Rule \"Early\": Ann's rank must be \"Knight\", but is \"Squire\".", { cid(1) } },
        { "Rule \"title\": Ann's title must be non-empty, but is \"(unset)\".", { cid(1) } },
        { "Rule \"Grown\": Ann's age must be at least \"18\", but is \"12\".", { cid(1) } },
        { "Rule \"rank\" refers to an entity that is no longer in the project.", { cid(5) } },
        { "Rule \"Event\" refers to an entity that is no longer in the project.", { cid(21) } },
    };
    EXPECT_EQ(checkContinuityRules(project, rules), expected);
    EXPECT_TRUE(checkContinuityRules(project, {}).empty());
}

// A rename puts the new names into the lines that show them and changes no
// other line: the lines then read, and mark their names, as the checks
// would word them now, whatever the new name holds (nothing, placeholders,
// another line's words).
TEST(TimelineContinuity, ARenamePutsTheNewNamesIntoTheLinesShowingThem)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, QString>> renames;
    };
    // "%2 and %1" would be garbled if names were filled in by chained QString::arg calls, which
    // substitute again in text already inserted. Renaming East to "Feast" makes a place equal to
    // an event title, so replacing by plain text search could hit the wrong word. The last two
    // cases must change no line.
    const Case cases[] = {
        { "a participant", { { 1, "Anna Maria" } } },
        { "a participant and a place", { { 1, "" }, { 10, "Far North" } } },
        { "placeholders in the name", { { 2, "%2 and %1" } } },
        { "another line's words", { { 12, "Feast" } } },
        { "the same name again", { { 2, "Bob" } } },
        { "an entity no line shows", { { 3, "Cid" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        addEntityTo(project, 1, "Ann")->setDeathInstant(205);
        addEntityTo(project, 2, "Bob")->setBirthInstant(155);
        addEntityTo(project, 3, "Cid");
        addEntityTo(project, 10, "North");
        addEntityTo(project, 11, "South");
        addEntityTo(project, 12, "East");
        addMapTo(project, 40, 60, { { cid(12), cid(10), 10 }, { cid(11), cid(12), 100 } });
        addEventTo(project, 21, "Feast", 10, 100, 100, { 1, 1, 99, 2 });
        addEventTo(project, 22, "", 11, 150, 10, { 1, 2 });
        addEventTo(project, 23, "Ride", 12, 205, 5, { 1 });
        const std::vector<ContinuityRule> rules { { {}, "Titles", cid(1), "rank", ContinuityComparison::isNonEmpty, "",
                                                      std::nullopt },
            { {}, "", cid(2), "rank", ContinuityComparison::equals, "x", std::nullopt } };
        // Rule findings follow the timeline findings in one list, so the indices from
        // relabelConflicts count across both kinds.
        const auto check = [&] {
            std::vector<TimelineConflict> conflicts = findTimelineConflicts(project, nullptr);
            for (TimelineConflict &broken : checkContinuityRules(project, rules))
                conflicts.push_back(std::move(broken));
            return conflicts;
        };
        std::vector<TimelineConflict> conflicts = check();
        // Eight come from the timeline checks and two from the rules, both on a rank that is
        // unset.
        ASSERT_EQ(conflicts.size(), 10u);
        std::vector<ContentId> renamed;
        // Names change in the project first, because relabelConflicts is given only the ids and
        // the project to find the new names in.
        for (const auto &[id, name] : c.renames) {
            static_cast<Entity *>(project.object(cid(id)))->setName(name);
            renamed.push_back(cid(id));
        }
        // relabelConflicts edits the list in place, so the old wording is kept to work out which
        // lines ought to differ.
        const std::vector<TimelineConflict> before = conflicts;
        const std::vector<std::size_t> changed = relabelConflicts(conflicts, renamed, project, nullptr);

        const std::vector<TimelineConflict> fresh = check();
        EXPECT_EQ(conflicts, fresh);
        std::vector<std::size_t> differing;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            // The marked names get a comparison of their own, so that a stale mark fails even
            // where the text agrees.
            EXPECT_EQ(conflicts[i].names, fresh[i].names) << i;
            if (before[i].description != fresh[i].description)
                differing.push_back(i);
        }
        // The indices are collected in ascending order, so relabelConflicts must return them that
        // way, and without lines whose text stayed the same, as when Bob is renamed to Bob.
        EXPECT_EQ(changed, differing);
    }
}
