/*
 * Validates requests to create, rename, delete, move or order codex categories and puts the
 * resulting command on the undo stack under a readable label. Each operation looks up its category
 * first where it has one, returns an error before touching the stack, and then passes a command to
 * one shared push helper. Delete, move and the ordering operations get that command from builders
 * that may return null, which the helper treats as success without a step. Refusals that need a
 * message must therefore be caught here, before the builder is asked.
 */
#include "app/entity/categoryoperations.h"

#include "app/content/displayname.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/codexorder.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <utility>

namespace iw::app::entity {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::taxonomy::Category;

namespace {

Error unknownCategory()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("CategoryOperations", "There is no such category in this project."));
}

Error unknownEntity()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("CategoryOperations", "There is no such entity in this project."));
}

// Pushes the command as the one step of the label; a null command is no step.
void pushCategoryStep(core::undo::UndoStack &stack, const QString &label, std::unique_ptr<core::undo::Command> command)
{
    // Tested before the macro is opened, so a request that changes nothing leaves no empty step on
    // the stack.
    if (!command)
        return;
    // The commands bring texts of their own, such as "Reorder codex", so the macro is what carries
    // the operation's label.
    stack.beginMacro(label);
    stack.push(std::move(command));
    stack.endMacro();
}

// Only outer whitespace and case are ignored: " People" equals "people", while a difference in
// inner spacing keeps two names apart.
bool sameCategoryName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

Result<CategoryId> createCategory(
    core::undo::UndoStack &stack, core::project::Project &project, const NewCategory &request)
{
    // Only the test is trimmed. The name is stored as it was given, with any outer spaces.
    if (request.name.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("CategoryOperations", "A category needs a name that is not blank."));
    }
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    // The category stays a local value until the command takes it, so the refusals below can
    // return without anything to undo.
    Category category(CategoryId::create(), request.name);
    // When both parents are given, the entity wins and the parent category is not even looked up,
    // so an unknown one goes unreported.
    if (!request.parentEntity.isNull()) {
        if (!project.objectAs<core::entity::Entity>(request.parentEntity))
            return unknownEntity();
        category.setParentEntityId(request.parentEntity);
    } else if (!request.parentCategory.isNull()) {
        if (!taxonomy.contains(request.parentCategory))
            return unknownCategory();
        category.setParentId(request.parentCategory);
    }
    // The field is set on the category before it is added, so category and field arrive and are
    // undone together.
    if (request.withSummary) {
        category.setField(
            core::taxonomy::Field(QStringLiteral("summary"), request.summaryLabel, core::taxonomy::FieldType::text));
    }
    // Read before the category is moved into the command, because the moved-from object can no
    // longer be relied on for its id.
    const CategoryId id = category.id();
    pushCategoryStep(stack, QCoreApplication::translate("CategoryOperations", "New Category “%1”").arg(request.name),
        std::make_unique<core::taxonomy::AddCategoryCommand>(&taxonomy, std::move(category)));
    return id;
}

Result<void> renameCategory(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const QString &name)
{
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    const Category *category = taxonomy.category(id);
    if (!category)
        return unknownCategory();
    if (name.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("CategoryOperations", "A category needs a name that is not blank."));
    }
    // An exact comparison that comes before the search for duplicates, so giving a category the
    // name it already has succeeds even if another category shares it.
    if (name == category->name())
        return {};
    for (const CategoryId other : taxonomy.categoryIds()) {
        // Skipping the category itself allows a change of case or outer spaces only, such as
        // "people" to "People".
        if (other != id && sameCategoryName(taxonomy.category(other)->name(), name)) {
            return Error(ErrorCode::conflict,
                QCoreApplication::translate("CategoryOperations",
                    "Another category is already called “%1”, and two categories of one name can't be told apart.")
                    .arg(taxonomy.category(other)->name()));
        }
    }
    pushCategoryStep(stack,
        QCoreApplication::translate("CategoryOperations", "Rename Category “%1”").arg(category->name()),
        std::make_unique<core::taxonomy::RenameCategoryCommand>(&taxonomy, id, name));
    return {};
}

