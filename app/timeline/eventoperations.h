#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of single timeline events that the window's context menu and
// its series lanes make: deleting, duplicating and colouring an event, and
// recording an entity's value at an instant. Each checks its inputs first:
// a refusal carries a message for the writer and pushes nothing; otherwise
// it pushes exactly one undo step whose label names the action and the
// event (or the entity). The edits of the view itself (moving, resizing,
// reordering, collapsing) are in timelineedits.h, those of the event form in
// eventfieldedits.h. Main thread only, like the project.
namespace iw::app::timeline {

using core::foundation::ContentId;

// Takes the event out of the project; events nested under it keep naming
// it as their parent, so undo restores the nesting. Refused for an id that
// names no event. "Delete Event “%1”".
core::foundation::Result<void> deleteTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId);

// Adds a copy of the event carrying every stored value (its place in the
// sequence included) under a new id and the title "<title> (copy)", and
// answers the copy's id. Refused for an id that names no event.
// "Duplicate Event “%1”".
core::foundation::Result<ContentId> duplicateTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId);

// Gives the event a colour of its own (a colour text Qt reads, such as
// "#12ab34") and what the colour means; an empty colour clears both, so the
// view colours the event again. False, pushing nothing, when the event
// already looks so. Refused for an id that names no event and for a colour
// text that is no colour. "Colour Event “%1”" or "Clear Colour of Event
// “%1”".
core::foundation::Result<bool> setTimelineEventStyle(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId eventId, const QString &colour, const QString &meaning);

// Records the number the text holds as the entity's value of the field at
// the instant (withTimedValue), as the series lanes draw it. False, pushing
// nothing, when that value is already recorded there. Refused for an id that
// names no entity, an empty field key and a text that is no number (see
// parseSeriesNumber). "Record “%1” of “%2”" with the field and the entity.
core::foundation::Result<bool> recordTimedValue(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId entityId, const QString &fieldKey, qint64 instant, const QString &text);

} // namespace iw::app::timeline
