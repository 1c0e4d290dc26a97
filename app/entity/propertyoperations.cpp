/*
 * Carries out the writer's changes to the properties of categories and entities, each as one step
 * on the undo stack. The single-property functions share a pattern: look up the category or
 * entity, check the request, then push a command with its label. A refusal comes back as an error
 * before anything is pushed, and where a request is seen to change nothing it succeeds without a
 * step. Work that takes several pushes is wrapped in a macro so that it is undone as one. The
 * objects themselves are only read here; the commands do the changing.
 */
#include "app/entity/propertyoperations.h"

#include "app/entity/categorymaintenance.h"
#include "app/entity/entitystep.h"
#include "app/entity/propertyplacement.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/effectivefield.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>

namespace iw::app::entity {

using core::entity::Entity;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::taxonomy::Category;
using core::taxonomy::Field;

namespace {

Error unknownPropertyCategory()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("PropertyOperations", "There is no such category in this project."));
}

// A null id and an id the taxonomy does not know get the same refusal. After a successful result
// the pointer inside is never null, so callers may dereference it twice without a further test.
Result<Category *> categoryToChange(core::project::Project &project, CategoryId id)
{
    Category *category = id.isNull() ? nullptr : project.taxonomy().category(id);
    if (!category)
        return unknownPropertyCategory();
    return category;
}

// The gate for the functions that start from an entity: besides finding it, this refuses a locked
// one, so none of them needs a lock test of its own for that entity. An id that belongs to some
// other kind of object is reported as no such entity.
Result<Entity *> propertyEntity(core::project::Project &project, ContentId id)
{
    auto *entity = id.isNull() ? nullptr : project.objectAs<Entity>(id);
    if (!entity) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("PropertyOperations", "There is no such entity in this project."));
    }
    if (entity->isLocked()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("PropertyOperations", "“%1” is locked. Unlock it first to change it.")
                .arg(entity->name()));
    }
    return entity;
}

// The category's own field of the key, or a refusal naming it.
Result<const Field *> ownCategoryField(const Category &category, const QString &key)
{
    // Only the category's own fields are searched. A property it merely inherits is refused here
    // and has to be changed on the category that defines it.
    if (const Field *field = category.field(key))
        return field;
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("PropertyOperations", "“%1” has no property “%2” of its own.")
            .arg(category.name(), key));
}

Result<void> checkPropertyNames(const Field &field)
{
    // Both parts are tested, since the key finds the field and the label is what the writer sees.
    // Trimming is for the test only; the field itself is stored with its spaces.
    if (field.key().trimmed().isEmpty() || field.label().trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("PropertyOperations", "A property needs a name that is not blank."));
    }
    return {};
}

// The name of a property for labels and messages. A field with the key "age" and an empty label is
// shown as “age” instead of as empty quotes.
QString fieldLabel(const Field &field)
{
    return field.label().isEmpty() ? field.key() : field.label();
}

// Gives the first position of the key, or -1. Test the sign before using it as an index: converted
// to std::size_t, -1 becomes a huge number.
std::ptrdiff_t ownFieldIndex(const std::vector<Field> &fields, const QString &key)
{
    const auto found = std::find_if(fields.begin(), fields.end(), [&key](const Field &f) { return f.key() == key; });
    return found == fields.end() ? -1 : found - fields.begin();
}

// Sets either of a category's two key lists; `list` chooses which one is compared, how the step is
// labelled and which one the command changes. The new keys replace the whole list and are not
// checked against existing properties.
Result<void> setCategoryKeys(core::undo::UndoStack &stack, core::project::Project &project, CategoryId id,
    core::taxonomy::CategoryKeyList list, const std::vector<QString> &keys)
{
    const Result<Category *> found = categoryToChange(project, id);
    if (!found)
        return found.error();
    const Category &category = **found;
    const bool inherited = list == core::taxonomy::CategoryKeyList::Inherited;
    // The order counts in this comparison: going from a, b to b, a is a change and makes a step.
    if ((inherited ? category.inheritedKeys() : category.excludedKeys()) == keys)
        return {};
    const QString label = inherited
        ? QCoreApplication::translate("PropertyOperations", "Set Inherited Properties of Category “%1”")
              .arg(category.name())
        : QCoreApplication::translate("PropertyOperations", "Set Dropped Properties of Category “%1”")
              .arg(category.name());
    pushEntityStep(
        stack, label, std::make_unique<core::taxonomy::SetCategoryKeyListCommand>(&project.taxonomy(), id, list, keys));
    return {};
}

} // namespace

