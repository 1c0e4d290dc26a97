#pragma once

#include "core/undo/command.h"

#include <QtCore/QString>

#include <optional>

namespace iw::core::entity {
class Entity;
}

namespace iw::core::taxonomy {

// Stores one property value of an entity; undo removes the key again when the
// entity had no value for it. Keeps a plain pointer to the entity, which must
// outlive it.
class SetFieldValueCommand : public undo::Command
{
public:
    SetFieldValueCommand(entity::Entity *entity, QString key, QString value);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    entity::Entity *m_entity;
    QString m_key;
    QString m_new;
    std::optional<QString> m_old;
};

} // namespace iw::core::taxonomy
