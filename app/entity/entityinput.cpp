/*
 * Turns values given by field name into commands on the undo stack, creating category fields where
 * none matches. Each field value or reference first passes through ensureCategoryField, which
 * looks for an existing field and pushes a new one only when the lookup fails. Later steps read
 * the entity and the taxonomy as earlier pushes left them, so the order of the steps matters.
 */
#include "app/entity/entityinput.h"

#include "core/content/objectcommands.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/undostack.h"

#include <memory>

namespace iw::app::entity {

using core::foundation::CategoryId;
using core::taxonomy::Field;
using core::taxonomy::FieldType;

namespace {

// Serves both sides of the comparison and the key of a new field, so " Eye Colour " is stored as
// "eye colour" and found again under either spelling.
QString entityInputKey(const QString &text)
{
    return text.trimmed().toLower();
}

} // namespace

std::optional<Field> findEffectiveField(
    const core::taxonomy::Taxonomy &taxonomy, CategoryId category, const QString &name)
{
    const QString key = entityInputKey(name);
    // Field order decides, not the kind of match: an earlier field matching by label wins over a
    // later one matching by key.
    for (const Field &field : taxonomy.effectiveFields(category)) {
        if (entityInputKey(field.label()) == key || entityInputKey(field.key()) == key)
            return field;
    }
    return std::nullopt;
}

std::optional<QString> ensureCategoryField(core::project::Project &project, core::undo::UndoStack &stack,
    CategoryId category, const QString &name, FieldType type, const QStringList &options)
{
    if (const std::optional<Field> existing = findEffectiveField(project.taxonomy(), category, name)) {
        // A field of another type blocks the name, so no second field with a matching name is made
        // beside it.
        if (existing->type() == type)
            return existing->key();
        return std::nullopt;
    }
    const QString key = entityInputKey(name);
    if (key.isEmpty())
        return std::nullopt;
    Field field(key, name.trimmed(), type);
    // Options passed with any other type are ignored.
    if (type == FieldType::choice)
        field.setOptions(options);
    stack.push(std::make_unique<core::taxonomy::AddFieldCommand>(&project.taxonomy(), category, std::move(field)));
    return key;
}

AppliedEntityChanges applyEntityChanges(core::project::Project &project, core::undo::UndoStack &stack,
    core::entity::Entity &entity, const EntityChanges &changes)
{
    AppliedEntityChanges applied;
    // A null id is ignored, so a category cannot be cleared here; naming the current category
    // pushes nothing and leaves moved false.
    if (changes.categoryId && !changes.categoryId->isNull() && *changes.categoryId != entity.categoryId()) {
        stack.push(std::make_unique<core::entity::SetEntityCategoryCommand>(&entity, *changes.categoryId));
        applied.moved = true;
    }
    for (const FieldValueInput &field : changes.fields) {
        // The category is read after the move above, so new fields go to the new category. Two
        // values for a new name "Age" share one field if their types agree; otherwise the second
        // is skipped.
        const std::optional<QString> key
            = ensureCategoryField(project, stack, entity.categoryId(), field.name, field.type, field.options);
        if (!key)
            continue;
        stack.push(std::make_unique<core::taxonomy::SetFieldValueCommand>(&entity, *key, field.value));
        ++applied.fields;
    }
    for (const ReferenceValueInput &reference : changes.references) {
        const std::optional<QString> key
            = ensureCategoryField(project, stack, entity.categoryId(), reference.fieldName, FieldType::reference, {});
        if (!key)
            continue;
        stack.push(std::make_unique<core::taxonomy::SetFieldValueCommand>(&entity, *key, reference.target.toString()));
        ++applied.references;
    }
    // A given but empty set still pushes, replacing the aliases with none; the tags below work
    // alike.
    if (changes.aliases)
        stack.push(std::make_unique<core::entity::SetEntityAliasesCommand>(&entity, *changes.aliases));
    if (changes.tags)
        stack.push(std::make_unique<core::content::SetObjectTagsCommand>(&entity, *changes.tags));
    // The command sets both ends at once, so an end not given is passed its current value. With
    // only diedGiven set and died empty, the birth stays and the death is cleared.
    if (changes.bornGiven || changes.diedGiven) {
        const std::optional<qint64> birth = changes.bornGiven ? changes.born : entity.birthInstant();
        const std::optional<qint64> death = changes.diedGiven ? changes.died : entity.deathInstant();
        stack.push(std::make_unique<core::entity::SetEntityLifespanCommand>(&entity, birth, death));
    }
    if (changes.timedValues)
        stack.push(std::make_unique<core::entity::SetEntityTimedValuesCommand>(&entity, *changes.timedValues));
    if (!changes.newName.isEmpty())
        stack.push(std::make_unique<core::entity::SetEntityNameCommand>(&entity, changes.newName));
    return applied;
}

} // namespace iw::app::entity
