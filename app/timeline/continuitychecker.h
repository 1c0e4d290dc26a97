#pragma once

#include "core/foundation/id.h"

#include "core/timeline/timelineevent.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <utility>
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

// Where a conflict's message shows an entity's name: a rename changes only
// these characters. standIn: an empty name shows as "An entity" there.
struct ConflictName
{
    ContentId id;
    qsizetype position = 0;
    qsizetype length = 0;
    bool standIn = true;

    friend bool operator==(const ConflictName &, const ConflictName &) = default;
};

// One continuity problem: the finished message and the objects it is about.
struct TimelineConflict
{
    QString description;
    std::vector<ContentId> objectIds;
    // Every entity name in the description, in the order they appear.
    std::vector<ConflictName> names = {};

    // The names' places follow from the message: two conflicts are the same
    // when they say the same about the same objects.
    friend bool operator==(const TimelineConflict &a, const TimelineConflict &b)
    {
        return a.description == b.description && a.objectIds == b.objectIds;
    }
};

// Puts the current names of the renamed entities (ids in order) into the
// conflicts that show them, as the checks would word them now; the others
// are left alone. Names are looked up as the checks do: through the
// libraries when given. Whether the rename would change which conflicts
// there are is not asked: an entity's name decides none. The conflicts
// changed, in order.
std::vector<std::size_t> relabelConflicts(std::vector<TimelineConflict> &conflicts,
    const std::vector<ContentId> &renamed, const core::project::Project &project,
    const library::MountedLibraries *libraries);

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

// What the checks read of a project, copied out of it: the checks can then
// run on another thread while the project goes on changing on its own.
struct ContinuityInput
{
    struct Event
    {
        ContentId id;
        QString title;
        qint64 start = 0;
        qint64 end = 0;
        ContentId location;
        // The location is set and no longer exists.
        bool locationMissing = false;
        // The participants without repeats or null ids, in their order;
        // false for one that no longer exists.
        std::vector<std::pair<ContentId, bool>> participants;
        std::vector<core::timeline::EventConstraint> constraints;
    };
    // A participant or a location that exists.
    struct Referent
    {
        // The entity's name; empty when it has none or is no entity.
        QString name;
        bool isEntity = false;
        std::optional<qint64> birth;
        std::optional<qint64> death;
    };
    // The project's own events, in id order.
    std::vector<Event> events;
    std::map<ContentId, Referent> referents;
    // The fastest direct travel, in minutes, between two locations (the
    // smaller id first) over all maps.
    std::map<std::pair<ContentId, ContentId>, double> travel;
};

// Copies what the checks read; quick next to the checks themselves. Reads
// only, on the project's thread.
ContinuityInput continuityInput(const core::project::Project &project, const library::MountedLibraries *libraries);
// The same findings as findTimelineConflicts on the project the input was
// copied from. Touches nothing else: any thread may run it.
std::vector<TimelineConflict> findTimelineConflicts(const ContinuityInput &input);

} // namespace iw::app::timeline

Q_DECLARE_METATYPE(iw::app::timeline::TimelineConflict)
