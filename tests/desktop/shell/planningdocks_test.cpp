/*
 * Checks that the planning and research docks hold their panels, and that the panels follow the
 * project whether shown or hidden. One group of tests uses the sample window as its fixture
 * provides it; the other shows an empty window first and opens the project afterwards, so that
 * docks behind other tabs can be seen to wait. A submission typed into its panel becomes a task in
 * the project, and from there a card in the board's "Querying" column. The tests look at the
 * project as well as the panels, which tells a lost task from a stale view.
 */
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "core/writing/writinggoal.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/planning/agendapanel.h"
#include "desktop/planning/goalspanel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/planning/sprintpanel.h"
#include "desktop/planning/submissionspanel.h"
#include "desktop/planning/tasklistpanel.h"
#include "desktop/research/commentspanel.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/shell/mainwindow.h"
#include "support/samplewindow.h"
#include "support/windowfixture.h"

#include <DockWidget.h>

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iw::desktop::shell::MainWindow;

using PlanningDocksTest = iw::test::SampleWindowTest;

// Adds a submission through its own panel and follows it to the project and the board.
TEST_F(PlanningDocksTest, TheDocksHoldTheirPanelsAndATaskAddedInOneViewShowsInTheOthers)
{
    using namespace iw::desktop;
    // These checks come first because the code below uses the submissions and board pointers
    // without testing them again.
    ASSERT_NE(panel<planning::TaskListPanel>("Tasks"), nullptr);
    ASSERT_NE(panel<planning::KanbanBoard>("Board"), nullptr);
    ASSERT_NE(panel<planning::AgendaPanel>("Agenda"), nullptr);
    ASSERT_NE(panel<planning::GoalsPanel>("Goals"), nullptr);
    ASSERT_NE(panel<planning::SprintPanel>("Sprint"), nullptr);
    ASSERT_NE(panel<planning::SubmissionsPanel>("Submissions"), nullptr);
    ASSERT_NE(panel<research::SourcesPanel>("Sources"), nullptr);
    ASSERT_NE(panel<research::CommentsPanel>("Comments"), nullptr);

    auto *submissions = panel<planning::SubmissionsPanel>("Submissions");
    // Counted beforehand, so that submissions already in the sample project do not matter.
    const int before = submissions->submissionModel()->rowCount();
    submissions->submissionInput()->setText(QStringLiteral("Tidewater Press"));
    // Return in the input is what adds the submission; setting the text alone leaves it pending.
    QTest::keyClick(submissions->submissionInput(), Qt::Key_Return);
    // The board shows the new card in its column once the shell refreshed it.
    auto *board = panel<planning::KanbanBoard>("Board");
    board->boardCombo()->setCurrentText(QStringLiteral("Submissions"));
    const auto &project = window->workspace().project();
    const auto querying
        = iw::core::task::tasksInColumn(project, QStringLiteral("Submissions"), QStringLiteral("Querying"));
    // Exactly one task also means that the sample project has nothing of its own in "Querying",
    // which the row count of 1 below relies on.
    ASSERT_EQ(querying.size(), 1U);
    bool shown = false;
    // The column is found by its object name; a missing column leaves the flag false, as an empty
    // one does.
    for (QListView *view : board->columnViews())
        shown = shown || (view->objectName() == QStringLiteral("Querying") && view->model()->rowCount() == 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(submissions->submissionModel()->rowCount(), before + 1);
}

TEST_F(PlanningDocksTest, ADailyGoalStillBeingTypedIsCommittedBeforeASave)
{
    auto *goals = panel<iw::desktop::planning::GoalsPanel>("Goals");
    ASSERT_NE(goals, nullptr);
    // Set without the field's editingFinished: as though the writer were still typing.
    goals->dailySpin()->setValue(1234);
    window->commitPendingEdits();
    // Read from the project, not from the spin box, which would show 1234 even if nothing had been
    // committed.
    EXPECT_EQ(window->workspace().project().writingGoal().dailyWordTarget(), 1234);
}

// In a shown window the docks behind other tabs read nothing while the
// project opens, and each shows the project once its tab comes forward.
class HiddenDocksTest : public iw::test::WindowTest
{
protected:
    // The order matters: the window is on screen before the project opens, so the docks behind
    // other tabs are already hidden when there is something to read.
    void SetUp() override
    {
        iw::test::WindowTest::SetUp();
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const auto opened = window->openProjectPath(sampleFolder());
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    }

    // Opens the dock if it was closed, then brings its tab to the front; either step alone could
    // leave it out of sight. A failed ASSERT here returns from this helper, not from the calling
    // test.
    void showDock(const QString &name) const
    {
        ads::CDockWidget *dock = window->dock(name);
        ASSERT_NE(dock, nullptr) << name.toStdString();
        dock->toggleView(true);
        dock->setAsCurrentTab();
        ASSERT_TRUE(dock->isVisible()) << name.toStdString();
    }

    // Created in SetUp, once the base fixture's own SetUp has run.
    std::unique_ptr<MainWindow> window;
};

// Takes each dock from hidden to shown and compares what its panel holds before and after.
TEST_F(HiddenDocksTest, ADockBehindATabReadsTheProjectOnlyOnceShown)
{
    using namespace iw::desktop;
    struct Case
    {
        const char *dock;
        // What the panel shows of the sample project: 0 while it has read
        // nothing of it.
        std::function<int(QWidget *)> shown;
    };
    // Showing one dock must leave the later ones in the table hidden, which the loop checks at the
    // start of each round.
    const Case cases[] = {
        { "Goals", [](QWidget *w) { return qobject_cast<planning::GoalsPanel *>(w)->dailySpin()->value(); } },
        { "Submissions",
            [](QWidget *w) { return qobject_cast<planning::SubmissionsPanel *>(w)->submissionModel()->rowCount(); } },
        { "Board", [](QWidget *w) { return qobject_cast<planning::KanbanBoard *>(w)->boardCombo()->count(); } },
        { "Relationships",
            [](QWidget *w) {
                const auto *graph = qobject_cast<codex::RelationshipGraphPanel *>(w);
                // The graph has no workspace until it is given one, and that counts as nothing
                // read.
                return graph->workspace() ? int(graph->nodeItems().size()) : 0;
            } },
    };
    for (const Case &entry : cases) {
        const QString name = QString::fromLatin1(entry.dock);
        QWidget *panel = window->panel(name);
        ASSERT_NE(panel, nullptr) << entry.dock;
        ASSERT_FALSE(panel->isVisible()) << entry.dock << " starts behind another tab";
        EXPECT_EQ(entry.shown(panel), 0) << entry.dock;
        // A refresh of the views leaves it waiting too.
        window->catchUpPanels();
        EXPECT_EQ(entry.shown(panel), 0) << entry.dock;
        showDock(name);
        // Nothing waits after showDock, so the panel must have read the project by the time it has
        // come forward.
        EXPECT_GT(entry.shown(panel), 0) << entry.dock;
    }
    // The loop asks just for more than 0; this wants the sample project's actual daily target,
    // 800.
    EXPECT_EQ(qobject_cast<planning::GoalsPanel *>(window->panel(QStringLiteral("Goals")))->dailySpin()->value(), 800);
}

// The board is hidden while the task is added, so the card can appear only if the board reads the
// project when shown.
TEST_F(HiddenDocksTest, ATaskAddedWhileTheBoardIsHiddenIsOnTheBoardOnceShown)
{
    using namespace iw::desktop;
    showDock(QStringLiteral("Submissions"));
    auto *submissions = qobject_cast<planning::SubmissionsPanel *>(window->panel(QStringLiteral("Submissions")));
    ASSERT_NE(submissions, nullptr);
    submissions->submissionInput()->setText(QStringLiteral("Tidewater Press"));
    QTest::keyClick(submissions->submissionInput(), Qt::Key_Return);
    // The task must be in the project before the board is shown; a failure further down then lies
    // with the board.
    ASSERT_EQ(iw::core::task::tasksInColumn(
                  window->workspace().project(), QStringLiteral("Submissions"), QStringLiteral("Querying"))
                  .size(),
        1U);

    auto *board = qobject_cast<planning::KanbanBoard *>(window->panel(QStringLiteral("Board")));
    ASSERT_NE(board, nullptr);
    // Without this the test could pass on a board that was visible all along and had been
    // refreshed as usual.
    ASSERT_FALSE(board->isVisible());
    showDock(QStringLiteral("Board"));
    // Has to follow showDock: a board that has read nothing has no entries in its combo box to
    // choose from.
    board->boardCombo()->setCurrentText(QStringLiteral("Submissions"));
    bool shown = false;
    for (QListView *view : board->columnViews())
        shown = shown || (view->objectName() == QStringLiteral("Querying") && view->model()->rowCount() == 1);
    EXPECT_TRUE(shown);
}

} // namespace
