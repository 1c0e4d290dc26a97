#pragma once

#include "app/entity/entityinput.h"
#include "app/mcp/framework/mcpserver.h"
#include "core/entity/entity.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/taxonomy/field.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <set>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::taxonomy {
class Category;
class Taxonomy;
} // namespace iw::core::taxonomy
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

// What the changing world tools share beyond object resolution: taking a
// category for a change, the mounted-library refusal, and the reading and
// applying of the entity arguments of create_entity and update_entity.
// Everything runs on the thread that owns the project.
namespace iw::app::mcp {

using core::foundation::CategoryId;
using core::foundation::ContentId;

// The category a changing tool acts on (resolveCategoryArgument), refusing
// with "No category named '%1'." (ErrorCode::notFound) when nothing matches.
core::foundation::Result<CategoryId> categoryForChange(const core::taxonomy::Taxonomy &taxonomy, const QString &typed);

// ensureCategory for a changing tool: a category id is taken as it is, a name
// shared by several categories is refused, and otherwise the category of that
// name is returned or created under `parent`.
core::foundation::Result<CategoryId> ensureCategoryForChange(
    core::project::Project &project, core::undo::UndoStack &stack, const QString &name, CategoryId parent);

// Whether an entity of the open project other than `except` (null for none)
// answers to the name (not empty; trimmed, ignoring case as the resolvers
// do): by its name, or with `aliases` also by one of its aliases. AI-excluded
// and locked entities count; those of mounted libraries do not. Answers from
// the name index, exactly as a walk over the project's entities would.
bool entityNameTaken(const workspace::Workspace &workspace, const QString &name, ContentId except, bool aliases);

// "'%1' lives in the mounted library '%2'; this server edits only the open
// project. Open the library as its own project to change it.": how the object
// and entity editing tools refuse what a mounted library holds.
QString libraryObjectMessage(const QString &name, const QString &library);

// The refusal of a "dry_run" that is present but reads as no truth value: a
// guess in the wrong direction would change what was only to be previewed.
QString unreadableDryRunMessage();

// The elements of a JSON array that are strings, trimmed, empty ones
// dropped, order and duplicates kept; anything but an array gives none.
QStringList optionsFromJson(const QJsonValue &value);

// The entity arguments of create_entity and update_entity, read and checked
// before anything is pushed: the changes for the entity service, and the
// category as the call names it (resolved, or made, when applied).
struct EntityInput : entity::EntityChanges
{
    bool categoryGiven = false;
    QString category;
};

// Reads "fields", "references", "born", "died", "aliases", "tags" and
// "timed_values" into `input`, in that order, and stops at the first
// refusal. Field names are matched against the category the entity will be
// filed in once the call is applied: the one `input.category` names when it
// is given (a category still to be created has only its Summary field),
// else the entity's own. Changes nothing.
core::foundation::Result<void> parseEntityInput(workspace::Workspace &workspace, const core::entity::Entity &entity,
    const QJsonObject &arguments, EntityInput &input);

// Applies the changes `input` asks for (category, made when absent, field
// values, references, aliases, tags, lifespan, timed values, rename, in that
// order) through the entity service's editEntity and returns the phrases
// that describe them. The input must have passed parseEntityInput and, for
// a category, the caller's own checks; what editEntity still refuses (a
// locked entity) is returned.
core::foundation::Result<QStringList> applyEntityInput(core::project::Project &project, core::undo::UndoStack &stack,
    core::entity::Entity &entity, const EntityInput &input);

// The phrases of the tool's answer for what the input asked and was applied.
QStringList entityInputPhrases(const EntityInput &input, const entity::AppliedEntityChanges &applied);

// Whether the name (trimmed, ignoring case) is one that create_entity and
// update_entity set through an argument of their own.
bool isBuiltinEntityProperty(const QString &name);

// The supporting steps of the changing world tools, named after what they
// read or do; each returns or fills what its tool reports.

// update_entity's "new_name" and "category": a new name no other entity
// carries, a category that is not shared by name and does not hang beneath
// the entity itself.
core::foundation::Result<void> parseUpdateEntityArgs(workspace::Workspace &workspace,
    const core::entity::Entity &entity, const QJsonObject &arguments, EntityInput &input);
// The own property entity_property adds, from "label", "type", "options",
// "required" and "description".
core::foundation::Result<core::taxonomy::Field> buildOwnFieldSpec(
    const core::project::Project &project, const core::entity::Entity &entity, const QJsonObject &arguments);
McpToolResult entityPropertyAdd(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult entityPropertyRemove(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult entityPropertyPromote(workspace::Workspace &workspace, const QJsonObject &arguments);

// What a category inherits and may exclude: its parent category's effective
// fields, or the opted-in properties of the entity it hangs from.
std::vector<core::taxonomy::Field> inheritableFields(
    const core::project::Project &project, const core::taxonomy::Category &category);
// The keys the array argument names among the fields (label or key), texts
// that name none collected in `unknown`.
std::vector<QString> keysFromArray(const QJsonObject &arguments, const QString &name,
    const std::vector<core::taxonomy::Field> &fields, QStringList &unknown);
QString joinKeys(const std::vector<QString> &keys);
// The labels joined with ", ", or "(none)".
QString fieldLabelList(const std::vector<core::taxonomy::Field> &fields);
// update_category's key-list steps: each, when asked for, pushes its change
// and appends its phrase to `changes`, or refuses.
core::foundation::Result<void> applyInheritedKeys(
    workspace::Workspace &workspace, const QJsonObject &arguments, CategoryId id, QStringList &changes);
core::foundation::Result<void> applyExcludedKeys(
    workspace::Workspace &workspace, const QJsonObject &arguments, CategoryId id, QStringList &changes);

// move_field's entity branch; no value when the call names no entity.
std::optional<McpToolResult> moveEntityOwnField(workspace::Workspace &workspace, const QJsonObject &arguments);

// split_entity's "fields" as keys of the source's effective fields, each
// once, in array order.
core::foundation::Result<QStringList> resolveSplitFields(
    const core::project::Project &project, const core::entity::Entity &source, const QJsonArray &fields);

} // namespace iw::app::mcp
