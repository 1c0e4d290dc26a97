#include "app/mcp/toolfamilies.h"

#include "app/mcp/coretools.h"
#include "app/mcp/documenttools.h"
#include "app/mcp/languageplanningtools.h"

namespace iw::app::mcp {

void registerMcpToolFamilies(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerMcpCoreTools(server, workspace, log);
    // The world tools come between these two.
    registerMcpDocumentTools(server, workspace, log);
    // The timeline and map tools come between these two.
    registerMcpLanguagePlanningTools(server, workspace, log);
}

} // namespace iw::app::mcp
