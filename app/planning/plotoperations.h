#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The plot threads, the tags objects carry of them, and the beat sheet: the
// actions the desktop's Plot Threads and Beat Sheet docks, the MCP planning
// tools and scripts share. Each checks its inputs and either refuses with a
// message for the writer, pushing nothing, or pushes exactly one undo step
// whose label names the action and its object ("Rename Plot Thread “Revenge”").
// A change that leaves everything as it is succeeds and pushes nothing.
// Threads are found by id; resolving a name a writer or a tool typed is the
// caller's (findPlotThread, threadsNamed). Main thread only; the stack is the
// project's own.
namespace iw::app::planning {

// The optional changes of a thread; a member left empty keeps its value.
struct PlotThreadChanges
{
    std::optional<QString> name;
    std::optional<QString> color; // "#rrggbb", or empty for none
    std::optional<QString> description;
    std::optional<core::foundation::ContentId> character; // null: a plain plot line
};

// Adds a thread named `name` with the other changes set: "New Plot Thread
// “name”" ("New Character Arc “name”" with a character). Refused: a blank
// name, a name another thread bears (plotThreadKey's form), a colour that is
// no swatch (isPlotThreadColor), a character that is no entity of the
// project. Answers the thread's id.
core::foundation::Result<QString> createPlotThread(core::undo::UndoStack &stack, core::project::Project &project,
    const QString &name, const PlotThreadChanges &changes = {});

// Changes the thread: "Rename Plot Thread “old”", "Set Colour of Plot Thread
// “T”", "Edit Description of Plot Thread “T”", "Set Character of Plot Thread
// “T”", or "Edit Plot Thread “T”" when several change. Refused: no thread of
// the id, and what createPlotThread refuses.
core::foundation::Result<void> editPlotThread(core::undo::UndoStack &stack, core::project::Project &project,
    const QString &threadId, const PlotThreadChanges &changes);

// Removes the thread and its tag from every object that carries it (see
// planning::deletePlotThread): "Delete Plot Thread “T”". Refused: no thread
// of the id. Answers how many objects were untagged.
core::foundation::Result<int> deletePlotThread(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &threadId);

// Replaces the threads an object (a document, an event, an entity) is
// tagged with: "Set Plot Threads of “name”". Refused: no object of the id, a
// locked one, an id that names no thread.
core::foundation::Result<void> setPlotThreadTags(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId object, const std::vector<QString> &threadIds);
// Tags the object with the one thread, or takes the tag off: "Add “name” to
// Plot Thread “T”", "Remove “name” from Plot Thread “T”". Refused as
// setPlotThreadTags refuses.
core::foundation::Result<void> setPlotThreadTag(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId object, const QString &threadId, bool tagged);

// Applies the built-in structure template of the id, keeping the assignments
// of the beats it shares with the sheet before (titles compared without
// regard to case): "Apply Beat Sheet “name”". An empty id takes the sheet
// off: "Remove Beat Sheet". Refused: an id no template has.
core::foundation::Result<void> applyBeatTemplate(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &templateId);

// Assigns the document to the beat of the applied template titled so
// (compared without regard to case): "Assign “T” to Beat “beat”". Refused: no
// sheet applied, a beat the applied template lacks, an id that is no
// document.
core::foundation::Result<void> assignBeat(core::undo::UndoStack &stack, core::project::Project &project,
    const QString &beatTitle, core::foundation::ContentId document);
// Leaves the beat without a document: "Clear Beat “beat”". Refused as
// assignBeat refuses a beat.
core::foundation::Result<void> clearBeat(
    core::undo::UndoStack &stack, core::project::Project &project, const QString &beatTitle);

} // namespace iw::app::planning
