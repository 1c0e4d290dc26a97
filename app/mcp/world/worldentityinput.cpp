/*
 * Turns the JSON arguments of an entity tool call into an EntityInput, applies that input to an
 * entity and words the outcome. parseEntityInput settles the category first, because field and
 * reference names are looked up in it, then reads the other arguments in turn and stops at the
 * first error. Parsing fills the input alone; applyEntityInput makes the changes, with the undo
 * stack at hand. A caller that moves the entity has to store the category in the input before
 * parsing, or names are matched against the category it is leaving. An argument the call leaves
 * out leaves its part of the input unset, which is how "not mentioned" stays apart from "set to
 * empty".
 */
#include "app/content/displayname.h"
#include "app/entity/categorymaintenance.h"
#include "app/entity/entityoperations.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldcategories.h"
#include "app/mcp/world/worldediting.h"
#include "app/mcp/world/worldresolve.h"
#include "app/timeline/dateparsing.h"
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

using core::taxonomy::Field;
using core::taxonomy::FieldType;

// The form in which names are compared, so " Summary " and "summary" are the same. The name stored
// in the input keeps its own case.
QString entityInputKey(const QString &text)
{
    return text.trimmed().toLower();
}

// The category an entity input is matched against, or null with `pending`
// set when the call names a category that does not exist yet (it will be
// created with nothing but its Summary field).
CategoryId entityInputCategory(
    const core::project::Project &project, const core::entity::Entity &entity, const EntityInput &input, bool &pending)
{
    // Reset here, so the flag is right on each return path whatever the caller passed in.
    pending = false;
    // Without a move the entity's present category decides which fields exist. createEntity relies
    // on this: its draft already carries the new category and its input gives none.
    if (!input.categoryGiven)
        return entity.categoryId();
    const Result<CategoryId> id = categoryForChange(project.taxonomy(), input.category);
    if (!id) {
        // A failed lookup is taken to mean "not there yet". That holds for updates because
        // parseUpdateEntityArgs has already refused lookup errors other than notFound.
        pending = true;
        return CategoryId();
    }
    return *id;
}

// Finds the field a typed name stands for, or nothing when the category has no such field. No
// result is not an error here: parseFieldEntry then treats the name as a new field, and
// parseReferencesArg accepts it as a new reference.
std::optional<Field> fieldForInput(
    const core::taxonomy::Taxonomy &taxonomy, CategoryId category, bool pending, const QString &name)
{
    // A pending category has a null id, so it must not reach the taxonomy lookup.
    if (!pending)
        return entity::findEffectiveField(taxonomy, category, name);
    // Mirrors the one field a new category starts with. Without it, "summary" given as a number
    // during a move to a new category would pass here and clash with the text field made later.
    if (entityInputKey(name) == u"summary")
        return Field(QStringLiteral("summary"), QStringLiteral("Summary"), FieldType::text);
    return std::nullopt;
}

// Shared by the lifespan and timed value parsers, so a bad date reads the same wherever it was
// given.
Error dateNotUnderstood(const QString &text)
{
    return Error(QCoreApplication::translate("WorldEntityInput",
        "The date '%1' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or \"1250\").")
                     .arg(text));
}

// Reads the text with the project's own calendar and turns the date into an instant on it, the
// form in which the input holds dates. No result means the text did not parse; callers turn that
// into dateNotUnderstood.
std::optional<qint64> parseCalendarDate(const core::project::Project &project, const QString &text)
{
    const std::optional<core::calendar::CalendarDate> date = timeline::parseDate(project.calendar(), text);
    if (!date)
        return std::nullopt;
    return static_cast<qint64>(project.calendar().toInstant(*date));
}

// Reports three cases through two outputs. Argument absent: given stays as it was. Argument empty:
// given is true and instant holds nothing. Argument a date: given is true and instant holds it. So
// "died": "" is a request for no death date, while leaving "died" out asks for nothing.
Result<void> parseDateArg(const core::project::Project &project, const QJsonObject &arguments, const QString &name,
    bool &given, std::optional<qint64> &instant)
{
    if (!arguments.contains(name))
        return {};
    given = true;
    const QString text = stringArg(arguments, name);
    if (text.isEmpty()) {
        instant.reset();
        return {};
    }
    instant = parseCalendarDate(project, text);
    if (!instant)
        return dateNotUnderstood(text);
    return {};
}

