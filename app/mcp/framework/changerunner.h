#pragma once

#include "app/mcp/framework/mcpserver.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::project {
class Project;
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
// - a failure takes back and forgets what the call pushed, so it leaves no
//   step and no later redo can replay a refused half-change;
// - a success that pushed nothing is neither saved nor logged;
// - a success that pushed something is saved, and the result text logged.
//   A call is saved or not applied at all: when the save fails, the step is
//   undone and dropped (see saveCallChange).
// When a macro is already open on the stack (the desktop's assistant holds
// one around a request) a successful call's commands join it and nothing is
// saved or logged: the owner of that macro decides. A failed call takes back
// exactly what it pushed into that macro; the commands before it (earlier
// calls of the same request) stay. An exception from the change takes back
// what it pushed the same way, closes the call's macro and propagates.
McpToolResult runMutation(
    workspace::Workspace &workspace, McpChangeLog &log, const QString &label, const McpMutation &change);

// Saves what a call just changed and gives its answer: done, logged, when the
// save succeeds. The save is Workspace::saveMerging: what another program
// saved since the call looked, or writes while this save does, is merged
// with the call's change (three-way) and taken in, and the merge saved,
// again while the workspace's merging patience lasts (three rounds at least)
// under the project's lock; the undo history is
// dropped then, as by a reload. A merge that reached the disk but could not
// be taken in is saved all the same: the project is read again, and when
// that fails too the answer adds "It was saved together with another
// program's changes, but the project could not be read again afterwards, so
// the other program's changes are not shown here yet: %1". Where the merge
// kept both sides of a file, the answer adds keptBothNote. Otherwise
// takeBack returns the project to
// where the call found it, and a save of that state takes back whatever the
// failed save had already written:
// - when both sides changed the same lines, or the other program's writes
//   kept meeting the retries (ErrorCode::conflict),
//   "Another program saved the project at the same moment, so this change
//   was not applied. Call again to apply it to their version." with the
//   result marked conflicted, so that a caller that takes in the other save
//   can run the call again;
// - any other failure: "The change could not be saved, so it was not
//   applied: %1", or, when a failed save into the project's folder could
//   not be undone by writing its previous state back either, "The change
//   could not be saved, so it was taken back here; part of it may stay on
//   disk until the next save succeeds: %1".
McpToolResult saveCallChange(workspace::Workspace &workspace, McpChangeLog &log, const McpToolResult &done,
    const std::function<void()> &takeBack);

// What an answer adds when a merge with another program's save kept both
// sides in some files (paths relative to the project, as
// Workspace::MergingSave::keptBoth lists them): "Another program changed
// what was also changed here, in: %1. ..." naming the object of each file as
// the project now holds it (a file of no object by its path), and where both
// versions are. Empty for no paths.
QString keptBothNote(const workspace::Workspace &workspace, const QStringList &paths);

} // namespace iw::app::mcp
