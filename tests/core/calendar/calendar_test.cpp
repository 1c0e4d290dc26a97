/*
 * Checks the conversion between a count of minutes and a calendar date, and the text made from it.
 * Instant 0 is the first minute of year 1, negative instants run back through year 0 into negative
 * years, and each calendar brings its own months and eras. The tests cover both directions, odd
 * month tables, the ends of the 64-bit range, where results pin instead of wrapping, and eras that
 * count up or down. A reckoning adds an offset on top: it shifts the instant first and then reads
 * it in its own calendar.
 */
#include "core/calendar/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

using namespace iw::core::calendar;

namespace {

constexpr std::int64_t minInstant = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t maxInstant = std::numeric_limits<std::int64_t>::max();
// Minutes in a day, the unit in which instants are written below.
constexpr std::int64_t day = 1440;

Calendar makeCalendar(std::vector<CalendarMonth> months, QString eraName = QStringLiteral("CE"))
{
    Calendar calendar;
    calendar.setMonths(std::move(months));
    calendar.setEraName(std::move(eraName));
    return calendar;
}

// A 30-day year with odd month lengths and an empty month in the middle.
Calendar oddCalendar()
{
    // The months start at day offsets 0, 10, 10 and 17 of the year. Hollow has no days, so it
    // shares its start with Bloom and no instant reads as a date in it.
    Calendar calendar = makeCalendar({ { QStringLiteral("Frost"), 10 }, { QStringLiteral("Hollow"), 0 },
                                         { QStringLiteral("Bloom"), 7 }, { QStringLiteral("Ash"), 13 } },
        QStringLiteral("AR"));
    calendar.setWeekdays({ QStringLiteral("Oneday"), QStringLiteral("Twoday"), QStringLiteral("Threeday") });
    return calendar;
}

} // namespace

TEST(Calendar, Defaults)
{
    const Calendar calendar;
    ASSERT_EQ(calendar.months().size(), 12u);
    EXPECT_EQ(calendar.months().front(), (CalendarMonth { QStringLiteral("January"), 31 }));
    EXPECT_EQ(calendar.months()[1], (CalendarMonth { QStringLiteral("February"), 28 }));
    EXPECT_EQ(calendar.months().back(), (CalendarMonth { QStringLiteral("December"), 31 }));
    EXPECT_EQ(calendar.daysPerYear(), 365);
    ASSERT_EQ(calendar.weekdays().size(), 7u);
    EXPECT_EQ(calendar.weekdays().front(), QStringLiteral("Monday"));
    EXPECT_EQ(calendar.weekdays().back(), QStringLiteral("Sunday"));
    EXPECT_EQ(calendar.eraName(), QStringLiteral("CE"));
    EXPECT_TRUE(calendar.eras().empty());
    EXPECT_EQ(calendar.months(), defaultMonths());
    EXPECT_EQ(calendar.weekdays(), defaultWeekdays());
}

TEST(Calendar, FormatsDefaultCalendarInstants)
{
    struct Row
    {
        const char *name;
        std::int64_t instant;
        const char *text;
    };
    // The time is shown only when it is not midnight. For thirdYearMarch, 789 days are two years
    // of 365 plus 59, and January and February use up those 59, which gives 1 March; 785 minutes
    // are 13:05.
    const Row rows[] = {
        { "epoch", 0, "1 January, Year 1 CE" },
        { "oneMinuteBeforeOne", 59, "1 January, Year 1 CE, 00:59" },
        { "secondDay", day, "2 January, Year 1 CE" },
        { "secondYear", 365 * day, "1 January, Year 2 CE" },
        { "thirdYearMarch", 789 * day + 785, "1 March, Year 3 CE, 13:05" },
        { "lastMinuteOfYearZero", -1, "31 December, Year 0 CE, 23:59" },
        { "lastDayOfYearZero", -day, "31 December, Year 0 CE" },
        { "dayBefore", -day - 1, "30 December, Year 0 CE, 23:59" },
        { "yearMinusOne", -365 * day - 1, "31 December, Year -1 CE, 23:59" },
    };
    const Calendar calendar;
    for (const Row &row : rows)
        EXPECT_EQ(calendar.formatInstant(row.instant), QString::fromUtf8(row.text)) << row.name;
}

