#pragma once

#include "core/entity/entity.h"
#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Taxonomy;
}
namespace iw::core::undo {
class UndoStack;
}

// Changing an entity's properties by name the way a writer thinks of them:
// a value for "Eye colour" goes into the field of that label (or key) the
// entity's category has, or into a new field of the category made for it.
// Used by every front end that edits entities in bulk (the tools, imports of
// entity data). Main thread only.
namespace iw::app::entity {

// One value of a custom field, by the field's label or key.
struct FieldValueInput
{
    QString name;
    QString value;
    core::taxonomy::FieldType type = core::taxonomy::FieldType::text;
    QStringList options = {}; // for a choice field made for the value
};

// One reference, already resolved to its target entity.
struct ReferenceValueInput
{
    QString fieldName;
    core::foundation::ContentId target;
};

// What one call changes of an entity; a member left empty keeps its value.
// The caller has checked the input against its own rules (a name in use, a
// value that is none of a choice field's options, a category beneath the
// entity itself).
struct EntityChanges
{
    std::optional<core::foundation::CategoryId> categoryId;
    std::vector<FieldValueInput> fields;
    std::vector<ReferenceValueInput> references;
    std::optional<std::set<QString>> aliases;
    std::optional<std::set<QString>> tags;
    bool bornGiven = false;
    std::optional<qint64> born; // empty with bornGiven: cleared
    bool diedGiven = false;
    std::optional<qint64> died;
    std::optional<std::vector<core::entity::TimedValue>> timedValues;
    QString newName; // empty: kept

    bool any() const
    {
        return categoryId || !fields.empty() || !references.empty() || aliases || tags || bornGiven || diedGiven
            || timedValues || !newName.isEmpty();
    }
};

// What applyEntityChanges pushed, for the caller's account of it: whether
// the entity moved to another category, and how many field values and
// references it set (a value whose name matches a field of another type is
// skipped).
struct AppliedEntityChanges
{
    bool moved = false;
    int fields = 0;
    int references = 0;
};

// Pushes the changes in the order category, field values, references,
// aliases, tags, lifespan, timed values, name. Refuses nothing.
AppliedEntityChanges applyEntityChanges(core::project::Project &project, core::undo::UndoStack &stack,
    core::entity::Entity &entity, const EntityChanges &changes);

// A copy of the first of the category's effective fields whose label or key
// matches the name (trimmed, ignoring case).
std::optional<core::taxonomy::Field> findEffectiveField(
    const core::taxonomy::Taxonomy &taxonomy, core::foundation::CategoryId category, const QString &name);

// The key a value for the name is stored under in the category: that of the
// first effective field whose label or key matches, when its type is the
// asked one (none when it differs); otherwise a new field of that type (the
// name trimmed as its label, lower-cased as its key) is pushed onto the
// category and its key returned. None for a blank name.
std::optional<QString> ensureCategoryField(core::project::Project &project, core::undo::UndoStack &stack,
    core::foundation::CategoryId category, const QString &name, core::taxonomy::FieldType type,
    const QStringList &options);

} // namespace iw::app::entity
