#pragma once

#include "app/mcp/framework/changerunner.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Registers the spreadsheet and chart tools in their fixed order.
void registerSpreadsheetTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
