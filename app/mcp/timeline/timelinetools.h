#pragma once

#include "app/mcp/framework/changerunner.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Register the timeline family (timelines, events, eras, continuity rules
// and conflicts) and the calendar family, each in its fixed order.
void registerTimelineTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);
void registerCalendarTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
