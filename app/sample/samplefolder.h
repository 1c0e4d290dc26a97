#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

namespace iw::app::sample {

// The folder a program works on when it is to show the sample project: a copy
// of the sample in the program's per-user data folder, made on first use and
// saved through a workspace with its map picture. A copy already there is
// used as it stands, edits included; a folder that holds other files is never
// written into. Returns the folder's absolute path. Blocks on the disk.
core::foundation::Result<QString> prepareSampleProject(const QString &folderPath);

// "Sample Project" in the per-user data folder of the running program (each
// program's application name gives its own).
QString sampleProjectFolder();

} // namespace iw::app::sample
