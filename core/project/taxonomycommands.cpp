/*
 * Moves a category under an entity and back again. A redo looks up both by id, refuses a move that
 * would close a loop, and notes the old parent links; undo acts only when the latest redo
 * succeeded.
 */
#include "core/project/taxonomycommands.h"

#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>

namespace iw::core::taxonomy {

ReparentCategoryToEntityCommand::ReparentCategoryToEntityCommand(
    project::Project *project, CategoryId id, ContentId entity)
    : m_project(project), m_id(id), m_entity(entity)
{ }

void ReparentCategoryToEntityCommand::redo()
{
    // Cleared first, so that a refused redo after an earlier successful one leaves undo with
    // nothing to do.
    m_succeeded = false;
    Category *category = m_project->taxonomy().category(m_id);
    const auto *entity = m_project->objectAs<entity::Entity>(m_entity);
    if (!category || !entity)
        return;
    if (m_project->entityInheritsFromCategory(entity, m_id))
        return;
    // Both links are noted before the setter runs, since afterwards the category describes its new
    // place.
    m_oldParent = category->parentId();
    m_oldParentEntity = category->parentEntityId();
    category->setParentEntityId(m_entity);
    m_succeeded = true;
}

void ReparentCategoryToEntityCommand::undo()
{
    Category *category = m_project->taxonomy().category(m_id);
    if (!m_succeeded || !category)
        return;
    // An entity link wins over a category link. When both were null, the null parent id is put
    // back.
    if (m_oldParentEntity.isNull())
        category->setParentId(m_oldParent);
    else
        category->setParentEntityId(m_oldParentEntity);
}

QString ReparentCategoryToEntityCommand::text() const
{
    return QCoreApplication::translate("ReparentCategoryToEntityCommand", "Move category under entity");
}

} // namespace iw::core::taxonomy
