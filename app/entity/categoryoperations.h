#pragma once

#include "app/entity/codextree.h"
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

// The codex categories and their place in the tree, changed the same way by
// the desktop's commands, the category tools and scripts. Each operation
// checks its input, then pushes exactly one undo step labelled with the
// action and the category ("Rename Category “People”"), or, refused, pushes
// nothing and says why. A call that would change nothing pushes nothing and
// succeeds. Only the given project's taxonomy is changed. Main thread only.
namespace iw::app::entity {

// A category to make: top level, under a category or hung from an entity
// (which takes precedence), optionally with the standard Summary text field
// (key "summary") under the given label.
struct NewCategory
{
    QString name;
    CategoryId parentCategory;
    ContentId parentEntity;
    bool withSummary = false;
    QString summaryLabel;
};

// "New Category “<name>”". Refused when the name is blank or the parent
// category or entity is not in the project.
core::foundation::Result<CategoryId> createCategory(
    core::undo::UndoStack &stack, core::project::Project &project, const NewCategory &category);

// "Rename Category “<old name>”". Refused for an unknown category, a blank
// name or a name another category already carries (trimmed, ignoring case):
// two categories of one name cannot be told apart by it.
core::foundation::Result<void> renameCategory(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId category, const QString &name);

// "Delete Category “<name>”": its entities move to its parent category (none
// when it is top level or hangs from an entity), its sub-categories move up,
// and it goes. Refused for an unknown category.
core::foundation::Result<void> deleteCategory(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId category);

// "Move Category “<name>”": under another category, under an entity (which
// takes precedence), or to the top level when both are null. Refused for an
// unknown category or target, and for a move that would make the tree loop
// (a category under itself or under something beneath it).
core::foundation::Result<void> moveCategory(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId category, const CategoryParent &target);

// "Reorder Codex": the sort indexes of the entries (see buildCodexOrderCommand).
core::foundation::Result<void> reorderCodex(
    core::undo::UndoStack &stack, core::project::Project &project, const std::vector<CodexOrderEntry> &entries);

// "Sort “<name>” A–Z", or "Sort Codex A–Z" for the top level (null): one
// level of the tree back to name order (clearCodexOrderEntries).
core::foundation::Result<void> sortCodexLevel(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId category);

} // namespace iw::app::entity
