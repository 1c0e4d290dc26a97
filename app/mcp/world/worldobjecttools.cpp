#include "app/content/displayname.h"
#include "app/entity/entitymerge.h"
#include "app/entity/entityreferences.h"
#include "app/entity/entitysplit.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldcategories.h"
#include "app/mcp/world/worldediting.h"
#include "app/mcp/world/worldhandlers.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/content/objectcommands.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/document/manuscripttree.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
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

WorldObjectQuery changeQuery(const QString &name, const QString &id, bool entitiesOnly)
{
    WorldObjectQuery query;
    query.name = name;
    query.id = id;
    query.forChange = true;
    query.entitiesOnly = entitiesOnly;
    return query;
}

// Resolves an object a tool is about to change in the open project; refused
// when it cannot be found, may not be changed or lives in a mounted library.
Result<WorldObjectRef> changeableObject(workspace::Workspace &workspace, const WorldObjectQuery &query)
{
    Result<WorldObjectRef> found = resolveWorldObjectForChange(workspace, query);
    if (found && !found->library.isEmpty())
        return Error(ErrorCode::refused, libraryObjectMessage(content::displayName(found->object), found->library));
    return found;
}

// Moves the documents directly under a document about to be deleted up into
// its place, so that nothing becomes unreachable; returns how many of them
// the tools may see.
int liftChildDocuments(core::project::Project &project, core::undo::UndoStack &stack, ContentId document)
{
    const auto *deleted = project.objectAs<core::document::Document>(document);
    const std::vector<ContentId> children = core::document::childDocuments(project, document);
    if (!deleted || children.empty())
        return 0;
    const ContentId parent = deleted->parentId();
    const std::vector<ContentId> siblings = core::document::childDocuments(project, parent);
    const int place = static_cast<int>(std::find(siblings.begin(), siblings.end(), document) - siblings.begin());
    int visible = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        stack.push(std::make_unique<core::document::MoveDocumentCommand>(
            &project, children[i], parent, place + static_cast<int>(i)));
        if (!project.object(children[i])->isAiExcluded())
            ++visible;
    }
    return visible;
}

// Moves the categories hung from an entity about to be deleted to the top
// level, where they stay reachable; returns how many moved.
int liftCategoriesOfEntity(core::project::Project &project, core::undo::UndoStack &stack, ContentId entity)
{
    int moved = 0;
    core::taxonomy::Taxonomy &taxonomy = project.taxonomy();
    for (const CategoryId &id : taxonomy.categoryIds()) {
        if (taxonomy.category(id)->parentEntityId() != entity)
            continue;
        stack.push(std::make_unique<core::taxonomy::ReparentCategoryCommand>(&taxonomy, id, CategoryId()));
        ++moved;
    }
    return moved;
}

} // namespace

McpToolResult deleteObject(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    const QString id = stringArg(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return toolError(QStringLiteral("delete_object needs \"name\" (or \"id\")."));
    const Result<WorldObjectRef> foundFound = changeableObject(workspace, changeQuery(name, id, false));
    if (!foundFound)
        return toolError(foundFound.message());
    const WorldObjectRef found = *foundFound;
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const ContentId objectId = found.object->id();
    const QString displayName = content::displayName(found.object);
    const QString kind = core::content::objectKindName(found.object->kind());

    QString note;
    if (dynamic_cast<const Entity *>(found.object)) {
        const std::size_t references = entity::findEntityReferences(project, objectId).size();
        if (references > 0)
            note += QStringLiteral(" %1 reference(s) to it elsewhere are now dangling.").arg(references);
        const int categories = liftCategoriesOfEntity(project, stack, objectId);
        if (categories > 0)
            note += QStringLiteral(" %1 categor(ies) that hung from it moved to the top level.").arg(categories);
    } else if (const auto *document = dynamic_cast<const core::document::Document *>(found.object)) {
        const ContentId parent = document->parentId();
        const int lifted = liftChildDocuments(project, stack, objectId);
        if (lifted > 0) {
            const QString where = parent.isNull()
                ? QStringLiteral("the top level of the manuscript")
                : QStringLiteral("'%1'").arg(content::displayName(project.object(parent)));
            note += QStringLiteral(" %1 document(s) under it moved up to %2.").arg(QString::number(lifted), where);
        }
    }
    stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, objectId));
    return toolOk(QStringLiteral("Deleted the %1 '%2'.%3").arg(kind, displayName, note));
}

