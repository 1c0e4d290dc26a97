/*
 * Checks a timed writing sprint from its start to the summary line. Word totals go in through
 * setWordCount together with the id of their document, and the words written are the growth of
 * those totals, not the totals themselves. Time goes in through tick, called by hand once for each
 * second, so no test waits for the real timer. The table rows share one test that feeds a
 * baseline, sets duration and goal, starts, runs the row's own steps and stops the sprint if it is
 * still going. The results are read back from the panel's labels.
 */
#include "desktop/planning/sprintpanel.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace iw::desktop::planning {
namespace {

using core::foundation::ContentId;

// Minutes are whole sixties without padding, seconds take two digits: 65 is 1 × 60 + 5 and gives
// 1:05, not 1:5.
TEST(SprintClock, FormatsMinutesAndPaddedSeconds)
{
    EXPECT_EQ(SprintPanel::formatClock(900), QStringLiteral("15:00"));
    EXPECT_EQ(SprintPanel::formatClock(65), QStringLiteral("1:05"));
    EXPECT_EQ(SprintPanel::formatClock(0), QStringLiteral("0:00"));
}

// Only whether two feeds carry the same id matters, so the values may differ from run to run.
const ContentId first = ContentId::create();
const ContentId second = ContentId::create();

// One sprint with the settings made before it and the texts expected from it.
struct SprintCase
{
    const char *name;
    int minutes;
    // With 0 there is no goal, and the summary then ends after the words per minute.
    int goal;
    // Drives the sprint after the start: feeds counts, ticks, stops.
    std::function<void(SprintPanel &)> run;
    // Left empty, it is not checked. That suits a sprint that runs out by itself, whose status
    // line already reads "Ready" when run returns.
    QString status; // the status line just before the end
    QString summary;
};

void ticks(SprintPanel &panel, int count)
{
    for (int index = 0; index < count; ++index)
        panel.tick();
}

class SprintRows : public ::testing::TestWithParam<SprintCase>
{ };

TEST_P(SprintRows, SummariseTheWordsWritten)
{
    const SprintCase &row = GetParam();
    SprintPanel panel;
    // This feed is the baseline for every row: a later total of 130 in the same document means 30
    // words written.
    panel.setWordCount(100, first);
    panel.durationSpin()->setValue(row.minutes);
    panel.goalSpin()->setValue(row.goal);
    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.isRunning());
    EXPECT_TRUE(panel.timer()->isActive());
    // The duration is locked during the sprint and free again after it.
    EXPECT_FALSE(panel.durationSpin()->isEnabled());
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Stop"));
    row.run(panel);
    if (!row.status.isEmpty()) {
        EXPECT_EQ(panel.statusLabel()->text(), row.status);
    }
    // The one button both starts and stops. A sprint that has run out must not be clicked again,
    // or a new one would begin.
    if (panel.isRunning())
        QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.isRunning());
    EXPECT_FALSE(panel.timer()->isActive());
    EXPECT_EQ(panel.resultLabel()->text(), row.summary);
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("Ready"));
    EXPECT_EQ(panel.startButton()->text(), QStringLiteral("Start"));
    EXPECT_TRUE(panel.durationSpin()->isEnabled());
    // The clock goes back to the full duration, not to the time left: the sprint stopped after 90
    // seconds shows 5:00 again.
    EXPECT_EQ(panel.timeLabel()->text(), SprintPanel::formatClock(row.minutes * 60));
}

