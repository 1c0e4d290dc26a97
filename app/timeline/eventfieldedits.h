#pragma once

#include "core/foundation/id.h"

#include <set>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
struct TimelineEventFields;
}
namespace iw::core::undo {
class UndoStack;
}

// The event form's results as undo steps: a new event made from a filled-in
// record, or an existing event given the record's values. Main thread only,
// like the project.
namespace iw::app::timeline {

using core::foundation::ContentId;

// Adds an event carrying every value of the record (a fresh id), as one step
// "Add event". Null, pushing nothing, when the record's timeline is not a
// timeline of the project.
ContentId addTimelineEventFromFields(
    core::project::Project &project, core::undo::UndoStack &stack, const core::timeline::TimelineEventFields &fields);

// Gives the event the record's values, keeping the ordinal, the collapsed
// flag and the style colour and label the form does not edit, as one step
// "Edit timeline event". False, pushing nothing, when the id names no event
// or nothing would change.
bool editTimelineEventFields(core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId,
    const core::timeline::TimelineEventFields &fields);

// The events nested below the event, at any depth: choosing one of them as
// the event's parent would close a cycle. Parent links that already form a
// cycle end the walk instead of looping.
std::set<ContentId> timelineEventDescendants(const core::project::Project &project, ContentId eventId);

} // namespace iw::app::timeline