// Adds the field or, when the category already owns its key, replaces that definition. Values in
// entities are not converted here even when the type changes; editCategoryProperty is the one that
// does so.
Result<void> setCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const Field &field)
{
    const Result<Category *> found = categoryToChange(project, id);
    if (!found)
        return found.error();
    if (Result<void> named = checkPropertyNames(field); !named)
        return named;
    const Category &category = **found;
    const Field *existing = category.field(field.key());
    // The whole field is compared, so saving an unchanged property leaves no step on the undo
    // stack.
    if (existing && *existing == field)
        return {};
    const QString label = existing
        ? QCoreApplication::translate("PropertyOperations", "Edit Property “%1” of Category “%2”")
              .arg(fieldLabel(field), category.name())
        : QCoreApplication::translate("PropertyOperations", "Add Property “%1” to Category “%2”")
              .arg(fieldLabel(field), category.name());
    // The same command serves for adding and for editing; only the label tells the two apart.
    pushEntityStep(stack, label, std::make_unique<core::taxonomy::AddFieldCommand>(&project.taxonomy(), id, field));
    return {};
}

// Differs from setCategoryProperty in two ways: a key the category does not own is refused instead
// of added, and a change of type converts the stored values. The result reports that conversion
// and stays at its defaults when the type is the same.
Result<FieldValueMigration> editCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const Field &field)
{
    const Result<Category *> found = categoryToChange(project, id);
    if (!found)
        return found.error();
    if (Result<void> named = checkPropertyNames(field); !named)
        return named.error();
    const Category &category = **found;
    const Result<const Field *> existing = ownCategoryField(category, field.key());
    if (!existing)
        return existing.error();
    FieldValueMigration migration;
    if (**existing == field)
        return migration;
    // The conversion pushes onto the stack by itself and the new definition follows as another
    // push; the macro makes them one step. Nothing may return between here and endMacro, or the
    // macro would stay open.
    stack.beginMacro(QCoreApplication::translate("PropertyOperations", "Edit Property “%1” of Category “%2”")
                         .arg(fieldLabel(field), category.name()));
    // Values written for the old type are converted, as convert_field does,
    // rather than left to be misread as the new one.
    if ((*existing)->type() != field.type()) {
        migration = convertCategoryField(
            project, stack, id, field.key(), field.type(), field.options(), HiddenEntities::converted);
    }
    // The conversion was given only the type and the options. This push brings in the rest of the
    // edited field, such as its label, and is needed even when no conversion took place.
    stack.push(std::make_unique<core::taxonomy::AddFieldCommand>(&project.taxonomy(), id, field));
    stack.endMacro();
    return migration;
}

// Changes the type and options of a property and leaves the rest of its definition to
// convertCategoryField. The caller decides how hidden entities are treated, whereas
// editCategoryProperty always has them converted.
Result<FieldValueMigration> convertCategoryProperty(core::undo::UndoStack &stack, core::project::Project &project,
    CategoryId id, const QString &key, core::taxonomy::FieldType type, const QStringList &options,
    HiddenEntities hidden)
{
    const Result<Category *> found = categoryToChange(project, id);
    if (!found)
        return found.error();
    const Category &category = **found;
    const Result<const Field *> existing = ownCategoryField(category, key);
    if (!existing)
        return existing.error();
    // Only the type is compared. For a property that keeps its type, new options are not applied
    // here; editCategoryProperty takes those.
    if ((*existing)->type() == type)
        return FieldValueMigration();
    stack.beginMacro(QCoreApplication::translate("PropertyOperations", "Convert Property “%1” of Category “%2”")
                         .arg(fieldLabel(**existing), category.name()));
    // Kept in a variable so that the macro can be closed before the result is returned.
    FieldValueMigration migration = convertCategoryField(project, stack, id, key, type, options, hidden);
    stack.endMacro();
    return migration;
}

