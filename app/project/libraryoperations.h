#pragma once

#include "core/foundation/result.h"
#include "core/project/projectrecords.h"

#include <vector>

namespace iw::app::workspace {
class Workspace;
}

// The libraries the open project mounts, as the libraries dialog changes
// them. Main thread only.
namespace iw::app::project {

// "Change Mounted Libraries": the project's mount list becomes `mounts` as
// one undo step on the workspace's stack (none when it already is), and
// then, changed or not, the workspace mounts its libraries again. Fails
// with the remount's message (a library with unsaved edits that could not
// be saved); the list change is then taken back and forgotten, so that the
// list saved with the project never names libraries that are not mounted.
core::foundation::Result<void> setLibraryMounts(
    workspace::Workspace &workspace, const std::vector<core::project::LibraryMount> &mounts);

} // namespace iw::app::project
