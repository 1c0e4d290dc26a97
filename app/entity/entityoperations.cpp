/*
 * Carries out changes to a project's entities, each as one step on the undo stack. The functions
 * share a pattern: find the entity, check the request, return early if there is an error or
 * nothing to change, and only then push. Errors are therefore returned before the stack is
 * touched, and a refused call leaves the project as it was. Where the commands are ready in hand
 * they go to pushEntityStep; where a helper pushes for itself, a macro is opened around it.
 * Commands take pointers into the project, so names and ids needed later are read before ownership
 * moves or the push runs.
 */
#include "app/entity/entityoperations.h"

#include "app/entity/entitygallery.h"
#include "app/entity/entitymerge.h"
#include "app/entity/entitysplit.h"
#include "app/entity/entitystep.h"
#include "core/entity/entitycommands.h"
#include "core/entity/entitytemplate.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/media/media.h"
#include "core/project/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace iw::app::entity {

using core::entity::Entity;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::taxonomy::Field;
using core::taxonomy::FieldType;

namespace {

// The stored key of the summary property. The label shown for it is passed in by callers and may
// differ, so applyEntityDetails and createProposedEntities both go by this key.
const QString kSummaryKey = QStringLiteral("summary");

// Shared so that creating, renaming, editing, splitting and generating entities refuse a blank
// name in the same words.
Error blankEntityName()
{
    return Error(ErrorCode::refused,
        QCoreApplication::translate("EntityOperations", "An entity needs a name that is not blank."));
}

Error unknownEntityCategory()
{
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("EntityOperations", "There is no such category in this project."));
}

// The entity a change is about: in the project and not locked.
Result<Entity *> entityToChange(core::project::Project &project, ContentId id)
{
    // An id that belongs to some other class of object also comes back as null here, so it is
    // reported in the same way as an id that does not exist.
    auto *entity = id.isNull() ? nullptr : project.objectAs<Entity>(id);
    if (!entity) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("EntityOperations", "There is no such entity in this project."));
    }
    if (entity->isLocked()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("EntityOperations", "“%1” is locked. Unlock it first to change it.")
                .arg(entity->name()));
    }
    // The project keeps ownership; the pointer is good only while the entity stays in the project.
    return entity;
}

// Decides whether an entity may be filed in a category. A null category means none and is
// accepted. A null entity id stands for an entity that is not in the project yet; nothing can hang
// below it, so the placement check is skipped.
Result<void> checkEntityCategory(const core::project::Project &project, ContentId entity, CategoryId category)
{
    if (category.isNull())
        return {};
    if (!project.taxonomy().contains(category))
        return unknownEntityCategory();
    // Filing an entity in a category that hangs below it would make it
    // inherit from itself.
    if (!entity.isNull()) {
        // Keeps the message of the taxonomy's check but reports it under the code refused.
        if (Result<void> placed = project.taxonomy().checkEntityPlacement(entity, category); !placed)
            return Error(ErrorCode::refused, placed.message());
    }
    return {};
}

} // namespace

// Makes an entity, adds it and applies further changes in one undo step. The result carries the
// new id and what applyEntityChanges reported, which stays at its default when no changes were
// asked for.
Result<CreatedEntity> createEntity(
    core::undo::UndoStack &stack, core::project::Project &project, const NewEntity &request)
{
    if (request.name.trimmed().isEmpty())
        return blankEntityName();
    if (Result<void> category = checkEntityCategory(project, {}, request.category); !category)
        return category.error();
    // The changes may name a second category besides the one the entity starts in. It is checked
    // now, because no error is returned once the macro is open.
    if (request.changes.categoryId) {
        if (Result<void> category = checkEntityCategory(project, {}, *request.changes.categoryId); !category)
            return category.error();
    }
    auto created = std::make_unique<Entity>(ContentId::create(), request.category, request.name);
    // These values are set straight on the object and need no commands: it is not in the project
    // yet, so undoing the add takes them away with it.
    for (const auto &[key, value] : request.values)
        created->setValue(key, value);
    // The pointer and the id are taken before created is moved into the command, which leaves it
    // null. applyEntityChanges later reaches the entity through this pointer.
    Entity *entity = created.get();
    CreatedEntity result { created->id(), {} };
    // Binds the add and whatever applyEntityChanges pushes into one step. The add comes first so
    // that the changes meet an entity already in the project, and nothing may return between here
    // and endMacro.
    stack.beginMacro(QCoreApplication::translate("EntityOperations", "New Entity “%1”").arg(request.name));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(created)));
    if (request.changes.any())
        result.applied = applyEntityChanges(project, stack, *entity, request.changes);
    stack.endMacro();
    return result;
}

