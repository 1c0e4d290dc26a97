/*
 * Checks the planning data of the sample project: tasks, the writing log and goal, plot threads
 * and the beat sheet. Dates are expressed as offsets from the build day, so the expected values
 * are computed from sampleBuildDay. One test builds for a second day as well and compares the two
 * projects, pairing tasks by title because ids differ between builds.
 */
#include "samplefixture.h"

#include "app/planning/beattemplates.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/plot/plotthread.h"
#include "core/research/source.h"
#include "core/task/task.h"
#include "core/writing/writinggoal.h"

using iw::app::sample::buildSampleProject;
using iw::core::document::Document;
using iw::core::task::Task;
using iw::core::task::TaskPriority;

namespace {

// Describes the expected tasks as table rows and checks each field of the task with the matching
// title. Equal counts rule out additional tasks.
TEST(SampleProject, TasksSitOnTheirBoards)
{
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(Document, chapterOne, *project, "Chapter One");
    SAMPLE_NAMED(Document, chapterTwo, *project, "Chapter Two");
    SAMPLE_NAMED(iw::core::research::Source, atlas, *project, "The Evermere Atlas");
    struct TaskRow
    {
        const char *title;
        const char *board;
        const char *status;
        TaskPriority priority;
        bool done;
        bool described;
        int dueInDays; // -1: no due date
        iw::core::foundation::ContentId target;
    };
    // Filled at run time, because the target ids exist only after the project has been built. An
    // empty target stands for a task that points at nothing.
    const std::vector<TaskRow> rows = {
        { "Finish the vault scene", "Writing", "Doing", TaskPriority::high, false, true, 2, chapterTwo->id() },
        { "Check the Guild vault catalogue", "Writing", "To Do", TaskPriority::normal, false, false, 9, atlas->id() },
        { "Name the river", "Writing", "Done", TaskPriority::normal, true, false, -1, {} },
        { "Chapter One — Riverlight Quarterly", "Submissions", "Submitted", TaskPriority::normal, false, false, 30,
            chapterOne->id() },
    };
    EXPECT_EQ(sampleObjectsOf<Task>(*project).size(), rows.size());
    for (const TaskRow &row : rows) {
        SCOPED_TRACE(row.title);
        // The titles are read as UTF-8 because one of them contains a dash outside ASCII.
        const Task *task = sampleObjectNamed<Task>(*project, QString::fromUtf8(row.title));
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->board(), QString::fromUtf8(row.board));
        EXPECT_EQ(task->status(), QString::fromUtf8(row.status));
        EXPECT_EQ(task->priority(), row.priority);
        EXPECT_EQ(task->done(), row.done);
        EXPECT_EQ(!task->description().isEmpty(), row.described);
        // A negative offset stands for a null date. With the build day 10 May 2026, an offset of 2
        // gives 12 May and 30 gives 9 June.
        EXPECT_EQ(task->dueDate(), row.dueInDays < 0 ? QDate() : sampleBuildDay.addDays(row.dueInDays));
        EXPECT_EQ(task->targetId(), row.target);
        // The string_view makes this compare text; two plain char pointers would compare
        // addresses. Only tasks on the Submissions board may carry submission data.
        EXPECT_EQ(task->submission().isEmpty(), row.board != std::string_view("Submissions"));
    }
    const Task *submitted = sampleObjectNamed<Task>(*project, QStringLiteral("Chapter One — Riverlight Quarterly"));
    ASSERT_NE(submitted, nullptr);
    EXPECT_EQ(submitted->submission().kind, iw::core::task::SubmissionKind::magazine);
    EXPECT_EQ(submitted->submission().submittedOn, sampleBuildDay.addDays(-14));
}

// The log covers 14 days, from 13 days before the build day up to the day itself. Eleven entries
// in that span leave three days without one.
TEST(SampleProject, WritingLogLeavesThreeGapsInTwoWeeks)
{
    const auto project = buildSampleProject(sampleBuildDay);
    const auto &log = project->writingLog();
    EXPECT_EQ(log.size(), 11u);
    int total = 0;
    for (const auto &[day, words] : log) {
        EXPECT_GE(day, sampleBuildDay.addDays(-13));
        EXPECT_LE(day, sampleBuildDay);
        total += words;
    }
    EXPECT_EQ(total, 9020);
    // Counted back from 10 May 2026, the gaps are 29 April, 3 May and 7 May. Such days have no
    // entry at all, not an entry of zero words.
    for (int gap : { 11, 7, 3 })
        EXPECT_EQ(log.count(sampleBuildDay.addDays(-gap)), 0u) << gap;
    // Asserted first because at() throws for a missing day.
    ASSERT_EQ(log.count(sampleBuildDay), 1u);
    EXPECT_EQ(log.at(sampleBuildDay), 520);
    EXPECT_EQ(log.at(sampleBuildDay.addDays(-13)), 320);

    const auto &goal = project->writingGoal();
    EXPECT_EQ(goal.dailyWordTarget(), 800);
    EXPECT_EQ(goal.manuscriptWordTarget(), 90000);
    EXPECT_EQ(goal.deadline(), sampleBuildDay.addDays(120));
}

