// evaluateSheet on sheets where a fifth of the cells are formulas: half of
// them one long chain, half SUM or AVERAGE over a 1,000-cell column. The
// cost should grow linearly with the number of cells.

#include "core/spreadsheet/spreadsheet.h"
#include "core/spreadsheet/formula.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace iw::core::spreadsheet;

namespace {

constexpr int rowsPerColumn = 1000;

std::unique_ptr<Spreadsheet> makeSheet(int cellCount)
{
    auto sheet = std::make_unique<Spreadsheet>(iw::core::foundation::ContentId::create(), QStringLiteral("Bench"));
    const int formulaCount = cellCount / 5;
    const int numberCount = cellCount - formulaCount;
    const int numberColumns = numberCount / rowsPerColumn;
    std::vector<CellEntry> cells;
    cells.reserve(size_t(cellCount));

    // Formulas live in the two columns after the numbers: the chain in the
    // first (stored last link first, so the first search walks all of it),
    // the aggregates in the second.
    const int chainColumn = numberColumns;
    const int aggregateColumn = numberColumns + 1;
    const QString chainLetters = columnLetters(chainColumn);
    const int chainLength = formulaCount / 2;
    for (int row = chainLength - 1; row >= 0; --row) {
        const QString text = row == 0 ? QStringLiteral("=A1+1") : QStringLiteral("=%1%2+1").arg(chainLetters).arg(row);
        cells.push_back({ row, chainColumn, text });
    }
    for (int i = 0; i < formulaCount - chainLength; ++i) {
        const QString letters = columnLetters(i % numberColumns);
        const QString function = i % 2 ? QStringLiteral("AVERAGE") : QStringLiteral("SUM");
        cells.push_back(
            { i, aggregateColumn, QStringLiteral("=%1(%2%3:%2%4)").arg(function, letters).arg(1).arg(rowsPerColumn) });
    }
    for (int i = 0; i < numberCount; ++i)
        cells.push_back({ i % rowsPerColumn, i / rowsPerColumn, QString::number(i % 97) });
    sheet->setCells(cells);
    return sheet;
}

void evaluateSheetBench(benchmark::State &state)
{
    const std::unique_ptr<Spreadsheet> sheet = makeSheet(int(state.range(0)));
    for (auto _ : state) {
        std::map<CellRef, QString> display = evaluateSheet(*sheet);
        benchmark::DoNotOptimize(display);
    }
    state.counters["cells"] = double(sheet->cells().size());
}

} // namespace

BENCHMARK(evaluateSheetBench)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