Result<void> removeCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const QString &key)
{
    const Result<Category *> found = categoryToChange(project, id);
    if (!found)
        return found.error();
    const Category &category = **found;
    const Result<const Field *> existing = ownCategoryField(category, key);
    if (!existing)
        return existing.error();
    // The label and the command are both complete before pushEntityStep is entered, so the old
    // field is read while the category still has it.
    pushEntityStep(stack,
        QCoreApplication::translate("PropertyOperations", "Remove Property “%1” from Category “%2”")
            .arg(fieldLabel(**existing), category.name()),
        std::make_unique<core::taxonomy::RemoveFieldCommand>(&project.taxonomy(), id, key));
    return {};
}

Result<void> moveCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const QString &key, int index)
{
    const Result<Category *> found = categoryToChange(project, id);
    if (!found)
        return found.error();
    const Category &category = **found;
    const Result<const Field *> existing = ownCategoryField(category, key);
    if (!existing)
        return existing.error();
    // At least 0, because the lookup above found a field; std::clamp needs an upper bound that is
    // not below the lower one.
    const int last = static_cast<int>(category.fields().size()) - 1;
    // Positions out of range go to the nearest end: with 4 fields, 9 becomes 3 and -2 becomes 0. A
    // move that ends where the field already stands makes no step.
    const int target = std::clamp(index, 0, last);
    if (category.fieldIndex(key) == target)
        return {};
    pushEntityStep(stack,
        QCoreApplication::translate("PropertyOperations", "Move Property “%1” of Category “%2”")
            .arg(fieldLabel(**existing), category.name()),
        std::make_unique<core::taxonomy::MoveFieldCommand>(&project.taxonomy(), id, key, target));
    return {};
}

Result<void> setInheritedProperties(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const std::vector<QString> &keys)
{
    return setCategoryKeys(stack, project, id, core::taxonomy::CategoryKeyList::Inherited, keys);
}

Result<void> setDroppedProperties(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const std::vector<QString> &keys)
{
    return setCategoryKeys(stack, project, id, core::taxonomy::CategoryKeyList::Excluded, keys);
}

// Moves the definition from the category down to the entities using it and returns those entities.
// The list is taken before the step is pushed, while the category still defines the property.
Result<std::vector<ContentId>> demoteCategoryProperty(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const QString &key)
{
    const Result<Category *> found = categoryToChange(project, id);
    if (!found)
        return found.error();
    const Category &category = **found;
    const Result<const Field *> existing = ownCategoryField(category, key);
    if (!existing)
        return existing.error();
    const std::vector<ContentId> holders = entitiesUsingProperty(project, id, key);
    for (const ContentId holder : holders) {
        // Every holder is checked before anything is pushed. A single locked one refuses the whole
        // request, since the step would have to change that entity as well.
        if (project.object(holder)->isLocked()) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate(
                    "PropertyOperations", "“%1” is locked, and giving it “%2” would change it. Unlock it first.")
                    .arg(project.objectAs<Entity>(holder)->name(), fieldLabel(**existing)));
        }
    }
    pushEntityStep(stack,
        QCoreApplication::translate("PropertyOperations", "Give Property “%1” to the Entities Using It")
            .arg(fieldLabel(**existing)),
        buildDemotePropertyCommand(project, id, key));
    return holders;
}

