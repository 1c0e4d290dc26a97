#pragma once

#include "core/foundation/id.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::core::taxonomy {

using foundation::CategoryId;
using foundation::ContentId;

// A count that moves whenever a category anywhere in this process changes
// (any changing member of Category) or is added to or taken from a
// Taxonomy, so a watcher comparing it between two moments learns whether
// categories may have changed without comparing them. It moves for
// categories outside the watched store too (copies a command keeps, a
// project being loaded), so it may move when the watched ones did not,
// never the other way round. Thread-safe.
quint64 latestCategoryChange();
// For the stores: a change the category's own members do not see.
void noteCategoryChange();

// One category of the codex: a name, the place in the tree and the field
// definitions it gives to everything below it. A category hangs under at most
// one parent: another category, or a single entity (which then has
// sub-categories of its own). Plain value type; keys compare case-sensitively.
class Category
{
public:
    Category(CategoryId id, QString name);

    CategoryId id() const { return m_id; }

    const QString &name() const { return m_name; }
    void setName(QString name)
    {
        m_name = std::move(name);
        noteCategoryChange();
    }

    CategoryId parentId() const { return m_parentId; }
    // Also detaches the category from any entity and empties inheritedKeys,
    // whatever the new parent (null included).
    void setParentId(CategoryId parent);

    ContentId parentEntityId() const { return m_parentEntityId; }
    // A non-null entity clears the parent category; the null entity only
    // clears the entity link. inheritedKeys are kept either way.
    void setParentEntityId(ContentId entity);

    bool isTopLevel() const { return m_parentId.isNull() && m_parentEntityId.isNull(); }

    // For a category under an entity: the entity's properties that it and its
    // sub-categories inherit, in this order.
    const std::vector<QString> &inheritedKeys() const { return m_inheritedKeys; }
    void setInheritedKeys(std::vector<QString> keys)
    {
        m_inheritedKeys = std::move(keys);
        noteCategoryChange();
    }

    // Inherited properties this category drops for itself and everything below.
    const std::vector<QString> &excludedKeys() const { return m_excludedKeys; }
    void setExcludedKeys(std::vector<QString> keys)
    {
        m_excludedKeys = std::move(keys);
        noteCategoryChange();
    }

    int sortIndex() const { return m_sortIndex; }
    void setSortIndex(int index)
    {
        m_sortIndex = index;
        noteCategoryChange();
    }

    // The category's own definitions, in display order.
    const std::vector<Field> &fields() const { return m_fields; }
    // The first own field with the key, or null.
    const Field *field(QStringView key) const;
    std::optional<int> fieldIndex(QStringView key) const;
    // Overwrites the first field with the same key in place, or appends.
    void setField(Field field);
    // Inserts at min(index, count); a negative index appends. Does not check
    // for a field with the same key.
    void insertField(int index, Field field);
    // Takes the field out and reinserts it at min(index, remaining count); a
    // negative index puts it last. False when no own field has the key.
    bool moveField(QStringView key, int index);
    bool removeField(QStringView key);

    friend bool operator==(const Category &, const Category &) = default;

private:
    CategoryId m_id;
    QString m_name;
    CategoryId m_parentId;
    ContentId m_parentEntityId;
    std::vector<QString> m_inheritedKeys;
    std::vector<QString> m_excludedKeys;
    std::vector<Field> m_fields;
    int m_sortIndex = 0;
};

} // namespace iw::core::taxonomy
