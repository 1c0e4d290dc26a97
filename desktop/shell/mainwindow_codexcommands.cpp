// The codex's category and entity commands: each reads the current category
// or entity, asks what it needs, pushes one undo step and selects what it
// made or changed in the codex tree.

#include "desktop/shell/mainwindow.h"

#include "app/content/displayname.h"
#include "app/content/objectdeletion.h"
#include "app/content/objectoperations.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/categoryoperations.h"
#include "app/entity/codexorder.h"
#include "app/entity/codextree.h"
#include "app/entity/entityoperations.h"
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
#include "desktop/codex/codexcards.h"
#include "desktop/codex/codexpickerdialog.h"
#include "desktop/codex/objectsetdialogs.h"
#include "desktop/timeline/timelinedialogcommands.h"

#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStatusBar>

#include <algorithm>

namespace iw::desktop::shell {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::Category;

namespace {

using Choices = std::vector<std::pair<QString, QString>>;

// Orders by the visible label in the user's locale; the stable sort keeps entries with equal
// labels in the order they were gathered. The second string of each pair, the value behind the
// label, travels with it.
void sortByLabel(Choices &choices)
{
    std::stable_sort(choices.begin(), choices.end(),
        [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
}

// The picked row of a getItem over disambiguated names; -1 on cancel.
int pickName(QWidget *parent, const QString &title, const QString &label, const QStringList &names)
{
    // The names are made distinct first because the dialog returns text, not a row. If rows 1 and
    // 4 both read "Places", indexOf would give 1 for either.
    const QStringList shown = app::content::disambiguateNames(names);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, title, label, shown, 0, false, &ok);
    return ok ? int(shown.indexOf(chosen)) : -1;
}

} // namespace

// Shows the message an operation gave for refusing. Callers that would select or redraw something
// return right after it, so the selection and the inspector stay as they were.
void MainWindow::showRefusal(const QString &title, const core::foundation::Error &error)
{
    QMessageBox::information(this, title, error.message());
}

// Gives nullptr without a workspace or a current entity, so methods that begin with this call and
// return on nullptr need no workspace test of their own.
core::entity::Entity *MainWindow::currentEntityObject() const
{
    if (!m_workspace || m_currentEntity.isNull())
        return nullptr;
    return m_workspace->project().objectAs<core::entity::Entity>(m_currentEntity);
}

// Creates a category without naming a parent: the parent ids of NewCategory keep their defaults.
// Cancel and an empty name end it without a change. The new category is then selected, with a null
// entity id beside it.
void MainWindow::newCategory()
{
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, tr("New Category"), tr("Category name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    app::entity::NewCategory category;
    category.name = name;
    const core::foundation::Result<CategoryId> created
        = app::entity::createCategory(m_workspace->undoStack(), m_workspace->project(), category);
    if (!created) {
        showRefusal(tr("New Category"), created.error());
        return;
    }
    selectInCodexTree(ContentId(), *created);
}

// The parent follows from the selection through subcategoryParent and may be a category or an
// entity. It is worked out before the name is asked for, so that no dialog opens when there is no
// parent at all.
void MainWindow::newSubcategory()
{
    const app::entity::CategoryParent parent = app::entity::subcategoryParent(m_currentEntity, m_currentCategory);
    if (parent.parentEntity.isNull() && parent.parentCategory.isNull())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, tr("New Subcategory"), tr("Subcategory name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    app::entity::NewCategory category;
    category.name = name;
    category.parentCategory = parent.parentCategory;
    category.parentEntity = parent.parentEntity;
    const core::foundation::Result<CategoryId> created
        = app::entity::createCategory(m_workspace->undoStack(), m_workspace->project(), category);
    if (!created) {
        showRefusal(tr("New Subcategory"), created.error());
        return;
    }
    selectInCodexTree(ContentId(), *created);
}

// The dialog opens with the present name, and leaving it unchanged counts as nothing to do, so no
// undo step is pushed.
void MainWindow::renameCategory()
{
    core::taxonomy::Taxonomy &taxonomy = m_workspace->project().taxonomy();
    const Category *category = taxonomy.category(m_currentCategory);
    if (!category)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, tr("Rename Category"), tr("Category name:"), QLineEdit::Normal, category->name(), &ok);
    if (!ok || name.isEmpty() || name == category->name())
        return;
    const CategoryId id = m_currentCategory;
    if (const core::foundation::Result<void> renamed
        = app::entity::renameCategory(m_workspace->undoStack(), m_workspace->project(), id, name);
        !renamed) {
        showRefusal(tr("Rename Category"), renamed.error());
        return;
    }
    selectInCodexTree(ContentId(), id);
}

// The question names the category, or says "this category" when its name is empty or it is not
// found. A refused deletion leaves m_currentCategory as it was.
void MainWindow::deleteCategory()
{
    if (m_currentCategory.isNull())
        return;
    core::project::Project &project = m_workspace->project();
    const Category *category = project.taxonomy().category(m_currentCategory);
    const QString name = category && !category->name().isEmpty() ? category->name() : tr("this category");
    const auto answer = QMessageBox::question(this, tr("Delete Category"),
        tr("Delete “%1”? Its entities move up to the parent. Edit › Undo will restore it.").arg(name),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (const core::foundation::Result<void> deleted
        = app::entity::deleteCategory(m_workspace->undoStack(), project, m_currentCategory);
        !deleted) {
        showRefusal(tr("Delete Category"), deleted.error());
        return;
    }
    // Cleared only after the deletion succeeded, so that later commands do not work on an id that
    // is gone.
    m_currentCategory = CategoryId();
}

// Puts the current category under an entity picked from a list. Candidates come from the tree of
// the parent category if there is one; when that yields none, the project's entities that do not
// inherit from the category are offered instead. The closing message tells the writer that the
// move brings no inherited properties with it.
void MainWindow::nestCategoryUnderEntity()
{
    if (m_currentCategory.isNull())
        return;
    core::project::Project &project = m_workspace->project();
    const CategoryId id = m_currentCategory;
    const Category *category = project.taxonomy().category(id);
    const QString categoryName = category ? category->name() : QString();
    // parent stays null when the category is missing, already sits under an entity or has no
    // parent category. The nearby list is then empty and the wider search is used.
    const Category *parent
        = category && category->parentEntityId().isNull() ? project.taxonomy().category(category->parentId()) : nullptr;

    // First the entities around the category, which is where a writer means
    // it most often; else any entity that would not make a loop.
    std::vector<ContentId> candidates;
    if (parent)
        candidates = app::entity::entitiesInCategoryTree(project, parent->id(), id);
    const bool nearby = !candidates.empty();
    if (!nearby) {
        for (const auto &[objectId, object] : project.objects()) {
            // Nesting the category under an entity that inherits from it would close a circle. If
            // the entity Argo is filed in Ships, Argo is not offered as a parent for Ships.
            const auto *entity = dynamic_cast<const core::entity::Entity *>(object.get());
            if (entity && !project.entityInheritsFromCategory(entity, id))
                candidates.push_back(objectId);
        }
    }
    if (candidates.empty()) {
        QMessageBox::information(
            this, tr("Nest Under Entity"), tr("There are no entities to nest this category under yet."));
        return;
    }
    // parent is read only when nearby is true, and that requires a non-null parent, so the pointer
    // needs no test of its own.
    const QString prompt = nearby
        ? tr("“%1” belongs to which of these? (the entities in %2)").arg(categoryName, parent->name())
        : tr("“%1” belongs to which entity?").arg(categoryName);
    Choices choices;
    for (const ContentId candidate : candidates)
        choices.emplace_back(app::content::displayName(project.object(candidate)), candidate.toString());
    sortByLabel(choices);
    codex::CodexPickerDialog picker(tr("Nest Under Entity"), prompt, choices, this);
    // An empty value means that nothing was chosen here, unlike in moveEntityToCategory, where it
    // is a real choice.
    if (picker.exec() != QDialog::Accepted || picker.selectedValue().isEmpty())
        return;
    const ContentId chosen = ContentId::fromString(picker.selectedValue());
    const QString entityName = app::content::displayName(project.object(chosen));

    // The braces hold the new parent as a category and an entity; leaving the category null and
    // giving the entity places the category directly under that entity.
    if (const core::foundation::Result<void> moved
        = app::entity::moveCategory(m_workspace->undoStack(), project, id, { CategoryId(), chosen });
        !moved) {
        showRefusal(tr("Nest Under Entity"), moved.error());
        return;
    }
    QMessageBox::information(this, tr("Nest Under Entity"),
        tr("“%1” now belongs to “%2”. It starts with NO inherited properties — nothing crosses from an entity "
           "unless the category asks for it. Use Properties… to say what it takes.")
            .arg(categoryName, entityName));
}

void MainWindow::moveCategoryToTopLevel()
{
    if (m_currentCategory.isNull())
        return;
    // Empty braces name neither a parent category nor a parent entity, which is what the top level
    // means.
    if (const core::foundation::Result<void> moved
        = app::entity::moveCategory(m_workspace->undoStack(), m_workspace->project(), m_currentCategory, {});
        !moved) {
        showRefusal(tr("Move to Top Level"), moved.error());
        return;
    }
}

// Sorts the level of the current category; the selection is set again only when sortCodexLevel
// reports success.
void MainWindow::sortCodexChildren()
{
    if (app::entity::sortCodexLevel(m_workspace->undoStack(), m_workspace->project(), m_currentCategory))
        selectInCodexTree(m_currentEntity, m_currentCategory);
}

// Applies the given order in one operation. The selection is set again only if the order was
// taken, and it keeps the same current entity and category.
void MainWindow::applyCodexOrder(const std::vector<app::entity::CodexOrderEntry> &entries)
{
    if (app::entity::reorderCodex(m_workspace->undoStack(), m_workspace->project(), entries))
        selectInCodexTree(m_currentEntity, m_currentCategory);
}

void MainWindow::moveCodexItem(ContentId entity, CategoryId category, CategoryId parentCategory, ContentId parentEntity)
{
    core::project::Project &project = m_workspace->project();
    core::undo::UndoStack &stack = m_workspace->undoStack();
    // The tree offers only drops it accepts; one it refuses changes nothing.
    if (!entity.isNull()) {
        if (!app::entity::moveEntityToCategory(stack, project, entity, parentCategory))
            return;
    } else if (category.isNull()
        || !app::entity::moveCategory(stack, project, category, { parentCategory, parentEntity })) {
        return;
    }
    // Reached only when the move was accepted. The fields an entity shows can come from its
    // category, so a move also calls for a redraw of the inspector.
    selectInCodexTree(entity, category);
    m_inspector->rebuild();
}

// Needs a current category, since the entity is filed in it. After creation the entity becomes the
// selection instead of the category, through the id carried in the result.
void MainWindow::newEntity()
{
    if (m_currentCategory.isNull())
        return;
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, tr("New Entity"), tr("Entity name:"), QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    app::entity::NewEntity entity;
    entity.name = name;
    entity.category = m_currentCategory;
    const core::foundation::Result<app::entity::CreatedEntity> created
        = app::entity::createEntity(m_workspace->undoStack(), m_workspace->project(), entity);
    if (!created) {
        showRefusal(tr("New Entity"), created.error());
        return;
    }
    selectInCodexTree(created->id, CategoryId());
}

// Takes the name from the caller and asks only for the category. Unlike newEntity it leaves the
// codex selection alone. Blank text or a missing workspace ends it silently.
void MainWindow::createEntity(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty() || !m_workspace)
        return;
    core::project::Project &project = m_workspace->project();
    const std::vector<CategoryId> ids = project.taxonomy().categoryIds();
    if (ids.empty()) {
        QMessageBox::warning(this, tr("Create Entity"), tr("Create a category first."));
        return;
    }
    // names is filled in the order of ids, so the row returned by pickName is also the index into
    // ids.
    QStringList names;
    for (const CategoryId id : ids)
        names << project.taxonomy().category(id)->name();
    const int row = pickName(this, tr("Create Entity"), tr("Category for \"%1\":").arg(name), names);
    if (row < 0)
        return;
    app::entity::NewEntity entity;
    entity.name = name;
    entity.category = ids[std::size_t(row)];
    if (const core::foundation::Result<app::entity::CreatedEntity> created
        = app::entity::createEntity(m_workspace->undoStack(), project, entity);
        !created) {
        showRefusal(tr("Create Entity"), created.error());
        return;
    }
}

// Asks for a template and then a name, and creates the entity with the template's field values.
// The name is trimmed before it is tested, so one made of spaces counts as none.
void MainWindow::newEntityFromTemplate()
{
    core::project::Project &project = m_workspace->project();
    // This is a copy of the list, so the picked row still points at the same template after the
    // dialogs have closed.
    const std::vector<core::entity::EntityTemplate> templates = project.entityTemplates();
    if (templates.empty()) {
        QMessageBox::information(this, tr("New Entity from Template"),
            tr("There are no entity templates yet. Select an entity and choose \"Save Entity as Template…\" to "
               "create one."));
        return;
    }
    QStringList names;
    for (const core::entity::EntityTemplate &preset : templates)
        names << preset.name;
    const int row = pickName(this, tr("New Entity from Template"), tr("Template:"), names);
    if (row < 0)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, tr("New Entity from Template"), tr("Entity name:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    const core::entity::EntityTemplate &preset = templates[std::size_t(row)];
    app::entity::NewEntity entity;
    entity.name = name;
    // A template may name a category deleted since: the entity is then filed
    // in none.
    entity.category = project.taxonomy().contains(preset.categoryId) ? preset.categoryId : CategoryId();
    entity.values = preset.fieldValues;
    const core::foundation::Result<app::entity::CreatedEntity> created
        = app::entity::createEntity(m_workspace->undoStack(), project, entity);
    if (!created) {
        showRefusal(tr("New Entity from Template"), created.error());
        return;
    }
    selectInCodexTree(created->id, CategoryId());
}

// A cancelled, empty or unchanged name ends the command before anything reaches the undo stack.
void MainWindow::renameEntity()
{
    core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    bool ok = false;
    const QString name
        = QInputDialog::getText(this, tr("Rename Entity"), tr("Entity name:"), QLineEdit::Normal, entity->name(), &ok);
    if (!ok || name.isEmpty() || name == entity->name())
        return;
    if (const core::foundation::Result<void> renamed
        = app::entity::renameEntity(m_workspace->undoStack(), m_workspace->project(), entity->id(), name);
        !renamed) {
        showRefusal(tr("Rename Entity"), renamed.error());
        return;
    }
    selectInCodexTree(m_currentEntity, CategoryId());
}

// Deletes the current entity after a question, then clears what still refers to it: the member,
// the tree selection and the inspector. The enabled states are updated last, when m_currentEntity
// is already null and conditions that read it give the new answer.
void MainWindow::deleteEntity()
{
    if (m_currentEntity.isNull())
        return;
    const core::entity::Entity *entity = currentEntityObject();
    const QString name = entity && !entity->name().isEmpty() ? entity->name() : tr("this entity");
    const auto answer = QMessageBox::question(this, tr("Delete Entity"),
        tr("Delete “%1”? Edit › Undo will restore it.").arg(name), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (const core::foundation::Result<app::content::ObjectDeletion> deleted
        = app::content::deleteObject(m_workspace->undoStack(), m_workspace->project(), m_currentEntity);
        !deleted) {
        showRefusal(tr("Delete Entity"), deleted.error());
        return;
    }
    m_currentEntity = ContentId();
    selectInCodexTree(ContentId(), m_currentCategory);
    m_inspector->setEntity(ContentId());
    m_commands.updateEnabled();
}

// The copy is renamed before it is added to the project, so the new name needs no undo step of its
// own. The source's id is handed over together with the copy.
void MainWindow::duplicateEntity()
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    std::unique_ptr<core::content::ContentObject> copy = app::persistence::duplicateObject(*entity);
    auto *duplicate = dynamic_cast<core::entity::Entity *>(copy.get());
    if (!duplicate)
        return;
    duplicate->setName(tr("%1 (copy)").arg(entity->name()));
    // Ownership passes from the base pointer to the typed one built in the next call. The release
    // has to come after the cast is checked: had the cast failed, copy would still own the object
    // and delete it.
    copy.release();
    const core::foundation::Result<ContentId> added = app::entity::duplicateEntity(m_workspace->undoStack(),
        m_workspace->project(), entity->id(), std::unique_ptr<core::entity::Entity>(duplicate));
    if (!added) {
        showRefusal(tr("Duplicate Entity"), added.error());
        return;
    }
    selectInCodexTree(*added, CategoryId());
}

// Creates a task aimed at the current entity. Only Cancel stops it at the dialog: an empty title
// goes on to createTask, and a refusal from there is shown. The codex selection does not change.
void MainWindow::newTaskForEntity()
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    bool ok = false;
    const QString title
        = QInputDialog::getText(this, tr("New Task"), tr("Task title:"), QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    app::planning::TaskFieldChanges fields;
    fields.hasTarget = true;
    fields.target = entity->id();
    const core::foundation::Result<ContentId> task
        = app::planning::createTask(m_workspace->undoStack(), m_workspace->project(), title, fields);
    if (!task)
        showRefusal(tr("New Task"), task.error());
}

// Files the current entity under a category picked by its path, or under none. The picker starts
// at the present category, and accepting that same row still calls the move operation.
void MainWindow::moveEntityToCategory()
{
    core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    core::project::Project &project = m_workspace->project();
    Choices choices;
    for (const app::entity::CategoryPathEntry &path : app::entity::categoryPaths(project))
        choices.emplace_back(path.path, path.id.toString());
    sortByLabel(choices);
    // Inserted after the sort so that it stays at the top. Its value is empty and becomes a null
    // CategoryId below, while the other rows carry their id as text; this is why only the dialog's
    // acceptance is tested.
    choices.insert(choices.begin(), { tr("— no category —"), QString() });
    codex::CodexPickerDialog picker(tr("Move to Category"), tr("File “%1” under:").arg(entity->name()), choices, this);
    picker.setCurrentValue(entity->categoryId().isNull() ? QString() : entity->categoryId().toString());
    if (picker.exec() != QDialog::Accepted)
        return;
    const QString value = picker.selectedValue();
    const CategoryId target = value.isEmpty() ? CategoryId() : CategoryId::fromString(value);
    const ContentId id = entity->id();
    if (const core::foundation::Result<void> moved
        = app::entity::moveEntityToCategory(m_workspace->undoStack(), project, id, target);
        !moved) {
        showRefusal(tr("Move to Category"), moved.error());
        return;
    }
    selectInCodexTree(id, CategoryId());
    m_inspector->rebuild();
}

// Proposes the entity's own name for the template. The answer is trimmed before it is tested, so
// spaces alone end the command.
void MainWindow::saveEntityAsTemplate()
{
    const core::entity::Entity *entity = currentEntityObject();
    if (!entity)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, tr("Save as Template"), tr("Template name:"), QLineEdit::Normal, entity->name(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    if (const core::foundation::Result<void> saved
        = app::entity::saveEntityAsTemplate(m_workspace->undoStack(), m_workspace->project(), entity->id(), name);
        !saved) {
        showRefusal(tr("Save as Template"), saved.error());
        return;
    }
    // A timeout of 0 keeps the message in the status bar until it is cleared or another replaces
    // it.
    statusBar()->showMessage(tr("Saved entity template \"%1\".").arg(name), 0);
}

void MainWindow::manageEntityTemplates()
{
    // The workspace is passed by reference, so one must be open when this is called.
    timeline::runEntityTemplatesDialog(*m_workspace, this);
}

// The id may belong to the project or to a mounted library; editableObject lets through only what
// can be changed, and the dialog works on that object directly.
void MainWindow::showObjectVisibility(ContentId id)
{
    core::content::ContentObject *object = editableObject(
        id, tr("Visibility"), tr("This item is in a read-only library; its visibility can't be changed here."));
    if (!object)
        return;
    codex::ObjectVisibilityDialog dialog(object, m_workspace, this);
    dialog.exec();
}

// With no current entity the id is null and toggleObjectPin returns at once, so no test is needed
// here.
void MainWindow::togglePinCurrentEntity()
{
    toggleObjectPin(m_currentEntity);
}

void MainWindow::toggleObjectPin(ContentId id)
{
    if (id.isNull())
        return;
    core::project::Project &project = m_workspace->project();
    if (const core::foundation::Result<void> pinned
        = app::content::setPinned(m_workspace->undoStack(), project, id, !project.isPinned(id));
        !pinned) {
        showRefusal(tr("Pin"), pinned.error());
        return;
    }
}

} // namespace iw::desktop::shell
