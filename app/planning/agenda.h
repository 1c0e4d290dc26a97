#pragma once

#include "core/foundation/id.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::app::planning {

// How soon an agenda item is due, relative to the day the agenda is built for.
enum class AgendaBucket : std::int32_t {
    Overdue = 0, // before the day
    Today = 1, // on the day
    ThisWeek = 2, // within the seven days after the day
    Later = 3,
};

// One open task with a due date, as the agenda lists it.
struct AgendaItem
{
    core::foundation::ContentId taskId;
    core::foundation::ContentId targetId; // the linked object; null when none
    QString title;
    QDate due;
    int priority = 1; // 0 low, 1 normal, 2 high, 3 urgent
    AgendaBucket bucket = AgendaBucket::Later;
};

// The project's open tasks that have a valid due date, bucketed against
// `today` and sorted by bucket, due date, priority (highest first) and title
// (UTF-16 code units, case-sensitive). Done tasks and tasks without a due date
// are left out. Reads the project only; runs on the calling thread. The caller
// passes the day, so the result never depends on the clock.
std::vector<AgendaItem> buildAgenda(const core::project::Project &project, const QDate &today);

} // namespace iw::app::planning
