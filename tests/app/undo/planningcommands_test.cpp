/*
 * Tests the commands that edit a project's planning data: plot threads, the beat sheet, the
 * writing goal and the thread tags of an object. A small fixture holds a project and a pointer to
 * its one task, and the table rows build each command on one or the other. Undo is judged on the
 * bytes of both files joined, so a change left behind in either shows.
 */
#include "app/persistence/projectfile.h"
#include "core/plot/plotcommands.h"
#include "core/plot/plotthread.h"
#include "core/project/plotcommands.h"
#include "core/project/project.h"
#include "core/project/writingcommands.h"
#include "core/task/task.h"
#include "core/writing/writinggoal.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace iw::core;
using foundation::ContentId;

namespace {

// A project with one thread, a beat sheet, a writing goal and one task
// tagged with the thread.
struct PlanningProject
{
    project::Project project;
    // Points into the project, which owns the task, so it is valid just as long as the project
    // keeps that object.
    content::ContentObject *task = nullptr;

    PlanningProject()
    {
        task = project.addObject(std::make_unique<task::Task>(ContentId::create(), QStringLiteral("Outline")));
        task->setPlotThreadIds({ "t1" });
        project.setPlotThreads({ { "t1", "Main", "#ffffff", "", ContentId() } });
        project.setBeatSheet({ "cat", { { "Opening", ContentId::create() } } });
        project.writingGoal().setDailyWordTarget(10);
        project.writingGoal().setDeadline(QDate(2025, 1, 1));
    }
};

// The project file and the task's file, as a save would write them.
QByteArray planningFileBytes(const PlanningProject &fixture)
{
    const QJsonObject projectFile = iw::app::persistence::projectFileToJson(fixture.project);
    return QJsonDocument(projectFile).toJson(QJsonDocument::Indented) + iw::test::objectFileBytes(*fixture.task);
}

} // namespace

TEST(PlanningCommands, UndoAndRedoExactly)
{
    // Built once outside the table and captured by value, so the command and its check use equal
    // goals. The fixture sets no manuscript target, so undo has to take that away again as well as
    // bring the daily target back from 1000 to 10.
    writing::WritingGoal goal;
    goal.setDailyWordTarget(1000);
    goal.setManuscriptWordTarget(80000);
    goal.setDeadline(QDate(2026, 1, 31));
    const std::vector<iw::test::CommandRow<PlanningProject>> rows = {
        { "replace the plot threads",
            [](PlanningProject *f) {
                return std::make_unique<plot::SetPlotThreadsCommand>(&f->project,
                    std::vector<plot::PlotThread> { { "t9", "New", "#000000", "d", ContentId::create() } });
            },
            u"Edit plot threads",
            [](const PlanningProject &f) { EXPECT_EQ(f.project.plotThreads().front().id, u"t9"); } },
        { "clear the plot threads",
            [](PlanningProject *f) {
                // make_unique can't deduce a type from a bare braced list, so the empty vector is
                // spelled out.
                return std::make_unique<plot::SetPlotThreadsCommand>(&f->project, std::vector<plot::PlotThread> {});
            },
            u"Edit plot threads", [](const PlanningProject &f) { EXPECT_TRUE(f.project.plotThreads().empty()); } },
        { "tag an object",
            [](PlanningProject *f) {
                return std::make_unique<plot::SetObjectPlotThreadsCommand>(
                    f->task, std::vector<QString> { "t2", "t1" });
            },
            u"Tag plot threads",
            [](const PlanningProject &f) {
                // Comparing whole vectors pins the order too: t2 must come before t1. The project
                // has no thread t2, and the command is still expected to take it.
                EXPECT_EQ(f.task->plotThreadIds(), (std::vector<QString> { "t2", "t1" }));
            } },
        { "replace the beat sheet",
            [](PlanningProject *f) {
                return std::make_unique<plot::SetBeatSheetCommand>(
                    &f->project, plot::BeatSheet { "hero", { { "Call", ContentId::create() } } });
            },
            u"Edit beat sheet",
            [](const PlanningProject &f) { EXPECT_EQ(f.project.beatSheet().templateId, u"hero"); } },
        { "set the writing goal",
            [goal](PlanningProject *f) { return std::make_unique<writing::SetWritingGoalCommand>(&f->project, goal); },
            u"Set writing goal", [goal](const PlanningProject &f) { EXPECT_EQ(f.project.writingGoal(), goal); } },
    };
    iw::test::runCommandTable(
        rows, [] { return std::make_unique<PlanningProject>(); }, planningFileBytes);
}
