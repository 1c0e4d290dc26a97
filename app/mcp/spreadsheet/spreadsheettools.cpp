/*
 * Serves the tool calls that read, create and update a project's spreadsheets and charts. Each
 * handler takes the workspace and JSON arguments, and objects are addressed by title, which is why
 * creating or renaming to a taken title is refused. Reads return text: a Markdown table of
 * evaluated cells, or a listing of a chart's data. Changes are parsed into local values and then
 * handed over in one call with the undo stack, so an argument refused on the way leaves the
 * project as it was. Sheet readouts share evaluated values through a memo in the workspace's
 * index.
 */
#include "app/mcp/spreadsheet/spreadsheettools.h"
#include "app/index/projectindex.h"
#include "app/index/revisionmemo.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/mcpserver.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/spreadsheet/celladdress.h"
#include "app/spreadsheet/chartoperations.h"
#include "app/spreadsheet/spreadsheetoperations.h"
#include "app/workspace/workspace.h"
#include "core/chart/chart.h"
#include "core/project/project.h"
#include "core/spreadsheet/formula.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace iw::app::mcp {

using core::chart::Chart;
using core::chart::ChartKind;
using core::chart::ChartSeries;
using core::foundation::ContentId;
using core::foundation::Result;
using core::spreadsheet::CellRef;
using core::spreadsheet::Spreadsheet;
using json::jsonValueText;

