/*
 * The registration takes the server, workspace and log and registers nothing.
 */
#include "app/mcp/timelinemapfamilies.h"

namespace iw::app::mcp {

void registerCalendarTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
