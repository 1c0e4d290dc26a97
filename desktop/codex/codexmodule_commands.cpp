// The codex's category and entity commands: each reads the current category
// or entity, asks what it needs, pushes one undo step and selects what it
// made or changed in the codex tree.

#include "desktop/codex/codexmodule.h"

#include "app/content/displayname.h"
#include "app/content/objectdeletion.h"
#include "app/content/objectoperations.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/categoryoperations.h"
#include "app/entity/codexorder.h"
#include "app/entity/codextree.h"
#include "app/entity/entityoperations.h"
#include "app/entity/propertyoperations.h"
#include "app/entity/propertyplacement.h"
#include "app/library/mountedlibraries.h"
#include "app/persistence/objectformats.h"
#include "app/planning/taskoperations.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/entity/entity.h"
#include "core/entity/entitytemplate.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"
#include "desktop/codex/codexpickerdialog.h"
#include "desktop/codex/entitymergesplitdialogs.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/codex/propertydialog.h"
#include "desktop/codex/relationshipgraphpanel.h"
#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"

#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>

#include <algorithm>

namespace iw::desktop::codex {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::Category;

namespace {

using Choices = std::vector<std::pair<QString, QString>>;

// Compares the labels by the user's locale, not by code point. The sort is stable, so rows with
// equal labels keep the order they were added in. The second of each pair, the value, takes no
// part.
void sortByLabel(Choices &choices)
{
    std::stable_sort(choices.begin(), choices.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
}

// The picked row of a getItem over disambiguated names; -1 on cancel.
int pickName(QWidget *parent, const QString &title, const QString &label, const QStringList &names)
{
    // getItem hands back the chosen text and not its row, so the labels have to differ for indexOf
    // to find the right one. With plain names "Hero", "Hero", choosing the second would still give
    // row 0. The shown list keeps one label for each name in the same order, which is why callers
    // use the row as an index into their own list.
    const QStringList shown = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, title, label, shown, 0, false, &ok);
    return ok ? int(shown.indexOf(chosen)) : -1;
}

} // namespace

// Asked of the navigation service on each call, so the answer can change as soon as a command
// selects something else. Methods that need the earlier id afterwards copy it first.
ContentId CodexModule::currentEntity() const
{
    return context().navigation().codexEntity();
}

CategoryId CodexModule::currentCategory() const
{
    return context().navigation().codexCategory();
}

// Looks in the project alone, not in the mounted libraries as editableObject does. The result is
// null without a workspace, with no current entity, or when the id is not an entity of the
// project, so callers need just one null test. The pointer stays the project's.
core::entity::Entity *CodexModule::currentEntityObject() const
{
    const ContentId id = currentEntity();
    if (!context().workspace() || id.isNull())
        return nullptr;
    return workspace().project().objectAs<core::entity::Entity>(id);
}

// Callers pass a null entity to select a category row, and a null category to select an entity
// row.
void CodexModule::select(ContentId entity, CategoryId category) const
{
    context().navigation().selectInCodex(entity, category);
}

// The same row is selected again after a reorder, since the entries change where rows stand but
// not which one is current. If reorderCodex reports no change, the selection is left alone.
void CodexModule::reorderTreeRows(const std::vector<app::entity::CodexOrderEntry> &entries)
{
    if (!context().workspace())
        return;
    if (app::entity::reorderCodex(workspace().undoStack(), workspace().project(), entries))
        select(currentEntity(), currentCategory());
}

// One drop moves either an entity or a category. A non-null entity id decides it, and the category
// id is then not looked at for the move; parentEntity matters just for categories, which may hang
// under an entity as well as under a category.
void CodexModule::moveTreeRow(ContentId entity, CategoryId category, CategoryId parentCategory, ContentId parentEntity)
{
    if (!context().workspace())
        return;
    core::project::Project &project = workspace().project();
    core::undo::UndoStack &stack = workspace().undoStack();
    // The tree offers only drops it accepts; one it refuses changes nothing.
    if (!entity.isNull()) {
        // A refused drop returns without a message, unlike the menu command for the same move,
        // which shows the error.
        if (!app::entity::moveEntityToCategory(stack, project, entity, parentCategory))
            return;
    } else if (category.isNull()
        || !app::entity::moveCategory(stack, project, category, { parentCategory, parentEntity })) {
        return;
    }
    // The moved row is selected by the ids that came with the drop, which still name it in its new
    // place, and then the codex is redrawn.
    select(entity, category);
    context().navigation().requestCodexRedraw();
}

void CodexModule::showRefusal(const QString &title, const core::foundation::Error &error) const
{
    QMessageBox::information(dialogParent(), title, error.message());
}

// For changes that leave the selection where it is: success asks for a redraw, failure shows the
// error and redraws nothing. newField ends in it on both of its paths.
void CodexModule::showOutcome(const QString &title, const core::foundation::Result<void> &outcome) const
{
    if (!outcome) {
        showRefusal(title, outcome.error());
        return;
    }
    context().navigation().requestCodexRedraw();
}

// Finds the object in the project or in a mounted library. A null id or an object that isn't found
// gives null silently; one that can't be edited gives null after readOnlyText has been shown.
// Callers therefore just stop on null and add no message of their own.
core::content::ContentObject *CodexModule::editableObject(
    ContentId id, const QString &title, const QString &readOnlyText) const
{
    if (id.isNull())
        return nullptr;
    const app::library::MountedLibraries &libraries = workspace().libraries();
    core::content::ContentObject *object = libraries.findObject(workspace().project(), id);
    if (!object)
        return nullptr;
    if (!libraries.isEditable(workspace().project(), id)) {
        QMessageBox::information(dialogParent(), title, readOnlyText);
        return nullptr;
    }
    return object;
}

void CodexModule::newCategory()
{
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("New Category"), tr("Category name:"), QLineEdit::Normal, QString(), &ok);
    // Cancelling and confirming an empty name both end here, before anything reaches the undo
    // stack.
    if (!ok || name.isEmpty())
        return;
    app::entity::NewCategory category;
    category.name = name;
    const core::foundation::Result<CategoryId> created
        = app::entity::createCategory(workspace().undoStack(), workspace().project(), category);
    if (!created) {
        showRefusal(tr("New Category"), created.error());
        return;
    }
    // The entity is null, so it is the new category's row that gets selected.
    select(ContentId(), *created);
}

