/*
 * The registration function has an empty body, so calling it adds nothing.
 */
#include "app/mcp/timelinemapfamilies.h"

namespace iw::app::mcp {

void registerSpreadsheetTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
