#include "desktop/project/projectdialogcommands.h"

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/project/projectcommands.h"
#include "core/undo/undostack.h"
#include "desktop/project/audiencesdialog.h"
#include "desktop/project/librariesdialog.h"

#include <memory>

namespace iw::desktop::project {

void runAudiencesDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageAudiencesDialog dialog(&workspace, parent);
    dialog.exec();
}

core::foundation::Result<void> runLibrariesDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    core::project::Project &project = workspace.project();
    LibrariesDialog dialog(project.libraryMounts(), parent);
    dialog.setProjectFolder(workspace.folderPath());
    if (dialog.exec() != QDialog::Accepted)
        return core::foundation::Result<void>::success();
    std::vector<core::project::LibraryMount> mounts = dialog.mounts();
    const bool changed = mounts != project.libraryMounts();
    if (changed)
        workspace.undoStack().push(
            std::make_unique<core::project::SetLibraryMountsCommand>(&project, std::move(mounts)));
    core::foundation::Result<void> mounted = workspace.remountLibraries();
    if (!mounted && changed) {
        // The libraries stayed as they were: a list that says otherwise
        // would be saved with the project.
        workspace.undoStack().undo();
        workspace.undoStack().discardRedo();
    }
    return mounted;
}

} // namespace iw::desktop::project
