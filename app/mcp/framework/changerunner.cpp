#include "app/mcp/framework/changerunner.h"

#include "app/content/displayname.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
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
    // Taken inside the macro, so that inside an outer one a failure takes
    // back this call's commands alone; outside, the macro then ends empty
    // and leaves no step.
    const core::undo::UndoStack::MacroCheckpoint checkpoint = stack.macroCheckpoint();
    McpToolResult result;
    try {
        result = change();
    } catch (...) {
        stack.rollBackMacro(checkpoint);
        stack.endMacro();
        throw;
    }
    if (!result.ok)
        stack.rollBackMacro(checkpoint);
    stack.endMacro();
    if (nested || !result.ok || stack.undoCount() == countBefore)
        return result;

    return saveCallChange(workspace, log, result, [&stack] { rollBackStep(stack); });
}

McpToolResult saveCallChange(workspace::Workspace &workspace, McpChangeLog &log, const McpToolResult &done,
    const std::function<void()> &takeBack)
{
    // Another program's save met here is merged in and this call's change
    // saved over it, under the project's lock, rather than refused: only
    // lines both sides changed (or a program that keeps writing through
    // every retry) stop it.
    const workspace::Workspace::MergingSave merging = workspace.saveMerging();
    const core::foundation::Result<void> &saved = merging.saved;
    if (saved.ok()) {
        log.entries.append(done.text);
        McpToolResult told = done;
        // The client is told where to look, as the desktop tells the writer.
        if (!merging.keptBoth.isEmpty())
            told.text += QStringLiteral("\n\n") + keptBothNote(workspace, merging.keptBoth);
        if (merging.takeInFailure.isEmpty())
            return told;
        // The change is on disk, merged with the other program's; only
        // reading that back failed. The project is read again; when that
        // fails too, the answer says so beside the change, which is done.
        if (workspace.reloadFromDisk().ok())
            return told;
        told.text += QStringLiteral("\n\n")
            + QStringLiteral("It was saved together with another program's changes, but the project could not be read "
                             "again afterwards, so the other program's changes are not shown here yet: %1")
                  .arg(merging.takeInFailure);
        return told;
    }
    takeBack();
    if (saved.code() == core::foundation::ErrorCode::conflict) {
        McpToolResult refused = toolError(
            QStringLiteral("Another program saved the project at the same moment, so this change was not applied. "
                           "Call again to apply it to their version."));
        refused.conflicted = true;
        return refused;
    }
    // Files the failed save had written already are this program's own: the
    // previous state is written back over them.
    if (!workspace.hasSaveLocation() || workspace.save().ok())
        return toolError(
            QStringLiteral("The change could not be saved, so it was not applied: %1").arg(saved.message()));
    return toolError(QStringLiteral("The change could not be saved, so it was taken back here; part of it may stay on "
                                    "disk until the next save succeeds: %1")
                         .arg(saved.message()));
}

QString keptBothNote(const workspace::Workspace &workspace, const QStringList &paths)
{
    if (paths.isEmpty())
        return QString();
    QStringList names;
    for (const QString &path : paths) {
        const core::content::ContentObject *object = workspace.objectOfFile(path);
        names << (object ? content::displayName(object) : path);
    }
    return QStringLiteral("Another program changed what was also changed here, in: %1. Nothing was dropped: where "
                          "both changed the same passage, both versions are in the text, marked “your "
                          "version” and “the version saved by another program”; something the other "
                          "program deleted is kept with the changes made here. Keep what should stay and remove the "
                          "rest.")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace iw::app::mcp
