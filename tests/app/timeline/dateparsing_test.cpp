/*
 * Checks how dates and times of day are read out of free text under a calendar. A table runs
 * parseDate against a default Calendar; later tests give it other months and another era word,
 * feed the calendar's own formatted text back in, and push years to the edge of the minute range.
 * Refused text shows as std::nullopt from parseDate and as false from extractTimeOfDay, which also
 * edits its text argument in place.
 */
#include "app/timeline/dateparsing.h"

#include <gtest/gtest.h>

#include <optional>

using iw::app::timeline::extractTimeOfDay;
using iw::app::timeline::parseDate;
using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarDate;
using iw::core::calendar::CalendarMonth;

namespace {

struct DateTextCase
{
    const char *name;
    const char *text;
    // No value means the text must be refused.
    std::optional<CalendarDate> expected;
};

// Months and days count from 1, and the time defaults to midnight, so a bare year has to compare
// equal to the first minute of that year.
CalendarDate dateParseDate(qint64 year, int month, int day, int hour = 0, int minute = 0)
{
    return CalendarDate { year, month, day, hour, minute };
}

} // namespace

TEST(DateParsing, TextsUnderTheDefaultCalendar)
{
    const Calendar calendar;
    // Parts left out fall back to the first month, the first day and 00:00. A month may be
    // shortened only while one name fits: "Mar" can only be March, but "Ma" also begins May and is
    // refused.
    const DateTextCase cases[] = {
        { "bare year", "1042", dateParseDate(1042, 1, 1) },
        { "Year word", "Year 1042", dateParseDate(1042, 1, 1) },
        { "era name", "1042 CE", dateParseDate(1042, 1, 1) },
        { "era name any case", "year 1042 ce", dateParseDate(1042, 1, 1) },
        { "month then year", "March 1042", dateParseDate(1042, 3, 1) },
        { "year before month", "1042 March", std::nullopt },
        { "year not plain decimal", "March 042", std::nullopt },
        { "day month year", "12 March 1042", dateParseDate(1042, 3, 12) },
        { "month day comma year", "March 12, 1042", dateParseDate(1042, 3, 12) },
        { "month prefix", "12 Mar 1042", dateParseDate(1042, 3, 12) },
        { "ambiguous prefix", "Ma 1042", std::nullopt },
        { "day beyond month", "30 February 1042", std::nullopt },
        { "day zero", "0 March 1042", std::nullopt },
        { "time after", "12 March 1042 14:30", dateParseDate(1042, 3, 12, 14, 30) },
        { "time before", "14:30 12 March 1042", dateParseDate(1042, 3, 12, 14, 30) },
        { "hour 24", "12 March 1042 24:00", std::nullopt },
        { "minute 75", "12 March 1042 9:75", std::nullopt },
        { "one-digit hour", "12 March 1042 9:05", dateParseDate(1042, 3, 12, 9, 5) },
        { "negative year", "March -5", dateParseDate(-5, 3, 1) },
        { "two years", "1042 1043", std::nullopt },
        { "two month words", "March April 1042", std::nullopt },
        { "stray word", "the 12 March 1042", std::nullopt },
        { "number beyond a trillion", "1000000000001", std::nullopt },
        { "a trillion", "1000000000000", dateParseDate(1000000000000, 1, 1) },
        { "minus a trillion", "-1000000000000", dateParseDate(-1000000000000, 1, 1) },
        { "three numbers", "1 2 March 1042", std::nullopt },
        { "no number", "March", std::nullopt },
        { "empty", "   ", std::nullopt },
    };
    for (const DateTextCase &c : cases)
        EXPECT_EQ(parseDate(calendar, QString::fromUtf8(c.text)), c.expected) << c.name;
}

