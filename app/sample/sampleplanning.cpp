/*
 * Fills a project with planning data: plot threads, a beat sheet, tasks, a writing log and a
 * writing goal. Tasks come from a table of specs that addSampleTask turns into project objects one
 * by one, while the rest is set on the project directly. It reads ids left in SampleIds by earlier
 * steps, so the codex, the sources and the manuscript must already be there. Dates are offsets
 * from the day passed in.
 */
#include "app/sample/sampleproject.h"

#include "core/plot/plotthread.h"
#include "core/project/project.h"
#include "core/task/task.h"
#include "core/writing/writinggoal.h"
#include "core/writing/writinglog.h"

#include <array>

namespace iw::app::sample {

namespace {

using core::foundation::ContentId;
using core::task::Task;
using core::task::TaskPriority;

// Both thread ids are fixed texts, and the chapters below refer to the threads by them, so the
// definition and the references share these constants.
const QString planningDrownedThread = QStringLiteral("thread-drowned-quarter");
const QString planningAriaThread = QStringLiteral("thread-aria-arc");

// One row of the task table in addSamplePlanning. dueInDays is read only when hasDue is set: the 0
// of "Name the river" means no due date, not today.
struct SampleTaskSpec
{
    const char *title;
    const char *description;
    const char *board;
    const char *status;
    TaskPriority priority;
    int dueInDays; // counted from today; see hasDue
    bool hasDue;
    ContentId target;
    bool done;
};

Task *addSampleTask(core::project::Project &project, const SampleTaskSpec &spec, const QDate &today)
{
    // The texts are decoded as UTF-8 because one of the titles contains a long dash.
    auto task = std::make_unique<Task>(ContentId::create(), QString::fromUtf8(spec.title));
    task->setDescription(QString::fromUtf8(spec.description));
    task->setBoard(QString::fromUtf8(spec.board));
    task->setStatus(QString::fromUtf8(spec.status));
    task->setPriority(spec.priority);
    if (spec.hasDue)
        task->setDueDate(today.addDays(spec.dueInDays));
    task->setTargetId(spec.target);
    task->setDone(spec.done);
    // The project owns the task from here on; the cast relies on addObject returning the object it
    // was given.
    return static_cast<Task *>(project.addObject(std::move(task)));
}

} // namespace

void addSamplePlanning(core::project::Project &project, const SampleIds &ids, const QDate &today)
{
    project.setPlotThreads({
        { planningDrownedThread, QStringLiteral("The Drowned Quarter"), QStringLiteral("#2f6f8f"),
            QStringLiteral("The mystery the maps keep remembering."), ContentId() },
        { planningAriaThread, QStringLiteral("Aria's arc"), QStringLiteral("#a8552f"),
            QStringLiteral("Apprentice who trusts the map over the Guild."), ids.aria },
    });
    // The lookup gives null if the slot holds no document of this project, and the chapter then
    // simply gets no threads.
    if (auto *chapterOne = project.objectAs<core::document::Document>(ids.chapterOne))
        chapterOne->setPlotThreadIds({ planningDrownedThread, planningAriaThread });
    if (auto *chapterTwo = project.objectAs<core::document::Document>(ids.chapterTwo))
        chapterTwo->setPlotThreadIds({ planningDrownedThread });

    // "Opening Image" belongs to another template: the assignment stays in
    // the sheet, but under three-act only the inciting incident is filled.
    project.setBeatSheet({ QStringLiteral("three-act"),
        { { QStringLiteral("Opening Image"), ids.chapterOne },
            { QStringLiteral("Inciting Incident"), ids.chapterTwo } } });

    const std::array<SampleTaskSpec, 4> tasks = { {
        { "Finish the vault scene", "Coriander should not explain the atlas. Let the page do it.", "Writing", "Doing",
            TaskPriority::high, 2, true, ids.chapterTwo, false },
        { "Check the Guild vault catalogue", "", "Writing", "To Do", TaskPriority::normal, 9, true, ids.evermereAtlas,
            false },
        { "Name the river", "", "Writing", "Done", TaskPriority::normal, 0, false, ContentId(), true },
        { "Chapter One — Riverlight Quarterly", "", "Submissions", "Submitted", TaskPriority::normal, 30, true,
            ids.chapterOne, false },
    } };
    for (size_t i = 0; i < tasks.size(); ++i) {
        Task *task = addSampleTask(project, tasks[i], today);
        // The submission belongs to the last row, the "Submissions" task, so a new row has to go
        // before it. Sent 14 days ago and due in 30, it spans 44 days.
        if (i + 1 == tasks.size()) {
            task->setSubmission({ QStringLiteral("Riverlight Quarterly"), core::task::SubmissionKind::magazine,
                today.addDays(-14), QStringLiteral("Simultaneous submissions allowed.") });
        }
    }

    // Two weeks up to today; the zero days stay gaps in the log.
    const std::array<int, 14> words = { 320, 780, 0, 1150, 640, 900, 0, 410, 1220, 980, 0, 760, 1340, 520 };
    // Index 0 is today - 13 and index 13 is today, so a longer or shorter table needs another
    // offset to still end today.
    for (int day = 0; day < int(words.size()); ++day)
        core::writing::recordWrittenWords(project.writingLog(), today.addDays(day - 13), words[size_t(day)]);

    core::writing::WritingGoal &goal = project.writingGoal();
    // With this target, today's 520 words fall short, while five of the logged days reach 800.
    goal.setDailyWordTarget(800);
    goal.setManuscriptWordTarget(90000);
    goal.setDeadline(today.addDays(120));
}

} // namespace iw::app::sample
