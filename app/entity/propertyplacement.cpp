/*
 * Turns a request to move or remove a property, seen from one entity, into a single undo command
 * and changes nothing itself. Each builder first looks for the key among the entity's own fields;
 * if it is there, the builder edits a copy of that list and puts the whole new list into one
 * command. Otherwise it finds the category that declares the key and builds a command on the
 * taxonomy. A null result means there is nothing to push.
 */
#include "app/entity/propertyplacement.h"

#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace iw::app::entity {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::Field;

namespace {

core::entity::Entity *entityOf(core::project::Project &project, ContentId id)
{
    // The cast gives null for a null pointer as well as for an object that is not an entity, so
    // one test in each builder covers both.
    return dynamic_cast<core::entity::Entity *>(project.object(id));
}

// The position is signed so that -1 can mean absent and a caller can add a negative delta to it.
std::ptrdiff_t ownIndex(const std::vector<Field> &fields, const QString &key)
{
    const auto found = std::find_if(fields.begin(), fields.end(), [&key](const Field &f) { return f.key() == key; });
    return found == fields.end() ? -1 : std::distance(fields.begin(), found);
}

// The category where the entity's property with the key is declared.
CategoryId declaringCategory(
    const core::project::Project &project, const core::entity::Entity &entity, const QString &key)
{
    // More than one category may define the key; only the first one listed is used.
    const std::vector<CategoryId> defining = project.taxonomy().categoriesDefiningField(entity.categoryId(), key);
    return defining.empty() ? CategoryId() : defining.front();
}

std::unique_ptr<core::undo::Command> moveWithinCategory(
    core::project::Project &project, CategoryId category, const QString &key, std::optional<int> index)
{
    const core::taxonomy::Category *declaring = project.taxonomy().category(category);
    // An empty index means the caller found no target place, which ends here as nothing to do.
    if (!declaring || !index)
        return nullptr;
    const std::optional<int> current = declaring->fieldIndex(key);
    // A move to the present index would leave an undo step without effect.
    if (!current || *current == *index)
        return nullptr;
    return std::make_unique<core::taxonomy::MoveFieldCommand>(&project.taxonomy(), category, key, *index);
}

} // namespace

std::unique_ptr<core::undo::Command> buildMovePropertyCommand(
    core::project::Project &project, ContentId entityId, const QString &key, int delta)
{
    core::entity::Entity *entity = entityOf(project, entityId);
    if (!entity || (delta != -1 && delta != 1))
        return nullptr;
    std::vector<Field> own = entity->ownFields();
    const std::ptrdiff_t at = ownIndex(own, key);
    if (at >= 0) {
        const std::ptrdiff_t target = at + delta;
        // With three own fields, moving index 2 by +1 gives target 3, which is past the end.
        if (target < 0 || target >= std::ssize(own))
            return nullptr;
        std::swap(own[std::size_t(at)], own[std::size_t(target)]);
        return std::make_unique<core::entity::SetEntityOwnFieldsCommand>(entity, std::move(own));
    }
    const QString neighbour = project.taxonomy().adjacentFieldKey(entity->categoryId(), key, delta);
    if (neighbour.isEmpty())
        return nullptr;
    const CategoryId category = declaringCategory(project, *entity, key);
    const core::taxonomy::Category *declaring = project.taxonomy().category(category);
    // The index wanted is the neighbour's place in the category that declares the moved key; if it
    // has none there, the empty optional becomes a null command.
    return moveWithinCategory(project, category, key, declaring ? declaring->fieldIndex(neighbour) : std::nullopt);
}

std::unique_ptr<core::undo::Command> buildMovePropertyBeforeCommand(
    core::project::Project &project, ContentId entityId, const QString &key, const QString &beforeKey)
{
    core::entity::Entity *entity = entityOf(project, entityId);
    if (!entity || key == beforeKey)
        return nullptr;
    const std::vector<Field> &own = entity->ownFields();
    if (ownIndex(own, key) >= 0) {
        std::vector<Field> moved = own;
        const std::ptrdiff_t from = ownIndex(moved, key);
        Field field = moved[std::size_t(from)];
        moved.erase(moved.begin() + from);
        // The target is looked up after the erase, so its index needs no correction. Moving A
        // before C in A, B, C leaves B, C, finds C at 1 and gives B, A, C.
        const std::ptrdiff_t before = beforeKey.isEmpty() ? -1 : ownIndex(moved, beforeKey);
        if (!beforeKey.isEmpty() && before < 0)
            return nullptr;
        moved.insert(before < 0 ? moved.end() : moved.begin() + before, std::move(field));
        // Catches a move that ends where it began, such as A before B in A, B, C.
        if (moved == own)
            return nullptr;
        return std::make_unique<core::entity::SetEntityOwnFieldsCommand>(entity, std::move(moved));
    }
    return moveWithinCategory(project, declaringCategory(project, *entity, key), key,
        project.taxonomy().fieldMoveIndex(entity->categoryId(), key, beforeKey));
}

std::unique_ptr<core::undo::Command> buildRemovePropertyCommand(
    core::project::Project &project, ContentId entityId, const QString &key)
{
    core::entity::Entity *entity = entityOf(project, entityId);
    if (!entity)
        return nullptr;
    std::vector<Field> own = entity->ownFields();
    if (const std::ptrdiff_t at = ownIndex(own, key); at >= 0) {
        own.erase(own.begin() + at);
        return std::make_unique<core::entity::SetEntityOwnFieldsCommand>(entity, std::move(own));
    }
    const CategoryId category = declaringCategory(project, *entity, key);
    // Neither the entity nor a category defines the key.
    if (category.isNull())
        return nullptr;
    return std::make_unique<core::taxonomy::RemoveFieldCommand>(&project.taxonomy(), category, key);
}

} // namespace iw::app::entity
