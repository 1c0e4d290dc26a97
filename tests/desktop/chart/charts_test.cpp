/*
 * Checks charts on their way from the stored record to the drawn picture, and from the editor back
 * into the record. The building tests make a record, have it built as a Qt Charts object or an
 * image, and read back what was drawn. The editor test works on the dialog's grid without running
 * it modally. The panel tests open the same dialog through the panel's commands, so each answer
 * has to be set before the command that asks for it, and the undo stack shows whether a change was
 * taken.
 */
#include "desktop/chart/chartbuilder.h"
#include "desktop/chart/charteditordialog.h"
#include "desktop/chart/chartspanel.h"

#include "core/chart/chart.h"
#include "core/undo/undostack.h"
#include "support/inputanswers.h"
#include "support/manuscriptproject.h"
#include "support/modalanswers.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace iw::desktop::chart {
namespace {

using core::chart::Chart;
using core::chart::ChartKind;
using core::chart::ChartSeries;

// The chart and axis titles are fixed, so the tests can look for the same three texts in whatever
// is built. Only kind, categories and series differ.
std::unique_ptr<Chart> makeChart(ChartKind kind, std::vector<QString> categories, std::vector<ChartSeries> series)
{
    auto chart = std::make_unique<Chart>(core::foundation::ContentId::create(), QStringLiteral("Deaths by act"));
    chart->setKind(kind);
    chart->setCategories(std::move(categories));
    chart->setSeries(std::move(series));
    chart->setValueAxisTitle(QStringLiteral("Count"));
    chart->setCategoryAxisTitle(QStringLiteral("Act"));
    return chart;
}

// What a built chart holds, read back from the Qt Charts objects.
struct Drawn
{
    // The cases below fill this struct by position, so the order of the fields must stay as it is
    // or the table must change with it.
    QString seriesType;
    int seriesCount = 0;
    // One list for each bar set, for each line or area, and a single one for a pie.
    std::vector<std::vector<double>> values;
    bool legend = false;
    bool axes = false;
};

// Bars are the special case: all sets sit in one Qt series, so two stored series give a series
// count of 1 but two value lists. Two areas give a count of 2. A series of another type is counted
// but leaves no type and no values.
Drawn readBack(QChart *chart)
{
    Drawn drawn;
    drawn.seriesCount = int(chart->series().size());
    drawn.legend = chart->legend()->isVisible();
    drawn.axes = !chart->axes().isEmpty();
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(series)) {
            drawn.seriesType = QStringLiteral("bar");
            for (QBarSet *set : bars->barSets()) {
                std::vector<double> values;
                for (int i = 0; i < set->count(); ++i)
                    values.push_back(set->at(i));
                drawn.values.push_back(values);
            }
        } else if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            drawn.seriesType = QStringLiteral("pie");
            std::vector<double> values;
            for (QPieSlice *slice : pie->slices())
                values.push_back(slice->value());
            drawn.values.push_back(values);
        } else if (auto *area = qobject_cast<QAreaSeries *>(series)) {
            drawn.seriesType = QStringLiteral("area");
            std::vector<double> values;
            // The values are the heights of the area's upper line.
            for (const QPointF &point : area->upperSeries()->points())
                values.push_back(point.y());
            drawn.values.push_back(values);
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            drawn.seriesType = QStringLiteral("line");
            std::vector<double> values;
            for (const QPointF &point : line->points())
                values.push_back(point.y());
            drawn.values.push_back(values);
        }
    }
    return drawn;
}

