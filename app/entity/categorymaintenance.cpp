/*
 * Turns category deletion and the moving of field definitions into composite undo commands, and
 * answers which category an entity belongs to and which key a typed property name means. Nothing
 * here changes the model: the builders read the project as it stands, collect child commands that
 * point into it and hand the result to the caller. Child order matters, because entities are
 * refiled or given their copies before the category or field they relied on is removed. Demotion
 * gets its entities from the usage search and can share running field lists across several calls.
 */
#include "app/entity/categorymaintenance.h"

#include "app/library/mountedlibraries.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/compositecommand.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <set>

namespace iw::app::entity {

namespace {

// Gives null for objects of another kind and for an empty pointer alike, so a caller needs only
// one check.
const core::entity::Entity *maintenanceEntity(const std::unique_ptr<core::content::ContentObject> &object)
{
    return dynamic_cast<const core::entity::Entity *>(object.get());
}

} // namespace

std::unique_ptr<core::undo::Command> buildDeleteCategoryCommand(core::project::Project &project, CategoryId category)
{
    auto &taxonomy = project.taxonomy();
    const auto *removed = taxonomy.category(category);
    if (!removed)
        return nullptr;
    // A top-level category has a null parent, which is passed on as it is and leaves the entities
    // uncategorized.
    const CategoryId parent = removed->parentId();
    auto command = std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("CategoryMaintenance", "Delete category '%1'").arg(removed->name()));
    for (const auto &[id, object] : project.objects()) {
        auto *entity = dynamic_cast<core::entity::Entity *>(object.get());
        // Compares the direct category only. Entities in sub-categories keep their category id,
        // because those sub-categories survive the deletion.
        if (entity && entity->categoryId() == category)
            command->addChild(std::make_unique<core::entity::SetEntityCategoryCommand>(entity, parent));
    }
    // Added after the refiling children, so no entity is still filed in the category when its
    // removal runs.
    command->addChild(std::make_unique<core::taxonomy::RemoveCategoryCommand>(&taxonomy, category));
    return command;
}

std::unique_ptr<core::undo::Command> buildPromotePropertyCommand(
    core::project::Project &project, ContentId entity, const QString &key)
{
    auto *owner = project.objectAs<core::entity::Entity>(entity);
    // The definition needs a known category to land in, so an entity whose category id the
    // taxonomy lacks has nothing to promote to.
    if (!owner || !project.taxonomy().contains(owner->categoryId()))
        return nullptr;
    const auto &own = owner->ownFields();
    const auto found = std::find_if(own.begin(), own.end(), [&](const auto &field) { return field.key() == key; });
    if (found == own.end())
        return nullptr;
    std::vector<core::taxonomy::Field> remaining;
    // Drops every duplicate of the key, not just the one found. With own keys age, role, age,
    // promoting age hands the first age to the category and leaves only role here.
    std::copy_if(
        own.begin(), own.end(), std::back_inserter(remaining), [&](const auto &field) { return field.key() != key; });
    auto command = std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("CategoryMaintenance", "Promote property"));
    command->addChild(
        std::make_unique<core::taxonomy::AddFieldCommand>(&project.taxonomy(), owner->categoryId(), *found));
    command->addChild(std::make_unique<core::entity::SetEntityOwnFieldsCommand>(owner, std::move(remaining)));
    return command;
}

// Nothing runs while the children are being collected, so `pending` stands in for the entity's
// future state. If an entity owns x and two calls demote age and then role, the first command sets
// x, age and the second sets x, age, role. Starting again from the live list would make the second
// set x, role and lose age.
bool appendDemotePropertyCommands(core::project::Project &project, CategoryId category, const QString &key,
    PendingOwnFields &pending, std::vector<std::unique_ptr<core::undo::Command>> &children)
{
    auto &taxonomy = project.taxonomy();
    const auto *owner = taxonomy.category(category);
    const core::taxonomy::Field *field = owner ? owner->field(key) : nullptr;
    if (!field)
        return false;
    const core::taxonomy::Field copy = *field;
    for (ContentId id : entitiesUsingProperty(project, category, key)) {
        // Used without a null check because the id comes from entitiesUsingProperty, which returns
        // only ids of entities in this same project.
        auto *user = project.objectAs<core::entity::Entity>(id);
        auto found = pending.find(id);
        if (found == pending.end())
            found = pending.emplace(id, user->ownFields()).first;
        found->second.push_back(copy);
        // The list is passed without being moved, since a later call with the same `pending`
        // continues from it.
        children.push_back(std::make_unique<core::entity::SetEntityOwnFieldsCommand>(user, found->second));
    }
    // Goes in even when no entity uses the field, so a successful call always appends at least one
    // child.
    children.push_back(std::make_unique<core::taxonomy::RemoveFieldCommand>(&taxonomy, category, key));
    return true;
}

