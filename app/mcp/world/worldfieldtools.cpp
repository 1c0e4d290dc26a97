/*
 * Edits the fields of categories, and the order of fields an entity holds itself, on behalf of
 * tool calls. Each handler reads its arguments, turns the given names into ids and keys, refuses
 * bad input with toolError, and only then makes one call into the entity operations, passing the
 * workspace's undo stack. That order matters: an early return leaves the project untouched, and
 * facts the reply needs about the old state are gathered before the edit. The reply is built from
 * the caller's own wording together with those facts.
 */
#include "app/content/displayname.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/propertyoperations.h"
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
#include <QtCore/QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

using core::entity::Entity;
using core::taxonomy::Category;
using core::taxonomy::Field;
using core::taxonomy::FieldType;

// The template is shared by addField and convertField. Calling arg on it returns a new string, so
// the static text keeps its %1 for the next call. The type names are spelled out by hand and have
// to be kept in step with what fieldTypeFromName accepts.
const QString &fieldToolUnknownType()
{
    static const QString text
        = QStringLiteral("Unknown field type '%1'; use one of: text, number, boolean, date, reference, choice, url.");
    return text;
}

// The key of the field the category defines itself; a field it only
// inherits is sent to the parent that defines it, where `onParent` ("remove
// it from", "convert it on") says what to do there.
Result<QString> fieldToolOwnKey(const core::taxonomy::Taxonomy &taxonomy, CategoryId category,
    const QString &categoryText, const QString &fieldText, const QString &onParent)
{
    // The category is dereferenced without a null check, so callers must pass an id they have just
    // resolved in this same taxonomy.
    const QString key = ownFieldKey(*taxonomy.category(category), fieldText);
    if (!key.isEmpty())
        return key;
    // Own fields were ruled out above, so a type found here can only come from a parent. With
    // 'Age' on 'Hero' and "remove it from", the caller reads that 'Age' is inherited and is told
    // to remove it from the parent that defines it.
    if (effectiveFieldType(taxonomy, category, fieldText)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("WorldFieldTools",
                "'%1' is inherited from a parent category, not defined on '%2'; %3 the parent that defines it.")
                .arg(fieldText, categoryText, onParent));
    }
    // All texts go into one arg call, which fills the places in a single pass. A field name that
    // itself contains "%1" is therefore not replaced a second time.
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("WorldFieldTools", "Category '%1' has no field '%2'.")
            .arg(categoryText, fieldText));
}

} // namespace