namespace {

// The readout shows at most this much of a sheet and says so when it cuts.
constexpr int kSheetShownRows = 60;
// Columns A to Z, so the letters heading a readout are never more than one character.
constexpr int kSheetShownColumns = 26;
// A sheet made by a tool is at least as large as one made in the app, so
// that later cell edits have room.
constexpr int kNewSheetRows = 100;
// Again A to Z. Like the row count it is a minimum, not a limit: 30 headers still make a sheet of
// 30 columns.
constexpr int kNewSheetColumns = 26;

// One parsed entry of a "cells" object. Row and column count from zero, so B2 is row 1, column 1.
struct CellEdit
{
    int row = 0;
    int column = 0;
    // Serves only the reply text; the change itself goes by row and column.
    QString address;
    QString text;
};

// The table text of one cell: its evaluated value and, for a formula, the formula after it in code
// quotes. With 2 in A1, a cell holding =A1+1 shows 3 followed by its formula.
QString sheetValueText(const std::map<CellRef, QString> &values, const Spreadsheet &sheet, int row, int column)
{
    const auto found = values.find(CellRef { row, column });
    // A position that is absent from the evaluated map is shown as blank, not treated as an error.
    QString text = found == values.end() ? QString() : found->second;
    const QString raw = sheet.cellText(row, column);
    if (raw.startsWith(u'='))
        text += QStringLiteral(" `%1`").arg(raw);
    // Done after the formula is appended, so that both parts are covered. A bare pipe would open
    // another table column, and a line break would end the table row in the middle of the cell.
    text.replace(u'|', QStringLiteral("\\|"));
    text.replace(u'\n', u' ');
    return text;
}

// The sheet's evaluated cells, kept in the workspace's index until the
// sheet's revision moves (a revision is never handed out twice, so a kept
// result is exactly what a fresh evaluation would give).
struct EvaluatedSheets
{
    // The sheet's address alone would not identify it, since a new sheet can be allocated where a
    // deleted one was. Together with the revision the key is unambiguous.
    index::RevisionMemo<const Spreadsheet *, std::map<CellRef, QString>, 8> memo;
};

// The reference points into storage that the memo owns. The caller reads it while building one
// readout and keeps nothing of it.
const std::map<CellRef, QString> &evaluatedSheet(const workspace::Workspace &workspace, const Spreadsheet &sheet)
{
    // The evaluation is passed as a lambda so that the memo can leave it out when it already holds
    // the result for this revision.
    return workspace.index().part<EvaluatedSheets>().memo.value(
        &sheet, sheet.revision(), [&] { return core::spreadsheet::evaluateSheet(sheet); });
}

// Works with three sizes: the sheet's own, the extent its cells reach, and the part that is shown.
// In a sheet of 100 by 26 whose last filled cell is B70, the extent is 70 rows by 2 columns, 60
// rows are shown, and the last line says "first 60 of 70 populated rows and 2 of 2 columns".
QString describeSpreadsheet(const workspace::Workspace &workspace, const Spreadsheet &sheet)
{
    int rowExtent = 0;
    int columnExtent = 0;
    for (const core::spreadsheet::CellEntry &cell : sheet.cells()) {
        // Indexes count from zero, hence the + 1: a single cell in C5 is row 4, column 2 and gives
        // an extent of 5 by 3. The table always starts at A1, so blank rows and columns before
        // that cell are drawn.
        rowExtent = std::max(rowExtent, cell.row + 1);
        columnExtent = std::max(columnExtent, cell.column + 1);
    }
    // Limits the table to the sheet's own size, so an entry lying beyond it is not drawn.
    const int rows = std::min(sheet.rowCount(), rowExtent);
    const int columns = std::min(sheet.columnCount(), columnExtent);
    // A sheet without cells leaves both extents at 0. The message gives the sheet's full size,
    // which tells the reader which addresses can be set.
    if (rows <= 0 || columns <= 0) {
        return QStringLiteral("'%1' is empty (%2 rows x %3 columns).")
            .arg(sheet.title(), QString::number(sheet.rowCount()), QString::number(sheet.columnCount()));
    }
    const int shownRows = std::min(rows, kSheetShownRows);
    const int shownColumns = std::min(columns, kSheetShownColumns);
    // Fetched after the empty check, so a sheet with nothing to show is not evaluated. The whole
    // sheet is evaluated even when the table is cut, since a shown formula may read a cell that is
    // not shown.
    const std::map<CellRef, QString> &values = evaluatedSheet(workspace, sheet);

    QStringList lines;
    lines << QStringLiteral("## %1").arg(sheet.title());
    // The first column is reserved for row numbers. Header and separator must grow by the same
    // number of cells, or Markdown no longer reads the lines as a table.
    QString header = QStringLiteral("|   |");
    QString separator = QStringLiteral("| - |");
    for (int c = 0; c < shownColumns; ++c) {
        header += QStringLiteral(" %1 |").arg(core::spreadsheet::columnLetters(c));
        separator += QStringLiteral(" - |");
    }
    lines << header << separator;
    for (int r = 0; r < shownRows; ++r) {
        // Row numbers count from 1, so that letter and number together give the address
        // update_spreadsheet expects.
        QString line = QStringLiteral("| %1 |").arg(r + 1);
        for (int c = 0; c < shownColumns; ++c)
            line += QStringLiteral(" %1 |").arg(sheetValueText(values, sheet, r, c));
        lines << line;
    }
    // A cut in either direction is enough to add this line, and it then reports both.
    if (shownRows < rows || shownColumns < columns) {
        lines << QStringLiteral("Showing the first %1 of %2 populated rows and %3 "
                                "of %4 columns.")
                     .arg(QString::number(shownRows), QString::number(rows), QString::number(shownColumns),
                         QString::number(columns));
    }
    return lines.join(u'\n');
}

// The edits of a "cells" object (A1 address -> new cell text), refusing the
// first address that names no cell of the sheet.
Result<std::vector<CellEdit>> parseCellEdits(const Spreadsheet &sheet, const QJsonObject &cells)
{
    std::vector<CellEdit> edits;
    // QJsonObject keeps its keys sorted, so the edits come in key order and not in the order they
    // were written: "A10" comes before "A2". The same order shows in the reply.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const Result<CellRef> cell = spreadsheet::cellAtAddress(it.key(), sheet);
        // Returning here drops the edits collected so far. None has been applied yet, so one bad
        // address refuses the whole set.
        if (!cell)
            return cell.error();
        // The address is tidied for the reply, so " b2 " is reported as B2.
        edits.push_back({ cell->row, cell->column, it.key().trimmed().toUpper(), jsonValueText(it.value()) });
    }
    return edits;
}

