/*
 * Calls the timeline tools by name on small projects and checks the reply text together with what
 * the call left behind. Most tests are tables: each row gets a fresh project from a setup
 * function, makes one call, and compares the stored objects and the undo stack. In the event
 * tables a refused call must also leave the project folder as it was. Replies are compared word
 * for word, so rewording a message in a handler means changing it here as well. The setup helpers
 * number objects through ordered ids, which lets rows name an object by its number and makes ties
 * predictable.
 */
#include "app/mcp/timeline/timelinehandlers.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include "support/mcpproject.h"
#include "support/orderedid.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using iw::app::mcp::McpToolResult;
using iw::core::calendar::CalendarDate;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::timeline::Timeline;
using iw::core::timeline::TimelineEvent;
using iw::test::McpProject;
using iw::test::orderedId;

namespace {

// The readout and the argument tables share this small calendar: the month
// names Harvestmoon and Harrow share the prefix "Har".
void useTimelineCalendar(Project &project)
{
    // Three months of 30 days keep the arithmetic simple: 25 Harvestmoon is day 25 of month 2, and
    // 31 Harvestmoon does not exist. The era name appears in formatted dates, as in "1 Frostfall,
    // Year 1251 AR".
    iw::core::calendar::Calendar calendar;
    calendar.setMonths({ { u"Frostfall"_qs, 30 }, { u"Harvestmoon"_qs, 30 }, { u"Harrow"_qs, 30 } });
    calendar.setEraName(u"AR"_qs);
    project.setCalendar(calendar);
}

// Converts with the calendar the project holds at that moment, so a setup has to call
// useTimelineCalendar first. Months and days count from 1: 1250, 2, 25 is 25 Harvestmoon 1250.
std::int64_t storyInstant(const Project &project, std::int64_t year, int month, int day, int hour = 0, int minute = 0)
{
    return project.calendar().toInstant(CalendarDate { year, month, day, hour, minute });
}

// The project owns the timeline; the pointer is returned so that a setup can exclude or lock it in
// the same statement.
Timeline *addStoryTimeline(Project &project, int id, const QString &title, int sortIndex = 0)
{
    auto *timeline = static_cast<Timeline *>(project.addObject(std::make_unique<Timeline>(orderedId(id), title)));
    timeline->setSortIndex(sortIndex);
    return timeline;
}

// A duration of 0 marks an event without an end, which the readout shows with a single date
// instead of "start to end".
TimelineEvent *addStoryEvent(
    Project &project, int id, int timeline, const QString &title, std::int64_t start, std::int64_t duration = 0)
{
    auto *event = static_cast<TimelineEvent *>(
        project.addObject(std::make_unique<TimelineEvent>(orderedId(id), orderedId(timeline), title)));
    event->setStartMinute(start);
    event->setDurationMinutes(duration);
    return event;
}

// Each entity gets a category of its own, so the null category checked on a stub cannot be
// mistaken for what this helper makes.
Entity *addStoryEntity(Project &project, int id, const QString &name, std::set<QString> aliases = {})
{
    auto *entity
        = static_cast<Entity *>(project.addObject(std::make_unique<Entity>(orderedId(id), CategoryId::create(), name)));
    entity->setAliases(std::move(aliases));
    return entity;
}

// Matches the exact title, case and spaces included, and does not skip excluded events. Null
// therefore proves that a refused call created no event of that title in any state.
const TimelineEvent *eventTitled(const Project &project, const QString &title)
{
    for (const auto &entry : project.objects()) {
        const auto *event = dynamic_cast<const TimelineEvent *>(entry.second.get());
        if (event && event->title() == title)
            return event;
    }
    return nullptr;
}

// Counts straight from the project's objects, so excluded and locked ones are included.
int countOf(const Project &project, iw::core::content::ObjectKind kind)
{
    int count = 0;
    for (const auto &entry : project.objects())
        count += entry.second->kind() == kind ? 1 : 0;
    return count;
}

// Undefined stands for an argument that was not passed, which differs from an empty text: in that
// case the "until" key is left out altogether.
QJsonObject eventCall(const QJsonValue &when, const QJsonValue &until = QJsonValue::Undefined)
{
    QJsonObject arguments { { u"title"_qs, u"Landfall"_qs }, { u"when"_qs, when } };
    if (!until.isUndefined())
        arguments.insert(u"until"_qs, until);
    return arguments;
}

} // namespace