// The caller prepares the copy; this checks it and takes ownership. The original serves only to
// prove it exists and to name the step, and it is not looked up through entityToChange, so a
// locked entity can be duplicated.
Result<ContentId> duplicateEntity(core::undo::UndoStack &stack, core::project::Project &project, ContentId source,
    std::unique_ptr<core::entity::Entity> copy)
{
    const auto *original = source.isNull() ? nullptr : project.objectAs<Entity>(source);
    if (!original || !copy) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("EntityOperations", "There is no such entity in this project."));
    }
    if (project.contains(copy->id())) {
        return Error(ErrorCode::conflict,
            QCoreApplication::translate("EntityOperations", "The copy of “%1” needs an id of its own.")
                .arg(original->name()));
    }
    // Read before copy is moved into the command and becomes null.
    const ContentId id = copy->id();
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Duplicate Entity “%1”").arg(original->name()),
        std::make_unique<core::content::AddObjectCommand>(&project, std::move(copy)));
    return id;
}

Result<void> renameEntity(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &name)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    if (name.trimmed().isEmpty())
        return blankEntityName();
    // The comparison is exact and the name is stored as given. Trimming is used only for the blank
    // test, so " Ann" is accepted with its space, and changing "ann" to "Ann" counts as a rename.
    if (name == entity->name())
        return {};
    pushEntityStep(stack, QCoreApplication::translate("EntityOperations", "Rename Entity “%1”").arg(entity->name()),
        std::make_unique<core::entity::SetEntityNameCommand>(entity, name));
    return {};
}

// Files the entity elsewhere; a null category takes it out of any category.
Result<void> moveEntityToCategory(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, CategoryId category)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    // Passing the entity's id turns on the placement check, which keeps it out of a category that
    // hangs below it.
    if (Result<void> checked = checkEntityCategory(project, id, category); !checked)
        return checked;
    if (entity->categoryId() == category)
        return {};
    pushEntityStep(stack, QCoreApplication::translate("EntityOperations", "Move Entity “%1”").arg(entity->name()),
        std::make_unique<core::entity::SetEntityCategoryCommand>(&project.taxonomy(), entity, category));
    return {};
}

Result<AppliedEntityChanges> editEntity(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const EntityChanges &changes)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    if (changes.categoryId) {
        if (Result<void> checked = checkEntityCategory(project, id, *changes.categoryId); !checked)
            return checked.error();
    }
    // An empty newName gets past this test and goes on to applyEntityChanges, while a name of
    // blanks alone, such as "  ", is refused.
    if (!changes.newName.isEmpty() && changes.newName.trimmed().isEmpty())
        return blankEntityName();
    // The label is made before the changes are applied, so it shows the entity's old name even
    // when the edit renames it.
    stack.beginMacro(QCoreApplication::translate("EntityOperations", "Edit Entity “%1”").arg(entity->name()));
    const AppliedEntityChanges applied = applyEntityChanges(project, stack, *entity, changes);
    stack.endMacro();
    return applied;
}

Result<void> setEntityValue(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const QString &key, const QString &value)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    // Fixed fields are looked for among the effective fields of the entity. A key that matches no
    // field is not refused; its value is stored as plain data.
    for (const Field &field : project.effectiveFields(entity)) {
        if (field.key() == key && field.isFixed()) {
            return Error(ErrorCode::refused,
                QCoreApplication::translate("EntityOperations",
                    "“%1” is fixed by the category: every entity in it shows the same value, changed on the category.")
                    .arg(field.label()));
        }
    }
    // A key with no value is different from one holding an empty text. Setting "" on a key that
    // was never set is therefore pushed as a change, while setting it again is not.
    if (entity->value(key) == value)
        return {};
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Set “%1” of Entity “%2”")
            .arg(propertyLabel(project, *entity, key), entity->name()),
        std::make_unique<core::taxonomy::SetFieldValueCommand>(entity, key, value));
    return {};
}