McpToolResult getSpreadsheet(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("spreadsheet"));
    if (name.isEmpty())
        return toolError(QStringLiteral("get_spreadsheet needs \"spreadsheet\" (its title)."));
    // The last argument is false for a plain read; the updating handler passes true in the same
    // place.
    const auto sheetFound = resolveOwnByName<Spreadsheet>(workspace, QStringLiteral("spreadsheet"), name, false);
    if (!sheetFound)
        return toolError(sheetFound.message());
    const Spreadsheet *sheet = *sheetFound;
    return toolOk(describeSpreadsheet(workspace, *sheet));
}

// Fills a new sheet that is not yet part of the project and hands it over only when it is
// complete, so other code never meets a half-filled one.
McpToolResult createSpreadsheet(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_spreadsheet needs a non-empty \"title\"."));
    core::project::Project &project = workspace.project();
    // The null pointer means that no existing sheet is exempt from the comparison; a rename passes
    // the sheet being renamed instead.
    if (nameTaken<Spreadsheet>(workspace, title, nullptr))
        return toolError(QStringLiteral("A spreadsheet titled '%1' already exists.").arg(title));
    // toArray() gives an empty array for a missing key or a value of another type. With neither
    // headers nor rows the result is a blank sheet of the minimum size.
    const QJsonArray headers = arguments.value(QStringLiteral("headers")).toArray();
    const QJsonArray rows = arguments.value(QStringLiteral("rows")).toArray();

    // The width is that of the longest row, header included, and a row that is not an array counts
    // as one cell. Two headers with the rows [1, 2, 3] and "x" need 3 columns and, with the
    // header, 3 rows.
    qsizetype columns = headers.size();
    for (const QJsonValue &row : rows)
        columns = std::max(columns, row.isArray() ? row.toArray().size() : qsizetype(1));
    const qsizetype dataRows = rows.size() + (headers.isEmpty() ? 0 : 1);
    // Compared while the sizes are still qsizetype, before they are narrowed to int below and
    // before a sheet is created.
    if (columns > core::spreadsheet::maxColumnCount || dataRows > core::spreadsheet::maxRowCount) {
        return toolError(QStringLiteral("The data does not fit a sheet, which holds at most %1 "
                                        "rows and %2 columns.")
                             .arg(QString::number(core::spreadsheet::maxRowCount),
                                 QString::number(core::spreadsheet::maxColumnCount)));
    }

    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), title);
    // Both sizes are set before any text, so each cell written below lies inside the sheet. Data 3
    // columns wide still gets the 26 of the minimum.
    sheet->setColumnCount(std::max(int(columns), kNewSheetColumns));
    sheet->setRowCount(std::max(int(dataRows), kNewSheetRows));
    for (qsizetype i = 0; i < headers.size(); ++i)
        sheet->setCellText(0, int(i), jsonValueText(headers.at(i)).trimmed());
    // Data starts at A2 below a header row and at A1 when there is none.
    const int first = headers.isEmpty() ? 0 : 1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonValue row = rows.at(r);
        // A bare value stands for a row of one cell and goes into column A.
        if (!row.isArray()) {
            sheet->setCellText(first + int(r), 0, jsonValueText(row).trimmed());
            continue;
        }
        const QJsonArray values = row.toArray();
        // Rows may differ in length; the cells past the end of a short one are simply not set.
        for (qsizetype c = 0; c < values.size(); ++c)
            sheet->setCellText(first + int(r), int(c), jsonValueText(values.at(c)).trimmed());
    }
    // The sheet is moved into the operation and must not be used afterwards, so the reply is made
    // from the title and the arguments.
    if (const auto created = spreadsheet::createSpreadsheet(workspace.undoStack(), project, std::move(sheet)); !created)
        return toolError(created.message());
    // Counts the data rows only, without the header row.
    return toolOk(QStringLiteral("Created the spreadsheet '%1' (%2 rows).").arg(title, QString::number(rows.size())));
}

