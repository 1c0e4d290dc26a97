/*
 * Creates, changes and deletes categories on a client's request, and turns lists of typed property
 * names into field keys. Arguments are checked and names resolved first; the entity operations
 * then make the change on the workspace's undo stack, and refusals come back as tool errors worded
 * for the client. An update runs its parts one after another and stops at the first that fails.
 * Each part that succeeds adds a phrase to a shared list, from which the final answer is built.
 * Inheritance differs by parent: under a category everything is taken unless excluded, under an
 * entity only what is listed.
 */
#include "app/content/displayname.h"
#include "app/entity/categoryoperations.h"
#include "app/entity/propertyoperations.h"
#include "app/import/htmltomarkdown.h"
#include "app/import/xmlentities.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldcategories.h"
#include "app/mcp/world/worldediting.h"
#include "app/mcp/world/worldhandlers.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

#include <algorithm>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

using core::taxonomy::Category;
using core::taxonomy::Field;

// Another category that already answers to the name, or null.
CategoryId otherCategoryNamed(const core::taxonomy::Taxonomy &taxonomy, const QString &name, CategoryId self)
{
    // The category being renamed is passed over, so changing just the case of its own name,
    // "elves" to "Elves", is not a clash.
    for (const CategoryId &id : categoriesNamed(taxonomy, name)) {
        if (id != self)
            return id;
    }
    return {};
}

bool nestsUnderItself(const core::taxonomy::Taxonomy &taxonomy, CategoryId moved, CategoryId newParent)
{
    // Climbs from the new parent towards the root; meeting the moved category on the way means the
    // new parent lies beneath it. With World > Region > Town, moving World under Town visits Town,
    // Region and World and answers true. Moving Town under World visits World alone and answers
    // false. A null new parent, meaning the top level, skips the loop and answers false.
    CategoryId current = newParent;
    // A proper chain cannot hold more steps than there are categories, so this bound never cuts
    // one short. It only makes the walk end if the stored parent links already form a loop.
    const std::size_t limit = taxonomy.categoryIds().size() + 1;
    for (std::size_t step = 0; step <= limit && !current.isNull(); ++step) {
        if (current == moved)
            return true;
        const Category *category = taxonomy.category(current);
        if (!category)
            return false;
        current = category->parentId();
    }
    return false;
}

} // namespace

// What the category could take from above, before its own exclusions are applied. Because of that,
// a property that is already excluded can be named again in a new list without being reported as
// unknown.
std::vector<Field> inheritableFields(const core::project::Project &project, const Category &category)
{
    // Under a parent category there is no opt-in list, so everything effective on the parent is
    // offered.
    if (!category.parentId().isNull())
        return project.taxonomy().effectiveFields(category.parentId());
    const auto *entity = project.objectAs<core::entity::Entity>(category.parentEntityId());
    // A category with neither kind of parent inherits nothing, and any name given as excluded is
    // then unknown.
    if (category.parentEntityId().isNull() || !entity)
        return {};
    const std::vector<QString> &keys = category.inheritedKeys();
    std::vector<Field> fields;
    // Runs over the entity's fields and not over the keys, so the result follows the entity's
    // field order, and a listed key the entity no longer has drops out.
    for (const Field &field : project.effectiveFields(entity)) {
        if (std::find(keys.begin(), keys.end(), field.key()) != keys.end())
            fields.push_back(field);
    }
    return fields;
}

// Translates typed labels or keys into stored keys. Names that match no field go to "unknown",
// which callers have to check before they use the returned keys.
std::vector<QString> keysFromArray(
    const QJsonObject &arguments, const QString &name, const std::vector<Field> &fields, QStringList &unknown)
{
    std::vector<QString> keys;
    const QJsonArray array = arguments.value(name).toArray();
    for (const QJsonValue &element : array) {
        // Elements that are not text, or are blank, are passed over and not reported as unknown.
        const QString text = element.isString() ? element.toString().trimmed() : QString();
        if (text.isEmpty())
            continue;
        // The field's own key is returned, not the typed text, so "home town" typed for the label
        // "Home Town" is stored as that field's key.
        const auto match = std::find_if(
            fields.begin(), fields.end(), [&text](const Field &field) { return fieldMatchesName(field, text); });
        if (match == fields.end())
            unknown << text;
        else
            keys.push_back(match->key());
    }
    return keys;
}

