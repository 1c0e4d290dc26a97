#pragma once

#include "core/foundation/id.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
class TimelineEvent;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::timeline {

using core::foundation::ContentId;

// One continuity problem: the finished message and the objects it is about.
struct TimelineConflict
{
    QString description;
    std::vector<ContentId> objectIds;

    friend bool operator==(const TimelineConflict &, const TimelineConflict &) = default;
};

// The event's participant ids without repeats, first occurrence kept.
std::vector<ContentId> uniqueParticipants(const core::timeline::TimelineEvent &event);

// Scans the project's own timeline events (never a library's) and reports,
// in this order: references to objects that no longer exist, participants in
// two places at once, participants outside their lifespan, journeys the map
// routes make impossible, and broken constraints between events. Libraries,
// when given, resolve references and supply map routes. Reads only; the
// project must not change during the call.
std::vector<TimelineConflict> findTimelineConflicts(
    const core::project::Project &project, const library::MountedLibraries *libraries);

} // namespace iw::app::timeline

Q_DECLARE_METATYPE(iw::app::timeline::TimelineConflict)
