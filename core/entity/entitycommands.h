#pragma once

#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/undo/command.h"

#include <optional>
#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::entity {

// Each command keeps a plain pointer to its target, which must outlive it,
// remembers the old value on every redo and never fails. Changing one stored
// property value is taxonomy::SetFieldValueCommand.

class SetEntityNameCommand : public undo::Command
{
public:
    SetEntityNameCommand(Entity *entity, QString name);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Entity *m_entity;
    QString m_new;
    QString m_old;
};

// Stored values stay, even when the new category does not define their keys.
// The id is not checked against the taxonomy.
class SetEntityCategoryCommand : public undo::Command
{
public:
    SetEntityCategoryCommand(Entity *entity, CategoryId category);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Entity *m_entity;
    CategoryId m_new;
    CategoryId m_old;
};

class SetEntityAliasesCommand : public undo::Command
{
public:
    SetEntityAliasesCommand(Entity *entity, std::set<QString> aliases);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Entity *m_entity;
    std::set<QString> m_new;
    std::set<QString> m_old;
};

class SetEntityGalleryCommand : public undo::Command
{
public:
    SetEntityGalleryCommand(Entity *entity, std::vector<ContentId> gallery);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Entity *m_entity;
    std::vector<ContentId> m_new;
    std::vector<ContentId> m_old;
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

class SetEntityOwnFieldsCommand : public undo::Command
{
public:
    SetEntityOwnFieldsCommand(Entity *entity, std::vector<taxonomy::Field> fields);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Entity *m_entity;
    std::vector<taxonomy::Field> m_new;
    std::vector<taxonomy::Field> m_old;
};

class SetEntityTimedValuesCommand : public undo::Command
{
public:
    SetEntityTimedValuesCommand(Entity *entity, std::vector<TimedValue> values);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Entity *m_entity;
    std::vector<TimedValue> m_new;
    std::vector<TimedValue> m_old;
};

// Replaces the project's whole list of entity templates.
class SetEntityTemplatesCommand : public undo::Command
{
public:
    SetEntityTemplatesCommand(project::Project *project, std::vector<EntityTemplate> templates);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    project::Project *m_project;
    std::vector<EntityTemplate> m_new;
    std::vector<EntityTemplate> m_old;
};

} // namespace iw::core::entity
