/*
 * Adds no tools: the function leaves the server's tool list unchanged.
 */
#include "app/mcp/languageplanningfamilies.h"

namespace iw::app::mcp {

void registerLanguageTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
