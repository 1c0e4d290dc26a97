/*
 * Adds charts to a project and changes existing ones, each time as one named macro on the undo
 * stack. Both paths finish their checks before they touch the stack, so a refused request leaves
 * no undo step behind. An edit takes a full set of values, which a caller can get from chartValues
 * and alter, rather than a list of changes.
 */
#include "app/spreadsheet/chartoperations.h"

#include "core/chart/chartcommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <cmath>

namespace iw::app::spreadsheet {

using core::chart::Chart;
using core::chart::ChartSeries;
using core::foundation::ContentId;
using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

namespace {

// Only values that are present are looked at, so an empty series list passes, while a title of
// nothing but spaces is refused.
Result<void> checkChart(const QString &title, const std::vector<ChartSeries> &series)
{
    if (title.trimmed().isEmpty())
        return Error(ErrorCode::refused, QCoreApplication::translate("ChartOperations", "A chart needs a title."));
    for (const ChartSeries &one : series) {
        for (const double value : one.values) {
            // Neither a file nor a drawing can hold NaN or an infinity.
            if (!std::isfinite(value)) {
                return Error(ErrorCode::refused,
                    QCoreApplication::translate("ChartOperations", "Every value of a chart must be a finite number."));
            }
        }
    }
    return {};
}

// Exact comparison on purpose: any change of a value is a change.
bool sameValues(const Chart &chart, const ChartValues &values)
{
    // A field missing from this comparison would make an edit of that field alone count as no
    // change and be dropped.
    return values.title == chart.title() && values.kind == chart.kind() && values.categories == chart.categories()
        && values.series == chart.series() && values.valueAxisTitle == chart.valueAxisTitle()
        && values.categoryAxisTitle == chart.categoryAxisTitle();
}

} // namespace

ChartValues chartValues(const Chart &chart)
{
    return { chart.title(), chart.kind(), chart.categories(), chart.series(), chart.valueAxisTitle(),
        chart.categoryAxisTitle() };
}

Result<ContentId> createChart(
    core::undo::UndoStack &stack, core::project::Project &project, std::unique_ptr<Chart> chart)
{
    if (const Result<void> checked = checkChart(chart->title(), chart->series()); !checked)
        return checked.error();
    // Read now because the chart is moved into the command below, after which the pointer is null.
    const ContentId id = chart->id();
    if (project.object(id)) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ChartOperations", "The project already holds an object of that id."));
    }
    stack.beginMacro(QCoreApplication::translate("ChartOperations", "New Chart “%1”").arg(chart->title()));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(chart)));
    stack.endMacro();
    return id;
}

Result<void> editChart(
    core::undo::UndoStack &stack, core::project::Project &project, ContentId id, const ChartValues &values)
{
    Chart *chart = project.objectAs<Chart>(id);
    if (!chart)
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("ChartOperations", "The chart no longer exists."));
    if (const Result<void> checked = checkChart(values.title, values.series); !checked)
        return checked;
    // Equal values succeed without a macro, so confirming an unchanged chart adds no undo step.
    if (sameValues(*chart, values))
        return {};
    // The label uses the title from before the edit: renaming "Sales" to "Costs" is listed as Edit
    // Chart “Sales”.
    stack.beginMacro(QCoreApplication::translate("ChartOperations", "Edit Chart “%1”").arg(chart->title()));
    stack.push(std::make_unique<core::chart::SetChartCommand>(chart, values.title, values.kind, values.categories,
        values.series, values.valueAxisTitle, values.categoryAxisTitle));
    stack.endMacro();
    return {};
}

} // namespace iw::app::spreadsheet