// A set without a value means the argument was left out. Something other than an array is refused
// rather than read as an empty set, since a lone string such as "tags": "hero" could otherwise
// pass for a request to have no tags.
Result<void> parseStringSetArg(const QJsonObject &arguments, const QString &name, std::optional<std::set<QString>> &set)
{
    if (!arguments.contains(name))
        return {};
    if (!arguments.value(name).isArray())
        return Error(QCoreApplication::translate("WorldEntityInput", "\"%1\" must be an array of strings.").arg(name));
    set = stringSetArg(arguments, name);
    return {};
}

// Reads the list as a whole: one bad entry refuses the call, and an empty array still counts as
// given.
Result<void> parseTimedValuesArg(
    const core::project::Project &project, const QJsonObject &arguments, EntityInput &input)
{
    const QString name = QStringLiteral("timed_values");
    if (!arguments.contains(name))
        return {};
    if (!arguments.value(name).isArray()) {
        return Error(QCoreApplication::translate(
            "WorldEntityInput", "\"timed_values\" must be an array of {field, when, value} objects."));
    }
    // Gathered apart from the input, so an error halfway through leaves input.timedValues as it
    // was.
    std::vector<core::entity::TimedValue> values;
    const QJsonArray array = arguments.value(name).toArray();
    for (const QJsonValue &element : array) {
        // An element that is not an object becomes an empty one, so the check on "field" and
        // "when" below refuses it.
        const QJsonObject entry = element.toObject();
        const QString field = stringArg(entry, QStringLiteral("field"));
        const QString when = stringArg(entry, QStringLiteral("when"));
        if (field.isEmpty() || when.isEmpty()) {
            return Error(QCoreApplication::translate(
                "WorldEntityInput", "Every timed value needs a non-empty \"field\" and \"when\"."));
        }
        const std::optional<qint64> instant = parseCalendarDate(project, when);
        if (!instant)
            return dateNotUnderstood(when);
        // The field name is lower-cased before it is stored; the value is kept as text whatever
        // its JSON type.
        values.push_back({ field.toLower(), *instant, json::jsonValueText(entry.value(QStringLiteral("value"))) });
    }
    input.timedValues = std::move(values);
    return {};
}

// Gives no result when the text names no field type. An object entry without "type" ends up there
// too, and parseFieldEntry refuses it.
std::optional<FieldType> typeNamed(const QString &text)
{
    return core::taxonomy::fieldTypeFromName(text.trimmed());
}

// Builds one field value from either form of entry: a bare value, or an object with "type",
// "value" and perhaps "options". A bare value takes the type of the existing field, or text for a
// new one, so "Age": 30 is number input if Age is already a number field and text input otherwise.
Result<entity::FieldValueInput> parseFieldEntry(
    const std::optional<Field> &existing, const QString &name, const QJsonValue &entry)
{
    entity::FieldValueInput input;
    input.name = name;
    // Type and options start from the existing field, so that a bare value is still checked
    // against its choices.
    input.type = existing ? existing->type() : FieldType::text;
    input.options = existing ? existing->options() : QStringList();
    if (entry.isObject()) {
        const QJsonObject object = entry.toObject();
        const std::optional<FieldType> type = typeNamed(json::jsonValueText(object.value(QStringLiteral("type"))));
        if (!type) {
            return Error(QCoreApplication::translate("WorldEntityInput",
                "Field '%1' object needs a valid \"type\" (text, number, boolean, date, choice, url); a bare value "
                "sets a text field.")
                             .arg(name));
        }
        // Setting a value must not change a field's type in passing. Naming the type the field
        // already has is fine.
        if (existing && existing->type() != *type) {
            return Error(QCoreApplication::translate("WorldEntityInput",
                "Field '%1' already exists as %2; change its type with convert_field(category, field, type) rather "
                "than \"fields\".")
                             .arg(name, core::taxonomy::fieldTypeName(existing->type())));
        }
        input.type = *type;
        // Options given inline replace the existing ones for this entry. Leaving them out or empty
        // keeps those, so a known choice field can be set without repeating its list.
        const QStringList options = optionsFromJson(object.value(QStringLiteral("options")));
        if (!options.isEmpty())
            input.options = options;
        input.value = json::jsonValueText(object.value(QStringLiteral("value"))).trimmed();
    } else {
        input.value = json::jsonValueText(entry).trimmed();
    }
    // Tested after both forms are read, because the type can come from the existing field as well
    // as from the object.
    if (input.type == FieldType::reference) {
        return Error(QCoreApplication::translate("WorldEntityInput",
            "Field '%1' is a Reference; set it with the \"references\" argument (which resolves a target entity by "
            "name), not \"fields\".")
                         .arg(name));
    }
    if (input.type == FieldType::choice) {
        if (input.options.isEmpty()) {
            return Error(QCoreApplication::translate("WorldEntityInput",
                "Choice field '%1' needs a non-empty \"options\" array (inline, or define it first with add_field).")
                             .arg(name));
        }
        // An empty value passes without being an option. Otherwise the match is exact, case
        // included: with options Red and Blue, "Blue" is accepted and "blue" is refused.
        if (!input.value.isEmpty() && !input.options.contains(input.value)) {
            return Error(QCoreApplication::translate("WorldEntityInput", "'%1' is not one of %2's options: %3.")
                             .arg(input.value, name, input.options.join(QStringLiteral(", "))));
        }
    }
    return input;
}