Result<void> deleteCategory(core::undo::UndoStack &stack, core::project::Project &project, CategoryId id)
{
    const Category *category = project.taxonomy().category(id);
    if (!category)
        return unknownCategory();
    // The name is read while the category is certain to exist, and the pointer is not used once
    // the command has been pushed.
    const QString label
        = QCoreApplication::translate("CategoryOperations", "Delete Category “%1”").arg(category->name());
    // The builder returns null only for an unknown category, which was ruled out above, so a step
    // is pushed here.
    pushCategoryStep(stack, label, buildDeleteCategoryCommand(project, id));
    return {};
}

Result<void> moveCategory(
    core::undo::UndoStack &stack, core::project::Project &project, CategoryId id, const CategoryParent &target)
{
    const Category *category = project.taxonomy().category(id);
    if (!category)
        return unknownCategory();
    const bool toTopLevel = target.parentEntity.isNull() && target.parentCategory.isNull();
    // The builder applies the same rules but answers a refusal with null, which would look like
    // success. Checking first lets each reason get its own error. A move to the top level has no
    // target to look up and cannot form a loop, so it skips the check.
    switch (toTopLevel ? CategoryMoveCheck::Ok : checkCategoryMove(project, id, target)) {
    case CategoryMoveCheck::Ok:
        break;
    case CategoryMoveCheck::UnknownCategory:
        return unknownCategory();
    case CategoryMoveCheck::UnknownEntity:
        return unknownEntity();
    case CategoryMoveCheck::Cycle:
        // The entity is tested first because it takes precedence as the target. If Ann is filed in
        // People, moving People under Ann ends here and the message names Ann first, then People.
        if (!target.parentEntity.isNull()) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("CategoryOperations",
                    "“%1” is already somewhere beneath “%2”, so hanging “%2” from it would make a loop.")
                    .arg(content::displayName(project.object(target.parentEntity)), category->name()));
        }
        return Error(ErrorCode::refused,
            QCoreApplication::translate("CategoryOperations",
                "“%1” can't go under “%2”: that would put a category inside its own subcategories.")
                .arg(category->name(), categoryName(project, target.parentCategory)));
    }
    // If the category already hangs under the target, the builder returns null and the call
    // succeeds without a step.
    pushCategoryStep(stack,
        QCoreApplication::translate("CategoryOperations", "Move Category “%1”").arg(category->name()),
        buildMoveCategoryCommand(project, id, target));
    return {};
}

Result<void> reorderCodex(
    core::undo::UndoStack &stack, core::project::Project &project, const std::vector<CodexOrderEntry> &entries)
{
    // Entries with a missing target or an unchanged index are dropped by the builder, so this
    // operation reports no error for them.
    pushCategoryStep(stack, QCoreApplication::translate("CategoryOperations", "Reorder Codex"),
        buildCodexOrderCommand(project, entries));
    return {};
}

Result<void> sortCodexLevel(core::undo::UndoStack &stack, core::project::Project &project, CategoryId id)
{
    // A null id means the top level and is valid, while an id that is set but unknown is refused.
    // After this check, a null pointer stands for the top level alone.
    const Category *category = id.isNull() ? nullptr : project.taxonomy().category(id);
    if (!id.isNull() && !category)
        return unknownCategory();
    const QString label = category
        ? QCoreApplication::translate("CategoryOperations", "Sort “%1” A–Z").arg(category->name())
        : QCoreApplication::translate("CategoryOperations", "Sort Codex A–Z");
    // The entries ask for index 0 throughout and the builder keeps those that differ. For a level
    // with indexes 0, 3 and 5, two entries change; for one already at 0, nothing is pushed.
    pushCategoryStep(stack, label, buildCodexOrderCommand(project, clearCodexOrderEntries(project, id)));
    return {};
}

} // namespace iw::app::entity
