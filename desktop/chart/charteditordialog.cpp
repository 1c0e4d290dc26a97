/*
 * Collects a chart's title, kind, axis titles and data in form fields and an editable grid. The
 * constructor copies the chart into the widgets, the four grid commands change the number of rows
 * and columns, and the getters read the widgets afresh at each call. Row 0 and column 0 of the
 * grid hold labels, so data starts at row 1, column 1, and the loops and the remove commands keep
 * to that offset. The chart is not kept after construction, and nothing is written back to it
 * here.
 */
#include "desktop/chart/charteditordialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <cmath>

namespace iw::desktop::chart {

using core::chart::ChartKind;
using core::chart::ChartSeries;

ChartEditorDialog::ChartEditorDialog(const core::chart::Chart &chart, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Edit Chart"));
    m_titleEdit = new QLineEdit(chart.title());
    m_kindCombo = new QComboBox;
    m_kindCombo->addItems({ tr("Bar"), tr("Line"), tr("Area"), tr("Pie") });
    // The enum's number serves directly as the combo index, while kind() maps indices back by
    // hand. The order of the items and both mappings must change together. A number outside 0 to 3
    // selects Bar.
    const int kind = int(chart.kind());
    m_kindCombo->setCurrentIndex(kind >= 0 && kind <= 3 ? kind : 0);
    m_categoryAxisEdit = new QLineEdit(chart.categoryAxisTitle());
    m_valueAxisEdit = new QLineEdit(chart.valueAxisTitle());
    auto *form = new QFormLayout;
    form->addRow(tr("Title:"), m_titleEdit);
    form->addRow(tr("Kind:"), m_kindCombo);
    form->addRow(tr("Category axis:"), m_categoryAxisEdit);
    form->addRow(tr("Value axis:"), m_valueAxisEdit);

    const int categories = int(chart.categories().size());
    const int series = int(chart.series().size());
    // One extra row and column for the labels: two series over three categories give a grid of 3
    // by 4, with series r in row r + 1 and category c in column c + 1.
    m_grid = new QTableWidget(series + 1, categories + 1);
    m_grid->setAccessibleName(tr("Chart data"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    auto *corner = new QTableWidgetItem(tr("Series \\ Category"));
    // Enabled alone leaves out the editable and selectable flags, so the corner text stays fixed.
    corner->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(0, 0, corner);
    for (int c = 0; c < categories; ++c)
        m_grid->setItem(0, c + 1, new QTableWidgetItem(chart.categories()[std::size_t(c)]));
    for (int r = 0; r < series; ++r) {
        const ChartSeries &one = chart.series()[std::size_t(r)];
        m_grid->setItem(r + 1, 0, new QTableWidgetItem(one.name));
        for (int c = 0; c < categories; ++c) {
            // A series shorter than the category list is filled up with zeros, as it is when the
            // chart is drawn.
            const double value = std::size_t(c) < one.values.size() ? one.values[std::size_t(c)] : 0.0;
            m_grid->setItem(r + 1, c + 1, new QTableWidgetItem(QString::number(value, 'g', 6)));
        }
    }

    auto *buttonsRow = new QHBoxLayout;
    const auto addButton = [this, buttonsRow](const QString &text, void (ChartEditorDialog::*slot)()) {
        auto *button = new QPushButton(text);
        // Push buttons in a dialog are auto-default, so Enter in a text field could press one of
        // these and alter the grid instead of confirming the dialog.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        buttonsRow->addWidget(button);
    };
    addButton(tr("Add Category"), &ChartEditorDialog::addCategory);
    addButton(tr("Remove Category"), &ChartEditorDialog::removeCategory);
    addButton(tr("Add Series"), &ChartEditorDialog::addSeries);
    addButton(tr("Remove Series"), &ChartEditorDialog::removeSeries);
    buttonsRow->addStretch();

    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The widgets were created without a parent; installing this layout on the dialog makes them
    // its children, which also settles who deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_grid);
    layout->addLayout(buttonsRow);
    layout->addWidget(box);
}

QString ChartEditorDialog::title() const
{
    return m_titleEdit->text();
}

ChartKind ChartEditorDialog::kind() const
{
    // Follows the order in which the constructor fills the combo. Index 0 and the -1 of an empty
    // selection both give bar.
    switch (m_kindCombo->currentIndex()) {
    case 1:
        return ChartKind::line;
    case 2:
        return ChartKind::area;
    case 3:
        return ChartKind::pie;
    default:
        return ChartKind::bar;
    }
}

QString ChartEditorDialog::categoryAxisTitle() const
{
    return m_categoryAxisEdit->text();
}

QString ChartEditorDialog::valueAxisTitle() const
{
    return m_valueAxisEdit->text();
}

// QTableWidget has no item for a cell that was never filled, so a null item reads as empty text.
QString ChartEditorDialog::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

std::vector<QString> ChartEditorDialog::categories() const
{
    std::vector<QString> labels;
    for (int c = 1; c < m_grid->columnCount(); ++c)
        labels.push_back(cellText(0, c));
    return labels;
}

// Walks the data rows, taking the name from column 0 and one number from each further column, so
// each series is as long as categories(). For example " 2.5 " gives 2.5, while an empty cell,
// "abc" and "1,5" give 0.
std::vector<ChartSeries> ChartEditorDialog::series() const
{
    std::vector<ChartSeries> result;
    for (int r = 1; r < m_grid->rowCount(); ++r) {
        ChartSeries one;
        one.name = cellText(r, 0);
        for (int c = 1; c < m_grid->columnCount(); ++c) {
            bool ok = false;
            const double value = cellText(r, c).trimmed().toDouble(&ok);
            one.values.push_back(ok && std::isfinite(value) ? value : 0.0);
        }
        result.push_back(std::move(one));
    }
    return result;
}

void ChartEditorDialog::addCategory()
{
    // The old column count is both the index of the new last column and, thanks to the label
    // column, its category number: with three categories there are four columns, and the new one
    // is column 4, "Category 4".
    const int column = m_grid->columnCount();
    m_grid->insertColumn(column);
    m_grid->setItem(0, column, new QTableWidgetItem(tr("Category %1").arg(column)));
    // An empty cell would read as 0 anyway; the text makes that value visible.
    for (int r = 1; r < m_grid->rowCount(); ++r)
        m_grid->setItem(r, column, new QTableWidgetItem(QStringLiteral("0")));
}

void ChartEditorDialog::removeCategory()
{
    // Without a current cell the column is -1, and 0 is the label column; both are left alone. The
    // last category may go, which leaves only the labels.
    const int column = m_grid->currentColumn();
    if (column >= 1)
        m_grid->removeColumn(column);
}

void ChartEditorDialog::addSeries()
{
    // Works as for categories: the row count before the insert is the new row's index and its
    // series number.
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    m_grid->setItem(row, 0, new QTableWidgetItem(tr("Series %1").arg(row)));
    for (int c = 1; c < m_grid->columnCount(); ++c)
        m_grid->setItem(row, c, new QTableWidgetItem(QStringLiteral("0")));
}

void ChartEditorDialog::removeSeries()
{
    // Refuses -1, no current cell, and the label row 0.
    const int row = m_grid->currentRow();
    if (row >= 1)
        m_grid->removeRow(row);
}

} // namespace iw::desktop::chart