// Adds an own property to the entity or replaces the one with the same key. A property that comes
// from a category may be given an own definition in this way unless it is fixed.
Result<void> setEntityOwnProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const Field &field)
{
    const Result<Entity *> found = propertyEntity(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    if (Result<void> named = checkPropertyNames(field); !named)
        return named;
    for (const core::taxonomy::EffectiveField &effective : project.effectiveFieldsWithOrigin(entity)) {
        // Looks through all fields in effect for the entity, because the fixed one may come from a
        // category further up. The message names the category that supplies it, or leaves the name
        // empty if that category is not found.
        if (effective.field.key() == field.key() && effective.field.isFixed()) {
            const Category *source = project.taxonomy().category(effective.categoryId);
            return Error(ErrorCode::refused,
                QCoreApplication::translate("PropertyOperations",
                    "“%1” is a fixed property of the category “%2”, which supplies its value for everything beneath "
                    "it; an entity cannot hold its own.")
                    .arg(fieldLabel(effective.field), source ? source->name() : QString()));
        }
    }
    // A copy to work on. The entity keeps its old list until the command that is handed the new
    // one runs.
    std::vector<Field> own = entity->ownFields();
    const std::ptrdiff_t at = ownFieldIndex(own, field.key());
    if (at >= 0 && own[std::size_t(at)] == field)
        return {};
    const QString label = at >= 0
        ? QCoreApplication::translate("PropertyOperations", "Edit Property “%1” of Entity “%2”")
              .arg(fieldLabel(field), entity->name())
        : QCoreApplication::translate("PropertyOperations", "Add Property “%1” to Entity “%2”")
              .arg(fieldLabel(field), entity->name());
    // A replaced field keeps its place in the list, while a new one goes to the end.
    if (at >= 0)
        own[std::size_t(at)] = field;
    else
        own.push_back(field);
    pushEntityStep(stack, label, std::make_unique<core::entity::SetEntityOwnFieldsCommand>(entity, std::move(own)));
    return {};
}

// Removes the entity's own definition if it has one and stops there, even when a category defines
// the same key too. Only without an own definition does it turn to the categories, and then the
// property goes away for the other entities that got it from them as well.
Result<void> removeEntityProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &key)
{
    const Result<Entity *> found = propertyEntity(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    std::vector<Field> own = entity->ownFields();
    if (const std::ptrdiff_t at = ownFieldIndex(own, key); at >= 0) {
        // Built before the erase below, which takes away the field whose name the label shows.
        const QString label = QCoreApplication::translate("PropertyOperations", "Remove Property “%1” from Entity “%2”")
                                  .arg(fieldLabel(own[std::size_t(at)]), entity->name());
        // Erases every field with the key and not just the one at `at`, so a list holding the key
        // twice is left without it.
        std::erase_if(own, [&key](const Field &f) { return f.key() == key; });
        pushEntityStep(stack, label, std::make_unique<core::entity::SetEntityOwnFieldsCommand>(entity, std::move(own)));
        return {};
    }
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    const std::vector<CategoryId> defining = taxonomy.categoriesDefiningField(entity->categoryId(), key);
    if (defining.empty()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("PropertyOperations", "“%1” has no property “%2”.").arg(entity->name(), key));
    }
    // Off every category that defines it, or a higher one would still give
    // the entity the property.
    std::vector<std::unique_ptr<core::undo::Command>> removals;
    // One command per defining category, all handed over together so that they form a single step.
    for (const CategoryId category : defining)
        removals.push_back(std::make_unique<core::taxonomy::RemoveFieldCommand>(&taxonomy, category, key));
    const Category *root = taxonomy.category(defining.front());
    pushEntityStep(stack,
        QCoreApplication::translate("PropertyOperations", "Remove Property “%1” from Category “%2”")
            .arg(propertyLabel(project, *entity, key), root->name()),
        std::move(removals));
    return {};
}

// Works for any property shown on the entity, its own or a category's; the label is looked up
// accordingly. Where the property ends up is worked out by buildMovePropertyCommand.
Result<void> moveEntityProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &key, int delta)
{
    const Result<Entity *> found = propertyEntity(project, id);
    if (!found)
        return found.error();
    pushEntityStep(stack,
        QCoreApplication::translate("PropertyOperations", "Move Property “%1”")
            .arg(propertyLabel(project, **found, key)),
        buildMovePropertyCommand(project, id, key, delta));
    return {};
}

// Like moveEntityProperty, but the new place is given by the key of another property instead of by
// a distance.
Result<void> moveEntityPropertyBefore(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const QString &key, const QString &beforeKey)
{
    const Result<Entity *> found = propertyEntity(project, id);
    if (!found)
        return found.error();
    pushEntityStep(stack,
        QCoreApplication::translate("PropertyOperations", "Move Property “%1”")
            .arg(propertyLabel(project, **found, key)),
        buildMovePropertyBeforeCommand(project, id, key, beforeKey));
    return {};
}

