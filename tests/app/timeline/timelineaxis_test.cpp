/*
 * Checks the time axis from its parts up to the whole: the ladder of tick steps, the length of a
 * step, the first tick in a range, the walk that lists ticks, their labels and widest samples, and
 * then the full choice of minor and major ticks. Most tests loop over a table of named cases, and
 * the name is printed on failure. Instants are minutes counted from the start of year 1, so minute
 * 0 is midnight on the first day and earlier times are negative. Expected dates go through the
 * calendar under test, while round offsets are written as minutes.
 */
#include "app/timeline/timelineaxis.h"
#include "timelinetestvalues.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <limits>

using namespace iw::app::timeline;
using iw::core::calendar::Calendar;
using iw::core::calendar::CalendarDate;
using iw::core::calendar::CalendarEra;
using iw::core::calendar::CalendarMonth;

namespace {

// Omitted parts fall back to the first month, first day and midnight, so at(calendar, 2) is the
// very start of year 2. Year 0 and negative years are valid arguments.
qint64 at(const Calendar &calendar, qint64 year, int month = 1, int day = 1, int hour = 0, int minute = 0)
{
    return calendar.toInstant(CalendarDate { year, month, day, hour, minute });
}

// Three months of ten days each: a 30-day year.
Calendar tenDayMonths()
{
    Calendar calendar;
    calendar.setMonths(
        { { QStringLiteral("Alpha"), 10 }, { QStringLiteral("Beta"), 10 }, { QStringLiteral("Gamma"), 10 } });
    return calendar;
}

// The expectations below fix how such a calendar counts: month and year both last one day, day
// numbers stay at 1, and the month name is empty.
Calendar withoutMonths()
{
    Calendar calendar;
    calendar.setMonths({});
    return calendar;
}

// One month as long as a year can be.
Calendar longestYear()
{
    Calendar calendar;
    // One such year is 2147483647 × 1440, about 3.09e12 minutes. That still fits in 64 bits, but a
    // few million of these years do not, which is what the saturation cases rely on.
    calendar.setMonths({ { QStringLiteral("Long"), std::numeric_limits<int>::max() } });
    return calendar;
}

// Gives every tick unit the same minimum distance in pixels, so the chosen step depends on the
// range and width and not on per-unit differences.
TickSpacing spacing(int minor, int major)
{
    TickSpacing s;
    s.minor.fill(minor);
    s.major.fill(major);
    return s;
}

// Reduces ticks to their instants in the order they were generated, so one vector comparison
// checks positions, order and count together.
std::vector<qint64> minutesOf(const std::vector<AxisTick> &ticks)
{
    std::vector<qint64> minutes;
    for (const AxisTick &tick : ticks)
        minutes.push_back(tick.minute);
    return minutes;
}

QStringList labelsOf(const std::vector<AxisTick> &ticks)
{
    QStringList labels;
    for (const AxisTick &tick : ticks)
        labels.append(tick.label);
    return labels;
}

} // namespace

// Other expectations depend on this order, because the axis takes an early step that is wide
// enough. Index 12 is where days give way to months and index 15 where months give way to years.
// The size is asserted first, since the indexed reads after it would be out of bounds on a shorter
// ladder.
TEST(TimelineAxis, StepLadder)
{
    const std::vector<TickStep> &ladder = tickStepLadder();
    ASSERT_EQ(ladder.size(), 39u);
    EXPECT_EQ(ladder.front(), (TickStep { TickUnit::minute, 1 }));
    EXPECT_EQ(ladder[12], (TickStep { TickUnit::month, 1 }));
    EXPECT_EQ(ladder[15], (TickStep { TickUnit::year, 1 }));
    EXPECT_EQ(ladder[36], (TickStep { TickUnit::year, 10'000'000 }));
    EXPECT_EQ(ladder.back(), (TickStep { TickUnit::year, 50'000'000 }));
}

