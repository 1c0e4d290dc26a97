#pragma once

#include "core/foundation/result.h"

#include <vector>

namespace iw::core::calendar {
class Calendar;
struct Reckoning;
} // namespace iw::core::calendar
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The project calendar and the other reckonings its instants can be read
// in, as the calendar editor, the reckonings list and the calendar tool
// change them. Each checks its inputs first: a refusal carries a message for
// the writer and pushes nothing; otherwise it pushes one undo step. Stored
// instants never change, only how they read. Main thread only, like the
// project.
namespace iw::app::timeline {

// Whether a calendar can express and read back dates: at least one month,
// every month named (not blank) and at least one day long, no two months of
// one name ignoring case (dates are typed and read by month name); at least
// one weekday, none blank; every named era named and no two of one name
// ignoring case (eras are typed by name). Eras beginning in the same year
// are kept in their given order. The refusal names the first rule broken.
core::foundation::Result<void> checkCalendar(const core::calendar::Calendar &calendar);

// Replaces the project calendar. False, pushing nothing, when it is already
// that calendar (a calendar stored earlier is never refused as it stands).
// Refused as checkCalendar refuses. "Edit Calendar".
core::foundation::Result<bool> setCalendar(
    core::project::Project &project, core::undo::UndoStack &stack, const core::calendar::Calendar &calendar);

// Replaces the list of reckonings. False, pushing nothing, when the list is
// unchanged. Refused when a reckoning's calendar has no month (no date could
// be read in it). "Edit Reckonings".
core::foundation::Result<bool> setReckonings(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::calendar::Reckoning> &reckonings);

} // namespace iw::app::timeline
