/*
 * Checks the clamping and remaining-word arithmetic of a writing goal, and the free functions that
 * add words to a log, read a day's total and count a streak. The log cases fill a WritingLog
 * through recordWrittenWords and then query it. Dates are fixed and passed in, so results don't
 * depend on the day of the run.
 */
#include "core/writing/writinggoal.h"
#include "core/writing/writinglog.h"

#include <gtest/gtest.h>

using namespace iw::core::writing;

TEST(WritingGoal, TargetsAndRemainingWords)
{
    WritingGoal goal;
    EXPECT_FALSE(goal.hasDailyTarget());
    EXPECT_FALSE(goal.hasManuscriptTarget());
    EXPECT_FALSE(goal.hasDeadline());
    // With no manuscript target nothing remains, so the answer is 0 and not -100.
    EXPECT_EQ(goal.remainingWords(100), 0);

    goal.setDailyWordTarget(-1);
    EXPECT_EQ(goal.dailyWordTarget(), 0);
    EXPECT_FALSE(goal.hasDailyTarget());
    goal.setManuscriptWordTarget(-20);
    EXPECT_EQ(goal.manuscriptWordTarget(), 0);

    goal.setManuscriptWordTarget(10000);
    EXPECT_TRUE(goal.hasManuscriptTarget());
    EXPECT_EQ(goal.remainingWords(12000), 0);
    EXPECT_EQ(goal.remainingWords(2500), 7500);
    // Only the result is floored at 0; a negative count is subtracted as it is, 10000 - (-5) =
    // 10005.
    EXPECT_EQ(goal.remainingWords(-5), 10005);
    // February 2025 has 28 days, so this QDate is invalid and counts as no deadline.
    goal.setDeadline(QDate(2025, 2, 30));
    EXPECT_FALSE(goal.hasDeadline());
    goal.setDeadline(QDate(2025, 2, 28));
    EXPECT_TRUE(goal.hasDeadline());
}

TEST(WritingLog, RecordingSumsSaturatesAndSkipsNonPositive)
{
    WritingLog log;
    const QDate day(2024, 5, 1);
    recordWrittenWords(log, day, 0);
    recordWrittenWords(log, day, -5);
    EXPECT_TRUE(log.empty());
    recordWrittenWords(log, day, 300);
    recordWrittenWords(log, day, 200);
    EXPECT_EQ(wordsWrittenOn(log, day), 500);
    EXPECT_EQ(wordsWrittenOn(log, day.addDays(1)), 0);
    // 500 + 2 × 2000000000 exceeds the int maximum, so the total stops there instead of wrapping.
    recordWrittenWords(log, day, 2000000000);
    recordWrittenWords(log, day, 2000000000);
    EXPECT_EQ(wordsWrittenOn(log, day), 2147483647);
}

TEST(WritingLog, CurrentStreak)
{
    const QDate today(2024, 3, 1); // the day after a leap day
    struct Row
    {
        const char *name;
        std::vector<std::pair<int, int>> daysAgoAndWords;
        int expected;
    };
    // A run may end today or yesterday, but one that ended two days ago counts 0.
    const Row rows[] = {
        { "empty log", {}, 0 },
        { "yesterday and the day before, not today", { { 1, 500 }, { 2, 200 } }, 2 },
        { "today too", { { 0, 100 }, { 1, 500 }, { 2, 200 } }, 3 },
        { "only two days ago", { { 2, 100 } }, 0 },
        { "gap breaks the run", { { 0, 10 }, { 1, 10 }, { 3, 10 } }, 2 },
        { "across the leap day", { { 1, 1 }, { 2, 1 }, { 3, 1 } }, 3 },
    };
    for (const Row &row : rows) {
        WritingLog log;
        for (const auto &[daysAgo, words] : row.daysAgoAndWords)
            recordWrittenWords(log, today.addDays(-daysAgo), words);
        EXPECT_EQ(currentStreak(log, today), row.expected) << row.name;
    }
}
