#pragma once

#include "core/foundation/result.h"

namespace iw::app::workspace {
class Workspace;
}

namespace iw::server {

// Run before every tool call: when another program saved the project since
// it was loaded or last saved here, adopts what is on disk. Changes still
// only in memory (their save failed) are merged with the disk's first, the
// same three-way merge the desktop offers; when the two sides conflict,
// nothing is reloaded and the error names the files and says what would be
// lost. On any error the project in memory stays as it was.
core::foundation::Result<void> adoptExternalChanges(app::workspace::Workspace &workspace);

class FolderChangeWatch;

// The same, asking the folder's watch first (when given) what can have
// changed: nothing is looked at when nothing changed, and only the files it
// names when it knows them (after this program's own save, the files that
// save wrote). A change that could not be adopted is checked again next time.
core::foundation::Result<void> adoptExternalChanges(app::workspace::Workspace &workspace, FolderChangeWatch *watch);

} // namespace iw::server
