/*
 * Runs each planning command through do, undo and redo and compares the whole planning state at
 * every stop, so a command that changes or forgets an unrelated field is caught too. A table
 * supplies the commands, and one loop applies each to a freshly seeded project. Two further tests
 * call commands directly to pin down rules the table does not show: thread edits leave object tags
 * alone, and the goal command saves the old value when it runs.
 */
#include "core/plot/plotcommands.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/project/writingcommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>

using namespace iw::core;
using foundation::ContentId;

namespace {

// Everything the planning commands can touch, to compare whole states.
struct PlanningState
{
    std::vector<plot::PlotThread> threads;
    plot::BeatSheet sheet;
    writing::WritingGoal goal;
    std::vector<QString> objectThreads;

    friend bool operator==(const PlanningState &, const PlanningState &) = default;
};

// Returns copies, so a snapshot stays fixed while the project goes on changing. The id must belong
// to an object in the project, since the lookup result is used without a check.
PlanningState stateOf(const project::Project &project, ContentId objectId)
{
    return { project.plotThreads(), project.beatSheet(), project.writingGoal(),
        project.object(objectId)->plotThreadIds() };
}

} // namespace

TEST(PlanningCommands, UndoAndRedoExactly)
{
    struct Row
    {
        const char *name;
        // A factory is stored instead of a finished command, because the project and object it
        // needs are created anew for every row.
        std::function<std::unique_ptr<undo::Command>(project::Project &, content::ContentObject &)> make;
        QString label;
    };
    // Declared before the table because the last row's lambda captures it by reference and reads
    // it when the loop runs.
    writing::WritingGoal goal;
    goal.setDailyWordTarget(1000);
    goal.setManuscriptWordTarget(80000);
    goal.setDeadline(QDate(2026, 1, 31));
    const Row rows[] = {
        { "replace the plot threads",
            [](project::Project &p, content::ContentObject &) {
                return std::make_unique<plot::SetPlotThreadsCommand>(
                    &p, std::vector<plot::PlotThread> { { "t9", "New", "#000000", "d", ContentId::create() } });
            },
            QStringLiteral("Edit plot threads") },
        { "clear the plot threads",
            [](project::Project &p, content::ContentObject &) {
                return std::make_unique<plot::SetPlotThreadsCommand>(&p, std::vector<plot::PlotThread> {});
            },
            QStringLiteral("Edit plot threads") },
        { "tag an object",
            [](project::Project &, content::ContentObject &o) {
                // The seeded project only has thread "t1", so this also shows that a tag need not
                // name an existing thread. The order "t2", "t1" is part of the compared value.
                return std::make_unique<plot::SetObjectPlotThreadsCommand>(&o, std::vector<QString> { "t2", "t1" });
            },
            QStringLiteral("Tag plot threads") },
        { "replace the beat sheet",
            [](project::Project &p, content::ContentObject &) {
                return std::make_unique<plot::SetBeatSheetCommand>(
                    &p, plot::BeatSheet { "hero", { { "Call", ContentId::create() } } });
            },
            QStringLiteral("Edit beat sheet") },
        { "set the writing goal",
            [&](project::Project &p, content::ContentObject &) {
                return std::make_unique<writing::SetWritingGoalCommand>(&p, goal);
            },
            QStringLiteral("Set writing goal") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        project::Project project;
        const ContentId objectId = ContentId::create();
        auto *object = project.addObject(std::make_unique<content::ContentObject>(objectId, content::ObjectKind::task));
        // Every field starts with something other than its default, apart from the manuscript
        // target, so an undo that merely cleared a value would not match the first snapshot.
        object->setPlotThreadIds({ "t1" });
        project.setPlotThreads({ { "t1", "Main", "#ffffff", "", ContentId() } });
        project.setBeatSheet({ "cat", { { "Opening", ContentId::create() } } });
        project.writingGoal().setDailyWordTarget(10);
        project.writingGoal().setDeadline(QDate(2025, 1, 1));

        const PlanningState before = stateOf(project, objectId);
        // Declared after the project so that it is destroyed first, along with its commands, which
        // were given raw pointers to the project or its object.
        undo::UndoStack stack;
        // Pushing also runs the command, which is why the state already differs below with no call
        // to redo.
        stack.push(row.make(project, *object));
        EXPECT_EQ(stack.undoText(), row.label);
        const PlanningState after = stateOf(project, objectId);
        // Without this check a command that did nothing would pass all the comparisons that
        // follow.
        EXPECT_NE(after, before);
        stack.undo();
        EXPECT_EQ(stateOf(project, objectId), before);
        stack.redo();
        EXPECT_EQ(stateOf(project, objectId), after);
        // The second undo catches a command whose saved old value was lost or overwritten by the
        // redo.
        stack.undo();
        EXPECT_EQ(stateOf(project, objectId), before);
    }
}

TEST(PlanningCommands, ThreadListChangeLeavesObjectTagsAlone)
{
    project::Project project;
    const ContentId id = ContentId::create();
    project.addObject(std::make_unique<content::ContentObject>(id, content::ObjectKind::document))
        ->setPlotThreadIds({ "gone" });
    // The new list is empty and no thread "gone" ever existed in the project, yet the object must
    // keep its tag: replacing the list does not prune tags that match nothing.
    plot::SetPlotThreadsCommand command(&project, {});
    command.redo();
    EXPECT_EQ(project.object(id)->plotThreadIds(), std::vector<QString> { "gone" });
}

TEST(PlanningCommands, GoalUndoRestoresAllThreeFieldsCapturedAtRedo)
{
    project::Project project;
    writing::WritingGoal target;
    // Only one field is set, so redo must also replace the daily target of 7 and the 2030 deadline
    // with the target's defaults. Undo then has to bring back all three, including the 9 that
    // became 5.
    target.setManuscriptWordTarget(5);
    writing::SetWritingGoalCommand command(&project, target);
    // The old value is the one present when redo runs, not at construction.
    project.writingGoal().setDailyWordTarget(7);
    project.writingGoal().setManuscriptWordTarget(9);
    project.writingGoal().setDeadline(QDate(2030, 5, 5));
    // Copied by value, since redo is about to overwrite the project's own goal.
    const writing::WritingGoal before = project.writingGoal();
    command.redo();
    EXPECT_EQ(project.writingGoal(), target);
    command.undo();
    EXPECT_EQ(project.writingGoal(), before);
}