void CodexModule::newSubcategory()
{
    // The parent is worked out from both current ids, because a subcategory can hang under an
    // entity as well as under a category. If neither comes back set, there is nothing to hang it
    // under and no name is asked for.
    const app::entity::CategoryParent parent = app::entity::subcategoryParent(currentEntity(), currentCategory());
    if (parent.parentEntity.isNull() && parent.parentCategory.isNull())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("New Subcategory"), tr("Subcategory name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    app::entity::NewCategory category;
    category.name = name;
    // Both parent ids are passed on as subcategoryParent gave them; createCategory gets no other
    // hint of where the new category belongs.
    category.parentCategory = parent.parentCategory;
    category.parentEntity = parent.parentEntity;
    const core::foundation::Result<CategoryId> created
        = app::entity::createCategory(workspace().undoStack(), workspace().project(), category);
    if (!created) {
        showRefusal(tr("New Subcategory"), created.error());
        return;
    }
    select(ContentId(), *created);
}

void CodexModule::renameCategory()
{
    core::taxonomy::Taxonomy &taxonomy = workspace().project().taxonomy();
    // A null result covers both no current category and an id the taxonomy no longer knows.
    const Category *category = taxonomy.category(currentCategory());
    if (!category)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("Rename Category"), tr("Category name:"), QLineEdit::Normal, category->name(), &ok);
    // An unchanged name stops here too, so confirming the dialog as it opened leaves no empty undo
    // step.
    if (!ok || name.isEmpty() || name == category->name())
        return;
    const CategoryId id = currentCategory();
    if (const core::foundation::Result<void> renamed
        = app::entity::renameCategory(workspace().undoStack(), workspace().project(), id, name);
        !renamed) {
        showRefusal(tr("Rename Category"), renamed.error());
        return;
    }
    select(ContentId(), id);
}

