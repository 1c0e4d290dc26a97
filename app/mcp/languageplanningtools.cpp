/*
 * Wraps project handlers in closures the server can call with JSON arguments alone, a changing one
 * by way of runMutation, and runs the family registrations one after the other.
 */
#include "app/mcp/languageplanningtools.h"

#include "app/mcp/languageplanningfamilies.h"
#include "app/workspace/workspace.h"

namespace iw::app::mcp {

void registerProjectReadingTool(
    McpServer &server, workspace::Workspace &workspace, McpToolSpec spec, ProjectReadingHandler handler)
{
    // The handler is moved into the closure because the server calls it after this function has
    // returned; a reference to the parameter would dangle by then.
    server.registerTool(std::move(spec), [&workspace, handler = std::move(handler)](const QJsonObject &arguments) {
        return handler(workspace.project(), arguments);
    });
}

void registerProjectChangingTool(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log,
    McpToolSpec spec, QString undoLabel, ProjectChangingHandler handler)
{
    server.registerTool(std::move(spec),
        [&workspace, &log, label = std::move(undoLabel), handler = std::move(handler)](const QJsonObject &arguments) {
            // The inner lambda captures by reference, as it serves only this one call.
            return runMutation(workspace, log, label,
                [&]() { return handler(workspace.project(), workspace.undoStack(), arguments); });
        });
}

void registerMcpLanguagePlanningTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerSourceTools(server, workspace, log);
    registerPlanningTools(server, workspace, log);
    registerLanguageTools(server, workspace, log);
    registerTtrpgTools(server, workspace, log);
    registerExportImportTools(server, workspace, log);
}

} // namespace iw::app::mcp
