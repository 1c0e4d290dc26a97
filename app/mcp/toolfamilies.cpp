#include "app/mcp/toolfamilies.h"

#include "app/mcp/coretools.h"
#include "app/mcp/documenttools.h"
#include "app/mcp/languageplanningtools.h"
#include "app/mcp/timelinemaptools.h"
#include "app/mcp/worldtools.h"

namespace iw::app::mcp {

void registerMcpToolFamilies(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerMcpCoreTools(server, workspace, log);
    registerMcpWorldTools(server, workspace, log);
    registerMcpDocumentTools(server, workspace, log);
    registerMcpTimelineMapTools(server, workspace, log);
    registerMcpLanguagePlanningTools(server, workspace, log);
}

} // namespace iw::app::mcp
