#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <map>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The edits the timeline view asks for (moving, resizing, reordering,
// collapsing and creating events), each one step on the project's undo stack
// with a translated label that names the event. An id that names no event is
// refused (ErrorCode::notFound) and an edit that would leave every event as it
// is answers false; neither pushes anything. Minute arithmetic saturates at
// the 64-bit edges instead of wrapping. Main thread only, like the project.
namespace iw::app::timeline {

using core::foundation::ContentId;

// The event starts at newStart; its duration stays. "Move Event “%1”".
core::foundation::Result<bool> moveTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId id, qint64 newStart);
// Every named event moves by delta minutes (ids that name no event are
// skipped, repeats count once; refused only when none names an event).
// "Move Event “%1”" for one event that moves, "Move %n Events" for more.
core::foundation::Result<bool> moveTimelineEvents(
    core::project::Project &project, core::undo::UndoStack &stack, const std::vector<ContentId> &ids, qint64 delta);
// A negative duration counts as 0. "Resize Event “%1”".
core::foundation::Result<bool> resizeTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId id, qint64 newStart, qint64 newDuration);
// Every event of the project by its sequence position: ordinal, then start,
// then id, numbered from 0.
std::map<ContentId, int> timelineSequencePositions(const core::project::Project &project);
// Moves the event to targetIndex (clamped) in the sequence of all events and
// stores the resulting positions as the events' ordinals, changing only the
// events whose ordinal differs. "Reorder Event “%1”".
core::foundation::Result<bool> reorderTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId id, int targetIndex);
// Flips whether the event's nested events are hidden. "Collapse Event “%1”"
// or "Expand Event “%1”".
core::foundation::Result<bool> toggleTimelineEventCollapsed(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId id);
// Adds an event of that title at the instant on the timeline, or, when the
// id names no timeline, on the first timeline in view order (sort index,
// then title), and answers its id. Refused when the project has no
// timeline. "Add Event “%1”".
core::foundation::Result<ContentId> addTimelineEventAt(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId timelineId, qint64 instant, const QString &title);

} // namespace iw::app::timeline
