#pragma once

#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <map>
#include <memory>
#include <vector>

namespace iw::core::entity {
class Entity;
}
namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class Command;
}
namespace iw::app::library {
class MountedLibraries;
}

namespace iw::app::entity {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// Category deletion, moving property definitions between an entity and its
// category, and the category lookups the codex dialogs and tools share. The
// builders only read the project and return an owned command (null when there
// is nothing to do); the caller pushes it right away, since it keeps pointers
// into the project. Values stored in entities are never touched.

struct CategoryPathEntry
{
    QString path; // names from the root down, joined with " / "
    CategoryId id;
};

// "Delete category '<name>'": the category's entities move to its parent
// category (none when it is top level or hangs under an entity), then the
// category goes and its sub-categories move up. Null for an unknown category.
std::unique_ptr<core::undo::Command> buildDeleteCategoryCommand(core::project::Project &project, CategoryId category);

// "Promote property": the entity's own field with the key (the first of them)
// goes to the entity's category, replacing one with that key there, and every
// own field with the key leaves the entity. Null when the object is no entity,
// its category is unknown or it owns no field with the key.
std::unique_ptr<core::undo::Command> buildPromotePropertyCommand(
    core::project::Project &project, ContentId entity, const QString &key);

// The own fields entities will have once the earlier children of the same
// undo step have run. Commands read the model when they are built, so when
// one step moves two definitions onto the same entity the second must start
// from the list the first leaves behind, or it would drop the first.
using PendingOwnFields = std::map<ContentId, std::vector<core::taxonomy::Field>>;

// "Demote property": every entity using the category's own field gets a copy
// as an own field, then the definition leaves the category. Null when the
// category is unknown or does not itself own the key.
std::unique_ptr<core::undo::Command> buildDemotePropertyCommand(
    core::project::Project &project, CategoryId category, const QString &key);

// The children of buildDemotePropertyCommand, appended to `children`, with the
// entities' own fields taken from and recorded in `pending`. False, appending
// nothing, when the category is unknown or does not own the key.
bool appendDemotePropertyCommands(core::project::Project &project, CategoryId category, const QString &key,
    PendingOwnFields &pending, std::vector<std::unique_ptr<core::undo::Command>> &children);

// The entities, in id order, filed in the category or below it by parent
// categories whose value for the key is not blank. Parent entities are not
// followed.
std::vector<ContentId> entitiesUsingProperty(
    const core::project::Project &project, CategoryId category, QStringView key);

// The key of the property a user typed: matched (trimmed, ignoring case) by
// label or key against the entity's effective fields, else the category's,
// else the typed text trimmed and lower-cased, the key of a new property.
QString resolvePropertyKey(const core::project::Project &project, CategoryId category,
    const core::entity::Entity *entity, const QString &typed);

// The key of the first field whose label, or else key, matches the typed text
// trimmed and ignoring case; empty when none does.
QString findFieldKey(const std::vector<core::taxonomy::Field> &fields, const QString &typed);

// Every category with its path, sorted by path (localeAwareCompare).
std::vector<CategoryPathEntry> categoryPaths(const core::project::Project &project);

// Empty for an unknown category.
QString categoryName(const core::project::Project &project, CategoryId category);

// Whether an entity of the project or of a mounted library lies in the
// project's category: a category on its chain has the id or exactly the
// same name. True for a null or unknown category and for one without a name.
bool entityInCategory(const library::MountedLibraries &libraries, const core::project::Project &project,
    CategoryId category, const core::entity::Entity &entity);

} // namespace iw::app::entity
