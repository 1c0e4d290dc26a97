#include "app/content/displayname.h"
#include "app/entity/categorymaintenance.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldcategories.h"
#include "app/mcp/world/worldediting.h"
#include "app/mcp/world/worldresolve.h"
#include "app/timeline/dateparsing.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QJsonArray>

#include <algorithm>

namespace iw::app::mcp {

namespace {

using core::taxonomy::Field;
using core::taxonomy::FieldType;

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
    pending = false;
    if (!input.categoryGiven)
        return entity.categoryId();
    QString ignored;
    const CategoryId id = categoryForChange(project.taxonomy(), input.category, ignored);
    if (id.isNull())
        pending = true;
    return id;
}

std::optional<Field> fieldForInput(
    const core::taxonomy::Taxonomy &taxonomy, CategoryId category, bool pending, const QString &name)
{
    if (!pending)
        return findEffectiveField(taxonomy, category, name);
    if (entityInputKey(name) == u"summary")
        return Field(QStringLiteral("summary"), QStringLiteral("Summary"), FieldType::text);
    return std::nullopt;
}

const QString &dateHint()
{
    static const QString hint = QStringLiteral(
        "The date '%1' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or \"1250\").");
    return hint;
}

std::optional<qint64> parseCalendarDate(const core::project::Project &project, const QString &text, bool &ok)
{
    const std::optional<core::calendar::CalendarDate> date = timeline::parseDate(project.calendar(), text);
    ok = date.has_value();
    if (!date)
        return std::nullopt;
    return static_cast<qint64>(project.calendar().toInstant(*date));
}

bool parseDateArg(const core::project::Project &project, const QJsonObject &arguments, const QString &name, bool &given,
    std::optional<qint64> &instant, QString &error)
{
    if (!arguments.contains(name))
        return true;
    given = true;
    const QString text = stringArg(arguments, name);
    if (text.isEmpty()) {
        instant.reset();
        return true;
    }
    bool ok = false;
    instant = parseCalendarDate(project, text, ok);
    if (!ok) {
        error = dateHint().arg(text);
        return false;
    }
    return true;
}

bool parseStringSetArg(
    const QJsonObject &arguments, const QString &name, std::optional<std::set<QString>> &set, QString &error)
{
    if (!arguments.contains(name))
        return true;
    if (!arguments.value(name).isArray()) {
        error = QStringLiteral("\"%1\" must be an array of strings.").arg(name);
        return false;
    }
    set = stringSetArg(arguments, name);
    return true;
}

bool parseTimedValuesArg(
    const core::project::Project &project, const QJsonObject &arguments, EntityInput &input, QString &error)
{
    const QString name = QStringLiteral("timed_values");
    if (!arguments.contains(name))
        return true;
    if (!arguments.value(name).isArray()) {
        error = QStringLiteral("\"timed_values\" must be an array of {field, when, value} objects.");
        return false;
    }
    std::vector<core::entity::TimedValue> values;
    const QJsonArray array = arguments.value(name).toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject entry = element.toObject();
        const QString field = stringArg(entry, QStringLiteral("field"));
        const QString when = stringArg(entry, QStringLiteral("when"));
        if (field.isEmpty() || when.isEmpty()) {
            error = QStringLiteral("Every timed value needs a non-empty \"field\" and \"when\".");
            return false;
        }
        bool ok = false;
        const std::optional<qint64> instant = parseCalendarDate(project, when, ok);
        if (!ok) {
            error = dateHint().arg(when);
            return false;
        }
        values.push_back({ field.toLower(), *instant, json::jsonValueText(entry.value(QStringLiteral("value"))) });
    }
    input.timedValues = std::move(values);
    return true;
}

std::optional<FieldType> typeNamed(const QString &text)
{
    return core::taxonomy::fieldTypeFromName(text.trimmed());
}

bool parseFieldEntry(const std::optional<Field> &existing, const QString &name, const QJsonValue &entry,
    FieldInput &input, QString &error)
{
    input.name = name;
    input.type = existing ? existing->type() : FieldType::text;
    input.options = existing ? existing->options() : QStringList();
    if (entry.isObject()) {
        const QJsonObject object = entry.toObject();
        const std::optional<FieldType> type = typeNamed(json::jsonValueText(object.value(QStringLiteral("type"))));
        if (!type) {
            error = QStringLiteral("Field '%1' object needs a valid \"type\" (text, number, boolean, date, choice, "
                                   "url); a bare value sets a text field.")
                        .arg(name);
            return false;
        }
        if (existing && existing->type() != *type) {
            error = QStringLiteral("Field '%1' already exists as %2; change its type with convert_field(category, "
                                   "field, type) rather than \"fields\".")
                        .arg(name, core::taxonomy::fieldTypeName(existing->type()));
            return false;
        }
        input.type = *type;
        const QStringList options = optionsFromJson(object.value(QStringLiteral("options")));
        if (!options.isEmpty())
            input.options = options;
        input.value = json::jsonValueText(object.value(QStringLiteral("value"))).trimmed();
    } else {
        input.value = json::jsonValueText(entry).trimmed();
    }
    if (input.type == FieldType::reference) {
        error = QStringLiteral("Field '%1' is a Reference; set it with the \"references\" argument (which resolves a "
                               "target entity by name), not \"fields\".")
                    .arg(name);
        return false;
    }
    if (input.type == FieldType::choice) {
        if (input.options.isEmpty()) {
            error = QStringLiteral("Choice field '%1' needs a non-empty \"options\" array (inline, or define it first "
                                   "with add_field).")
                        .arg(name);
            return false;
        }
        if (!input.value.isEmpty() && !input.options.contains(input.value)) {
            error = QStringLiteral("'%1' is not one of %2's options: %3.")
                        .arg(input.value, name, input.options.join(QStringLiteral(", ")));
            return false;
        }
    }
    return true;
}

