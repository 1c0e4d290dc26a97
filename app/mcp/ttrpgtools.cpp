/*
 * Registration hook with an empty body: calling it adds no tools.
 */
#include "app/mcp/languageplanningfamilies.h"

namespace iw::app::mcp {

void registerTtrpgTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
