#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

namespace iw::app::library {

// Checks a folder the writer chose to mount as a library before it enters
// the mount list: the path is made absolute (a relative one against the
// program's working folder) and cleaned, and it must name an existing,
// readable folder that is not the open project's own folder (compared after
// resolving links). Gives the absolute path, or an error with code notFound
// (missing or not a folder), io (unreadable) or refused (the project
// itself). An empty projectFolder (an unsaved project) skips the last test.
// Reads the file system; any thread.
core::foundation::Result<QString> checkLibraryFolder(const QString &chosen, const QString &projectFolder);

} // namespace iw::app::library
