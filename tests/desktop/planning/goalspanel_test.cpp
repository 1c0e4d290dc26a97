/*
 * Checks a GoalsPanel against the writing goal, the writing log and the undo stack of a test
 * project. Edits made through the widgets must reach the project as undo steps, while refresh()
 * only shows what is stored and must push nothing. The figures for today, pace, projection and
 * deadline come from a table of cases run by one parameterized test. Dates are counted from the
 * current day, so the expected texts are built at run time.
 */
#include "desktop/planning/goalspanel.h"

#include "core/undo/undostack.h"
#include "core/writing/writinggoal.h"
#include "support/planningproject.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace iw::desktop::planning {
namespace {

class Goals : public ::testing::Test
{
protected:
    Goals() { panel.setWorkspace(planning.workspace.get()); }

    // Writes straight into the project and so leaves the undo stack empty; a later step can only
    // come from the panel. The panel shows the goal after a refresh().
    void setGoal(int daily, int manuscript, QDate deadline = {})
    {
        core::writing::WritingGoal goal;
        goal.setDailyWordTarget(daily);
        goal.setManuscriptWordTarget(manuscript);
        goal.setDeadline(deadline);
        planning.project().writingGoal() = goal;
    }

    // Spreads the words evenly over the last 14 days, today included.
    void logRecent(int total)
    {
        // The first days take the remainder: 16 words give 2 today, 2 yesterday and 1 on the other
        // twelve days, while 7,000 give 500 each day.
        for (int day = 0; day < 14; ++day)
            planning.project().writingLog()[QDate::currentDate().addDays(-day)]
                = total / 14 + (day < total % 14 ? 1 : 0);
    }

    // The panel holds the workspace, so `planning` is declared first and is destroyed last.
    test::PlanningProject planning;
    GoalsPanel panel;
};

TEST_F(Goals, LeavingTheDailyFieldPushesOneStepAndAgainNothing)
{
    panel.show();
    panel.dailySpin()->setFocus();
    // The typed digits must replace what the field shows and not be added to it.
    panel.dailySpin()->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(panel.dailySpin(), QStringLiteral("500"));
    QTest::keyClick(panel.dailySpin(), Qt::Key_Return);
    EXPECT_EQ(planning.project().writingGoal().dailyWordTarget(), 500);
    EXPECT_EQ(planning.undoLabels(), QStringList { QStringLiteral("Set Writing Goal") });
    // The goal already holds 500, so committing again finds no change and the count stays at 1.
    panel.commitGoal();
    EXPECT_EQ(planning.undoLabels().size(), 1);
}

TEST_F(Goals, TheDeadlineBoxPushesTheShownDateAndUntickingRemovesIt)
{
    // The date three months ahead is only a proposal in the editor; ticking the box is what stores
    // it.
    EXPECT_EQ(panel.deadlineEdit()->date(), QDate::currentDate().addMonths(3));
    panel.deadlineCheck()->setChecked(true);
    EXPECT_EQ(planning.project().writingGoal().deadline(), QDate::currentDate().addMonths(3));
    panel.deadlineEdit()->setDate(QDate(2030, 1, 2));
    panel.deadlineEdit()->setDate(QDate(2030, 1, 3));
    EXPECT_EQ(planning.project().writingGoal().deadline(), QDate(2030, 1, 3));
    panel.deadlineCheck()->setChecked(false);
    EXPECT_FALSE(planning.project().writingGoal().hasDeadline());
    // Four steps: the tick, each of the two dates, and the untick. The two date changes are not
    // merged into one.
    EXPECT_EQ(planning.undoLabels().size(), 4);
}

TEST_F(Goals, ARefreshNeverPushes)
{
    // The values differ from what a new panel shows, so refresh() really changes the widgets, and
    // their change signals must not be taken for edits by the writer.
    setGoal(300, 50000, QDate(2031, 5, 6));
    panel.refresh();
    EXPECT_EQ(panel.dailySpin()->value(), 300);
    EXPECT_TRUE(panel.deadlineCheck()->isChecked());
    EXPECT_EQ(panel.deadlineEdit()->date(), QDate(2031, 5, 6));
    EXPECT_FALSE(planning.stack().canUndo());
}

// One row holds the project's state and then the exact label texts expected from it. The name
// becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct ProgressCase
{
    const char *name;
    int daily;
    int manuscript;
    int deadlineDays; // from today; 0 = none
    int manuscriptWords; // words of prose in the project
    int recentWords; // logged over the last 14 days
    int todayWords; // logged today (replaces that day's share)
    QString today;
    QString pace;
    QString projection;
    QString deadline;
    QString deadlineStyle;
};

class GoalProgressRows : public Goals, public ::testing::WithParamInterface<ProgressCase>
{ };

QString words(int count)
{
    QStringList list;
    for (int index = 0; index < count; ++index)
        list.append(QStringLiteral("word"));
    return list.join(u' ');
}

TEST_P(GoalProgressRows, ShowTheFigures)
{
    const ProgressCase &row = GetParam();
    setGoal(row.daily, row.manuscript, row.deadlineDays ? QDate::currentDate().addDays(row.deadlineDays) : QDate());
    if (row.manuscriptWords > 0)
        planning.addDocument(QStringLiteral("Chapter"), words(row.manuscriptWords));
    logRecent(row.recentWords);
    // A negative value keeps the share from logRecent; 0 or more overwrites it, so this has to
    // come after that call. With 700 today and nothing else the pace is 700 / 14 = 50 words a day.
    if (row.todayWords >= 0)
        planning.project().writingLog()[QDate::currentDate()] = row.todayWords;
    panel.refresh();
    EXPECT_EQ(panel.todayLabel()->text(), row.today);
    EXPECT_EQ(panel.paceLabel()->text(), row.pace);
    EXPECT_EQ(panel.projectionLabel()->text(), row.projection);
    EXPECT_EQ(panel.deadlineLabel()->text(), row.deadline);
    EXPECT_EQ(panel.deadlineLabel()->styleSheet(), row.deadlineStyle);
    EXPECT_FALSE(planning.stack().canUndo());
}

// These stand above the table because it copies them while the program starts, and objects in one
// source file are set up in order.
const QString green = QStringLiteral("color: #39d353;");
const QString amber = QStringLiteral("color: #e3b341;");
QString inDays(int days)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("d MMM yyyy"));
}

