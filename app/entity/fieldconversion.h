#pragma once

#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Taxonomy;
}
namespace iw::core::undo {
class UndoStack;
}

// Changing the type of a category's field, and the values of the entities
// it governs with it: a text field turned into a reference field has each
// value that names exactly one entity replaced by that entity's id, and a
// reference field turned into text has each id replaced by the entity's
// name. Main thread only.
namespace iw::app::entity {

// Whether a field the field category defines under the key governs the
// values of entities filed in the entity category: the walk up its parent
// categories reaches the field category before any category that defines the
// key itself.
bool fieldAppliesToCategory(const core::taxonomy::Taxonomy &taxonomy, core::foundation::CategoryId entityCategory,
    core::foundation::CategoryId fieldCategory, const QString &key);

// Which entities a conversion leaves alone besides the locked ones (the
// writer's): those hidden from AI, and references to them, when the change
// comes from an AI client, which must not act on what it cannot see.
enum class HiddenEntities { converted, leftAlone };

// What a conversion did with the values.
struct FieldValueMigration
{
    int migrated = 0;
    // Text values that name no entity (or several), kept as literal text.
    QStringList kept;
    // Values left as they were: of locked entities, or hidden ones and
    // references to them (HiddenEntities::leftAlone).
    int untouched = 0;
};

// Pushes the field of the key, which the category defines itself, as the
// new type (options for a choice field; required flag and description kept)
// and converts the values between text and reference as said above; other
// conversions keep the values as they are.
FieldValueMigration convertCategoryField(core::project::Project &project, core::undo::UndoStack &stack,
    core::foundation::CategoryId category, const QString &key, core::taxonomy::FieldType newType,
    const QStringList &options, HiddenEntities hidden);

} // namespace iw::app::entity
