/*
 * Turns text a client typed into category ids, field keys and parent entities, and creates a
 * category when a name has none yet. Category and field names are compared through one helper, so
 * the lookups agree on case and outer spaces. A lookup that finds nothing answers with a null id,
 * an empty string or no value; an Error is kept for requests that must be refused, such as a name
 * several categories share. Only ensureCategory changes the project, through the undo stack it is
 * handed.
 */
#include "app/mcp/world/worldcategories.h"

#include "app/entity/categoryoperations.h"
#include "app/import/xmlentities.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::foundation::CategoryId;
using core::foundation::ContentId;
using core::taxonomy::Category;
using core::taxonomy::Field;
using core::taxonomy::FieldType;
using core::taxonomy::Taxonomy;

bool categoryNameMatches(const QString &stored, const QString &typed)
{
    // Only outer whitespace is dropped: " Old Town " matches "old town", but a name with two
    // spaces between the words does not.
    return stored.trimmed().toLower() == typed.trimmed().toLower();
}

CategoryId findCategoryByName(const Taxonomy &taxonomy, const QString &name)
{
    for (const CategoryId &id : taxonomy.categoryIds()) {
        const Category *category = taxonomy.category(id);
        if (category && categoryNameMatches(category->name(), name))
            return id;
    }
    return {};
}

std::vector<CategoryId> categoriesNamed(const Taxonomy &taxonomy, const QString &name)
{
    // Does not stop at the first hit as findCategoryByName does, so the size of the result tells a
    // caller whether the name is unique.
    std::vector<CategoryId> found;
    for (const CategoryId &id : taxonomy.categoryIds()) {
        const Category *category = taxonomy.category(id);
        if (category && categoryNameMatches(category->name(), name))
            found.push_back(id);
    }
    return found;
}

QString categoryIdList(const std::vector<CategoryId> &ids)
{
    QStringList texts;
    for (const CategoryId &id : ids)
        texts << id.toString();
    return texts.join(QStringLiteral(", "));
}

QString sharedCategoryNameMessage(const QString &name, const std::vector<CategoryId> &ids)
{
    return QCoreApplication::translate(
        "WorldCategories", "The name '%1' matches %2 categories (ids: %3). Pass the id of the one you mean instead.")
        .arg(name, QString::number(ids.size()), categoryIdList(ids));
}

Result<CategoryId> resolveCategoryArgument(const Taxonomy &taxonomy, const QString &text)
{
    // An id is taken only when it names a category; a category may well be
    // called something that looks like an id.
    const ContentId asId = parseWorldId(text);
    if (!asId.isNull()) {
        const CategoryId id(asId.uuid());
        if (taxonomy.contains(id))
            return id;
    }
    const std::vector<CategoryId> named = categoriesNamed(taxonomy, text);
    if (named.size() > 1)
        return Error(sharedCategoryNameMessage(text.trimmed(), named));
    // No match is a success that holds the null id, so a caller has to test both the Result and
    // the id.
    return named.empty() ? CategoryId() : named.front();
}

bool fieldMatchesName(const Field &field, const QString &name)
{
    // A field labelled "Home Town" with the key "home_town" answers to either. The loops below
    // take the first field that matches in either way, even if a later one matches too.
    return categoryNameMatches(field.label(), name) || categoryNameMatches(field.key(), name);
}

std::optional<FieldType> effectiveFieldType(const Taxonomy &taxonomy, CategoryId category, const QString &name)
{
    for (const Field &field : taxonomy.effectiveFields(category)) {
        if (fieldMatchesName(field, name))
            return field.type();
    }
    return std::nullopt;
}

QString ownFieldKey(const Category &category, const QString &name)
{
    for (const Field &field : category.fields()) {
        if (fieldMatchesName(field, name))
            return field.key();
    }
    return {};
}

Result<ContentId> parentEntityArg(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString text = stringArg(arguments, QStringLiteral("parent_entity"));
    // An empty text is not an error: callers read the null id as "no parent entity asked for".
    if (text.isEmpty())
        return ContentId();
    WorldObjectQuery query;
    query.name = text;
    query.forChange = true;
    query.entitiesOnly = true;
    const Result<WorldObjectRef> ref = resolveWorldObjectForChange(workspace, query);
    if (!ref)
        return ref.error();
    // The reference can resolve and still belong to a library; an empty library name marks the
    // open project.
    if (!ref->library.isEmpty())
        return Error(ErrorCode::refused, mountedLibraryMessage(text, ref->library));
    return ref->object->id();
}

CategoryId ensureCategory(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &name, CategoryId parent)
{
    // Decoded before the lookup, so "Arms &amp; Armour" finds an existing "Arms & Armour" instead
    // of creating a second category.
    const QString decoded = import::decodeXmlEntities(name);
    const CategoryId existing = findCategoryByName(project.taxonomy(), decoded);
    if (!existing.isNull())
        return existing;
    entity::NewCategory category;
    category.name = decoded.trimmed();
    // A parent the taxonomy does not hold is left out, and the category is then created at the top
    // level.
    if (!parent.isNull() && project.taxonomy().contains(parent))
        category.parentCategory = parent;
    category.withSummary = true;
    category.summaryLabel = QStringLiteral("Summary");
    const Result<CategoryId> created = entity::createCategory(stack, project, category);
    return created ? *created : CategoryId();
}

} // namespace iw::app::mcp
