#pragma once

#include "core/entity/entity.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <optional>
#include <set>
#include <vector>

namespace iw::core::taxonomy {
class Taxonomy;
}

namespace iw::core::entity {

// Each command keeps a plain pointer to its target, which must outlive it,
// remembers the old value on every redo and never fails. Changing one stored
// property value is taxonomy::SetFieldValueCommand (fieldvaluecommands.h).

class SetEntityNameCommand : public undo::PropertyCommand<Entity, QString>
{
public:
    SetEntityNameCommand(Entity *entity, QString name);
};

// Stored values stay, even when the new category does not define their keys.
// The id is not checked against the taxonomy: an unknown id is stored as is.
// Given the taxonomy, the command refuses (changing nothing, succeeded()
// false, undo doing nothing) to file the entity in a category that lies below
// it, directly or through a chain, which would make it inherit from itself;
// taxonomy::Taxonomy::checkEntityPlacement gives the message for the writer.
// Without one, the caller must have made that check.
class SetEntityCategoryCommand : public undo::PropertyCommand<Entity, CategoryId>
{
public:
    SetEntityCategoryCommand(Entity *entity, CategoryId category);
    SetEntityCategoryCommand(const taxonomy::Taxonomy *taxonomy, Entity *entity, CategoryId category);
    void redo() override;
    void undo() override;

    bool succeeded() const { return !m_refused; }
    bool wasRefused() const override { return m_refused; }

private:
    const taxonomy::Taxonomy *m_taxonomy = nullptr;
    Entity *m_entity;
    CategoryId m_category;
    bool m_refused = false;
};

class SetEntityAliasesCommand : public undo::PropertyCommand<Entity, std::set<QString>>
{
public:
    SetEntityAliasesCommand(Entity *entity, std::set<QString> aliases);
};

class SetEntityGalleryCommand : public undo::PropertyCommand<Entity, std::vector<ContentId>>
{
public:
    SetEntityGalleryCommand(Entity *entity, std::vector<ContentId> gallery);
};

// Sets both instants; no value clears one.
class SetEntityLifespanCommand : public undo::Command
{
public:
    SetEntityLifespanCommand(Entity *entity, std::optional<qint64> birth, std::optional<qint64> death);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Entity *m_entity;
    std::optional<qint64> m_newBirth;
    std::optional<qint64> m_newDeath;
    std::optional<qint64> m_oldBirth;
    std::optional<qint64> m_oldDeath;
};

class SetEntityOwnFieldsCommand : public undo::PropertyCommand<Entity, std::vector<taxonomy::Field>>
{
public:
    SetEntityOwnFieldsCommand(Entity *entity, std::vector<taxonomy::Field> fields);
};

class SetEntityTimedValuesCommand : public undo::PropertyCommand<Entity, std::vector<TimedValue>>
{
public:
    SetEntityTimedValuesCommand(Entity *entity, std::vector<TimedValue> values);
};

} // namespace iw::core::entity