// Title and cells are both checked into local values first and then applied by one call, so a bad
// address also stops the rename that came with it.
McpToolResult updateSpreadsheet(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("spreadsheet"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_spreadsheet needs \"spreadsheet\" (its title)."));
    const auto sheetFound = resolveOwnByName<Spreadsheet>(workspace, QStringLiteral("spreadsheet"), name, true);
    if (!sheetFound)
        return toolError(sheetFound.message());
    Spreadsheet *sheet = *sheetFound;
    QStringList changes;
    // Left unset unless a rename is asked for, which lets the operation below tell "keep the
    // title" from a new one.
    std::optional<QString> newTitle;
    const QString newTitleKey = QStringLiteral("new_title");
    if (arguments.contains(newTitleKey)) {
        newTitle = stringArg(arguments, newTitleKey);
        if (newTitle->isEmpty())
            return toolError(QStringLiteral("\"new_title\" must be a non-empty title."));
        // Two sheets of one title could no longer be addressed apart.
        if (nameTaken<Spreadsheet>(workspace, *newTitle, sheet))
            return toolError(QStringLiteral("A spreadsheet titled '%1' already exists.").arg(*newTitle));
        // Only wording for the reply at this point; the sheet has not been renamed yet.
        changes << QStringLiteral("renamed to '%1'").arg(*newTitle);
    }
    std::vector<CellEdit> edits;
    const QString cellsKey = QStringLiteral("cells");
    if (arguments.contains(cellsKey)) {
        const QJsonObject cells = arguments.value(cellsKey).toObject();
        // toObject() turns a value of any other type into an empty object, so sending "cells" as a
        // string or a list gets this same explanation.
        if (cells.isEmpty()) {
            return toolError(QStringLiteral("\"cells\" must map at least one A1-style address to a value (e.g. "
                                            "{\"B2\": \"=SUM(B3:B9)\"})."));
        }
        Result<std::vector<CellEdit>> parsed = parseCellEdits(*sheet, cells);
        if (!parsed)
            return toolError(parsed.message());
        edits = std::move(*parsed);
    }
    // True only when neither key was sent, because one that is present but empty has been refused
    // above.
    if (!newTitle && edits.empty())
        return toolError(QStringLiteral("Provide \"new_title\" to rename and/or \"cells\" to set values."));
    // The operation takes plain cell entries; the edits are kept because their addresses are
    // needed for the reply.
    std::vector<core::spreadsheet::CellEntry> entries;
    for (const CellEdit &edit : edits)
        entries.push_back({ edit.row, edit.column, edit.text });
    if (const auto updated
        = spreadsheet::updateSpreadsheet(workspace.undoStack(), workspace.project(), sheet->id(), newTitle, entries);
        !updated)
        return toolError(updated.message());
    if (!edits.empty()) {
        // After every edit, so a formula reading another edited cell shows
        // the value it will have from now on.
        QStringList results;
        for (const CellEdit &edit : edits) {
            // Only formulas are reported back, since a literal shows nothing the caller did not
            // send.
            if (edit.text.startsWith(u'=')) {
                // Reads the sheet as the update left it. Setting A1 to 2 and B1 to =A1*3 in one
                // call reports "set 2 cell(s) (formulas evaluate to: B1 = 6)".
                results << QStringLiteral("%1 = %2").arg(
                    edit.address, core::spreadsheet::evaluateCell(*sheet, edit.row, edit.column));
            }
        }
        QString change = QStringLiteral("set %1 cell(s)").arg(edits.size());
        if (!results.isEmpty())
            change += QStringLiteral(" (formulas evaluate to: %1)").arg(results.join(QStringLiteral("; ")));
        changes << change;
    }
    // The title is read after the update, so a renamed sheet appears under its new name.
    return toolOk(
        QStringLiteral("Updated spreadsheet '%1': %2.").arg(sheet->title(), changes.join(QStringLiteral(", "))));
}