// The number of categories decides how many values are drawn. With four categories the values 1, 2
// become 1, 2, 0, 0, and 5, 6, 7, 8, 9 lose the 9.
TEST(ChartBuilding, SeriesAxesAndLegendFollowTheRecord)
{
    const std::vector<QString> four
        = { QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV") };
    const ChartSeries shortSeries { QStringLiteral("Heroes"), { 1, 2 } };
    const ChartSeries longSeries { QStringLiteral("Villains"), { 5, 6, 7, 8, 9 } };
    struct Case
    {
        const char *name;
        ChartKind kind;
        std::vector<QString> categories;
        std::vector<ChartSeries> series;
        Drawn expected;
    };
    // The legend is expected for two drawn series and for a pie, but not for a single bar or line
    // series. The kind made from 9 matches no named kind and must fall back to bars. Without
    // categories the series is still there, with an empty value list.
    const std::vector<Case> cases = {
        { "bar, one short series", ChartKind::bar, four, { shortSeries },
            { "bar", 1, { { 1, 2, 0, 0 } }, false, true } },
        { "bar, two series, extra value dropped", ChartKind::bar, four, { shortSeries, longSeries },
            { "bar", 1, { { 1, 2, 0, 0 }, { 5, 6, 7, 8 } }, true, true } },
        { "line", ChartKind::line, four, { longSeries }, { "line", 1, { { 5, 6, 7, 8 } }, false, true } },
        { "area, two series", ChartKind::area, four, { shortSeries, longSeries },
            { "area", 2, { { 1, 2, 0, 0 }, { 5, 6, 7, 8 } }, true, true } },
        { "pie shows the first series only, legend always", ChartKind::pie, four, { longSeries, shortSeries },
            { "pie", 1, { { 5, 6, 7, 8 } }, true, false } },
        { "unknown kind draws bars", ChartKind(9), four, { shortSeries },
            { "bar", 1, { { 1, 2, 0, 0 } }, false, true } },
        { "no categories", ChartKind::line, {}, { shortSeries }, { "line", 1, { {} }, false, true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Chart> record = makeChart(c.kind, c.categories, c.series);
        // buildChart hands over a plain pointer, and the test takes ownership of it here.
        std::unique_ptr<QChart> chart(buildChart(*record));
        const Drawn drawn = readBack(chart.get());
        EXPECT_EQ(chart->title(), QStringLiteral("Deaths by act"));
        EXPECT_EQ(drawn.seriesType, c.expected.seriesType);
        EXPECT_EQ(drawn.seriesCount, c.expected.seriesCount);
        EXPECT_EQ(drawn.values, c.expected.values);
        EXPECT_EQ(drawn.legend, c.expected.legend);
        EXPECT_EQ(drawn.axes, c.expected.axes);
        // A pie has no axes, so titles and labels are looked at only for the other kinds.
        if (c.expected.axes) {
            const auto categoryAxes = chart->axes(Qt::Horizontal);
            ASSERT_EQ(categoryAxes.size(), 1);
            auto *axis = qobject_cast<QBarCategoryAxis *>(categoryAxes.front());
            ASSERT_NE(axis, nullptr);
            // Compared with the labels that categoryLabels gives for the record and not with the
            // raw category list.
            EXPECT_EQ(axis->categories(), categoryLabels(*record));
            EXPECT_EQ(axis->titleText(), QStringLiteral("Act"));
            EXPECT_EQ(chart->axes(Qt::Vertical).front()->titleText(), QStringLiteral("Count"));
        }
    }
}

// The first and the last pixel of the 640 by 400 image, (0, 0) and (639, 399), must both be white,
// so the background reaches the corners.
TEST(ChartBuilding, ImageHasTheSizeAndAWhiteBackground)
{
    const std::unique_ptr<Chart> record
        = makeChart(ChartKind::bar, { QStringLiteral("A") }, { ChartSeries { QStringLiteral("S"), { 3 } } });
    const QImage image = renderChartImage(*record, 640, 400);
    EXPECT_EQ(image.size(), QSize(640, 400));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(639, 399), QColor(Qt::white));
}

// Row 0 of the grid holds the category names and column 0 the series names; values start at cell
// (1, 1). An empty chart therefore has one cell, the corner, which cannot be edited.
TEST(ChartEditor, ReadsTheGridBack)
{
    const std::unique_ptr<Chart> empty = makeChart(ChartKind::bar, {}, {});
    ChartEditorDialog dialog(*empty);
    QTableWidget *grid = dialog.grid();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->columnCount(), 1);
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    dialog.addSeries();
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Series 1"));
    dialog.addCategory();
    dialog.addCategory();
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Category 2"));
    // The series was there before the categories, so its row had to be filled with zeros as the
    // columns were added.
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("0"));
    // Column 0 holds names and is no category, so removing from there must leave the grid at its 3
    // columns.
    grid->setCurrentCell(1, 0);
    dialog.removeCategory();
    EXPECT_EQ(grid->columnCount(), 3);

    struct Typed
    {
        const char *text;
        double value;
    };
    // Text that is no number counts as 0, and so do a decimal comma and the words for infinity and
    // not-a-number. Spaces around a number are ignored, and an exponent is read: 1e3 gives 1000.
    const Typed typed[]
        = { { "letters", 0 }, { "2,5", 0 }, { "inf", 0 }, { "nan", 0 }, { " 2.5 ", 2.5 }, { "1e3", 1000 } };
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.text);
        grid->item(1, 1)->setText(QString::fromUtf8(t.text));
        const std::vector<ChartSeries> series = dialog.series();
        ASSERT_EQ(series.size(), 1u);
        // One value for each of the two categories. The second cell is never typed into; only the
        // first changes from round to round.
        ASSERT_EQ(series[0].values.size(), 2u);
        EXPECT_EQ(series[0].values[0], t.value);
    }
    // The fourth entry of the kind list is the pie.
    dialog.kindCombo()->setCurrentIndex(3);
    EXPECT_EQ(dialog.kind(), ChartKind::pie);
    EXPECT_EQ(
        dialog.categories(), (std::vector<QString> { QStringLiteral("Category 1"), QStringLiteral("Category 2") }));

    const std::unique_ptr<Chart> big
        = makeChart(ChartKind::line, { QStringLiteral("A") }, { ChartSeries { QStringLiteral("S"), { 1234567 } } });
    ChartEditorDialog shown(*big);
    // The cell shows six significant digits, so 1234567 appears as 1.23457e+06.
    EXPECT_EQ(shown.grid()->item(1, 1)->text(), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(shown.kind(), ChartKind::line);
}

