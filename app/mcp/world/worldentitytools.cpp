/*
 * Handles the tool calls that create an entity, update one, and add, remove or promote a property
 * held by a single entity. Each handler checks its arguments, finds the entity, makes the change
 * with the workspace's undo stack and answers with a sentence, or with an error at the first thing
 * that does not fit. Creating and updating share the EntityInput parsing, while an update first
 * reads the rename and the move, since the move decides which category's fields apply.
 * entityProperty picks one of three property handlers by its "action" argument. Those match typed
 * names against both label and key, and they treat an entity's own fields apart from the ones it
 * inherits.
 */
#include "app/content/displayname.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/entityoperations.h"
#include "app/entity/propertyoperations.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldcategories.h"
#include "app/mcp/world/worldediting.h"
#include "app/mcp/world/worldhandlers.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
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

using core::entity::Entity;
using core::taxonomy::Field;
using core::taxonomy::FieldType;

// Used for comparing only; labels and keys keep their own spelling in the answers.
QString entityToolKey(const QString &text)
{
    return text.trimmed().toLower();
}

// The %1 is left in place for the caller to fill with the type as it was typed.
QString unknownTypeText()
{
    return QCoreApplication::translate("WorldEntityTools",
        "Unknown field type '%1'; use one of: text, number, boolean, date, reference, choice, url.");
}

// The category an entity's origin names in a refusal, or "above" when the
// property reaches it from no existing category (a parent entity).
QString originCategoryName(const core::project::Project &project, const core::taxonomy::EffectiveField &field)
{
    const QString name = field.categoryId.isNull() ? QString() : entity::categoryName(project, field.categoryId);
    return name.isEmpty() ? QStringLiteral("above") : name;
}

// Accepts either name a field goes by. For a field labelled "Eye Colour" with the key
// "eye_colour", both "eye colour" and "EYE_COLOUR" match. Two different fields can therefore match
// one text, one by label and the other by key, and callers have to allow for that.
bool ownFieldMatches(const Field &field, const QString &typed)
{
    const QString key = entityToolKey(typed);
    return entityToolKey(field.label()) == key || entityToolKey(field.key()) == key;
}

} // namespace

// Reads the two arguments only an update has, the new name and the new category. It must run
// before parseEntityInput, which looks at categoryGiven and category to decide where field names
// are looked up. Nothing is renamed or moved here.
Result<void> parseUpdateEntityArgs(workspace::Workspace &workspace, const core::entity::Entity &entity,
    const QJsonObject &arguments, EntityInput &input)
{
    const core::project::Project &project = workspace.project();
    if (arguments.contains(QStringLiteral("new_name"))) {
        const QString newName = stringArg(arguments, QStringLiteral("new_name"));
        // Leaving "new_name" out keeps the name, but passing it empty is an error.
        if (newName.isEmpty())
            return Error(QCoreApplication::translate("WorldEntityTools", "\"new_name\" must be a non-empty name."));
        if (entityNameTaken(workspace, newName, entity.id(), false)) {
            return Error(ErrorCode::conflict,
                QCoreApplication::translate("WorldEntityTools", "An entity named '%1' already exists.").arg(newName));
        }
        input.newName = newName;
    }
    if (arguments.contains(QStringLiteral("category"))) {
        const QString category = stringArg(arguments, QStringLiteral("category"));
        if (category.isEmpty()) {
            return Error(
                QCoreApplication::translate("WorldEntityTools", "\"category\" must be a non-empty category name."));
        }
        // A category of a name no category has yet is made when applied.
        const Result<CategoryId> existing = categoryForChange(project.taxonomy(), category);
        // Only notFound may pass, as it stands for a category still to be made. Other lookup
        // errors have to stop here, because entityInputCategory would take them for a new category
        // too.
        if (!existing && existing.code() != ErrorCode::notFound)
            return existing.error();
        // Filing an entity beneath itself would make it inherit from itself.
        if (existing && project.taxonomy().categoryLiesUnderEntity(*existing, entity.id())) {
            return Error(QCoreApplication::translate("WorldEntityTools",
                "Can't move '%1' into '%2': that category hangs beneath '%1' itself, so the entity would inherit "
                "from itself.")
                             .arg(entity.name(), category));
        }
        // Set last, once the checks have passed. The name is kept rather than an id, since the
        // category may have none until applyEntityInput runs.
        input.categoryGiven = true;
        input.category = category;
    }
    return {};
}

