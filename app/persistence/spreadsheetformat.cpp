/*
 * Turns a spreadsheet into JSON and back. The readers and writers come in pairs that must agree on
 * key names and value forms, so a key changed in one has to change in the other. Reading builds a
 * new sheet from the caller's id and the JSON, replacing wrong-typed values with defaults and
 * skipping cells off the grid instead of failing. Writing adds keys to an object the caller
 * supplies. The file-level pair works on the general content type and hands over to the
 * spreadsheet pair, which uses the format and size helpers for its parts.
 */
#include "app/persistence/spreadsheetformat.h"

#include "app/json/jsonvalues.h"

#include <algorithm>
#include <optional>

namespace iw::app::persistence {

using core::spreadsheet::CellAlignment;
using core::spreadsheet::CellFormat;
using core::spreadsheet::CellNumberFormat;
using core::spreadsheet::Spreadsheet;

namespace {

// Positions count from 0, so the last valid row is maxRowCount - 1 and a row equal to maxRowCount
// is refused. The test is against the largest grid, not the sheet's own row and column counts.
bool onGrid(int row, int column)
{
    return row >= 0 && row < core::spreadsheet::maxRowCount && column >= 0
        && column < core::spreadsheet::maxColumnCount;
}

} // namespace

// A key that is missing or of the wrong JSON type does not stop the read: flags become false and
// texts empty. The result is therefore always a complete format.
CellFormat readCellFormat(const QJsonObject &json)
{
    CellFormat format;
    format.bold = json.value(QLatin1StringView("bold")).toBool(false);
    format.italic = json.value(QLatin1StringView("italic")).toBool(false);
    format.underline = json.value(QLatin1StringView("underline")).toBool(false);
    format.strikeOut = json.value(QLatin1StringView("strikeOut")).toBool(false);
    format.fontFamily = json.value(QLatin1StringView("fontFamily")).toString();
    format.fontPointSize = json::intOr(json.value(QLatin1StringView("fontPointSize")), 0);
    format.textColor = json.value(QLatin1StringView("textColor")).toString();
    format.backgroundColor = json.value(QLatin1StringView("backgroundColor")).toString();
    // The alignment is stored by name, not by enum number, so reordering the enum leaves saved
    // files readable, while renaming a value does not.
    format.alignment = core::spreadsheet::cellAlignmentFromName(
        json.value(QLatin1StringView("alignment")).toString(), CellAlignment::default_);
    format.numberFormat = core::spreadsheet::cellNumberFormatFromName(
        json.value(QLatin1StringView("numberFormat")).toString(), CellNumberFormat::general);
    // The fallback here is 2, unlike the 0 used for the font size.
    format.decimalPlaces = json::intOr(json.value(QLatin1StringView("decimalPlaces")), 2);
    return format;
}

// Inserts into the given object instead of making its own, so that the format's keys can lie
// beside others such as "row" and "column". Every key is written, defaults included; a new key
// must not clash with those two.
void writeCellFormat(QJsonObject &json, const CellFormat &format)
{
    json.insert(QLatin1StringView("bold"), format.bold);
    json.insert(QLatin1StringView("italic"), format.italic);
    json.insert(QLatin1StringView("underline"), format.underline);
    json.insert(QLatin1StringView("strikeOut"), format.strikeOut);
    json.insert(QLatin1StringView("fontFamily"), format.fontFamily);
    json.insert(QLatin1StringView("fontPointSize"), format.fontPointSize);
    json.insert(QLatin1StringView("textColor"), format.textColor);
    json.insert(QLatin1StringView("backgroundColor"), format.backgroundColor);
    json.insert(QLatin1StringView("alignment"), core::spreadsheet::cellAlignmentName(format.alignment));
    json.insert(QLatin1StringView("numberFormat"), core::spreadsheet::cellNumberFormatName(format.numberFormat));
    json.insert(QLatin1StringView("decimalPlaces"), format.decimalPlaces);
}

// When an index occurs twice, the later entry wins: sizes 80 and then 120 for index 3 leave 120.
std::map<int, int> readSizeMap(const QJsonArray &array)
{
    std::map<int, int> sizes;
    for (const QJsonValue &element : array) {
        const QJsonObject entry = element.toObject();
        sizes[json::intOr(entry.value(QLatin1StringView("index")), 0)]
            = json::intOr(entry.value(QLatin1StringView("size")), 0);
    }
    return sizes;
}

// The map is walked in ascending index order, so equal maps give equal arrays.
QJsonArray writeSizeMap(const std::map<int, int> &sizes)
{
    QJsonArray array;
    for (const auto &[index, size] : sizes)
        array.append(QJsonObject { { QLatin1StringView("index"), index }, { QLatin1StringView("size"), size } });
    return array;
}

// The id comes from the caller alone; none is looked for in the JSON.
std::unique_ptr<Spreadsheet> readSpreadsheetObject(core::foundation::ContentId id, const QJsonObject &json)
{
    auto sheet = std::make_unique<Spreadsheet>(id, json.value(QLatin1StringView("title")).toString());
    // A count that cannot be read leaves the one the sheet was constructed with; one out of range
    // is clamped, so -5 becomes 0.
    if (const std::optional<int> rows = json::intValue(json.value(QLatin1StringView("rowCount"))))
        sheet->setRowCount(std::clamp(*rows, 0, core::spreadsheet::maxRowCount));
    if (const std::optional<int> columns = json::intValue(json.value(QLatin1StringView("columnCount"))))
        sheet->setColumnCount(std::clamp(*columns, 0, core::spreadsheet::maxColumnCount));

    for (const QJsonValue &element : json.value(QLatin1StringView("cells")).toArray()) {
        const QJsonObject cell = element.toObject();
        const int row = json::intOr(cell.value(QLatin1StringView("row")), 0);
        const int column = json::intOr(cell.value(QLatin1StringView("column")), 0);
        if (onGrid(row, column))
            sheet->setCellText(row, column, cell.value(QLatin1StringView("text")).toString());
    }
    for (const QJsonValue &element : json.value(QLatin1StringView("formats")).toArray()) {
        const QJsonObject entry = element.toObject();
        const int row = json::intOr(entry.value(QLatin1StringView("row")), 0);
        const int column = json::intOr(entry.value(QLatin1StringView("column")), 0);
        // The entry itself is passed on, since the format's keys lie in the same object as its
        // position.
        if (onGrid(row, column))
            sheet->setCellFormat(row, column, readCellFormat(entry));
    }
    sheet->setColumnWidths(readSizeMap(json.value(QLatin1StringView("columnWidths")).toArray()));
    sheet->setRowHeights(readSizeMap(json.value(QLatin1StringView("rowHeights")).toArray()));
    sheet->setLinkedCategoryId(
        json::parseId<core::foundation::CategoryId>(json.value(QLatin1StringView("linkedCategoryId"))));
    return sheet;
}

// Only cells and formats the sheet lists are written, each with its own position, so the arrays
// need not cover the whole grid.
void writeSpreadsheetObject(QJsonObject &json, const Spreadsheet &sheet)
{
    json.insert(QLatin1StringView("title"), sheet.title());
    json.insert(QLatin1StringView("rowCount"), sheet.rowCount());
    json.insert(QLatin1StringView("columnCount"), sheet.columnCount());

    QJsonArray cells;
    for (const core::spreadsheet::CellEntry &cell : sheet.cells()) {
        cells.append(QJsonObject { { QLatin1StringView("row"), cell.row }, { QLatin1StringView("column"), cell.column },
            { QLatin1StringView("text"), cell.text } });
    }
    json.insert(QLatin1StringView("cells"), cells);

    QJsonArray formats;
    for (const core::spreadsheet::FormatEntry &entry : sheet.formats()) {
        QJsonObject format { { QLatin1StringView("row"), entry.row }, { QLatin1StringView("column"), entry.column } };
        writeCellFormat(format, entry.format);
        formats.append(format);
    }
    json.insert(QLatin1StringView("formats"), formats);

    json.insert(QLatin1StringView("columnWidths"), writeSizeMap(sheet.columnWidths()));
    json.insert(QLatin1StringView("rowHeights"), writeSizeMap(sheet.rowHeights()));
    json.insert(QLatin1StringView("linkedCategoryId"), json::idText(sheet.linkedCategoryId()));
}

std::unique_ptr<core::content::ContentObject> readSpreadsheetFile(
    core::foundation::ContentId id, const QJsonObject &json)
{
    return readSpreadsheetObject(id, json);
}

void writeSpreadsheetFile(const core::content::ContentObject &object, QJsonObject &json)
{
    // The pointer form of dynamic_cast gives null for another kind of content, and the JSON is
    // then left untouched.
    if (const auto *sheet = dynamic_cast<const Spreadsheet *>(&object))
        writeSpreadsheetObject(json, *sheet);
}

} // namespace iw::app::persistence
