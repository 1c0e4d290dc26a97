/*
 * Runs goalProgress over a table of cases, each turned into a WritingGoal, a WritingLog and a
 * manuscript word count, and compares the whole resulting GoalProgress with an expected one. Dates
 * are offsets from one fixed day that is passed in as today, so the results do not depend on the
 * clock. PrintTo makes a failed comparison readable field by field.
 */
#include "app/document/goalprogress.h"
#include "core/writing/writinggoal.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

using namespace iw::app::document;
using iw::core::writing::WritingGoal;
using iw::core::writing::WritingLog;

namespace iw::app::document {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of GoalProgress; in the unnamed namespace below it would not be found and a failure would print
// raw bytes. A date that is not set prints as an empty string.
void PrintTo(const GoalProgress &p, std::ostream *out)
{
    *out << "{daily " << p.hasDailyTarget << ' ' << p.dailyTarget << ' ' << p.todayWords << ' ' << p.dailyFraction
         << ' ' << p.dailyReached << "; manuscript " << p.hasManuscriptTarget << ' ' << p.manuscriptTarget << ' '
         << p.manuscriptWords << ' ' << p.remainingWords << ' ' << p.manuscriptFraction << ' ' << p.manuscriptReached
         << "; average " << p.averagePerDay << "; projection " << p.hasProjection << ' '
         << p.projectedDate.toString(Qt::ISODate).toStdString() << "; deadline " << p.hasDeadline << ' '
         << p.deadline.toString(Qt::ISODate).toStdString() << ' ' << p.daysLeft << ' ' << p.wordsPerDayNeeded << ' '
         << p.onTrack << '}';
}
} // namespace iw::app::document

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();
const QDate kToday(2026, 3, 10);

// The offset is 64-bit because one case sets a deadline more days away than an int can hold.
QDate dayAt(qint64 offset)
{
    return kToday.addDays(offset);
}

