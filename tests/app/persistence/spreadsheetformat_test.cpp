#include "app/persistence/projectfolder.h"
#include "app/persistence/spreadsheetformat.h"
#include "core/project/project.h"
#include "core/spreadsheet/formula.h"
#include "support/json.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using namespace iw::core::spreadsheet;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;

namespace {

using iw::test::parseJsonObject;

std::unique_ptr<Spreadsheet> readSpreadsheet(const char *json)
{
    return readSpreadsheetObject(ContentId::create(), parseJsonObject(json));
}

} // namespace

TEST(SpreadsheetFormat, RoundTripKeepsEverything)
{
    const ContentId id = ContentId::create();
    Spreadsheet sheet(id, QStringLiteral("Trade goods"));
    sheet.setRowCount(40);
    sheet.setColumnCount(8);
    sheet.setCellText(3, 1, QStringLiteral("=SUM(A1:A3)"));
    sheet.setCellText(0, 0, QStringLiteral("Salt"));
    sheet.setCellText(1, 0, QStringLiteral(" 5.50 "));
    CellFormat format;
    format.italic = true;
    format.fontFamily = QStringLiteral("Serif");
    format.fontPointSize = 14;
    format.textColor = QStringLiteral("#336699");
    format.backgroundColor = QStringLiteral("#ffffff");
    format.alignment = CellAlignment::center;
    format.numberFormat = CellNumberFormat::currency;
    format.decimalPlaces = 3;
    sheet.setCellFormat(3, 1, format);
    CellFormat bold;
    bold.bold = true;
    bold.underline = true;
    bold.strikeOut = true;
    sheet.setCellFormat(0, 0, bold);
    sheet.setColumnWidths({ { 0, 120 }, { 5, 44 } });
    sheet.setRowHeights({ { 2, 30 } });
    sheet.setLinkedCategoryId(CategoryId::create());

    QJsonObject json;
    writeSpreadsheetObject(json, sheet);
    // Through text, as the file would be.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    const std::unique_ptr<Spreadsheet> back = readSpreadsheetObject(id, reread);

    EXPECT_EQ(back->id(), id);
    EXPECT_EQ(back->title(), sheet.title());
    EXPECT_EQ(back->rowCount(), 40);
    EXPECT_EQ(back->columnCount(), 8);
    EXPECT_EQ(back->cells(), sheet.cells());
    EXPECT_EQ(back->formats(), sheet.formats());
    EXPECT_EQ(back->columnWidths(), sheet.columnWidths());
    EXPECT_EQ(back->rowHeights(), sheet.rowHeights());
    EXPECT_EQ(back->linkedCategoryId(), sheet.linkedCategoryId());

    EXPECT_EQ(json.value(QLatin1StringView("linkedCategoryId")).toString(), sheet.linkedCategoryId().toString());
    const QJsonObject formatJson = json.value(QLatin1StringView("formats")).toArray().at(0).toObject();
    EXPECT_EQ(formatJson.size(), 13); // eleven format keys, row and column
    EXPECT_EQ(formatJson.value(QLatin1StringView("alignment")).toString(), QStringLiteral("center"));
    EXPECT_EQ(formatJson.value(QLatin1StringView("numberFormat")).toString(), QStringLiteral("currency"));
}

TEST(SpreadsheetFormat, EmptySheetWritesEveryKey)
{
    Spreadsheet sheet(ContentId::create(), QString());
    QJsonObject json;
    writeSpreadsheetObject(json, sheet);
    const QStringList keys { "cells", "columnCount", "columnWidths", "formats", "linkedCategoryId", "rowCount",
        "rowHeights", "title" };
    EXPECT_EQ(json.keys(), keys);
    EXPECT_EQ(json.value(QLatin1StringView("linkedCategoryId")), QJsonValue(QString()));
    EXPECT_TRUE(readSpreadsheet("{\"linkedCategoryId\": \"\"}")->linkedCategoryId().isNull());
}

