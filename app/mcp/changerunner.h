#pragma once

#include "app/mcp/mcpserver.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace iw::app::workspace {
class Workspace;
}

namespace iw::app::mcp {

// The changes made through the tools since the owner created or last emptied
// it, oldest first: the result text of every change that was applied and
// saved, and undo_last's own texts.
struct McpChangeLog
{
    QStringList entries;
};

// The body of one changing tool call: resolves its objects, pushes undo
// commands onto the workspace's stack and returns the text to show. Called
// exactly once.
using McpMutation = std::function<McpToolResult()>;

// Runs one changing tool call as exactly one undo step under the label:
// - a failure after pushes is undone as one step and dropped, so no later
//   redo can replay a refused half-change; a failure without pushes leaves
//   no trace;
// - a success that pushed nothing is neither saved nor logged;
// - a success that pushed something is saved; the result text is logged,
//   or, when the save fails, the call answers "%1 The change is applied in
//   the open project and can be undone, but saving failed: %2" with the
//   change left applied and undoable.
// When a macro is already open on the stack (the desktop's assistant holds
// one around a request) the commands join it and nothing is undone, saved or
// logged: the owner of that macro decides. An exception from the change
// closes the macro, undoes and drops what it pushed (outside an outer
// macro) and propagates.
McpToolResult runMutation(
    workspace::Workspace &workspace, McpChangeLog &log, const QString &label, const McpMutation &change);

} // namespace iw::app::mcp
