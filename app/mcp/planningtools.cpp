/*
 * Defines a registration function whose body is empty, so calling it registers nothing.
 */
#include "app/mcp/languageplanningfamilies.h"

namespace iw::app::mcp {

void registerPlanningTools(McpServer &, workspace::Workspace &, McpChangeLog &)
{ }

} // namespace iw::app::mcp