QString joinKeys(const std::vector<QString> &keys)
{
    return QStringList(keys.begin(), keys.end()).join(QStringLiteral(", "));
}

QString fieldLabelList(const std::vector<Field> &fields)
{
    // Keeps the refusals that end in this list readable when there is nothing to list.
    if (fields.empty())
        return QStringLiteral("(none)");
    QStringList labels;
    for (const Field &field : fields)
        labels << field.label();
    return labels.join(QStringLiteral(", "));
}

Result<void> applyInheritedKeys(
    workspace::Workspace &workspace, const QJsonObject &arguments, CategoryId id, QStringList &changes)
{
    // Takes precedence over "inherited": when both are sent, the array is not read.
    const bool inheritAll = boolArg(arguments, QStringLiteral("inherit_all")).value_or(false);
    // Success without a phrase in "changes" tells the caller that nothing was asked for here. An
    // empty "inherited" array passes this test and clears the list.
    if (!arguments.contains(QStringLiteral("inherited")) && !inheritAll)
        return {};
    core::project::Project &project = workspace.project();
    // The id must name an existing category, since the pointer is used below without a test.
    const Category *category = project.taxonomy().category(id);
    if (category->parentEntityId().isNull()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("WorldCategoryTools",
                "'%1' does not hang from an entity, so it has no opt-in list: under a parent CATEGORY everything is "
                "inherited already, and what it should NOT take is named in \"excluded\".")
                .arg(category->name()));
    }
    const auto *entity = project.objectAs<core::entity::Entity>(category->parentEntityId());
    if (!entity)
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("WorldCategoryTools", "The entity '%1' hangs from no longer exists.")
                .arg(category->name()));
    // The entity's properties would be listed by name; one hidden from AI stays out of sight.
    if (entity->isAiExcluded())
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "WorldCategoryTools", "The entity '%1' hangs from is excluded from AI and cannot be changed.")
                .arg(category->name()));
    // These fields serve as the list to match names against, as the source for inherit_all and as
    // the choices shown in a refusal.
    const std::vector<Field> fields = project.effectiveFields(entity);
    std::vector<QString> keys;
    QStringList unknown;
    if (inheritAll) {
        // Stores the keys the entity has at this moment. A property it gains later is not on the
        // list and has to be added by another call.
        for (const Field &field : fields)
            keys.push_back(field.key());
    } else {
        keys = keysFromArray(arguments, QStringLiteral("inherited"), fields, unknown);
    }
    // One unmatched name refuses the whole list before anything is stored, so "Home" together with
    // a misspelt "Hoem" sets neither. The refusal names the unmatched ones together.
    if (!unknown.isEmpty()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate(
                "WorldCategoryTools", "Nothing reachable through '%1' is called %2. Its properties are: %3.")
                .arg(entity->name(), unknown.join(QStringLiteral(", ")), fieldLabelList(fields)));
    }
    if (Result<void> set = entity::setInheritedProperties(workspace.undoStack(), project, id, keys); !set)
        return set;
    changes << (keys.empty() ? QStringLiteral("takes nothing through '%1'").arg(entity->name())
                             : QStringLiteral("takes %1 through '%2'").arg(joinKeys(keys), entity->name()));
    return {};
}

Result<void> applyExcludedKeys(
    workspace::Workspace &workspace, const QJsonObject &arguments, CategoryId id, QStringList &changes)
{
    if (!arguments.contains(QStringLiteral("excluded")))
        return {};
    core::project::Project &project = workspace.project();
    const Category *category = project.taxonomy().category(id);
    // updateCategory calls this after applyInheritedKeys, so the names are matched against the
    // opt-in list as that step left it.
    const std::vector<Field> fields = inheritableFields(project, *category);
    QStringList unknown;
    const std::vector<QString> keys = keysFromArray(arguments, QStringLiteral("excluded"), fields, unknown);
    if (!unknown.isEmpty()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate(
                "WorldCategoryTools", "'%1' does not inherit anything called %2. What it inherits is: %3.")
                .arg(category->name(), unknown.join(QStringLiteral(", ")), fieldLabelList(fields)));
    }
    if (Result<void> set = entity::setDroppedProperties(workspace.undoStack(), project, id, keys); !set)
        return set;
    // An empty list is a valid request that clears the exclusions, and it is still reported as a
    // change.
    changes << (keys.empty() ? QStringLiteral("drops nothing it inherits")
                             : QStringLiteral("drops %1 (the values stay, hidden)").arg(joinKeys(keys)));
    return {};
}