// Six significant digits, exponent form for very small or large values.
QString chartNumberText(double value)
{
    // For example, 0.5 stays "0.5", while 1234567 becomes "1.23457e+06" and loses its last digits
    // in the readout.
    return QString::number(value, 'g', 6);
}

// Empty categories and axis titles are left out of the listing, while missing series are stated,
// so the reader can tell a chart without data from an incomplete answer.
QString describeChart(const Chart &chart)
{
    QStringList lines;
    lines << QStringLiteral("## %1  (%2 chart)").arg(chart.title(), core::chart::chartKindName(chart.kind()));
    if (!chart.categories().empty()) {
        QStringList labels;
        for (const QString &label : chart.categories())
            labels << label;
        lines << QStringLiteral("Categories: %1").arg(labels.join(QStringLiteral(", ")));
    }
    if (chart.series().empty()) {
        lines << QStringLiteral("No data series yet.");
    } else {
        lines << QStringLiteral("Series:");
        for (const ChartSeries &series : chart.series()) {
            QStringList values;
            for (const double value : series.values)
                values << chartNumberText(value);
            // A series without a name gets a placeholder, so its line does not begin with a bare
            // colon.
            lines << QStringLiteral("- %1: %2")
                         .arg(series.name.isEmpty() ? QStringLiteral("(unnamed)") : series.name,
                             values.join(QStringLiteral(", ")));
        }
    }
    // One axis title is enough to print the line; the other then shows as a pair of empty quotes.
    if (!chart.valueAxisTitle().isEmpty() || !chart.categoryAxisTitle().isEmpty()) {
        lines
            << QStringLiteral("Axes: value '%1', category '%2'").arg(chart.valueAxisTitle(), chart.categoryAxisTitle());
    }
    return lines.join(u'\n');
}

// A value that is not an array gives an empty list. Creating accepts that as no categories,
// whereas updating checks the type first.
std::vector<QString> parseChartCategories(const QJsonValue &value)
{
    std::vector<QString> categories;
    for (const QJsonValue &element : value.toArray())
        categories.push_back(jsonValueText(element).trimmed());
    return categories;
}

// Reads a number or numeric text and gives 0 for anything else: "3.5" is 3.5, while "abc", true
// and null are 0. The element is kept as 0 and not dropped, because dropping it would move the
// later values one category to the left.
double chartValue(const QJsonValue &element)
{
    double value = 0.0;
    if (element.isString()) {
        bool ok = false;
        value = element.toString().trimmed().toDouble(&ok);
        if (!ok)
            value = 0.0;
    } else if (element.isDouble()) {
        value = element.toDouble();
    }
    return std::isfinite(value) ? value : 0.0;
}

std::vector<ChartSeries> parseChartSeries(const QJsonValue &value)
{
    std::vector<ChartSeries> series;
    // An element that is not an object reads as an empty one and still adds a series, with no
    // values, so the number of series matches the number of elements sent.
    for (const QJsonValue &element : value.toArray()) {
        const QJsonObject object = element.toObject();
        ChartSeries one;
        one.name = rawStringArg(object, QStringLiteral("name")).trimmed();
        for (const QJsonValue &number : object.value(QStringLiteral("values")).toArray())
            one.values.push_back(chartValue(number));
        series.push_back(std::move(one));
    }
    return series;
}

// The kind under "kind" when the key is present; false when it names none.
bool readChartKind(const QJsonObject &arguments, ChartKind &kind)
{
    const QString key = QStringLiteral("kind");
    // An absent key leaves the caller's preset alone: bar when creating, the chart's present kind
    // when updating. The kind is written only after the name has been recognised.
    if (!arguments.contains(key))
        return true;
    const std::optional<ChartKind> named = core::chart::chartKindFromName(stringArg(arguments, key));
    if (!named)
        return false;
    kind = *named;
    return true;
}