bool parseFieldsArg(const core::taxonomy::Taxonomy &taxonomy, CategoryId category, bool pending,
    const QJsonObject &arguments, EntityInput &input, QString &error)
{
    const QJsonObject fields = arguments.value(QStringLiteral("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString name = it.key().trimmed();
        if (name.isEmpty())
            continue;
        if (isBuiltinEntityProperty(name)) {
            error = QStringLiteral("'%1' is a built-in entity property, not a custom field; set it with "
                                   "update_entity's own argument (e.g. \"new_name\" to rename, \"category\" to "
                                   "move), not inside \"fields\".")
                        .arg(name);
            return false;
        }
        FieldInput entry;
        if (!parseFieldEntry(fieldForInput(taxonomy, category, pending, name), name, it.value(), entry, error))
            return false;
        for (const FieldInput &earlier : input.fields) {
            if (entityInputKey(earlier.name) == entityInputKey(name) && earlier.type != entry.type) {
                error = QStringLiteral("\"fields\" names '%1' twice with different types (%2 and %3); they are the "
                                       "same field, so pick one type.")
                            .arg(name, core::taxonomy::fieldTypeName(earlier.type),
                                core::taxonomy::fieldTypeName(entry.type));
                return false;
            }
        }
        input.fields.push_back(std::move(entry));
    }
    return true;
}

bool checkReferenceTarget(workspace::Workspace &workspace, const std::optional<Field> &field,
    const core::content::ContentObject *target, QString &error)
{
    const auto *entity = dynamic_cast<const core::entity::Entity *>(target);
    if (!field || field->referenceCategory().isNull() || !entity)
        return true;
    const core::project::Project &project = workspace.project();
    if (entity::entityInCategory(workspace.libraries(), project, field->referenceCategory(), *entity))
        return true;
    error = QStringLiteral("'%1' points at '%2' and anything beneath it, and '%3' is not in it. Pick a target "
                           "there, or lift the restriction with add_field(category, label, type=reference) and no "
                           "\"reference_category\".")
                .arg(field->label(), entity::categoryName(project, field->referenceCategory()), entity->name());
    return false;
}

bool parseReferencesArg(workspace::Workspace &workspace, CategoryId category, bool pending,
    const QJsonObject &arguments, EntityInput &input, QString &error)
{
    const QJsonObject references = arguments.value(QStringLiteral("references")).toObject();
    for (auto it = references.begin(); it != references.end(); ++it) {
        const QString name = it.key().trimmed();
        if (name.isEmpty())
            continue;
        const std::optional<Field> field = fieldForInput(workspace.project().taxonomy(), category, pending, name);
        if (field && field->type() != FieldType::reference) {
            error = QStringLiteral("Field '%1' exists but is not a Reference field. Change its type with "
                                   "convert_field(category, field, type=reference) -- existing values that name an "
                                   "entity are resolved to it -- or set it as text via \"fields\".")
                        .arg(name);
            return false;
        }
        const QString targetName = json::jsonValueText(it.value()).trimmed();
        if (targetName.isEmpty()) {
            error = QStringLiteral("The reference '%1' needs a target entity name.").arg(name);
            return false;
        }
        WorldObjectQuery query;
        query.name = targetName;
        query.entitiesOnly = true;
        const WorldObjectRef target = resolveWorldObject(workspace, query, error);
        if (!target.object)
            return false;
        if (!checkReferenceTarget(workspace, field, target.object, error))
            return false;
        input.references.push_back({ name, target.object->id(), content::displayName(target.object) });
    }
    return true;
}

} // namespace

std::optional<Field> findEffectiveField(
    const core::taxonomy::Taxonomy &taxonomy, CategoryId category, const QString &name)
{
    const QString key = entityInputKey(name);
    for (const Field &field : taxonomy.effectiveFields(category)) {
        if (entityInputKey(field.label()) == key || entityInputKey(field.key()) == key)
            return field;
    }
    return std::nullopt;
}

