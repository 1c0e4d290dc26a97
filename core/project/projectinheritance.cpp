/*
 * Works out which properties an entity has by following its inheritance path: up its category
 * chain to the root, then to the entity that root hangs under, and on from there. The field lookup
 * first collects this path from the entity outward and then builds the result from the outermost
 * level inward, so that nearer definitions are applied after farther ones. The loop check walks
 * the same path but stops as soon as it meets the category in question.
 */
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <set>

namespace iw::core::project {

using foundation::CategoryId;
using taxonomy::Category;
using taxonomy::EffectiveField;

namespace {

// Entity and category ids share one visited set, keyed by their text form.
using Visited = std::set<QString>;

// One entity on the path with its own category chain. The pointers are borrowed from the project,
// so a level is only good within one call.
struct Level
{
    const entity::Entity *entity;
    std::vector<const Category *> chain; // root first
};

} // namespace

std::vector<EffectiveField> Project::effectiveFieldsWithOrigin(const entity::Entity *entity) const
{
    if (!entity)
        return {};

    // Collect from the entity outward: its category chain, then the entity
    // that chain's root hangs under, and so on.
    std::vector<Level> levels;
    // Shared by all levels, so a loop that runs through several entities and their categories also
    // ends.
    Visited visited;
    const entity::Entity *current = entity;
    while (current) {
        if (!visited.insert(current->id().toString()).second)
            break;
        Level level { current, {} };
        const Category *category = taxonomy().category(current->categoryId());
        while (category) {
            if (!visited.insert(category->id().toString()).second)
                break;
            level.chain.push_back(category);
            if (category->parentId().isNull())
                break;
            category = taxonomy().category(category->parentId());
        }
        // Collected leaf first; turned round so that the build below applies a parent category
        // before its children, and so that front() is the root.
        std::reverse(level.chain.begin(), level.chain.end());
        levels.push_back(std::move(level));

        // The local level has been moved from, so the chain is read from the stored one.
        const std::vector<const Category *> &chain = levels.back().chain;
        if (chain.empty() || chain.front()->parentEntityId().isNull())
            break;
        current = objectAs<entity::Entity>(chain.front()->parentEntityId());
    }

    // Build from the outermost level inward.
    std::vector<EffectiveField> result;
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        // At this point the result holds the fields of the entity this root hangs under. Only the
        // keys the root lists are let through, in the order it lists them: with a, b, c collected
        // and c, a listed, the result becomes c, a. A listed key that was not collected is
        // skipped, and an empty list passes nothing on.
        if (!level->chain.empty() && !level->chain.front()->parentEntityId().isNull()) {
            std::vector<EffectiveField> kept;
            for (const QString &key : level->chain.front()->inheritedKeys()) {
                auto it = std::find_if(result.begin(), result.end(),
                    [&key](const EffectiveField &entry) { return entry.field.key() == key; });
                if (it != result.end())
                    kept.push_back(*it);
            }
            result = std::move(kept);
        }
        for (const Category *category : level->chain) {
            // Exclusions come before the category's own fields, so they remove only what was
            // inherited; a key both excluded and defined here ends up with this category's
            // definition.
            taxonomy::removeFieldsByKey(result, category->excludedKeys());
            for (const taxonomy::Field &field : category->fields())
                taxonomy::mergeEffectiveField(result, { field, category->id(), ContentId() });
        }
        // The entity's own fields go in last, after its whole chain. The origin carries either a
        // category id or an entity id, with the other left default.
        for (const taxonomy::Field &field : level->entity->ownFields())
            taxonomy::mergeEffectiveField(result, { field, CategoryId(), level->entity->id() });
    }
    return result;
}

std::vector<taxonomy::Field> Project::effectiveFields(const entity::Entity *entity) const
{
    std::vector<taxonomy::Field> fields;
    // The loop keeps the returned vector alive until it ends, so the fields can be moved out of
    // it.
    for (EffectiveField &entry : effectiveFieldsWithOrigin(entity))
        fields.push_back(std::move(entry.field));
    return fields;
}

bool Project::entityInheritsFromCategory(const entity::Entity *entity, CategoryId categoryId) const
{
    Visited visited;
    const entity::Entity *current = entity;
    while (current) {
        if (!visited.insert(current->id().toString()).second)
            return false;
        const Category *category = taxonomy().category(current->categoryId());
        if (!category)
            return false;
        while (true) {
            // Tested before the visited check, so each category is compared once before a repeat
            // can end the walk.
            if (category->id() == categoryId)
                return true;
            if (!visited.insert(category->id().toString()).second)
                return false;
            if (category->parentId().isNull())
                break;
            category = taxonomy().category(category->parentId());
            if (!category)
                return false;
        }
        // The inner loop left category at the root of the chain, the only place where a link to an
        // entity is followed.
        if (category->parentEntityId().isNull())
            return false;
        current = objectAs<entity::Entity>(category->parentEntityId());
    }
    return false;
}

} // namespace iw::core::project
