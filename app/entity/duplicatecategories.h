#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}

namespace iw::app::entity {

using core::foundation::CategoryId;

// One category written two ways: once plainly and once with XML character
// references left in its name by an import.
struct DuplicateCategoryGroup
{
    QString name; // the decoded name, which the merged category keeps
    std::vector<CategoryId> ids; // best survivor first; at least two
    std::vector<int> entityCounts; // entities filed directly in each, parallel to ids
};

// The groups of categories whose names are equal once their references are
// decoded, in ascending order of name (UTF-16 code units). Nothing else is
// normalised. A group is reported only when at least one name is escaped and
// at most one is plain: two plain categories of the same name are the
// writer's own. The survivor holds the most entities; on a tie the plain one,
// then the lower id. Reads only.
std::vector<DuplicateCategoryGroup> findDuplicateCategories(const core::project::Project &project);

// "Merge categories": the group's other categories fold into the first one
// still present, which takes the group's name; it gains the field definitions
// whose keys it lacks (the earliest merged one wins), their entities and
// sub-categories, and the others are removed. Null when fewer than two of the
// categories still exist. The caller pushes the command right away.
std::unique_ptr<core::undo::Command> buildMergeCategoriesCommand(
    core::project::Project &project, const DuplicateCategoryGroup &group);

// The project's entities whose category is exactly the id.
int entityCountInCategory(const core::project::Project &project, CategoryId category);

} // namespace iw::app::entity