// Creates the field, or updates it when the label resolves to a key the category already has. The
// complete Field is assembled and checked first, and setCategoryProperty at the end is the single
// step that changes the project.
McpToolResult addField(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString categoryText = stringArg(arguments, QStringLiteral("category"));
    const QString label = stringArg(arguments, QStringLiteral("label"));
    if (categoryText.isEmpty() || label.isEmpty())
        return toolError(QStringLiteral("add_field needs \"category\" and a non-empty \"label\"."));
    core::project::Project &project = workspace.project();
    const Result<CategoryId> categoryFound = categoryForChange(project.taxonomy(), categoryText);
    if (!categoryFound)
        return toolError(categoryFound.message());
    const CategoryId category = *categoryFound;
    const QString typeText = stringArg(arguments, QStringLiteral("type"));
    // A missing type means text, while a type that is given but unknown leaves the optional empty
    // and is refused below. The two cases must stay apart, or a typing error would quietly produce
    // a text field.
    const std::optional<FieldType> type
        = typeText.isEmpty() ? FieldType::text : core::taxonomy::fieldTypeFromName(typeText);
    if (!type)
        return toolError(fieldToolUnknownType().arg(typeText));
    const QStringList options = optionsFromJson(arguments.value(QStringLiteral("options")));
    // A choice field without options would offer nothing to choose, so it is refused before
    // anything is built.
    if (*type == FieldType::choice && options.isEmpty())
        return toolError(QStringLiteral("A choice field needs a non-empty \"options\" array."));
    // The key is worked out from the label, and from here on the field is identified by that key;
    // the label is only what people read. An empty key would leave nothing to store the field
    // under.
    const QString key = entity::resolvePropertyKey(project, category, nullptr, label);
    if (key.isEmpty())
        return toolError(QStringLiteral("The label '%1' reduces to an empty key.").arg(label));
    const bool required = boolArg(arguments, QStringLiteral("required")).value_or(false);
    const bool fixed = boolArg(arguments, QStringLiteral("fixed")).value_or(false);
    if (required && fixed) {
        return toolError(QStringLiteral("A field cannot be both \"fixed\" and \"required\": a fixed field's value is "
                                        "supplied once by the category, so there is nothing for an entity to be "
                                        "required to fill in."));
    }
    // Has to be read before the edit, because afterwards the field exists in both cases. It only
    // picks "Updated" or "Added" for the reply.
    const bool updating = project.taxonomy().category(category)->field(key) != nullptr;
    // The field starts from the key, label and type alone and copies nothing from a stored one. On
    // an update, whatever the call leaves out is therefore passed on as not given, for example
    // required as false.
    Field field(key, label, *type);
    field.setRequired(required);
    // "fixed_value" is read only when "fixed" is true; without it the argument is ignored and
    // raises no error.
    if (fixed) {
        field.setFixed(true);
        field.setFixedValue(stringArg(arguments, QStringLiteral("fixed_value")));
    }
    if (*type == FieldType::choice)
        field.setOptions(options);
    QString pointing;
    const QString referenceText = stringArg(arguments, QStringLiteral("reference_category"));
    if (!referenceText.isEmpty()) {
        // Unlike surplus options, a reference category on another type is refused, since dropping
        // it would let the caller believe a restriction is in force.
        if (*type != FieldType::reference) {
            return toolError(QStringLiteral("\"reference_category\" only means anything on a reference field; '%1' is "
                                            "%2.")
                                 .arg(label, core::taxonomy::fieldTypeName(*type)));
        }
        // Two categories are looked up in this call, so a plain "not found" would not tell which
        // name was wrong. That one case gets a message naming the restriction; other failures keep
        // their own text.
        const Result<CategoryId> target = categoryForChange(project.taxonomy(), referenceText);
        if (!target) {
            if (target.code() == ErrorCode::notFound) {
                return toolError(
                    QStringLiteral("No category named '%1' to restrict '%2' to.").arg(referenceText, label));
            }
            return toolError(target.message());
        }
        field.setReferenceCategory(*target);
        pointing = QStringLiteral(", pointing at '%1' and anything beneath it").arg(referenceText);
    }
    field.setDescription(stringArg(arguments, QStringLiteral("description")));
    if (const Result<void> set = entity::setCategoryProperty(workspace.undoStack(), project, category, field); !set)
        return toolError(set.message());
    // The optional parts are empty strings when they don't apply, so the sentence still reads
    // well: "Added the fixed text field 'Species' on category 'Dogs'." or "Updated the reference
    // field 'Home' on category 'People', pointing at 'Places' and anything beneath it."
    return toolOk(QStringLiteral("%1 the %2%3 field '%4' on category '%5'%6.")
                      .arg(updating ? QStringLiteral("Updated") : QStringLiteral("Added"),
                          fixed ? QStringLiteral("fixed ") : QString(), core::taxonomy::fieldTypeName(*type), label,
                          categoryText, pointing));
}

