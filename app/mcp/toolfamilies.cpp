#include "app/mcp/toolfamilies.h"

#include "app/mcp/coretools.h"

namespace iw::app::mcp {

void registerMcpToolFamilies(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerMcpCoreTools(server, workspace, log);
}

} // namespace iw::app::mcp
