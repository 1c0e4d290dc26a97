#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

namespace iw::app::entity {

// Carves a new entity off the source: the command adds an entity with the
// given id and name in the source's category, with a copy of the source's
// values under the listed keys (keys the source does not store are skipped),
// its lifespan when copyLifespan is set, and its audiences and AI exclusion.
// Aliases, tags, gallery, timed values, own property definitions, plot-thread
// tags and the lock are not copied, and no reference anywhere changes: the
// source stays as it is.
//
// The command is the project's "Add object" command; it owns the new entity
// until its redo adds it, and an entity visible to everyone takes the
// project's default audiences there. Null when the source is not an entity
// of the project, the new id is null or already used, or the name is empty
// (it is not trimmed, nor checked against other names). Not pushed: the
// caller pushes it on the project's undo stack.
std::unique_ptr<core::undo::Command> buildSplitEntityCommand(core::project::Project &project,
    core::foundation::ContentId source, core::foundation::ContentId newId, const QString &newName,
    const QStringList &fieldKeys, bool copyLifespan);

} // namespace iw::app::entity
