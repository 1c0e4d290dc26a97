/*
 * Stores categories by id and answers questions about the tree their parent links form.
 * Inheritance can also cross an entity: from a category hung under it to the category the resolver
 * gives for it. The loop checks follow both kinds of link, while ancestorChain, and the field
 * queries built on it, follow parent categories only. Upward walks remember the ids they have met,
 * so looping data cannot keep them running. A key's place in the field order belongs to the
 * topmost category in the chain that defines it.
 */
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <set>

namespace iw::core::taxonomy {

using foundation::Error;
using foundation::Result;

namespace {

// Whether `meets` holds for a category on the inheritance path up from start
// (start included): parent categories, and from a category hung under an
// entity on to that entity's category (through the resolver). Ends at a
// repeat, an unknown category or the top.
template <typename Meets>
bool inheritancePathMeets(
    const Taxonomy &taxonomy, const Taxonomy::EntityCategoryResolver &entityCategory, CategoryId start, Meets meets)
{
    std::set<CategoryId> visited;
    CategoryId current = start;
    while (!current.isNull()) {
        // By the time an id repeats, every category on the loop has been tested, so the answer is
        // settled.
        if (!visited.insert(current).second)
            return false;
        const Category *category = taxonomy.category(current);
        if (!category)
            return false;
        if (meets(*category))
            return true;
        if (!category->parentId().isNull()) {
            current = category->parentId();
        } else if (!category->parentEntityId().isNull() && entityCategory) {
            // An entity without a category yields the null id, which ends the loop. With no
            // resolver set, the walk stops at the entity link instead.
            current = entityCategory(category->parentEntityId()).value_or(CategoryId());
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

Taxonomy::Taxonomy() = default;
Taxonomy::~Taxonomy() = default;

// Only the categories are taken over, not the other taxonomy's resolver. The same holds for the
// move constructor and both assignments, where the target keeps the resolver it had.
Taxonomy::Taxonomy(const Taxonomy &other) : m_categories(other.m_categories)
{ }

Taxonomy::Taxonomy(Taxonomy &&other) noexcept : m_categories(std::move(other.m_categories))
{ }

Taxonomy &Taxonomy::operator=(const Taxonomy &other)
{
    m_categories = other.m_categories;
    noteCategoryChange();
    return *this;
}

Taxonomy &Taxonomy::operator=(Taxonomy &&other) noexcept
{
    m_categories = std::move(other.m_categories);
    noteCategoryChange();
    return *this;
}

void Taxonomy::setEntityCategoryResolver(EntityCategoryResolver resolver)
{
    m_entityCategory = std::move(resolver);
}

Category *Taxonomy::category(CategoryId id)
{
    auto it = m_categories.find(id);
    // Points into the store, so it must not be used after that category is removed.
    return it == m_categories.end() ? nullptr : &it->second;
}

const Category *Taxonomy::category(CategoryId id) const
{
    auto it = m_categories.find(id);
    return it == m_categories.end() ? nullptr : &it->second;
}

bool Taxonomy::contains(CategoryId id) const
{
    return m_categories.count(id) > 0;
}

std::vector<CategoryId> Taxonomy::categoryIds() const
{
    std::vector<CategoryId> ids;
    ids.reserve(m_categories.size());
    for (const auto &entry : m_categories)
        ids.push_back(entry.first);
    return ids;
}

std::vector<const Category *> Taxonomy::rootCategories() const
{
    std::vector<const Category *> roots;
    for (const auto &[id, category] : m_categories) {
        if (category.isTopLevel())
            roots.push_back(&category);
    }
    return roots;
}

std::vector<const Category *> Taxonomy::childCategories(CategoryId parent) const
{
    std::vector<const Category *> children;
    for (const auto &[id, category] : m_categories) {
        // A null parent also matches categories hung under an entity, which rootCategories leaves
        // out.
        if (category.parentId() == parent)
            children.push_back(&category);
    }
    return children;
}

bool Taxonomy::addCategory(Category category)
{
    const CategoryId id = category.id();
    // When the id is already present, the stored category stays untouched and no change is
    // counted.
    if (!m_categories.try_emplace(id, std::move(category)).second)
        return false;
    noteCategoryChange();
    return true;
}

bool Taxonomy::removeCategory(CategoryId id)
{
    auto it = m_categories.find(id);
    if (it == m_categories.end())
        return false;
    // Both links are copied before the erase, which invalidates the iterator.
    const CategoryId parent = it->second.parentId();
    const ContentId parentEntity = it->second.parentEntityId();
    m_categories.erase(it);
    noteCategoryChange();
    // The children move up into the removed category's place: under its entity, under its parent,
    // or to the top level when it had neither.
    for (auto &[childId, child] : m_categories) {
        if (child.parentId() != id)
            continue;
        if (!parentEntity.isNull())
            child.setParentEntityId(parentEntity);
        else
            child.setParentId(parent);
    }
    return true;
}

bool Taxonomy::placementLoops(CategoryId id, CategoryId newParent) const
{
    // Meeting the category being moved means it would end up above itself.
    return inheritancePathMeets(
        *this, m_entityCategory, newParent, [id](const Category &category) { return category.id() == id; });
}

Result<void> Taxonomy::reparentCategory(CategoryId id, CategoryId newParent)
{
    Category *moved = category(id);
    if (!moved)
        return Error(QCoreApplication::translate("Taxonomy", "Cannot reparent an unknown category."));
    // The top level cannot close a loop, so no check is needed. setParentId also detaches the
    // category from an entity.
    if (newParent.isNull()) {
        moved->setParentId(CategoryId());
        return Result<void>::success();
    }
    if (!contains(newParent))
        return Error(QCoreApplication::translate("Taxonomy", "Cannot reparent under an unknown category."));
    // isAncestor sees parent categories only; placementLoops also crosses entities. If entity E is
    // in category A and category B hangs under E, moving A under B is refused: the walk goes from
    // B through E to A.
    if (newParent == id || isAncestor(id, newParent) || placementLoops(id, newParent))
        return Error(QCoreApplication::translate("Taxonomy", "Reparenting there would create a cycle."));
    moved->setParentId(newParent);
    return Result<void>::success();
}

bool Taxonomy::categoryLiesUnderEntity(CategoryId categoryId, ContentId entity) const
{
    return inheritancePathMeets(*this, m_entityCategory, categoryId, [entity](const Category &category) {
        return category.parentId().isNull() && category.parentEntityId() == entity;
    });
}

// Refuses to put an entity into a category that inherits from that same entity. If B hangs under
// the entity and C is below B, placing the entity in C fails, because the walk from C reaches B.
// This only checks and changes nothing.
Result<void> Taxonomy::checkEntityPlacement(ContentId entity, CategoryId categoryId) const
{
    if (categoryLiesUnderEntity(categoryId, entity))
        return Error(QCoreApplication::translate("Taxonomy", "Reparenting there would create a cycle."));
    return Result<void>::success();
}

std::vector<const Category *> Taxonomy::ancestorChain(CategoryId id) const
{
    std::vector<const Category *> chain;
    std::set<CategoryId> visited;
    const Category *current = category(id);
    while (current) {
        if (!visited.insert(current->id()).second)
            break;
        chain.push_back(current);
        // A category hung under an entity ends the chain here; the entity's own category is not
        // added.
        if (current->parentId().isNull())
            break;
        current = category(current->parentId());
    }
    // Collected from the category upwards, then turned so the topmost comes first. Callers rely on
    // this: front() of the definers is the key's origin, and effectiveFields lets lower
    // definitions overwrite higher ones.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool Taxonomy::isAncestor(CategoryId ancestor, CategoryId id) const
{
    const Category *current = category(id);
    if (!current)
        return false;
    std::set<CategoryId> visited;
    while (true) {
        const CategoryId parent = current->parentId();
        // Tested before the null check, so a null ancestor counts as above any known category
        // whose parent links reach the top. A category is not its own ancestor unless the links
        // loop.
        if (parent == ancestor)
            return true;
        if (parent.isNull())
            return false;
        if (!visited.insert(parent).second)
            return false;
        current = category(parent);
        if (!current)
            return false;
    }
}

std::vector<CategoryId> Taxonomy::categoriesDefiningField(CategoryId id, QStringView key) const
{
    std::vector<CategoryId> definers;
    for (const Category *category : ancestorChain(id)) {
        if (category->field(key))
            definers.push_back(category->id());
    }
    return definers;
}

std::vector<Field> Taxonomy::effectiveFields(CategoryId id) const
{
    std::vector<Field> result;
    for (const Category *category : ancestorChain(id)) {
        for (const Field &field : category->fields()) {
            auto it = std::find_if(
                result.begin(), result.end(), [&field](const Field &entry) { return entry.key() == field.key(); });
            // An overridden key keeps the place of its topmost definition and takes the content of
            // the lowest. If the parent defines A, B and the child B, C, the result is A, the
            // child's B, C.
            if (it == result.end())
                result.push_back(field);
            else
                *it = field;
        }
    }
    return result;
}

QString Taxonomy::adjacentFieldKey(CategoryId id, QStringView key, int step) const
{
    if (step != -1 && step != 1)
        return {};
    const std::vector<Field> fields = effectiveFields(id);
    auto it = std::find_if(fields.begin(), fields.end(), [key](const Field &field) { return field.key() == key; });
    if (it == fields.end())
        return {};
    // Signed arithmetic, so stepping back from the first field gives -1 and is caught by the range
    // test.
    const auto position = (it - fields.begin()) + step;
    if (position < 0 || position >= static_cast<std::ptrdiff_t>(fields.size()))
        return {};
    const QString neighbour = fields[static_cast<std::size_t>(position)].key();
    const std::vector<CategoryId> ownDefiners = categoriesDefiningField(id, key);
    const std::vector<CategoryId> neighbourDefiners = categoriesDefiningField(id, neighbour);
    // Two keys can trade places only when they originate in the same category. With A, B in the
    // parent and B, C in the child, B has the neighbour A at step -1 but none at step 1, since C
    // originates in the child.
    if (ownDefiners.empty() || neighbourDefiners.empty() || ownDefiners.front() != neighbourDefiners.front())
        return {};
    return neighbour;
}

std::optional<int> Taxonomy::fieldMoveIndex(CategoryId id, QStringView key, QStringView beforeKey) const
{
    const std::vector<CategoryId> keyDefiners = categoriesDefiningField(id, key);
    if (keyDefiners.empty())
        return std::nullopt;
    // The returned index is meant for moveField on this category, which may lie above the one
    // asked about.
    const CategoryId origin = keyDefiners.front();
    const Category *originCategory = category(origin);
    if (!originCategory)
        return std::nullopt;
    const std::optional<int> idx = originCategory->fieldIndex(key);
    if (!idx)
        return std::nullopt;
    const std::vector<Field> &own = originCategory->fields();

    // An empty beforeKey asks for the place after the last other field that originates here. Own
    // fields that override a key from higher up are passed over, because they are shown at the
    // higher category's place.
    if (beforeKey.isEmpty()) {
        std::optional<int> last;
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (own[i].key() == key)
                continue;
            const std::vector<CategoryId> definers = categoriesDefiningField(id, own[i].key());
            if (!definers.empty() && definers.front() == origin)
                last = static_cast<int>(i);
        }
        if (!last)
            return 0;
        // moveField takes the field out before inserting, so places behind it shift down by one.
        // In A, B, C, moving A to the end has last 2 and gives 2; moving C there has last 1 and
        // gives 2, its present place.
        return *last < *idx ? *last + 1 : *last;
    }

    const std::vector<CategoryId> beforeDefiners = categoriesDefiningField(id, beforeKey);
    if (beforeDefiners.empty() || beforeDefiners.front() != origin)
        return std::nullopt;
    const std::optional<int> b = originCategory->fieldIndex(beforeKey);
    if (!b)
        return std::nullopt;
    // The same shift applies: in A, B, C, moving A before C gives 2 - 1 = 1, and moving C before A
    // gives 0. A field put before itself keeps its index.
    return *b > *idx ? *b - 1 : *b;
}

} // namespace iw::core::taxonomy