// Reorders only the entity's own list, so a property that comes from a category is refused. The
// index is the place the property has afterwards.
Result<void> moveEntityOwnProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &key, int index)
{
    const Result<Entity *> found = propertyEntity(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    std::vector<Field> own = entity->ownFields();
    const std::ptrdiff_t from = ownFieldIndex(own, key);
    if (from < 0) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("PropertyOperations", "“%1” has no property “%2” of its own.")
                .arg(entity->name(), key));
    }
    // The list holds at least the field just found, so the upper bound is never negative.
    const std::ptrdiff_t target = std::clamp<std::ptrdiff_t>(index, 0, std::ssize(own) - 1);
    if (target == from)
        return {};
    // Copied out first, because the erase below destroys the element in the list.
    Field moved = own[std::size_t(from)];
    const QString label = QCoreApplication::translate("PropertyOperations", "Move Property “%1” of Entity “%2”")
                              .arg(fieldLabel(moved), entity->name());
    own.erase(own.begin() + from);
    // The target needs no correction for the erased element. Moving a from 0 to 2 in a, b, c, d
    // leaves b, c, d and then gives b, c, a, d. For target 3 the insert position is the end of the
    // shortened list, which is allowed.
    own.insert(own.begin() + target, std::move(moved));
    pushEntityStep(stack, label, std::make_unique<core::entity::SetEntityOwnFieldsCommand>(entity, std::move(own)));
    return {};
}

// The opposite of demoteCategoryProperty: a property the entity owns goes to the category it is
// filed in. Both must be there, so a missing own field and a missing category are each refused
// with their own message.
Result<void> promoteEntityProperty(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &key)
{
    const Result<Entity *> found = propertyEntity(project, id);
    if (!found)
        return found.error();
    const Entity &entity = **found;
    const std::ptrdiff_t at = ownFieldIndex(entity.ownFields(), key);
    if (at < 0) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("PropertyOperations", "“%1” has no property “%2” of its own.")
                .arg(entity.name(), key));
    }
    // An entity filed nowhere ends up with no category here, and so does one whose category id the
    // taxonomy does not know.
    const Category *category = project.taxonomy().category(entity.categoryId());
    if (!category) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("PropertyOperations", "“%1” is in no category to give the property to.")
                .arg(entity.name()));
    }
    pushEntityStep(stack,
        QCoreApplication::translate("PropertyOperations", "Give Property “%1” to Category “%2”")
            .arg(fieldLabel(entity.ownFields()[std::size_t(at)]), category->name()),
        buildPromotePropertyCommand(project, id, key));
    return {};
}

// Runs the wizard's answers first and the category merges after them, inside one macro, so that a
// single undo takes back the whole tidy-up.
Result<void> tidyUpProperties(core::undo::UndoStack &stack, core::project::Project &project,
    const std::vector<PropertyCleanupAnswer> &answers, const std::vector<DuplicateCategoryGroup> &merges)
{
    // Each merge is built when the changes before it have run, so that it
    // sees the categories as the cleanup left them.
    stack.beginMacro(QCoreApplication::translate("PropertyOperations", "Tidy Up Properties"));
    stack.push(buildPropertyCleanupCommand(project, answers));
    for (const DuplicateCategoryGroup &group : merges)
        stack.push(buildMergeCategoriesCommand(project, group));
    stack.endMacro();
    return {};
}

// Needs no macro: the command that is built already joins all moves and the recorded answer in one
// step.
Result<void> migrateProperties(
    core::undo::UndoStack &stack, core::project::Project &project, const std::vector<PropertyMigrationMove> &moves)
{
    stack.push(buildPropertyMigrationCommand(project, moves));
    return {};
}

// Records the refusal as an undoable step. Until it is undone, shouldOfferPropertyMigration
// returns false.
Result<void> declinePropertyMigration(core::undo::UndoStack &stack, core::project::Project &project)
{
    stack.push(buildDeclinePropertyMigrationCommand(project));
    return {};
}

} // namespace iw::app::entity
