#pragma once

#include "app/library/mountedlibraries.h"
#include "core/project/project.h"

#include <memory>

namespace iw::test {

// Libraries holding one mounted project, without a folder on disk.
inline app::library::MountedLibraries oneLibrary(std::unique_ptr<core::project::Project> library)
{
    app::library::MountedLibraries libraries;
    app::library::MountedLibrary mounted;
    mounted.project = std::move(library);
    mounted.folder = QStringLiteral("/nonexistent/library");
    libraries.libraries().push_back(std::move(mounted));
    return libraries;
}

} // namespace iw::test
