#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"

#include <QtCore/QJsonObject>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// The handlers behind the world tools, one per tool, named after it. Each
// takes the workspace (never a kept project: a reload can replace it between
// calls) and the call's arguments, and answers with Markdown. Reading
// handlers change nothing. Changing handlers check all their input before
// their first push and are meant to run inside runMutation, which the
// registration opens; rename_object opens its own, under a label that names
// both texts, so it also takes the change log. Objects excluded from AI are
// never shown, counted or changed; objects of mounted libraries are read but
// never changed.

// Reading tools.
McpToolResult getProjectOverview(workspace::Workspace &workspace, const QJsonObject &arguments = {});
McpToolResult searchTool(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult getEntity(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult checkName(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult listCategory(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult getRelationships(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult getCategory(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult listComments(workspace::Workspace &workspace, const QJsonObject &arguments);

// Runs its own change step (or none, for a survey).
McpToolResult renameObject(workspace::Workspace &workspace, McpChangeLog &log, const QJsonObject &arguments);

// Changing tools, run inside runMutation by the registration. removeField
// with "dry_run" true is also called outside it and then changes nothing.
McpToolResult createCategory(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateCategory(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult addField(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult removeField(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult entityProperty(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult moveField(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult convertField(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult createEntity(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult updateEntity(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult deleteObject(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult mergeEntities(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult splitEntity(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setVisibility(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult setAiExclusion(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult addComment(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult replyComment(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult resolveComment(workspace::Workspace &workspace, const QJsonObject &arguments);

} // namespace iw::app::mcp
