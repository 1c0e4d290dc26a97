#pragma once

#include "core/chart/chart.h"

#include <QtWidgets/QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace iw::desktop::chart {

// "Edit Chart": the title, kind, axis titles and data of one chart, the data
// as a grid of series (rows) by categories (columns) whose first row and
// column hold the labels. It only collects values: the caller compares the
// getters with the chart and changes the model. GUI thread only.
class ChartEditorDialog : public QDialog
{
    Q_OBJECT

public:
    ChartEditorDialog(const core::chart::Chart &chart, QWidget *parent = nullptr);

    // As typed, not trimmed.
    QString title() const;
    core::chart::ChartKind kind() const;
    QString categoryAxisTitle() const;
    QString valueAxisTitle() const;
    std::vector<QString> categories() const;
    // One value per category each: text that reads as no finite number
    // (locale-independent, a point for decimals) gives 0.
    std::vector<core::chart::ChartSeries> series() const;

    QLineEdit *titleEdit() const { return m_titleEdit; }
    QComboBox *kindCombo() const { return m_kindCombo; }
    QTableWidget *grid() const { return m_grid; }

    void addCategory();
    void removeCategory();
    void addSeries();
    void removeSeries();

private:
    QString cellText(int row, int column) const;

    QLineEdit *m_titleEdit = nullptr;
    QComboBox *m_kindCombo = nullptr;
    QLineEdit *m_categoryAxisEdit = nullptr;
    QLineEdit *m_valueAxisEdit = nullptr;
    QTableWidget *m_grid = nullptr;
};

} // namespace iw::desktop::chart