// Instants across year boundaries and the year-1 boundary, both ways.
TEST(Calendar, ConvertsOddCalendarAcrossBoundaries)
{
    struct Row
    {
        const char *name;
        std::int64_t instant;
        CalendarDate date;
        const char *text;
    };
    // Instants before 0 must round down to the start of their day and year. For deepPast, year
    // -1000 starts at day -30030, so day -30012 is offset 18 in that year; Ash starts at offset
    // 17, which makes it 2 Ash, and the 61 extra minutes give 01:01.
    const Row rows[] = {
        { "epoch", 0, { 1, 1, 1, 0, 0 }, "1 Frost, Year 1 AR" },
        { "lastMinuteOfFrost", 10 * day - 1, { 1, 1, 10, 23, 59 }, "10 Frost, Year 1 AR, 23:59" },
        { "emptyMonthPassedOver", 10 * day, { 1, 3, 1, 0, 0 }, "1 Bloom, Year 1 AR" },
        { "firstOfAsh", 17 * day + 61, { 1, 4, 1, 1, 1 }, "1 Ash, Year 1 AR, 01:01" },
        { "lastMinuteOfYearOne", 30 * day - 1, { 1, 4, 13, 23, 59 }, "13 Ash, Year 1 AR, 23:59" },
        { "firstOfYearTwo", 30 * day, { 2, 1, 1, 0, 0 }, "1 Frost, Year 2 AR" },
        { "lastMinuteOfYearZero", -1, { 0, 4, 13, 23, 59 }, "13 Ash, Year 0 AR, 23:59" },
        { "lastDayOfYearZero", -day, { 0, 4, 13, 0, 0 }, "13 Ash, Year 0 AR" },
        { "firstOfYearZero", -30 * day, { 0, 1, 1, 0, 0 }, "1 Frost, Year 0 AR" },
        { "lastMinuteOfYearMinusOne", -30 * day - 1, { -1, 4, 13, 23, 59 }, "13 Ash, Year -1 AR, 23:59" },
        { "deepPast", -30012 * day + 61, { -1000, 4, 2, 1, 1 }, "2 Ash, Year -1000 AR, 01:01" },
        { "farFuture", 30000 * day + 17 * day + 12 * 60, { 1001, 4, 1, 12, 0 }, "1 Ash, Year 1001 AR, 12:00" },
    };
    const Calendar calendar = oddCalendar();
    ASSERT_EQ(calendar.daysPerYear(), 30);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(calendar.fromInstant(row.instant), row.date);
        EXPECT_EQ(calendar.toInstant(row.date), row.instant);
        EXPECT_EQ(calendar.formatInstant(row.instant), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(calendar.weekdays().size(), 3u);
}

// Out-of-range fields carry into the next unit and negative ones borrow.
TEST(Calendar, ToInstantCarriesAndBorrows)
{
    struct Row
    {
        const char *name;
        CalendarDate date;
        std::int64_t instant;
    };
    const Calendar odd = oddCalendar();
    // Days, hours and minutes are added as plain amounts, so they may run over or be negative. For
    // dayZeroBorrowsFromPreviousYear, year 2 starts at day 30 and day 0 lies one before it, giving
    // 29. Months differ: a number past the last adds each month once and no more, and zero or less
    // adds nothing.
    const Row rows[] = {
        { "day11OfFrostIsFirstOfBloom", { 1, 1, 11, 0, 0 }, 10 * day },
        { "emptyMonthStartsWhereNextDoes", { 1, 2, 1, 0, 0 }, 10 * day },
        { "monthPastLastIsNextYear", { 1, 5, 1, 0, 0 }, 30 * day },
        { "hugeMonthCountsEveryMonthOnce", { 1, std::numeric_limits<int>::max(), 1, 0, 0 }, 30 * day },
        { "monthZeroAddsNothing", { 1, 0, 1, 0, 0 }, 0 },
        { "negativeMonthAddsNothing", { 1, -7, 1, 0, 0 }, 0 },
        { "dayZeroBorrowsFromPreviousYear", { 2, 1, 0, 0, 0 }, 29 * day },
        { "hour24IsNextDay", { 1, 1, 1, 24, 0 }, day },
        { "negativeMinuteBorrows", { 1, 1, 1, 0, -1 }, -1 },
        { "negativeHourBorrows", { 1, 1, 1, -25, 0 }, -25 * 60 },
    };
    for (const Row &row : rows)
        EXPECT_EQ(odd.toInstant(row.date), row.instant) << row.name;

    const Calendar standard;
    EXPECT_EQ(standard.toInstant({ 1, 1, 1, 0, 0 }), 0);
    EXPECT_EQ(standard.toInstant({ 0, 12, 31, 23, 59 }), -1);
    EXPECT_EQ(standard.toInstant({ 1, 13, 1, 0, 0 }), 365 * day);
    EXPECT_EQ(standard.toInstant({ 1, 13, 1, 0, 0 }), standard.toInstant({ 2, 1, 1, 0, 0 }));
    // Day 32 of January lies 31 days after the first, and 31 times 1440 is 44640.
    EXPECT_EQ(standard.toInstant({ 1, 1, 32, 0, 0 }), 44640);
    EXPECT_EQ(standard.fromInstant(-1), (CalendarDate { 0, 12, 31, 23, 59 }));
}

TEST(Calendar, RoundTripsRandomInstants)
{
    struct Row
    {
        const char *name;
        Calendar calendar;
    };
    // The shortest and longest years put the most strain on the arithmetic: one day gives huge
    // year numbers, and the largest int gives huge day offsets within a year.
    const Row rows[] = {
        { "default", Calendar() },
        { "odd", oddCalendar() },
        { "oneDayYear", makeCalendar({ { QStringLiteral("Only"), 1 } }) },
        { "longestYear", makeCalendar({ { QStringLiteral("Age"), std::numeric_limits<int>::max() } }) },
        { "nearlyLongest",
            makeCalendar(
                { { QStringLiteral("A"), 1 }, { QStringLiteral("B"), std::numeric_limits<int>::max() - 1 } }) },
    };
    // A fixed seed makes a failing instant come up again on the next run.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::int64_t> anywhere(minInstant, maxInstant);
    // Draws from the whole range almost never land near the epoch, so this second range covers
    // about 3800 default years on either side of it.
    std::uniform_int_distribution<std::int64_t> nearby(-2000000000LL, 2000000000LL);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::int64_t> instants;
        for (int i = 0; i < 2000; ++i)
            instants.push_back(anywhere(random));
        for (int i = 0; i < 2000; ++i)
            instants.push_back(nearby(random));
        // Both ends of the scale, where day starts lie outside the range.
        for (std::int64_t i = 0; i < 3000; ++i) {
            instants.push_back(minInstant + i);
            instants.push_back(maxInstant - i);
        }
        int failures = 0;
        for (std::int64_t instant : instants) {
            const CalendarDate date = row.calendar.fromInstant(instant);
            // The round trip alone would accept a date with fields that run over, because
            // toInstant carries them. This check demands a normal date as well.
            const bool inRange = date.month >= 1 && std::size_t(date.month) <= row.calendar.months().size()
                && date.day >= 1 && date.hour >= 0 && date.hour < 24 && date.minute >= 0 && date.minute < 60;
            if (row.calendar.toInstant(date) != instant || !inRange) {
                ADD_FAILURE() << "instant " << instant;
                // Gives up on a calendar after six failures to keep the output readable.
                if (++failures > 5)
                    break;
            }
        }
    }
}

