/*
 * Builds one richly filled project for the timeline tests and reads the same parts back as plain
 * values that can be compared with ==. A test calls populateTimelineProject, takes a
 * TimelineSnapshot, runs the code under test and compares with a second snapshot. The fixed ids
 * link the pieces: events, their constraints and the continuity rules refer to them, and tests can
 * look objects up by the same constants.
 */
#pragma once

#include "core/calendar/calendar.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <map>
#include <memory>

// A project whose calendar, reckonings, timeline records, timelines and
// events all differ from their defaults, and a whole-state snapshot of those
// parts, so a test can tell exactly what a command or a save changed.
namespace iw::testing {

using core::foundation::ContentId;

// Holds the compared values of one timeline. The id is missing because it serves as the key in the
// snapshot's map.
struct TimelineState
{
    QString title;
    QString description;
    int sortIndex = 0;

    friend bool operator==(const TimelineState &, const TimelineState &) = default;
};

// Holds copies rather than references, so a snapshot taken before a command keeps the old state
// while the project changes.
struct TimelineSnapshot
{
    core::calendar::Calendar calendar;
    std::vector<core::calendar::Reckoning> reckonings;
    std::vector<core::timeline::TimelineEra> eras;
    std::vector<core::timeline::TimelineMarker> markers;
    std::vector<core::timeline::TimelineBookmark> bookmarks;
    core::timeline::TimelineViewSettings view;
    std::vector<core::timeline::TimelineViewPreset> presets;
    std::vector<core::timeline::ContinuityRule> rules;
    // Keyed by id, so two snapshots compare equal whatever order the project hands out its objects
    // in.
    std::map<ContentId, TimelineState> timelines;
    std::map<ContentId, core::timeline::TimelineEventFields> events;

    // Sorts the project's objects by their dynamic type. Objects that are neither a timeline nor
    // an event are skipped, so a change to them does not show in a comparison.
    static TimelineSnapshot of(const core::project::Project &project)
    {
        TimelineSnapshot s;
        s.calendar = project.calendar();
        s.reckonings = project.reckonings();
        s.eras = project.timelineEras();
        s.markers = project.timelineMarkers();
        s.bookmarks = project.timelineBookmarks();
        s.view = project.timelineViewSettings();
        s.presets = project.timelineViewPresets();
        s.rules = project.continuityRules();
        for (const auto &[id, object] : project.objects()) {
            if (auto *timeline = dynamic_cast<const core::timeline::Timeline *>(object.get()))
                s.timelines[id] = { timeline->title(), timeline->description(), timeline->sortIndex() };
            else if (auto *event = dynamic_cast<const core::timeline::TimelineEvent *>(object.get()))
                s.events[id] = core::timeline::TimelineEventFields::of(*event);
        }
        return s;
    }