McpToolResult createCategory(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    // Decoded before the emptiness test and the lookup, so that both see the name as it would be
    // read.
    const QString name = import::decodeHtmlEntities(stringArg(arguments, QStringLiteral("name")));
    if (name.trimmed().isEmpty())
        return toolError(QStringLiteral("create_category needs a non-empty \"name\"."));
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    // A name already in use is a success, not an error, so the call can be repeated. The existing
    // category stays where it is, even if this call names another parent.
    if (const CategoryId existing = findCategoryByName(project.taxonomy(), name); !existing.isNull())
        return toolOk(
            QStringLiteral("Category '%1' already exists.").arg(project.taxonomy().category(existing)->name()));

    // Resolved before any category is made; a refused parent entity therefore leaves no newly
    // created parent category behind.
    const Result<ContentId> parentEntityFound = parentEntityArg(workspace, arguments);
    if (!parentEntityFound)
        return toolError(parentEntityFound.message());
    const ContentId parentEntity = *parentEntityFound;
    const QString parentText = stringArg(arguments, QStringLiteral("parent"));
    CategoryId parent;
    // A parent entity wins over "parent": with both given, the parent category is neither looked
    // up nor created.
    if (!parentText.isEmpty() && parentEntity.isNull()) {
        const Result<CategoryId> ensured = ensureCategoryForChange(project, stack, parentText, {});
        if (!ensured)
            return toolError(ensured.message());
        parent = *ensured;
    }
    if (parentEntity.isNull()) {
        ensureCategory(project, stack, name, parent);
        if (parent.isNull())
            return toolOk(QStringLiteral("Created category '%1'.").arg(name));
        return toolOk(QStringLiteral("Created category '%1' under '%2'.").arg(name, parentText));
    }
    // ensureCategory can only place a category under another category, so one that hangs from an
    // entity is assembled here, with the same Summary field.
    entity::NewCategory category;
    category.name = import::decodeXmlEntities(name).trimmed();
    category.parentEntity = parentEntity;
    category.withSummary = true;
    category.summaryLabel = QStringLiteral("Summary");
    if (const Result<CategoryId> created = entity::createCategory(stack, project, category); !created)
        return toolError(created.message());
    return toolOk(QStringLiteral("Created category '%1' under the entity '%2'. It starts with NO inherited properties "
                                 "-- nothing crosses an entity boundary by default; name what it should take with "
                                 "update_category's \"inherited\".")
                      .arg(name, content::displayName(project.object(parentEntity))));
}

