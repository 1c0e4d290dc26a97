#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/task/taskboard.h"
#include "core/writing/writinggoal.h"
#include "desktop/planning/agendapanel.h"
#include "desktop/planning/goalspanel.h"
#include "desktop/planning/kanbanboard.h"
#include "desktop/planning/sprintpanel.h"
#include "desktop/planning/submissionspanel.h"
#include "desktop/planning/tasklistpanel.h"
#include "desktop/research/commentspanel.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/shell/mainwindow.h"
#include "support/windowfixture.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::desktop::shell::MainWindow;

class PlanningDocksTest : public iw::test::WindowTest
{
protected:
    void SetUp() override
    {
        iw::test::WindowTest::SetUp();
        window = std::make_unique<MainWindow>();
        const auto opened = window->openProjectPath(sampleFolder());
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
    }

    template <typename T> T *panel(const char *name) const
    {
        return qobject_cast<T *>(window->panel(QString::fromLatin1(name)));
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(PlanningDocksTest, TheDocksHoldTheirPanelsAndATaskAddedInOneViewShowsInTheOthers)
{
    using namespace iw::desktop;
    ASSERT_NE(panel<planning::TaskListPanel>("Tasks"), nullptr);
    ASSERT_NE(panel<planning::KanbanBoard>("Board"), nullptr);
    ASSERT_NE(panel<planning::AgendaPanel>("Agenda"), nullptr);
    ASSERT_NE(panel<planning::GoalsPanel>("Goals"), nullptr);
    ASSERT_NE(panel<planning::SprintPanel>("Sprint"), nullptr);
    ASSERT_NE(panel<planning::SubmissionsPanel>("Submissions"), nullptr);
    ASSERT_NE(panel<research::SourcesPanel>("Sources"), nullptr);
    ASSERT_NE(panel<research::CommentsPanel>("Comments"), nullptr);

    auto *submissions = panel<planning::SubmissionsPanel>("Submissions");
    const int before = submissions->submissionModel()->rowCount();
    submissions->submissionInput()->setText(QStringLiteral("Tidewater Press"));
    QTest::keyClick(submissions->submissionInput(), Qt::Key_Return);
    // The board shows the new card in its column once the shell refreshed it.
    auto *board = panel<planning::KanbanBoard>("Board");
    board->boardCombo()->setCurrentText(QStringLiteral("Submissions"));
    const auto &project = window->workspace().project();
    const auto querying
        = iw::core::task::tasksInColumn(project, QStringLiteral("Submissions"), QStringLiteral("Querying"));
    ASSERT_EQ(querying.size(), 1U);
    bool shown = false;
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
    EXPECT_EQ(window->workspace().project().writingGoal().dailyWordTarget(), 1234);
}

} // namespace
