#pragma once

#include "app/mcp/framework/changerunner.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

class McpServer;

// Registers save_project, undo_last, get_recent_changes, backup_project and
// property_migration, in that order. The handlers keep pointers to the
// workspace and the log, which must outlive the registry.
void registerMcpCoreTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

// get_recent_changes keeps at most this many of the newest entries, and only
// as many as fit recentChangesMaxLength characters; a note says how many
// older ones it left out.
constexpr int recentChangesMaxEntries = 200;
constexpr qsizetype recentChangesMaxLength = 256 * 1024;

} // namespace iw::app::mcp
