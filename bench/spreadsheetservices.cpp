// The spreadsheet services against their yardsticks:
// - parseDelimited on a generated 100 MB CSV (1,000,000 rows of 10 fields,
//   some quoted with separators, doubled quotes and line breaks inside)
//   next to Python's csv.reader over the same file. Both sides start from
//   the decoded text in memory and build every row; Python times its own
//   loop, ours is timed the same way around the call.
// - toDelimited of a 100,000-cell sheet, a tenth of it formulas, next to
//   evaluateSheet alone on the same sheet.
// - The table model's first paint of a 100 x 26 view of that sheet: every
//   visible cell's display, alignment and format, and the headers, from a
//   fresh model; next to evaluateSheet, which the paint must include once.
// A summary with the ratios is printed after the runs (best of each).

#include "app/spreadsheet/delimitedtext.h"
#include "app/spreadsheet/spreadsheetmodel.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/spreadsheet/formula.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace iw;
using core::foundation::ContentId;
using core::spreadsheet::CellEntry;
using core::spreadsheet::Spreadsheet;

namespace {

constexpr int kCsvRows = 1000000;
constexpr int kSheetRows = 10000; // x 10 columns = 100,000 cells

// Best time in seconds per named figure, for the summary.
std::map<std::string, double> g_best;

void record(const std::string &name, double seconds)
{
    auto [it, added] = g_best.emplace(name, seconds);
    if (!added)
        it->second = std::min(it->second, seconds);
}

template <typename F> double secondsOf(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The CSV file both readers take: about 100 MB, one row in five quoting a
// separator, one in seven a doubled quote, one in fifty a line break.
struct CsvFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.csv"));
    QString text;
    qint64 bytes = 0;

    CsvFile()
    {
        static const char *words[] = { "lantern", "harbour", "river", "stone", "gate", "whisper", "ember", "tide",
            "hollow", "crown", "thistle", "marrow" };
        std::mt19937 rng(7);
        QByteArray data;
        data.reserve(qsizetype(110) * 1024 * 1024);
        for (int row = 0; row < kCsvRows; ++row) {
            data += QByteArray::number(row);
            data += ',';
            data += words[rng() % 12];
            data += ',';
            data += QByteArray::number(double(rng() % 100000) / 100.0, 'f', 2);
            data += ',';
            if (row % 5 == 0)
                data += "\"Smith, Jo\"";
            else
                data += words[rng() % 12];
            data += ',';
            if (row % 7 == 0)
                data += "\"she said \"\"no\"\"\"";
            else
                data += QByteArray::number(rng() % 1000);
            data += ',';
            data += words[rng() % 12];
            data += words[rng() % 12];
            data += words[rng() % 12];
            data += ',';
            if (row % 50 == 0)
                data += "\"two\nlines\"";
            else
                data += QByteArray::number(rng() % 100000000);
            data += ',';
            data += words[rng() % 12];
            data += ' ';
            data += words[rng() % 12];
            data += ',';
            data += QByteArray::number(rng() % 1000000);
            data += ',';
            data += "2026-01-";
            data += QByteArray::number(10 + rng() % 18);
            data += " 12:";
            data += QByteArray::number(10 + rng() % 50);
            data += ":00";
            data += '\n';
        }
        bytes = data.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        text = QString::fromUtf8(data);
    }
};

CsvFile &csvFile()
{
    static CsvFile file;
    return file;
}

void parseDelimitedBench(benchmark::State &state)
{
    const CsvFile &file = csvFile();
    for (auto _ : state) {
        core::spreadsheet::SpreadsheetGridEdit edit;
        const double seconds = secondsOf([&] { edit = app::spreadsheet::parseDelimited(file.text, QChar(u',')); });
        state.SetIterationTime(seconds);
        record("parseDelimited", seconds);
        if (edit.rowCount != kCsvRows || edit.columnCount != 10)
            state.SkipWithError("wrong grid size");
        benchmark::DoNotOptimize(edit);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes);
    state.SetLabel(QByteArray::number(double(file.bytes) / 1e6, 'f', 1).toStdString() + " MB");
}

// Python reads the file into a string (not timed), then times building the
// list of rows with csv.reader, as ours builds its cells.
const char *kPythonReader = R"(
import csv, io, sys, time
with open(sys.argv[1], encoding='utf-8', newline='') as f:
    text = f.read()
start = time.perf_counter()
rows = list(csv.reader(io.StringIO(text)))
elapsed = time.perf_counter() - start
assert len(rows) == int(sys.argv[2]), len(rows)
print(elapsed)
)";

QString pythonPath()
{
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

void pythonCsvReaderBench(benchmark::State &state)
{
    const CsvFile &file = csvFile();
    const QString python = pythonPath();
    if (python.isEmpty()) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(
            python, { QStringLiteral("-c"), QString::fromUtf8(kPythonReader), file.path, QString::number(kCsvRows) });
        bool ok = false;
        double seconds = 0;
        if (process.waitForFinished(600000) && process.exitCode() == 0)
            seconds = process.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("python's csv reader failed");
            break;
        }
        state.SetIterationTime(seconds);
        record("python csv.reader", seconds);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes);
}

