/*
 * Runs each dialog on the stack until it closes; the libraries one then passes its edited list on
 * to be stored and mounted.
 */
#include "desktop/project/projectdialogcommands.h"

#include "app/project/libraryoperations.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "desktop/project/audiencesdialog.h"
#include "desktop/project/librariesdialog.h"

namespace iw::desktop::project {

void runAudiencesDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    ManageAudiencesDialog dialog(&workspace, parent);
    dialog.exec();
}

core::foundation::Result<void> runLibrariesDialog(app::workspace::Workspace &workspace, QWidget *parent)
{
    LibrariesDialog dialog(workspace.project().libraryMounts(), parent);
    // Must precede exec: the dialog compares each chosen folder with this one while it is open.
    dialog.setProjectFolder(workspace.folderPath());
    if (dialog.exec() != QDialog::Accepted)
        return core::foundation::Result<void>::success();
    return app::project::setLibraryMounts(workspace, dialog.mounts());
}

} // namespace iw::desktop::project