// Shared by creating and updating. The names are written out by hand, so a new chart kind has to
// be added here as well.
QString unknownChartKindMessage()
{
    return QStringLiteral("Unknown chart \"kind\"; use bar, line, area, or pie.");
}

McpToolResult getChart(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("chart"));
    if (name.isEmpty())
        return toolError(QStringLiteral("get_chart needs \"chart\" (its title)."));
    const auto chartFound = resolveOwnByName<Chart>(workspace, QStringLiteral("chart"), name, false);
    if (!chartFound)
        return toolError(chartFound.message());
    const Chart *chart = *chartFound;
    return toolOk(describeChart(*chart));
}

// Only the title is required. Without categories or series the chart is created empty and can be
// filled later with update_chart.
McpToolResult createChart(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("title"));
    if (title.isEmpty())
        return toolError(QStringLiteral("create_chart needs a non-empty \"title\"."));
    core::project::Project &project = workspace.project();
    if (nameTaken<Chart>(workspace, title, nullptr))
        return toolError(QStringLiteral("A chart titled '%1' already exists.").arg(title));
    ChartKind kind = ChartKind::bar;
    if (!readChartKind(arguments, kind))
        return toolError(unknownChartKindMessage());
    auto chart = std::make_unique<Chart>(ContentId::create(), title);
    chart->setKind(kind);
    // The chart does not belong to the project yet, so these setters need no undo step of their
    // own.
    chart->setCategories(parseChartCategories(arguments.value(QStringLiteral("categories"))));
    chart->setSeries(parseChartSeries(arguments.value(QStringLiteral("series"))));
    chart->setValueAxisTitle(stringArg(arguments, QStringLiteral("value_axis_title")));
    chart->setCategoryAxisTitle(stringArg(arguments, QStringLiteral("category_axis_title")));
    // Composed before the chart is handed over: std::move below gives it away, and its counts
    // could not be read through this pointer afterwards.
    const QString text = QStringLiteral("Created the %1 chart '%2' (%3 series over %4 categories).")
                             .arg(core::chart::chartKindName(kind), title, QString::number(chart->series().size()),
                                 QString::number(chart->categories().size()));
    if (const auto created = spreadsheet::createChart(workspace.undoStack(), project, std::move(chart)); !created)
        return toolError(created.message());
    return toolOk(text);
}

