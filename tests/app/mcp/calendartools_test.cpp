/*
 * Checks the MCP tools that show and change a project's calendar, against a small calendar whose
 * lengths are easy to follow. Reading is compared with the full answer text, including how years
 * are rendered once named eras exist. Updating runs through a table in which a row either carries
 * a check of the changed calendar or expects the project to stay as it was; a change is undone
 * afterwards, so both kinds end in the same comparison with the calendar from before the call. Two
 * helpers build the JSON arguments and let rows pass values of the wrong kind.
 */
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/project/project.h"

#include "support/mcpproject.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <functional>

using iw::app::mcp::McpToolResult;
using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarEra;
using iw::core::project::Project;
using iw::test::McpProject;

namespace {

// Two short months, three weekdays, the label "AR" and no named eras.
void useSmallCalendar(Project &project)
{
    Calendar calendar;
    // The lengths add up to the 30 days per year that the reading test expects.
    calendar.setMonths({ { u"Thaw"_qs, 10 }, { u"Frost"_qs, 20 } });
    calendar.setWeekdays({ u"Sun"_qs, u"Moon"_qs, u"Star"_qs });
    calendar.setEraName(u"AR"_qs);
    project.setCalendar(calendar);
}

// Takes JSON values rather than a string and an int, so that a row can send a number as the name
// or a text as the days.
QJsonObject calendarMonth(const QJsonValue &name, const QJsonValue &days)
{
    return { { u"name"_qs, name }, { u"days"_qs, days } };
}

QJsonObject calendarEra(const QString &name, const QJsonValue &startYear, const QJsonValue &countsDown = {})
{
    QJsonObject era { { u"name"_qs, name }, { u"start_year"_qs, startYear } };
    // A default QJsonValue is null, which here means that the key is left out altogether. An
    // explicit false is not null and would be sent.
    if (!countsDown.isNull())
        era.insert(u"counts_down"_qs, countsDown);
    return era;
}

} // namespace

TEST(CalendarTools, ReadsTheCalendar)
{
    // An empty weekday list does not survive a save and load (the default
    // cycle comes back), so it is set on the open project.
    McpProject p(useSmallCalendar);
    Calendar bare = p.project().calendar();
    bare.setWeekdays({});
    bare.setEraName(QString());
    p.project().setCalendar(bare);
    // The extra argument shows that an unknown key is ignored rather than refused.
    EXPECT_EQ(p.call(u"get_calendar"_qs, { { u"ignored"_qs, true } }).text,
        u"Months (30 days per year):\n1. Thaw -- 10 days\n2. Frost -- 20 days\nWeekdays: (none)\nEra label: (none)"_qs);

    McpProject eras([](Project &project) {
        useSmallCalendar(project);
        Calendar calendar = project.calendar();
        // Given in the wrong order on purpose: the answer lists the era from -50 before the one
        // from 1.
        calendar.setEras({ { u"After"_qs, 1, false }, { QString(), -50, true } });
        project.setCalendar(calendar);
    });
    const Calendar &calendar = eras.project().calendar();
    // The example years are rendered by the calendar itself, so this checks that the tool passes
    // them on, not how they look. They cover three positions: year 1 starts After, year 0 lies in
    // the era from -50, and year -100 comes before both.
    EXPECT_EQ(eras.call(u"get_calendar"_qs).text,
        u"Months (30 days per year):\n1. Thaw -- 10 days\n2. Frost -- 20 days\nWeekdays: Sun, Moon, Star\n"
        "Era label: AR\nNamed eras (drive year rendering instead of the single label):\n"
        "- (unnamed) -- starts at year -50, counts down toward the next era\n- After -- starts at year 1\n"
        "Example renderings: year 1 -> %1; year 0 -> %2; year -100 -> %3"_qs.arg(
            calendar.formatYear(1), calendar.formatYear(0), calendar.formatYear(-100)));
}