// A date one minute beyond either end pins to that end instead of wrapping.
TEST(Calendar, ToInstantSaturatesAtTheEdges)
{
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();
    const std::int64_t yearMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t yearMin = std::numeric_limits<std::int64_t>::min();
    for (const Calendar &calendar : { Calendar(), oddCalendar(), makeCalendar({ { QStringLiteral("Only"), 1 } }) }) {
        CalendarDate last = calendar.fromInstant(maxInstant);
        EXPECT_EQ(calendar.toInstant(last), maxInstant);
        // The minute may become 60 in a general case, or just pass the end of the range as here;
        // either way the sum would exceed the largest instant by one.
        ++last.minute;
        EXPECT_EQ(calendar.toInstant(last), maxInstant);

        CalendarDate first = calendar.fromInstant(minInstant);
        EXPECT_EQ(calendar.toInstant(first), minInstant);
        --first.minute;
        EXPECT_EQ(calendar.toInstant(first), minInstant);

        EXPECT_EQ(calendar.toInstant({ yearMax, 1, 1, 0, 0 }), maxInstant);
        EXPECT_EQ(calendar.toInstant({ yearMin, 1, 1, 0, 0 }), minInstant);
        // All fields at their extremes would overflow if they were simply added up one after
        // another.
        EXPECT_EQ(calendar.toInstant({ yearMax, intMax, intMax, intMax, intMax }), maxInstant);
        EXPECT_EQ(calendar.toInstant({ yearMin, intMin, intMin, intMin, intMin }), minInstant);
        // Far years pulled back by huge negative fields are still beyond the range.
        EXPECT_EQ(calendar.toInstant({ yearMax, intMin, intMin, intMin, intMin }), maxInstant);
    }
    // With a year of no days the year count does not matter.
    const Calendar empty = makeCalendar({});
    EXPECT_EQ(empty.toInstant({ yearMin, 1, 1, 0, 0 }), 0);
    // The year adds nothing, so what remains is one day for day 2 plus 3 hours and 4 minutes,
    // which are 184 minutes.
    EXPECT_EQ(empty.toInstant({ yearMax, 1, 2, 3, 4 }), day + 184);
    EXPECT_EQ(empty.toInstant({ 1, 1, intMax, intMax, intMax }),
        (std::int64_t(intMax) - 1) * day + std::int64_t(intMax) * 60 + intMax);
}

