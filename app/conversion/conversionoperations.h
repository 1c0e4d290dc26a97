#pragma once

#include "app/conversion/conversionapply.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <functional>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// A folder conversion taken into the open project: the steps the desktop's
// Convert a Folder with AI pushes. Main thread only; the stack is the
// project's own.
namespace iw::app::conversion {

// The proposal applied as one step under options.undoLabel (see
// applyConversionProposal for what it does and skips). Answers what it
// added.
ConversionApplyReport applyConversion(core::undo::UndoStack &stack, core::project::Project &project,
    const ConversionProposal &proposal, const ConversionApplyOptions &options);

// The conversion's report kept in the project as a top-level note titled
// `title` with the Markdown as its body: "New Note “title”".
core::foundation::Result<core::foundation::ContentId> addConversionReport(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &title, const QString &markdown);

// applyConversion and addConversionReport as one step under
// options.undoLabel, so that one Undo takes the whole conversion back: the
// report's Markdown is made by `report` from what the apply added.
ConversionApplyReport applyConversionWithReport(core::undo::UndoStack &stack, core::project::Project &project,
    const ConversionProposal &proposal, const ConversionApplyOptions &options, const QString &reportTitle,
    const std::function<QString(const ConversionApplyReport &)> &report);

} // namespace iw::app::conversion
