/*
 * Finds categories whose names become equal once XML references are decoded, and builds one
 * command that folds such a group into a single category. The finder puts the ids of each group in
 * order of preference, and the builder keeps to that order when it picks the survivor. A group is
 * a snapshot, so the builder checks its ids against the taxonomy again. Building changes nothing
 * in the project: the edits are collected as children of the returned composite command.
 */
#include "app/entity/duplicatecategories.h"

#include "app/import/xmlentities.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <map>
#include <set>

namespace iw::app::entity {

// Sub-categories do not add to the count, and project objects that are not entities are passed
// over by the cast.
int entityCountInCategory(const core::project::Project &project, CategoryId category)
{
    int count = 0;
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
        if (entity && entity->categoryId() == category)
            ++count;
    }
    return count;
}

std::vector<DuplicateCategoryGroup> findDuplicateCategories(const core::project::Project &project)
{
    const auto &taxonomy = project.taxonomy();
    // QString orders by UTF-16 code units, which is the order of the result.
    std::map<QString, std::vector<CategoryId>> byKey;
    // A category named "A &amp; B" and one named "A & B" both land under the key "A & B".
    for (CategoryId id : taxonomy.categoryIds())
        byKey[import::decodeXmlEntities(taxonomy.category(id)->name())].push_back(id);

    // One walk over the objects serves every group; a category without entities gets 0 when it is
    // first looked up below.
    std::map<CategoryId, int> counts;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get()))
            ++counts[entity->categoryId()];
    }

    std::vector<DuplicateCategoryGroup> groups;
    for (const auto &[key, ids] : byKey) {
        if (ids.size() < 2)
            continue;
        std::vector<CategoryId> plain;
        std::vector<CategoryId> escaped;
        for (CategoryId id : ids)
            (taxonomy.category(id)->name() == key ? plain : escaped).push_back(id);
        // One plain name with two escaped ones passes, and so do two escaped names alone; two
        // plain names with one escaped are left out whole.
        if (escaped.empty() || plain.size() > 1)
            continue;
        DuplicateCategoryGroup group;
        group.name = key;
        group.ids = plain;
        group.ids.insert(group.ids.end(), escaped.begin(), escaped.end());
        // The sort must be stable to keep the plain name first on a tie: plain 3, escaped 5,
        // escaped 3 becomes escaped 5, plain 3, escaped 3.
        std::stable_sort(
            group.ids.begin(), group.ids.end(), [&](CategoryId a, CategoryId b) { return counts[a] > counts[b]; });
        for (CategoryId id : group.ids)
            group.entityCounts.push_back(counts[id]);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::unique_ptr<core::undo::Command> buildMergeCategoriesCommand(
    core::project::Project &project, const DuplicateCategoryGroup &group)
{
    auto &taxonomy = project.taxonomy();
    std::vector<CategoryId> present;
    // Repeated ids are dropped because a second copy of the first id would be merged like the
    // others, and the command would then remove the survivor.
    for (CategoryId id : group.ids) {
        if (taxonomy.contains(id) && std::find(present.begin(), present.end(), id) == present.end())
            present.push_back(id);
    }
    if (present.size() < 2)
        return nullptr;
    const CategoryId survivor = present.front();
    auto command = std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("DuplicateCategories", "Merge categories"));
    if (taxonomy.category(survivor)->name() != group.name)
        command->addChild(std::make_unique<core::taxonomy::RenameCategoryCommand>(&taxonomy, survivor, group.name));
    // The set grows with each field taken over, so a key shared by two merged categories is added
    // once. A survivor with "age" merging "age, height" and then "height" gains one "height", from
    // the first.
    std::set<QString> keys;
    for (const auto &field : taxonomy.category(survivor)->fields())
        keys.insert(field.key());
    for (auto other = present.begin() + 1; other != present.end(); ++other) {
        for (const auto &field : taxonomy.category(*other)->fields()) {
            if (keys.insert(field.key()).second)
                command->addChild(std::make_unique<core::taxonomy::AddFieldCommand>(&taxonomy, survivor, field));
        }
        // The entities are picked now, not when the command runs, so one filed here after the
        // build would not be moved.
        for (const auto &[id, object] : project.objects()) {
            auto *entity = dynamic_cast<core::entity::Entity *>(object.get());
            if (entity && entity->categoryId() == *other)
                command->addChild(std::make_unique<core::entity::SetEntityCategoryCommand>(entity, survivor));
        }
        for (const auto *child : taxonomy.childCategories(*other)) {
            command->addChild(
                std::make_unique<core::taxonomy::ReparentCategoryCommand>(&taxonomy, child->id(), survivor));
        }
        command->addChild(std::make_unique<core::taxonomy::RemoveCategoryCommand>(&taxonomy, *other));
    }
    return command;
}

} // namespace iw::app::entity