TEST(Calendar, EdgeInstantsReadWithoutFault)
{
    struct Row
    {
        const char *name;
        Calendar calendar;
        const char *maxText;
        const char *minText;
    };
    // The clock reads 18:07 and 05:52 in every row because it does not depend on the months. A
    // year total of zero or less, such as -40 plus 5, leaves the date at the first day of year 1.
    // With a one-day year, the year number is simply the day count plus one.
    const Row rows[] = {
        { "default", Calendar(), "28 February, Year 17548272520653 CE, 18:07",
            "3 November, Year -17548272520652 CE, 05:52" },
        { "noMonths", makeCalendar({}), "1 1, Year 1 CE, 18:07", "1 1, Year 1 CE, 05:52" },
        { "zeroLengthMonths", makeCalendar({ { QStringLiteral("Void"), 0 }, { QStringLiteral("Null"), 0 } }, QString()),
            "1 Void, Year 1, 18:07", "1 Void, Year 1, 05:52" },
        { "negativeSum", makeCalendar({ { QStringLiteral("Back"), -40 }, { QStringLiteral("Fore"), 5 } }),
            "1 Back, Year 1 CE, 18:07", "1 Back, Year 1 CE, 05:52" },
        { "oneDayYear", makeCalendar({ { QStringLiteral("Only"), 1 } }), "1 Only, Year 6405119470038039 CE, 18:07",
            "1 Only, Year -6405119470038038 CE, 05:52" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.calendar.formatInstant(maxInstant), QString::fromUtf8(row.maxText));
        EXPECT_EQ(row.calendar.formatInstant(minInstant), QString::fromUtf8(row.minText));
    }
}