// Works in two ways. Plain removal takes the field off the category and leaves the entities'
// values alone; with "demote" the field moves to the entities that hold a value for it. Only the
// second can be previewed.
McpToolResult removeField(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString categoryText = stringArg(arguments, QStringLiteral("category"));
    const QString fieldText = stringArg(arguments, QStringLiteral("field"));
    if (categoryText.isEmpty() || fieldText.isEmpty())
        return toolError(QStringLiteral("remove_field needs \"category\" and \"field\"."));
    core::project::Project &project = workspace.project();
    const Result<CategoryId> categoryFound = categoryForChange(project.taxonomy(), categoryText);
    if (!categoryFound)
        return toolError(categoryFound.message());
    const CategoryId category = *categoryFound;
    const Result<QString> ownKey
        = fieldToolOwnKey(project.taxonomy(), category, categoryText, fieldText, QStringLiteral("remove it from"));
    if (!ownKey)
        return toolError(ownKey.message());
    const QString key = *ownKey;
    const bool demote = boolArg(arguments, QStringLiteral("demote")).value_or(false);
    const std::optional<bool> dryRunValue = boolArg(arguments, QStringLiteral("dry_run"));
    // An argument that is present but unreadable must not fall through to value_or(false), since a
    // call meant as a preview would then really remove the field.
    if (arguments.contains(QStringLiteral("dry_run")) && !dryRunValue)
        return toolError(unreadableDryRunMessage());
    const bool dryRun = dryRunValue.value_or(false);
    if (!demote) {
        // An explicit "dry_run": false passes here; only true is refused, because this branch has
        // no preview to give and must not remove anything instead.
        if (dryRun) {
            return toolError(QStringLiteral("\"dry_run\" only means something with \"demote\": true, which is the "
                                            "removal that has consequences worth previewing."));
        }
        // No holder is looked up on this path, so the locked count that stops a demotion plays no
        // part in it.
        if (const Result<void> removed = entity::removeCategoryProperty(workspace.undoStack(), project, category, key);
            !removed)
            return toolError(removed.message());
        return toolOk(QStringLiteral("Removed the field '%1' from category '%2'. Entity values under it are kept, so "
                                     "undo restores the field with its data -- but they are no longer VISIBLE "
                                     "anywhere; \"demote\": true is the way to keep them reachable on the entities "
                                     "that use them.")
                          .arg(fieldText, categoryText));
    }

    // Holders hidden from AI receive the field like the others but are only
    // counted; a locked holder cannot be given anything, so it stops the call.
    QStringList names;
    int hidden = 0;
    int locked = 0;
    // The holders are collected before the demotion because the preview, the refusal and the final
    // reply all describe this list.
    const std::vector<ContentId> holders = entity::entitiesUsingProperty(project, category, key);
    for (const ContentId &id : holders) {
        const core::content::ContentObject *holder = project.object(id);
        if (holder->isAiExcluded())
            ++hidden;
        else
            names << content::displayName(holder);
        // Deliberately not an else branch: an entity both hidden and locked counts in both
        // numbers, so a hidden holder can stop the call too.
        if (holder->isLocked())
            ++locked;
    }
    // All hidden holders share one entry, so the length of names is not the number of holders.
    // With 5 holders of which 2 are hidden, names has 4 entries while n below is 5.
    if (hidden > 0)
        names << QStringLiteral("%1 entit(ies) excluded from AI").arg(hidden);
    // Checked ahead of the dry run, so a preview reports the same obstacle the real call would
    // meet.
    if (locked > 0) {
        return toolError(QStringLiteral("'%1' can't be demoted: %2 of the entities holding a value for it are locked, "
                                        "and a demotion would change them. Only the person writing them can unlock "
                                        "them, from the app; or remove the field without \"demote\".")
                             .arg(fieldText, QString::number(locked)));
    }
    const int n = static_cast<int>(holders.size());
    // Both preview replies return before demoteCategoryProperty is reached, which is what keeps a
    // dry run free of changes.
    if (dryRun) {
        if (n == 0) {
            return toolOk(
                QStringLiteral("Demoting '%1' would take it off '%2' and give it to no one: no entity holds a value "
                               "for it.")
                    .arg(fieldText, categoryText));
        }
        return toolOk(QStringLiteral("Demoting '%1' would take it off '%2' and give it to %3 entit(ies): %4. Every "
                                     "other entity there loses the empty slot.")
                          .arg(fieldText, categoryText, QString::number(n), names.join(QStringLiteral(", "))));
    }
    // Only success or failure is taken from the result; the returned ids are not used, and the
    // reply relies on the holders counted earlier.
    if (const Result<std::vector<ContentId>> demoted
        = entity::demoteCategoryProperty(workspace.undoStack(), project, category, key);
        !demoted)
        return toolError(QStringLiteral("'%1' could not be demoted.").arg(fieldText));
    if (n == 0) {
        return toolOk(QStringLiteral("Removed '%1' from '%2'. No entity held a value for it, so nothing received it.")
                          .arg(fieldText, categoryText));
    }
    return toolOk(QStringLiteral("'%1' now belongs to %2 entit(ies) alone (%3), each keeping the value it already had. "
                                 "The rest of '%4' no longer shows it.")
                      .arg(fieldText, QString::number(n), names.join(QStringLiteral(", ")), categoryText));
}

