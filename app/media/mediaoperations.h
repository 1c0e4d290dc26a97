#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/media/media.h"

#include <QtCore/QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

// The changes of the project's media items that the desktop's gallery and
// viewer and the media tools make the same way. Each operation checks its
// inputs first and then pushes exactly one undo step, labelled with the
// action and the item's caption ("Crop “Harbour Map”"), onto the stack it is
// given (the workspace's for the import); a refusal (an Error with a
// sentence for the writer) pushes nothing. Items are found by id among the
// project's own objects; locks and AI exclusion are the caller's rules.
// Main thread only.
namespace iw::app::media {

// How an import names and files the new item.
struct MediaImport
{
    QString caption; // empty: the file's name without its suffix
    std::optional<core::media::MediaKind> kind; // absent: by the file's suffix
    core::foundation::ContentId galleryOwner; // an entity whose gallery ends with the item; null for none
};

// "Import Media “Caption”": copies the file (an absolute path) into the
// project's assets folder under a free name, takes the copy into the
// workspace as its own write, and adds a media item for it (and, with a
// gallery owner, appends it to that entity's gallery). The copy stays when
// the step is undone. Refuses a project without a folder, a gallery owner
// that is no entity of the project and a file that cannot be copied, before
// anything is copied or pushed. Returns the new id.
core::foundation::Result<core::foundation::ContentId> importMedia(
    workspace::Workspace &workspace, const QString &filePath, const MediaImport &how = {});

// "Change Caption of “Caption”" (the caption before). Pushes nothing, and
// succeeds, when the caption is already this one. Refuses a missing item.
core::foundation::Result<void> setMediaCaption(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId media, const QString &caption);

// "Delete Media “Caption”": the item (its file stays). Refuses a missing item.
core::foundation::Result<void> deleteMedia(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId media);

// "Annotate “Caption”": the annotation drawn last. Refuses a missing item.
core::foundation::Result<void> addMediaAnnotation(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId media, const core::media::MediaAnnotation &annotation);

// "Remove Annotations from “Caption”": the annotations at those indices (in
// any order; a repeat counts once). Refuses a missing item, no index at
// all and an index outside the list.
core::foundation::Result<void> removeMediaAnnotations(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId media, const std::vector<std::size_t> &indices);

// "Crop “Caption”", or for an absent crop "Reset Crop of “Caption”". Pushes
// nothing, and succeeds, when the item already shows that part. Refuses a
// missing item and a crop whose corners do not span an area.
core::foundation::Result<void> setMediaCrop(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId media, const std::optional<core::media::MediaCrop> &crop);

} // namespace iw::app::media