TEST(SpreadsheetFormat, GridCounts)
{
    const struct
    {
        const char *json;
        int rows;
        int columns;
    } cases[] = {
        { "{}", 100, 26 },
        { "{\"rowCount\": 5000000, \"columnCount\": 99999}", 1048576, 16384 },
        { "{\"rowCount\": -3, \"columnCount\": -1}", 0, 0 },
        { "{\"rowCount\": 2.5, \"columnCount\": \"7\"}", 100, 26 },
        { "{\"rowCount\": 1e12}", 100, 26 },
    };
    for (const auto &c : cases) {
        const std::unique_ptr<Spreadsheet> sheet = readSpreadsheet(c.json);
        EXPECT_EQ(sheet->rowCount(), c.rows) << c.json;
        EXPECT_EQ(sheet->columnCount(), c.columns) << c.json;
    }
}

TEST(SpreadsheetFormat, CellElements)
{
    const struct
    {
        const char *name;
        const char *json;
        std::vector<CellEntry> expected;
    } cases[] = {
        { "no position lands in A1", "{\"cells\": [{\"text\": \"x\"}]}", { { 0, 0, "x" } } },
        { "second element wins at first place",
            "{\"cells\": [{\"row\": 1, \"text\": \"a\"}, {\"row\": 2, \"text\": \"b\"}, {\"row\": 1, \"text\": "
            "\"c\"}]}",
            { { 1, 0, "c" }, { 2, 0, "b" } } },
        { "later empty text removes", "{\"cells\": [{\"row\": 1, \"text\": \"a\"}, {\"row\": 1, \"text\": \"\"}]}",
            {} },
        { "out of bounds skipped",
            "{\"cells\": [{\"row\": -1, \"text\": \"a\"}, {\"row\": 1048576, \"text\": \"b\"},"
            " {\"column\": 16384, \"text\": \"c\"}, {\"row\": 1048575, \"column\": 16383, \"text\": \"d\"}]}",
            { { 1048575, 16383, "d" } } },
        { "non-object element reads as A1 with no text", "{\"cells\": [{\"text\": \"a\"}, 7]}", {} },
        { "mistyped values take defaults",
            "{\"cells\": [{\"row\": \"3\", \"column\": 1.5, \"text\": \"x\"}, {\"row\": 2, \"text\": 5}]}",
            { { 0, 0, "x" } } },
        { "cells not an array", "{\"cells\": {\"row\": 1}}", {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(readSpreadsheet(c.json)->cells(), c.expected) << c.name;
}

TEST(SpreadsheetFormat, FormatElements)
{
    EXPECT_TRUE(readSpreadsheet("{\"formats\": [{}]}")->formats().empty());
    EXPECT_TRUE(readSpreadsheet("{\"formats\": [{\"decimalPlaces\": 4}]}")->formats().empty());
    EXPECT_TRUE(readSpreadsheet("{\"formats\": [{\"alignment\": \"Center\"}]}")->formats().empty());
    EXPECT_TRUE(readSpreadsheet("{\"formats\": [{\"row\": -2, \"bold\": true}]}")->formats().empty());

    const std::unique_ptr<Spreadsheet> sheet
        = readSpreadsheet("{\"formats\": [{\"row\": 2, \"column\": 1, \"bold\": true, \"numberFormat\": \"percent\","
                          " \"decimalPlaces\": 40, \"fontPointSize\": -9},"
                          " {\"row\": 3, \"bold\": true}, {\"row\": 3}]}");
    ASSERT_EQ(sheet->formats().size(), 1u);
    const CellFormat format = sheet->cellFormat(2, 1);
    EXPECT_TRUE(format.bold);
    EXPECT_EQ(format.numberFormat, CellNumberFormat::percent);
    EXPECT_EQ(format.decimalPlaces, 40); // not clamped
    EXPECT_EQ(format.fontPointSize, -9);
    EXPECT_EQ(format.alignment, CellAlignment::default_);
}

TEST(SpreadsheetFormat, SizesAndLink)
{
    const std::unique_ptr<Spreadsheet> sheet = readSpreadsheet(
        "{\"columnWidths\": [{\"index\": 2, \"size\": 0}, {\"index\": 1, \"size\": 50}, {\"size\": 9},"
        " {\"index\": 1, \"size\": 60}], \"rowHeights\": [{\"index\": 4, \"size\": 25}],"
        " \"linkedCategoryId\": \"{0f8fad5b-d9cb-469f-a165-70867728950e}\"}");
    EXPECT_EQ(sheet->columnWidths(), (std::map<int, int> { { 0, 9 }, { 1, 60 } }));
    EXPECT_EQ(sheet->rowHeights(), (std::map<int, int> { { 4, 25 } }));
    EXPECT_EQ(sheet->linkedCategoryId().toString(), QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_TRUE(readSpreadsheet("{\"linkedCategoryId\": \"nonsense\"}")->linkedCategoryId().isNull());
    EXPECT_TRUE(readSpreadsheet("{\"linkedCategoryId\": 12}")->linkedCategoryId().isNull());

    EXPECT_EQ(writeSizeMap({ { 3, 10 }, { 1, 20 } }),
        (QJsonArray { QJsonObject { { QLatin1StringView("index"), 1 }, { QLatin1StringView("size"), 20 } },
            QJsonObject { { QLatin1StringView("index"), 3 }, { QLatin1StringView("size"), 10 } } }));
}

TEST(SpreadsheetFormat, SurvivesSaveAndReloadOfTheProject)
{
    iw::core::project::Project project;
    const ContentId id = ContentId::create();
    auto owned = std::make_unique<Spreadsheet>(id, QStringLiteral("Caravan ledger"));
    Spreadsheet &sheet = *owned;
    sheet.setCellText(0, 0, QStringLiteral("12"));
    sheet.setCellText(1, 0, QStringLiteral("30"));
    sheet.setCellText(2, 0, QStringLiteral("=SUM(A1:A2)*2"));
    sheet.setCellText(0, 1, QStringLiteral("=CONCAT(\"total \",A3)"));
    CellFormat format;
    format.numberFormat = CellNumberFormat::percent;
    format.decimalPlaces = 1;
    sheet.setCellFormat(2, 0, format);
    sheet.setColumnWidths({ { 1, 140 } });
    sheet.setRowHeights({ { 0, 28 } });
    sheet.setLinkedCategoryId(CategoryId::create());
    sheet.setTags({ QStringLiteral("trade") });
    sheet.setLocked(true);
    project.addObject(std::move(owned));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(saveProject(project, dir.path()).ok());
    QFile file(QDir(dir.path()).filePath(QStringLiteral("objects/%1.json").arg(id.toString())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.value(QLatin1StringView("type")).toString(), QStringLiteral("spreadsheet"));
    EXPECT_EQ(stored.value(QLatin1StringView("title")).toString(), QStringLiteral("Caravan ledger"));

    auto loaded = loadProject(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    const auto *back = dynamic_cast<const Spreadsheet *>((*loaded)->object(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title(), sheet.title());
    EXPECT_EQ(back->rowCount(), sheet.rowCount());
    EXPECT_EQ(back->columnCount(), sheet.columnCount());
    EXPECT_EQ(back->cells(), sheet.cells());
    EXPECT_EQ(back->formats(), sheet.formats());
    EXPECT_EQ(back->columnWidths(), sheet.columnWidths());
    EXPECT_EQ(back->rowHeights(), sheet.rowHeights());
    EXPECT_EQ(back->linkedCategoryId(), sheet.linkedCategoryId());
    EXPECT_EQ(back->tags(), sheet.tags());
    EXPECT_TRUE(back->isLocked());
    EXPECT_EQ(evaluateSheet(*back), evaluateSheet(sheet));
    EXPECT_EQ(evaluateCell(*back, 0, 1), QStringLiteral("total 84"));
    // The reloaded project writes the very same files.
    EXPECT_EQ(projectFiles(**loaded), projectFiles(project));
}