// Replaces the whole set, so a caller that wants to add one alias has to pass the present ones
// too.
Result<void> setEntityAliases(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::set<QString> &aliases)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    if (entity->aliases() == aliases)
        return {};
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Set Aliases of Entity “%1”").arg(entity->name()),
        std::make_unique<core::entity::SetEntityAliasesCommand>(entity, aliases));
    return {};
}

// Both ends are written together. A caller that changes only the birth must pass the present death
// as well, since a missing value leaves that end unset.
Result<void> setEntityLifespan(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    std::optional<qint64> born, std::optional<qint64> died)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    if (entity->birthInstant() == born && entity->deathInstant() == died)
        return {};
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Set Lifespan of Entity “%1”").arg(entity->name()),
        std::make_unique<core::entity::SetEntityLifespanCommand>(entity, born, died));
    return {};
}

Result<void> setEntityTimedValues(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::vector<core::entity::TimedValue> &values)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    // Order counts in this comparison: the same entries in another order are a change and get
    // their own undo step.
    if (entity->timedValues() == values)
        return {};
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Set State Over Time of Entity “%1”").arg(entity->name()),
        std::make_unique<core::entity::SetEntityTimedValuesCommand>(entity, values));
    return {};
}

Result<void> setEntityGallery(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const std::vector<ContentId> &gallery)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    // Compares ids in sequence, so moving an image within the gallery is a change even though the
    // set of images is the same.
    if (entity->gallery() == gallery)
        return {};
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Edit Gallery of Entity “%1”").arg(entity->name()),
        std::make_unique<core::entity::SetEntityGalleryCommand>(entity, gallery));
    return {};
}

// Adds a new media item to the project and hands the entity to addMediaItem along with it.
// Ownership of the media passes in here, and an item whose id the project already knows is
// refused.
Result<ContentId> addEntityGalleryImage(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    std::unique_ptr<core::media::Media> media)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    if (!media || project.contains(media->id())) {
        return Error(ErrorCode::conflict,
            QCoreApplication::translate("EntityOperations", "The image needs an id of its own in this project."));
    }
    // addMediaItem is given the stack and pushes for itself, so this macro is what makes its work
    // a single undo step.
    stack.beginMacro(QCoreApplication::translate("EntityOperations", "Add Image to Entity “%1”").arg(entity->name()));
    const ContentId added = addMediaItem(project, stack, std::move(media), entity);
    stack.endMacro();
    return added;
}

// Changes only the project's template list and not the entity, and it does not go through
// entityToChange, so a locked entity can be saved too.
Result<void> saveEntityAsTemplate(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const QString &templateName)
{
    const auto *entity = id.isNull() ? nullptr : project.objectAs<Entity>(id);
    if (!entity) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("EntityOperations", "There is no such entity in this project."));
    }
    if (templateName.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("EntityOperations", "A template needs a name that is not blank."));
    }
    std::vector<core::entity::EntityTemplate> templates = project.entityTemplates();
    // Takes the category and the field values, not the aliases, lifespan or gallery. Values that
    // refer to other entities are copied as they are, which is why a merge also re-points
    // templates. The new one is appended without comparing names, so two templates can share one.
    templates.push_back({ templateName, entity->categoryId(), entity->values() });
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Save Entity “%1” as Template").arg(entity->name()),
        std::make_unique<core::entity::SetEntityTemplatesCommand>(&project, std::move(templates)));
    return {};
}