// Takes copies of all the chart's parts, replaces those the arguments name, and passes the full
// set to editChart. The chart itself is not touched before that call, so each refusal on the way
// leaves it unchanged.
McpToolResult updateChart(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("chart"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_chart needs \"chart\" (its title)."));
    const auto chartFound = resolveOwnByName<Chart>(workspace, QStringLiteral("chart"), name, true);
    if (!chartFound)
        return toolError(chartFound.message());
    Chart *chart = *chartFound;
    QString title = chart->title();
    ChartKind kind = chart->kind();
    std::vector<QString> categories = chart->categories();
    std::vector<ChartSeries> series = chart->series();
    QString valueAxisTitle = chart->valueAxisTitle();
    QString categoryAxisTitle = chart->categoryAxisTitle();
    if (!readChartKind(arguments, kind))
        return toolError(unknownChartKindMessage());
    // An empty new title counts as no rename and keeps the old one; update_spreadsheet refuses it
    // instead.
    const QString newTitle = stringArg(arguments, QStringLiteral("new_title"));
    if (!newTitle.isEmpty()) {
        // Two charts of one title could no longer be addressed apart.
        if (nameTaken<Chart>(workspace, newTitle, chart))
            return toolError(QStringLiteral("A chart titled '%1' already exists.").arg(newTitle));
        title = newTitle;
    }
    // A replacement of the wrong type would read as empty and wipe the
    // chart's data: refuse it instead.
    for (const QString &key : { QStringLiteral("categories"), QStringLiteral("series") }) {
        // Both keys are checked before either is parsed. An absent key passes, as it leaves that
        // part alone.
        if (arguments.contains(key) && !arguments.value(key).isArray())
            return toolError(QStringLiteral("\"%1\" must be an array; the chart was left unchanged.").arg(key));
    }
    // An empty array is let through and clears the labels; the same holds for the series below.
    if (arguments.contains(QStringLiteral("categories")))
        categories = parseChartCategories(arguments.value(QStringLiteral("categories")));
    if (arguments.contains(QStringLiteral("series")))
        series = parseChartSeries(arguments.value(QStringLiteral("series")));
    // Tested by presence and not by content, so an empty string removes the axis title while
    // leaving out the key keeps it.
    if (arguments.contains(QStringLiteral("value_axis_title")))
        valueAxisTitle = stringArg(arguments, QStringLiteral("value_axis_title"));
    if (arguments.contains(QStringLiteral("category_axis_title")))
        categoryAxisTitle = stringArg(arguments, QStringLiteral("category_axis_title"));
    // The values are matched to the members by position. The two axis titles are both strings, so
    // swapping them would compile without complaint.
    const spreadsheet::ChartValues values { title, kind, std::move(categories), std::move(series), valueAxisTitle,
        categoryAxisTitle };
    if (const auto edited = spreadsheet::editChart(workspace.undoStack(), workspace.project(), chart->id(), values);
        !edited)
        return toolError(edited.message());
    // Read from the chart after the edit, so this is the new title if there was a rename.
    return toolOk(QStringLiteral("Updated the chart '%1'.").arg(chart->title()));
}

// A row's cells. A schema cannot say "a string or a number" in the keywords
// every client compiles, so cells are declared as text; numbers are read too.
QJsonObject sheetRowItems()
{
    // Used as the item type of "rows", which makes that property an array of arrays.
    return QJsonObject { { QStringLiteral("type"), QStringLiteral("array") },
        { QStringLiteral("items"), QJsonObject { { QStringLiteral("type"), QStringLiteral("string") } } } };
}

} // namespace