TEST(TimelineTools, RegisteredInFamilyOrderAfterTheDocumentTools)
{
    McpProject p;
    QStringList names;
    for (const auto &spec : p.server().tools())
        names << spec.name;
    const QStringList family { u"get_timeline"_qs, u"update_timeline"_qs, u"create_timeline_event"_qs,
        u"update_timeline_event"_qs, u"manage_eras"_qs, u"get_conflicts"_qs, u"list_continuity_rules"_qs,
        u"create_continuity_rule"_qs, u"delete_continuity_rule"_qs, u"get_calendar"_qs, u"update_calendar"_qs };
    // A missing get_timeline gives -1, which can never be greater than the other index, so the
    // assertion stops the test before the slice is taken.
    const qsizetype first = names.indexOf(family.front());
    ASSERT_GT(first, names.indexOf(u"manage_variants"_qs));
    // Compares one unbroken slice of the list, so the test fails not only when two of these tools
    // swap places but also when another tool is registered between them.
    EXPECT_EQ(names.mid(first, family.size()), family);
}

TEST(TimelineTools, DatesThroughCreateTimelineEvent)
{
    // A row with a start expects success and a row without one expects the refusal text; the two
    // are never checked together.
    struct DateCase
    {
        const char *name;
        QJsonObject arguments;
        // The start that was stored, or no value with the refusal.
        std::optional<CalendarDate> start;
        QString error;
        // Rows that leave this out expect an event without a duration, even where "until" was
        // given but equals the start.
        std::int64_t durationMinutes = 0;
    };
    const QString notUnderstood
        = u"The date '%1' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or \"1250\")."_qs;
    // Parts left out of a date count as the first: "1250" is 1 Frostfall 1250, and "harvestmoon
    // 1250" is the first of month 2. A month may be shortened as long as one month fits: "Harv"
    // fits only Harvestmoon, "Har" also fits Harrow and is refused. An end on 2 Frostfall for a
    // start at "1250" is one day, 1440 minutes. A blank date and an array are answered as if
    // "when" were missing, not as a date that could not be read.
    const DateCase cases[] = {
        { "day, month and year", eventCall(u"25 Harvestmoon 1250"_qs), CalendarDate { 1250, 2, 25 }, {} },
        { "month and year", eventCall(u"harvestmoon 1250"_qs), CalendarDate { 1250, 2, 1 }, {} },
        { "a year alone", eventCall(u"1250"_qs), CalendarDate { 1250, 1, 1 }, {} },
        { "the JSON number 1250", eventCall(1250), CalendarDate { 1250, 1, 1 }, {} },
        { "the word Year and the era label", eventCall(u"Year 1250 AR"_qs), CalendarDate { 1250, 1, 1 }, {} },
        { "commas and a time", eventCall(u" 25 Harvestmoon, 1250 14:30 "_qs), CalendarDate { 1250, 2, 25, 14, 30 },
            {} },
        { "a unique month prefix", eventCall(u"3 Harv 1250"_qs), CalendarDate { 1250, 2, 3 }, {} },
        { "until equal to when", eventCall(u"1250"_qs, u"1 Frostfall 1250"_qs), CalendarDate { 1250, 1, 1 }, {} },
        { "until a day later", eventCall(u"1250"_qs, u"2 Frostfall 1250"_qs), CalendarDate { 1250, 1, 1 }, {}, 1440 },
        { "hour 24", eventCall(u"25 Harvestmoon 1250 24:00"_qs), {},
            notUnderstood.arg(u"25 Harvestmoon 1250 24:00"_qs) },
        { "a prefix of two months", eventCall(u"3 Har 1250"_qs), {}, notUnderstood.arg(u"3 Har 1250"_qs) },
        { "two month words", eventCall(u"Frostfall Harrow 1250"_qs), {},
            notUnderstood.arg(u"Frostfall Harrow 1250"_qs) },
        { "no number", eventCall(u"soon"_qs), {}, notUnderstood.arg(u"soon"_qs) },
        { "three numbers", eventCall(u"1 2 1250"_qs), {}, notUnderstood.arg(u"1 2 1250"_qs) },
        { "a day beyond the month", eventCall(u"31 Harvestmoon 1250"_qs), {},
            notUnderstood.arg(u"31 Harvestmoon 1250"_qs) },
        { "a bad end date", eventCall(u"1250"_qs, u"later"_qs), {}, notUnderstood.arg(u"later"_qs) },
        { "an end before the start", eventCall(u"2 Frostfall 1250"_qs, u"1 Frostfall 1250"_qs), {},
            u"The end date '1 Frostfall 1250' is before the start '2 Frostfall 1250'."_qs },
        { "a blank date", eventCall(u"   "_qs), {}, u"create_timeline_event needs \"title\" and \"when\"."_qs },
        { "a date given as an array", eventCall(QJsonArray { 1250 }), {},
            u"create_timeline_event needs \"title\" and \"when\"."_qs },
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A project per row keeps events and undo steps of one row out of the next, so the title
        // Landfall can be reused and the undo count compared with a fixed number.
        McpProject p(useTimelineCalendar);
        const McpToolResult result = p.call(u"create_timeline_event"_qs, c.arguments);
        const TimelineEvent *event = eventTitled(p.project(), u"Landfall"_qs);
        if (c.start) {
            // A failed ASSERT leaves the whole test, so the rows after it do not run. It is needed
            // here because the next lines dereference the event.
            ASSERT_TRUE(result.ok) << result.text.toStdString();
            ASSERT_NE(event, nullptr);
            // The expected instant comes from the same project's calendar, so the row states a
            // date and not a raw number of minutes.
            const std::int64_t start = p.project().calendar().toInstant(*c.start);
            EXPECT_EQ(event->startMinute(), start);
            EXPECT_EQ(event->durationMinutes(), c.durationMinutes);
            EXPECT_EQ(result.text,
                u"Created the event 'Landfall' at %1."_qs.arg(p.project().calendar().formatInstant(start)));
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.text, c.error);
            EXPECT_EQ(event, nullptr);
            // The setup adds its objects directly and not as commands, so the stack starts empty
            // and 0 means that the refused call pushed nothing.
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
        }
    }
}

