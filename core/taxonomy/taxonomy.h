#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/effectivefield.h"
#include "core/taxonomy/field.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace iw::core::taxonomy {

// The project's category store, keyed by id: every walk over all categories
// runs in identifier order. Nothing here records undo information; changes the
// writer makes go through the category commands. Pointers handed out stay
// valid until that category is removed or the store is destroyed. Used only on
// the thread that owns the project.
class Taxonomy
{
public:
    // Maps an entity to the category it is filed in (no value when the id is
    // no entity). The project installs one for its own store so that
    // reparenting also sees loops that pass through a category hung under an
    // entity. It belongs to the owner, not to the data: copies and moves take
    // the categories only and keep their own resolver.
    using EntityCategoryResolver = std::function<std::optional<CategoryId>(ContentId)>;

    Taxonomy();
    ~Taxonomy();
    Taxonomy(const Taxonomy &other);
    Taxonomy(Taxonomy &&other) noexcept;
    Taxonomy &operator=(const Taxonomy &other);
    Taxonomy &operator=(Taxonomy &&other) noexcept;

    void setEntityCategoryResolver(EntityCategoryResolver resolver);

    Category *category(CategoryId id);
    const Category *category(CategoryId id) const;
    bool contains(CategoryId id) const;
    std::vector<CategoryId> categoryIds() const;
    bool isEmpty() const { return m_categories.empty(); }

    // Categories with neither a parent category nor a parent entity.
    std::vector<const Category *> rootCategories() const;
    // Categories whose parentId equals the argument. With the null id this
    // includes the categories hung under entities.
    std::vector<const Category *> childCategories(CategoryId parent) const;

    // False, keeping the stored category, when the id is already present.
    bool addCategory(Category category);
    // Erases the category and moves its child categories up to its own
    // parent (category or entity). Entities filed in it are not touched.
    bool removeCategory(CategoryId id);
    // Moves the category under another category (null: top level). Refuses,
    // changing nothing, an unknown category or parent and any move that would
    // make the category its own ancestor.
    foundation::Result<void> reparentCategory(CategoryId id, CategoryId newParent);

    // The category and its parent categories, root first. Stops at a parent
    // entity, an unknown parent or the first repeated category.
    std::vector<const Category *> ancestorChain(CategoryId id) const;
    // Whether `ancestor` lies on the parent-category path above `id`.
    bool isAncestor(CategoryId ancestor, CategoryId id) const;
    // Whether the category lies below the entity: its parent categories,
    // continued from a category hung under an entity through that entity's
    // own category (with the resolver), reach the entity. Filing the entity
    // there would make it inherit from itself.
    bool categoryLiesUnderEntity(CategoryId category, ContentId entity) const;
    // The check before filing an entity in a category: the cycle error of
    // reparenting when the category lies below the entity, success otherwise
    // (an unknown category included).
    foundation::Result<void> checkEntityPlacement(ContentId entity, CategoryId category) const;

    // The members of the ancestor chain that define the key themselves, root
    // first; the first is where the field originates.
    std::vector<CategoryId> categoriesDefiningField(CategoryId id, QStringView key) const;
    // The fields along the ancestor chain: root's first; a lower redefinition
    // wins but stays where the key first appeared. Knows nothing of fixed
    // fields, key lists or entities.
    std::vector<Field> effectiveFields(CategoryId id) const;
    // The key one place up (-1) or down (+1) in effectiveFields when it
    // originates in the same category as `key`; empty otherwise.
    QString adjacentFieldKey(CategoryId id, QStringView key, int step) const;
    // The index, in the own fields of the category where `key` originates,
    // for Category::moveField so the field ends up before `beforeKey` (empty:
    // at the end of that category's own group). No value when the move is not
    // possible.
    std::optional<int> fieldMoveIndex(CategoryId id, QStringView key, QStringView beforeKey) const;

private:
    bool placementLoops(CategoryId id, CategoryId newParent) const;

    std::map<CategoryId, Category> m_categories;
    EntityCategoryResolver m_entityCategory;
};

} // namespace iw::core::taxonomy
