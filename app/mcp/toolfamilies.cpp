/*
 * Builds the tool list by calling the family registration functions one after another.
 * registerMcpToolFamilies is the entry point: it runs the core, world and document registrations,
 * then the two group functions defined below it, which fan out to four and five families. Server,
 * workspace and log are handed through by reference, and nothing is kept here.
 */
#include "app/mcp/toolfamilies.h"

#include "app/mcp/core/coretools.h"
#include "app/mcp/document/documenttools.h"
#include "app/mcp/exchange/exportimport.h"
#include "app/mcp/language/languagetools.h"
#include "app/mcp/map/maptools.h"
#include "app/mcp/planning/planningtools.h"
#include "app/mcp/research/sourcetools.h"
#include "app/mcp/spreadsheet/spreadsheettools.h"
#include "app/mcp/timeline/timelinetools.h"
#include "app/mcp/ttrpg/ttrpgtools.h"
#include "app/mcp/world/worldtools.h"

namespace iw::app::mcp {

void registerMcpToolFamilies(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerMcpCoreTools(server, workspace, log);
    registerMcpWorldTools(server, workspace, log);
    registerMcpDocumentTools(server, workspace, log);
    // Both groups expand in place, so a tool added to the map and media family is registered
    // before the source tools of the next group.
    registerMcpTimelineMapTools(server, workspace, log);
    registerMcpLanguagePlanningTools(server, workspace, log);
}

void registerMcpTimelineMapTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerTimelineTools(server, workspace, log);
    registerCalendarTools(server, workspace, log);
    registerSpreadsheetTools(server, workspace, log);
    registerMapMediaTools(server, workspace, log);
}

void registerMcpLanguagePlanningTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerSourceTools(server, workspace, log);
    registerPlanningTools(server, workspace, log);
    registerLanguageTools(server, workspace, log);
    registerTtrpgTools(server, workspace, log);
    registerExportImportTools(server, workspace, log);
}

} // namespace iw::app::mcp
