#pragma once

#include "core/foundation/result.h"

class QWidget;

namespace iw::app::workspace {
class Workspace;
}

// The window's commands around the project-wide list dialogs. Each runs its
// dialog modally with `parent` as the dialog's parent; the workspace must
// stay open meanwhile. GUI thread only.
namespace iw::desktop::project {

// The audiences editor; the dialog stores its own changes. The caller
// rebuilds its audience views afterwards, whatever the answer.
void runAudiencesDialog(app::workspace::Workspace &workspace, QWidget *parent);

// The libraries editor. On OK a changed mount list becomes one "Update
// mounted libraries" step; then, changed or not, the libraries are mounted
// again. Fails with the remount's message (a library with unsaved edits
// that could not be saved), in which case the list change is taken back; a
// cancelled dialog succeeds and changes nothing.
core::foundation::Result<void> runLibrariesDialog(app::workspace::Workspace &workspace, QWidget *parent);

} // namespace iw::desktop::project
