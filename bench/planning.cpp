// The agenda, the task list model and bulk audience changes.
//
// buildAgenda and a TaskListModel reload over 10,000 tasks (goal: each under
// 20 ms) against the peer std::sort of the same items already copied out of
// the project, which is the floor of any agenda or list. countAudienceChanges
// and buildAudienceChangeCommand over 20,000 objects, then a push and an undo
// (goal: each under 100 ms), against the peer of setting every object's
// audience set directly, without commands.

#include "app/content/audiencechange.h"
#include "app/planning/agenda.h"
#include "app/planning/tasklistmodel.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace iw;

namespace {

// A fixed day rather than the current date, so the tasks' due dates keep the same distance from it
// on whatever day the benchmark runs.
const QDate benchToday(2026, 5, 10);

// Derives each field from the index, so each run gets the same mix of titles, priorities, done
// flags and dates. Index 22, for instance, gives "Task 22", priority value 2, not done, due two
// days after benchToday.
void fillTasks(core::project::Project &project, int count)
{
    for (int i = 0; i < count; ++i) {
        // Titles repeat after 997 tasks, so 10,000 tasks hold each title 10 or 11 times and the
        // sorts meet equal titles.
        auto task = std::make_unique<core::task::Task>(
            core::foundation::ContentId::create(), QStringLiteral("Task %1").arg(i % 997));
        task->setPriority(static_cast<core::task::TaskPriority>(i % 4));
        task->setDone(i % 5 == 0);
        // Every third task stays undated. The others fall from 19 days before benchToday (i % 60
        // is 1) to 39 days after it (59), and index 20 is due on the day itself.
        if (i % 3 != 0)
            task->setDueDate(benchToday.addDays(i % 60 - 20));
        project.addObject(std::move(task));
    }
}

void BM_BuildAgenda_10000Tasks(benchmark::State &state)
{
    core::project::Project project;
    fillTasks(project, 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(app::planning::buildAgenda(project, benchToday));
}

void BM_SortAgendaItems_Peer_10000Tasks(benchmark::State &state)
{
    core::project::Project project;
    fillTasks(project, 10000);
    // In project (id) order, as the agenda's walk meets them, not already sorted.
    std::vector<app::planning::AgendaItem> items = app::planning::buildAgenda(project, benchToday);
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.taskId < b.taskId; });
    for (auto _ : state) {
        // std::sort works in place, so each iteration needs its own unsorted copy; sorting items
        // itself would hand later iterations ordered input. The copying counts towards the
        // measured time.
        std::vector<app::planning::AgendaItem> copy = items;
        std::sort(copy.begin(), copy.end(), [](const auto &a, const auto &b) {
            if (a.bucket != b.bucket)
                return a.bucket < b.bucket;
            if (a.due != b.due)
                return a.due < b.due;
            // Reversed on purpose: the higher priority value comes first, while bucket, date and
            // title ascend.
            if (a.priority != b.priority)
                return a.priority > b.priority;
            return a.title < b.title;
        });
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_TaskListReload_10000Tasks(benchmark::State &state)
{
    app::workspace::Workspace workspace;
    fillTasks(workspace.project(), 10000);
    app::planning::TaskListModel model;
    // Done once, outside the timed loop. The workspace is declared before the model, so it is
    // destroyed after the model that was given its address.
    model.setWorkspace(&workspace);
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_SortTaskTitles_Peer_10000Tasks(benchmark::State &state)
{
    core::project::Project project;
    fillTasks(project, 10000);
    std::vector<const core::task::Task *> tasks;
    // The cast is unchecked and relies on fillTasks adding nothing but tasks. The pointers are
    // borrowed, so the project has to outlive the vector.
    for (const auto &entry : project.objects())
        tasks.push_back(static_cast<const core::task::Task *>(entry.second.get()));
    for (auto _ : state) {
        std::vector<const core::task::Task *> copy = tasks;
        std::sort(copy.begin(), copy.end(), [](const auto *a, const auto *b) {
            // Reached only when the two differ, so a task still open sorts before a done one.
            if (a->done() != b->done())
                return !a->done();
            if (a->priority() != b->priority())
                return a->priority() > b->priority();
            return a->title() < b->title();
        });
        benchmark::DoNotOptimize(copy.data());
    }
}

// Cycles through three cases: audiences left as constructed, GM, Players. Of 20,000 objects, 6,666
// already carry exactly the benchTarget set.
void fillAudiences(core::project::Project &project, int count)
{
    for (int i = 0; i < count; ++i) {
        auto object = std::make_unique<core::content::ContentObject>(
            core::foundation::ContentId::create(), core::content::ObjectKind::document);
        if (i % 3 == 1)
            object->setAudiences({ QStringLiteral("GM") });
        else if (i % 3 == 2)
            object->setAudiences({ QStringLiteral("Players") });
        project.addObject(std::move(object));
    }
}

const std::set<QString> benchTarget = { QStringLiteral("Players") };

void BM_CountAudienceChanges_20000Objects(benchmark::State &state)
{
    core::project::Project project;
    fillAudiences(project, 20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            app::content::countAudienceChanges(project, benchTarget, app::content::AudienceChangeScope::All));
}

void BM_BuildPushUndoAudienceChange_20000Objects(benchmark::State &state)
{
    core::project::Project project;
    fillAudiences(project, 20000);
    for (auto _ : state) {
        // A new stack per iteration keeps history from piling up; making and destroying it is part
        // of the measured time.
        core::undo::UndoStack stack;
        stack.push(
            app::content::buildAudienceChangeCommand(project, benchTarget, app::content::AudienceChangeScope::All));
        // Puts the former audiences back, so the next iteration has the same changes to build.
        stack.undo();
    }
}

void BM_SetAudiencesDirectly_Peer_20000Objects(benchmark::State &state)
{
    core::project::Project project;
    fillAudiences(project, 20000);
    for (auto _ : state) {
        std::vector<std::set<QString>> former;
        // Reserved up front so that regrowing the vector adds nothing to the floor.
        former.reserve(project.objects().size());
        for (const auto &entry : project.objects()) {
            former.push_back(entry.second->audiences());
            entry.second->setAudiences(benchTarget);
        }
        // Restoring pairs sets with objects by position alone, which holds because both loops walk
        // the same unchanged container in the same order.
        size_t i = 0;
        for (const auto &entry : project.objects())
            entry.second->setAudiences(former[i++]);
    }
}

} // namespace

BENCHMARK(BM_BuildAgenda_10000Tasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAgendaItems_Peer_10000Tasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaskListReload_10000Tasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTaskTitles_Peer_10000Tasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAudienceChanges_20000Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPushUndoAudienceChange_20000Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetAudiencesDirectly_Peer_20000Objects)->Unit(benchmark::kMillisecond);
// Runs the benchmarks registered above; --benchmark_filter=Audience, for example, picks the last
// three.
BENCHMARK_MAIN();
