/*
 * Handles the tool calls that delete, merge, split, restrict or hide objects of the open project.
 * Each handler checks its arguments, resolves the object through worldresolve, refuses one from a
 * mounted library, and passes the id to a content or entity operation along with the workspace's
 * undo stack. That operation makes the change; the handler turns its result, or the first error on
 * the way, into reply text. Resolved references are raw pointers into the project, so details of
 * an object about to disappear are copied out before the change.
 */
#include "app/content/displayname.h"
#include "app/content/objectdeletion.h"
#include "app/content/objectoperations.h"
#include "app/entity/entityoperations.h"
#include "app/entity/entityreferences.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/world/worldcategories.h"
#include "app/mcp/world/worldediting.h"
#include "app/mcp/world/worldhandlers.h"
#include "app/mcp/world/worldresolve.h"
#include "app/workspace/workspace.h"
#include "core/content/objectkind.h"
#include "core/document/document.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"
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

// includeAiExcluded stays at its default of false, so the resolver refuses objects hidden from AI,
// and forChange makes it refuse locked ones too. Name and id may both be passed; a non-empty id
// wins.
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
    // The resolver accepts objects of mounted libraries, so the refusal has to come here. A
    // writable mount makes no difference. A failed lookup skips this test and is returned as it
    // is.
    if (found && !found->library.isEmpty())
        return Error(ErrorCode::refused, libraryObjectMessage(content::displayName(found->object), found->library));
    return found;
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
    // Id, display name and kind are taken while the object still exists: found.object must not be
    // read after the deletion, yet the reply names it.
    const ContentId objectId = found.object->id();
    const QString displayName = content::displayName(found.object);
    const QString kind = core::content::objectKindName(found.object->kind());

    // Counted before the deletion, while the references still have their target. Only entities are
    // searched for; other kinds count 0, and the reply then leaves out the sentence on dangling
    // references.
    const std::size_t references
        = dynamic_cast<const Entity *>(found.object) ? entity::findEntityReferences(project, objectId).size() : 0;
    const Result<content::ObjectDeletion> deleted = content::deleteObject(stack, project, objectId);
    if (!deleted)
        return toolError(deleted.message());

    // Each side effect adds a sentence with a leading space, so the note can follow the reply's
    // full stop directly and may stay empty.
    QString note;
    if (references > 0)
        note += QStringLiteral(" %1 reference(s) to it elsewhere are now dangling.").arg(references);
    if (!deleted->liftedCategories.empty()) {
        note += QStringLiteral(" %1 categor(ies) that hung from it moved to the top level.")
                    .arg(deleted->liftedCategories.size());
    }
    // Documents hidden from AI moved too, but are not counted.
    const auto visible = std::count_if(deleted->liftedDocuments.begin(), deleted->liftedDocuments.end(),
        [&project](ContentId child) { return !project.object(child)->isAiExcluded(); });
    // With three lifted documents, one of them hidden, the reply says 2; if all are hidden, the
    // sentence is left out. The count looks each one up after the deletion, so lifted documents
    // must still be in the project.
    if (visible > 0) {
        const ContentId parent = deleted->documentParent;
        const QString where = parent.isNull()
            ? QStringLiteral("the top level of the manuscript")
            : QStringLiteral("'%1'").arg(content::displayName(project.object(parent)));
        note += QStringLiteral(" %1 document(s) under it moved up to %2.").arg(QString::number(visible), where);
    }
    // One arg call fills all three placeholders in a single pass, so a title containing something
    // like "%3" is not taken for a placeholder.
    return toolOk(QStringLiteral("Deleted the %1 '%2'.%3").arg(kind, displayName, note));
}

// Both sides are resolved before either is tested for a library, so an unknown target is reported
// ahead of a source that lives in a library. Missing names need no test here: the resolver refuses
// an empty name when no id is given.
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
    // Compares ids, not arguments, because one entity can be named in two ways, such as by its
    // name as source and by an alias as target.
    if (source.object->id() == target.object->id())
        return toolError(QStringLiteral("An entity cannot be merged into itself."));
    core::project::Project &project = workspace.project();
    // Names and reference count are taken before the merge; afterwards the references point at the
    // target and can no longer be counted as the source's.
    const QString sourceDisplay = content::displayName(source.object);
    const QString targetDisplay = content::displayName(target.object);
    const std::size_t references = entity::findEntityReferences(project, source.object->id()).size();
    const Result<void> merged
        = entity::mergeEntities(workspace.undoStack(), project, source.object->id(), target.object->id());
    if (!merged)
        return toolError(merged.message());
    return toolOk(QStringLiteral("Merged '%1' into '%2', re-pointing %3 reference(s).")
                      .arg(sourceDisplay, targetDisplay, QString::number(references)));
}