TEST(TimelineTools, ReadoutOrdersTimelinesAndEventsAndNamesTheirEntities)
{
    // The timelines are added in a different order from the one expected. "b" has the lower id but
    // "B" sorts first by character code at the same index, and Annals leads with index 0. Secret
    // has index 0 too but is excluded, so it must not show up at all.
    McpProject p([](Project &project) {
        useTimelineCalendar(project);
        addStoryTimeline(project, 1, u"b"_qs, 1);
        addStoryTimeline(project, 2, u"B"_qs, 1);
        addStoryTimeline(project, 3, u"Annals"_qs, 0);
        addStoryTimeline(project, 4, u"Secret"_qs, 0)->setAiExcluded(true);
        addStoryTimeline(project, 5, u"Empty"_qs, 2);
        const Entity *aria = addStoryEntity(project, 10, u"Aria"_qs);
        const Entity *bram = addStoryEntity(project, 11, u"Bram"_qs);
        addStoryEntity(project, 12, u"Shade"_qs)->setAiExcluded(true);
        const Entity *keep = addStoryEntity(project, 13, u"The Keep"_qs);
        const std::int64_t day = storyInstant(project, 1250, 2, 25);
        // Equal starts: by title, then by id.
        addStoryEvent(project, 24, 3, u"Zenith"_qs, day);
        TimelineEvent *feast = addStoryEvent(project, 21, 3, u"Feast"_qs, day, 90);
        // Four kinds of participant in one list: Aria and Bram are named, the excluded Shade is
        // left out without a trace, and id 99, which no object has, is shown as "(missing)".
        feast->setParticipants({ aria->id(), orderedId(12), bram->id(), orderedId(99) });
        feast->setLocationId(keep->id());
        // The readout keeps each event on one line: leading and trailing blanks go, and each run
        // of spaces or line breaks becomes one space, giving "Wine and song".
        feast->setDescription(u"  Wine\n\n and   song "_qs);
        // The only participant is excluded, so the expected line has no brackets at all rather
        // than an empty "with".
        addStoryEvent(project, 22, 3, u"Alarm"_qs, day + 5)->setParticipants({ orderedId(12) });
        addStoryEvent(project, 23, 3, u"Dawn"_qs, day - 60)->setAiExcluded(true);
        addStoryEvent(project, 25, 1, u"Small b"_qs, day);
        // This event is not excluded itself, but its timeline is, so it has to disappear together
        // with Secret.
        addStoryEvent(project, 26, 4, u"Hidden"_qs, day);
        // Has the same title and start as event 21, so only the id is left to put it second.
        // Zenith was added before both and still follows them, because the title counts before the
        // id.
        addStoryEvent(project, 27, 3, u"Feast"_qs, day);
        project.setTimelineEras({ { u"Age of Sail"_qs, day, day + 1440, u"#112233"_qs } });
    });
    const iw::core::calendar::Calendar &calendar = p.project().calendar();
    const std::int64_t day = storyInstant(p.project(), 1250, 2, 25);
    // Dates are formatted by the project's own calendar, so this test checks order and layout and
    // does not depend on how a date is written.
    const QString at = calendar.formatInstant(day);
    const QString expected = QStringList {
        u"## Annals"_qs,
        u"- %1 to %2 -- **Feast** (with Aria, Bram, (missing); at The Keep): Wine and song"_qs.arg(
            at, calendar.formatInstant(day + 90)),
        u"- %1 -- **Feast**"_qs.arg(at),
        u"- %1 -- **Zenith**"_qs.arg(at),
        u"- %1 -- **Alarm**"_qs.arg(calendar.formatInstant(day + 5)),
        QString(),
        u"## B"_qs,
        u"No events on this timeline yet."_qs,
        QString(),
        u"## b"_qs,
        u"- %1 -- **Small b**"_qs.arg(at),
        QString(),
        u"## Empty"_qs,
        u"No events on this timeline yet."_qs,
        QString(),
        u"## Eras"_qs,
        u"- Age of Sail: %1 to %2"_qs.arg(at, calendar.formatInstant(day + 1440)),
    }.join(u'\n');
    const McpToolResult all = p.call(u"get_timeline"_qs);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.text, expected);

    // The name is matched without regard to case or outer spaces, and the heading shows the stored
    // title. The eras belong to the project rather than to a timeline, so they follow even when
    // only one timeline is read.
    const McpToolResult one = p.call(u"get_timeline"_qs, { { u"timeline"_qs, u" EMPTY"_qs } });
    EXPECT_EQ(one.text,
        u"## Empty\nNo events on this timeline yet.\n\n## Eras\n- Age of Sail: %1 to %2"_qs.arg(
            at, calendar.formatInstant(day + 1440)));
    // Reading answers as if the excluded timeline did not exist. The tools that change things say
    // instead that it is excluded.
    const McpToolResult excluded = p.call(u"get_timeline"_qs, { { u"timeline"_qs, u"Secret"_qs } });
    EXPECT_FALSE(excluded.ok);
    EXPECT_EQ(excluded.text, u"No timeline named 'Secret' exists."_qs);
}

