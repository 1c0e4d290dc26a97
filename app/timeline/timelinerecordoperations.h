#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

#include <cstddef>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
struct TimelineEra;
struct TimelineMarker;
} // namespace iw::core::timeline
namespace iw::core::undo {
class UndoStack;
}

// The project's named eras (background bands over stretches of story time)
// and markers (labelled lines at instants), as the eras and markers tables
// and the era tool change them. Each checks its inputs first: a refusal
// carries a message for the writer and pushes nothing; otherwise it pushes
// exactly one undo step whose label names the action (and the era). Era
// names are compared trimmed and ignoring case. Main thread only, like the
// project.
namespace iw::app::timeline {

// Whether the eras can stand together: each named (not blank), no two of one
// name, none ending before it begins.
core::foundation::Result<void> checkTimelineEras(const std::vector<core::timeline::TimelineEra> &eras);

// Replaces the list of eras. False, pushing nothing, when it is unchanged (a
// list stored earlier is never refused as it stands). Refused as
// checkTimelineEras refuses. "Edit Eras".
core::foundation::Result<bool> setTimelineEras(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::timeline::TimelineEra> &eras);

// Appends the era. Refused for a blank name, a name another era bears and
// an era that ends before it begins. "Add Era “%1”".
core::foundation::Result<void> addTimelineEra(
    core::project::Project &project, core::undo::UndoStack &stack, const core::timeline::TimelineEra &era);

// Takes the era at the index out. Refused for an index outside the list.
// "Remove Era “%1”".
core::foundation::Result<void> removeTimelineEra(
    core::project::Project &project, core::undo::UndoStack &stack, std::size_t index);

// Renames the era at the index; false, pushing nothing, when it already
// bears the name. Refused for an index outside the list, a blank name and a
// name another era bears. "Rename Era “%1”" with the name it had.
core::foundation::Result<bool> renameTimelineEra(
    core::project::Project &project, core::undo::UndoStack &stack, std::size_t index, const QString &name);

// Replaces the list of markers. False, pushing nothing, when it is
// unchanged. Refused for a marker without a name. "Edit Markers".
core::foundation::Result<bool> setTimelineMarkers(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::timeline::TimelineMarker> &markers);

} // namespace iw::app::timeline
