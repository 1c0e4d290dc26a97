#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
struct ContinuityRule;
}
namespace iw::core::undo {
class UndoStack;
}

// The writer's continuity rules (facts about an entity's field the
// validator checks), as the rules table and the continuity tools change
// them. Each checks its inputs first: a refusal carries a message for the
// writer and pushes nothing; otherwise it pushes exactly one undo step whose
// label names the action (and the rule). Rule names are compared ignoring
// case. Main thread only, like the project.
namespace iw::app::timeline {

// Replaces the list of rules. False, pushing nothing, when it is unchanged.
// Refused for a rule without an entity or a field. "Edit Continuity Rules".
core::foundation::Result<bool> setContinuityRules(core::project::Project &project, core::undo::UndoStack &stack,
    const std::vector<core::timeline::ContinuityRule> &rules);

// Appends the rule, given a fresh id when it has none. Refused for a blank
// name, a name another rule bears, a rule without an entity or a field, and
// a comparison that needs a value given none. The entity may live in a
// mounted library, so it is not looked up. "Add Continuity Rule “%1”".
core::foundation::Result<void> addContinuityRule(
    core::project::Project &project, core::undo::UndoStack &stack, core::timeline::ContinuityRule rule);

// Takes out every rule of that name. Refused when no rule bears it.
// "Delete Continuity Rule “%1”".
core::foundation::Result<void> deleteContinuityRule(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &name);

} // namespace iw::app::timeline
