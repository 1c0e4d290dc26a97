/*
 * Replaces the project's mount list and mounts its libraries again, keeping the list and the
 * mounted state in agreement. The list goes in first because remountLibraries takes no list of its
 * own; if it fails, the step just pushed is undone.
 */
#include "app/project/libraryoperations.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace iw::app::project {

core::foundation::Result<void> setLibraryMounts(
    workspace::Workspace &workspace, const std::vector<core::project::LibraryMount> &mounts)
{
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
    const bool changed = mounts != project.libraryMounts();
    if (changed) {
        stack.beginMacro(QCoreApplication::translate("LibraryOperations", "Change Mounted Libraries"));
        stack.push(std::make_unique<core::project::SetLibraryMountsCommand>(&project, mounts));
        stack.endMacro();
    }
    core::foundation::Result<void> mounted = workspace.remountLibraries();
    // Without a change nothing was pushed, and undo would take back an unrelated earlier step.
    if (!mounted && changed) {
        // The libraries stayed as they were: a list that says otherwise
        // would be saved with the project.
        stack.undo();
        // Otherwise a redo could bring the refused list back.
        stack.discardRedo();
    }
    return mounted;
}

} // namespace iw::app::project
