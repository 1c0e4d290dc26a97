#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of whole timelines that the window's commands and the tools
// make alike. Each checks its inputs first: a refusal carries a message for
// the writer and pushes nothing; otherwise it pushes exactly one undo step
// whose label names the action and the timeline. Main thread only, like the
// project.
namespace iw::app::timeline {

using core::foundation::ContentId;

// Adds an empty timeline of that title, kept as given. Refused when the
// title is blank. "Add Timeline “%1”".
core::foundation::Result<ContentId> addTimeline(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &title);

// Gives the timeline the title, kept as given; false, pushing nothing, when
// it already bears it. Refused for an id that names no timeline and for a
// blank title. "Rename Timeline “%1”" with the title it had.
core::foundation::Result<bool> renameTimeline(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId timelineId, const QString &title);

// Takes the timeline and every event on it out of the project, so that undo
// brings them back together. Refused for an id that names no timeline.
// "Delete Timeline “%1”".
core::foundation::Result<void> deleteTimeline(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId timelineId);

// A new timeline "Manuscript" with one event per dated scene, as
// buildManuscriptTimeline plans it, as one step "Generate Timeline from
// Scenes"; answers the timeline's id. Refused, with a hint where scenes get
// their dates, when no scene has one.
core::foundation::Result<ContentId> generateTimelineFromScenes(
    core::project::Project &project, core::undo::UndoStack &stack);

} // namespace iw::app::timeline
