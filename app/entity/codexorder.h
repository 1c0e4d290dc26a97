#pragma once

#include "app/entity/codextree.h"

#include <memory>
#include <vector>

namespace iw::core::undo {
class Command;
}

namespace iw::app::entity {

// Builders for the codex tree's requests and the codex menu commands. Each
// returns an owned command, or null when nothing would change or the request
// is refused; the caller pushes it and reloads the tree. The commands keep
// pointers into the project, so they are pushed right after being built.

// "Reorder codex": the entries whose category or entity exists and whose sort
// index differs from the requested one. Each redo remembers the indexes it
// replaces; undo puts them back in reverse order, so an item listed twice
// gets its first index back. Items removed in between are skipped.
std::unique_ptr<core::undo::Command> buildCodexOrderCommand(
    core::project::Project &project, const std::vector<CodexOrderEntry> &order);

// Entries that return one level of the tree to name order: sort index 0 for
// every child category of `category` (for the null category every category
// without a parent category, those under entities included), then for every
// entity filed directly in it (null: the uncategorized ones), in id order.
std::vector<CodexOrderEntry> clearCodexOrderEntries(const core::project::Project &project, CategoryId category);

// Moves a category under the target, by the rules of checkCategoryMove; null
// when refused or when it already hangs there. Moving a category that hangs
// under an entity to the top level detaches it from the entity.
std::unique_ptr<core::undo::Command> buildMoveCategoryCommand(
    core::project::Project &project, CategoryId category, const CategoryParent &target);

// Files the entity in the category (null: uncategorized); null when the object
// is no entity, is filed there already, or the category hangs below the
// entity itself (which would make it inherit from itself).
std::unique_ptr<core::undo::Command> buildMoveEntityCommand(
    core::project::Project &project, ContentId entity, CategoryId category);

// The entities in the category or below it by parent categories, in id order,
// leaving out those that inherit from `except` when it is set. Empty for the
// null category. Categories hung under entities are not followed.
std::vector<ContentId> entitiesInCategoryTree(
    const core::project::Project &project, CategoryId category, CategoryId except);

// Where a new sub-category goes: under the selected entity when there is one,
// else under the selected category (both null: the top level).
CategoryParent subcategoryParent(ContentId selectedEntity, CategoryId selectedCategory);

} // namespace iw::app::entity
