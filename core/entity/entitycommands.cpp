#include "core/entity/entitycommands.h"

#include "core/project/project.h"

namespace iw::core::entity {

SetEntityNameCommand::SetEntityNameCommand(Entity *entity, QString name) : m_entity(entity), m_new(std::move(name))
{ }

void SetEntityNameCommand::redo()
{
    m_old = m_entity->name();
    m_entity->setName(m_new);
}

void SetEntityNameCommand::undo()
{
    m_entity->setName(m_old);
}

QString SetEntityNameCommand::text() const
{
    return QStringLiteral("Rename entity");
}

SetEntityCategoryCommand::SetEntityCategoryCommand(Entity *entity, CategoryId category)
    : m_entity(entity), m_new(category)
{ }

void SetEntityCategoryCommand::redo()
{
    m_old = m_entity->categoryId();
    m_entity->setCategoryId(m_new);
}

void SetEntityCategoryCommand::undo()
{
    m_entity->setCategoryId(m_old);
}

QString SetEntityCategoryCommand::text() const
{
    return QStringLiteral("Move entity to category");
}

SetEntityAliasesCommand::SetEntityAliasesCommand(Entity *entity, std::set<QString> aliases)
    : m_entity(entity), m_new(std::move(aliases))
{ }

void SetEntityAliasesCommand::redo()
{
    m_old = m_entity->aliases();
    m_entity->setAliases(m_new);
}

void SetEntityAliasesCommand::undo()
{
    m_entity->setAliases(m_old);
}

QString SetEntityAliasesCommand::text() const
{
    return QStringLiteral("Set aliases");
}

SetEntityGalleryCommand::SetEntityGalleryCommand(Entity *entity, std::vector<ContentId> gallery)
    : m_entity(entity), m_new(std::move(gallery))
{ }

void SetEntityGalleryCommand::redo()
{
    m_old = m_entity->gallery();
    m_entity->setGallery(m_new);
}

void SetEntityGalleryCommand::undo()
{
    m_entity->setGallery(m_old);
}

QString SetEntityGalleryCommand::text() const
{
    return QStringLiteral("Set entity gallery");
}

SetEntityLifespanCommand::SetEntityLifespanCommand(
    Entity *entity, std::optional<qint64> birth, std::optional<qint64> death)
    : m_entity(entity), m_newBirth(birth), m_newDeath(death)
{ }

void SetEntityLifespanCommand::redo()
{
    m_oldBirth = m_entity->birthInstant();
    m_oldDeath = m_entity->deathInstant();
    m_entity->setBirthInstant(m_newBirth);
    m_entity->setDeathInstant(m_newDeath);
}

void SetEntityLifespanCommand::undo()
{
    m_entity->setBirthInstant(m_oldBirth);
    m_entity->setDeathInstant(m_oldDeath);
}

QString SetEntityLifespanCommand::text() const
{
    return QStringLiteral("Edit lifespan");
}

SetEntityOwnFieldsCommand::SetEntityOwnFieldsCommand(Entity *entity, std::vector<taxonomy::Field> fields)
    : m_entity(entity), m_new(std::move(fields))
{ }

void SetEntityOwnFieldsCommand::redo()
{
    m_old = m_entity->ownFields();
    m_entity->setOwnFields(m_new);
}

void SetEntityOwnFieldsCommand::undo()
{
    m_entity->setOwnFields(m_old);
}

QString SetEntityOwnFieldsCommand::text() const
{
    return QStringLiteral("Change entity properties");
}

SetEntityTimedValuesCommand::SetEntityTimedValuesCommand(Entity *entity, std::vector<TimedValue> values)
    : m_entity(entity), m_new(std::move(values))
{ }

void SetEntityTimedValuesCommand::redo()
{
    m_old = m_entity->timedValues();
    m_entity->setTimedValues(m_new);
}

void SetEntityTimedValuesCommand::undo()
{
    m_entity->setTimedValues(m_old);
}

QString SetEntityTimedValuesCommand::text() const
{
    return QStringLiteral("Set state over time");
}

SetEntityTemplatesCommand::SetEntityTemplatesCommand(project::Project *project, std::vector<EntityTemplate> templates)
    : m_project(project), m_new(std::move(templates))
{ }

void SetEntityTemplatesCommand::redo()
{
    m_old = m_project->entityTemplates();
    m_project->setEntityTemplates(m_new);
}

void SetEntityTemplatesCommand::undo()
{
    m_project->setEntityTemplates(m_old);
}

QString SetEntityTemplatesCommand::text() const
{
    return QStringLiteral("Update entity templates");
}

} // namespace iw::core::entity