// Makes the category sure, reads the arguments against it, then creates the entity with its values
// in one request. The draft never enters the project: it only lends parseEntityInput the category
// id. As the input has no category of its own, names are looked up as in an existing category even
// if it was made a moment ago.
McpToolResult createEntity(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    const QString categoryText = stringArg(arguments, QStringLiteral("category"));
    if (name.isEmpty() || categoryText.isEmpty())
        return toolError(QStringLiteral("create_entity needs \"name\" and \"category\"."));
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    // Checked before the category is made sure of, so a name already in use does not leave a new
    // category behind.
    if (entityNameTaken(workspace, name, {}, true))
        return toolError(QStringLiteral("An entity named '%1' already exists.").arg(name));

    const Result<CategoryId> category = ensureCategoryForChange(project, stack, categoryText, {});
    if (!category)
        return toolError(category.message());
    // The arguments are read against the category the entity will be in.
    const Entity draft(ContentId(), *category, name);
    EntityInput input;
    if (const Result<void> read = parseEntityInput(workspace, draft, arguments, input); !read)
        return toolError(read.message());
    entity::NewEntity request;
    request.name = name;
    request.category = *category;
    // The summary argument goes in as a starting value under the key "summary", apart from the
    // values in "fields". An empty one is left out.
    const QString summary = stringArg(arguments, QStringLiteral("summary"));
    if (!summary.isEmpty())
        request.values.emplace(QStringLiteral("summary"), summary);
    request.changes = input;
    const Result<entity::CreatedEntity> created = entity::createEntity(stack, project, request);
    if (!created)
        return toolError(created.message());
    // With two fields and one tag the answer reads "Created entity 'Ada' (People) with 2 field(s),
    // 1 tag(s)." With no phrases the "with" part is dropped.
    const QStringList phrases = entityInputPhrases(input, created->applied);
    QString text = QStringLiteral("Created entity '%1' (%2)").arg(name, categoryText);
    if (!phrases.isEmpty())
        text += QStringLiteral(" with %1").arg(phrases.join(QStringLiteral(", ")));
    return toolOk(text + u'.');
}

// Finds the entity by name or id, reads everything into one input, and only then applies it, so a
// bad argument is reported before the entity is touched.
McpToolResult updateEntity(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    WorldObjectQuery query;
    query.name = stringArg(arguments, QStringLiteral("entity"));
    query.id = stringArg(arguments, QStringLiteral("id"));
    query.forChange = true;
    query.entitiesOnly = true;
    // Either one is enough, so an entity can be found by id without its name.
    if (query.name.isEmpty() && query.id.isEmpty())
        return toolError(QStringLiteral("update_entity needs \"entity\" (or \"id\")."));
    const Result<WorldObjectRef> foundFound = resolveWorldObjectForChange(workspace, query);
    if (!foundFound)
        return toolError(foundFound.message());
    const WorldObjectRef found = *foundFound;
    // A library name on the result means the object belongs to a library and not to the project,
    // so it is refused here.
    if (!found.library.isEmpty())
        return toolError(libraryObjectMessage(content::displayName(found.object), found.library));
    // The unchecked cast rests on entitiesOnly in the query above. If that were dropped, another
    // kind of object could get here and be used as an entity.
    auto *entity = static_cast<Entity *>(found.object);

    EntityInput input;
    if (const Result<void> read = parseUpdateEntityArgs(workspace, *entity, arguments, input); !read)
        return toolError(read.message());
    if (const Result<void> read = parseEntityInput(workspace, *entity, arguments, input); !read)
        return toolError(read.message());
    // The category is tested beside any() so that a move with no other change still counts as
    // something to do.
    if (!input.any() && !input.categoryGiven) {
        return toolError(QStringLiteral("update_entity received nothing to change; pass \"fields\", \"aliases\", "
                                        "\"born\", \"died\", \"tags\", or \"references\"."));
    }
    // Copied before the change, since a rename alters what name() returns and the answer should
    // use the name the caller knows.
    const QString oldName = entity->name();
    const Result<QStringList> applied = applyEntityInput(workspace.project(), workspace.undoStack(), *entity, input);
    if (!applied)
        return toolError(applied.message());
    const QStringList &phrases = *applied;
    // Reached when the call asked for something that made no difference, such as a move to the
    // category the entity is already in: moved is false, so no phrase is made.
    if (phrases.isEmpty())
        return toolOk(QStringLiteral("'%1' was already up to date; nothing changed.").arg(oldName));
    return toolOk(QStringLiteral("Updated '%1': %2.").arg(oldName, phrases.join(QStringLiteral(", "))));
}

