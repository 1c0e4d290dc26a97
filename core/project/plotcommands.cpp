#include "core/project/plotcommands.h"

#include "core/project/project.h"

namespace iw::core::plot {

SetPlotThreadsCommand::SetPlotThreadsCommand(project::Project *project, std::vector<PlotThread> threads)
    : PropertyCommand(
        project, std::move(threads), [](const project::Project &o) { return o.plotThreads(); },
        [](project::Project &o, std::vector<PlotThread> v) { o.setPlotThreads(std::move(v)); },
        QStringLiteral("Edit plot threads"))
{ }

SetBeatSheetCommand::SetBeatSheetCommand(project::Project *project, BeatSheet sheet)
    : PropertyCommand(
        project, std::move(sheet), [](const project::Project &o) { return o.beatSheet(); },
        [](project::Project &o, BeatSheet v) { o.setBeatSheet(std::move(v)); }, QStringLiteral("Edit beat sheet"))
{ }

} // namespace iw::core::plot
