/*
 * Checks and resolves the category and entity names that changing world tools receive, before a
 * change goes ahead. Category text is tried as an id or a name and comes back as a Result, so a
 * caller gets either an id or a refusal. Name clashes are answered from the workspace's name
 * index, narrowed to the open project's own entities. The rest builds refusal texts and reads
 * string lists out of JSON.
 */
#include "app/mcp/world/worldediting.h"

#include "app/import/htmltomarkdown.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/world/worldcategories.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Text that is no id and an id the taxonomy does not hold both give a null id, so callers need
// only one isNull test.
CategoryId categoryById(const core::taxonomy::Taxonomy &taxonomy, const QString &typed)
{
    const CategoryId id = CategoryId::fromString(typed.trimmed());
    return !id.isNull() && taxonomy.contains(id) ? id : CategoryId();
}

} // namespace

bool entityNameTaken(const workspace::Workspace &workspace, const QString &name, ContentId except, bool aliases)
{
    const QString key = normalisedName(name);
    const core::project::Project &project = workspace.project();
    // The index lists every object answering to the name by name or alias,
    // libraries' included; only the project's own entities count here.
    const std::vector<core::content::ContentObject *> *named = namedWorldObjects(workspace, key);
    if (!named)
        return false;
    for (const core::content::ContentObject *object : *named) {
        // The pointer comparison drops a library's entity even when the project holds one with the
        // same id.
        const auto *entity = dynamic_cast<const core::entity::Entity *>(object);
        if (!entity || entity->id() == except || project.object(entity->id()) != entity)
            continue;
        // Being listed under the key already proves a match by name or alias, so with `aliases`
        // nothing more is compared. Without it, an entity listed only for an alias is passed over.
        if (aliases || normalisedName(entity->name()) == key)
            return true;
    }
    return false;
}

Result<CategoryId> categoryForChange(const core::taxonomy::Taxonomy &taxonomy, const QString &typed)
{
    const Result<CategoryId> id = resolveCategoryArgument(taxonomy, typed);
    // A successful result may still hold a null id, meaning no match. Other failures pass through
    // unchanged.
    if (id && id->isNull()) {
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("WorldEditing", "No category named '%1'.").arg(typed));
    }
    return id;
}

Result<CategoryId> ensureCategoryForChange(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &name, CategoryId parent)
{
    if (const CategoryId id = categoryById(project.taxonomy(), name); !id.isNull())
        return id;
    // HTML entities are decoded for this count, so an escaped ampersand matches a plain one. One
    // match or none goes on to ensureCategory with the text as typed.
    const std::vector<CategoryId> matches = categoriesNamed(project.taxonomy(), import::decodeHtmlEntities(name));
    if (matches.size() > 1)
        return Error(sharedCategoryNameMessage(name, matches));
    return ensureCategory(project, stack, name, parent);
}

QString libraryObjectMessage(const QString &name, const QString &library)
{
    return QCoreApplication::translate("WorldEditing",
        "'%1' lives in the mounted library '%2'; this server edits only the open project. Open the library as its own "
        "project to change it.")
        .arg(name, library);
}

QString unreadableDryRunMessage()
{
    return QStringLiteral("\"dry_run\" must be true or false. Refusing rather than guessing: the wrong direction "
                          "here changes the project when a preview was asked for.");
}

QStringList optionsFromJson(const QJsonValue &value)
{
    QStringList options;
    // toArray gives an empty array for any other JSON type, so the loop then does not run.
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isString())
            continue;
        const QString option = element.toString().trimmed();
        if (!option.isEmpty())
            options << option;
    }
    return options;
}

} // namespace iw::app::mcp