TEST(TimelineAxis, ApproximateStepMinutes)
{
    struct Case
    {
        const char *name;
        Calendar calendar;
        TickStep step;
        qint64 expected;
    };
    // A month's length is the year divided by its month count in whole days: 365 / 12 gives 30, so
    // three months are 3 × 30 × 1440 = 129600 minutes. With no months the divisor and the year
    // both count as 1. Fifty million longest years would be about 1.5e20 minutes, beyond 64 bits,
    // so the result stays at maxMinute.
    const Case cases[] = {
        { "minutes", Calendar(), { TickUnit::minute, 5 }, 5 },
        { "hours", Calendar(), { TickUnit::hour, 3 }, 180 },
        { "days", Calendar(), { TickUnit::day, 2 }, 2880 },
        { "months of the default calendar", Calendar(), { TickUnit::month, 3 }, 3 * 30 * 1440 },
        { "years", Calendar(), { TickUnit::year, 10 }, 10 * 365 * 1440 },
        { "ten-day months", tenDayMonths(), { TickUnit::month, 1 }, 10 * 1440 },
        { "no months: one month a year of at least one day", withoutMonths(), { TickUnit::month, 1 }, 1440 },
        { "no months: years of at least one day", withoutMonths(), { TickUnit::year, 20 }, 20 * 1440 },
        { "longest years saturate instead of wrapping", longestYear(), { TickUnit::year, 50'000'000 }, maxMinute },
        { "longest months fit", longestYear(), { TickUnit::month, 6 },
            qint64(std::numeric_limits<int>::max()) * 6 * 1440 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(approximateStepMinutes(c.calendar, c.step), c.expected) << c.name;
}

TEST(TimelineAxis, FirstTickAtOrAfter)
{
    const Calendar calendar;
    struct Case
    {
        const char *name;
        qint64 minute;
        TickStep step;
        qint64 expected;
    };
    // Rounding goes towards later times on both sides of zero: 7 becomes 10, and -7 becomes -5,
    // not -10. An instant already on a tick is returned unchanged. Months count from the start of
    // the year, so quarters begin in months 1, 4, 7 and 10. Years align to multiples of the count,
    // so decades fall on -10, 0 and 20, not on 1 or 11. Near the upper limit the next multiple may
    // not be representable, and the result is maxMinute.
    const Case cases[] = {
        { "five minutes, up", 7, { TickUnit::minute, 5 }, 10 },
        { "five minutes, on a tick", 10, { TickUnit::minute, 5 }, 10 },
        { "five minutes, negative", -7, { TickUnit::minute, 5 }, -5 },
        { "three hours", 1, { TickUnit::hour, 3 }, 180 },
        { "three hours, negative", -181, { TickUnit::hour, 3 }, -180 },
        { "day, just before midnight of year 1", -1, { TickUnit::day, 1 }, 0 },
        { "quarter after 10 February", at(calendar, 1, 2, 10), { TickUnit::month, 3 }, at(calendar, 1, 4) },
        { "month start is its own tick", at(calendar, 2, 7), { TickUnit::month, 1 }, at(calendar, 2, 7) },
        { "decade", at(calendar, 15, 6), { TickUnit::year, 10 }, at(calendar, 20) },
        { "decade before year 1", at(calendar, -15, 6), { TickUnit::year, 10 }, at(calendar, -10) },
        { "decade start before year 1", at(calendar, -10), { TickUnit::year, 10 }, at(calendar, -10) },
        { "pinned at the top edge", maxMinute - 1, { TickUnit::minute, 5 }, maxMinute },
        { "count below 1 counts as 1", 7, { TickUnit::minute, 0 }, 7 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstTickAtOrAfter(calendar, c.minute, c.step), c.expected) << c.name;
}

TEST(TimelineAxis, GenerateTicks)
{
    const Calendar calendar;
    struct Case
    {
        const char *name;
        qint64 from;
        qint64 to;
        TickStep step;
        int maximum;
        std::vector<qint64> minutes;
        QStringList labels;
    };
    // The range includes its start and excludes its end: from 1 to 5 in five-minute steps the
    // first tick would be 5, so nothing is returned. In the last case the walk reaches maxMinute -
    // 2, and another five minutes would overflow, so it must stop there instead of wrapping to a
    // negative minute and running on.
    const Case cases[] = {
        { "years before year 1 align to multiples of the step", at(calendar, -25, 6), at(calendar, 16),
            { TickUnit::year, 10 }, 100, { at(calendar, -20), at(calendar, -10), at(calendar, 0), at(calendar, 10) },
            { "-20 CE", "-10 CE", "0 CE", "10 CE" } },
        { "quarters stop before the end", 0, at(calendar, 2), { TickUnit::month, 3 }, 100,
            { 0, at(calendar, 1, 4), at(calendar, 1, 7), at(calendar, 1, 10) },
            { "January", "April", "July", "October" } },
        { "maximum count", 0, 100 * 1440, { TickUnit::day, 1 }, 3, { 0, 1440, 2880 }, { "1", "2", "3" } },
        { "negative maximum gives nothing", 0, 100 * 1440, { TickUnit::day, 1 }, -4, {}, {} },
        { "first tick at the end gives nothing", 1, 5, { TickUnit::minute, 5 }, 10, {}, {} },
        { "the top edge ends the walk", maxMinute - 12, maxMinute, { TickUnit::minute, 5 }, 10,
            { maxMinute - 12, maxMinute - 7, maxMinute - 2 }, {} },
    };
    for (const Case &c : cases) {
        const std::vector<AxisTick> ticks = generateTicks(calendar, c.from, c.to, c.step, c.maximum);
        EXPECT_EQ(minutesOf(ticks), c.minutes) << c.name;
        // An empty label list means the labels are not compared. For the cases that yield no
        // ticks, the comparison of minutes already proves that.
        if (!c.labels.isEmpty()) {
            EXPECT_EQ(labelsOf(ticks), c.labels) << c.name;
        }
    }
}

TEST(TimelineAxis, TickLabels)
{
    Calendar percentMonth;
    // The name contains %3 on purpose. If the label were built by chained QString::arg calls, a
    // later call would treat the inserted name as a place marker and replace part of it.
    percentMonth.setMonths({ { QStringLiteral("M%3"), 30 } });
    const Calendar calendar;
    struct Case
    {
        const char *name;
        Calendar calendar;
        qint64 minute;
        TickUnit unit;
        const char16_t *minor;
        const char16_t *major;
    };
    const qint64 march5 = at(calendar, 3, 3, 5, 13, 7);
    // The minor label names the tick itself and the major label gives the larger context, so years
    // have an empty major label. Labels print the instant as given without rounding it, which is
    // why the hour unit still shows 13:07. Minute -1 reads as the last minute of year 0, since the
    // year count runs through zero. With an empty month name, the separating space remains in
    // front of the year.
    const Case cases[] = {
        { "minute", calendar, march5, TickUnit::minute, u"13:07", u"5 March 3 CE" },
        { "hour", calendar, march5, TickUnit::hour, u"13:07", u"5 March 3 CE" },
        { "day", calendar, march5, TickUnit::day, u"5", u"March 3 CE" },
        { "month", calendar, march5, TickUnit::month, u"March", u"3 CE" },
        { "year", calendar, march5, TickUnit::year, u"3 CE", u"" },
        { "the minute before year 1", calendar, -1, TickUnit::minute, u"23:59", u"31 December 0 CE" },
        { "year before year 1", calendar, at(calendar, -41, 2), TickUnit::year, u"-41 CE", u"" },
        { "a placeholder in a month name is not expanded", percentMonth, 0, TickUnit::minute, u"00:00", u"1 M%3 1 CE" },
        { "no months: empty month name", withoutMonths(), 0, TickUnit::month, u"", u"1 CE" },
        { "no months: day label", withoutMonths(), 90 * 1440, TickUnit::day, u"1", u" 1 CE" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(minorTickLabel(c.calendar, c.minute, c.unit), QString::fromUtf16(c.minor)) << c.name;
        EXPECT_EQ(majorTickLabel(c.calendar, c.minute, c.unit), QString::fromUtf16(c.major)) << c.name;
    }
}

// These strings are samples for measuring, not real dates: digits are written as zeros and the
// year carries a minus sign and four digits, to leave room for years before year 1.
TEST(TimelineAxis, WidestLabels)
{
    Calendar eras;
    // Both names have three letters, so the result shows that a tie keeps the first one.
    eras.setMonths({ { QStringLiteral("Abc"), 10 }, { QStringLiteral("Xyz"), 10 } });
    eras.setEraName(QStringLiteral("AD"));
    // The longest name wins among the eras and the calendar's own era name. "Before Dawn" has 11
    // characters against 3 for "Age" and 2 for "AD".
    eras.setEras(
        { CalendarEra { QStringLiteral("Age"), 1, false }, CalendarEra { QStringLiteral("Before Dawn"), -99, true } });
    Calendar bare = withoutMonths();
    // With no era text the year must stand alone, without a trailing space.
    bare.setEraName(QString());
    struct Case
    {
        const char *name;
        Calendar calendar;
        TickUnit unit;
        const char16_t *minor;
        const char16_t *major;
    };
    const Case cases[] = {
        { "minute", Calendar(), TickUnit::minute, u"00:00", u"00 September -0000 CE" },
        { "hour", Calendar(), TickUnit::hour, u"00:00", u"00 September -0000 CE" },
        { "day", Calendar(), TickUnit::day, u"00", u"September -0000 CE" },
        { "month", Calendar(), TickUnit::month, u"September", u"-0000 CE" },
        { "year", Calendar(), TickUnit::year, u"-0000 CE", u"" },
        { "longest era name; first of equally long months", eras, TickUnit::day, u"00", u"Abc -0000 Before Dawn" },
        { "no era names at all", bare, TickUnit::year, u"-0000", u"" },
        { "no months", bare, TickUnit::month, u"", u"-0000" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(widestMinorLabel(c.calendar, c.unit), QString::fromUtf16(c.minor)) << c.name;
        EXPECT_EQ(widestMajorLabel(c.calendar, c.unit), QString::fromUtf16(c.major)) << c.name;
    }
}

TEST(TimelineAxis, EmptyAxis)
{
    const Calendar calendar;
    struct Case
    {
        const char *name;
        qint64 from;
        qint64 to;
    };
    // An unusable range gives no ticks but still a valid step of one year, so a caller can read
    // the unit and count without a special case. The last two ranges go one minute beyond the
    // accepted limits.
    const Case cases[] = {
        { "zero range", 500, 500 },
        { "reversed range", 500, 100 },
        { "starts before the limit", -5'760'000'000'000'000'001, 0 },
        { "ends after the limit", 0, 5'760'000'000'000'000'001 },
    };
    for (const Case &c : cases) {
        const AxisTicks ticks = computeAxisTicks(calendar, c.from, c.to, 1000, spacing(50, 150));
        EXPECT_EQ(ticks.unit, TickUnit::year) << c.name;
        EXPECT_EQ(ticks.count, 1) << c.name;
        EXPECT_TRUE(ticks.minorTicks.empty()) << c.name;
        EXPECT_TRUE(ticks.majorTicks.empty()) << c.name;
    }
    // The limits themselves are accepted. Their distance is 1.152e19 minutes, more than a signed
    // 64-bit number holds, so the span cannot be computed as a plain qint64 difference.
    const AxisTicks atLimits
        = computeAxisTicks(calendar, -5'760'000'000'000'000'000, 5'760'000'000'000'000'000, 1000, spacing(50, 150));
    EXPECT_FALSE(atLimits.minorTicks.empty());
}

TEST(TimelineAxis, FiveMinuteStepWithHourContext)
{
    const Calendar calendar;
    TickSpacing s = spacing(50, 150);
    // 60 minutes on 1000 pixels: 1 minute is below 50 × 0.06, the hour clears 150 × 0.06.
    struct Case
    {
        const char *name;
        qint64 from;
        std::vector<AxisTick> majors;
    };
    // The major labels give the date, so they repeat the same text at different hours. From 655
    // the hour at 660 is 5 minutes away, within the 9 minutes that 150 pixels cover, so a label at
    // the start would collide with it and is left out. From 610 the next hour is 50 minutes away,
    // so the start gets its own label.
    const Case cases[] = {
        { "the hour within 9 minutes is the leading label", 655, { { 660, QStringLiteral("1 January 1 CE") } } },
        { "an hour on the left edge is its own label", 600, { { 600, QStringLiteral("1 January 1 CE") } } },
        { "otherwise a label at the range start", 610,
            { { 610, QStringLiteral("1 January 1 CE") }, { 660, QStringLiteral("1 January 1 CE") } } },
    };
    for (const Case &c : cases) {
        const AxisTicks ticks = computeAxisTicks(calendar, c.from, c.from + 60, 1000, s);
        EXPECT_EQ(ticks.unit, TickUnit::minute) << c.name;
        EXPECT_EQ(ticks.count, 5) << c.name;
        EXPECT_EQ(ticks.majorTicks, c.majors) << c.name;
    }
    // Minute 655 is 10:55 and is itself a tick. Minute 715, or 11:55, is the excluded end, which
    // leaves twelve labels.
    const AxisTicks ticks = computeAxisTicks(calendar, 655, 715, 1000, s);
    EXPECT_EQ(labelsOf(ticks.minorTicks),
        (QStringList { "10:55", "11:00", "11:05", "11:10", "11:15", "11:20", "11:25", "11:30", "11:35", "11:40",
            "11:45", "11:50" }));

    // A width of 0 or less counts as 1.
    const AxisTicks one = computeAxisTicks(calendar, 0, 60, 1, s);
    for (const int width : { 0, -7 }) {
        const AxisTicks narrow = computeAxisTicks(calendar, 0, 60, width, s);
        EXPECT_EQ(narrow.unit, one.unit);
        EXPECT_EQ(narrow.count, one.count);
        EXPECT_EQ(narrow.minorTicks, one.minorTicks);
        EXPECT_EQ(narrow.majorTicks, one.majorTicks);
    }
}

TEST(TimelineAxis, QuarterStepWithYearContext)
{
    const Calendar calendar;
    // The range is two years, about 730 days, so 60 pixels cover about 44 days. A month of 30 days
    // is too short and three months are enough. For the major ticks 100 pixels cover 73 days,
    // which a year clears.
    TickSpacing s = spacing(60, 100);
    const qint64 from = at(calendar, 1, 2, 15);
    const AxisTicks ticks = computeAxisTicks(calendar, from, at(calendar, 3, 2, 15), 1000, s);
    EXPECT_EQ(ticks.unit, TickUnit::month);
    EXPECT_EQ(ticks.count, 3);
    EXPECT_EQ(labelsOf(ticks.minorTicks),
        (QStringList { "April", "July", "October", "January", "April", "July", "October", "January" }));
    // The range begins in mid-February, and the next year start is far more than 73 days away, so
    // a label for the current year is placed at the range start itself.
    const std::vector<AxisTick> majors = { { from, QStringLiteral("1 CE") },
        { at(calendar, 2), QStringLiteral("2 CE") }, { at(calendar, 3), QStringLiteral("3 CE") } };
    EXPECT_EQ(ticks.majorTicks, majors);
}

TEST(TimelineAxis, OtherCalendars)
{
    // Ten-day months: a month is about 10 days, so a 10-day step has no
    // month ticks above it, and every tick falls on a month's first day.
    const AxisTicks tenDays = computeAxisTicks(tenDayMonths(), 0, 200'000, 1000, spacing(50, 150));
    EXPECT_EQ(tenDays.unit, TickUnit::day);
    EXPECT_EQ(tenDays.count, 10);
    EXPECT_TRUE(tenDays.majorTicks.empty());
    // At 200 minutes per pixel, 50 pixels need 10000 minutes, which 10 days or 14400 minutes
    // satisfy. Ticks 0 to 13 fit below 200000. The size is asserted because the next line reads
    // the second tick.
    ASSERT_EQ(tenDays.minorTicks.size(), 14u);
    EXPECT_EQ(tenDays.minorTicks[1].minute, 14'400);
    for (const AxisTick &tick : tenDays.minorTicks)
        EXPECT_EQ(tick.label, u"1");

    // Without months the calendar reads every day as day 1: the walk still
    // ends, and the month is not longer than the chosen day step.
    const AxisTicks bare = computeAxisTicks(withoutMonths(), 0, 100'000, 1000, spacing(50, 150));
    EXPECT_EQ(bare.unit, TickUnit::day);
    EXPECT_EQ(bare.count, 5);
    // At 100 minutes per pixel the minimum is 5000 minutes, so five days or 7200 minutes are
    // chosen. The ticks run from 0 to 13 × 7200 = 93600.
    EXPECT_EQ(bare.minorTicks.size(), 14u);
    EXPECT_TRUE(bare.majorTicks.empty());

    // Years before year 1 are labelled and spaced like any others.
    const Calendar calendar;
    // Seven years on 700 pixels give 100 pixels a year, enough for the minimum of 60. Year 4 is
    // the excluded end, and year ticks have no larger unit for major labels.
    const AxisTicks years = computeAxisTicks(calendar, at(calendar, -3), at(calendar, 4), 700, spacing(60, 120));
    EXPECT_EQ(years.unit, TickUnit::year);
    EXPECT_EQ(years.count, 1);
    EXPECT_EQ(labelsOf(years.minorTicks), (QStringList { "-3 CE", "-2 CE", "-1 CE", "0 CE", "1 CE", "2 CE", "3 CE" }));
    EXPECT_TRUE(years.majorTicks.empty());
}

TEST(TimelineAxis, CoarsestSteps)
{
    const Calendar calendar;
    // Nothing fits an enormous range on a narrow axis: the last step.
    const AxisTicks enormous
        = computeAxisTicks(calendar, -5'700'000'000'000'000'000, 5'700'000'000'000'000'000, 1, spacing(1000, 1000));
    EXPECT_EQ(enormous.unit, TickUnit::year);
    EXPECT_EQ(enormous.count, 50'000'000);
    // The range holds over 400,000 steps of this size, so the number of ticks must be bounded by
    // the axis width and not by the range.
    EXPECT_LE(enormous.minorTicks.size(), 2u);
    // Even at this scale ticks lie on exact year starts that are multiples of the step, not on an
    // approximate distance from the range start.
    for (const AxisTick &tick : enormous.minorTicks) {
        const CalendarDate date = calendar.fromInstant(tick.minute);
        EXPECT_EQ(date.year % 50'000'000, 0);
        EXPECT_EQ(date.month, 1);
        EXPECT_EQ(date.day, 1);
    }

    // Years of 2^31 − 1 days: 8e18 minutes per pixel needs 5,000,000-year
    // steps, whose length leaves the 64-bit range. Saturated it still fits;
    // wrapped it would turn negative and push the choice further along.
    const AxisTicks longYears
        = computeAxisTicks(longestYear(), -4'000'000'000'000'000'000, 4'000'000'000'000'000'000, 1, spacing(1, 1));
    EXPECT_EQ(longYears.unit, TickUnit::year);
    EXPECT_EQ(longYears.count, 5'000'000);
}

TEST(TimelineAxis, VisibleLabels)
{
    struct Case
    {
        const char *name;
        std::vector<LabelExtent> labels;
        int gap;
        std::vector<bool> expected;
    };
    // A label is shown when it starts at least the gap after the right edge of the last shown
    // label. In the first case the edge is 75 after the second label, so 70 is hidden. The label
    // at 82 passes 75 + 5, but would fail if the hidden label had moved the edge to 80. With the
    // gap of -3 taken as 0, the label at 14 stays hidden behind the edge at 15.
    const Case cases[] = {
        { "hidden labels do not move the edge", { { 0, 50 }, { 55, 20 }, { 70, 10 }, { 82, 5 }, { 100, 10 } }, 5,
            { true, true, false, true, true } },
        { "negative gap counts as 0", { { 0, 10 }, { 10, 5 }, { 14, 5 } }, -3, { true, true, false } },
        { "the first label is always shown", { { std::numeric_limits<int>::min(), 5 } }, 0, { true } },
        { "no labels", {}, 5, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(visibleLabels(c.labels, c.gap), c.expected) << c.name;
}
