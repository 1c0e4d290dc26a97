#include "app/persistence/calendarformat.h"

#include "core/project/project.h"
#include "core/timeline/timelinefixture.h"
#include "support/json.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace iw::app::persistence;
using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarEra;
using iw::core::calendar::CalendarMonth;
using iw::core::calendar::Reckoning;

namespace {

using iw::test::parseJsonObject;
using iw::test::throughJsonText;

Calendar calendarFrom(const char *json)
{
    Calendar calendar;
    readCalendar(calendar, parseJsonObject(json));
    return calendar;
}

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

} // namespace

TEST(CalendarFormat, WritesEveryKey)
{
    Calendar calendar;
    calendar.setMonths({ { QStringLiteral("Thaw"), 40 }, { QStringLiteral("Gap"), 0 } });
    calendar.setWeekdays({ QStringLiteral("Sun") });
    calendar.setEraName(QStringLiteral("AS"));
    calendar.setEras({ { QStringLiteral("Up"), int64Max, false }, { QStringLiteral("Down"), int64Min, true } });
    const QJsonObject expected = parseJsonObject(R"({
        "months": [{"name": "Thaw", "days": 40}, {"name": "Gap", "days": 0}],
        "weekdays": ["Sun"],
        "eraName": "AS",
        "eras": [{"name": "Down", "startYear": -9223372036854775808, "countsDown": true},
                 {"name": "Up", "startYear": 9223372036854775807, "countsDown": false}]})");
    EXPECT_EQ(calendarToJson(calendar), expected);
    EXPECT_EQ(throughJsonText(calendarToJson(calendar)), expected);

    Calendar empty;
    empty.setMonths({});
    empty.setWeekdays({});
    const QJsonObject written = calendarToJson(empty);
    EXPECT_EQ(written, parseJsonObject(R"({"months": [], "weekdays": [], "eraName": "CE", "eras": []})"));
}

TEST(CalendarFormat, RoundTripsThroughText)
{
    const Calendar calendar = iw::testing::fixtureCalendar();
    Calendar read;
    readCalendar(read, throughJsonText(calendarToJson(calendar)));
    EXPECT_EQ(read, calendar);

    Calendar edges;
    edges.setMonths({ { QString(), -5 }, { QStringLiteral("Big"), std::numeric_limits<int>::max() },
        { QStringLiteral("Small"), std::numeric_limits<int>::min() } });
    edges.setEraName(QString());
    edges.setEras({ { QString(), int64Min, true }, { QStringLiteral("Last"), int64Max, false } });
    Calendar readEdges;
    readCalendar(readEdges, throughJsonText(calendarToJson(edges)));
    EXPECT_EQ(readEdges, edges);

    // Empty lists come back as the defaults, the label as saved.
    Calendar bare;
    bare.setMonths({});
    bare.setWeekdays({});
    bare.setEraName(QStringLiteral("Bare"));
    Calendar readBare;
    readCalendar(readBare, throughJsonText(calendarToJson(bare)));
    EXPECT_EQ(readBare.months(), iw::core::calendar::defaultMonths());
    EXPECT_EQ(readBare.weekdays(), iw::core::calendar::defaultWeekdays());
    EXPECT_EQ(readBare.eraName(), QStringLiteral("Bare"));
}

