#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/ttrpg/randomtable.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of random tables that the desktop's Random Tables panel and the
// random-table tools make the same way. Each operation checks its inputs and
// then pushes exactly one undo step labelled with the action and the table's
// title ("Add Outcome to “Weather”"); a refusal (an Error whose message is a
// sentence for the writer) pushes nothing, and so does a call that would
// change nothing. Only the project's own tables are found, by id; names and
// AI exclusion are the caller's rules. Main thread only.
namespace iw::app::ttrpg {

// "New Random Table “Title”": adds the table as it is (the caller fills
// it). Refuses a blank title, an outcome weighing less than 1 and an id the
// project already holds. Returns the table's id.
core::foundation::Result<core::foundation::ContentId> createRandomTable(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<core::ttrpg::RandomTable> table);

// "Duplicate Random Table “Source”": adds the copy (made by the caller from
// the stored form, with an id of its own) as it is. Refused when the source
// is no table of the project, or the copy is blank-titled or its id taken.
core::foundation::Result<core::foundation::ContentId> duplicateRandomTable(core::undo::UndoStack &stack,
    core::project::Project &project, core::foundation::ContentId source,
    std::unique_ptr<core::ttrpg::RandomTable> copy);

// Replaces the title and the outcomes: "Rename Random Table “Old”" when only
// the title differs, "Edit Outcomes of “Title”" when only the outcomes do,
// else "Edit Random Table “Old”". Refuses a missing table, a blank title and
// an outcome weighing less than 1.
core::foundation::Result<void> editRandomTable(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId table, const QString &title, const std::vector<core::ttrpg::RandomTableEntry> &entries);

// "Add Outcome to “Title”": an empty outcome of weight 1 at the end.
core::foundation::Result<void> addRandomTableOutcome(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId table);

// "Remove Outcome from “Title”": the outcome at the index. Refuses an index
// outside the outcomes.
core::foundation::Result<void> removeRandomTableOutcome(
    core::undo::UndoStack &stack, core::project::Project &project, core::foundation::ContentId table, int index);

} // namespace iw::app::ttrpg