// Pace is the 14-day total divided by 14, so 7,000 words make 500 a day and 10,000 words take 20
// days. When behind, the need is rounded up: 1,000 words in 3 days are 334 a day. After the
// deadline the whole remainder is needed at once, and a target of 20 with 25 words written counts
// as reached.
const ProgressCase progressCases[] = {
    { "NoTargets", 0, 0, 0, 0, 0, -1, QStringLiteral("No daily target"), QStringLiteral("0 words/day"),
        QStringLiteral("Set a manuscript target"), QStringLiteral("No deadline"), QString() },
    { "DailyReached", 500, 0, 0, 0, 0, 700, QStringLiteral("700 / 500 words — reached"), QStringLiteral("50 words/day"),
        QStringLiteral("Set a manuscript target"), QStringLiteral("No deadline"), QString() },
    { "PaceProjectsTwentyDays", 0, 10000, 0, 0, 7000, -1, QStringLiteral("No daily target"),
        QStringLiteral("500 words/day"), inDays(20), QStringLiteral("No deadline"), QString() },
    { "NoRecentWriting", 0, 10000, 0, 0, 0, -1, QStringLiteral("No daily target"), QStringLiteral("0 words/day"),
        QStringLiteral("Not enough recent writing"), QStringLiteral("No deadline"), QString() },
    { "BehindByThreeDays", 0, 1000, 3, 0, 14, -1, QStringLiteral("No daily target"), QStringLiteral("1 words/day"),
        inDays(1000), QStringLiteral("Behind — need 334 words/day"), amber },
    { "DeadlinePassed", 0, 1000, -1, 0, 0, -1, QStringLiteral("No daily target"), QStringLiteral("0 words/day"),
        QStringLiteral("Not enough recent writing"), QStringLiteral("Behind — need 1000 words/day"), amber },
    { "TargetReachedIsOnTrack", 0, 20, 5, 25, 0, -1, QStringLiteral("No daily target"), QStringLiteral("0 words/day"),
        QStringLiteral("Target reached"), QStringLiteral("On track for %1").arg(inDays(5)), green },
    { "DeadlineWithoutManuscriptTarget", 0, 0, 9, 0, 0, -1, QStringLiteral("No daily target"),
        QStringLiteral("0 words/day"), QStringLiteral("Set a manuscript target"), inDays(9), QString() },
};

INSTANTIATE_TEST_SUITE_P(Rows, GoalProgressRows, ::testing::ValuesIn(progressCases),
    [](const ::testing::TestParamInfo<ProgressCase> &row) { return std::string(row.param.name); });

// QProgressBar ignores a value above its maximum, so the panel must cap the 700 words at 500
// itself for the bar to be full.
TEST_F(Goals, TheDailyBarIsFullWhenTheTargetIsPassed)
{
    setGoal(500, 0);
    planning.project().writingLog()[QDate::currentDate()] = 700;
    panel.refresh();
    EXPECT_EQ(panel.todayBar()->maximum(), 500);
    EXPECT_EQ(panel.todayBar()->value(), 500);
}

TEST(GoalsWithoutWorkspace, ShowNothingSet)
{
    GoalsPanel panel;
    EXPECT_EQ(panel.dailySpin()->text(), QStringLiteral("None"));
    EXPECT_EQ(panel.manuscriptLabel()->text(), QStringLiteral("No manuscript target"));
    EXPECT_EQ(panel.projectionLabel()->text(), QStringLiteral("Set a manuscript target"));
    // These calls need no expectation: with no project to write to, the commit simply has to
    // return.
    panel.dailySpin()->setValue(100);
    panel.commitGoal();
}

} // namespace
} // namespace iw::desktop::planning