TEST(TimelineTools, ReadoutWithoutTimelinesOrPastTheCap)
{
    // The project has an era but no timeline, and the era alone must not produce a readout.
    McpProject none([](Project &project) { project.setTimelineEras({ { u"Age"_qs, 0, 10, QString() } }); });
    EXPECT_EQ(none.call(u"get_timeline"_qs).text, u"No timelines yet."_qs);

    // Derived from the cap so that exactly three events are left over whatever its value is.
    const int total = iw::app::mcp::kTimelineEventLineCap + 3;
    McpProject many([total](Project &project) {
        // Ten events go to First and the rest to Second. Second holds the cap minus 7, so a cap
        // counted per timeline would cut nothing; the three missing lines prove that the count
        // runs across timelines.
        addStoryTimeline(project, 1, u"First"_qs, 0);
        addStoryTimeline(project, 2, u"Second"_qs, 1);
        for (int i = 0; i < total; ++i)
            addStoryEvent(project, 100 + i, i < 10 ? 1 : 2, u"Event %1"_qs.arg(i, 4, 10, QLatin1Char('0')), i);
    });
    const QString cut = many.call(u"get_timeline"_qs).text;
    // Each event line holds this marker once, as the titles all begin with "Event", so counting it
    // counts the lines shown.
    EXPECT_EQ(cut.count(u"-- **Event"_qs), iw::app::mcp::kTimelineEventLineCap);
    EXPECT_TRUE(cut.contains(u"- ... 3 more event(s) not shown"_qs));
    EXPECT_TRUE(cut.endsWith(u"Showing %1 of %2 events; pass \"timeline\" to read one timeline, or \"full\": true "
                             "to list every event."_qs.arg(iw::app::mcp::kTimelineEventLineCap)
                                 .arg(total)));
    // With "full" the cap is lifted, and the closing note about hidden events has to go with it.
    const QString full = many.call(u"get_timeline"_qs, { { u"full"_qs, true } }).text;
    EXPECT_EQ(full.count(u"-- **Event"_qs), total);
    EXPECT_FALSE(full.contains(u"Showing"_qs));
}