McpToolResult mergeEntities(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString sourceName = stringArg(arguments, QStringLiteral("source"));
    const QString targetName = stringArg(arguments, QStringLiteral("target"));
    const Result<WorldObjectRef> sourceFound = resolveWorldObjectForChange(
        workspace, changeQuery(sourceName, stringArg(arguments, QStringLiteral("source_id")), true));
    if (!sourceFound)
        return toolError(sourceFound.message());
    const WorldObjectRef source = *sourceFound;
    const Result<WorldObjectRef> targetFound = resolveWorldObjectForChange(
        workspace, changeQuery(targetName, stringArg(arguments, QStringLiteral("target_id")), true));
    if (!targetFound)
        return toolError(targetFound.message());
    const WorldObjectRef target = *targetFound;
    if (!source.library.isEmpty())
        return toolError(libraryObjectMessage(content::displayName(source.object), source.library));
    if (!target.library.isEmpty())
        return toolError(libraryObjectMessage(content::displayName(target.object), target.library));
    if (source.object->id() == target.object->id())
        return toolError(QStringLiteral("An entity cannot be merged into itself."));
    core::project::Project &project = workspace.project();
    const QString sourceDisplay = content::displayName(source.object);
    const QString targetDisplay = content::displayName(target.object);
    const std::size_t references = entity::findEntityReferences(project, source.object->id()).size();
    std::unique_ptr<core::undo::Command> command
        = entity::buildMergeEntitiesCommand(project, source.object->id(), target.object->id());
    if (!command) {
        return toolError(QStringLiteral("The merge could not be built; both '%1' and '%2' must be entities in the open "
                                        "project.")
                             .arg(sourceDisplay, targetDisplay));
    }
    workspace.undoStack().push(std::move(command));
    return toolOk(QStringLiteral("Merged '%1' into '%2', re-pointing %3 reference(s).")
                      .arg(sourceDisplay, targetDisplay, QString::number(references)));
}

Result<QStringList> resolveSplitFields(
    const core::project::Project &project, const core::entity::Entity &source, const QJsonArray &fields)
{
    QStringList keys;
    const std::vector<core::taxonomy::Field> effective = project.effectiveFields(&source);
    for (const QJsonValue &element : fields) {
        const QString text = element.isString() ? element.toString().trimmed() : QString();
        if (text.isEmpty())
            continue;
        auto match = std::find_if(effective.begin(), effective.end(), [&text](const core::taxonomy::Field &field) {
            return field.label().compare(text, Qt::CaseInsensitive) == 0;
        });
        if (match == effective.end()) {
            match = std::find_if(effective.begin(), effective.end(), [&text](const core::taxonomy::Field &field) {
                return field.key().compare(text, Qt::CaseInsensitive) == 0;
            });
        }
        if (match == effective.end()) {
            return Error(ErrorCode::notFound,
                QCoreApplication::translate("WorldObjectTools", "'%1' is not a field of '%2's category.")
                    .arg(text, source.name()));
        }
        if (!keys.contains(match->key()))
            keys << match->key();
    }
    return keys;
}

