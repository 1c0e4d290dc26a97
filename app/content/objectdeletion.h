#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// Deleting one object of the project, the same way from every front end (the
// desktop's Delete Document and Delete Entity, the delete_object tool):
// nothing the object held becomes unreachable. Main thread only.
namespace iw::app::content {

// What a deletion did, for the caller's account of it.
struct ObjectDeletion
{
    QString name; // the display name the object had
    // The documents that stood directly under a deleted document, in their
    // order, now in its place under its parent (null: the top level).
    std::vector<core::foundation::ContentId> liftedDocuments;
    core::foundation::ContentId documentParent;
    // The categories hung from a deleted entity, now at the top level.
    std::vector<core::foundation::CategoryId> liftedCategories;
};

// Deletes the object as one undo step labelled by its kind and name ("Delete
// Document “Arrival”", "Delete Entity “Mara”"). A document's children move
// up into its place first, in their order; the categories hung from an
// entity move to the top level. References to the object elsewhere are left
// as they are. Refused, pushing nothing, for an id the project does not hold
// (ErrorCode::notFound) and for a locked object (ErrorCode::refused).
core::foundation::Result<ObjectDeletion> deleteObject(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id);

} // namespace iw::app::content
