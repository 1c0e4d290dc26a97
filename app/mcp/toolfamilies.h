#pragma once

#include "app/mcp/framework/changerunner.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Registers every tool family on the registry in the one order both programs
// list them: core, world, document, timeline and map, language and planning.
// The workspace and the log must outlive the registry.
void registerMcpToolFamilies(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

// Registers the timeline, calendar, spreadsheet and chart, and map and media
// families, in that order, after the document tools.
void registerMcpTimelineMapTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

// Registers the source, planning, language, tabletop and export families, in
// that order, so their tools end the tool list.
void registerMcpLanguagePlanningTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