TEST(Calendar, DegenerateCalendars)
{
    const Calendar noMonths = makeCalendar({});
    EXPECT_EQ(noMonths.daysPerYear(), 0);
    // 3000 minutes are two days and two hours. Without days in the year the two days have nowhere
    // to go and are dropped, so just the time remains. The minute before 0 still reads as 23:59.
    EXPECT_EQ(noMonths.fromInstant(3000), (CalendarDate { 1, 1, 1, 2, 0 }));
    EXPECT_EQ(noMonths.fromInstant(-1), (CalendarDate { 1, 1, 1, 23, 59 }));
    EXPECT_EQ(noMonths.formatInstant(3000), QStringLiteral("1 1, Year 1 CE, 02:00"));

    const Calendar zeroMonth = makeCalendar({ { QStringLiteral("Long"), 0 } }, QString());
    EXPECT_EQ(zeroMonth.formatInstant(3000), QStringLiteral("1 Long, Year 1, 02:00"));

    const Calendar unnamed = makeCalendar({ { QString(), 3 } }, QString());
    // The empty month name is kept as it is, which leaves the blank before the comma.
    EXPECT_EQ(unnamed.formatInstant(day), QStringLiteral("2 , Year 1"));

    const int intMax = std::numeric_limits<int>::max();
    // The sum of the months is held between 0 and the largest int: two months of that length pin
    // to it, and 5 minus 9 gives 0.
    EXPECT_EQ(makeCalendar({ { QStringLiteral("A"), intMax }, { QStringLiteral("B"), intMax } }).daysPerYear(), intMax);
    EXPECT_EQ(makeCalendar({ { QStringLiteral("A"), 5 }, { QStringLiteral("B"), -9 } }).daysPerYear(), 0);

    // A negative month inside a positive year: the walk still lands in a month.
    const Calendar negative
        = makeCalendar({ { QStringLiteral("A"), -1 }, { QStringLiteral("B"), 1 }, { QStringLiteral("C"), 2 } });
    // A and B cancel out, so C starts at offset 0 and takes both days of the year.
    EXPECT_EQ(negative.daysPerYear(), 2);
    EXPECT_EQ(negative.fromInstant(0), (CalendarDate { 1, 3, 1, 0, 0 }));
    EXPECT_EQ(negative.fromInstant(day), (CalendarDate { 1, 3, 2, 0, 0 }));
}

TEST(Calendar, FormatsYearsWithEras)
{
    Calendar calendar;
    calendar.setEras({ { QStringLiteral("BF"), -1000, true }, { QStringLiteral("AF"), 1, false } });
    struct Row
    {
        std::int64_t year;
        const char *text;
    };
    // A descending era counts back from the start of the era after it, so year -5 is 1 minus -5,
    // or 6 BF, and there is no year 0 in the text. Years before the first era, such as -2000,
    // still use that era.
    const Row rows[]
        = { { -2000, "2001 BF" }, { -1000, "1001 BF" }, { -5, "6 BF" }, { 0, "1 BF" }, { 1, "1 AF" }, { 10, "10 AF" } };
    for (const Row &row : rows)
        EXPECT_EQ(calendar.formatYear(row.year), QString::fromUtf8(row.text)) << row.year;
    // Instants read through the eras, and the era label is not used.
    EXPECT_EQ(calendar.formatInstant(-1), QStringLiteral("31 December, Year 1 BF, 23:59"));

    Calendar forwardOnly;
    forwardOnly.setEras({ { QStringLiteral("AF"), 1, false } });
    // An ascending era gives the year minus its start plus one, and this is not cut off before the
    // start, so 0 and negative counts appear.
    EXPECT_EQ(forwardOnly.formatYear(0), QStringLiteral("0 AF"));
    EXPECT_EQ(forwardOnly.formatYear(-3), QStringLiteral("-3 AF"));

    Calendar downOnly;
    downOnly.setEras({ { QStringLiteral("BF"), -1000, true } });
    // With no later era to count towards, a descending era counts up from its own start: year 0
    // lies 1000 years after it and reads as 1001.
    EXPECT_EQ(downOnly.formatYear(-1000), QStringLiteral("1 BF"));
    EXPECT_EQ(downOnly.formatYear(0), QStringLiteral("1001 BF"));

    Calendar nameless;
    nameless.setEras({ { QString(), 100, false } });
    EXPECT_EQ(nameless.formatYear(150), QStringLiteral("51"));

    Calendar bare;
    bare.setEraName(QString());
    EXPECT_EQ(bare.formatYear(-4), QStringLiteral("-4"));
    EXPECT_EQ(Calendar().formatYear(1270), QStringLiteral("1270 CE"));
}

