/*
 * Reads and writes the category files of a project, together with the field definitions inside
 * them. Reading builds a complete category from one JSON object and adds it to the project's
 * taxonomy only if every field could be read; writing turns each category of the taxonomy into an
 * object paired with its id. Several keys are left out when they hold their default, so the
 * reader's fallbacks and the writer's conditions have to be changed together.
 */
#include "app/persistence/categoryformat.h"

#include "app/json/jsonvalues.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>

namespace iw::app::persistence {

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::Result;
using core::taxonomy::Category;
using core::taxonomy::Field;

std::optional<Field> readField(const QJsonObject &object)
{
    const QString key = object.value(u"key").toString();
    const std::optional<core::taxonomy::FieldType> type
        = core::taxonomy::fieldTypeFromName(object.value(u"type").toString());
    // Key and type are the two values without a fallback; label, description and the rest may be
    // missing and the field is still returned.
    if (key.isEmpty() || !type)
        return std::nullopt;
    Field field(key, object.value(u"label").toString(), *type);
    field.setRequired(object.value(u"required").toBool(false));
    field.setDescription(object.value(u"description").toString());
    // After "required", so a file that says both ends up fixed only.
    field.setFixed(object.value(u"fixed").toBool(false));
    // Set whether or not the field is fixed, but writeField stores the value of fixed fields only,
    // so one found beside "fixed": false is not written back.
    field.setFixedValue(object.value(u"fixedValue").toString());
    field.setReferenceCategory(json::parseId<CategoryId>(object.value(u"referenceCategory")));
    QStringList options;
    const QJsonArray optionArray = object.value(u"options").toArray();
    for (const QJsonValue &option : optionArray)
        options << option.toString(); // empty strings are choices too
    field.setOptions(options);
    return field;
}

QJsonObject writeField(const Field &field)
{
    QJsonObject object;
    object.insert(u"key", field.key());
    object.insert(u"type", core::taxonomy::fieldTypeName(field.type()));
    object.insert(u"label", field.label());
    object.insert(u"required", field.isRequired());
    object.insert(u"description", field.description());
    // Both keys are left out for a field that is not fixed; readField then falls back to false and
    // an empty value.
    if (field.isFixed()) {
        object.insert(u"fixed", true);
        object.insert(u"fixedValue", field.fixedValue());
    }
    if (!field.referenceCategory().isNull())
        object.insert(u"referenceCategory", field.referenceCategory().toString());
    object.insert(u"options", QJsonArray::fromStringList(field.options()));
    return object;
}

Result<Category> readCategory(const QJsonObject &object, const QString &path)
{
    const CategoryId id = json::parseId<CategoryId>(object.value(u"id"));
    // This is checked before anything else is read, since a missing or unparsable id comes back
    // from parseId as a null one.
    if (id.isNull())
        return Error(QCoreApplication::translate("CategoryFormat", "Malformed category file: %1")
                         .arg(QDir::toNativeSeparators(path)));

    Category category(id, object.value(u"name").toString());
    category.setParentId(json::parseId<CategoryId>(object.value(u"parentId")));
    // A valid entity parent wins over the parent category read before.
    category.setParentEntityId(json::parseId<ContentId>(object.value(u"parentEntityId")));
    category.setInheritedKeys(json::nonEmptyTextList(object.value(u"inheritedKeys")));
    category.setExcludedKeys(json::nonEmptyTextList(object.value(u"excludedKeys")));
    // The fallback 0 matches writeCategory, which leaves the key out for 0: an index of 3 is
    // stored as 3, and an index of 0 comes back from the missing key.
    category.setSortIndex(json::intOr(object.value(u"sortIndex"), 0));

    const QJsonArray fields = object.value(u"fields").toArray();
    for (const QJsonValue &element : fields) {
        std::optional<Field> field = readField(element.toObject());
        // One unreadable field gives up the whole category, not just that field: with a good first
        // field and a second lacking its type, the error is returned and the first is discarded
        // too.
        if (!field)
            return Error(QCoreApplication::translate("CategoryFormat", "Malformed field in category: %1")
                             .arg(QDir::toNativeSeparators(path)));
        category.setField(std::move(*field));
    }
    return category;
}

QJsonObject writeCategory(const Category &category)
{
    QJsonObject object;
    object.insert(u"id", category.id().toString());
    object.insert(u"name", category.name());
    object.insert(u"parentId", json::idText(category.parentId()));
    // The inherited keys are written only beside an entity parent, so those of a category without
    // one do not reach the file. The parentId above is written in either case.
    if (!category.parentEntityId().isNull()) {
        object.insert(u"parentEntityId", category.parentEntityId().toString());
        object.insert(u"inheritedKeys", json::stringListToJson(category.inheritedKeys()));
    }
    if (!category.excludedKeys().empty())
        object.insert(u"excludedKeys", json::stringListToJson(category.excludedKeys()));
    if (category.sortIndex() != 0)
        object.insert(u"sortIndex", category.sortIndex());
    QJsonArray fields;
    for (const Field &field : category.fields())
        fields.append(writeField(field));
    object.insert(u"fields", fields);
    return object;
}

Result<void> readCategoryFile(core::project::Project &project, const QJsonObject &json, const QString &path)
{
    Result<Category> category = readCategory(json, path);
    // Returning here leaves the taxonomy as it was, so a malformed file adds nothing to the
    // project.
    if (!category)
        return category.error();
    project.taxonomy().addCategory(std::move(category).value());
    return Result<void>::success();
}

std::vector<std::pair<CategoryId, QJsonObject>> categoryFiles(const core::project::Project &project)
{
    std::vector<std::pair<CategoryId, QJsonObject>> files;
    const core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    // The dereference relies on category() finding every id that categoryIds() lists. The files
    // come out in the order of that list.
    for (CategoryId id : taxonomy.categoryIds())
        files.emplace_back(id, writeCategory(*taxonomy.category(id)));
    return files;
}

} // namespace iw::app::persistence
