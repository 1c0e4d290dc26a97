#include "app/planning/agenda.h"

#include "core/project/project.h"
#include "core/task/task.h"

#include <algorithm>
#include <tuple>

namespace iw::app::planning {

namespace {

AgendaBucket bucketFor(const QDate &due, const QDate &today)
{
    if (due < today)
        return AgendaBucket::Overdue;
    if (due == today)
        return AgendaBucket::Today;
    if (due <= today.addDays(7))
        return AgendaBucket::ThisWeek;
    return AgendaBucket::Later;
}

} // namespace

std::vector<AgendaItem> buildAgenda(const core::project::Project &project, const QDate &today)
{
    std::vector<AgendaItem> items;
    // objects() walks the same ascending id order as objectIds() without
    // copying the ids or looking each one up again.
    for (const auto &[id, object] : project.objects()) {
        if (object->kind() != core::content::ObjectKind::task)
            continue;
        const auto *task = dynamic_cast<const core::task::Task *>(object.get());
        if (!task || task->done() || !task->dueDate().isValid())
            continue;
        items.push_back(AgendaItem { id, task->targetId(), task->title(), task->dueDate(),
            static_cast<int>(task->priority()), bucketFor(task->dueDate(), today) });
    }
    std::sort(items.begin(), items.end(), [](const AgendaItem &a, const AgendaItem &b) {
        if (a.bucket != b.bucket)
            return a.bucket < b.bucket;
        if (a.due != b.due)
            return a.due < b.due;
        if (a.priority != b.priority)
            return a.priority > b.priority;
        // QString's operator< compares UTF-16 code units, case-sensitively.
        return a.title < b.title;
    });
    return items;
}

} // namespace iw::app::planning