// Binds the six tools to their handlers. Those that change the project also get the change log and
// a translated label. The handlers check required arguments again themselves and do not rely on
// the schema for it.
void registerSpreadsheetTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_spreadsheet"),
            QStringLiteral("Reads a spreadsheet as a Markdown table of evaluated values "
                           "(formula cells show the "
                           "formula beside the value). Very large sheets are capped honestly."),
            objectSchema(QJsonObject { { QStringLiteral("spreadsheet"),
                             stringProperty(QStringLiteral("The spreadsheet's title.")) } },
                { QStringLiteral("spreadsheet") }) },
        getSpreadsheet);
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_spreadsheet"),
            QStringLiteral("Creates a spreadsheet, optionally pre-filled with a "
                           "header row and data rows. Cell "
                           "values may be formulas (\"=SUM(B2:B9)\")."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("title"), stringProperty(QStringLiteral("The sheet title.")) },
                    { QStringLiteral("headers"), stringArrayProperty(QStringLiteral("Optional header-row labels.")) },
                    { QStringLiteral("rows"),
                        arrayProperty(QStringLiteral("Optional data rows, each an array of cell values (a "
                                                     "string, number, or \"=formula\"); "
                                                     "e.g. [[\"Alice\", 3], [\"Bob\", 5]]."),
                            sheetRowItems()) },
                },
                { QStringLiteral("title") }) },
        QCoreApplication::translate("SpreadsheetTools", "MCP: create spreadsheet"), createSpreadsheet);
    // The schema requires only the spreadsheet; that new_title or cells must come with it is
    // checked in updateSpreadsheet.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_spreadsheet"),
            QStringLiteral("Renames a spreadsheet (\"new_title\") and/or sets "
                           "individual cells by A1 address. "
                           "\"cells\" maps addresses to raw text -- a literal, a "
                           "formula starting with '=' "
                           "(evaluated by the real engine; the result is reported "
                           "back), or \"\" to clear the "
                           "cell. Provide at least one of new_title / cells."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("spreadsheet"),
                        stringProperty(QStringLiteral("The spreadsheet's current title.")) },
                    { QStringLiteral("new_title"), stringProperty(QStringLiteral("Rename the spreadsheet to this.")) },
                    { QStringLiteral("cells"),
                        objectProperty(QStringLiteral("A1 address -> new cell text (e.g. {\"B2\": "
                                                      "\"=SUM(B3:B9)\"}).")) },
                },
                { QStringLiteral("spreadsheet") }) },
        QCoreApplication::translate("SpreadsheetTools", "MCP: update spreadsheet"), updateSpreadsheet);
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_chart"),
            QStringLiteral("Reads a chart's data: its kind (bar/line/area/pie), "
                           "category labels, each named data "
                           "series' values, and axis titles."),
            objectSchema(
                QJsonObject { { QStringLiteral("chart"), stringProperty(QStringLiteral("The chart's title.")) } },
                { QStringLiteral("chart") }) },
        getChart);
    // The default of bar named in the description is set in createChart, so the two have to be
    // changed together.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("create_chart"),
            QStringLiteral("Creates a chart of tabular data. \"kind\" is bar "
                           "(default), line, area, or pie; "
                           "\"categories\" are the shared x-axis labels; \"series\" "
                           "is an array of {name, "
                           "values:[numbers]} (a pie uses the first series). Charts "
                           "embed in prose by title with "
                           "![[Chart Title]]."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("title"), stringProperty(QStringLiteral("The chart title.")) },
                    { QStringLiteral("kind"), stringProperty(QStringLiteral("bar (default), line, area, or pie.")) },
                    { QStringLiteral("categories"),
                        stringArrayProperty(QStringLiteral("The shared x-axis category labels.")) },
                    { QStringLiteral("series"),
                        objectArrayProperty(QStringLiteral("Data series: {name, values:[numbers]} objects.")) },
                    { QStringLiteral("value_axis_title"),
                        stringProperty(QStringLiteral("Optional y-axis title (ignored by a pie).")) },
                    { QStringLiteral("category_axis_title"),
                        stringProperty(QStringLiteral("Optional x-axis title (ignored by a pie).")) },
                },
                { QStringLiteral("title") }) },
        QCoreApplication::translate("SpreadsheetTools", "MCP: create chart"), createChart);
    // The same property names as for creating, but here a list replaces the old one as a whole:
    // sending one series drops the others.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_chart"),
            QStringLiteral("Sparse update of a chart: only the provided keys change. "
                           "\"new_title\" renames it; "
                           "\"kind\", \"categories\", \"series\", \"value_axis_title\", and "
                           "\"category_axis_title\" replace those parts. One undo step."),
            objectSchema(
                QJsonObject {
                    { QStringLiteral("chart"), stringProperty(QStringLiteral("The chart's title.")) },
                    { QStringLiteral("new_title"), stringProperty(QStringLiteral("Rename the chart to this.")) },
                    { QStringLiteral("kind"), stringProperty(QStringLiteral("bar, line, area, or pie.")) },
                    { QStringLiteral("categories"),
                        stringArrayProperty(QStringLiteral("Replacement x-axis category labels.")) },
                    { QStringLiteral("series"),
                        objectArrayProperty(QStringLiteral("Replacement series: {name, values:[numbers]} objects.")) },
                    { QStringLiteral("value_axis_title"), stringProperty(QStringLiteral("Replacement y-axis title.")) },
                    { QStringLiteral("category_axis_title"),
                        stringProperty(QStringLiteral("Replacement x-axis title.")) },
                },
                { QStringLiteral("chart") }) },
        QCoreApplication::translate("SpreadsheetTools", "MCP: update chart"), updateChart);
}

} // namespace iw::app::mcp