// Turns requested field names into field keys, in the order asked for and in their stored
// spelling. One unknown name fails the whole request, so no split runs on a partial list. An empty
// array is valid and gives an empty list.
Result<QStringList> resolveSplitFields(
    const core::project::Project &project, const core::entity::Entity &source, const QJsonArray &fields)
{
    QStringList keys;
    const std::vector<core::taxonomy::Field> effective = project.effectiveFields(&source);
    for (const QJsonValue &element : fields) {
        // Elements that are not strings become empty text and are skipped like blank ones, without
        // an error.
        const QString text = element.isString() ? element.toString().trimmed() : QString();
        if (text.isEmpty())
            continue;
        // Labels are tried across all fields before keys, so if one field's label equals another
        // field's key, the label wins.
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
        // Different spellings, or a label and a key, can lead to the same field: "Age" and " age "
        // give one key, kept once.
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
    // The cast needs no check: the query asked for entities only, and the resolver tests that on
    // both its id path and its name path.
    const auto *source = static_cast<const Entity *>(found.object);
    core::project::Project &project = workspace.project();
    // Compares main names in the open project, ignoring case; aliases are not looked at. The
    // source is among the objects, so splitting "Mira" into "mira" is refused as well.
    for (const auto &[id, object] : project.objects()) {
        const auto *entity = dynamic_cast<const Entity *>(object.get());
        if (entity && entity->name().compare(newName, Qt::CaseInsensitive) == 0) {
            return toolError(
                QStringLiteral("An entity named '%1' already exists; choose a distinct name.").arg(newName));
        }
    }
    // A missing or non-array "fields" reads as an empty array, so the split goes ahead with no
    // field keys.
    const Result<QStringList> splitKeys
        = resolveSplitFields(project, *source, arguments.value(QStringLiteral("fields")).toArray());
    if (!splitKeys)
        return toolError(splitKeys.message());
    const QStringList &keys = *splitKeys;
    const bool copyLifespan = boolArg(arguments, QStringLiteral("copy_lifespan")).value_or(false);
    const Result<ContentId> split
        = entity::splitEntity(workspace.undoStack(), project, source->id(), newName, keys, copyLifespan);
    if (!split)
        return toolError(split.message());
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
    // An empty array has a meaning of its own: it opens the object to everyone. Without this test,
    // a forgotten argument could be read as that.
    if (!arguments.value(QStringLiteral("audiences")).isArray()) {
        return toolError(QStringLiteral("set_visibility needs \"audiences\" (an array of audience names; empty means "
                                        "visible to everyone)."));
    }
    const Result<WorldObjectRef> foundFound = changeableObject(workspace, changeQuery(name, id, false));
    if (!foundFound)
        return toolError(foundFound.message());
    const WorldObjectRef found = *foundFound;
    const std::set<QString> audiences = stringSetArg(arguments, QStringLiteral("audiences"));
    // On success this returns the audience names that were newly registered, so a misspelt
    // audience shows up in the reply as a new one.
    const Result<QStringList> visibility
        = content::setObjectVisibility(workspace.undoStack(), workspace.project(), found.object->id(), audiences);
    if (!visibility)
        return toolError(visibility.message());
    const QStringList &added = *visibility;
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
    // The lookup refuses hidden objects, so excluding the same object twice ends here with that
    // refusal and makes no second change.
    const Result<WorldObjectRef> foundFound = changeableObject(workspace, changeQuery(name, id, false));
    if (!foundFound)
        return toolError(foundFound.message());
    const WorldObjectRef found = *foundFound;
    // Passes a literal true, since false was turned away above; no path through this handler lifts
    // an exclusion.
    const Result<void> excludedNow
        = content::setAiExclusion(workspace.undoStack(), workspace.project(), found.object->id(), true);
    if (!excludedNow)
        return toolError(excludedNow.message());
    return toolOk(QStringLiteral("'%1' is now excluded from AI features (its content is withheld from the agent "
                                 "snapshot, the world index, and consistency checks).")
                      .arg(content::displayName(found.object)));
}

} // namespace iw::app::mcp
