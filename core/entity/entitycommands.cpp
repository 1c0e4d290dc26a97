/*
 * Undoable edits of an entity, each wrapping a getter and a setter of Entity. Most hand the new
 * value, two lambdas and a translated label to PropertyCommand, which does the redo and undo. The
 * category command puts a placement check in front of that, and the lifespan command handles its
 * pair of instants itself. Lists and sets are replaced whole, so a caller passes the full new
 * collection, not a difference.
 */
#include "core/entity/entitycommands.h"

#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>

namespace iw::core::entity {

// The getter lambda's return type is deduced by value, so it yields a copy of the name that later
// edits of the entity cannot change.
SetEntityNameCommand::SetEntityNameCommand(Entity *entity, QString name)
    : PropertyCommand(
        entity, std::move(name), [](const Entity &o) { return o.name(); },
        [](Entity &o, QString v) { o.setName(std::move(v)); },
        QCoreApplication::translate("SetEntityNameCommand", "Rename entity"))
{ }

// Delegates with a null taxonomy, which makes redo() skip the placement check.
SetEntityCategoryCommand::SetEntityCategoryCommand(Entity *entity, CategoryId category)
    : SetEntityCategoryCommand(nullptr, entity, category)
{ }

// The entity and category are kept here as well as passed to the base, because redo() needs both
// for its check.
SetEntityCategoryCommand::SetEntityCategoryCommand(
    const taxonomy::Taxonomy *taxonomy, Entity *entity, CategoryId category)
    : PropertyCommand(
        entity, category, [](const Entity &o) { return o.categoryId(); },
        [](Entity &o, CategoryId v) { o.setCategoryId(v); },
        QCoreApplication::translate("SetEntityCategoryCommand", "Move entity to category")),
      m_taxonomy(taxonomy),
      m_entity(entity),
      m_category(category)
{ }

void SetEntityCategoryCommand::redo()
{
    // Worked out afresh on each redo, since the taxonomy may have changed since the last one. A
    // null taxonomy short-circuits to false, so the move goes ahead.
    m_refused = m_taxonomy && m_taxonomy->categoryLiesUnderEntity(m_category, m_entity->id());
    if (!m_refused)
        PropertyCommand::redo();
}

void SetEntityCategoryCommand::undo()
{
    // After a refused redo the base redo() did not run, so there is no change to take back.
    if (!m_refused)
        PropertyCommand::undo();
}

// A std::set holds each alias once, in sorted order, so duplicates and the order of entry are gone
// before the command sees them.
SetEntityAliasesCommand::SetEntityAliasesCommand(Entity *entity, std::set<QString> aliases)
    : PropertyCommand(
        entity, std::move(aliases), [](const Entity &o) { return o.aliases(); },
        [](Entity &o, std::set<QString> v) { o.setAliases(std::move(v)); },
        QCoreApplication::translate("SetEntityAliasesCommand", "Set aliases"))
{ }

SetEntityGalleryCommand::SetEntityGalleryCommand(Entity *entity, std::vector<ContentId> gallery)
    : PropertyCommand(
        entity, std::move(gallery), [](const Entity &o) { return o.gallery(); },
        [](Entity &o, std::vector<ContentId> v) { o.setGallery(std::move(v)); },
        QCoreApplication::translate("SetEntityGalleryCommand", "Set entity gallery"))
{ }

SetEntityLifespanCommand::SetEntityLifespanCommand(
    Entity *entity, std::optional<qint64> birth, std::optional<qint64> death)
    : m_entity(entity), m_newBirth(birth), m_newDeath(death)
{ }

void SetEntityLifespanCommand::redo()
{
    // Both old instants are read before either is written. With birth 100 and no death, a command
    // for 50 and 200 keeps 100 and nullopt, and undo() writes those back.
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
    return QCoreApplication::translate("SetEntityLifespanCommand", "Edit lifespan");
}

SetEntityOwnFieldsCommand::SetEntityOwnFieldsCommand(Entity *entity, std::vector<taxonomy::Field> fields)
    : PropertyCommand(
        entity, std::move(fields), [](const Entity &o) { return o.ownFields(); },
        [](Entity &o, std::vector<taxonomy::Field> v) { o.setOwnFields(std::move(v)); },
        QCoreApplication::translate("SetEntityOwnFieldsCommand", "Change entity properties"))
{ }

SetEntityTimedValuesCommand::SetEntityTimedValuesCommand(Entity *entity, std::vector<TimedValue> values)
    : PropertyCommand(
        entity, std::move(values), [](const Entity &o) { return o.timedValues(); },
        [](Entity &o, std::vector<TimedValue> v) { o.setTimedValues(std::move(v)); },
        QCoreApplication::translate("SetEntityTimedValuesCommand", "Set state over time"))
{ }

} // namespace iw::core::entity
