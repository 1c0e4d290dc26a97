#pragma once

#include "app/mcp/framework/changerunner.h"
#include "app/mcp/framework/mcpserver.h"
#include "core/foundation/result.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace iw::core::project {
class Project;
}
namespace iw::core::research {
class Source;
}
namespace iw::core::undo {
class UndoStack;
}
namespace iw::app::workspace {
class Workspace;
}

// The research-source family's handlers and the lookup and texts they share.
// Only the open project's own sources are read; sources excluded from AI are
// left out of every readout. Changing handlers push onto the stack they are
// given and expect runMutation around them; every refusal comes before the
// first push. Main thread only.
namespace iw::app::mcp {

class McpServer;

// The one usable source whose citation key (tried first) or else title
// matches the name, trimmed and case-insensitively. refuseExcluded is set by
// callers about to change the source: a name borne only by excluded sources
// is then refused as excluded, and a locked source is refused.
core::foundation::Result<core::research::Source *> resolveSource(
    const workspace::Workspace &workspace, const QString &name, bool refuseExcluded);
// "- **Title** (Book) [key] -- author: ...; issued: ...".
QString sourceListLine(const core::research::Source &source);
// The eleven serialized source types in enumeration order, joined by ", ".
QString sourceTypeNameList();

McpToolResult listSources(const core::project::Project &project);
McpToolResult addSource(workspace::Workspace &workspace, const QJsonObject &arguments);
// Adds one source per BibTeX entry of the text, without comparing them with
// the project's sources; fails when no entry parses.
McpToolResult importBibtexSources(core::project::Project &project, core::undo::UndoStack &stack, const QString &text);
McpToolResult updateSource(workspace::Workspace &workspace, const QJsonObject &arguments);
McpToolResult citeTool(workspace::Workspace &workspace, const QJsonObject &arguments);

// Registers the research-source tools in their fixed order.
void registerSourceTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log);

} // namespace iw::app::mcp
