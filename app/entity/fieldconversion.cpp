/*
 * Retypes a category's field and carries the stored values it governs over to the new type.
 * convertCategoryField pushes the retyped field first; migrateFieldValues then walks the project
 * once, gathering names and affected values, and pushes one command per value it can convert.
 * ConversionEntityNames resolves a text to an entity, while fieldAppliesToCategory decides whose
 * values are affected. The returned tallies report the outcome.
 */
#include "app/entity/fieldconversion.h"

#include "core/entity/entity.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QHash>

#include <memory>
#include <utility>
#include <vector>

namespace iw::app::entity {

using core::entity::Entity;
using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::Category;
using core::taxonomy::Field;
using core::taxonomy::FieldType;

namespace {

QString conversionKey(const QString &text)
{
    return text.trimmed().toLower();
}

// The entities a value may be resolved to, by name (trimmed, ignoring case),
// gathered during the conversion's one walk over the project.
class ConversionEntityNames
{
public:
    explicit ConversionEntityNames(HiddenEntities hidden) : m_hidden(hidden) { }

    void add(const Entity &entity)
    {
        // A skipped entity also cannot make a visible one's name ambiguous; a text naming only
        // skipped entities ends up in kept, like an unknown name.
        if (m_hidden == HiddenEntities::leftAlone && entity.isAiExcluded())
            return;
        const QString key = conversionKey(entity.name());
        auto found = m_names.find(key);
        // The null entry stays in the map, so with "Anna", " anna" and "ANNA" the third finds it
        // and the name remains without a match.
        if (found == m_names.end())
            m_names.insert(key, entity.id());
        else
            found.value() = ContentId(); // a second entity of the name: no unique match
    }

    // The one visible entity of that name, or null.
    ContentId unique(const QString &text) const { return m_names.value(conversionKey(text)); }

private:
    HiddenEntities m_hidden;
    QHash<QString, ContentId> m_names;
};

FieldValueMigration migrateFieldValues(core::project::Project &project, core::undo::UndoStack &stack,
    CategoryId category, const QString &key, FieldType oldType, FieldType newType, HiddenEntities hidden)
{
    FieldValueMigration result;
    const bool toReference = oldType == FieldType::text && newType == FieldType::reference;
    const bool toText = oldType == FieldType::reference && newType == FieldType::text;
    if (!toReference && !toText)
        return result;
    // One walk gathers the names and the values to convert; the values are
    // converted after it, as a value may name an entity further on.
    ConversionEntityNames names(hidden);
    // Holds plain entity pointers with copies of their values, so the entities must stay in the
    // project until the second loop ends.
    std::vector<std::pair<Entity *, QString>> governed;
    for (const auto &[id, object] : project.objects()) {
        auto *entity = dynamic_cast<Entity *>(object.get());
        if (!entity)
            continue;
        if (toReference)
            names.add(*entity);
        if (!fieldAppliesToCategory(project.taxonomy(), entity->categoryId(), category, key))
            continue;
        const std::optional<QString> value = entity->value(key);
        if (!value || value->isEmpty())
            continue;
        if (entity->isLocked() || (hidden == HiddenEntities::leftAlone && entity->isAiExcluded())) {
            ++result.untouched;
            continue;
        }
        governed.emplace_back(entity, *value);
    }
    for (const auto &[entity, value] : governed) {
        if (toReference) {
            const ContentId match = names.unique(value);
            if (match.isNull()) {
                result.kept << value;
                continue;
            }
            stack.push(std::make_unique<core::taxonomy::SetFieldValueCommand>(entity, key, match.toString()));
            ++result.migrated;
            continue;
        }
        // An id that resolves to no entity stays as stored and adds to no tally.
        const auto *target = project.objectAs<Entity>(ContentId::fromString(value));
        if (!target)
            continue;
        if (hidden == HiddenEntities::leftAlone && target->isAiExcluded()) {
            ++result.untouched;
            continue;
        }
        stack.push(std::make_unique<core::taxonomy::SetFieldValueCommand>(entity, key, target->name()));
        ++result.migrated;
    }
    return result;
}

} // namespace

bool fieldAppliesToCategory(
    const core::taxonomy::Taxonomy &taxonomy, CategoryId entityCategory, CategoryId fieldCategory, const QString &key)
{
    CategoryId current = entityCategory;
    // Bounds the walk should parent links form a cycle: with 3 categories the limit is 4, so steps
    // 0 to 4 allow at most five rounds.
    const std::size_t limit = taxonomy.categoryIds().size() + 1;
    for (std::size_t step = 0; step <= limit && !current.isNull(); ++step) {
        // Tested before the key lookup, because the field category defines the key itself and
        // would otherwise end the walk with false.
        if (current == fieldCategory)
            return true;
        const Category *category = taxonomy.category(current);
        if (!category || category->field(key))
            return false;
        current = category->parentId();
    }
    return false;
}

FieldValueMigration convertCategoryField(core::project::Project &project, core::undo::UndoStack &stack,
    CategoryId category, const QString &key, FieldType newType, const QStringList &options, HiddenEntities hidden)
{
    // Copied by value, as the old type is still needed after the push below changes the field. The
    // category must exist and define the key, since both pointers are dereferenced directly.
    const Field old = *project.taxonomy().category(category)->field(key);
    Field converted(old.key(), old.label(), newType);
    converted.setRequired(old.isRequired());
    converted.setDescription(old.description());
    if (newType == FieldType::choice)
        converted.setOptions(options);
    // No macro is opened here, so the field and the converted values are separate pushes; a caller
    // wanting one undo step must open a macro around this call.
    stack.push(std::make_unique<core::taxonomy::AddFieldCommand>(&project.taxonomy(), category, converted));
    return migrateFieldValues(project, stack, category, key, old.type(), newType, hidden);
}

} // namespace iw::app::entity
