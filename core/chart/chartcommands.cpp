/*
 * Edits a chart as a single undo step by exchanging complete sets of its fields. Redo snapshots
 * the current fields and applies the new set; undo applies the snapshot through the same helper.
 */
#include "core/chart/chartcommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::chart {

SetChartCommand::SetChartCommand(Chart *target, QString title, ChartKind kind, std::vector<QString> categories,
    std::vector<ChartSeries> series, QString valueAxisTitle, QString categoryAxisTitle)
    : m_chart(target),
      m_new { std::move(title), kind, std::move(categories), std::move(series), std::move(valueAxisTitle),
          std::move(categoryAxisTitle) }
{ }

void SetChartCommand::apply(Chart *chart, const Values &values)
{
    // The setters receive copies, so the set stays intact for further undo and redo.
    chart->setTitle(values.title);
    chart->setKind(values.kind);
    chart->setCategories(values.categories);
    chart->setSeries(values.series);
    chart->setValueAxisTitle(values.valueAxisTitle);
    chart->setCategoryAxisTitle(values.categoryAxisTitle);
}

void SetChartCommand::redo()
{
    // The order must match the fields of Values: swapped axis titles would still compile.
    m_old = Values { m_chart->title(), m_chart->kind(), m_chart->categories(), m_chart->series(),
        m_chart->valueAxisTitle(), m_chart->categoryAxisTitle() };
    apply(m_chart, m_new);
}

void SetChartCommand::undo()
{
    apply(m_chart, m_old);
}

QString SetChartCommand::text() const
{
    return QCoreApplication::translate("SetChartCommand", "Edit chart");
}

} // namespace iw::core::chart
