#pragma once

#include "core/chart/chart.h"
#include "core/undo/command.h"

#include <vector>

namespace iw::core::chart {

// Replaces all six editable fields of a chart as one step. Its label is the
// one model label that goes through the translation catalogue.
class SetChartCommand : public undo::Command
{
public:
    SetChartCommand(Chart *target, QString title, ChartKind kind, std::vector<QString> categories,
        std::vector<ChartSeries> series, QString valueAxisTitle, QString categoryAxisTitle);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    struct Values
    {
        QString title;
        ChartKind kind = ChartKind::bar;
        std::vector<QString> categories;
        std::vector<ChartSeries> series;
        QString valueAxisTitle;
        QString categoryAxisTitle;
    };

    static void apply(Chart *chart, const Values &values);

    Chart *m_chart;
    Values m_new;
    Values m_old;
};

} // namespace iw::core::chart