TEST(TimelineTools, UpdateTimelineRenamesOnlyToAFreeTitle)
{
    struct RenameCase
    {
        const char *name;
        QJsonObject arguments;
        // The whole reply, for successful and refused rows alike; whether a row should succeed
        // shows only in its text and in the title left behind.
        QString text;
        QString titleAfter; // of the timeline with id 1
    };
    // Success messages repeat the name as the caller typed it, trimmed: " annals " gives 'annals'.
    // A title is free if no other timeline has it, so a timeline may take its own title in another
    // case. Excluded timelines still hold on to theirs, which is why "secret" is refused. The lock
    // message uses the stored spelling, 'Frozen' for "frozen".
    const RenameCase cases[] = {
        { "rename", { { u"timeline"_qs, u" annals "_qs }, { u"new_title"_qs, u"Chronicle"_qs } },
            u"Renamed timeline 'annals' to 'Chronicle'."_qs, u"Chronicle"_qs },
        { "own title in another case", { { u"timeline"_qs, u"Annals"_qs }, { u"new_title"_qs, u"ANNALS"_qs } },
            u"Renamed timeline 'Annals' to 'ANNALS'."_qs, u"ANNALS"_qs },
        { "onto another timeline's title", { { u"timeline"_qs, u"Annals"_qs }, { u"new_title"_qs, u" saga"_qs } },
            u"A timeline titled 'saga' already exists."_qs, u"Annals"_qs },
        { "onto an excluded timeline's title", { { u"timeline"_qs, u"Annals"_qs }, { u"new_title"_qs, u"secret"_qs } },
            u"A timeline titled 'secret' already exists."_qs, u"Annals"_qs },
        { "no timeline", { { u"new_title"_qs, u"X"_qs } },
            u"update_timeline needs \"timeline\" (its current title)."_qs, u"Annals"_qs },
        { "blank new title", { { u"timeline"_qs, u"Annals"_qs }, { u"new_title"_qs, u"  "_qs } },
            u"update_timeline needs a non-empty \"new_title\" to rename to."_qs, u"Annals"_qs },
        { "unknown", { { u"timeline"_qs, u"Nope"_qs }, { u"new_title"_qs, u"X"_qs } },
            u"No timeline named 'Nope' exists."_qs, u"Annals"_qs },
        { "excluded", { { u"timeline"_qs, u"Secret"_qs }, { u"new_title"_qs, u"X"_qs } },
            u"'Secret' is excluded from AI and cannot be changed."_qs, u"Annals"_qs },
        { "locked", { { u"timeline"_qs, u"frozen"_qs }, { u"new_title"_qs, u"X"_qs } },
            u"'Frozen' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            "that."_qs,
            u"Annals"_qs },
    };
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Timeline 1 is the one most rows try to rename; the other three are each an obstacle of
        // one kind: a taken title, an excluded timeline and a locked one.
        McpProject p([](Project &project) {
            addStoryTimeline(project, 1, u"Annals"_qs);
            addStoryTimeline(project, 2, u"Saga"_qs);
            addStoryTimeline(project, 3, u"Secret"_qs)->setAiExcluded(true);
            addStoryTimeline(project, 4, u"Frozen"_qs)->setLocked(true);
        });
        const McpToolResult result = p.call(u"update_timeline"_qs, c.arguments);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(p.project().objectAs<Timeline>(orderedId(1))->title(), c.titleAfter);
        // A rename is exactly one undo step, and a refusal is none. This also catches a call that
        // reports a refusal after it has changed something.
        EXPECT_EQ(p.workspace().undoStack().undoCount(), result.ok ? 1 : 0);
        if (result.ok) {
            EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: rename timeline"_qs);
        }
    }
}

namespace {

// Aria and her alias, two entities answering to Rook, an excluded Shade, a
// locked timeline and the library-free project of the event tables.
void addEventCast(Project &project)
{
    // Has to come first, because the instants below are computed with the project's calendar.
    useTimelineCalendar(project);
    addStoryTimeline(project, 1, u"Main"_qs, 1);
    // Annex sorts ahead of Main but is excluded, so an event created without naming a timeline has
    // to pass over it and land on Main.
    addStoryTimeline(project, 2, u"Annex"_qs, 0)->setAiExcluded(true);
    addStoryTimeline(project, 3, u"Frozen"_qs, 2)->setLocked(true);
    addStoryEntity(project, 10, u"Aria"_qs, { u"The Singer"_qs });
    addStoryEntity(project, 11, u"Rook"_qs);
    // Rook is the name of one entity and an alias of the other, so the name is ambiguous although
    // no two entities share a title.
    addStoryEntity(project, 12, u"Castle"_qs, { u"rook"_qs });
    addStoryEntity(project, 13, u"Shade"_qs)->setAiExcluded(true);
    addStoryEntity(project, 14, u"Harbour"_qs);
    const std::int64_t day = storyInstant(project, 1250, 2, 1);
    // The one event with every field filled, so an update that wrongly clears or resets something
    // has a value to lose. It starts on 1 Harvestmoon 1250 and lasts two hours.
    TimelineEvent *coronation = addStoryEvent(project, 20, 1, u"Coronation"_qs, day, 120);
    coronation->setParticipants({ orderedId(10) });
    coronation->setLocationId(orderedId(14));
    coronation->setDescription(u"Crowns."_qs);
    coronation->setLayer(u"court"_qs);
    addStoryEvent(project, 21, 1, u"Duel"_qs, day);
    // The titles differ in case and in a trailing space, which the lookup ignores, so "DUEL" finds
    // both. The starts lie a day apart, so the refusal can tell them apart by date.
    addStoryEvent(project, 22, 1, u"duel "_qs, day + 1440);
    addStoryEvent(project, 23, 1, u"Sealed"_qs, day)->setLocked(true);
    addStoryEvent(project, 24, 1, u"Whisper"_qs, day)->setAiExcluded(true);
}

} // namespace

