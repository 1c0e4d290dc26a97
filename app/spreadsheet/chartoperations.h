#pragma once

#include "core/chart/chart.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::undo {
class UndoStack;
}

// The changes of charts that the desktop's Charts panel and the chart tools
// make the same way (charts draw the numbers a writer keeps beside the
// sheets). Each operation checks its inputs and then pushes exactly one undo
// step labelled with the action and the chart's title ("Edit Chart
// “Sales”"); a refusal (an Error whose message is a sentence for the writer)
// pushes nothing, and so does an edit that would change nothing. Only the
// project's own charts are found, by id; names and AI exclusion are the
// caller's rules. Main thread only.
namespace iw::app::spreadsheet {

// Everything a chart holds besides its id.
struct ChartValues
{
    QString title;
    core::chart::ChartKind kind = core::chart::ChartKind::bar;
    std::vector<QString> categories;
    std::vector<core::chart::ChartSeries> series;
    QString valueAxisTitle;
    QString categoryAxisTitle;
};

// The chart's values as they are now.
ChartValues chartValues(const core::chart::Chart &chart);

// "New Chart “Title”": adds the chart as it is (the caller fills it).
// Refuses a blank title, a value that is not a finite number and an id the
// project already holds. Returns the chart's id.
core::foundation::Result<core::foundation::ContentId> createChart(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<core::chart::Chart> chart);

// "Edit Chart “Old title”": replaces all the chart's values. Refuses a
// missing chart, a blank title and a value that is not a finite number.
core::foundation::Result<void> editChart(core::undo::UndoStack &stack, core::project::Project &project,
    core::foundation::ContentId chart, const ChartValues &values);

} // namespace iw::app::spreadsheet