McpToolResult updateCategory(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString typed = stringArg(arguments, QStringLiteral("category"));
    if (typed.isEmpty())
        return toolError(QStringLiteral("update_category needs \"category\" (the category to change)."));
    core::project::Project &project = workspace.project();
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    core::undo::UndoStack &stack = workspace.undoStack();
    const Result<CategoryId> found = categoryForChange(taxonomy, typed);
    if (!found)
        return toolError(found.message());
    const CategoryId id = *found;

    // Deleting ends the call; a new name or parent sent along with it is not applied.
    if (boolArg(arguments, QStringLiteral("delete")).value_or(false)) {
        // Copied before the deletion because the category is gone when the answer is written, and
        // the typed text may have been an id.
        const QString storedName = taxonomy.category(id)->name();
        if (const Result<void> deleted = entity::deleteCategory(stack, project, id); !deleted)
            return toolError(QStringLiteral("No category named '%1'.").arg(typed));
        return toolOk(QStringLiteral("Deleted category '%1'; its subcategories and entities moved up to its parent.")
                          .arg(storedName));
    }

    // Resolved ahead of the first change, so that a parent entity that is refused stops the call
    // before a rename or a move has been made.
    const Result<ContentId> parentEntityFound = parentEntityArg(workspace, arguments);
    if (!parentEntityFound)
        return toolError(parentEntityFound.message());
    const ContentId parentEntity = *parentEntityFound;
    QStringList changes;

    const QString newName = stringArg(arguments, QStringLiteral("new_name"));
    if (!newName.isEmpty()) {
        // Two categories of one name could no longer be told apart by name.
        if (const CategoryId other = otherCategoryNamed(taxonomy, newName, id); !other.isNull()) {
            return toolError(QStringLiteral("Can't rename '%1' to '%2': the category '%3' (id %4) already has that "
                                            "name, and two categories of one name can't be told apart.")
                                 .arg(typed, newName, taxonomy.category(other)->name(), other.toString()));
        }
        if (const Result<void> renamed = entity::renameCategory(stack, project, id, newName); !renamed)
            return toolError(renamed.message());
        changes << QStringLiteral("renamed to '%1'").arg(newName);
    }

    // Presence is tested, not content: an empty "parent" asks for the top level, while leaving it
    // out keeps the category where it is.
    if (arguments.contains(QStringLiteral("parent"))) {
        const QString parentText = stringArg(arguments, QStringLiteral("parent"));
        CategoryId parent;
        if (!parentText.isEmpty()) {
            const Result<CategoryId> ensured = ensureCategoryForChange(project, stack, parentText, {});
            if (!ensured)
                return toolError(ensured.message());
            parent = *ensured;
        }
        // Has to run before the move, while the parent links still describe the old tree.
        if (nestsUnderItself(taxonomy, id, parent)) {
            return toolError(QStringLiteral("Can't move '%1' under '%2': that would nest a category inside one of its "
                                            "own subcategories.")
                                 .arg(typed, parentText));
        }
        // The target has a slot for a category and one for an entity. Here the entity slot stays
        // empty, and with an empty category slot as well the category becomes top-level. The move
        // to an entity further down fills the other slot.
        if (const Result<void> moved = entity::moveCategory(stack, project, id, { parent, {} }); !moved)
            return toolError(moved.message());
        changes << (parentText.isEmpty() ? QStringLiteral("made a top-level category")
                                         : QStringLiteral("moved under '%1'").arg(parentText));
    }

    if (const Result<void> inherited = applyInheritedKeys(workspace, arguments, id, changes); !inherited)
        return toolError(inherited.message());
    if (const Result<void> excluded = applyExcludedKeys(workspace, arguments, id, changes); !excluded)
        return toolError(excluded.message());

    if (!parentEntity.isNull()) {
        const QString entityName = content::displayName(project.object(parentEntity));
        // nestsUnderItself follows parent categories only, so a loop that runs through an entity
        // needs this separate check.
        if (entity::checkCategoryMove(project, id, { {}, parentEntity }) != entity::CategoryMoveCheck::Ok) {
            return toolError(QStringLiteral("Can't hang '%1' from '%2': that entity is already somewhere beneath it, "
                                            "so the tree would loop.")
                                 .arg(typed, entityName));
        }
        if (const Result<void> moved = entity::moveCategory(stack, project, id, { {}, parentEntity }); !moved)
            return toolError(moved.message());
        changes << QStringLiteral("moved under the entity '%1'").arg(entityName);
    }

    // Arguments that are present but ask for nothing, such as an empty "new_name" or "inherit_all"
    // set to false, end here too.
    if (changes.isEmpty()) {
        return toolError(QStringLiteral("update_category needs one of: \"new_name\", \"parent\", \"parent_entity\", "
                                        "\"inherited\"/\"inherit_all\", \"excluded\", or \"delete\": true."));
    }
    // Opens with the text the client sent, even after a rename: "Updated category 'Elves': renamed
    // to 'High Elves'."
    return toolOk(QStringLiteral("Updated category '%1': %2.").arg(typed, changes.join(QStringLiteral(", "))));
}

} // namespace iw::app::mcp
