// The timeline's operations as the window, the tools and scripts call them:
// each refusal pushes nothing, each change is one labelled step that undo
// takes back to the byte of the stored files.

#include "app/timeline/calendaroperations.h"
#include "app/timeline/continuityoperations.h"
#include "app/timeline/eventoperations.h"
#include "app/timeline/timelineoperations.h"
#include "app/timeline/timelinerecordoperations.h"
#include "app/timeline/timelineviewoperations.h"
#include "core/calendar/calendar.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"

#include "support/mcpworld.h"
#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>

namespace timelineoperationstest {
namespace {

using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::timeline::Timeline;
using iw::core::timeline::TimelineEvent;
using iw::test::refusalOf;
using namespace iw::app::timeline;

constexpr qint64 day = 24 * 60;

// A timeline "Saga" with the coloured "Battle" and its child "Siege", a
// second timeline "Elsewhere", a chapter dated on day 400, Aria in People,
// the era "Age of Ash", the marker "Now", the bookmark "Act One" and the rule
// "Aria lives".
struct Saga
{
    Project project;
    iw::core::undo::UndoStack stack;
    ContentId timeline;
    ContentId battle;
    ContentId siege;
    ContentId chapter;
    ContentId aria;

    Saga()
    {
        timeline = project.addObject(std::make_unique<Timeline>(ContentId::create(), QStringLiteral("Saga")))->id();
        project.addObject(std::make_unique<Timeline>(ContentId::create(), QStringLiteral("Elsewhere")));
        auto first = std::make_unique<TimelineEvent>(ContentId::create(), timeline, QStringLiteral("Battle"));
        first->setStartMinute(365 * day);
        first->setStyleColor(QStringLiteral("#00ff00"));
        first->setStyleLabel(QStringLiteral("war"));
        battle = project.addObject(std::move(first))->id();
        auto child = std::make_unique<TimelineEvent>(ContentId::create(), timeline, QStringLiteral("Siege"));
        child->setParentId(battle);
        siege = project.addObject(std::move(child))->id();
        auto document = std::make_unique<iw::core::document::Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Chapter One"));
        document->setSceneInstant(400 * day);
        chapter = project.addObject(std::move(document))->id();
        aria = iw::test::addEntity(
            project, iw::test::addCategory(project, QStringLiteral("People")), QStringLiteral("Aria"))
                   ->id();
        project.setTimelineEras({ { QStringLiteral("Age of Ash"), 0, 100 * day, QString() } });
        project.setTimelineMarkers({ { QStringLiteral("Now"), 50 * day, true } });
        project.setTimelineBookmarks({ { QStringLiteral("Act One"), 0, 10 * day } });
        iw::core::timeline::ContinuityRule rule;
        rule.id = QStringLiteral("5d1c1a7e-0000-4000-8000-000000000001");
        rule.name = QStringLiteral("Aria lives");
        rule.entityId = aria;
        rule.fieldKey = QStringLiteral("status");
        rule.value = QStringLiteral("alive");
        project.setContinuityRules({ rule });
    }

    int objectsOf(ContentId timelineId) const
    {
        int count = 0;
        for (const auto &[id, object] : project.objects()) {
            const auto *event = dynamic_cast<const TimelineEvent *>(object.get());
            count += event && event->timelineId() == timelineId ? 1 : 0;
        }
        return count;
    }

