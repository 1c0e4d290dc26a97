#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/ttrpg/statblock.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of stat blocks that the desktop's Stat Blocks panel and the
// stat-block tools make the same way. Each operation checks its inputs and
// then pushes exactly one undo step labelled with the action and the block's
// title ("Add Stat to “Goblin”"); a refusal (an Error whose message is a
// sentence for the writer) pushes nothing, and so does a call that would
// change nothing. Only the project's own blocks are found, by id; names and
// AI exclusion are the caller's rules. Main thread only.
namespace iw::app::ttrpg {

// Everything a stat block holds besides its id.
struct StatBlockValues
{
    QString title;
    QString system;
    std::vector<core::ttrpg::StatBlockStat> stats;
    std::vector<core::ttrpg::StatBlockAction> actions;
    QString notes;
};

// The block's values as they are now.
StatBlockValues statBlockValues(const core::ttrpg::StatBlock &block);

// "New Stat Block “Title”": adds the block as it is (the caller fills it,
// from a template for example). Refuses a blank title and an id the project
// already holds. Returns the block's id.
core::foundation::Result<core::foundation::ContentId> createStatBlock(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<core::ttrpg::StatBlock> block);

// "Duplicate Stat Block “Source”": adds the copy (made by the caller from the
// stored form, with an id of its own) as it is. Refused when the source is no
// block of the project, or the copy is blank-titled or its id taken.
core::foundation::Result<core::foundation::ContentId> duplicateStatBlock(core::undo::UndoStack &stack,
    core::project::Project &project, core::foundation::ContentId source, std::unique_ptr<core::ttrpg::StatBlock> copy);

// Replaces all the block's values: "Rename Stat Block “Old”" when only the
// title differs, else "Edit Stat Block “Old”". Refuses a missing block and
// a blank title.
core::foundation::Result<void> editStatBlock(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId block, const StatBlockValues &values);

// "Add Stat to “Title”" / "Add Action to “Title”": an empty row at the end.
core::foundation::Result<void> addStatBlockStat(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId block);
core::foundation::Result<void> addStatBlockAction(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId block);

// "Remove Stat from “Title”" / "Remove Action from “Title”": the row at the
// index. Refuses an index outside the rows.
core::foundation::Result<void> removeStatBlockStat(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId block, int index);
core::foundation::Result<void> removeStatBlockAction(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId block, int index);

} // namespace iw::app::ttrpg