// Builds the field from the arguments without adding it to the entity. The label is required; a
// missing type means text, but an unknown one is an error. Unlike "fields" in an update, a
// reference type is accepted here, as this defines a property and does not set a value.
Result<core::taxonomy::Field> buildOwnFieldSpec(
    const core::project::Project &project, const Entity &entity, const QJsonObject &arguments)
{
    const QString label = stringArg(arguments, QStringLiteral("label"));
    if (label.isEmpty())
        return Error(QCoreApplication::translate("WorldEntityTools", "A non-empty \"label\" is required."));
    const QString typeText = stringArg(arguments, QStringLiteral("type"));
    const std::optional<FieldType> type
        = typeText.isEmpty() ? FieldType::text : core::taxonomy::fieldTypeFromName(typeText);
    if (!type)
        return Error(unknownTypeText().arg(typeText));
    const QStringList options = optionsFromJson(arguments.value(QStringLiteral("options")));
    // Only choice fields need options. For other types a given list is read but not stored in the
    // field.
    if (*type == FieldType::choice && options.isEmpty()) {
        return Error(
            QCoreApplication::translate("WorldEntityTools", "A choice field needs a non-empty \"options\" array."));
    }
    // The key comes from the label together with the entity and its category, so it may turn out
    // to be one that is already in use. entityPropertyAdd depends on that to tell an update from
    // an addition and to find a fixed property with the same key.
    const QString key = entity::resolvePropertyKey(project, entity.categoryId(), &entity, label);
    if (key.isEmpty()) {
        return Error(
            QCoreApplication::translate("WorldEntityTools", "The label '%1' reduces to an empty key.").arg(label));
    }
    // The label is stored as typed; the key is what later comparisons go by.
    Field field(key, label, *type);
    field.setRequired(boolArg(arguments, QStringLiteral("required")).value_or(false));
    if (*type == FieldType::choice)
        field.setOptions(options);
    field.setDescription(stringArg(arguments, QStringLiteral("description")));
    return field;
}

// Adds a property to this entity alone, or replaces the one it already holds under the same key.
McpToolResult entityPropertyAdd(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto entityFound = resolveEntityArgument(workspace, arguments);
    if (!entityFound)
        return toolError(entityFound.message());
    Entity *entity = *entityFound;
    core::project::Project &project = workspace.project();
    const Result<Field> field = buildOwnFieldSpec(project, *entity, arguments);
    if (!field)
        return toolError(field.message());
    // A fixed property takes its value from the category, so an own one with the same key would
    // compete with it. The comparison is by key, because two labels can lead to the same key.
    // Inherited properties that are not fixed do not stop the addition.
    for (const core::taxonomy::EffectiveField &effective : project.effectiveFieldsWithOrigin(entity)) {
        if (effective.field.key() == field->key() && effective.field.isFixed()) {
            return toolError(QStringLiteral("'%1' is a FIXED property of the category '%2', which supplies its value "
                                            "for everything beneath. An entity cannot hold its own -- change it on "
                                            "the category, or give this one a differently-named property.")
                                 .arg(effective.field.label(), originCategoryName(project, effective)));
        }
    }
    const std::vector<Field> &own = entity->ownFields();
    // Worked out before the property is set: afterwards the key would be among the own fields in
    // either case, and the answer would say "Updated" for a new property too.
    const bool replaced = std::any_of(
        own.begin(), own.end(), [&field](const Field &existing) { return existing.key() == field->key(); });
    if (const Result<void> set = entity::setEntityOwnProperty(workspace.undoStack(), project, entity->id(), *field);
        !set)
        return toolError(set.message());
    return toolOk(QStringLiteral("%1 the %2 property '%3' on '%4' ALONE. No other entity in its category sees it; "
                                 "\"action\": \"promote\" if it turns out to be shared.")
                      .arg(replaced ? QStringLiteral("Updated") : QStringLiteral("Added"),
                          core::taxonomy::fieldTypeName(field->type()), field->label(), entity->name()));
}