// Builds the project for two days and expects each planning date to move by the distance between
// them, while priorities, statuses and the daily target stay the same.
TEST(SampleProject, DatesMoveWithTheBuildDayAndNothingElse)
{
    const auto first = buildSampleProject(sampleBuildDay);
    const auto second = buildSampleProject(sampleOtherBuildDay);
    // From 10 May 2026 to 3 January 2027 this is 238 days.
    const qint64 shift = sampleBuildDay.daysTo(sampleOtherBuildDay);
    for (const Task *task : sampleObjectsOf<Task>(*first)) {
        SCOPED_TRACE(task->title().toStdString());
        const Task *other = sampleObjectNamed<Task>(*second, task->title());
        ASSERT_NE(other, nullptr);
        // A task without a due date must stay without one; there is nothing to shift.
        EXPECT_EQ(other->dueDate(), task->dueDate().isValid() ? task->dueDate().addDays(shift) : QDate());
        EXPECT_EQ(other->priority(), task->priority());
        EXPECT_EQ(other->status(), task->status());
    }
    EXPECT_EQ(second->writingGoal().deadline(), first->writingGoal().deadline().addDays(shift));
    EXPECT_EQ(second->writingGoal().dailyWordTarget(), first->writingGoal().dailyWordTarget());
    // Moves the keys of the first log and keeps the word counts. Adding one constant cannot make
    // two days collide, so the map comparison covers days, counts and size together.
    std::map<QDate, int> shifted;
    for (const auto &[day, words] : first->writingLog())
        shifted[day.addDays(shift)] = words;
    EXPECT_EQ(second->writingLog(), shifted);
}

// Plot threads are compared in order, both in the project and in the chapters that list them. The
// beat sheet is then checked against its template.
TEST(SampleProject, PlotThreadsAndThreeActSheet)
{
    const auto project = buildSampleProject(sampleBuildDay);
    SAMPLE_NAMED(Document, chapterOne, *project, "Chapter One");
    SAMPLE_NAMED(Document, chapterTwo, *project, "Chapter Two");
    SAMPLE_NAMED(iw::core::entity::Entity, aria, *project, "Aria Sunwell");

    const auto &threads = project->plotThreads();
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0].id, QStringLiteral("thread-drowned-quarter"));
    EXPECT_TRUE(threads[0].characterId.isNull());
    EXPECT_EQ(threads[1].id, QStringLiteral("thread-aria-arc"));
    EXPECT_EQ(threads[1].characterId, aria->id());
    // Chapter One belongs to both threads, Chapter Two to the first only.
    EXPECT_EQ(chapterOne->plotThreadIds(), (std::vector<QString> { "thread-drowned-quarter", "thread-aria-arc" }));
    EXPECT_EQ(chapterTwo->plotThreadIds(), std::vector<QString> { "thread-drowned-quarter" });

    EXPECT_EQ(project->beatSheet().templateId, QStringLiteral("three-act"));
    const auto *threeAct = iw::app::planning::findBeatTemplate(project->beatSheet().templateId);
    ASSERT_NE(threeAct, nullptr);
    const auto unfilled = iw::app::planning::unfilledBeats(*project, *threeAct);
    // The difference is the number of beats that have a document. The next check shows that
    // Inciting Incident is the one filled.
    EXPECT_EQ(threeAct->beats.size() - unfilled.size(), 1u);
    EXPECT_EQ(iw::app::planning::beatDocument(*project, QStringLiteral("Inciting Incident")), chapterTwo);
    // The assignment to a beat of another template stays in the sheet.
    EXPECT_EQ(iw::app::planning::beatDocument(*project, QStringLiteral("Opening Image")), chapterOne);
}

} // namespace
