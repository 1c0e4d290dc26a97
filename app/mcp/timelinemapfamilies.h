#pragma once

#include "app/mcp/changerunner.h"

#include <QtCore/QJsonObject>

#include <functional>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// The four families behind registerMcpTimelineMapTools, each in its own
// source file. Each registers its tools in its fixed order.
void registerTimelineTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerCalendarTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerSpreadsheetTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerMapMediaTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

// Handlers of these families take the workspace and the arguments.
using WorkspaceToolHandler = std::function<McpToolResult(workspace::Workspace &, const QJsonObject &)>;

// A read-only tool: no undo step, no save, the result unchanged.
void registerWorkspaceReadingTool(
    McpServer &server, workspace::Workspace &workspace, McpToolSpec spec, WorkspaceToolHandler handler);

// A changing tool: the handler runs inside runMutation under the label, so
// it becomes one undo step, rolled back on failure, saved and logged on
// success.
void registerWorkspaceChangingTool(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log,
    McpToolSpec spec, QString undoLabel, WorkspaceToolHandler handler);

} // namespace iw::app::mcp
