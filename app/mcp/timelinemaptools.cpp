/*
 * Turns workspace-based handlers into tools the server can call with JSON arguments alone. Each of
 * the two helpers wraps a handler in a lambda that supplies the workspace; the changing one also
 * sends every call through runMutation with the log and label. registerMcpTimelineMapTools then
 * calls the four family functions in turn.
 */
#include "app/mcp/timelinemaptools.h"

#include "app/mcp/timelinemapfamilies.h"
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
    // Label and handler are moved into the lambda because it outlives this call; workspace and log
    // are held by reference only.
    server.registerTool(std::move(spec),
        [&workspace, &log, label = std::move(undoLabel), handler = std::move(handler)](const QJsonObject &arguments) {
            return runMutation(workspace, log, label, [&]() { return handler(workspace, arguments); });
        });
}

void registerMcpTimelineMapTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerTimelineTools(server, workspace, log);
    registerCalendarTools(server, workspace, log);
    registerSpreadsheetTools(server, workspace, log);
    registerMapMediaTools(server, workspace, log);
}

} // namespace iw::app::mcp