TEST(CalendarFormat, ReadsDamagedObjects)
{
    struct Row
    {
        const char *name;
        const char *json;
        std::function<void(Calendar &)> expect; // applied to a default calendar
    };
    const Row rows[] = {
        { "emptyObject", "{}", [](Calendar &) {} },
        { "onlyEmptyMonths", R"({"months": []})", [](Calendar &c) { c.setEraName(QString()); } },
        { "monthsWithoutEraName", R"({"months": [{"name": "A", "days": 3}]})",
            [](Calendar &c) {
                c.setMonths({ { QStringLiteral("A"), 3 } });
                c.setEraName(QString());
            } },
        { "monthValues",
            R"({"eraName": "CE", "months": [{"name": "NoDays"}, {"name": "Half", "days": 30.5},
             {"name": "Whole", "days": 30.0}, {"name": "Huge", "days": 3000000000}, {"name": "Text", "days": "12"},
             5, {"days": -4}, {"name": 7, "days": null}]})",
            [](Calendar &c) {
                c.setMonths({ { QStringLiteral("NoDays"), 0 }, { QStringLiteral("Half"), 0 },
                    { QStringLiteral("Whole"), 30 }, { QStringLiteral("Huge"), 0 }, { QStringLiteral("Text"), 0 },
                    { QString(), 0 }, { QString(), -4 }, { QString(), 0 } });
            } },
        { "monthsNotAnArray", R"({"eraName": "X", "months": {"name": "A", "days": 3}})",
            [](Calendar &c) { c.setEraName(QStringLiteral("X")); } },
        { "weekdaysKeepEmptyAndNonStrings", R"({"eraName": "CE", "weekdays": ["Mon", 3, ""]})",
            [](Calendar &c) {
                c.setWeekdays({ QStringLiteral("Mon"), QString(), QString() });
            } },
        { "eraNameNotAString", R"({"eraName": 5})", [](Calendar &c) { c.setEraName(QString()); } },
        { "erasSortedStably",
            R"({"eraName": "CE", "eras": [{"name": "X", "startYear": 400}, {"name": "Y", "startYear": 1},
             {"name": "Z", "startYear": 400, "countsDown": true}, {"name": "NoStart"}]})",
            [](Calendar &c) {
                c.setEras({ { QStringLiteral("Y"), 1, false }, { QStringLiteral("NoStart"), 1, false },
                    { QStringLiteral("X"), 400, false }, { QStringLiteral("Z"), 400, true } });
            } },
        { "eraValues",
            R"({"eraName": "CE", "eras": [{"name": "Max", "startYear": 9223372036854775807},
             {"name": "Min", "startYear": -9223372036854775808}, {"name": "Beyond", "startYear": 1e19},
             {"name": "Fraction", "startYear": 2.5, "countsDown": "true"}, {"startYear": "7", "countsDown": 1},
             "era"]})",
            [](Calendar &c) {
                c.setEras({ { QStringLiteral("Max"), int64Max, false }, { QStringLiteral("Min"), int64Min, false },
                    { QStringLiteral("Beyond"), 1, false }, { QStringLiteral("Fraction"), 1, false },
                    { QString(), 1, false }, { QString(), 1, false } });
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Calendar expected;
        row.expect(expected);
        EXPECT_EQ(calendarFrom(row.json), expected);
    }
}

// A calendar with months but no "eraName" reads dates without a label.
TEST(CalendarFormat, MissingEraNameLeavesDatesBare)
{
    const Calendar calendar = calendarFrom(R"({"months": [{"name": "Long", "days": 10}]})");
    EXPECT_EQ(calendar.formatInstant(1440), QStringLiteral("2 Long, Year 1"));
}

TEST(CalendarFormat, ReckoningsRoundTrip)
{
    iw::core::project::Project project;
    iw::testing::populateTimelineProject(project);
    Reckoning edge;
    edge.epochOffsetMinutes = int64Min;
    std::vector<Reckoning> reckonings = project.reckonings();
    reckonings.push_back(edge);
    project.setReckonings(reckonings);

    const QJsonArray written = reckoningsToJson(project);
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[0].toObject().keys(),
        (QStringList { QStringLiteral("calendar"), QStringLiteral("epochOffsetMinutes"), QStringLiteral("name") }));
    const QJsonObject file = throughJsonText(QJsonObject { { QStringLiteral("reckonings"), written } });
    EXPECT_EQ(readReckonings(file), reckonings);

    iw::core::project::Project empty;
    EXPECT_EQ(reckoningsToJson(empty), QJsonArray());
}

TEST(CalendarFormat, ReadsDamagedReckonings)
{
    EXPECT_TRUE(readReckonings(QJsonObject()).empty());
    EXPECT_TRUE(readReckonings(parseJsonObject(R"({"reckonings": {}})")).empty());

    const std::vector<Reckoning> read = readReckonings(parseJsonObject(R"({"reckonings": [
        {},
        "not an object",
        {"name": "Moon", "epochOffsetMinutes": 1.5, "calendar": {"months": [{"name": "Tide", "days": 28}]}},
        {"name": 4, "epochOffsetMinutes": -9223372036854775808, "calendar": "default"},
        {"name": "Far", "epochOffsetMinutes": 9223372036854775807, "calendar": {}}
    ]})"));
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0], Reckoning());
    EXPECT_EQ(read[1], Reckoning());
    EXPECT_EQ(read[2].name, QStringLiteral("Moon"));
    EXPECT_EQ(read[2].epochOffsetMinutes, 0);
    EXPECT_EQ(read[2].formatInstant(0), QStringLiteral("1 Tide, Year 1"));
    EXPECT_EQ(read[3].name, QString());
    EXPECT_EQ(read[3].epochOffsetMinutes, int64Min);
    EXPECT_EQ(read[3].formatInstant(0), QStringLiteral("28 February, Year 17548272520653 CE, 18:07"));
    EXPECT_EQ(read[4].epochOffsetMinutes, int64Max);
    EXPECT_EQ(read[4].calendar, Calendar());
}