// Handles move_field when the call names an entity. An empty optional means neither "entity" nor
// "id" was given and the caller should try the category route; any other outcome, errors included,
// is the final answer.
std::optional<McpToolResult> moveEntityOwnField(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    if (stringArg(arguments, QStringLiteral("entity")).isEmpty()
        && stringArg(arguments, QStringLiteral("id")).isEmpty())
        return std::nullopt;
    const auto entityFound = resolveEntityArgument(workspace, arguments);
    if (!entityFound)
        return toolError(entityFound.message());
    Entity *entity = *entityFound;
    const std::optional<int> position = intArg(arguments, QStringLiteral("position"));
    if (!position || *position < 0)
        return toolError(QStringLiteral("move_field needs \"position\" (a 0-based whole-number index)."));
    const QString fieldText = stringArg(arguments, QStringLiteral("field"));
    if (fieldText.isEmpty())
        return toolError(QStringLiteral("move_field needs \"field\" (its label or key)."));
    // Only the entity's own list is searched, by label or key. Fields that come from its category
    // are ordered on the category.
    const std::vector<Field> &own = entity->ownFields();
    const auto found = std::find_if(
        own.begin(), own.end(), [&fieldText](const Field &field) { return fieldMatchesName(field, fieldText); });
    if (found == own.end()) {
        return toolError(QStringLiteral("'%1' has no property of its OWN called '%2'; only a property an entity holds "
                                        "itself is ordered on the entity.")
                             .arg(entity->name(), fieldText));
    }
    // A position past the end means the last place: with 4 own fields, position 9 becomes min(9,
    // 3) = 3, and the reply names 3. The list can't be empty here, since a field was found in it,
    // so the result is never negative.
    const int target = std::min(*position, static_cast<int>(own.size()) - 1);
    // Copied before the move, because found points into the list that is about to be reordered and
    // the reply still needs the label.
    const QString label = found->label();
    if (const Result<void> moved
        = entity::moveEntityOwnProperty(workspace.undoStack(), workspace.project(), entity->id(), found->key(), target);
        !moved)
        return toolError(moved.message());
    return toolOk(QStringLiteral("Moved '%1' to position %2 among '%3's own properties.")
                      .arg(label, QString::number(target), entity->name()));
}

// Reorders a field on a category, after giving the entity route the first chance. When a call
// names both an entity and a category, the entity wins and the category is not looked at.
McpToolResult moveField(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    if (std::optional<McpToolResult> onEntity = moveEntityOwnField(workspace, arguments))
        return *onEntity;
    const QString categoryText = stringArg(arguments, QStringLiteral("category"));
    const QString fieldText = stringArg(arguments, QStringLiteral("field"));
    if (categoryText.isEmpty() || fieldText.isEmpty())
        return toolError(QStringLiteral("move_field needs \"category\" and \"field\"."));
    const std::optional<int> position = intArg(arguments, QStringLiteral("position"));
    if (!position)
        return toolError(QStringLiteral("move_field needs \"position\" (a 0-based whole-number index)."));
    if (*position < 0)
        return toolError(QStringLiteral("\"position\" must be a non-negative index."));
    core::project::Project &project = workspace.project();
    const Result<CategoryId> categoryFound = categoryForChange(project.taxonomy(), categoryText);
    if (!categoryFound)
        return toolError(categoryFound.message());
    const CategoryId category = *categoryFound;
    // Asks for the own key directly instead of through fieldToolOwnKey, so an inherited field and
    // an unknown one get the same answer: no own field to reorder.
    const QString key = ownFieldKey(*project.taxonomy().category(category), fieldText);
    if (key.isEmpty()) {
        return toolError(
            QStringLiteral("Category '%1' has no own field '%2' to reorder.").arg(categoryText, fieldText));
    }
    // Only negative positions were refused above. The upper end is not limited here as it is on
    // the entity route; the number is handed on as given.
    if (const Result<void> moved
        = entity::moveCategoryProperty(workspace.undoStack(), project, category, key, *position);
        !moved)
        return toolError(moved.message());
    return toolOk(QStringLiteral("Moved the field '%1' to position %2 on category '%3'.")
                      .arg(fieldText, QString::number(*position), categoryText));
}

