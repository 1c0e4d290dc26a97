#pragma once

#include "app/mcp/changerunner.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Registers the timeline, calendar, spreadsheet and chart, and map and media
// families, in that order, after the document tools. The workspace and the
// log must outlive the registry.
void registerMcpTimelineMapTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