// Merges source into target. Both go through entityToChange, as one is removed and the other
// altered, so a lock on either refuses the merge.
Result<void> mergeEntities(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId source, ContentId target)
{
    const Result<Entity *> from = entityToChange(project, source);
    if (!from)
        return from.error();
    const Result<Entity *> into = entityToChange(project, target);
    if (!into)
        return into.error();
    if (source == target) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("EntityOperations", "An entity cannot be merged into itself."));
    }
    // Built before the push, which removes the source. Giving both names to one arg call fills the
    // two marks in one pass, so a name that itself contains "%2" is not filled in again.
    const QString label = QCoreApplication::translate("EntityOperations", "Merge Entity “%1” into “%2”")
                              .arg((*from)->name(), (*into)->name());
    std::unique_ptr<core::undo::Command> command = buildMergeEntitiesCommand(project, source, target);
    // The checks above have ruled out null ids, equal ids and ids that are not entities. What is
    // left for the builder to refuse is audiences with none in common, so the message can name
    // that cause.
    if (!command) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("EntityOperations",
                "“%1” and “%2” are visible to different audiences with none in common, so no audience could see "
                "the merged entity.")
                .arg((*from)->name(), (*into)->name()));
    }
    pushEntityStep(stack, label, std::move(command));
    return {};
}

Result<ContentId> splitEntity(core::undo::UndoStack &stack, core::project::Project &project, ContentId source,
    const QString &newName, const QStringList &keys, bool copyLifespan)
{
    const Result<Entity *> found = entityToChange(project, source);
    if (!found)
        return found.error();
    if (newName.trimmed().isEmpty())
        return blankEntityName();
    // The new entity's id is chosen here and given to the builder, so it can be returned after the
    // command has been handed over.
    const ContentId created = ContentId::create();
    std::unique_ptr<core::undo::Command> command
        = buildSplitEntityCommand(project, source, created, newName, keys, copyLifespan);
    // The builder gives no reason along with its null, hence the general error code.
    if (!command) {
        return Error(ErrorCode::unspecified,
            QCoreApplication::translate("EntityOperations", "“%1” could not be split.").arg((*found)->name()));
    }
    pushEntityStep(stack, QCoreApplication::translate("EntityOperations", "Split Entity “%1”").arg((*found)->name()),
        std::move(command));
    return created;
}

// Sets values from pairs of a property name and a text, matching names to field labels without
// regard to case. Names that match nothing are passed over, and the result is the number of values
// set. If the category has a field "Age", the pairs "age", "Hobby" and "Summary" give 2.
Result<int> applyEntityDetails(core::undo::UndoStack &stack, core::project::Project &project, ContentId id,
    const std::vector<std::pair<QString, QString>> &details, const QString &summaryLabel)
{
    const Result<Entity *> found = entityToChange(project, id);
    if (!found)
        return found.error();
    Entity *entity = *found;
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    const core::taxonomy::Category *category = taxonomy.category(entity->categoryId());
    std::map<QString, QString> keysByLabel;
    if (category) {
        for (const Field &field : project.effectiveFields(entity)) {
            // Fixed fields are left out, since their value belongs to the category. emplace keeps
            // the first entry, so of two fields with the same label the earlier one gets the
            // value.
            if (!field.isFixed())
                keysByLabel.emplace(field.label().toLower(), field.key());
        }
    }
    bool needsSummaryField = false;
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    for (const auto &[name, value] : details) {
        QString key;
        // Labels are tried before the summary key. A field labelled "Summary" but stored under
        // another key therefore receives the text under its own key, and no new field is added.
        if (const auto known = keysByLabel.find(name.toLower()); known != keysByLabel.end()) {
            key = known->second;
        } else if (name.compare(kSummaryKey, Qt::CaseInsensitive) == 0) {
            key = kSummaryKey;
            needsSummaryField = category && !category->field(kSummaryKey);
        }
        if (!key.isEmpty())
            commands.push_back(std::make_unique<core::taxonomy::SetFieldValueCommand>(entity, key, value));
    }
    // Counted before the field definition is put in, so the result covers values only. A property
    // named twice in the details counts twice.
    const int values = static_cast<int>(commands.size());
    if (values == 0)
        return 0;
    // An entity without a category has nowhere to define the property; its
    // summary is then kept as a plain value.
    if (needsSummaryField) {
        // Goes to the front so that the property is defined before a value is written to it,
        // within the same undo step.
        commands.insert(commands.begin(),
            std::make_unique<core::taxonomy::AddFieldCommand>(
                &taxonomy, entity->categoryId(), Field(kSummaryKey, summaryLabel, FieldType::text)));
    }
    pushEntityStep(stack,
        QCoreApplication::translate("EntityOperations", "Draft Details for Entity “%1”").arg(entity->name()),
        std::move(commands));
    return values;
}

