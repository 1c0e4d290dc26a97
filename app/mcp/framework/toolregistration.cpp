/*
 * Turns handlers that want a workspace into callables taking arguments alone, the form
 * registerTool is given, by binding the workspace when the tool is registered. A changing tool
 * differs only in passing through runMutation.
 */
#include "app/mcp/framework/toolregistration.h"

#include "app/workspace/workspace.h"

namespace iw::app::mcp {

void registerWorkspaceReadingTool(
    McpServer &server, workspace::Workspace &workspace, McpToolSpec spec, WorkspaceToolHandler handler)
{
    server.registerTool(std::move(spec), [&workspace, handler = std::move(handler)](const QJsonObject &arguments) {
        return handler(workspace, arguments);
    });
}

void registerWorkspaceChangingTool(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log,
    McpToolSpec spec, QString undoLabel, WorkspaceToolHandler handler)
{
    // The callback owns its label and handler, since these parameters are gone by the first call.
    server.registerTool(
        std::move(spec), [&workspace, &log, undoLabel, handler = std::move(handler)](const QJsonObject &arguments) {
            return runMutation(workspace, log, undoLabel, [&]() { return handler(workspace, arguments); });
        });
}

} // namespace iw::app::mcp