std::unique_ptr<core::undo::Command> buildDemotePropertyCommand(
    core::project::Project &project, CategoryId category, const QString &key)
{
    // A single demotion visits each entity once, so the running lists start empty and are dropped
    // afterwards.
    PendingOwnFields pending;
    std::vector<std::unique_ptr<core::undo::Command>> children;
    if (!appendDemotePropertyCommands(project, category, key, pending, children))
        return nullptr;
    return std::make_unique<core::undo::CompositeCommand>(
        QCoreApplication::translate("CategoryMaintenance", "Demote property"), std::move(children));
}

std::vector<ContentId> entitiesUsingProperty(
    const core::project::Project &project, CategoryId category, QStringView key)
{
    const auto &taxonomy = project.taxonomy();
    std::vector<ContentId> result;
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = maintenanceEntity(object);
        if (!entity)
            continue;
        bool inCategory = false;
        std::set<CategoryId> visited;
        // Climbs from the entity's category through parent ids. The visited set ends the climb if
        // the parents form a loop: for A under B under A, the second A is not inserted and the
        // entity counts as outside unless the category was met before.
        for (CategoryId current = entity->categoryId(); !current.isNull() && visited.insert(current).second;) {
            if (current == category) {
                inCategory = true;
                break;
            }
            // A parent id the taxonomy does not know ends the climb, and the entity is left out.
            const auto *step = taxonomy.category(current);
            if (!step)
                break;
            current = step->parentId();
        }
        if (!inCategory)
            continue;
        const std::optional<QString> value = entity->value(key);
        if (value && !value->trimmed().isEmpty())
            result.push_back(id);
    }
    return result;
}

// Fields are tried in order, each by label and then by key, so an earlier key match beats a later
// label match. Given a field labelled Name with key title, followed by one labelled Title, typing
// "Title" returns title from the first. The stored key is returned in its own spelling, not the
// lower-cased text.
QString findFieldKey(const std::vector<core::taxonomy::Field> &fields, const QString &typed)
{
    const QString wanted = typed.trimmed().toLower();
    for (const auto &field : fields) {
        if (field.label().trimmed().toLower() == wanted || field.key().trimmed().toLower() == wanted)
            return field.key();
    }
    return {};
}

// Each lookup is skipped when its entity or category is null. An empty result means no match and
// passes on to the next step, so " Eye Color " with no match anywhere becomes "eye color".
QString resolvePropertyKey(const core::project::Project &project, CategoryId category,
    const core::entity::Entity *entity, const QString &typed)
{
    if (entity) {
        const QString key = findFieldKey(project.effectiveFields(entity), typed);
        if (!key.isEmpty())
            return key;
    }
    if (!category.isNull()) {
        const QString key = findFieldKey(project.taxonomy().effectiveFields(category), typed);
        if (!key.isEmpty())
            return key;
    }
    return typed.trimmed().toLower();
}

std::vector<CategoryPathEntry> categoryPaths(const core::project::Project &project)
{
    const auto &taxonomy = project.taxonomy();
    std::vector<CategoryPathEntry> paths;
    for (CategoryId id : taxonomy.categoryIds()) {
        QStringList names;
        for (const auto *category : taxonomy.ancestorChain(id))
            names << category->name();
        paths.push_back({ names.join(QStringLiteral(" / ")), id });
    }
    // The stable sort keeps categories with equal paths in the order of categoryIds(). The
    // comparison follows the user's locale, so the order can differ between systems.
    std::stable_sort(paths.begin(), paths.end(), [](const CategoryPathEntry &a, const CategoryPathEntry &b) {
        return QString::localeAwareCompare(a.path, b.path) < 0;
    });
    return paths;
}

QString categoryName(const core::project::Project &project, CategoryId category)
{
    const auto *found = project.taxonomy().category(category);
    return found ? found->name() : QString();
}

bool entityInCategory(const library::MountedLibraries &libraries, const core::project::Project &project,
    CategoryId category, const core::entity::Entity &entity)
{
    if (category.isNull())
        return true;
    // An unknown category also yields an empty name, so this one test covers both cases that
    // impose no restriction.
    const QString name = categoryName(project, category);
    if (name.isEmpty())
        return true;
    // The entity's category id has meaning only in the taxonomy of the project that holds it, so
    // the chain is walked there. The given project is the fallback when no owner is found.
    const core::project::Project *owner = libraries.owningProject(project, entity.id());
    if (!owner)
        owner = &project;
    const auto chain = owner->taxonomy().ancestorChain(entity.categoryId());
    // The name comparison lets a library category match although its id differs. It is exact, so
    // "people" does not match "People", and an empty chain gives false.
    return std::any_of(chain.begin(), chain.end(),
        [&](const core::taxonomy::Category *step) { return step->id() == category || step->name() == name; });
}

} // namespace iw::app::entity
