#include "app/planning/agenda.h"

#include "core/project/project.h"
#include "core/task/task.h"

#include <gtest/gtest.h>

#include <memory>

using iw::app::planning::AgendaBucket;
using iw::app::planning::AgendaItem;
using iw::app::planning::buildAgenda;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::task::Task;
using iw::core::task::TaskPriority;

namespace {

// The agenda is always built for this fixed day, so nothing depends on the clock.
const QDate agendaToday(2026, 5, 10);

struct AgendaTaskSpec
{
    QString title;
    QDate due;
    TaskPriority priority = TaskPriority::normal;
    bool done = false;
};

Task *agendaAddTask(Project &project, const AgendaTaskSpec &spec)
{
    auto task = std::make_unique<Task>(ContentId::create(), spec.title);
    task->setDueDate(spec.due);
    task->setPriority(spec.priority);
    task->setDone(spec.done);
    return static_cast<Task *>(project.addObject(std::move(task)));
}

QStringList agendaTitles(const std::vector<AgendaItem> &items)
{
    QStringList titles;
    for (const AgendaItem &item : items)
        titles << item.title;
    return titles;
}

} // namespace

TEST(Agenda, LeavesOutDoneAndUndatedTasksAndOtherObjects)
{
    Project project;
    EXPECT_TRUE(buildAgenda(project, agendaToday).empty());
    agendaAddTask(project, { u"finished"_qs, agendaToday, TaskPriority::urgent, true });
    agendaAddTask(project, { u"someday"_qs, QDate() });
    project.addObject(std::make_unique<iw::core::content::ContentObject>(
        ContentId::create(), iw::core::content::ObjectKind::document));
    EXPECT_TRUE(buildAgenda(project, agendaToday).empty());
}

TEST(Agenda, BucketsByDueDateAroundTheDay)
{
    struct AgendaBucketCase
    {
        const char *name;
        QDate due;
        AgendaBucket bucket;
    };
    const AgendaBucketCase cases[] = {
        { "long ago", QDate(2025, 12, 1), AgendaBucket::Overdue },
        { "yesterday", QDate(2026, 5, 9), AgendaBucket::Overdue },
        { "today", QDate(2026, 5, 10), AgendaBucket::Today },
        { "tomorrow", QDate(2026, 5, 11), AgendaBucket::ThisWeek },
        { "a week ahead", QDate(2026, 5, 17), AgendaBucket::ThisWeek },
        { "eight days ahead", QDate(2026, 5, 18), AgendaBucket::Later },
    };
    for (const AgendaBucketCase &c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        Task *task = agendaAddTask(project, { QString::fromLatin1(c.name), c.due, TaskPriority::high });
        const ContentId target = ContentId::create();
        task->setTargetId(target);
        const std::vector<AgendaItem> items = buildAgenda(project, agendaToday);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].bucket, c.bucket);
        EXPECT_EQ(items[0].taskId, task->id());
        EXPECT_EQ(items[0].targetId, target);
        EXPECT_EQ(items[0].due, c.due);
        EXPECT_EQ(items[0].priority, 2);
    }
}

TEST(Agenda, OrdersByBucketDueDatePriorityThenTitleCodeUnits)
{
    Project project;
    // Added in a scrambled order; ids are random, so insertion order says nothing.
    agendaAddTask(project, { u"later"_qs, QDate(2026, 6, 1) });
    agendaAddTask(project, { u"banana"_qs, QDate(2026, 5, 12) });
    agendaAddTask(project, { u"apple"_qs, QDate(2026, 5, 12) });
    agendaAddTask(project, { u"urgent"_qs, QDate(2026, 5, 12), TaskPriority::urgent });
    agendaAddTask(project, { u"Apple"_qs, QDate(2026, 5, 12) });
    agendaAddTask(project, { u"yesterday"_qs, QDate(2026, 5, 9), TaskPriority::urgent });
    agendaAddTask(project, { u"long ago"_qs, QDate(2025, 1, 1), TaskPriority::low });
    agendaAddTask(project, { u"next day"_qs, QDate(2026, 5, 11), TaskPriority::low });
    agendaAddTask(project, { u"today"_qs, agendaToday });
    agendaAddTask(project, { u"done"_qs, QDate(2026, 5, 12), TaskPriority::urgent, true });

    const QStringList expected = { u"long ago"_qs, u"yesterday"_qs, u"today"_qs, u"next day"_qs, u"urgent"_qs,
        u"Apple"_qs, u"apple"_qs, u"banana"_qs, u"later"_qs };
    EXPECT_EQ(agendaTitles(buildAgenda(project, agendaToday)), expected);
}

TEST(Agenda, FollowsTheDayItIsGiven)
{
    Project project;
    agendaAddTask(project, { u"task"_qs, QDate(2026, 5, 10) });
    // Across a month end and a year end the seven-day window still holds.
    EXPECT_EQ(buildAgenda(project, QDate(2026, 5, 3))[0].bucket, AgendaBucket::ThisWeek);
    EXPECT_EQ(buildAgenda(project, QDate(2026, 5, 2))[0].bucket, AgendaBucket::Later);
    EXPECT_EQ(buildAgenda(project, QDate(2026, 5, 11))[0].bucket, AgendaBucket::Overdue);

    Project yearEnd;
    agendaAddTask(yearEnd, { u"new year"_qs, QDate(2027, 1, 3) });
    EXPECT_EQ(buildAgenda(yearEnd, QDate(2026, 12, 27))[0].bucket, AgendaBucket::ThisWeek);
    EXPECT_EQ(buildAgenda(yearEnd, QDate(2026, 12, 26))[0].bucket, AgendaBucket::Later);
}
