#pragma once

#include "app/mcp/changerunner.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Registers the source, planning, language, tabletop and export families, in
// that order, so their tools end the tool list. Both programs call it last.
// The workspace and the log must outlive the registry.
void registerMcpLanguagePlanningTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