// The average divides by 14 however many days have entries: two days of 70 words give 140 / 14 =
// 10. The window is today and the 13 days before it, so FourteenDayPace sums 1000 + 300 + 100 =
// 1400, or 100 a day, and its 10,000 remaining words are projected to take 100 days.
TEST(GoalProgress, Cases)
{
    struct Case
    {
        const char *name;
        int dailyTarget;
        int manuscriptTarget;
        // No value leaves the goal without a deadline, which differs from 0, a deadline today.
        std::optional<qint64> deadlineOffset; // days from today
        int manuscriptWords;
        // Offset 0 is today and negative ones lie in the past. A day listed twice would keep only
        // its last count, since the loop assigns the entries.
        std::vector<std::pair<int, int>> log; // day offset, words
        // Fields left out of an initialiser keep their defaults and are part of the expectation.
        // PaceTooSlowForTheDeadline, for example, omits onTrack and so expects its default.
        GoalProgress expected;
    };
    // Words needed per day round up and divide by at least one day: 10,000 over 120 days is 83.3,
    // so 84; 1001 over 10 days is 101; with the deadline today or past the whole 1001 is due. A
    // projection of 100 days is on track for a deadline at 120 but not at 99. A finished
    // manuscript is projected for today, which still misses a deadline of yesterday. Fractions
    // stop at 1.0, as 750 of 500 words shows.
    const Case cases[] = {
        { "NoGoalStillAveragesTheLog", 0, 0, std::nullopt, 1234, { { 0, 70 }, { -1, 70 } },
            { .todayWords = 70, .manuscriptWords = 1234, .averagePerDay = 10.0 } },
        { "DailyTargetPassed", 500, 0, std::nullopt, 0, { { 0, 750 } },
            { .hasDailyTarget = true,
                .dailyTarget = 500,
                .todayWords = 750,
                .dailyFraction = 1.0,
                .dailyReached = true,
                .averagePerDay = 750.0 / 14 } },
        { "DailyTargetNotStarted", 500, 0, std::nullopt, 0, { { -1, 800 } },
            { .hasDailyTarget = true, .dailyTarget = 500, .averagePerDay = 800.0 / 14 } },
        { "DailyTargetHalfway", 500, 0, std::nullopt, 0, { { 0, 250 } },
            { .hasDailyTarget = true,
                .dailyTarget = 500,
                .todayWords = 250,
                .dailyFraction = 0.5,
                .averagePerDay = 250.0 / 14 } },
        { "ManuscriptReachedDeadlineToday", 0, 80'000, 0, 80'000, {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 80'000,
                .manuscriptWords = 80'000,
                .manuscriptFraction = 1.0,
                .manuscriptReached = true,
                .hasProjection = true,
                .projectedDate = kToday,
                .hasDeadline = true,
                .deadline = kToday,
                .onTrack = true } },
        { "ManuscriptReachedDeadlinePassed", 0, 80'000, -1, 90'000, {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 80'000,
                .manuscriptWords = 90'000,
                .manuscriptFraction = 1.0,
                .manuscriptReached = true,
                .hasProjection = true,
                .projectedDate = kToday,
                .hasDeadline = true,
                .deadline = dayAt(-1),
                .daysLeft = -1 } },
        // 1,400 words in the window, spread unevenly; the day before the
        // window and tomorrow do not count.
        { "FourteenDayPace", 0, 20'000, 120, 10'000,
            { { -14, 5000 }, { -13, 1000 }, { -5, 300 }, { 0, 100 }, { 1, 9000 } },
            { .todayWords = 100,
                .hasManuscriptTarget = true,
                .manuscriptTarget = 20'000,
                .manuscriptWords = 10'000,
                .remainingWords = 10'000,
                .manuscriptFraction = 0.5,
                .averagePerDay = 100.0,
                .hasProjection = true,
                .projectedDate = dayAt(100),
                .hasDeadline = true,
                .deadline = dayAt(120),
                .daysLeft = 120,
                .wordsPerDayNeeded = 84,
                .onTrack = true } },
        { "PaceTooSlowForTheDeadline", 0, 20'000, 99, 10'000, { { -3, 1400 } },
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 20'000,
                .manuscriptWords = 10'000,
                .remainingWords = 10'000,
                .manuscriptFraction = 0.5,
                .averagePerDay = 100.0,
                .hasProjection = true,
                .projectedDate = dayAt(100),
                .hasDeadline = true,
                .deadline = dayAt(99),
                .daysLeft = 99,
                .wordsPerDayNeeded = 102 } },
        { "NoPaceNoProjection", 0, 20'000, 5000, 0, { { -14, 900 }, { 1, 900 } },
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 20'000,
                .remainingWords = 20'000,
                .hasDeadline = true,
                .deadline = dayAt(5000),
                .daysLeft = 5000,
                .wordsPerDayNeeded = 4 } },
        { "DeadlineTenDaysAhead", 0, 2001, 10, 1000, {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 2001,
                .manuscriptWords = 1000,
                .remainingWords = 1001,
                .manuscriptFraction = 1000.0 / 2001,
                .hasDeadline = true,
                .deadline = dayAt(10),
                .daysLeft = 10,
                .wordsPerDayNeeded = 101 } },
        { "DeadlineToday", 0, 2001, 0, 1000, {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 2001,
                .manuscriptWords = 1000,
                .remainingWords = 1001,
                .manuscriptFraction = 1000.0 / 2001,
                .hasDeadline = true,
                .deadline = kToday,
                .wordsPerDayNeeded = 1001 } },
        { "DeadlinePassed", 0, 2001, -3, 1000, {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 2001,
                .manuscriptWords = 1000,
                .remainingWords = 1001,
                .manuscriptFraction = 1000.0 / 2001,
                .hasDeadline = true,
                .deadline = dayAt(-3),
                .daysLeft = -3,
                .wordsPerDayNeeded = 1001 } },
        // 1 word in 14 days leaves 28,000,000 days for 2,000,000 words.
        { "ProjectionTooFarAway", 0, 2'000'000, std::nullopt, 0, { { 0, 1 } },
            { .todayWords = 1,
                .hasManuscriptTarget = true,
                .manuscriptTarget = 2'000'000,
                .remainingWords = 2'000'000,
                .averagePerDay = 1.0 / 14 } },
        { "DeadlineWithoutManuscriptTarget", 300, 0, 7, 5000, {},
            { .hasDailyTarget = true,
                .dailyTarget = 300,
                .manuscriptWords = 5000,
                .hasDeadline = true,
                .deadline = dayAt(7),
                .daysLeft = 7 } },
        // Sums that leave the int range: fourteen full days, a target near the
        // top of the range with a deadline three days off, a deadline further
        // away than an int counts days, a negative word count.
        { "HugeLogEntries", 0, 0, std::nullopt, 0, { { -13, kMaxInt }, { -7, kMaxInt }, { 0, kMaxInt } },
            { .todayWords = kMaxInt, .averagePerDay = 3.0 * kMaxInt / 14 } },
        { "HugeTargetNearDeadline", 0, kMaxInt, 3, 0, {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = kMaxInt,
                .remainingWords = kMaxInt,
                .hasDeadline = true,
                .deadline = dayAt(3),
                .daysLeft = 3,
                .wordsPerDayNeeded = 715'827'883 } },
        { "DeadlineBeyondIntDays", 0, kMaxInt, qint64(kMaxInt) + 5, 0, {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = kMaxInt,
                .remainingWords = kMaxInt,
                .hasDeadline = true,
                .deadline = dayAt(qint64(kMaxInt) + 5),
                .daysLeft = kMaxInt,
                .wordsPerDayNeeded = 1 } },
        { "NegativeWordCount", 0, 1000, std::nullopt, std::numeric_limits<int>::min(), {},
            { .hasManuscriptTarget = true,
                .manuscriptTarget = 1000,
                .manuscriptWords = std::numeric_limits<int>::min(),
                .remainingWords = 1000 } },
    };
    // The last cases guard the arithmetic. Three days of kMaxInt words need a sum wider than int,
    // and so does rounding kMaxInt / 3 up to 715,827,883 if 2 is added before dividing. daysLeft
    // is capped at kMaxInt, and a negative word count leaves 1000 words to go rather than 1000
    // plus its size.
    for (const Case &c : cases) {
        WritingGoal goal;
        goal.setDailyWordTarget(c.dailyTarget);
        goal.setManuscriptWordTarget(c.manuscriptTarget);
        if (c.deadlineOffset)
            goal.setDeadline(dayAt(*c.deadlineOffset));
        WritingLog log;
        for (const auto &[offset, words] : c.log)
            log[dayAt(offset)] = words;
        // The manuscript count and the log are independent inputs: the log drives today's words
        // and the average, the count drives the remaining words and the manuscript fraction.
        const GoalProgress progress = goalProgress(goal, c.manuscriptWords, log, kToday);
        // Comparing the whole struct also catches a field that a case did not mean to change.
        EXPECT_EQ(progress, c.expected) << c.name;
    }
}

} // namespace
