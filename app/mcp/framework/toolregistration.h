#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>

namespace iw::app::workspace {
class Workspace;
}

// How the tool families put their tools on the registry. A handler takes the
// workspace (never a kept project: a reload can replace the project between
// calls) and the call's arguments. The workspace and the change log must
// outlive the registry.
namespace iw::app::mcp {

using WorkspaceToolHandler = std::function<McpToolResult(workspace::Workspace &, const QJsonObject &)>;

// A reading tool: no undo step, no save, the result unchanged.
void registerWorkspaceReadingTool(
    McpServer &server, workspace::Workspace &workspace, McpToolSpec spec, WorkspaceToolHandler handler);

// A changing tool: the handler runs inside runMutation under the undo label
// (a translated text: the desktop's Edit menu shows it), so it becomes one
// undo step, rolled back on failure, saved and logged on success.
void registerWorkspaceChangingTool(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log,
    McpToolSpec spec, QString undoLabel, WorkspaceToolHandler handler);

} // namespace iw::app::mcp
