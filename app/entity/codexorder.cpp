/*
 * Builds the commands that reorder, move and refile items in the codex tree, and gathers the
 * entities or entries such requests apply to. An order entry names either an entity or a category,
 * and a pair of helpers reads and writes the index for both kinds. The reorder command works
 * through these helpers by id, so it tolerates targets that have disappeared. The builders compare
 * a request with the current project and return null for a refusal or a change without effect, so
 * callers must test the result.
 */
#include "app/entity/codexorder.h"

#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/project/taxonomycommands.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/command.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::app::entity {

namespace {

// The current sort index of an entry's target; no value when it is gone.
std::optional<int> codexOrderCurrentIndex(const core::project::Project &project, const CodexOrderEntry &entry)
{
    // A null entity id marks a category entry. If both ids are set, the entity is used and the
    // category id is ignored.
    if (entry.entityId.isNull()) {
        const auto *category = project.taxonomy().category(entry.categoryId);
        return category ? std::optional<int>(category->sortIndex()) : std::nullopt;
    }
    const auto *entity = project.objectAs<core::entity::Entity>(entry.entityId);
    return entity ? std::optional<int>(entity->sortIndex()) : std::nullopt;
}

// Chooses the target as codexOrderCurrentIndex does, and the two must agree or undo would restore
// an index to the wrong item. A missing target is ignored.
void codexOrderSetIndex(core::project::Project &project, const CodexOrderEntry &entry, int index)
{
    if (entry.entityId.isNull()) {
        if (auto *category = project.taxonomy().category(entry.categoryId))
            category->setSortIndex(index);
    } else if (auto *entity = project.objectAs<core::entity::Entity>(entry.entityId)) {
        entity->setSortIndex(index);
    }
}

// Holds ids rather than pointers to the items and looks them up on each run, so removing an item
// and bringing it back between runs leaves no stale pointer here.
class CodexOrderCommand : public core::undo::Command
{
public:
    CodexOrderCommand(core::project::Project *project, std::vector<CodexOrderEntry> entries)
        : m_project(project), m_entries(std::move(entries))
    { }

    void redo() override
    {
        // Each redo records afresh, which keeps one old index per entry at the same position.
        m_oldIndexes.clear();
        for (const CodexOrderEntry &entry : m_entries) {
            // A missing target still records a 0, because skipping it would shift the old indexes
            // of the entries after it.
            m_oldIndexes.push_back(codexOrderCurrentIndex(*m_project, entry).value_or(0));
            codexOrderSetIndex(*m_project, entry, entry.sortIndex);
        }
    }

    // Suppose an item at index 4 is listed with 1 and then 2. Redo records 4 and 1, and undo
    // writes 1 and then 4; going forwards would leave it at 1. Without a redo before it, the
    // recorded list is empty and undo does nothing.
    void undo() override
    {
        // Backwards: an item listed twice remembered the first entry's index
        // as its old one for the second, so only the first entry's old index
        // is the one it had before.
        for (std::size_t i = std::min(m_entries.size(), m_oldIndexes.size()); i-- > 0;)
            codexOrderSetIndex(*m_project, m_entries[i], m_oldIndexes[i]);
    }

    QString text() const override { return QCoreApplication::translate("CodexOrderCommand", "Reorder codex"); }

private:
    // Not owned; the project must outlive the command.
    core::project::Project *m_project;
    std::vector<CodexOrderEntry> m_entries;
    std::vector<int> m_oldIndexes;
};

} // namespace

std::unique_ptr<core::undo::Command> buildCodexOrderCommand(
    core::project::Project &project, const std::vector<CodexOrderEntry> &order)
{
    std::vector<CodexOrderEntry> kept;
    for (const CodexOrderEntry &entry : order) {
        const std::optional<int> current = codexOrderCurrentIndex(project, entry);
        // With current indexes 2 and 5 and requested ones 2 and 7, only the second entry is kept.
        // A missing target has no current index and is dropped too.
        if (current && *current != entry.sortIndex)
            kept.push_back(entry);
    }
    if (kept.empty())
        return nullptr;
    return std::make_unique<CodexOrderCommand>(&project, std::move(kept));
}

