/*
 * Maintains a category's parent links and its ordered field list, and counts changes to categories
 * in one process-wide counter. The two parent setters keep a category from having both a parent
 * category and a parent entity. Calls that find no field to move or remove leave the counter
 * alone.
 */
#include "core/taxonomy/category.h"

#include <atomic>
#include <cstddef>

namespace iw::core::taxonomy {

namespace {

// Positions come in as int; a negative one must behave like "past the end",
// which the unsigned comparison gives.
std::size_t clampedPosition(int index, std::size_t count)
{
    // The cast turns -1 into the largest size_t, so with 3 fields the result is 3.
    return std::min(static_cast<std::size_t>(index), count);
}

std::atomic<quint64> g_categoryChanges { 0 };

} // namespace

quint64 latestCategoryChange()
{
    // Relaxed order makes only the count itself atomic; seeing a new value does not make another
    // thread's category writes visible.
    return g_categoryChanges.load(std::memory_order_relaxed);
}

void noteCategoryChange()
{
    g_categoryChanges.fetch_add(1, std::memory_order_relaxed);
}

Category::Category(CategoryId id, QString name) : m_id(id), m_name(std::move(name))
{ }

void Category::setParentId(CategoryId parent)
{
    m_parentId = parent;
    m_parentEntityId = ContentId();
    m_inheritedKeys.clear();
    noteCategoryChange();
}

void Category::setParentEntityId(ContentId entity)
{
    m_parentEntityId = entity;
    if (!entity.isNull())
        m_parentId = CategoryId();
    noteCategoryChange();
}

const Field *Category::field(QStringView key) const
{
    for (const Field &f : m_fields) {
        // Points into m_fields, so inserting, moving or removing a field can invalidate it.
        if (f.key() == key)
            return &f;
    }
    return nullptr;
}

std::optional<int> Category::fieldIndex(QStringView key) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].key() == key)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

void Category::setField(Field field)
{
    noteCategoryChange();
    for (Field &existing : m_fields) {
        if (existing.key() == field.key()) {
            existing = std::move(field);
            return;
        }
    }
    m_fields.push_back(std::move(field));
}

void Category::insertField(int index, Field field)
{
    noteCategoryChange();
    const std::size_t at = clampedPosition(index, m_fields.size());
    m_fields.insert(m_fields.begin() + static_cast<std::ptrdiff_t>(at), std::move(field));
}

bool Category::moveField(QStringView key, int index)
{
    const std::optional<int> from = fieldIndex(key);
    if (!from)
        return false;
    noteCategoryChange();
    // The key may be a view of this field's own text, so it is not read from here on. Moving A to
    // 2 in A, B, C leaves B, C and then gives B, C, A.
    Field taken = std::move(m_fields[static_cast<std::size_t>(*from)]);
    m_fields.erase(m_fields.begin() + *from);
    insertField(index, std::move(taken));
    return true;
}

bool Category::removeField(QStringView key)
{
    const std::optional<int> at = fieldIndex(key);
    if (!at)
        return false;
    m_fields.erase(m_fields.begin() + *at);
    noteCategoryChange();
    return true;
}

} // namespace iw::core::taxonomy