bool isBuiltinEntityProperty(const QString &name)
{
    static const std::set<QString> builtins
        = { QStringLiteral("category"), QStringLiteral("name"), QStringLiteral("new_name"), QStringLiteral("aliases"),
              QStringLiteral("born"), QStringLiteral("died"), QStringLiteral("tags"), QStringLiteral("references"),
              QStringLiteral("timed_values"), QStringLiteral("id"), QStringLiteral("entity") };
    return builtins.count(entityInputKey(name)) > 0;
}

bool parseEntityInput(workspace::Workspace &workspace, const core::entity::Entity &entity, const QJsonObject &arguments,
    EntityInput &input, QString &error)
{
    const core::project::Project &project = workspace.project();
    bool pending = false;
    const CategoryId category = entityInputCategory(project, entity, input, pending);
    return parseFieldsArg(project.taxonomy(), category, pending, arguments, input, error)
        && parseReferencesArg(workspace, category, pending, arguments, input, error)
        && parseDateArg(project, arguments, QStringLiteral("born"), input.bornGiven, input.born, error)
        && parseDateArg(project, arguments, QStringLiteral("died"), input.diedGiven, input.died, error)
        && parseStringSetArg(arguments, QStringLiteral("aliases"), input.aliases, error)
        && parseStringSetArg(arguments, QStringLiteral("tags"), input.tags, error)
        && parseTimedValuesArg(project, arguments, input, error);
}

std::optional<QString> ensureCategoryField(core::project::Project &project, core::undo::UndoStack &stack,
    CategoryId category, const QString &name, FieldType type, const QStringList &options)
{
    if (const std::optional<Field> existing = findEffectiveField(project.taxonomy(), category, name)) {
        if (existing->type() == type)
            return existing->key();
        return std::nullopt;
    }
    const QString key = entityInputKey(name);
    if (key.isEmpty())
        return std::nullopt;
    Field field(key, name.trimmed(), type);
    if (type == FieldType::choice)
        field.setOptions(options);
    stack.push(std::make_unique<core::taxonomy::AddFieldCommand>(&project.taxonomy(), category, std::move(field)));
    return key;
}

QStringList applyEntityInput(core::project::Project &project, core::undo::UndoStack &stack,
    core::entity::Entity &entity, const EntityInput &input)
{
    QStringList phrases;
    if (input.categoryGiven) {
        QString ignored; // the caller has checked the name
        const CategoryId category = ensureCategoryForChange(project, stack, input.category, {}, ignored);
        if (!category.isNull() && category != entity.categoryId()) {
            stack.push(std::make_unique<core::entity::SetEntityCategoryCommand>(&entity, category));
            phrases << QStringLiteral("moved to '%1'").arg(input.category);
        }
    }
    int fieldCount = 0;
    for (const FieldInput &field : input.fields) {
        const std::optional<QString> key
            = ensureCategoryField(project, stack, entity.categoryId(), field.name, field.type, field.options);
        if (!key)
            continue;
        stack.push(std::make_unique<core::taxonomy::SetFieldValueCommand>(&entity, *key, field.value));
        ++fieldCount;
    }
    if (fieldCount > 0)
        phrases << QStringLiteral("%1 field(s)").arg(fieldCount);
    int referenceCount = 0;
    for (const ReferenceInput &reference : input.references) {
        const std::optional<QString> key
            = ensureCategoryField(project, stack, entity.categoryId(), reference.fieldName, FieldType::reference, {});
        if (!key)
            continue;
        stack.push(std::make_unique<core::taxonomy::SetFieldValueCommand>(&entity, *key, reference.target.toString()));
        ++referenceCount;
    }
    if (referenceCount > 0)
        phrases << QStringLiteral("%1 reference(s)").arg(referenceCount);
    if (input.aliases) {
        stack.push(std::make_unique<core::entity::SetEntityAliasesCommand>(&entity, *input.aliases));
        phrases << QStringLiteral("%1 alias(es)").arg(input.aliases->size());
    }
    if (input.tags) {
        stack.push(std::make_unique<core::content::SetObjectTagsCommand>(&entity, *input.tags));
        phrases << QStringLiteral("%1 tag(s)").arg(input.tags->size());
    }
    if (input.bornGiven || input.diedGiven) {
        const std::optional<qint64> birth = input.bornGiven ? input.born : entity.birthInstant();
        const std::optional<qint64> death = input.diedGiven ? input.died : entity.deathInstant();
        stack.push(std::make_unique<core::entity::SetEntityLifespanCommand>(&entity, birth, death));
        phrases << QStringLiteral("lifespan");
    }
    if (input.timedValues) {
        stack.push(std::make_unique<core::entity::SetEntityTimedValuesCommand>(&entity, *input.timedValues));
        phrases << QStringLiteral("%1 timed value(s)").arg(input.timedValues->size());
    }
    if (!input.newName.isEmpty()) {
        stack.push(std::make_unique<core::entity::SetEntityNameCommand>(&entity, input.newName));
        phrases << QStringLiteral("renamed to '%1'").arg(input.newName);
    }
    return phrases;
}

} // namespace iw::app::mcp