// Adds one FieldValueInput for each named entry, in the order the JSON object yields them. A
// missing argument reads as an empty object, so nothing is added.
Result<void> parseFieldsArg(const core::taxonomy::Taxonomy &taxonomy, CategoryId category, bool pending,
    const QJsonObject &arguments, EntityInput &input)
{
    const QJsonObject fields = arguments.value(QStringLiteral("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString name = it.key().trimmed();
        if (name.isEmpty())
            continue;
        // Without this, a call that puts "born" or "new_name" inside "fields" would make a custom
        // field of that name and leave the real property alone.
        if (isBuiltinEntityProperty(name)) {
            return Error(QCoreApplication::translate("WorldEntityInput",
                "'%1' is a built-in entity property, not a custom field; set it with update_entity's own argument "
                "(e.g. \"new_name\" to rename, \"category\" to move), not inside \"fields\".")
                             .arg(name));
        }
        Result<entity::FieldValueInput> entry
            = parseFieldEntry(fieldForInput(taxonomy, category, pending, name), name, it.value());
        if (!entry)
            return entry.error();
        // JSON keys that differ only in case or outer spaces are distinct to JSON but one field
        // here. With no such field yet, "Age": "old" is text and "age": {"type": "number",
        // "value": 3} is a number, so the pair is refused; two of the same type pass.
        for (const entity::FieldValueInput &earlier : input.fields) {
            if (entityInputKey(earlier.name) == entityInputKey(name) && earlier.type != entry->type) {
                return Error(QCoreApplication::translate("WorldEntityInput",
                    "\"fields\" names '%1' twice with different types (%2 and %3); they are the same field, so pick "
                    "one type.")
                                 .arg(name, core::taxonomy::fieldTypeName(earlier.type),
                                     core::taxonomy::fieldTypeName(entry->type)));
            }
        }
        input.fields.push_back(std::move(*entry));
    }
    return {};
}

// Holds a reference to the category its field is restricted to. A new field, a field without a
// restriction and a target that is not an entity all pass. The libraries are handed over as well
// as the project for the membership test.
Result<void> checkReferenceTarget(
    workspace::Workspace &workspace, const std::optional<Field> &field, const core::content::ContentObject *target)
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(target);
    if (!field || field->referenceCategory().isNull() || !entity)
        return {};
    const core::project::Project &project = workspace.project();
    if (entity::entityInCategory(workspace.libraries(), project, field->referenceCategory(), *entity))
        return {};
    return Error(QCoreApplication::translate("WorldEntityInput",
        "'%1' points at '%2' and anything beneath it, and '%3' is not in it. Pick a target there, or lift the "
        "restriction with add_field(category, label, type=reference) and no \"reference_category\".")
                     .arg(field->label(), entity::categoryName(project, field->referenceCategory()), entity->name()));
}

// Resolves each target name to an object and stores its id, so the input no longer depends on how
// the name was typed. The target is only pointed at, which is why the plain resolveWorldObject is
// used and not the lookup for changes.
Result<void> parseReferencesArg(workspace::Workspace &workspace, CategoryId category, bool pending,
    const QJsonObject &arguments, EntityInput &input)
{
    const QJsonObject references = arguments.value(QStringLiteral("references")).toObject();
    for (auto it = references.begin(); it != references.end(); ++it) {
        const QString name = it.key().trimmed();
        if (name.isEmpty())
            continue;
        const std::optional<Field> field = fieldForInput(workspace.project().taxonomy(), category, pending, name);
        // A name with no field behind it passes. In a pending category "summary" does not, since
        // fieldForInput reports it as text.
        if (field && field->type() != FieldType::reference) {
            return Error(QCoreApplication::translate("WorldEntityInput",
                "Field '%1' exists but is not a Reference field. Change its type with convert_field(category, field, "
                "type=reference) -- existing values that name an entity are resolved to it -- or set it as text via "
                "\"fields\".")
                             .arg(name));
        }
        const QString targetName = json::jsonValueText(it.value()).trimmed();
        // An empty target is refused, so a reference cannot be emptied by passing "" here.
        if (targetName.isEmpty()) {
            return Error(
                QCoreApplication::translate("WorldEntityInput", "The reference '%1' needs a target entity name.")
                    .arg(name));
        }
        WorldObjectQuery query;
        query.name = targetName;
        query.entitiesOnly = true;
        const Result<WorldObjectRef> target = resolveWorldObject(workspace, query);
        if (!target)
            return target.error();
        if (const Result<void> checked = checkReferenceTarget(workspace, field, target->object); !checked)
            return checked;
        input.references.push_back({ name, target->object->id() });
    }
    return {};
}

} // namespace