    const TimelineEvent &event(ContentId id) const { return *project.objectAs<TimelineEvent>(id); }
};

using Row = iw::test::OperationRow<Saga>;

void runSagaTable(const std::vector<Row> &rows)
{
    iw::test::runOperationTable<Saga>(rows, [] { return std::make_unique<Saga>(); });
}

iw::core::timeline::ContinuityRule ruleNamed(const QString &name, ContentId entity)
{
    iw::core::timeline::ContinuityRule rule;
    rule.name = name;
    rule.entityId = entity;
    rule.fieldKey = QStringLiteral("status");
    rule.value = QStringLiteral("dead");
    return rule;
}

TEST(TimelineOperations, TimelinesAreAddedRenamedDeletedAndGeneratedInOneStep)
{
    runSagaTable({
        { "add keeps the title as typed",
            [](Saga &s) { return refusalOf(addTimeline(s.project, s.stack, QStringLiteral(" North"))); },
            QStringLiteral("Add Timeline “ North”") },
        { "add a blank title", [](Saga &s) { return refusalOf(addTimeline(s.project, s.stack, QStringLiteral("  "))); },
            QString(), {}, QStringLiteral("A timeline needs a title.") },
        { "rename", [](Saga &s) { return refusalOf(renameTimeline(s.project, s.stack, s.timeline, u"Epic"_qs)); },
            QStringLiteral("Rename Timeline “Saga”"),
            [](const Saga &s) { EXPECT_EQ(s.project.objectAs<Timeline>(s.timeline)->title(), u"Epic"_qs); } },
        { "rename to its own title",
            [](Saga &s) { return refusalOf(renameTimeline(s.project, s.stack, s.timeline, u"Saga"_qs)); }, QString() },
        { "rename an event",
            [](Saga &s) { return refusalOf(renameTimeline(s.project, s.stack, s.battle, u"Epic"_qs)); }, QString(), {},
            QStringLiteral("The timeline is no longer in the project.") },
        { "delete takes its events along",
            [](Saga &s) { return refusalOf(deleteTimeline(s.project, s.stack, s.timeline)); },
            QStringLiteral("Delete Timeline “Saga”"),
            [](const Saga &s) {
                EXPECT_FALSE(s.project.contains(s.timeline));
                EXPECT_FALSE(s.project.contains(s.battle));
                EXPECT_FALSE(s.project.contains(s.siege));
            } },
        { "generate from the dated scenes",
            [](Saga &s) { return refusalOf(generateTimelineFromScenes(s.project, s.stack)); },
            QStringLiteral("Generate Timeline from Scenes"),
            [](const Saga &s) {
                int manuscripts = 0;
                for (const auto &[id, object] : s.project.objects()) {
                    const auto *timeline = dynamic_cast<const Timeline *>(object.get());
                    if (timeline && timeline->title() == u"Manuscript"_qs) {
                        ++manuscripts;
                        EXPECT_EQ(s.objectsOf(id), 1);
                    }
                }
                EXPECT_EQ(manuscripts, 1);
            } },
    });
}

TEST(TimelineOperations, GeneratingFromManyScenesIsStillOneStepAndNeedsADatedScene)
{
    Saga saga;
    for (int n = 2; n <= 5; ++n) {
        auto document = std::make_unique<iw::core::document::Document>(
            ContentId::create(), iw::core::document::DocumentKind::prose, QStringLiteral("Chapter %1").arg(n));
        document->setSceneInstant(400 * day + n);
        saga.project.addObject(std::move(document));
    }
    const auto before = iw::app::persistence::projectFiles(saga.project);
    const auto generated = generateTimelineFromScenes(saga.project, saga.stack);
    ASSERT_TRUE(generated);
    EXPECT_EQ(saga.objectsOf(*generated), 5);
    EXPECT_EQ(saga.stack.undoCount(), 1);
    saga.stack.undo();
    EXPECT_EQ(iw::app::persistence::projectFiles(saga.project), before);

    // Without a dated scene there is nothing to make the timeline of.
    for (const auto &[id, object] : saga.project.objects()) {
        if (auto *document = dynamic_cast<iw::core::document::Document *>(object.get()))
            document->setSceneInstant(std::nullopt);
    }
    const auto undated = iw::app::persistence::projectFiles(saga.project);
    EXPECT_EQ(refusalOf(generateTimelineFromScenes(saga.project, saga.stack)),
        QStringLiteral("No scenes have a date yet. Set a scene date in Document Info."));
    EXPECT_FALSE(saga.stack.canUndo());
    EXPECT_EQ(iw::app::persistence::projectFiles(saga.project), undated);
}

TEST(TimelineOperations, EventsAreDeletedDuplicatedColouredAndValuesRecorded)
{
    runSagaTable({
        { "delete keeps the child's link for undo",
            [](Saga &s) { return refusalOf(deleteTimelineEvent(s.project, s.stack, s.battle)); },
            QStringLiteral("Delete Event “Battle”"),
            [](const Saga &s) { EXPECT_EQ(s.event(s.siege).parentId(), s.battle); } },
        { "delete a timeline", [](Saga &s) { return refusalOf(deleteTimelineEvent(s.project, s.stack, s.timeline)); },
            QString(), {}, QStringLiteral("The event is no longer in the project.") },
        { "duplicate keeps every value",
            [](Saga &s) { return refusalOf(duplicateTimelineEvent(s.project, s.stack, s.battle)); },
            QStringLiteral("Duplicate Event “Battle”"),
            [](const Saga &s) {
                int copies = 0;
                for (const auto &[id, object] : s.project.objects()) {
                    const auto *event = dynamic_cast<const TimelineEvent *>(object.get());
                    if (event && event->title() == u"Battle (copy)"_qs) {
                        ++copies;
                        EXPECT_EQ(event->startMinute(), 365 * day);
                        EXPECT_EQ(event->styleColor(), u"#00ff00"_qs);
                    }
                }
                EXPECT_EQ(copies, 1);
            } },
        { "colour with a meaning",
            [](Saga &s) {
                return refusalOf(setTimelineEventStyle(s.project, s.stack, s.siege, u"#123456"_qs, u"hope"_qs));
            },
            QStringLiteral("Colour Event “Siege”"),
            [](const Saga &s) {
                EXPECT_EQ(s.event(s.siege).styleColor(), u"#123456"_qs);
                EXPECT_EQ(s.event(s.siege).styleLabel(), u"hope"_qs);
            } },
        { "clearing the colour clears the meaning",
            [](Saga &s) { return refusalOf(setTimelineEventStyle(s.project, s.stack, s.battle, {}, u"war"_qs)); },
            QStringLiteral("Clear Colour of Event “Battle”"),
            [](const Saga &s) { EXPECT_TRUE(s.event(s.battle).styleLabel().isEmpty()); } },
        { "the colour it has",
            [](Saga &s) {
                return refusalOf(setTimelineEventStyle(s.project, s.stack, s.battle, u"#00ff00"_qs, u"war"_qs));
            },
            QString() },
        { "no colour",
            [](Saga &s) { return refusalOf(setTimelineEventStyle(s.project, s.stack, s.battle, u"grassy"_qs, {})); },
            QString(), {}, QStringLiteral("“grassy” is not a colour.") },
        { "record a value",
            [](Saga &s) {
                return refusalOf(recordTimedValue(s.project, s.stack, s.aria, u"strength"_qs, 10 * day, u" 12.5 "_qs));
            },
            QStringLiteral("Record “strength” of “Aria”"),
            [](const Saga &s) {
                const auto &values = s.project.objectAs<iw::core::entity::Entity>(s.aria)->timedValues();
                ASSERT_EQ(values.size(), 1u);
                EXPECT_EQ(values[0].value, u"12.5"_qs);
            } },
        { "record no number",
            [](Saga &s) {
                return refusalOf(recordTimedValue(s.project, s.stack, s.aria, u"strength"_qs, 0, u"lots"_qs));
            },
            QString(), {}, QStringLiteral("\"lots\" is not a number.") },
        { "record on an event",
            [](Saga &s) {
                return refusalOf(recordTimedValue(s.project, s.stack, s.battle, u"strength"_qs, 0, u"1"_qs));
            },
            QString(), {}, QStringLiteral("The entity is no longer in the project.") },
    });
}

TEST(TimelineOperations, ErasMarkersAndRulesKeepTheirNamesApart)
{
    using iw::core::timeline::TimelineEra;
    runSagaTable({
        { "add an era",
            [](Saga &s) {
                return refusalOf(addTimelineEra(s.project, s.stack, { u"Iron Age"_qs, 100 * day, 200 * day, {} }));
            },
            QStringLiteral("Add Era “Iron Age”"),
            [](const Saga &s) { EXPECT_EQ(s.project.timelineEras().size(), 2u); } },
        { "add an era of a name taken in another case",
            [](Saga &s) {
                return refusalOf(addTimelineEra(s.project, s.stack, { u" age of ash"_qs, 0, 0, {} }));
            },
            QString(), {}, QStringLiteral("An era named “age of ash” already exists.") },
        { "add an era that ends before it begins",
            [](Saga &s) {
                return refusalOf(addTimelineEra(s.project, s.stack, { u"Dusk"_qs, 5, 4, {} }));
            },
            QString(), {}, QStringLiteral("The era “Dusk” ends before it begins.") },
        { "remove an era", [](Saga &s) { return refusalOf(removeTimelineEra(s.project, s.stack, 0)); },
            QStringLiteral("Remove Era “Age of Ash”") },
        { "remove past the end", [](Saga &s) { return refusalOf(removeTimelineEra(s.project, s.stack, 1)); }, QString(),
            {}, QStringLiteral("The era is no longer in the project.") },
        { "rename an era",
            [](Saga &s) { return refusalOf(renameTimelineEra(s.project, s.stack, 0, u"Age of Embers"_qs)); },
            QStringLiteral("Rename Era “Age of Ash”") },
        { "edit the eras into two of one name",
            [](Saga &s) {
                std::vector<TimelineEra> eras = s.project.timelineEras();
                eras.push_back(eras.front());
                return refusalOf(setTimelineEras(s.project, s.stack, eras));
            },
            QString(), {}, QStringLiteral("Two eras are named “Age of Ash”; give each era a name of its own.") },
        { "edit the markers", [](Saga &s) { return refusalOf(setTimelineMarkers(s.project, s.stack, {})); },
            QStringLiteral("Edit Markers") },
        { "a marker without a name",
            [](Saga &s) {
                return refusalOf(setTimelineMarkers(s.project, s.stack, { { u" "_qs, 0, false } }));
            },
            QString(), {}, QStringLiteral("Every marker needs a name.") },
        { "add a rule",
            [](Saga &s) {
                return refusalOf(addContinuityRule(s.project, s.stack, ruleNamed(u"Aria falls"_qs, s.aria)));
            },
            QStringLiteral("Add Continuity Rule “Aria falls”"),
            [](const Saga &s) { EXPECT_FALSE(s.project.continuityRules().back().id.isEmpty()); } },
        { "add a rule of a taken name",
            [](Saga &s) {
                return refusalOf(addContinuityRule(s.project, s.stack, ruleNamed(u"ARIA LIVES"_qs, s.aria)));
            },
            QString(), {}, QStringLiteral("A continuity rule named “ARIA LIVES” already exists.") },
        { "add a rule without an entity",
            [](Saga &s) { return refusalOf(addContinuityRule(s.project, s.stack, ruleNamed(u"Who"_qs, {}))); },
            QString(), {}, QStringLiteral("A continuity rule needs an entity and a field.") },
        { "delete a rule in another case",
            [](Saga &s) { return refusalOf(deleteContinuityRule(s.project, s.stack, u"aria lives"_qs)); },
            QStringLiteral("Delete Continuity Rule “aria lives”"),
            [](const Saga &s) { EXPECT_TRUE(s.project.continuityRules().empty()); } },
        { "delete a rule no one made",
            [](Saga &s) { return refusalOf(deleteContinuityRule(s.project, s.stack, u"Mara lives"_qs)); }, QString(),
            {}, QStringLiteral("No continuity rule is named “Mara lives”.") },
    });
}

TEST(TimelineOperations, ViewPresetsBookmarksAndCalendarsChangeInOneStep)
{
    runSagaTable({
        { "change the view",
            [](Saga &s) {
                iw::core::timeline::TimelineViewSettings settings = s.project.timelineViewSettings();
                settings.ordinalMode = true;
                return refusalOf(setTimelineViewSettings(s.project, s.stack, settings));
            },
            QStringLiteral("Change Timeline View") },
        { "apply a built-in preset",
            [](Saga &s) { return refusalOf(applyTimelineViewPreset(s.project, s.stack, u"Research"_qs)); },
            QStringLiteral("Apply Timeline Preset “Research”"),
            [](const Saga &s) {
                EXPECT_EQ(s.project.timelineViewSettings().groupBy, iw::core::timeline::TimelineGroupBy::character);
            } },
        { "apply a preset no one saved",
            [](Saga &s) { return refusalOf(applyTimelineViewPreset(s.project, s.stack, u"research"_qs)); }, QString(),
            {}, QStringLiteral("No timeline preset is named “research”.") },
        { "save a preset", [](Saga &s) { return refusalOf(saveTimelineViewPreset(s.project, s.stack, u"Mine"_qs)); },
            QStringLiteral("Save Timeline Preset “Mine”") },
        { "save a preset without a name",
            [](Saga &s) { return refusalOf(saveTimelineViewPreset(s.project, s.stack, u" "_qs)); }, QString(), {},
            QStringLiteral("A timeline preset needs a name.") },
        { "add a bookmark",
            [](Saga &s) { return refusalOf(addTimelineBookmark(s.project, s.stack, u"Act Two"_qs, day, 2 * day)); },
            QStringLiteral("Add Bookmark “Act Two”") },
        { "add a bookmark that ends before it begins",
            [](Saga &s) { return refusalOf(addTimelineBookmark(s.project, s.stack, u"Act Two"_qs, 2 * day, day)); },
            QString(), {}, QStringLiteral("A bookmark's span cannot end before it begins.") },
        { "edit the bookmarks", [](Saga &s) { return refusalOf(setTimelineBookmarks(s.project, s.stack, {})); },
            QStringLiteral("Edit Bookmarks") },
        { "edit the calendar",
            [](Saga &s) {
                iw::core::calendar::Calendar calendar = s.project.calendar();
                std::vector<iw::core::calendar::CalendarMonth> months = calendar.months();
                months.front().name = u"Frostmonth"_qs;
                calendar.setMonths(months);
                return refusalOf(setCalendar(s.project, s.stack, calendar));
            },
            QStringLiteral("Edit Calendar"),
            [](const Saga &s) { EXPECT_EQ(s.project.calendar().months().front().name, u"Frostmonth"_qs); } },
        { "a calendar of two months of one name",
            [](Saga &s) {
                iw::core::calendar::Calendar calendar = s.project.calendar();
                calendar.setMonths({ { u"Frost"_qs, 30 }, { u"frost "_qs, 30 } });
                return refusalOf(setCalendar(s.project, s.stack, calendar));
            },
            QString(), {}, QStringLiteral("Every month needs a name of its own.") },
        { "a calendar without months",
            [](Saga &s) {
                iw::core::calendar::Calendar calendar = s.project.calendar();
                calendar.setMonths({});
                return refusalOf(setCalendar(s.project, s.stack, calendar));
            },
            QString(), {}, QStringLiteral("A calendar needs at least one month.") },
        { "add a reckoning",
            [](Saga &s) {
                return refusalOf(setReckonings(s.project, s.stack, { { u"Elven"_qs, s.project.calendar(), 60 } }));
            },
            QStringLiteral("Edit Reckonings") },
        { "a reckoning without months",
            [](Saga &s) {
                iw::core::calendar::Calendar empty;
                empty.setMonths({});
                return refusalOf(setReckonings(s.project, s.stack, { { u"Elven"_qs, empty, 0 } }));
            },
            QString(), {}, QStringLiteral("The reckoning “Elven” needs a calendar with at least one month.") },
    });
}

} // namespace
} // namespace timelineoperationstest
