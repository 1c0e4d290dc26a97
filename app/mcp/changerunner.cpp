/*
 * Wraps one tool's change in an undo macro and compares the stack's undo count before and after to
 * learn whether anything was pushed. That comparison, together with the result's ok flag, picks
 * between rolling back, returning as is, and saving plus logging.
 */
#include "app/mcp/changerunner.h"

#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"

namespace iw::app::mcp {

namespace {

// Takes the step the call pushed back and forgets it.
void rollBackStep(core::undo::UndoStack &stack)
{
    stack.undo();
    stack.discardRedo();
}

} // namespace

McpToolResult runMutation(
    workspace::Workspace &workspace, McpChangeLog &log, const QString &label, const McpMutation &change)
{
    core::undo::UndoStack &stack = workspace.undoStack();
    const bool nested = stack.isMacroOpen();
    const int countBefore = stack.undoCount();
    stack.beginMacro(label);
    McpToolResult result;
    try {
        result = change();
    } catch (...) {
        // Closed before the count is read, so that the pushed commands stand on the stack as one
        // finished step.
        stack.endMacro();
        if (!nested && stack.undoCount() > countBefore)
            rollBackStep(stack);
        throw;
    }
    stack.endMacro();
    if (nested)
        return result;

    const int countAfter = stack.undoCount();
    if (!result.ok) {
        if (countAfter > countBefore)
            rollBackStep(stack);
        return result;
    }
    if (countAfter == countBefore)
        return result;

    const core::foundation::Result<void> saved = workspace.save();
    if (!saved.ok()) {
        // The failure answer still carries the change's own text, because that change stays
        // applied.
        return toolError(
            QStringLiteral("%1 The change is applied in the open project and can be undone, but saving failed: %2")
                .arg(result.text, saved.message()));
    }
    log.entries.append(result.text);
    return result;
}

} // namespace iw::app::mcp
