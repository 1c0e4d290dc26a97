#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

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
// record, or an existing event given the record's values. The window's form
// and the event tools both go through them. A refusal carries a message for
// the writer and pushes nothing. Main thread only, like the project.
namespace iw::app::timeline {

using core::foundation::ContentId;

// Adds an event carrying every value of the record (a fresh id), as one step
// "Add Event “%1”", and answers its id. Refused when the record's timeline is
// not a timeline of the project.
core::foundation::Result<ContentId> addTimelineEventFromFields(
    core::project::Project &project, core::undo::UndoStack &stack, const core::timeline::TimelineEventFields &fields);

// Gives the event the record's values, keeping the ordinal, the collapsed
// flag and the style colour and label the form does not edit, as one step
// "Edit Event “%1”" named by the title it had. False, pushing nothing, when
// nothing would change. Refused when the id names no event and when the
// record's parent is the event itself or one of its descendants (the
// nesting would close a loop).
core::foundation::Result<bool> editTimelineEventFields(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId eventId, const core::timeline::TimelineEventFields &fields);

// The events nested below the event, at any depth: choosing one of them as
// the event's parent would close a cycle. Parent links that already form a
// cycle end the walk instead of looping.
std::set<ContentId> timelineEventDescendants(const core::project::Project &project, ContentId eventId);

} // namespace iw::app::timeline