// True for names that have an argument of their own in the entity tools. The entries must be lower
// case, because the name is lower-cased before the lookup: "New_Name" matches "new_name".
// "summary" is not among them, so it can be set through "fields".
bool isBuiltinEntityProperty(const QString &name)
{
    static const std::set<QString> builtins
        = { QStringLiteral("category"), QStringLiteral("name"), QStringLiteral("new_name"), QStringLiteral("aliases"),
              QStringLiteral("born"), QStringLiteral("died"), QStringLiteral("tags"), QStringLiteral("references"),
              QStringLiteral("timed_values"), QStringLiteral("id"), QStringLiteral("entity") };
    return builtins.count(entityInputKey(name)) > 0;
}

// On an error the input may already hold the parts read before it, so a caller must drop it and
// not apply it. The entity supplies only its category, which lets createEntity pass a draft.
Result<void> parseEntityInput(workspace::Workspace &workspace, const core::entity::Entity &entity,
    const QJsonObject &arguments, EntityInput &input)
{
    const core::project::Project &project = workspace.project();
    bool pending = false;
    const CategoryId category = entityInputCategory(project, entity, input, pending);
    if (Result<void> read = parseFieldsArg(project.taxonomy(), category, pending, arguments, input); !read)
        return read;
    if (Result<void> read = parseReferencesArg(workspace, category, pending, arguments, input); !read)
        return read;
    if (Result<void> read = parseDateArg(project, arguments, QStringLiteral("born"), input.bornGiven, input.born);
        !read)
        return read;
    if (Result<void> read = parseDateArg(project, arguments, QStringLiteral("died"), input.diedGiven, input.died);
        !read)
        return read;
    if (Result<void> read = parseStringSetArg(arguments, QStringLiteral("aliases"), input.aliases); !read)
        return read;
    if (Result<void> read = parseStringSetArg(arguments, QStringLiteral("tags"), input.tags); !read)
        return read;
    return parseTimedValuesArg(project, arguments, input);
}

// Expects an input that has passed parsing. The category is made sure of before editEntity runs,
// because the input knows it by name while the edit needs an id.
Result<QStringList> applyEntityInput(core::project::Project &project, core::undo::UndoStack &stack,
    core::entity::Entity &entity, const EntityInput &input)
{
    entity::EntityChanges changes = input;
    if (input.categoryGiven) {
        // The caller has checked the name; a category of that name is made
        // when there is none yet.
        const Result<CategoryId> category = ensureCategoryForChange(project, stack, input.category, {});
        if (category)
            changes.categoryId = *category;
    }
    const Result<entity::AppliedEntityChanges> applied = entity::editEntity(stack, project, entity.id(), changes);
    if (!applied)
        return applied.error();
    return entityInputPhrases(input, *applied);
}

// Words the outcome as short pieces for the caller to join. Moves, fields and references are
// reported from what was applied; aliases, tags, dates, timed values and the new name from what
// was asked for. Two changed fields and an empty alias list give "2 field(s)" and "0 alias(es)".
QStringList entityInputPhrases(const EntityInput &input, const entity::AppliedEntityChanges &applied)
{
    QStringList phrases;
    if (applied.moved)
        phrases << QStringLiteral("moved to '%1'").arg(input.category);
    if (applied.fields > 0)
        phrases << QStringLiteral("%1 field(s)").arg(applied.fields);
    if (applied.references > 0)
        phrases << QStringLiteral("%1 reference(s)").arg(applied.references);
    if (input.aliases)
        phrases << QStringLiteral("%1 alias(es)").arg(input.aliases->size());
    if (input.tags)
        phrases << QStringLiteral("%1 tag(s)").arg(input.tags->size());
    if (input.bornGiven || input.diedGiven)
        phrases << QStringLiteral("lifespan");
    if (input.timedValues)
        phrases << QStringLiteral("%1 timed value(s)").arg(input.timedValues->size());
    if (!input.newName.isEmpty())
        phrases << QStringLiteral("renamed to '%1'").arg(input.newName);
    return phrases;
}

} // namespace iw::app::mcp
