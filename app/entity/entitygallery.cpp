/*
 * Adds a media item to the project before an owner's gallery refers to it, using a separate
 * command for each step.
 */
#include "app/entity/entitygallery.h"

#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/media/media.h"
#include "core/project/objectcommands.h"
#include "core/undo/undostack.h"

#include <vector>

namespace iw::app::entity {

core::foundation::ContentId addMediaItem(core::project::Project &project, core::undo::UndoStack &stack,
    std::unique_ptr<core::media::Media> media, core::entity::Entity *galleryOwner)
{
    // The id is read first because the move below leaves the pointer empty.
    const core::foundation::ContentId id = media->id();
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(media)));
    if (galleryOwner) {
        // The command takes a whole gallery, so the item is appended to a copy.
        std::vector<core::foundation::ContentId> gallery = galleryOwner->gallery();
        gallery.push_back(id);
        stack.push(std::make_unique<core::entity::SetEntityGalleryCommand>(galleryOwner, std::move(gallery)));
    }
    return id;
}

} // namespace iw::app::entity
