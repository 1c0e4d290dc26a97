/*
 * Defines registerTimelineTools with an empty body, so calling it registers nothing.
 */
#include "app/mcp/timelinemapfamilies.h"

namespace iw::app::mcp {

void registerTimelineTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
