/*
 * Checks a panel that lists timeline conflicts and continuity rule violations and offers actions
 * on them. Tests build a project with the shared fixture, hand its workspace to the panel, wait
 * for the background check, then compare the list rows with conflicts(). The panel's stacked
 * widget tells the state: page 0 holds the findings, page 1 is the empty page and page 2 shows
 * while a check runs. User actions are observed through signals, so the tests need no window
 * around the panel.
 */
#include "desktop/timeline/timelineconflictpanel.h"

#include "core/timeline/timelinerecords.h"
#include "timeline/timelinefixture.h"

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

namespace {

using iw::app::timeline::TimelineConflict;
using iw::core::foundation::ContentId;
using iw::desktop::timeline::TimelineConflictPanel;

// The panel's checks run on a worker: waits for their result.
void waitForChecks(const TimelineConflictPanel &panel)
{
    // qWaitFor keeps processing events while it polls, which lets the worker's result reach the
    // panel. After 10 seconds it gives up, and the EXPECT records a failure without ending the
    // calling test.
    EXPECT_TRUE(QTest::qWaitFor([&panel] { return !panel.isChecking(); }, 10000));
}

// Separators have no useful text, so they become a dash; one string list comparison then covers
// both the entries and where the groups are split.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *action : actions)
        result << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return result;
}

class TimelineConflictPanelTest : public ::testing::Test, public iw::test::TimelineFixture
{
protected:
    // A participant in two places at once, and a rule Aria breaks.
    void makeConflicts()
    {
        // Feast runs from minute 0 to 120 and Duel from 60 to 180, so they overlap from 60 to 120.
        // Aria takes part in both, and the locations set below differ.
        first = addEvent(main, QStringLiteral("Feast"), 0, 120);
        second = addEvent(main, QStringLiteral("Duel"), 60, 120);
        const ContentId castle = iw::test::addEntity(
            project(), iw::test::addCategory(project(), QStringLiteral("Places")), QStringLiteral("Castle"))
                                     ->id();
        event(first).setParticipants({ aria });
        event(first).setLocationId(port);
        event(second).setParticipants({ aria });
        event(second).setLocationId(castle);
        // The fixture creates Aria without setting a "title" field, so a rule that asks for a
        // non-empty one is broken.
        iw::core::timeline::ContinuityRule rule;
        rule.id = QStringLiteral("r1");
        rule.entityId = aria;
        rule.fieldKey = QStringLiteral("title");
        rule.comparison = iw::core::timeline::ContinuityComparison::isNonEmpty;
        project().setContinuityRules({ rule });
    }

    ContentId first;
    ContentId second;
};

TEST_F(TimelineConflictPanelTest, WithoutAWorkspaceOrConflictsTheEmptyPageShows)
{
    TimelineConflictPanel panel;
    auto *stack = panel.findChild<QStackedWidget *>();
    EXPECT_EQ(stack->currentIndex(), 1);
    // The fixture's project has timelines and entities but no events or rules, so a finished check
    // finds nothing and the panel returns to page 1.
    panel.setWorkspace(workspace.get());
    waitForChecks(panel);
    EXPECT_EQ(stack->currentIndex(), 1);
    EXPECT_EQ(panel.list()->count(), 0);
}

TEST_F(TimelineConflictPanelTest, TimelineConflictsComeBeforeRuleViolationsAndActivationAsksForAFix)
{
    makeConflicts();
    TimelineConflictPanel panel;
    panel.setWorkspace(workspace.get());
    waitForChecks(panel);
    const std::vector<TimelineConflict> &conflicts = panel.conflicts();
    ASSERT_GE(conflicts.size(), 2u);
    // These are ASSERTs because the loop below dereferences item(i), which is null past the last
    // row.
    ASSERT_EQ(panel.list()->count(), static_cast<int>(conflicts.size()));
    for (size_t i = 0; i < conflicts.size(); ++i)
        EXPECT_EQ(panel.list()->item(static_cast<int>(i))->text(), conflicts[i].description);
    // The rule's violation names the entity and comes last.
    EXPECT_EQ(conflicts.back().objectIds, std::vector<ContentId> { aria });
    QSignalSpy fix(&panel, &TimelineConflictPanel::fixRequested);
    // Emitting the list's own signal stands for the user activating a row. The request carries the
    // first id of that row's conflict.
    Q_EMIT panel.list()->itemActivated(panel.list()->item(0));
    ASSERT_EQ(fix.count(), 1);
    EXPECT_EQ(fix.at(0).at(0).value<ContentId>(), conflicts.front().objectIds.front());

    // No wait follows, so the panel has to clear its rows and change page within this call.
    panel.setWorkspace(nullptr);
    EXPECT_EQ(panel.list()->count(), 0);
    EXPECT_EQ(panel.findChild<QStackedWidget *>()->currentIndex(), 1);
}

