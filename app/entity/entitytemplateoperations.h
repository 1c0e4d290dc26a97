#pragma once

#include "core/foundation/result.h"

#include <vector>

namespace iw::core::entity {
struct EntityTemplate;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The project's entity templates as their list editor changes them. Main
// thread only, like the project.
namespace iw::app::entity {

// Replaces the list of templates as one undo step "Edit Entity Templates".
// False, pushing nothing, when the list is unchanged. Refused, pushing
// nothing, for a template without a name.
core::foundation::Result<bool> setEntityTemplates(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::entity::EntityTemplate> &templates);

} // namespace iw::app::entity
