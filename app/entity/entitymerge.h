#pragma once

#include "core/foundation/id.h"

#include <memory>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

namespace iw::app::entity {

// Folds the source entity into the target as one undo step labelled "Merge
// entities": every place that points at the source (the places
// findEntityReferences lists, plus its pin) is made to point at the target,
// the source's data fills what the target lacks, categories hung under the
// source move under the target (or to the top level when the target inherits
// from them), and the source is removed.
//
// The merged target is never visible to an audience that could not see both
// entities before: it gets the intersection of the two audience sets, an
// empty set meaning everyone. Two restricted sets with no audience in common
// refuse the merge.
//
// Null, building nothing, when either id is null, the ids are equal, either
// id is not an entity of the project (mounted libraries are not consulted) or
// the audiences refuse the merge; the caller words the message. The command
// is built from the project's present state and is not pushed: push it on the
// project's undo stack before anything else changes. It holds plain pointers
// into the project and must not outlive it.
std::unique_ptr<core::undo::Command> buildMergeEntitiesCommand(
    core::project::Project &project, core::foundation::ContentId source, core::foundation::ContentId target);

} // namespace iw::app::entity