TEST(TimelineTools, CreateTimelineEventResolvesOrStubsItsEntitiesAndFindsItsTimeline)
{
    struct CreateCase
    {
        const char *name;
        // Only what differs from the common call; the loop adds the title and the date to each
        // row.
        QJsonObject extra;
        QString text;
        // Left empty in rows that expect a refusal: the loop uses its presence to choose between
        // the two sets of checks.
        std::function<void(const Project &, const TimelineEvent *)> check;
    };
    // Asking for missing entities to be created helps only with names that nothing answers to. An
    // ambiguous or excluded name is still refused, as a stub would add one more entity of the same
    // name. In the row with Rook as location, Nell and Odo are both missing and could be created,
    // yet the call as a whole fails and neither may remain.
    const CreateCase cases[] = {
        { "names, an alias and a repeat",
            { { u"participants"_qs, QJsonArray { u"aria"_qs, u" "_qs, u"the singer"_qs } },
                { u"location"_qs, u"harbour"_qs }, { u"description"_qs, u"Sails."_qs } },
            u"Created the event 'Landfall' at 1 Frostfall, Year 1251 AR."_qs,
            [](const Project &, const TimelineEvent *event) {
                // The blank name is skipped, while the name and the alias both lead to entity 10.
                // Repeats are kept, so the list holds the same id twice.
                EXPECT_EQ(event->participants(), (std::vector<ContentId> { orderedId(10), orderedId(10) }));
                EXPECT_EQ(event->locationId(), orderedId(14));
                EXPECT_EQ(event->description(), u"Sails."_qs);
                EXPECT_EQ(event->timelineId(), orderedId(1)); // the first usable, unlocked one
            } },
        { "a stub made once for a repeated name",
            { { u"participants"_qs, QJsonArray { u"Nell"_qs, u"nell"_qs } }, { u"location"_qs, u"NELL"_qs },
                { u"create_missing_entities"_qs, true } },
            u"Created the event 'Landfall' at 1 Frostfall, Year 1251 AR. Created 1 new entity(ies) for missing "
            "participants: Nell."_qs,
            [](const Project &project, const TimelineEvent *event) {
                // "Nell", "nell" and "NELL" share one stub, named after the first spelling. The
                // reply counts one new entity although three arguments refer to it.
                ASSERT_EQ(event->participants().size(), 2u);
                EXPECT_EQ(event->participants()[0], event->participants()[1]);
                EXPECT_EQ(event->locationId(), event->participants()[0]);
                const auto *stub = project.objectAs<Entity>(event->locationId());
                ASSERT_NE(stub, nullptr);
                EXPECT_EQ(stub->name(), u"Nell"_qs);
                EXPECT_TRUE(stub->categoryId().isNull());
            } },
        { "a named timeline that does not exist is made", { { u"timeline"_qs, u"Sea Log"_qs } },
            u"Created the event 'Landfall' at 1 Frostfall, Year 1251 AR."_qs,
            [](const Project &project, const TimelineEvent *event) {
                // The missing timeline is made from the name given, and the reply does not mention
                // it. The undo count checked in the loop shows that it belongs to the same step as
                // the event.
                const auto *timeline = project.objectAs<Timeline>(event->timelineId());
                ASSERT_NE(timeline, nullptr);
                EXPECT_EQ(timeline->title(), u"Sea Log"_qs);
            } },
        { "unknown participant", { { u"participants"_qs, QJsonArray { u"Nell"_qs } } },
            u"No entity named 'Nell' exists."_qs, {} },
        { "ambiguous participant even with stubs",
            { { u"participants"_qs, QJsonArray { u"Rook"_qs } }, { u"create_missing_entities"_qs, true } },
            u"'Rook' matches 2 entities; this tool cannot tell them apart -- rename one, or address it by a unique "
            "alias."_qs,
            {} },
        { "excluded participant even with stubs",
            { { u"participants"_qs, QJsonArray { u"shade"_qs } }, { u"create_missing_entities"_qs, true } },
            u"'shade' is excluded from AI and cannot be used here."_qs, {} },
        { "a bad location after stubs leaves nothing",
            { { u"participants"_qs, QJsonArray { u"Nell"_qs, u"Odo"_qs } }, { u"location"_qs, u"Rook"_qs },
                { u"create_missing_entities"_qs, true } },
            u"'Rook' matches 2 entities; this tool cannot tell them apart -- rename one, or address it by a unique "
            "alias."_qs,
            {} },
        { "participants of the wrong type", { { u"participants"_qs, u"Aria"_qs } },
            u"\"participants\" must be an array of entity names."_qs, {} },
        { "an excluded timeline", { { u"timeline"_qs, u"annex"_qs } },
            u"'annex' is excluded from AI and cannot be changed."_qs, {} },
        { "a locked timeline", { { u"timeline"_qs, u"Frozen"_qs } },
            u"'Frozen' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            "that."_qs,
            {} },
    };
    for (const CreateCase &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(addEventCast);
        // Taken before the call, so that a refused call can be shown to have written nothing to
        // disk.
        const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
        const qsizetype objects = qsizetype(p.project().objects().size());
        QJsonObject arguments = c.extra;
        arguments.insert(u"title"_qs, u"Landfall"_qs);
        arguments.insert(u"when"_qs, u"1251"_qs);
        const McpToolResult result = p.call(u"create_timeline_event"_qs, arguments);
        EXPECT_EQ(result.text, c.text);
        const TimelineEvent *event = eventTitled(p.project(), u"Landfall"_qs);
        if (c.check) {
            ASSERT_TRUE(result.ok);
            ASSERT_NE(event, nullptr);
            c.check(p.project(), event);
            // The event, its stubs and a new timeline must be undone together, so a successful row
            // leaves one step however many objects it made.
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
            EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: create timeline event"_qs);
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(event, nullptr);
            // Catches stubs or timelines left over from a call that failed halfway, which looking
            // for the event alone would miss.
            EXPECT_EQ(qsizetype(p.project().objects().size()), objects);
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
            EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
        }
    }
}

