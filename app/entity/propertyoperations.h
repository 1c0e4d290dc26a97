#pragma once

#include "app/entity/duplicatecategories.h"
#include "app/entity/fieldconversion.h"
#include "app/entity/propertymigration.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>

#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The definitions of properties, on a category (every entity in it and
// beneath it has them) or on one entity (its own), changed the same way by
// the desktop's property editors and inspector, the field tools and the
// codex tidy-ups. Each operation checks its input and pushes exactly one
// undo step labelled with the action and the property ("Remove Property
// “Rank” from Category “People”"); refused, it pushes nothing and says why.
// A call that would change nothing pushes nothing and succeeds. Values
// entities store are kept unless an operation says otherwise. An unknown
// category or entity is refused with ErrorCode::notFound, a locked entity
// with ErrorCode::refused. Main thread only.
namespace iw::app::entity {

// "Add Property “<label>” to Category “<name>”", or "Edit Property “<label>”
// of Category “<name>”" when the category has one of that key already,
// which the field replaces in place. Refused for a blank key or label.
core::foundation::Result<void> setCategoryProperty(core::undo::UndoStack &stack, core::project::Project &project,
    CategoryId category, const core::taxonomy::Field &field);

// "Edit Property “<label>” of Category “<name>”": as setCategoryProperty for
// a property the category already has, its values converted first when its
// type changes (convertCategoryField, hidden entities converted too).
core::foundation::Result<FieldValueMigration> editCategoryProperty(core::undo::UndoStack &stack,
    core::project::Project &project, CategoryId category, const core::taxonomy::Field &field);

// "Convert Property “<label>” of Category “<name>”" (convertCategoryField).
// Refused for a key the category does not define itself.
core::foundation::Result<FieldValueMigration> convertCategoryProperty(core::undo::UndoStack &stack,
    core::project::Project &project, CategoryId category, const QString &key, core::taxonomy::FieldType type,
    const QStringList &options, HiddenEntities hidden);

// "Remove Property “<label>” from Category “<name>”". Refused for a key the
// category does not define itself.
core::foundation::Result<void> removeCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId category, const QString &key);

// "Move Property “<label>” of Category “<name>”": to the index among the
// category's own properties (past the end: last). Refused for a key the
// category does not define itself.
core::foundation::Result<void> moveCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId category, const QString &key, int index);

// "Set Inherited Properties of Category “<name>”": the keys a category hung
// from an entity takes through it.
core::foundation::Result<void> setInheritedProperties(core::undo::UndoStack &stack, core::project::Project &project,
    CategoryId category, const std::vector<QString> &keys);

// "Set Dropped Properties of Category “<name>”": the inherited keys the
// category leaves out.
core::foundation::Result<void> setDroppedProperties(core::undo::UndoStack &stack, core::project::Project &project,
    CategoryId category, const std::vector<QString> &keys);

// "Give Property “<label>” to the Entities Using It": every entity holding a
// value for the category's own property gets it as an own property, and the
// category loses it (buildDemotePropertyCommand). Answers those entities.
// Refused for a key the category does not define itself, and when one of
// those entities is locked.
core::foundation::Result<std::vector<ContentId>> demoteCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId category, const QString &key);

// "Add Property “<label>” to Entity “<name>”", or "Edit Property “<label>”
// of Entity “<name>”" when it has an own one of that key already, which the
// field replaces in place. Refused for a blank key or label and for a key
// the entity's category fixes.
core::foundation::Result<void> setEntityOwnProperty(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId entity, const core::taxonomy::Field &field);

// Takes the property off the entity: "Remove Property “<label>” from Entity
// “<name>”" for its own, else "Remove Property “<label>” from Category
// “<name>”" off every category above the entity that defines it, so that
// the entity no longer has it. Refused for a key the entity has neither way.
core::foundation::Result<void> removeEntityProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId entity, const QString &key);

// "Move Property “<label>”": one place up (delta -1) or down (+1) among the
// entity's properties of the same origin (buildMovePropertyCommand), or
// before another of them (buildMovePropertyBeforeCommand; empty: after the
// last). A move past the end of the group changes nothing.
core::foundation::Result<void> moveEntityProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId entity, const QString &key, int delta);
core::foundation::Result<void> moveEntityPropertyBefore(core::undo::UndoStack &stack, core::project::Project &project,
    ContentId entity, const QString &key, const QString &beforeKey);

// "Move Property “<label>” of Entity “<name>”": one of the entity's own
// properties to the index among them (past the end: last). Refused for a
// key the entity does not own.
core::foundation::Result<void> moveEntityOwnProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId entity, const QString &key, int index);

// "Give Property “<label>” to Category “<name>”": the entity's own property
// moves to its category (buildPromotePropertyCommand). Refused for a key
// the entity does not own and for an entity without a category.
core::foundation::Result<void> promoteEntityProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId entity, const QString &key);

// "Tidy Up Properties": the answered single-use properties and the chosen
// twin categories merged, as the codex's tidy-up asked (buildPropertyCleanup
// Command, buildMergeCategoriesCommand).
core::foundation::Result<void> tidyUpProperties(core::undo::UndoStack &stack, core::project::Project &project,
    const std::vector<PropertyCleanupAnswer> &answers, const std::vector<DuplicateCategoryGroup> &merges);

// The project's one-time offer to move single-use properties down to their
// users: taken ("Tidy properties", buildPropertyMigrationCommand) or
// declined ("Record property migration answer"), each one step.
core::foundation::Result<void> migrateProperties(
    core::undo::UndoStack &stack, core::project::Project &project, const std::vector<PropertyMigrationMove> &moves);
core::foundation::Result<void> declinePropertyMigration(core::undo::UndoStack &stack, core::project::Project &project);

} // namespace iw::app::entity