// Adds a batch of entities, with the categories they need, as one undo step and returns their ids
// in the order of the proposals. Commands are only collected until the push at the end, so nothing
// is in the project before then.
Result<std::vector<ContentId>> createProposedEntities(core::undo::UndoStack &stack, core::project::Project &project,
    const std::vector<ProposedEntity> &proposals, const QString &fallbackCategory, const QString &summaryLabel)
{
    if (proposals.empty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("EntityOperations", "There are no entities to add to the codex."));
    }
    // Checked for the whole batch first: one blank name refuses all of it.
    for (const ProposedEntity &proposal : proposals) {
        if (proposal.name.trimmed().isEmpty())
            return blankEntityName();
    }
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    std::vector<std::unique_ptr<core::undo::Command>> commands;
    // Remembers resolved names in lower case. It is needed for more than speed: a category made
    // for an earlier proposal is still a waiting command and cannot be found in the taxonomy. With
    // "Place" and then "place", the second gets the first one's id from here.
    std::map<QString, CategoryId> categories;
    // The category a proposal names, found by name or made, with a Summary
    // property; each name is resolved once.
    const auto categoryFor = [&](const QString &name) {
        const QString key = name.toLower();
        if (const auto known = categories.find(key); known != categories.end())
            return known->second;
        CategoryId id;
        // Stays true when no category matches, because a newly made one has no summary property
        // yet.
        bool needsSummary = true;
        for (const CategoryId candidate : taxonomy.categoryIds()) {
            const core::taxonomy::Category *category = taxonomy.category(candidate);
            // Takes the first category whose name matches, in the order of categoryIds; later ones
            // of the same name are not looked at.
            if (category->name().compare(name, Qt::CaseInsensitive) == 0) {
                id = candidate;
                needsSummary = category->field(kSummaryKey) == nullptr;
                break;
            }
        }
        if (id.isNull()) {
            core::taxonomy::Category category(CategoryId::create(), name);
            // Read before the category is moved into its command. The commands that follow, for
            // its summary property and for the entities filed in it, refer to it by this id and so
            // must be queued after it.
            id = category.id();
            commands.push_back(std::make_unique<core::taxonomy::AddCategoryCommand>(&taxonomy, std::move(category)));
        }
        if (needsSummary) {
            commands.push_back(std::make_unique<core::taxonomy::AddFieldCommand>(
                &taxonomy, id, Field(kSummaryKey, summaryLabel, FieldType::text)));
        }
        categories.emplace(key, id);
        return id;
    };
    std::vector<ContentId> created;
    for (const ProposedEntity &proposal : proposals) {
        // A blank category falls back to the given name, which goes through the same lookup and
        // may itself be created. This runs before the entity's own command is queued, so the
        // category is added first.
        const CategoryId category
            = categoryFor(proposal.category.trimmed().isEmpty() ? fallbackCategory : proposal.category);
        auto entity = std::make_unique<Entity>(ContentId::create(), category, proposal.name);
        // Set straight on the new object, as in createEntity. An empty summary leaves the key
        // unset.
        if (!proposal.summary.isEmpty())
            entity->setValue(kSummaryKey, proposal.summary);
        // The id is saved before the entity is moved into its command.
        created.push_back(entity->id());
        commands.push_back(std::make_unique<core::content::AddObjectCommand>(&project, std::move(entity)));
    }
    pushEntityStep(
        stack, QCoreApplication::translate("EntityOperations", "Generate Codex from Manuscript"), std::move(commands));
    return created;
}

} // namespace iw::app::entity