TEST(TimelineTools, CreateTimelineEventWithoutTimelinesMakesOne)
{
    // Only the calendar is set up, so there is no timeline the event could go to.
    McpProject p(useTimelineCalendar);
    const McpToolResult result = p.call(u"create_timeline_event"_qs, eventCall(u"1250"_qs));
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    // Exactly one: the tool has to supply a timeline for the event, and the event must point to
    // that one.
    EXPECT_EQ(countOf(p.project(), iw::core::content::ObjectKind::timeline), 1);
    const auto *timeline = p.project().objectAs<Timeline>(eventTitled(p.project(), u"Landfall"_qs)->timelineId());
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->title(), u"Timeline"_qs);
    // Undoing once has to take back both the event and the timeline made for it.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
}

TEST(TimelineTools, UpdateTimelineEventChangesOnlyTheKeysGiven)
{
    struct UpdateCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        // Gets the event as the setup made it and as the call left it, so a row can check what
        // stayed as well as what changed. It is left empty where a refusal is expected.
        std::function<void(const Project &, const TimelineEvent &before, const TimelineEvent *after)> check;
    };
    // The layer and the timeline are not among the keys that this tool lists as changeable, so an
    // update has to carry them over.
    const auto sameOtherwise = [](const TimelineEvent &before, const TimelineEvent &after) {
        EXPECT_EQ(after.layer(), before.layer());
        EXPECT_EQ(after.timelineId(), before.timelineId());
    };
    // A key left out means no change, while an empty value clears: "until", "location" and
    // "description" may be empty, as may the participant list. "when" and "new_title" may not,
    // since an event must have both. "create_missing_entities" alone is not a change and is
    // refused. The reply lists the changed fields in an order of its own, not in that of the
    // arguments.
    const UpdateCase cases[] = {
        { "when alone keeps the duration", { { u"event"_qs, u"coronation"_qs }, { u"when"_qs, 1251 } },
            u"Updated the event 'coronation' (date)."_qs,
            [&](const Project &project, const TimelineEvent &before, const TimelineEvent *after) {
                EXPECT_EQ(after->startMinute(), storyInstant(project, 1251, 1, 1));
                // The duration is what is stored, so moving the start moves the end along with it.
                EXPECT_EQ(after->durationMinutes(), 120);
                EXPECT_EQ(after->participants(), before.participants());
                sameOtherwise(before, *after);
            } },
        { "until alone measures from the current start",
            { { u"event"_qs, u"Coronation"_qs }, { u"until"_qs, u"2 Harvestmoon 1250"_qs } },
            u"Updated the event 'Coronation' (duration)."_qs,
            [](const Project &, const TimelineEvent &, const TimelineEvent *after) {
                // The start is 1 Harvestmoon and the new end 2 Harvestmoon, so the 120 minutes
                // become one day, 1440.
                EXPECT_EQ(after->durationMinutes(), 1440);
            } },
        { "until equal to the start", { { u"event"_qs, u"Coronation"_qs }, { u"until"_qs, u"Harvestmoon 1250"_qs } },
            u"Updated the event 'Coronation' (duration)."_qs,
            [](const Project &, const TimelineEvent &, const TimelineEvent *after) {
                // "Harvestmoon 1250" means the first of that month, which is the start itself. An
                // end equal to the start is allowed and gives 0; "1250" alone would be 1
                // Frostfall, 30 days too early, and is refused.
                EXPECT_EQ(after->durationMinutes(), 0);
            } },
        { "empty until, location and description clear",
            { { u"event"_qs, u"Coronation"_qs }, { u"until"_qs, u""_qs }, { u"location"_qs, u" "_qs },
                { u"description"_qs, u""_qs } },
            u"Updated the event 'Coronation' (duration, description, location)."_qs,
            [](const Project &, const TimelineEvent &, const TimelineEvent *after) {
                // Clearing the end leaves an event with a start only, which is stored as a
                // duration of 0.
                EXPECT_EQ(after->durationMinutes(), 0);
                EXPECT_TRUE(after->locationId().isNull());
                EXPECT_EQ(after->description(), QString());
            } },
        { "an empty participant list clears",
            { { u"event"_qs, u"Coronation"_qs }, { u"participants"_qs, QJsonArray() } },
            u"Updated the event 'Coronation' (participants)."_qs,
            [](const Project &, const TimelineEvent &, const TimelineEvent *after) {
                EXPECT_TRUE(after->participants().empty());
            } },
        { "a new title reports the old one",
            { { u"event"_qs, u" coronation"_qs }, { u"new_title"_qs, u"Crowning"_qs },
                { u"participants"_qs, QJsonArray { u"Wren"_qs } }, { u"create_missing_entities"_qs, u"yes"_qs } },
            u"Updated the event 'coronation' (title, participants). Created 1 new entity(ies) for missing "
            "participants: Wren."_qs,
            [](const Project &project, const TimelineEvent &, const TimelineEvent *after) {
                // The reply still names the event by the title it was asked for, trimmed, and not
                // by the new one. The flag is given as the text "yes" in this row and has to count
                // as true.
                EXPECT_EQ(after->title(), u"Crowning"_qs);
                ASSERT_EQ(after->participants().size(), 1u);
                EXPECT_EQ(project.objectAs<Entity>(after->participants()[0])->name(), u"Wren"_qs);
            } },
        { "participants as a text are refused",
            { { u"event"_qs, u"Coronation"_qs }, { u"participants"_qs, u"Aria"_qs } },
            u"\"participants\" must be an array of entity names."_qs, {} },
        { "a location given as an array is refused",
            { { u"event"_qs, u"Coronation"_qs }, { u"location"_qs, QJsonArray { u"Harbour"_qs } } },
            u"\"location\" must be a text."_qs, {} },
        { "an end before the start", { { u"event"_qs, u"Coronation"_qs }, { u"until"_qs, u"1250"_qs } },
            u"The end date '1250' is before the event's start."_qs, {} },
        { "an empty when", { { u"event"_qs, u"Coronation"_qs }, { u"when"_qs, u" "_qs } },
            u"The date '' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or "
            "\"1250\")."_qs,
            {} },
        { "an empty new title", { { u"event"_qs, u"Coronation"_qs }, { u"new_title"_qs, u""_qs } },
            u"\"new_title\" must not be empty."_qs, {} },
        { "nothing to change", { { u"event"_qs, u"Coronation"_qs }, { u"create_missing_entities"_qs, true } },
            u"Provide at least one of \"new_title\", \"when\", \"until\", \"description\", \"participants\", or "
            "\"location\"."_qs,
            {} },
        { "no event", { { u"when"_qs, u"1250"_qs } }, u"update_timeline_event needs \"event\" (the event's title)."_qs,
            {} },
        { "unknown event", { { u"event"_qs, u"Nothing"_qs }, { u"when"_qs, u"1250"_qs } },
            u"No timeline event titled 'Nothing' exists."_qs, {} },
        { "excluded event", { { u"event"_qs, u"whisper"_qs }, { u"when"_qs, u"1250"_qs } },
            u"'whisper' is excluded from AI and cannot be changed."_qs, {} },
        { "locked event", { { u"event"_qs, u"sealed"_qs }, { u"when"_qs, u"1250"_qs } },
            u"'Sealed' is locked. Only the person writing it can unlock it, from the app -- there is no tool for "
            "that."_qs,
            {} },
        { "two events of one title", { { u"event"_qs, u"DUEL"_qs }, { u"when"_qs, u"1250"_qs } },
            u"2 events are titled 'DUEL' (at 1 Harvestmoon, Year 1250 AR; 2 Harvestmoon, Year 1250 AR); retitle one "
            "so the title is unique, then retry."_qs,
            {} },
    };
    for (const UpdateCase &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(addEventCast);
        const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
        // A second project from the same setup serves as the untouched original, because the call
        // edits the event in place. The fixed ids make event 20 the same event in both.
        Project original;
        addEventCast(original);
        const auto *originalEvent = original.objectAs<TimelineEvent>(orderedId(20));
        const McpToolResult result = p.call(u"update_timeline_event"_qs, c.arguments);
        EXPECT_EQ(result.text, c.text);
        const auto *after = p.project().objectAs<TimelineEvent>(orderedId(20));
        if (c.check) {
            ASSERT_TRUE(result.ok);
            c.check(p.project(), *originalEvent, after);
            EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: update timeline event"_qs);
        } else {
            EXPECT_FALSE(result.ok);
            // Compares all fields at once, so a refused call that had already applied some of its
            // keys is caught. Rows that address another event rely on the undo count and the
            // folder comparison below.
            EXPECT_EQ(iw::core::timeline::TimelineEventFields::of(*after),
                iw::core::timeline::TimelineEventFields::of(*originalEvent));
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
            // Covers the whole project folder, so a change to an object other than event 20 shows
            // up here once it has been written.
            EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
        }
    }
}
