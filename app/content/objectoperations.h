#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <set>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The settings every kind of object carries, changed the same way by the
// desktop's dialogs and menu entries and by the tools: tags, who may see
// the object, whether AI may read it, whether it is pinned, whether it is
// locked. Each operation takes the project that holds the object (for an
// object of a writable mounted library, that library's project) and pushes
// at most one step, labelled with the action and the object's name. A call
// that would change nothing pushes nothing and succeeds. Refused, pushing
// nothing, for an id the project does not hold (ErrorCode::notFound); tags
// and visibility also for a locked object (ErrorCode::refused), which is not
// to change until the writer unlocks it. Main thread only.
namespace iw::app::content {

// "Set Tags of “<name>”": the whole tag set.
core::foundation::Result<void> setObjectTags(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const std::set<QString> &tags);

// "Set Visibility of “<name>”": the audiences that may see the object, an
// empty set meaning everyone. Names the project's audience list lacks join
// it, at its end in name order, in the same step; answers them.
core::foundation::Result<QStringList> setObjectVisibility(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId id, const std::set<QString> &audiences);

// "Exclude “<name>” from AI" or "Include “<name>” in AI".
core::foundation::Result<void> setAiExclusion(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id, bool excluded);

// "Pin “<name>”" or "Unpin “<name>”".
core::foundation::Result<void> setPinned(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id, bool pinned);

// "Lock “<name>”" or "Unlock “<name>”".
core::foundation::Result<void> setLocked(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId id, bool locked);

} // namespace iw::app::content
