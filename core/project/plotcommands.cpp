/*
 * Makes changes to a project's plot threads and beat sheet undoable, each as one whole value read
 * and written through the getter and setter given to PropertyCommand.
 */
#include "core/project/plotcommands.h"

#include "core/project/project.h"

#include <QtCore/QCoreApplication>

namespace iw::core::plot {

// The undo title is translated when the command is built, not each time it is shown.
SetPlotThreadsCommand::SetPlotThreadsCommand(project::Project *project, std::vector<PlotThread> threads)
    : PropertyCommand(
        project, std::move(threads), [](const project::Project &o) { return o.plotThreads(); },
        [](project::Project &o, std::vector<PlotThread> v) { o.setPlotThreads(std::move(v)); },
        QCoreApplication::translate("SetPlotThreadsCommand", "Edit plot threads"))
{ }

SetBeatSheetCommand::SetBeatSheetCommand(project::Project *project, BeatSheet sheet)
    : PropertyCommand(
        project, std::move(sheet), [](const project::Project &o) { return o.beatSheet(); },
        [](project::Project &o, BeatSheet v) { o.setBeatSheet(std::move(v)); },
        QCoreApplication::translate("SetBeatSheetCommand", "Edit beat sheet"))
{ }

} // namespace iw::core::plot