// 10 columns: A..I values (numbers, and words in every third column), J
// formulas summing or scaling the row: a tenth of the cells.
std::unique_ptr<Spreadsheet> makeSheet()
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), QStringLiteral("Bench"));
    sheet->setRowCount(kSheetRows);
    sheet->setColumnCount(26);
    std::vector<CellEntry> cells;
    cells.reserve(size_t(kSheetRows) * 10);
    for (int row = 0; row < kSheetRows; ++row) {
        for (int column = 0; column < 9; ++column) {
            if (column % 3 == 2)
                cells.push_back({ row, column, QStringLiteral("word %1, \"q\"").arg(row % 89) });
            else
                cells.push_back({ row, column, QString::number((row * 31 + column * 7) % 1000) });
        }
        const int r = row + 1;
        cells.push_back(
            { row, 9, row % 2 ? QStringLiteral("=SUM(A%1:I%1)").arg(r) : QStringLiteral("=A%1*2+B%1/4").arg(r) });
    }
    sheet->setCells(cells);
    return sheet;
}

struct SheetWorkspace
{
    app::workspace::Workspace workspace;
    Spreadsheet *sheet = nullptr;

    SheetWorkspace() { sheet = static_cast<Spreadsheet *>(workspace.project().addObject(makeSheet())); }
};

SheetWorkspace &sheetWorkspace()
{
    static SheetWorkspace fixture;
    return fixture;
}

void evaluateSheetBench(benchmark::State &state)
{
    const Spreadsheet &sheet = *sheetWorkspace().sheet;
    for (auto _ : state) {
        std::map<core::spreadsheet::CellRef, QString> display;
        const double seconds = secondsOf([&] { display = core::spreadsheet::evaluateSheet(sheet); });
        state.SetIterationTime(seconds);
        record("evaluateSheet", seconds);
        benchmark::DoNotOptimize(display);
    }
}

void toDelimitedBench(benchmark::State &state)
{
    const Spreadsheet &sheet = *sheetWorkspace().sheet;
    for (auto _ : state) {
        QString text;
        const double seconds = secondsOf([&] {
            auto result = app::spreadsheet::toDelimited(sheet, QChar(u','));
            if (result.ok())
                text = std::move(*result);
        });
        state.SetIterationTime(seconds);
        record("toDelimited", seconds);
        if (text.isEmpty())
            state.SkipWithError("export failed");
        benchmark::DoNotOptimize(text);
    }
}

// What a table view asks for when it paints 100 rows of 26 columns.
void paintView(app::spreadsheet::SpreadsheetModel &model)
{
    for (int column = 0; column < 26; ++column)
        benchmark::DoNotOptimize(model.headerData(column, Qt::Horizontal));
    for (int row = 0; row < 100; ++row) {
        benchmark::DoNotOptimize(model.headerData(row, Qt::Vertical));
        for (int column = 0; column < 26; ++column) {
            const QModelIndex index = model.index(row, column);
            benchmark::DoNotOptimize(model.data(index, Qt::DisplayRole));
            benchmark::DoNotOptimize(model.data(index, Qt::TextAlignmentRole));
            benchmark::DoNotOptimize(model.data(index, app::spreadsheet::SpreadsheetModel::CellFormatRole));
        }
    }
}

// From a fresh model: the one evaluation and the look-ups.
void firstPaintBench(benchmark::State &state)
{
    SheetWorkspace &fixture = sheetWorkspace();
    for (auto _ : state) {
        app::spreadsheet::SpreadsheetModel model;
        const double seconds = secondsOf([&] {
            model.setSpreadsheet(&fixture.workspace, fixture.sheet->id());
            paintView(model);
        });
        state.SetIterationTime(seconds);
        record("first paint 100x26", seconds);
        if (model.evaluationCount() != 1)
            state.SkipWithError("the sheet was not evaluated exactly once");
    }
}

// The same paint once the values are cached: what the paint adds to the
// evaluation, measured without the evaluation's own noise.
void repaintBench(benchmark::State &state)
{
    SheetWorkspace &fixture = sheetWorkspace();
    app::spreadsheet::SpreadsheetModel model;
    model.setSpreadsheet(&fixture.workspace, fixture.sheet->id());
    paintView(model);
    for (auto _ : state) {
        const double seconds = secondsOf([&] { paintView(model); });
        state.SetIterationTime(seconds);
        record("repaint 100x26", seconds);
    }
    if (model.evaluationCount() != 1)
        state.SkipWithError("the sheet was evaluated again");
}

void printSummary()
{
    auto figure = [](const std::string &name) {
        const auto it = g_best.find(name);
        return it == g_best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    };
    const double parse = figure("parseDelimited");
    const double python = figure("python csv.reader");
    const double evaluate = figure("evaluateSheet");
    const double write = figure("toDelimited");
    const double paint = figure("first paint 100x26");
    const double repaint = figure("repaint 100x26");
    std::printf("\nSummary (best of runs)\n");
    std::printf("  parseDelimited, 100 MB CSV:     %8.1f ms   python csv.reader: %8.1f ms   ours/python: %.2f\n",
        parse * 1e3, python * 1e3, parse / python);
    std::printf("  toDelimited, 100,000 cells:     %8.1f ms   evaluateSheet:     %8.1f ms   ratio: %.2f\n", write * 1e3,
        evaluate * 1e3, write / evaluate);
    std::printf(
        "  first paint of 100x26 view:     %8.1f ms   evaluateSheet:     %8.1f ms   beyond evaluation: %.2f ms\n",
        paint * 1e3, evaluate * 1e3, (paint - evaluate) * 1e3);
    std::printf("  paint of 100x26 view, values cached:  %6.2f ms\n", repaint * 1e3);
}

} // namespace

BENCHMARK(parseDelimitedBench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(pythonCsvReaderBench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(evaluateSheetBench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(toDelimitedBench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(firstPaintBench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(repaintBench)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