// The rate is words × 60 / seconds: 45 words in 90 seconds make 30 wpm. A sprint stopped before
// its first tick has 0 seconds and must give 0 wpm, not a division by zero.
const SprintCase sprintCases[] = {
    { "OneMinuteEndsAfterSixtyTicks", 1, 0,
        [](SprintPanel &panel) {
            panel.setWordCount(130, first);
            // After 59 of 60 ticks one second is left and the sprint still runs; the last tick
            // ends it without a click.
            ticks(panel, 59);
            EXPECT_TRUE(panel.isRunning());
            EXPECT_EQ(panel.timeLabel()->text(), QStringLiteral("0:01"));
            panel.tick();
        },
        {}, QStringLiteral("Sprint over: 30 words in 1:00 (30 wpm).") },
    { "StoppedAfterNinetySeconds", 5, 0,
        [](SprintPanel &panel) {
            panel.setWordCount(145, first);
            ticks(panel, 90);
        },
        QStringLiteral("45 words written"), QStringLiteral("Sprint over: 45 words in 1:30 (30 wpm).") },
    { "StoppedAtOnce", 5, 0, [](SprintPanel &) {}, {}, QStringLiteral("Sprint over: 0 words in 0:00 (0 wpm).") },
    { "GoalMissedByOne", 5, 100,
        [](SprintPanel &panel) {
            // 199 − 100 is 99, one short of the goal; the next row feeds 200 and shows that
            // reaching the goal exactly is enough.
            panel.setWordCount(199, first);
            ticks(panel, 60);
        },
        QStringLiteral("99 words written of 100"),
        QStringLiteral("Sprint over: 99 words in 1:00 (99 wpm). Goal not reached.") },
    { "GoalMet", 5, 100,
        [](SprintPanel &panel) {
            panel.setWordCount(200, first);
            ticks(panel, 60);
        },
        {}, QStringLiteral("Sprint over: 100 words in 1:00 (100 wpm). Goal met!") },
    { "DeletingNeverCountsBelowZero", 5, 0,
        [](SprintPanel &panel) {
            // The total falls 60 below the baseline, yet the count stays at 0 and does not become
            // −60.
            panel.setWordCount(40, first);
            ticks(panel, 60);
        },
        QStringLiteral("0 words written"), QStringLiteral("Sprint over: 0 words in 1:00 (0 wpm).") },
    { "SwitchingDocumentsBanksTheWords", 5, 0,
        [](SprintPanel &panel) {
            // The sum is 10 + 5 + 3 = 18. Neither the jump from 110 to 500 nor the fall from 110
            // to 90 counts, because each change of document sets a new baseline and keeps what was
            // written so far.
            panel.setWordCount(110, first); // 10 in the first
            panel.setWordCount(500, second); // the second counts from 500
            panel.setWordCount(505, second); // 5 there
            panel.setWordCount(90, first); // back: a new segment from 90
            panel.setWordCount(93, first); // 3 more
            ticks(panel, 60);
        },
        QStringLiteral("18 words written"), QStringLiteral("Sprint over: 18 words in 1:00 (18 wpm).") },
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, SprintRows, ::testing::ValuesIn(sprintCases),
    [](const ::testing::TestParamInfo<SprintCase> &row) { return std::string(row.param.name); });

TEST(SprintIdle, ChangingTheDurationLeavesTheClockAndAFeedBeforeTheStartCounts)
{
    SprintPanel panel;
    EXPECT_EQ(panel.timeLabel()->text(), QStringLiteral("15:00"));
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("Ready"));
    // A new duration does not touch the idle clock; it shows once the sprint starts, as 20 × 60
    // seconds.
    panel.durationSpin()->setValue(20);
    EXPECT_EQ(panel.timeLabel()->text(), QStringLiteral("15:00"));
    EXPECT_FALSE(panel.timer()->isActive());
    // Started before any count: the first document named is the baseline.
    panel.toggleSprint();
    EXPECT_EQ(panel.timeLabel()->text(), QStringLiteral("20:00"));
    panel.setWordCount(50, first);
    // 57 − 50 gives 7. Had the count started from zero, the line would say 57.
    panel.setWordCount(57, first);
    EXPECT_EQ(panel.statusLabel()->text(), QStringLiteral("7 words written"));
}

} // namespace
} // namespace iw::desktop::planning
