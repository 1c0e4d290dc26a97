#pragma once

#include "app/mcp/framework/changerunner.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Registers the 26 world (codex) tools, in the order clients list them:
// get_project_overview, search, get_entity, rename_object, check_name,
// list_category, get_relationships, get_category, create_category,
// update_category, add_field, remove_field, entity_property, move_field,
// convert_field, create_entity, update_entity, delete_object, merge_entities,
// split_entity, set_visibility, set_ai_exclusion, add_comment, list_comments,
// reply_comment, resolve_comment. The handlers keep references to the
// workspace and the log, which must outlive the registry, and ask the
// workspace for its current project on every call (a reload can replace it).
void registerMcpWorldTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

// One argument of a world tool's input schema. The type word is "string",
// "integer", "boolean", "object", "array" (an array of strings) or "objects"
// (an array of objects).
struct ToolParam
{
    QString name;
    QString type;
    QString description;
};

// {"type": "object", "properties": {...}} with one property per parameter,
// arrays given their "items", and "required" only when names are given.
QJsonObject schemaFromParams(const std::vector<ToolParam> &params, const QStringList &required);

} // namespace iw::app::mcp