// Removes own properties only. When none matches, it looks through the inherited ones, so that the
// error can say which category the property comes from instead of calling it unknown.
McpToolResult entityPropertyRemove(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto entityFound = resolveEntityArgument(workspace, arguments);
    if (!entityFound)
        return toolError(entityFound.message());
    Entity *entity = *entityFound;
    const QString typed = stringArg(arguments, QStringLiteral("field"));
    if (typed.isEmpty())
        return toolError(QStringLiteral("entity_property remove needs \"field\" (its label or key)."));
    QString removedLabel;
    QStringList removedKeys;
    // The keys are copied out first, so that the removals below do not change ownFields() while it
    // is being walked.
    for (const Field &field : entity->ownFields()) {
        if (ownFieldMatches(field, typed)) {
            removedLabel = field.label();
            removedKeys << field.key();
        }
    }
    if (!removedKeys.isEmpty()) {
        // A label and a key can each match an own property: both go, in the
        // call's one step.
        for (const QString &key : std::as_const(removedKeys)) {
            // The first removal that fails ends the call with its message.
            if (const Result<void> removed
                = entity::removeEntityProperty(workspace.undoStack(), workspace.project(), entity->id(), key);
                !removed)
                return toolError(removed.message());
        }
        return toolOk(QStringLiteral("Removed '%1' from '%2'. Its value is kept, so undo restores the property with "
                                     "its data.")
                          .arg(removedLabel, entity->name()));
    }
    const core::project::Project &project = workspace.project();
    // The own fields have been ruled out by now, so a match here is a property that reaches the
    // entity from elsewhere. For an "Age" that comes from People, the error names People as the
    // place to change it.
    for (const core::taxonomy::EffectiveField &effective : project.effectiveFieldsWithOrigin(entity)) {
        if (ownFieldMatches(effective.field, typed)) {
            return toolError(QStringLiteral("'%1' is not '%2's own property -- it comes from the category '%3'. "
                                            "Remove it there with remove_field, drop it for one branch with "
                                            "update_category's \"excluded\", or move it down with remove_field's "
                                            "\"demote\".")
                                 .arg(effective.field.label(), entity->name(), originCategoryName(project, effective)));
        }
    }
    return toolError(QStringLiteral("'%1' has no property '%2'.").arg(entity->name(), typed));
}

// Turns a property of one entity into a property of its category. Only own fields are searched, so
// an inherited property gets the same refusal as an unknown name.
McpToolResult entityPropertyPromote(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const auto entityFound = resolveEntityArgument(workspace, arguments);
    if (!entityFound)
        return toolError(entityFound.message());
    Entity *entity = *entityFound;
    const QString typed = stringArg(arguments, QStringLiteral("field"));
    QString key;
    QString label;
    // The loop runs to the end, so if one field matches by label and another by key, the later one
    // in ownFields() is promoted. Key and label are copied, so the answer can name the property
    // whatever promotion does to the entity's own list.
    for (const Field &field : entity->ownFields()) {
        if (ownFieldMatches(field, typed)) {
            key = field.key();
            label = field.label();
        }
    }
    if (key.isEmpty() && label.isEmpty()) {
        return toolError(QStringLiteral("'%1' has no property of its OWN called '%2'; only a property an entity holds "
                                        "itself can be promoted.")
                             .arg(entity->name(), typed));
    }
    core::project::Project &project = workspace.project();
    // Fetched before the promotion and used only in the answer, where "(none)" stands in for an
    // empty name.
    const QString categoryName = entity::categoryName(project, entity->categoryId());
    if (const Result<void> promoted = entity::promoteEntityProperty(workspace.undoStack(), project, entity->id(), key);
        !promoted)
        return toolError(QStringLiteral("'%1' could not be promoted.").arg(typed));
    return toolOk(QStringLiteral("'%1' is now a property of the category '%2', so every entity in it has the slot. "
                                 "Only '%3' has a value for it; the others start empty.")
                      .arg(label, categoryName.isEmpty() ? QStringLiteral("(none)") : categoryName, entity->name()));
}

// The action is lower-cased, so "Promote" works as well as "promote". A call without one means
// add, and an unknown one is refused before the entity is looked up.
McpToolResult entityProperty(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString action = stringArg(arguments, QStringLiteral("action")).toLower();
    if (action.isEmpty() || action == u"add")
        return entityPropertyAdd(workspace, arguments);
    if (action == u"remove")
        return entityPropertyRemove(workspace, arguments);
    if (action == u"promote")
        return entityPropertyPromote(workspace, arguments);
    return toolError(QStringLiteral("Unknown \"action\" '%1'; use add (default), remove, or promote.").arg(action));
}

} // namespace iw::app::mcp
