#include "app/persistence/spreadsheetformat.h"

#include <cmath>
#include <limits>
#include <optional>

namespace iw::app::persistence {

using core::spreadsheet::CellAlignment;
using core::spreadsheet::CellFormat;
using core::spreadsheet::CellNumberFormat;
using core::spreadsheet::Spreadsheet;

namespace {

// A JSON number without a fractional part that fits an int; anything else
// counts as absent.
std::optional<int> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

int integerOr(const QJsonObject &json, QLatin1StringView key, int fallback)
{
    return integerValue(json.value(key)).value_or(fallback);
}

QString stringOr(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

bool boolOr(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    return value.isBool() && value.toBool();
}

QJsonArray arrayOf(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    return value.isArray() ? value.toArray() : QJsonArray();
}

bool onGrid(int row, int column)
{
    return row >= 0 && row < core::spreadsheet::maxRowCount && column >= 0
        && column < core::spreadsheet::maxColumnCount;
}

} // namespace

CellFormat readCellFormat(const QJsonObject &json)
{
    CellFormat format;
    format.bold = boolOr(json, QLatin1StringView("bold"));
    format.italic = boolOr(json, QLatin1StringView("italic"));
    format.underline = boolOr(json, QLatin1StringView("underline"));
    format.strikeOut = boolOr(json, QLatin1StringView("strikeOut"));
    format.fontFamily = stringOr(json, QLatin1StringView("fontFamily"));
    format.fontPointSize = integerOr(json, QLatin1StringView("fontPointSize"), 0);
    format.textColor = stringOr(json, QLatin1StringView("textColor"));
    format.backgroundColor = stringOr(json, QLatin1StringView("backgroundColor"));
    format.alignment = core::spreadsheet::cellAlignmentFromName(
        stringOr(json, QLatin1StringView("alignment")), CellAlignment::default_);
    format.numberFormat = core::spreadsheet::cellNumberFormatFromName(
        stringOr(json, QLatin1StringView("numberFormat")), CellNumberFormat::general);
    format.decimalPlaces = integerOr(json, QLatin1StringView("decimalPlaces"), 2);
    return format;
}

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

std::map<int, int> readSizeMap(const QJsonArray &array)
{
    std::map<int, int> sizes;
    for (const QJsonValue &element : array) {
        const QJsonObject entry = element.toObject();
        sizes[integerOr(entry, QLatin1StringView("index"), 0)] = integerOr(entry, QLatin1StringView("size"), 0);
    }
    return sizes;
}

QJsonArray writeSizeMap(const std::map<int, int> &sizes)
{
    QJsonArray array;
    for (const auto &[index, size] : sizes)
        array.append(QJsonObject { { QLatin1StringView("index"), index }, { QLatin1StringView("size"), size } });
    return array;
}

std::unique_ptr<Spreadsheet> readSpreadsheetObject(core::foundation::ContentId id, const QJsonObject &json)
{
    auto sheet = std::make_unique<Spreadsheet>(id, stringOr(json, QLatin1StringView("title")));
    if (const std::optional<int> rows = integerValue(json.value(QLatin1StringView("rowCount"))))
        sheet->setRowCount(std::clamp(*rows, 0, core::spreadsheet::maxRowCount));
    if (const std::optional<int> columns = integerValue(json.value(QLatin1StringView("columnCount"))))
        sheet->setColumnCount(std::clamp(*columns, 0, core::spreadsheet::maxColumnCount));

    for (const QJsonValue &element : arrayOf(json, QLatin1StringView("cells"))) {
        const QJsonObject cell = element.toObject();
        const int row = integerOr(cell, QLatin1StringView("row"), 0);
        const int column = integerOr(cell, QLatin1StringView("column"), 0);
        if (onGrid(row, column))
            sheet->setCellText(row, column, stringOr(cell, QLatin1StringView("text")));
    }
    for (const QJsonValue &element : arrayOf(json, QLatin1StringView("formats"))) {
        const QJsonObject entry = element.toObject();
        const int row = integerOr(entry, QLatin1StringView("row"), 0);
        const int column = integerOr(entry, QLatin1StringView("column"), 0);
        if (onGrid(row, column))
            sheet->setCellFormat(row, column, readCellFormat(entry));
    }
    sheet->setColumnWidths(readSizeMap(arrayOf(json, QLatin1StringView("columnWidths"))));
    sheet->setRowHeights(readSizeMap(arrayOf(json, QLatin1StringView("rowHeights"))));
    sheet->setLinkedCategoryId(
        core::foundation::CategoryId::fromString(stringOr(json, QLatin1StringView("linkedCategoryId"))));
    return sheet;
}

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
    json.insert(QLatin1StringView("linkedCategoryId"),
        sheet.linkedCategoryId().isNull() ? QString() : sheet.linkedCategoryId().toString());
}

std::unique_ptr<core::content::ContentObject> readSpreadsheetFile(
    core::foundation::ContentId id, const QJsonObject &json)
{
    return readSpreadsheetObject(id, json);
}

void writeSpreadsheetFile(const core::content::ContentObject &object, QJsonObject &json)
{
    if (const auto *sheet = dynamic_cast<const Spreadsheet *>(&object))
        writeSpreadsheetObject(json, *sheet);
}

} // namespace iw::app::persistence
