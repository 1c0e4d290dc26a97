#pragma once

#include "core/foundation/id.h"

#include <memory>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::media {
class Media;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// Media items joined to an entity's gallery, the pictures the codex shows
// for it. Main thread only.
namespace iw::app::entity {

// Adds the media item to the project and, with an owner (an entity of the
// same project), to the end of the owner's gallery: one command each, pushed
// in that order onto the project's stack. Returns the item's id.
core::foundation::ContentId addMediaItem(core::project::Project &project, core::undo::UndoStack &stack,
    std::unique_ptr<core::media::Media> media, core::entity::Entity *galleryOwner);

} // namespace iw::app::entity
