/*
 * Keeps an entity's property values as text by key and answers what a value is at a given moment.
 * Setting, reading and removing work on the plain map alone; valueAt looks at the timed list first
 * and falls back to the map.
 */
#include "core/entity/entity.h"

namespace iw::core::entity {

Entity::Entity(ContentId id, CategoryId category, QString name)
    : ContentObject(id, content::ObjectKind::entity), m_categoryId(category), m_name(std::move(name))
{ }

void Entity::setValue(const QString &key, QString value)
{
    touch();
    m_values.insert_or_assign(key, std::move(value));
}

std::optional<QString> Entity::value(QStringView key) const
{
    auto it = m_values.find(key.toString());
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

bool Entity::hasValue(QStringView key) const
{
    return m_values.count(key.toString()) > 0;
}

bool Entity::removeValue(QStringView key)
{
    touch();
    return m_values.erase(key.toString()) > 0;
}

std::optional<QString> Entity::valueAt(QStringView key, qint64 instant) const
{
    const TimedValue *best = nullptr;
    // The list need not be sorted, so all of it is scanned. With entries at 10 and 50, instant 40
    // gives the first one's value, and instant 5 gives the stored value or nothing.
    for (const TimedValue &entry : m_timedValues) {
        if (entry.key != key || entry.instant > instant)
            continue;
        // >= so that on equal instants the later entry of the list wins.
        if (!best || entry.instant >= best->instant)
            best = &entry;
    }
    if (best)
        return best->value;
    return value(key);
}

} // namespace iw::core::entity
