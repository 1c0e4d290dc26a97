/*
 * Adds no tools: the registration returns without touching its arguments.
 */
#include "app/mcp/languageplanningfamilies.h"

namespace iw::app::mcp {

void registerExportImportTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
