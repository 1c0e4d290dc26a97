/*
 * Sets one keyed value on an entity and can take it back. redo() records what the key held, and
 * undo() uses that record to choose between restoring and removing.
 */
#include "core/entity/fieldvaluecommands.h"

#include "core/entity/entity.h"

#include <QtCore/QCoreApplication>

namespace iw::core::taxonomy {

SetFieldValueCommand::SetFieldValueCommand(entity::Entity *entity, QString key, QString value)
    : m_entity(entity), m_key(std::move(key)), m_new(std::move(value))
{ }

void SetFieldValueCommand::redo()
{
    m_old = m_entity->value(m_key);
    m_entity->setValue(m_key, m_new);
}

void SetFieldValueCommand::undo()
{
    // Tests whether a value was present, not what it held: an old empty string is written back,
    // not removed.
    if (m_old)
        m_entity->setValue(m_key, *m_old);
    else
        m_entity->removeValue(m_key);
}

QString SetFieldValueCommand::text() const
{
    return QCoreApplication::translate("SetFieldValueCommand", "Set field value");
}

} // namespace iw::core::taxonomy
