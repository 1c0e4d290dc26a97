#pragma once

#include "app/mcp/changerunner.h"

#include <QtCore/QJsonObject>

#include <functional>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// The five families behind registerMcpLanguagePlanningTools, each in its own
// source file. Each registers its tools in its fixed order.
void registerSourceTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerPlanningTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerLanguageTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerTtrpgTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerExportImportTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

// Handlers of these families take the project (and the undo stack when they
// change it) rather than the workspace; the closures fetch both from the
// workspace at every call, since a reload can replace the project between
// calls.
using ProjectReadingHandler = std::function<McpToolResult(const core::project::Project &, const QJsonObject &)>;
using ProjectChangingHandler
    = std::function<McpToolResult(core::project::Project &, core::undo::UndoStack &, const QJsonObject &)>;

// A read-only tool: no undo step, no save, the result unchanged.
void registerProjectReadingTool(
    McpServer &server, workspace::Workspace &workspace, McpToolSpec spec, ProjectReadingHandler handler);

// A changing tool: the handler runs inside runMutation under the label, so
// it becomes one undo step, rolled back on failure, saved and logged on
// success.
void registerProjectChangingTool(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log,
    McpToolSpec spec, QString undoLabel, ProjectChangingHandler handler);

} // namespace iw::app::mcp