TEST(DateParsing, OwnMonthsAndEraWords)
{
    Calendar calendar;
    // A month's number is its place in this list, so Frostmoot is 1, Frost 2 and Thaw 3.
    calendar.setMonths({ { "Frostmoot", 30 }, { "Frost", 20 }, { "Thaw", 10 } });
    calendar.setEraName("AR");
    EXPECT_EQ(parseDate(calendar, "12 Frostmoot 1042"), dateParseDate(1042, 1, 12));
    // An exact name wins over being the prefix of a longer one.
    EXPECT_EQ(parseDate(calendar, "Frost 3, 1042, 14:30"), dateParseDate(1042, 2, 3, 14, 30));
    // "Fr" begins both Frostmoot and Frost and equals neither, so there is no single month to
    // choose.
    EXPECT_EQ(parseDate(calendar, "Fr 1042"), std::nullopt);
    // Day limits come from the calendar's own months: Frost has 20 days here, so day 21 is
    // refused.
    EXPECT_EQ(parseDate(calendar, "21 Frost 1042"), std::nullopt);
    EXPECT_EQ(parseDate(calendar, "1042 AR"), dateParseDate(1042, 1, 1));
    // The default era word means nothing to this calendar.
    EXPECT_EQ(parseDate(calendar, "1042 CE"), std::nullopt);
}

TEST(DateParsing, CalendarsOwnFormattingReadsBack)
{
    const Calendar calendar;
    // The dates cover an afternoon time, a one-digit year at midnight, the first day at one minute
    // past midnight, and a five-digit year.
    const CalendarDate dates[] = { dateParseDate(1042, 3, 12, 14, 30), dateParseDate(3, 12, 31),
        dateParseDate(1, 1, 1, 0, 1), dateParseDate(20000, 7, 4, 23, 59) };
    for (const CalendarDate &date : dates) {
        const QString text = calendar.formatInstant(calendar.toInstant(date));
        EXPECT_EQ(parseDate(calendar, text), date) << text.toStdString();
    }
}

TEST(DateParsing, NoValueWhenTheInstantWouldSaturate)
{
    // A year of 10^9 days: a year of a trillion lies far beyond the 64-bit
    // minute range, and toInstant would pin it to the edge.
    Calendar longYears;
    longYears.setMonths({ { "Age", 1'000'000'000 } });
    EXPECT_EQ(parseDate(longYears, "1000000000000"), std::nullopt);
    EXPECT_EQ(parseDate(longYears, "-1000000000000"), std::nullopt);
    // The same long year still works when the product fits: 1000 years of 1.44 * 10^12 minutes are
    // about 1.44 * 10^15.
    EXPECT_EQ(parseDate(longYears, "5 Age 1000"), dateParseDate(1000, 1, 5));
    // The default calendar holds a trillion years either way.
    EXPECT_TRUE(parseDate(Calendar(), "1000000000000").has_value());
}

TEST(DateParsing, ExtractTimeOfDay)
{
    QString text = "at 7:45 sharp";
    // -1 lies outside both ranges, so the checks below pass only if the call wrote both values.
    int hour = -1;
    int minute = -1;
    EXPECT_TRUE(extractTimeOfDay(text, hour, minute));
    // Only the time itself is cut out; the spaces on either side of it stay, which leaves two in a
    // row.
    EXPECT_EQ(text, "at  sharp");
    EXPECT_EQ(hour, 7);
    EXPECT_EQ(minute, 45);

    QString noTime = "12 March";
    hour = 3;
    // Text without a time still counts as success, and the text and hour are left as they were. A
    // caller must therefore set its defaults before the call.
    EXPECT_TRUE(extractTimeOfDay(noTime, hour, minute));
    EXPECT_EQ(noTime, "12 March");
    EXPECT_EQ(hour, 3);

    QString bad = "25:10";
    // Hour 25 is out of range, so the call fails and the hour keeps its earlier 3.
    EXPECT_FALSE(extractTimeOfDay(bad, hour, minute));
    EXPECT_EQ(hour, 3);
}