TEST(CalendarTools, UpdatesTheGivenPartsOrRefusesTheWholeCall)
{
    struct CalendarCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        // Left empty when the call must change nothing, whether it is refused or finds the same
        // values already there. The loop below chooses its expectations by this.
        std::function<void(const Calendar &)> check; // on a change
    };
    // Its %1 takes the list of changed parts, in the tool's wording, such as "months, era label".
    const QString updated = u"Updated the calendar (%1). Stored instants are unchanged and now read in the new "
                            "calendar."_qs;
    const CalendarCase cases[] = {
        { "months and the era label",
            { { u"months"_qs, QJsonArray { calendarMonth(u" Seed "_qs, 12), calendarMonth(7, 3.0) } },
                { u"era_name"_qs, u"  "_qs } },
            updated.arg(u"months, era label"_qs),
            [](const Calendar &calendar) {
                // A failed ASSERT leaves only this lambda, which must return void for it; the loop
                // then carries on with the undo and the later rows.
                ASSERT_EQ(calendar.months().size(), 2u);
                EXPECT_EQ(calendar.months()[0].name, u"Seed"_qs);
                // The number 7 sent as a name becomes the text "7", while " Seed " merely loses
                // its outer spaces.
                EXPECT_EQ(calendar.months()[1].name, u"7"_qs);
                EXPECT_EQ(calendar.months()[1].days, 3);
                EXPECT_EQ(calendar.eraName(), QString());
                // The call did not mention weekdays, so the three from the small calendar must
                // still be there.
                EXPECT_EQ(calendar.weekdays().size(), 3u);
            } },
        { "weekdays with a number", { { u"weekdays"_qs, QJsonArray { u"One"_qs, 7 } }, { u"unread"_qs, 1 } },
            updated.arg(u"weekdays"_qs),
            [](const Calendar &calendar) {
                EXPECT_EQ(calendar.weekdays(), (std::vector<QString> { u"One"_qs, u"7"_qs }));
            } },
        { "eras sorted by start year, ties in given order",
            { { u"eras"_qs,
                QJsonArray { calendarEra(u"Late"_qs, 500), calendarEra(u"First"_qs, u"5"_qs, u"yes"_qs),
                    calendarEra(u"Half"_qs, 2.5), calendarEra(u"Early"_qs, -10, true) } } },
            updated.arg(u"named eras"_qs),
            [](const Calendar &calendar) {
                // The start year has to be given, but one that is no whole number reads as 0: the
                // text "5" and 2.5 both do. First and Half therefore tie and keep the order they
                // were sent in, between -10 and 500. The text "yes" counts as true, and a missing
                // counts_down as false.
                const std::vector<CalendarEra> expected { { u"Early"_qs, -10, true }, { u"First"_qs, 0, true },
                    { u"Half"_qs, 0, false }, { u"Late"_qs, 500, false } };
                EXPECT_EQ(calendar.eras(), expected);
            } },
        { "the same values again",
            { { u"months"_qs, QJsonArray { calendarMonth(u"Thaw"_qs, 10), calendarMonth(u"Frost"_qs, 20) } },
                { u"eras"_qs, QJsonArray() } },
            u"The calendar already matches; nothing changed."_qs, {} },
        { "nothing to change", { { u"unread"_qs, 1 } },
            u"Provide at least one of \"months\", \"weekdays\", \"era_name\", or \"eras\"."_qs, {} },
        { "a month's days as a text", { { u"months"_qs, QJsonArray { calendarMonth(u"Thaw"_qs, u"30"_qs) } } },
            u"Each month needs a non-empty \"name\" and \"days\" of at least 1."_qs, {} },
        { "no months", { { u"months"_qs, u"Thaw"_qs } },
            u"\"months\" must list at least one month -- a calendar with no months cannot express dates."_qs, {} },
        { "good months but a blank weekday",
            { { u"months"_qs, QJsonArray { calendarMonth(u"Seed"_qs, 12) } },
                { u"weekdays"_qs, QJsonArray { u"One"_qs, u" "_qs } } },
            u"Every weekday name must be non-empty."_qs, {} },
        { "no weekdays", { { u"weekdays"_qs, QJsonArray() } }, u"\"weekdays\" must list at least one weekday name."_qs,
            {} },
        { "an era without a name", { { u"eras"_qs, QJsonArray { calendarEra(u" "_qs, 1) } } },
            u"Each era needs a non-empty \"name\"."_qs, {} },
        { "an era without start_year", { { u"eras"_qs, QJsonArray { QJsonObject { { u"name"_qs, u"X"_qs } } } } },
            u"Each era needs an integer \"start_year\" (the absolute year it begins; year 1 is the epoch)."_qs, {} },
        { "eras given as no array", { { u"eras"_qs, u"none"_qs } },
            u"\"eras\" must be an array of era objects (pass [] to clear them)."_qs, {} },
    };
    for (const CalendarCase &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(useSmallCalendar);
        // A copy, as the project's own calendar changes under the call.
        const Calendar before = p.project().calendar();
        const iw::test::FolderBytes files = iw::test::readFolder(p.folder());
        const McpToolResult result = p.call(u"update_calendar"_qs, c.arguments);
        EXPECT_EQ(result.text, c.text);
        if (c.check) {
            ASSERT_TRUE(result.ok);
            c.check(p.project().calendar());
            // The step's title, which a desktop user sees in the undo list, tells that the change
            // came through MCP.
            EXPECT_EQ(p.workspace().undoStack().undoText(), u"MCP: update calendar"_qs);
            // Undone here so that the comparison below holds for changed rows too, and proves that
            // one undo restores every part the call set.
            ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
        }
        // For a refused row this shows that nothing was applied in part: with good months and a
        // blank weekday, the months must not have been replaced either.
        EXPECT_EQ(p.project().calendar(), before);
        if (!c.check) {
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
            // An empty list means that no file in the folder differs, so a call that changed
            // nothing did not save either.
            EXPECT_EQ(iw::test::changedPaths(files, iw::test::readFolder(p.folder())), QStringList());
        }
    }
}

// An empty array is a valid value for eras, unlike for weekdays, where it is refused. The table's
// row with empty eras starts from a calendar that has none, so clearing needs this project with
// one era set.
TEST(CalendarTools, EmptyErasClearTheNamedEras)
{
    McpProject p([](Project &project) {
        useSmallCalendar(project);
        Calendar calendar = project.calendar();
        calendar.setEras({ { u"After"_qs, 1, false } });
        project.setCalendar(calendar);
    });
    ASSERT_TRUE(p.call(u"update_calendar"_qs, { { u"eras"_qs, QJsonArray() } }).ok);
    EXPECT_TRUE(p.project().calendar().eras().empty());
}