McpToolResult splitEntity(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString newName = stringArg(arguments, QStringLiteral("new_name"));
    if (newName.isEmpty())
        return toolError(QStringLiteral("split_entity needs \"new_name\" for the entity to carve off."));
    const Result<WorldObjectRef> foundFound = changeableObject(workspace,
        changeQuery(
            stringArg(arguments, QStringLiteral("source")), stringArg(arguments, QStringLiteral("source_id")), true));
    if (!foundFound)
        return toolError(foundFound.message());
    const WorldObjectRef found = *foundFound;
    const auto *source = static_cast<const Entity *>(found.object);
    core::project::Project &project = workspace.project();
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const Entity *>(object.get());
        if (entity && entity->name().compare(newName, Qt::CaseInsensitive) == 0) {
            return toolError(
                QStringLiteral("An entity named '%1' already exists; choose a distinct name.").arg(newName));
        }
    }
    const Result<QStringList> splitKeys
        = resolveSplitFields(project, *source, arguments.value(QStringLiteral("fields")).toArray());
    if (!splitKeys)
        return toolError(splitKeys.message());
    const QStringList &keys = *splitKeys;
    const bool copyLifespan = boolArg(arguments, QStringLiteral("copy_lifespan")).value_or(false);
    std::unique_ptr<core::undo::Command> command
        = entity::buildSplitEntityCommand(project, source->id(), ContentId::create(), newName, keys, copyLifespan);
    if (!command)
        return toolError(QStringLiteral("The split of '%1' could not be built.").arg(source->name()));
    workspace.undoStack().push(std::move(command));
    return toolOk(QStringLiteral("Split a new entity '%1' off '%2' (copied %3 field(s)%4). Divide the references "
                                 "between the two by hand.")
                      .arg(newName, source->name())
                      .arg(keys.size())
                      .arg(copyLifespan ? QStringLiteral(" + lifespan") : QString()));
}

McpToolResult setVisibility(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    const QString id = stringArg(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return toolError(QStringLiteral("set_visibility needs \"name\" (or \"id\")."));
    if (!arguments.value(QStringLiteral("audiences")).isArray()) {
        return toolError(QStringLiteral("set_visibility needs \"audiences\" (an array of audience names; empty means "
                                        "visible to everyone)."));
    }
    const Result<WorldObjectRef> foundFound = changeableObject(workspace, changeQuery(name, id, false));
    if (!foundFound)
        return toolError(foundFound.message());
    const WorldObjectRef found = *foundFound;
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const std::set<QString> audiences = stringSetArg(arguments, QStringLiteral("audiences"));
    std::vector<QString> registry = project.audiences();
    QStringList added;
    for (const QString &audience : audiences) {
        if (std::find(registry.begin(), registry.end(), audience) == registry.end()) {
            registry.push_back(audience);
            added << audience;
        }
    }
    if (!added.isEmpty())
        stack.push(std::make_unique<core::content::SetAudiencesCommand>(&project, std::move(registry)));
    stack.push(std::make_unique<core::content::SetObjectVisibilityCommand>(found.object, audiences));
    const QString display = content::displayName(found.object);
    QString text = audiences.empty()
        ? QStringLiteral("'%1' is now visible to everyone.").arg(display)
        : QStringLiteral("'%1' is now visible only to: %2.").arg(display, joinTextSet(audiences));
    if (!added.isEmpty())
        text += QStringLiteral(" New audience(s) registered: %1.").arg(added.join(QStringLiteral(", ")));
    return toolOk(text);
}

McpToolResult setAiExclusion(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("name"));
    const QString id = stringArg(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return toolError(QStringLiteral("set_ai_exclusion needs \"name\" (or \"id\")."));
    const std::optional<bool> excluded = boolArg(arguments, QStringLiteral("excluded"));
    if (!excluded) {
        return toolError(QStringLiteral("set_ai_exclusion needs \"excluded\" (true to hide the object from AI, false "
                                        "to include it again)."));
    }
    // What the writer hid stays hidden: only the writer brings it back, from
    // the app, so a tool can neither find an excluded object nor include it.
    if (!*excluded) {
        return toolError(QStringLiteral("set_ai_exclusion can only exclude: pass \"excluded\": true. Only the person "
                                        "writing the project can include an object in AI features again, from the "
                                        "app -- there is no tool for that."));
    }
    const Result<WorldObjectRef> foundFound = changeableObject(workspace, changeQuery(name, id, false));
    if (!foundFound)
        return toolError(foundFound.message());
    const WorldObjectRef found = *foundFound;
    workspace.undoStack().push(std::make_unique<core::content::SetAiExclusionCommand>(found.object, true));
    return toolOk(QStringLiteral("'%1' is now excluded from AI features (its content is withheld from the agent "
                                 "snapshot, the world index, and consistency checks).")
                      .arg(content::displayName(found.object)));
}

} // namespace iw::app::mcp
