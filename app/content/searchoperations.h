#pragma once

#include "core/foundation/result.h"

#include <QtCore/QString>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The project's saved searches, which Quick Open offers by name. Main
// thread only.
namespace iw::app::content {

// "Save Search “<name>”": adds the query under the name at the end of the
// project's saved searches, as one step. Refused, pushing nothing, when the
// name or the query is blank.
core::foundation::Result<void> saveSearch(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &name, const QString &query);

} // namespace iw::app::content
