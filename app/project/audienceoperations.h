#pragma once

#include "app/content/audiencechange.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The project's audiences, the readerships content can be shown to, as the
// audiences dialog changes them. Each operation checks its inputs first and
// then pushes exactly one undo step onto the stack; a refusal (an Error with
// a sentence for the writer) pushes nothing. Main thread only.
namespace iw::app::project {

// "Edit Audiences": the project's audience names in the writer's order and
// the audiences new content starts with (empty: everyone). Pushes nothing,
// and succeeds, when the project already holds both. Refuses a blank name, a
// name listed twice (compared exactly) and a default that is not listed.
core::foundation::Result<void> setAudiences(core::undo::UndoStack &stack, core::project::Project &project,
    const std::vector<QString> &names, const std::set<QString> &defaults);

// "Show Content to “Audience”" (or "Show Content to Everyone" for an empty
// target): the audience names as setAudiences stores them, and every object
// the scope admits given the target audiences (content::
// buildAudienceChangeCommand), together. Pushes nothing, and succeeds, when
// neither changes anything. Refuses what setAudiences refuses, and a target
// audience that is not listed.
core::foundation::Result<void> showContentTo(core::undo::UndoStack &stack, core::project::Project &project,
    const std::vector<QString> &names, const std::set<QString> &target, content::AudienceChangeScope scope);

} // namespace iw::app::project
