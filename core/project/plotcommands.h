#pragma once

#include "core/plot/plotthread.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::project {
class Project;
}

namespace iw::core::plot {

// Replaces the project's whole thread list; objects keep the thread ids they
// are tagged with.
class SetPlotThreadsCommand : public undo::PropertyCommand<project::Project, std::vector<PlotThread>>
{
public:
    SetPlotThreadsCommand(project::Project *project, std::vector<PlotThread> threads);
};

// Replaces the beat sheet: template id and assignments together.
class SetBeatSheetCommand : public undo::PropertyCommand<project::Project, BeatSheet>
{
public:
    SetBeatSheetCommand(project::Project *project, BeatSheet sheet);
};

} // namespace iw::core::plot