std::vector<CodexOrderEntry> clearCodexOrderEntries(const core::project::Project &project, CategoryId category)
{
    std::vector<CodexOrderEntry> entries;
    // The null entity id is what makes this a category entry for the index helpers; the entity
    // entries below leave the category id null instead.
    for (const auto *child : project.taxonomy().childCategories(category))
        entries.push_back({ ContentId(), child->id(), 0 });
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (entity && entity->categoryId() == category)
            entries.push_back({ id, CategoryId(), 0 });
    }
    return entries;
}

std::unique_ptr<core::undo::Command> buildMoveCategoryCommand(
    core::project::Project &project, CategoryId category, const CategoryParent &target)
{
    auto &taxonomy = project.taxonomy();
    const auto *moved = taxonomy.category(category);
    if (!moved)
        return nullptr;
    if (!target.parentEntity.isNull()) {
        const auto *entity = project.objectAs<core::entity::Entity>(target.parentEntity);
        // An entity that inherits from the moved category lies beneath it, so hanging the category
        // there would close a loop.
        if (!entity || project.entityInheritsFromCategory(entity, category))
            return nullptr;
        if (moved->parentId().isNull() && moved->parentEntityId() == target.parentEntity)
            return nullptr;
        return std::make_unique<core::taxonomy::ReparentCategoryToEntityCommand>(
            &project, category, target.parentEntity);
    }
    // A null parent category means the top level, which cannot form a loop and needs no check.
    if (!target.parentCategory.isNull()) {
        if (checkCategoryMove(project, category, target) != CategoryMoveCheck::Ok)
            return nullptr;
    }
    // Both parents are compared. A category under an entity can have a null parent id, which
    // equals the top-level target, so without the entity test its move to the top level would be
    // mistaken for no change.
    if (moved->parentEntityId().isNull() && moved->parentId() == target.parentCategory)
        return nullptr;
    return std::make_unique<core::taxonomy::ReparentCategoryCommand>(&taxonomy, category, target.parentCategory);
}

std::unique_ptr<core::undo::Command> buildMoveEntityCommand(
    core::project::Project &project, ContentId entity, CategoryId category)
{
    auto *moved = project.objectAs<core::entity::Entity>(entity);
    // Null ids compare equal as well, so making an uncategorized entity uncategorized again yields
    // no command.
    if (!moved || moved->categoryId() == category)
        return nullptr;
    // Filing an entity in a category that hangs below it would make it inherit
    // from itself and cut both out of the tree.
    if (!project.taxonomy().checkEntityPlacement(entity, category).ok())
        return nullptr;
    return std::make_unique<core::entity::SetEntityCategoryCommand>(&project.taxonomy(), moved, category);
}

std::vector<ContentId> entitiesInCategoryTree(
    const core::project::Project &project, CategoryId category, CategoryId except)
{
    std::vector<ContentId> result;
    if (category.isNull())
        return result;
    const auto &taxonomy = project.taxonomy();
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (!entity || !isCategoryWithin(taxonomy, entity->categoryId(), category))
            continue;
        // A null `except` excludes nobody, so it is tested before the inheritance check.
        if (!except.isNull() && project.entityInheritsFromCategory(entity, except))
            continue;
        result.push_back(id);
    }
    return result;
}

// Sets at most one parent. With both an entity and a category selected, the category is dropped,
// in line with the precedence moveCategory and createCategory give the entity.
CategoryParent subcategoryParent(ContentId selectedEntity, CategoryId selectedCategory)
{
    if (selectedEntity.isNull())
        return { selectedCategory, ContentId() };
    return { CategoryId(), selectedEntity };
}

} // namespace iw::app::entity
