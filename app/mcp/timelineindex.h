#pragma once

#include "core/foundation/id.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <map>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
class Timeline;
class TimelineEvent;
} // namespace iw::core::timeline

namespace iw::app::mcp {

// The timelines and events of one project as the timeline tools read them,
// gathered in one pass over the objects. AI-excluded timelines and events are
// left out; an event whose timeline is excluded or gone is kept under that
// timeline's id (readouts never ask for it).
struct TimelineIndex
{
    // The usable timelines in readout order: sortIndex, then title (code
    // units), then id.
    std::vector<const core::timeline::Timeline *> timelines;
    // The usable events of each timeline, in readout order: start minute,
    // then title (code units), then id.
    std::map<core::foundation::ContentId, std::vector<const core::timeline::TimelineEvent *>> eventsByTimeline;

    // What readouts print of an event after its dates (title, participants,
    // location, description), kept by the readout once written. It reads
    // only objects, so it stays right exactly as long as the index does; the
    // dates are not kept, as the calendar is not an object.
    QHash<const core::timeline::TimelineEvent *, QString> lineTails;

    // The events of one timeline; empty when it has none.
    const std::vector<const core::timeline::TimelineEvent *> &eventsOn(core::foundation::ContentId timeline) const;
};

// The index of the project, equal to a fresh pass over its objects (the line
// tails start empty with each pass): it is
// kept per project and thread and rebuilt whenever any object anywhere
// changed, was made, or was added or taken since (the change stamp of
// ContentObject), so between changes an answer costs no walk. The reference
// and the pointers in it are valid until the next change to any object; read
// it within one tool call. Main thread of the project only.
TimelineIndex &timelineIndex(const core::project::Project &project);

} // namespace iw::app::mcp
