#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

namespace iw::server {

// The folder the server works on when started without a project: a copy of
// the sample project in the per-user data folder, made on first use. A copy
// already there is served as it stands, edits included; a folder that holds
// other files is never written into.
core::foundation::Result<QString> prepareSampleProject(const QString &folderPath);

// "Sample Project" in the per-user data folder of the server program.
QString defaultSampleProjectFolder();

} // namespace iw::server
