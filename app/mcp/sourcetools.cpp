/*
 * Defines a registration function whose empty body registers nothing.
 */
#include "app/mcp/languageplanningfamilies.h"

namespace iw::app::mcp {

void registerSourceTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
