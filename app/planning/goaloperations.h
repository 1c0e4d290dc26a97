#pragma once

#include "core/foundation/result.h"

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::core::writing {
class WritingGoal;
}

// The project's writing goal as the goals panel sets it. Main thread only.
namespace iw::app::planning {

// "Set Writing Goal": replaces both word targets and the deadline as one
// step. Pushes nothing when the project's goal is already this one. Refuses
// nothing: a goal never holds a negative target.
core::foundation::Result<void> setWritingGoal(
    core::undo::UndoStack &stack, core::project::Project &project, const core::writing::WritingGoal &goal);

} // namespace iw::app::planning
