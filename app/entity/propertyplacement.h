#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <memory>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

// Moving and removing a property as seen from one entity: an entity's own
// property changes the entity's own list, a category's property changes the
// category where it is declared (and so every entity beneath it). The
// builders only read the project and return an owned command, null when
// there is nothing to do (unknown entity or key, a move past the end of its
// group); the caller pushes it at once. Main thread only.
namespace iw::app::entity {

// One place up (delta -1) or down (+1) among the properties of the same
// origin.
std::unique_ptr<core::undo::Command> buildMovePropertyCommand(
    core::project::Project &project, core::foundation::ContentId entity, const QString &key, int delta);
// Before `beforeKey`, or after the last property of the same origin when it
// is empty. Null when the two keys do not share their origin or the order
// would not change.
std::unique_ptr<core::undo::Command> buildMovePropertyBeforeCommand(
    core::project::Project &project, core::foundation::ContentId entity, const QString &key, const QString &beforeKey);
// Takes the property off the entity (its own) or off the declaring category.
// Stored values are kept.
std::unique_ptr<core::undo::Command> buildRemovePropertyCommand(
    core::project::Project &project, core::foundation::ContentId entity, const QString &key);

} // namespace iw::app::entity
