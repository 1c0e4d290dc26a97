#include "core/content/contentobject.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/project/writingcommands.h"

#include <gtest/gtest.h>

using namespace iw::core;
using foundation::ContentId;

TEST(PlanningCommands, ThreadListChangeLeavesObjectTagsAlone)
{
    project::Project project;
    const ContentId id = ContentId::create();
    project.addObject(std::make_unique<content::ContentObject>(id, content::ObjectKind::document))
        ->setPlotThreadIds({ "gone" });
    plot::SetPlotThreadsCommand command(&project, {});
    command.redo();
    EXPECT_EQ(project.object(id)->plotThreadIds(), std::vector<QString> { "gone" });
}

TEST(PlanningCommands, GoalUndoRestoresAllThreeFieldsCapturedAtRedo)
{
    project::Project project;
    writing::WritingGoal target;
    target.setManuscriptWordTarget(5);
    writing::SetWritingGoalCommand command(&project, target);
    // The old value is the one present when redo runs, not at construction.
    project.writingGoal().setDailyWordTarget(7);
    project.writingGoal().setManuscriptWordTarget(9);
    project.writingGoal().setDeadline(QDate(2030, 5, 5));
    const writing::WritingGoal before = project.writingGoal();
    command.redo();
    EXPECT_EQ(project.writingGoal(), target);
    command.undo();
    EXPECT_EQ(project.writingGoal(), before);
}
