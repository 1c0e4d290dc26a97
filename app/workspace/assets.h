#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

namespace iw::core::project {
class Project;
}

namespace iw::app::workspace {

// Copies a file into the project's "assets" folder under a free name (the
// base name with "-1", "-2", ... before the suffix when it is taken) and
// returns the new path relative to the project folder, "assets/<name>". For a
// single-file project the caller passes the working folder.
core::foundation::Result<QString> importAsset(const QString &projectFolder, const QString &sourcePath);

// The media object whose asset path is exactly this relative path; the null
// id when none (or for an empty path). Libraries are not searched.
core::foundation::ContentId findMediaByFile(const core::project::Project &project, const QString &relativePath);

} // namespace iw::app::workspace