TEST(Calendar, SetErasSortsStably)
{
    Calendar calendar;
    // Two eras share start year 5. They must keep the order in which they were given, while Early
    // moves to the front.
    calendar.setEras({ { QStringLiteral("Late"), 5, false }, { QStringLiteral("Early"), 1, false },
        { QStringLiteral("Later"), 5, true } });
    ASSERT_EQ(calendar.eras().size(), 3u);
    EXPECT_EQ(calendar.eras()[0].name, QStringLiteral("Early"));
    EXPECT_EQ(calendar.eras()[1].name, QStringLiteral("Late"));
    EXPECT_EQ(calendar.eras()[2].name, QStringLiteral("Later"));
}

// Era arithmetic on start years from hand-edited files must not overflow.
TEST(Calendar, EraCountsAtTheEdgesSaturate)
{
    const std::int64_t yearMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t yearMin = std::numeric_limits<std::int64_t>::min();
    Calendar calendar;
    calendar.setEras({ { QStringLiteral("Down"), yearMin, true }, { QStringLiteral("Up"), yearMax, false } });
    // The distance between the two start years does not fit in 64 bits, so the count stops at the
    // largest value.
    EXPECT_EQ(calendar.formatYear(yearMin), QStringLiteral("9223372036854775807 Down"));
    EXPECT_EQ(calendar.formatYear(yearMax), QStringLiteral("1 Up"));

    Calendar forward;
    forward.setEras({ { QStringLiteral("Up"), yearMin, false } });
    EXPECT_EQ(forward.formatYear(yearMax), QStringLiteral("9223372036854775807 Up"));
    EXPECT_EQ(forward.formatYear(yearMin), QStringLiteral("1 Up"));

    Calendar late;
    late.setEras({ { QStringLiteral("Up"), yearMax, false } });
    // Here the count runs below the range and stops at the smallest value. Reading the earliest
    // instant through this era must pin in the same way.
    EXPECT_EQ(late.formatYear(yearMin), QStringLiteral("-9223372036854775808 Up"));
    EXPECT_EQ(late.formatInstant(minInstant), QStringLiteral("3 November, Year -9223372036854775808 Up, 05:52"));
}

TEST(Reckoning, ReadsInstantsInItsOwnCalendar)
{
    Reckoning shifted;
    EXPECT_TRUE(shifted.name.isEmpty());
    EXPECT_EQ(shifted.epochOffsetMinutes, 0);
    EXPECT_EQ(shifted.calendar, Calendar());
    // The offset is the instant at which this calendar's year 1 begins; it is subtracted before
    // reading, so 365 days become instant 0.
    shifted.epochOffsetMinutes = 365 * day;
    EXPECT_EQ(shifted.formatInstant(365 * day), QStringLiteral("1 January, Year 1 CE"));
    EXPECT_EQ(shifted.formatInstant(0), QStringLiteral("1 January, Year 0 CE"));

    Reckoning odd;
    odd.calendar = oddCalendar();
    // A negative offset moves the reading forward: 0 minus -30 days is day 30, the first day of
    // year 2 in a 30-day year.
    odd.epochOffsetMinutes = -30 * day;
    EXPECT_EQ(odd.formatInstant(0), QStringLiteral("1 Frost, Year 2 AR"));
}

TEST(Reckoning, ShiftSaturatesInsteadOfWrapping)
{
    Reckoning early;
    early.calendar = makeCalendar({ { QStringLiteral("Only"), 1 } }, QString());
    // Subtracting -10 from the largest instant would go past the end, so the reading must equal
    // that of the largest instant itself.
    early.epochOffsetMinutes = -10;
    EXPECT_EQ(early.formatInstant(maxInstant), early.calendar.formatInstant(maxInstant));
    EXPECT_EQ(early.formatInstant(maxInstant), QStringLiteral("1 Only, Year 6405119470038039, 18:07"));

    Reckoning late = early;
    late.epochOffsetMinutes = 10;
    EXPECT_EQ(late.formatInstant(minInstant), late.calendar.formatInstant(minInstant));

    Reckoning farthest = early;
    // Subtracting the smallest instant pins for the largest input, but for the smallest input the
    // two cancel out exactly and give 0.
    farthest.epochOffsetMinutes = minInstant;
    EXPECT_EQ(farthest.formatInstant(maxInstant), late.calendar.formatInstant(maxInstant));
    EXPECT_EQ(farthest.formatInstant(minInstant), late.calendar.formatInstant(0));
}