// Must be called before the panel command that opens the editor, because the answer runs while the
// dialog is open.
void whenEditorOpens(std::function<void(ChartEditorDialog *)> answer)
{
    test::whenModalOpens<ChartEditorDialog>(std::move(answer));
}

class ChartsPanelTest : public ::testing::Test
{
protected:
    ~ChartsPanelTest() override { test::stopModalAnswers(); }

    // Declared before the panel, so the panel is destroyed while its project still exists.
    test::ManuscriptProject manuscript;
    ChartsPanel panel;
};

TEST_F(ChartsPanelTest, ListsByTitleAndEditsThroughTheDialogInOneStep)
{
    panel.setWorkspace(manuscript.workspace.get());
    // Page 1 is expected in both stacks while the project has no chart. The view turns to page 0
    // once a chart is selected.
    EXPECT_EQ(panel.listPages()->currentIndex(), 1);
    EXPECT_EQ(panel.viewPages()->currentIndex(), 1);

    // A name made only of spaces counts as no name, so no chart is made and no step is pushed.
    test::answerTextInput(QStringLiteral("   "));
    panel.newChart();
    EXPECT_EQ(manuscript.stack().undoCount(), 0);

    // A named chart is selected and its editor opens at once.
    test::answerTextInput(QStringLiteral(" Beta "), nullptr);
    whenEditorOpens([](ChartEditorDialog *dialog) {
        dialog->addSeries();
        dialog->addCategory();
        // The cell exists only after both calls above: the series adds row 1 and the category adds
        // column 1 to a grid that began as a single cell.
        dialog->grid()->item(1, 1)->setText(QStringLiteral("4"));
        dialog->accept();
    });
    panel.newChart();
    ASSERT_EQ(panel.chartList()->count(), 1);
    // The name was typed with a space on either side and is stored without them.
    EXPECT_EQ(panel.chartList()->item(0)->text(), QStringLiteral("Beta"));
    // Named and filled in the editor, the chart comes in as one step.
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
    EXPECT_EQ(manuscript.stack().undoText(), QStringLiteral("New Chart “Beta”"));
    EXPECT_EQ(panel.viewPages()->currentIndex(), 0);
    ASSERT_NE(panel.chartView(), nullptr);

    // This chart goes straight into the project, so it adds no step, and the panel lists it only
    // after the refresh is asked for.
    auto alpha = makeChart(ChartKind::bar, {}, {});
    alpha->setTitle(QStringLiteral("Alpha"));
    manuscript.project().addObject(std::move(alpha));
    panel.refresh();
    EXPECT_EQ(panel.chartList()->item(0)->text(), QStringLiteral("Alpha"));
    // Alpha sorts before Beta and pushes it from row 0 to row 1. The selection has to follow the
    // chart and not stay on the row.
    EXPECT_EQ(panel.chartList()->currentItem()->text(), QStringLiteral("Beta"));

    // Accepting unchanged, or with the title cleared, pushes nothing.
    whenEditorOpens([](ChartEditorDialog *dialog) {
        dialog->titleEdit()->clear();
        dialog->accept();
    });
    panel.editChart();
    // Still the one step from making Beta, so the cleared title was not taken over as a change.
    EXPECT_EQ(manuscript.stack().undoCount(), 1);
}

} // namespace
} // namespace iw::desktop::chart