void CodexModule::deleteCategory()
{
    if (currentCategory().isNull())
        return;
    core::project::Project &project = workspace().project();
    const Category *category = project.taxonomy().category(currentCategory());
    // A category with no name, or one the taxonomy can't find, is called "this category" in the
    // question, so the quotes are never left empty.
    const QString name = category && !category->name().isEmpty() ? category->name() : tr("this category");
    const auto answer = QMessageBox::question(dialogParent(), tr("Delete Category"),
        tr("Delete “%1”? Its entities move up to the parent. Edit › Undo will restore it.").arg(name),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (const core::foundation::Result<void> deleted
        = app::entity::deleteCategory(workspace().undoStack(), project, currentCategory());
        !deleted) {
        showRefusal(tr("Delete Category"), deleted.error());
        return;
    }
    // The deleted id must not stay current, or the next command would ask for a category that is
    // gone. Both ids are cleared and no other row is chosen in its place.
    context().navigation().setCodexCurrent(ContentId(), CategoryId());
}

// Moves the current category from under its parent to an entity chosen in a picker. The candidates
// come from the parent category's tree first and from the whole project if that gives none.
void CodexModule::nestCategoryUnderEntity()
{
    if (currentCategory().isNull())
        return;
    core::project::Project &project = workspace().project();
    const CategoryId id = currentCategory();
    const Category *category = project.taxonomy().category(id);
    const QString categoryName = category ? category->name() : QString();
    // The parent stays null when the category already hangs under an entity, and the search then
    // goes straight to the whole project.
    const Category *parent
        = category && category->parentEntityId().isNull() ? project.taxonomy().category(category->parentId()) : nullptr;

    // First the entities around the category, which is where a writer means
    // it most often; else any entity that would not make a loop.
    std::vector<ContentId> candidates;
    if (parent)
        candidates = app::entity::entitiesInCategoryTree(project, parent->id(), id);
    // True just when the parent was found, since nothing else has filled the list yet. The prompt
    // below relies on this when it reads parent->name() without a null test.
    const bool nearby = !candidates.empty();
    if (!nearby) {
        // The project holds objects of other kinds too, so the cast picks out the entities. One
        // that inherits from this category is passed over, as nesting the category beneath it
        // would close a circle. If "Argo" is filed in "Ships", then "Ships" cannot be offered
        // "Argo" as its parent.
        for (const auto &[objectId, object] : project.objects()) {
            const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
            if (entity && !project.entityInheritsFromCategory(entity, id))
                candidates.push_back(objectId);
        }
    }
    if (candidates.empty()) {
        QMessageBox::information(
            dialogParent(), tr("Nest Under Entity"), tr("There are no entities to nest this category under yet."));
        return;
    }
    const QString prompt = nearby
        ? tr("“%1” belongs to which of these? (the entities in %2)").arg(categoryName, parent->name())
        : tr("“%1” belongs to which entity?").arg(categoryName);
    Choices choices;
    // The label is for reading and the id string is what the picker returns, so two entities with
    // the same name can still be told apart after the choice.
    for (const ContentId candidate : candidates)
        choices.emplace_back(app::content::displayName(project.object(candidate)), candidate.toString());
    sortByLabel(choices);
    CodexPickerDialog picker(tr("Nest Under Entity"), prompt, choices, dialogParent());
    if (picker.exec() != QDialog::Accepted || picker.selectedValue().isEmpty())
        return;
    // The id is turned back from the string stored with the choice, and the entity's name is read
    // now for the closing message.
    const ContentId chosen = ContentId::fromString(picker.selectedValue());
    const QString entityName = app::content::displayName(project.object(chosen));

    // The new parent is a pair with the category left null and the entity set, so the category
    // leaves its old parent category in the same step that puts it under the entity.
    if (const core::foundation::Result<void> moved
        = app::entity::moveCategory(workspace().undoStack(), project, id, { CategoryId(), chosen });
        !moved) {
        showRefusal(tr("Nest Under Entity"), moved.error());
        return;
    }
    // Both names go into a single arg call, which fills the two places in one pass. With chained
    // calls, a category name that itself contains "%2" would have the entity's name put inside it.
    QMessageBox::information(dialogParent(), tr("Nest Under Entity"),
        tr("“%1” now belongs to “%2”. It starts with NO inherited properties — nothing crosses from an entity "
           "unless the category asks for it. Use Properties… to say what it takes.")
            .arg(categoryName, entityName));
}

void CodexModule::moveCategoryToTopLevel()
{
    if (currentCategory().isNull())
        return;
    // The empty braces give a parent with both ids null, which is how a category is placed at the
    // top level.
    if (const core::foundation::Result<void> moved
        = app::entity::moveCategory(workspace().undoStack(), workspace().project(), currentCategory(), {});
        !moved) {
        showRefusal(tr("Move to Top Level"), moved.error());
        return;
    }
}

// Sorts the level given by the current category. The selection is made again just when
// sortCodexLevel reports that it changed something.
void CodexModule::sortChildren()
{
    if (app::entity::sortCodexLevel(workspace().undoStack(), workspace().project(), currentCategory()))
        select(currentEntity(), currentCategory());
}

void CodexModule::newEntity()
{
    // The new entity is filed in the current category, so without one the command does nothing.
    // While an entity is selected, the current category is the one that entity is filed in, and
    // the new one becomes its neighbour.
    if (currentCategory().isNull())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("New Entity"), tr("Entity name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    app::entity::NewEntity entity;
    entity.name = name;
    entity.category = currentCategory();
    const core::foundation::Result<app::entity::CreatedEntity> created
        = app::entity::createEntity(workspace().undoStack(), workspace().project(), entity);
    if (!created) {
        showRefusal(tr("New Entity"), created.error());
        return;
    }
    // Selected by entity id alone; the tree finds the row without needing the category.
    select(created->id, CategoryId());
}

// Makes an entity from text handed in by the caller, so it asks for the category instead of the
// name. It doesn't select the result, which leaves the user's place in the codex as it was.
void CodexModule::createEntity(const QString &text)
{
    // Trimmed before the test, so text made of spaces alone counts as empty and no category is
    // asked for.
    const QString name = text.trimmed();
    if (name.isEmpty() || !context().workspace())
        return;
    core::project::Project &project = workspace().project();
    const std::vector<CategoryId> ids = project.taxonomy().categoryIds();
    if (ids.empty()) {
        QMessageBox::warning(dialogParent(), tr("Create Entity"), tr("Create a category first."));
        return;
    }
    // The names are gathered in the order of ids, and the picked row then indexes ids. Sorting or
    // filtering one list without the other would file the entity in the wrong category.
    QStringList names;
    for (const CategoryId id : ids)
        names << project.taxonomy().category(id)->name();
    const int row = pickName(dialogParent(), tr("Create Entity"), tr("Category for \"%1\":").arg(name), names);
    if (row < 0)
        return;
    app::entity::NewEntity entity;
    entity.name = name;
    entity.category = ids[std::size_t(row)];
    if (const core::foundation::Result<app::entity::CreatedEntity> created
        = app::entity::createEntity(workspace().undoStack(), project, entity);
        !created) {
        showRefusal(tr("Create Entity"), created.error());
        return;
    }
}

void CodexModule::newEntityFromTemplate()
{
    core::project::Project &project = workspace().project();
    // Held as a local copy, so the picked row and the preset reference taken from it below stay
    // valid through the dialogs and while createEntity changes the project.
    const std::vector<core::entity::EntityTemplate> templates = project.entityTemplates();
    if (templates.empty()) {
        QMessageBox::information(dialogParent(), tr("New Entity from Template"),
            tr("There are no entity templates yet. Select an entity and choose \"Save Entity as Template…\" to "
               "create one."));
        return;
    }
    QStringList names;
    for (const core::entity::EntityTemplate &preset : templates)
        names << preset.name;
    const int row = pickName(dialogParent(), tr("New Entity from Template"), tr("Template:"), names);
    if (row < 0)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("New Entity from Template"), tr("Entity name:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    // The name was trimmed as it was read, so one made of spaces stops here.
    if (!ok || name.isEmpty())
        return;
    const core::entity::EntityTemplate &preset = templates[std::size_t(row)];
    app::entity::NewEntity entity;
    entity.name = name;
    // A template may name a category deleted since: the entity is then filed
    // in none.
    entity.category = project.taxonomy().contains(preset.categoryId) ? preset.categoryId : CategoryId();
    // The template's values go in with the creation itself, so one undo takes back the entity
    // together with its filled fields.
    entity.values = preset.fieldValues;
    const core::foundation::Result<app::entity::CreatedEntity> created
        = app::entity::createEntity(workspace().undoStack(), project, entity);
    if (!created) {
        showRefusal(tr("New Entity from Template"), created.error());
        return;
    }
    select(created->id, CategoryId());
}

void CodexModule::renameEntity()
{
    core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("Rename Entity"), tr("Entity name:"), QLineEdit::Normal, entity->name(), &ok);
    // An unchanged name is no change and pushes no undo step.
    if (!ok || name.isEmpty() || name == entity->name())
        return;
    if (const core::foundation::Result<void> renamed
        = app::entity::renameEntity(workspace().undoStack(), workspace().project(), entity->id(), name);
        !renamed) {
        showRefusal(tr("Rename Entity"), renamed.error());
        return;
    }
    select(currentEntity(), CategoryId());
}

void CodexModule::deleteEntity()
{
    if (currentEntity().isNull())
        return;
    const core::entity::Entity *entity = currentEntityObject();
    // The name serves just the question. If the entity isn't found in the project, the wording
    // falls back to "this entity" and the deletion still goes by id.
    const QString name = entity && !entity->name().isEmpty() ? entity->name() : tr("this entity");
    const auto answer = QMessageBox::question(dialogParent(), tr("Delete Entity"),
        tr("Delete “%1”? Edit › Undo will restore it.").arg(name), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (const core::foundation::Result<app::content::ObjectDeletion> deleted
        = app::content::deleteObject(workspace().undoStack(), workspace().project(), currentEntity());
        !deleted) {
        showRefusal(tr("Delete Entity"), deleted.error());
        return;
    }
    // The category is copied before the calls below set the current row anew. The deleted entity's
    // id is cleared first, and then the row of the category it was filed in is selected.
    const CategoryId category = currentCategory();
    context().navigation().setCodexCurrent(ContentId(), category);
    select(ContentId(), category);
    context().navigation().setCodexCurrent(ContentId(), currentCategory());
    // The commands that need an entity must notice that none is current. showTreeRow refreshes
    // them too, but just when the tree's current row changes.
    context().commands().updateEnabled();
}

// Copies the whole object through the persistence layer, renames the copy and hands it to
// duplicateEntity, which puts it in the project as an undo step.
void CodexModule::duplicateEntity()
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    std::unique_ptr<core::content::ContentObject> copy = app::persistence::duplicateObject(*entity);
    // duplicateObject returns the general content type, and duplicateEntity wants an entity. This
    // raw pointer owns nothing yet: until release() below, copy still frees the object, also on
    // the early return.
    auto *duplicate = dynamic_cast<core::entity::Entity *>(copy.get());
    if (!duplicate)
        return;
    duplicate->setName(tr("%1 (copy)").arg(entity->name()));
    // Ownership passes from copy to the new unique_ptr in the call below. Without the release both
    // would delete the same object.
    copy.release();
    const core::foundation::Result<ContentId> added = app::entity::duplicateEntity(
        workspace().undoStack(), workspace().project(), entity->id(), std::unique_ptr<core::entity::Entity>(duplicate));
    if (!added) {
        showRefusal(tr("Duplicate Entity"), added.error());
        return;
    }
    select(*added, CategoryId());
}

void CodexModule::newTaskForEntity()
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(dialogParent(), tr("New Task"), tr("Task title:"), QLineEdit::Normal, QString(), &ok);
    // Just cancelling stops here. An empty title goes on to createTask, and if that refuses it,
    // its message is shown.
    if (!ok)
        return;
    app::planning::TaskFieldChanges fields;
    // hasTarget marks the target as given; the two are set together so that the new task points at
    // this entity.
    fields.hasTarget = true;
    fields.target = entity->id();
    const core::foundation::Result<ContentId> task
        = app::planning::createTask(workspace().undoStack(), workspace().project(), title, fields);
    if (!task)
        showRefusal(tr("New Task"), task.error());
}

void CodexModule::moveEntityToCategory()
{
    core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    core::project::Project &project = workspace().project();
    Choices choices;
    for (const app::entity::CategoryPathEntry &path : app::entity::categoryPaths(project))
        choices.emplace_back(path.path, path.id.toString());
    sortByLabel(choices);
    // Put in after the sort so that it stays the first row instead of falling among the category
    // paths. Its value is an empty string, which is read back below as no category.
    choices.insert(choices.begin(), { tr("— no category —"), QString() });
    CodexPickerDialog picker(
        tr("Move to Category"), tr("File “%1” under:").arg(entity->name()), choices, dialogParent());
    // The picker opens on the entity's present category, or on the first row if it has none.
    picker.setCurrentValue(entity->categoryId().isNull() ? QString() : entity->categoryId().toString());
    if (picker.exec() != QDialog::Accepted)
        return;
    // An empty value is a real choice here, so just the dialog's result tells a cancel apart.
    // nestCategoryUnderEntity, which has no such row, treats an empty value as nothing chosen.
    const QString value = picker.selectedValue();
    const CategoryId target = value.isEmpty() ? CategoryId() : CategoryId::fromString(value);
    const ContentId id = entity->id();
    if (const core::foundation::Result<void> moved
        = app::entity::moveEntityToCategory(workspace().undoStack(), project, id, target);
        !moved) {
        showRefusal(tr("Move to Category"), moved.error());
        return;
    }
    select(id, CategoryId());
    // The entity keeps its id but its row has a new parent, so a redraw is asked for as well as
    // the selection.
    context().navigation().requestCodexRedraw();
}

// Offers the entity's own name as the template's name. The selection stays on the entity, as the
// template has no row in the tree; a status message tells of the success instead.
void CodexModule::saveEntityAsTemplate()
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        dialogParent(), tr("Save as Template"), tr("Template name:"), QLineEdit::Normal, entity->name(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    if (const core::foundation::Result<void> saved
        = app::entity::saveEntityAsTemplate(workspace().undoStack(), workspace().project(), entity->id(), name);
        !saved) {
        showRefusal(tr("Save as Template"), saved.error());
        return;
    }
    context().showStatus(tr("Saved entity template \"%1\".").arg(name), 0);
}

void CodexModule::manageEntityTemplates()
{
    // The templates dialog is the timeline's, which also offers it.
    context().commands().run(QStringLiteral("timeline.entityTemplates"));
}

void CodexModule::mergeEntities()
{
    if (currentEntity().isNull())
        return;
    // The project doesn't hold a library's entities, so the lookup gives null for them, the cast
    // keeps it null, and the user is told why nothing opens.
    if (!dynamic_cast<core::entity::Entity *>(workspace().project().object(currentEntity()))) {
        QMessageBox::information(dialogParent(), tr("Merge Entity"),
            tr("Only an entity in this project can be merged; a library entity is read-only here."));
        return;
    }
    MergeEntitiesDialog dialog(currentEntity(), context().workspace(), dialogParent());
    // Accepting alone isn't enough: a null id means there is no surviving entity to select.
    if (dialog.exec() != QDialog::Accepted || dialog.mergedInto().isNull())
        return;
    // The current entity may be the one that was merged away, so the survivor is made current
    // before its row is selected.
    context().navigation().setCodexCurrent(dialog.mergedInto(), currentCategory());
    select(dialog.mergedInto(), CategoryId());
}

void CodexModule::splitEntity()
{
    if (currentEntity().isNull())
        return;
    // The same test as in mergeEntities: an entity that lives in a library is not found in the
    // project and is turned away with a message.
    if (!dynamic_cast<core::entity::Entity *>(workspace().project().object(currentEntity()))) {
        QMessageBox::information(dialogParent(), tr("Split Entity"),
            tr("Only an entity in this project can be split; a library entity is read-only here."));
        return;
    }
    SplitEntityDialog dialog(currentEntity(), context().workspace(), dialogParent());
    if (dialog.exec() != QDialog::Accepted || dialog.createdId().isNull())
        return;
    // The newly made entity becomes current, not the one that was split.
    context().navigation().setCodexCurrent(dialog.createdId(), currentCategory());
    select(dialog.createdId(), CategoryId());
}

// The whole change is left to the dialog, so its result isn't looked at. editableObject has
// already shown a message if the item is read-only.
void CodexModule::editTags()
{
    core::content::ContentObject *object = editableObject(
        currentEntity(), tr("Tags"), tr("This item is in a read-only library; its tags can't be changed here."));
    if (!object)
        return;
    ObjectTagsDialog dialog(object, context().workspace(), dialogParent());
    dialog.exec();
}

// Adds a property either to the current category, where all beneath it get it, or to the selected
// entity alone. The dialog offers both when an entity is selected; with a category row the
// property goes to the category.
void CodexModule::newField()
{
    // Needed for an entity's own property as well, because the key is worked out against the
    // current category.
    if (currentCategory().isNull())
        return;
    core::project::Project &project = workspace().project();
    core::entity::Entity *entity = currentEntityObject();
    const core::taxonomy::Category *category = project.taxonomy().category(currentCategory());
    PropertyDialog dialog(entity ? entity->name() : QString(), category ? category->name() : QString(), dialogParent());
    dialog.setTargetCategories(app::entity::categoryPaths(project));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const core::taxonomy::Field entered = dialog.field();
    // Without an entity this is false whatever the dialog says, so the code below may dereference
    // entity wherever own is true.
    const bool own = entity && !dialog.belongsToCategory();
    // The key is derived from the label in the scope the property will live in: the entity is
    // passed just for an own property. An empty key means none could be made, and nothing is
    // added.
    const QString key
        = app::entity::resolvePropertyKey(project, currentCategory(), own ? entity : nullptr, entered.label());
    if (key.isEmpty())
        return;
    // The field is built again rather than changed, since the resolved key is given at
    // construction and the dialog's field was made without it. Each further attribute has to be
    // copied here, or it is lost.
    core::taxonomy::Field field(key, entered.label(), entered.type());
    field.setOptions(entered.options());
    field.setDescription(entered.description());
    field.setReferenceCategory(entered.referenceCategory());
    // A fixed property brings its value with it, so asking the user to fill it in makes no sense;
    // the required mark is copied just for the others.
    if (entered.isFixed()) {
        field.setFixed(true);
        field.setFixedValue(entered.fixedValue());
    } else {
        field.setRequired(entered.isRequired());
    }
    if (!own) {
        showOutcome(tr("New Property"),
            app::entity::setCategoryProperty(workspace().undoStack(), project, currentCategory(), field));
        return;
    }
    if (!confirmEntityOwnField(*entity, field))
        return;
    showOutcome(
        tr("New Property"), app::entity::setEntityOwnProperty(workspace().undoStack(), project, entity->id(), field));
}

// Checks whether the key is already in effect for the entity and returns whether to go on. A fixed
// property is refused, an inherited one needs a yes, and a key that is new or already the entity's
// own passes without a question. If "Height" comes from the category "People", the user is asked;
// if the entity itself defined it, the loop runs on and returns true.
bool CodexModule::confirmEntityOwnField(const core::entity::Entity &entity, const core::taxonomy::Field &field)
{
    const core::project::Project &project = workspace().project();
    for (const core::taxonomy::EffectiveField &entry : project.effectiveFieldsWithOrigin(&entity)) {
        if (entry.field.key() != field.key())
            continue;
        const core::taxonomy::Category *source = project.taxonomy().category(entry.categoryId);
        // The origin may not be a category that can be found, and the message then says "above" in
        // place of a name.
        const QString sourceName = source ? source->name() : tr("above");
        if (entry.field.isFixed()) {
            QMessageBox::information(dialogParent(), tr("New Property"),
                tr("“%1” is a fixed property of the category “%2”, which supplies its value for everything beneath "
                   "it. An entity cannot hold its own — change it on the category, or give this one a "
                   "differently-named property.")
                    .arg(entry.field.label(), sourceName));
            return false;
        }
        // The entry's origin is some other place than this entity, so adding the field would
        // override it. No is the default button, so pressing Enter by habit changes nothing.
        if (entry.entityId != entity.id()) {
            const auto answer = QMessageBox::question(dialogParent(), tr("New Property"),
                tr("“%1” already comes from the category “%2”. Adding it here gives this entity its own version, "
                   "which overrides the inherited one for it alone.\n\nAdd it anyway?")
                    .arg(entry.field.label(), sourceName),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            return answer == QMessageBox::Yes;
        }
    }
    return true;
}

void CodexModule::showInRelationshipGraph()
{
    if (currentEntity().isNull())
        return;
    const QString dock = QString::fromLatin1(relationshipsDockName);
    // The dock is raised and bound before m_graph is read, so the panel has had its chance to be
    // set up by the time it is asked to focus. If there is still no panel, the dock is merely
    // raised.
    context().raiseDock(dock);
    context().bindNow(dock);
    if (m_graph)
        m_graph->focusEntity(currentEntity());
}

// Works as editTags does: editableObject turns away what can't be changed, and the dialog does the
// rest.
void CodexModule::editVisibility()
{
    core::content::ContentObject *object = editableObject(currentEntity(), tr("Visibility"),
        tr("This item is in a read-only library; its visibility can't be changed here."));
    if (!object)
        return;
    ObjectVisibilityDialog dialog(object, context().workspace(), dialogParent());
    dialog.exec();
}

void CodexModule::togglePin()
{
    const ContentId id = currentEntity();
    if (id.isNull())
        return;
    core::project::Project &project = workspace().project();
    // Passes the opposite of the present state, so the same command pins and unpins. Both ways go
    // through the undo stack, and the selection isn't touched.
    if (const core::foundation::Result<void> pinned
        = app::content::setPinned(workspace().undoStack(), project, id, !project.isPinned(id));
        !pinned)
        showRefusal(tr("Pin"), pinned.error());
}

} // namespace iw::desktop::codex