TEST_F(TimelineConflictPanelTest, TheMenuOffersOneJumpPerIdAndTheCommonEntries)
{
    makeConflicts();
    TimelineConflictPanel panel;
    panel.resize(400, 300);
    panel.setWorkspace(workspace.get());
    waitForChecks(panel);
    panel.show();
    const QPoint onFirstRow = panel.list()->visualItemRect(panel.list()->item(0)).center();
    QObject owner;
    const QList<QAction *> actions = panel.menuActionsAt(onFirstRow, &owner);
    const size_t ids = panel.conflicts().front().objectIds.size();
    QStringList expected;
    for (size_t i = 0; i < ids; ++i)
        expected << (ids < 2 ? QStringLiteral("Jump to Event") : QStringLiteral("Jump to Event %1").arg(i + 1));
    expected << QStringLiteral("Copy Description") << QStringLiteral("Suggest Fix with AI…") << QStringLiteral("—")
             << QStringLiteral("Re-check Timeline") << QStringLiteral("Manage Continuity Rules…");
    EXPECT_EQ(texts(actions), expected);

    // The jumps fill indexes 0 to ids - 1, so Copy Description sits at ids and the AI entry at ids
    // + 1. With two ids the indexes are 2 and 3.
    actions[static_cast<int>(ids)]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), panel.conflicts().front().description);
    QSignalSpy suggest(&panel, &TimelineConflictPanel::suggestFixRequested);
    actions[static_cast<int>(ids) + 1]->trigger();
    ASSERT_EQ(suggest.count(), 1);
    EXPECT_EQ(suggest.at(0).at(0).value<TimelineConflict>(), panel.conflicts().front());
    QSignalSpy manage(&panel, &TimelineConflictPanel::manageRulesRequested);
    actions.last()->trigger();
    EXPECT_EQ(manage.count(), 1);

    // A point two pixels above the viewport's bottom edge, below the few rows, so only the entries
    // that need no conflict are offered.
    const QPoint belowTheRows(5, panel.list()->viewport()->height() - 2);
    EXPECT_EQ(texts(panel.menuActionsAt(belowTheRows, &owner)),
        QStringList({ QStringLiteral("Re-check Timeline"), QStringLiteral("Manage Continuity Rules…") }));
}

// The checks run on a worker: meanwhile the panel says it is checking and
// lists nothing; a refresh before the result is back makes the result shown
// the newer check's, and the rules' findings come after the checks' in both.
TEST_F(TimelineConflictPanelTest, ThePanelShowsItIsCheckingAndThenOnlyTheLatestResult)
{
    TimelineConflictPanel panel;
    auto *stack = panel.findChild<QStackedWidget *>();
    QSignalSpy checked(&panel, &TimelineConflictPanel::checked);
    panel.setWorkspace(workspace.get());
    // Nothing has processed events since setWorkspace, so the checking state can be seen here.
    EXPECT_TRUE(panel.isChecking());
    EXPECT_EQ(stack->currentIndex(), 2);
    EXPECT_EQ(panel.list()->count(), 0);

    // The first check began on a project without events; the refresh is what has to bring in these
    // conflicts.
    makeConflicts();
    panel.refresh();
    waitForChecks(panel);
    // The worker of the first check may still post its result: it is dropped.
    QTest::qWait(50);
    // Two checks were started, but only the newer one may announce a result.
    EXPECT_EQ(checked.count(), 1);
    EXPECT_EQ(stack->currentIndex(), 0);
    ASSERT_GE(panel.conflicts().size(), 2u);
    EXPECT_EQ(panel.conflicts().back().objectIds, std::vector<ContentId> { aria });
    EXPECT_EQ(panel.list()->count(), static_cast<int>(panel.conflicts().size()));
}

} // namespace
