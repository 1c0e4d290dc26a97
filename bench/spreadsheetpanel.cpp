// The spreadsheet panel on large sheets.
// - Scrolling a 100,000-cell sheet (1,000 rows x 100 columns, a fifth of the
//   cells formulas): one frame is a scroll by a page and a paint of the grid
//   into an image of a 1600 x 900 panel; goal: p99 under 16 ms (counter
//   p99_ms).
// - Editing the one cell that 10,000 formulas depend on: through the panel
//   (the model's edit, its undo command, and the evaluation the grid's next
//   paint asks for) next to the formula engine alone (the same change and one
//   evaluation of the same sheet); goal: the panel at most 1.2 times the
//   engine. Both run on the calling thread with the same inputs.

#include "desktop/spreadsheet/spreadsheetpanel.h"
#include "app/spreadsheet/spreadsheetmodel.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/spreadsheet.h"

#include "desktopbench.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <memory>
#include <vector>

using namespace iw;
using core::spreadsheet::CellEntry;
using core::spreadsheet::Spreadsheet;

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 100;
constexpr int kDependants = 10000;

std::unique_ptr<Spreadsheet> largeSheet()
{
    auto sheet = std::make_unique<Spreadsheet>(core::foundation::ContentId::create(), QStringLiteral("Large"));
    sheet->setRowCount(kRows);
    sheet->setColumnCount(kColumns);
    std::vector<CellEntry> cells;
    cells.reserve(std::size_t(kRows) * kColumns);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QString text = column % 5 == 4
                ? QStringLiteral("=%1%2*2").arg(core::spreadsheet::columnLetters(column - 1)).arg(row + 1)
                : QString::number(row * kColumns + column);
            cells.push_back({ row, column, text });
        }
    }
    sheet->setCells(cells);
    return sheet;
}

// A1 and 10,000 formulas in column B that read it.
std::vector<CellEntry> dependantCells()
{
    std::vector<CellEntry> cells { { 0, 0, QStringLiteral("1") } };
    for (int row = 0; row < kDependants; ++row)
        cells.push_back({ row, 1, QStringLiteral("=A1+%1").arg(row) });
    return cells;
}

void BM_SheetScrollFrame(benchmark::State &state)
{
    app::workspace::Workspace workspace;
    const core::foundation::ContentId id = workspace.project().addObject(largeSheet())->id();
    desktop::spreadsheet::SpreadsheetPanel panel;
    panel.resize(1600, 900);
    panel.setWorkspace(&workspace);
    panel.selectSpreadsheet(id);
    panel.show();
    QCoreApplication::processEvents();
    QTableView *grid = panel.grid();
    QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = grid->verticalScrollBar();
    // The first paint evaluates the sheet: that is the load, not a scroll.
    {
        QPainter painter(&image);
        grid->viewport()->render(&painter);
    }
    std::vector<double> frames;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        QPainter painter(&image);
        grid->viewport()->render(&painter);
        painter.end();
        frames.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty())
        state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
BENCHMARK(BM_SheetScrollFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_EditWithDependants_Panel(benchmark::State &state)
{
    app::workspace::Workspace workspace;
    auto sheet = std::make_unique<Spreadsheet>(core::foundation::ContentId::create(), QStringLiteral("Fan-out"));
    sheet->setRowCount(kDependants);
    sheet->setCells(dependantCells());
    const core::foundation::ContentId id = workspace.project().addObject(std::move(sheet))->id();
    desktop::spreadsheet::SpreadsheetPanel panel;
    panel.setWorkspace(&workspace);
    panel.selectSpreadsheet(id);
    app::spreadsheet::SpreadsheetModel *model = panel.model();
    const QModelIndex input = model->index(0, 0);
    const QModelIndex last = model->index(kDependants - 1, 1);
    model->data(last);
    int value = 1;
    for (auto _ : state) {
        model->setData(input, QString::number(++value));
        benchmark::DoNotOptimize(model->data(last));
    }
    if (model->data(last).toString() != QString::number(value + kDependants - 1))
        state.SkipWithError("the dependants were not recalculated");
}
BENCHMARK(BM_EditWithDependants_Panel)->Unit(benchmark::kMillisecond);

void BM_EditWithDependants_Engine(benchmark::State &state)
{
    Spreadsheet sheet(core::foundation::ContentId::create(), QStringLiteral("Fan-out"));
    sheet.setRowCount(kDependants);
    sheet.setCells(dependantCells());
    int value = 1;
    for (auto _ : state) {
        sheet.setCellText(0, 0, QString::number(++value));
        benchmark::DoNotOptimize(core::spreadsheet::evaluateSheet(sheet));
    }
}
BENCHMARK(BM_EditWithDependants_Engine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return iw::bench::runDesktopBenchmarks(argc, argv);
}