// Changes the type of a field the category defines itself and reports what became of the stored
// values. Unlike addField, it has no default type: a missing one is an error, as guessing would
// convert data.
McpToolResult convertField(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString categoryText = stringArg(arguments, QStringLiteral("category"));
    const QString fieldText = stringArg(arguments, QStringLiteral("field"));
    const QString typeText = stringArg(arguments, QStringLiteral("type"));
    if (categoryText.isEmpty() || fieldText.isEmpty() || typeText.isEmpty())
        return toolError(QStringLiteral("convert_field needs \"category\", \"field\", and \"type\"."));
    const std::optional<FieldType> newType = core::taxonomy::fieldTypeFromName(typeText);
    if (!newType)
        return toolError(fieldToolUnknownType().arg(typeText));
    core::project::Project &project = workspace.project();
    const Result<CategoryId> categoryFound = categoryForChange(project.taxonomy(), categoryText);
    if (!categoryFound)
        return toolError(categoryFound.message());
    const CategoryId category = *categoryFound;
    const Result<QString> ownKey
        = fieldToolOwnKey(project.taxonomy(), category, categoryText, fieldText, QStringLiteral("convert it on"));
    if (!ownKey)
        return toolError(ownKey.message());
    const QString key = *ownKey;
    const Category *stored = project.taxonomy().category(category);
    // A copy, not a reference: the conversion changes the stored field, and the reply still needs
    // the old label and type. The lookup can't come back null, because the key was just read from
    // this category's own fields.
    const Field old = *stored->field(key);
    // Answers as a success and comes before the options check, so converting a choice field to
    // choice does nothing, even when new options are passed.
    if (old.type() == *newType) {
        return toolOk(QStringLiteral("Field '%1' on '%2' is already a %3 field; nothing changed.")
                          .arg(old.label(), categoryText, typeText));
    }
    const QStringList options = optionsFromJson(arguments.value(QStringLiteral("options")));
    if (*newType == FieldType::choice && options.isEmpty())
        return toolError(QStringLiteral("Converting to a choice field needs a non-empty \"options\" array."));
    // Hidden entities are left alone, so the conversion may be partial. The returned counts are
    // the only way the caller learns which values were not converted.
    const Result<entity::FieldValueMigration> converted = entity::convertCategoryProperty(
        workspace.undoStack(), project, category, key, *newType, options, entity::HiddenEntities::leftAlone);
    if (!converted)
        return toolError(converted.message());
    const entity::FieldValueMigration &migration = *converted;
    QString text = QStringLiteral("Converted field '%1' on '%2' from %3 to %4.")
                       .arg(old.label(), categoryText, core::taxonomy::fieldTypeName(old.type()), typeText);
    // Each further sentence starts with a space and is added only when it has something to report.
    // A run with 4 migrated values and nothing kept or untouched ends after " Migrated 4
    // value(s)."
    if (migration.migrated > 0)
        text += QStringLiteral(" Migrated %1 value(s).").arg(migration.migrated);
    if (!migration.kept.isEmpty()) {
        text += QStringLiteral(" Kept %1 value(s) that name no entity, as literal text: %2.")
                    .arg(QString::number(migration.kept.size()), migration.kept.join(QStringLiteral(", ")));
    }
    if (migration.untouched > 0) {
        text += QStringLiteral(" Left %1 value(s) as they were: they belong to, or point at, entities that are locked "
                               "or excluded from AI.")
                    .arg(migration.untouched);
    }
    return toolOk(text);
}

} // namespace iw::app::mcp
