#pragma once

#include "app/mcp/changerunner.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Registers every tool family on the registry in the one order both programs
// list them: core, world, document, timeline and map, language and planning.
// The workspace and the log must outlive the registry.
void registerMcpToolFamilies(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
