/*
 * Collects the keys of the fields that can hold another entity's id, for a category or for one
 * entity, and remembers them for walks over many entities. The free functions filter the effective
 * fields by type and keep their order. The cache calls them the first time a category is met and
 * answers from its maps afterwards, except for entities whose fields depend on more than their
 * category.
 */
#include "app/entity/referencefields.h"

#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"

#include <set>

namespace iw::app::entity {

QStringList referenceFieldKeys(const core::project::Project &project, core::foundation::CategoryId category)
{
    QStringList keys;
    if (category.isNull())
        return keys;
    for (const core::taxonomy::Field &field : project.taxonomy().effectiveFields(category)) {
        if (field.type() == core::taxonomy::FieldType::reference)
            keys.append(field.key());
    }
    return keys;
}

QStringList entityReferenceFieldKeys(const core::project::Project &project, const core::entity::Entity &entity)
{
    QStringList keys;
    for (const core::taxonomy::Field &field : project.effectiveFields(&entity)) {
        if (field.type() == core::taxonomy::FieldType::reference)
            keys.append(field.key());
    }
    return keys;
}

const QStringList &ReferenceFieldKeyCache::of(core::foundation::CategoryId category)
{
    auto it = m_keys.find(category);
    if (it == m_keys.end())
        it = m_keys.emplace(category, referenceFieldKeys(m_project, category)).first;
    // The reference stays valid while further categories are added, because std::map does not move
    // its elements.
    return it->second;
}

QStringList ReferenceFieldKeyCache::ofEntity(const core::entity::Entity &entity)
{
    // Own fields make the answer particular to this entity, so it is neither stored nor taken from
    // the map.
    if (!entity.ownFields().empty())
        return entityReferenceFieldKeys(m_project, entity);
    auto it = m_entityKeys.find(entity.categoryId());
    if (it == m_entityKeys.end()) {
        // An entity of the category without fields of its own: its effective
        // fields are the category's, by the rules the project applies
        // (excluded keys, fixed fields).
        const core::entity::Entity probe(core::foundation::ContentId(), entity.categoryId(), QString());
        EntityKeys entry { entityReferenceFieldKeys(m_project, probe), false };
        std::set<core::foundation::CategoryId> seen;
        const core::taxonomy::Category *current = m_project.taxonomy().category(entity.categoryId());
        // Up to the root; a loop of parents ends at the first repeat.
        while (current && seen.insert(current->id()).second) {
            // One such parent anywhere up the chain is enough to rule out a shared answer, so the
            // walk stops.
            if (!current->parentEntityId().isNull()) {
                entry.underEntity = true;
                break;
            }
            current = current->parentId().isNull() ? nullptr : m_project.taxonomy().category(current->parentId());
        }
        it = m_entityKeys.emplace(entity.categoryId(), std::move(entry)).first;
    }
    // For these categories only the flag is used; it saves repeating the walk up the chain.
    if (it->second.underEntity)
        return entityReferenceFieldKeys(m_project, entity);
    return it->second.keys;
}

} // namespace iw::app::entity