    // The defaulted comparison takes in new members by itself, but of() does not: a member it
    // fails to fill holds the default on both sides, and differences in it go unseen.
    friend bool operator==(const TimelineSnapshot &, const TimelineSnapshot &) = default;
};

inline ContentId fixedId(const char *text)
{
    return ContentId::fromString(QString::fromLatin1(text));
}

// Ids of the fixture's objects and of the entities and scenes they name.
inline const ContentId sagaId = fixedId("11111111-1111-4111-8111-111111111111");
inline const ContentId battleId = fixedId("22222222-2222-4222-8222-222222222222");
inline const ContentId siegeId = fixedId("33333333-3333-4333-8333-333333333333");
// The hero, villain, castle and scene exist only as ids: populateTimelineProject adds no objects
// for them, so references to them lead nowhere in the project.
inline const ContentId heroId = fixedId("44444444-4444-4444-8444-444444444444");
inline const ContentId villainId = fixedId("55555555-5555-4555-8555-555555555555");
inline const ContentId castleId = fixedId("66666666-6666-4666-8666-666666666666");
inline const ContentId sceneId = fixedId("77777777-7777-4777-8777-777777777777");

// Differs from a default-constructed TimelineViewSettings in every field set here, so a setting
// that gets lost on the way falls back to its default and is noticed.
inline core::timeline::TimelineViewSettings unusualViewSettings()
{
    using namespace core::timeline;
    TimelineViewSettings v;
    v.colorBy = TimelineColorBy::goodBad;
    v.groupBy = TimelineGroupBy::pov;
    v.density = TimelineDensity::compact;
    v.rowHeight = 48;
    v.eventSize = 12;
    v.showLabels = false;
    v.labelPlacement = TimelineLabelPlacement::inlined;
    v.labelFormat = TimelineLabelFormat::titleAndFullDate;
    v.showGridlines = false;
    v.showDensityStrip = false;
    v.showConflictMarks = false;
    v.ordinalMode = true;
    v.seriesShape = TimelineSeriesShape::stepped;
    // The rows combine their two flags differently (true/false, false/true, false/false), so
    // swapping the flags while saving or loading shows up. The series below do the same.
    v.laneArrangements = { { TimelineGroupBy::character, QStringLiteral("Hero"), true, false },
        { TimelineGroupBy::location, QStringLiteral("Castle"), false, true },
        { TimelineGroupBy::none, QStringLiteral("All"), false, false } };
    v.seriesArrangements = { { QStringLiteral("Morale"), false, true }, { QStringLiteral("Gold"), true, false } };
    return v;
}

// An irregular calendar: month lengths of 40, 0 and 33 and a week of three days. The month of
// length 0 has to survive as an entry of its own.
inline core::calendar::Calendar fixtureCalendar()
{
    core::calendar::Calendar calendar;
    calendar.setMonths(
        { { QStringLiteral("Thaw"), 40 }, { QStringLiteral("Gap"), 0 }, { QStringLiteral("Burn"), 33 } });
    calendar.setWeekdays({ QStringLiteral("Sun"), QStringLiteral("Moon"), QStringLiteral("Star") });
    calendar.setEraName(QStringLiteral("AS"));
    calendar.setEras({ { QStringLiteral("Before Storm"), -500, true }, { QStringLiteral("After Storm"), 1, false } });
    return calendar;
}

// Fills the project with non-default values in every part the timeline and
// calendar code owns.
inline void populateTimelineProject(core::project::Project &project)
{
    using namespace core::timeline;
    project.setCalendar(fixtureCalendar());

    core::calendar::Reckoning elven;
    elven.name = QStringLiteral("Elven count");
    // One offset is negative and the other is the largest 64-bit value. The latter would not
    // survive a trip through a double, which rounds it up to 2^63.
    elven.epochOffsetMinutes = -987654321;
    elven.calendar.setMonths({ { QStringLiteral("Leaf"), 100 } });
    // A null QString compares equal to an empty one in Qt, so it does not matter which of the two
    // a load gives back.
    elven.calendar.setEraName(QString());
    core::calendar::Reckoning dwarven;
    dwarven.name = QStringLiteral("Dwarven count");
    dwarven.epochOffsetMinutes = std::numeric_limits<std::int64_t>::max();
    project.setReckonings({ elven, dwarven });

    // The second era begins at 9000 and ends at 10, and has no colour. It is there to be stored in
    // just this form, not put in order.
    project.setTimelineEras({ { QStringLiteral("Dark age"), -100000, 5000, QStringLiteral("#202040") },
        { QStringLiteral("Backwards"), 9000, 10, QString() } });
    project.setTimelineMarkers({ { QStringLiteral("Now"), 123456, true }, { QStringLiteral("Dawn"), -7, false } });
    // The "Edge" bookmark covers the full 64-bit range, so its end minus its start does not fit in
    // a signed 64-bit number.
    project.setTimelineBookmarks({ { QStringLiteral("Act one"), 0, 86400 },
        { QStringLiteral("Edge"), std::numeric_limits<std::int64_t>::min(),
            std::numeric_limits<std::int64_t>::max() } });
    project.setTimelineViewSettings(unusualViewSettings());
    // Changes a single field, so this preset differs both from the defaults and from the busy one
    // beside it.
    TimelineViewSettings plain;
    plain.groupBy = TimelineGroupBy::tag;
    project.setTimelineViewPresets(
        { { QStringLiteral("Busy"), unusualViewSettings() }, { QStringLiteral("Plain"), plain } });

    // The first rule sets every part, with a list separated by "|" for oneOf. The second leaves
    // the entity, value and instant unset, which covers the absent forms.
    ContinuityRule alive;
    alive.id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    alive.name = QStringLiteral("Hero lives");
    alive.entityId = heroId;
    alive.fieldKey = QStringLiteral("status");
    alive.comparison = ContinuityComparison::oneOf;
    alive.value = QStringLiteral("alive|wounded");
    alive.instant = -42;
    ContinuityRule empty;
    empty.id = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
    empty.name = QStringLiteral("Crown unclaimed");
    empty.fieldKey = QStringLiteral("heir");
    empty.comparison = ContinuityComparison::isEmpty;
    project.setContinuityRules({ alive, empty });

    auto saga = std::make_unique<Timeline>(sagaId, QStringLiteral("Saga"));
    saga->setDescription(QStringLiteral("The main line"));
    saga->setSortIndex(3);
    // The project takes ownership and the local pointer is null afterwards, so the setters have to
    // run before this call. The same goes for the two events below.
    project.addObject(std::move(saga));

    auto battle = std::make_unique<TimelineEvent>(battleId, sagaId, QStringLiteral("Battle"));
    battle->setStartMinute(-1234567);
    battle->setDurationMinutes(180);
    battle->setOrdinal(-2);
    battle->setDateQualifier(DateQualifier::circa);
    // The parent is added to the project only after this event. The link is a bare id, so the
    // order of adding does not matter here.
    battle->setParentId(siegeId);
    battle->setCollapsed(true);
    // The hero is listed twice on purpose: code that turned the list into a set, or sorted it,
    // would change the snapshot.
    battle->setParticipants({ heroId, villainId, heroId });
    battle->setConstraints({ { siegeId, ConstraintKind::during }, { villainId, ConstraintKind::before } });
    battle->setLocationId(castleId);
    battle->setSceneIds({ sceneId });
    battle->setDescription(QStringLiteral("Steel and fire"));
    battle->setStyleColor(QStringLiteral("#aa0000"));
    battle->setStyleLabel(QStringLiteral("bloodshed"));
    battle->setLayer(QStringLiteral("War"));
    project.addObject(std::move(battle));

    auto siege = std::make_unique<TimelineEvent>(siegeId, sagaId, QStringLiteral("Siege"));
    // Start plus duration is far beyond the 64-bit range, so any code that asks for this event's
    // end depends on it saturating.
    siege->setStartMinute(std::numeric_limits<std::int64_t>::max() - 5);
    siege->setDurationMinutes(std::numeric_limits<std::int64_t>::max());
    siege->setDateQualifier(DateQualifier::after);
    project.addObject(std::move(siege));
}

} // namespace iw::testing
