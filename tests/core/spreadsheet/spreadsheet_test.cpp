#include "core/spreadsheet/spreadsheet.h"
#include "core/spreadsheet/spreadsheetcommands.h"

#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::core::spreadsheet;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;

namespace {

std::vector<QString> texts(const Spreadsheet &sheet)
{
    std::vector<QString> result;
    for (const CellEntry &cell : sheet.cells())
        result.push_back(cell.text);
    return result;
}

CellFormat boldCellFormat()
{
    CellFormat format;
    format.bold = true;
    return format;
}

} // namespace

TEST(Spreadsheet, NewSheetDefaults)
{
    const ContentId id = ContentId::create();
    Spreadsheet sheet(id, QStringLiteral("Prices"));
    EXPECT_EQ(sheet.id(), id);
    EXPECT_EQ(sheet.kind(), iw::core::content::ObjectKind::spreadsheet);
    EXPECT_EQ(sheet.title(), QStringLiteral("Prices"));
    EXPECT_EQ(sheet.rowCount(), 100);
    EXPECT_EQ(sheet.columnCount(), 26);
    EXPECT_TRUE(sheet.cells().empty());
    EXPECT_TRUE(sheet.formats().empty());
    EXPECT_TRUE(sheet.linkedCategoryId().isNull());
    EXPECT_TRUE(sheet.cellText(0, 0).isEmpty());
    EXPECT_EQ(sheet.cellFormat(3, 3), CellFormat());

    Spreadsheet later(ContentId::create(), QString());
    EXPECT_GT(later.revision(), sheet.revision());
}

TEST(Spreadsheet, RevisionFollowsCellTextsOnly)
{
    Spreadsheet sheet(ContentId::create(), QString());
    std::uint64_t revision = sheet.revision();

    sheet.setCellText(0, 0, QString()); // unset cell, empty text: nothing happens
    EXPECT_EQ(sheet.revision(), revision);

    sheet.setCellText(0, 0, QStringLiteral("x"));
    EXPECT_GT(sheet.revision(), revision);
    revision = sheet.revision();

    sheet.setCellText(0, 0, QStringLiteral("x")); // same text again still counts
    EXPECT_GT(sheet.revision(), revision);
    revision = sheet.revision();

    sheet.setCellFormat(0, 0, boldCellFormat());
    sheet.setTitle(QStringLiteral("T"));
    sheet.setRowCount(5);
    sheet.setColumnWidths({ { 0, 50 } });
    sheet.setLinkedCategoryId(CategoryId::create());
    EXPECT_EQ(sheet.revision(), revision);

    sheet.setCellText(0, 0, QString());
    EXPECT_GT(sheet.revision(), revision);
    revision = sheet.revision();
    sheet.setCells({});
    EXPECT_GT(sheet.revision(), revision);
}

TEST(Spreadsheet, CellStorageKeepsFirstStoredOrder)
{
    Spreadsheet sheet(ContentId::create(), QString());
    sheet.setCellText(2, 0, QStringLiteral("a"));
    sheet.setCellText(0, 1, QStringLiteral("b"));
    sheet.setCellText(5, 5, QStringLiteral("c"));
    sheet.setCellText(1, 1, QStringLiteral("d"));

    sheet.setCellText(2, 0, QStringLiteral("A")); // replaced in place
    EXPECT_EQ(texts(sheet), (std::vector<QString> { "A", "b", "c", "d" }));

    sheet.setCellText(0, 1, QString()); // removal closes the gap
    EXPECT_EQ(texts(sheet), (std::vector<QString> { "A", "c", "d" }));
    EXPECT_EQ(sheet.cellText(2, 0), QStringLiteral("A"));
    EXPECT_EQ(sheet.cellText(5, 5), QStringLiteral("c"));
    EXPECT_EQ(sheet.cellText(1, 1), QStringLiteral("d"));
    EXPECT_TRUE(sheet.cellText(0, 1).isEmpty());

    // Out-of-grid and negative positions are stored like any other.
    sheet.setCellText(5000, -1, QStringLiteral("far"));
    EXPECT_EQ(sheet.cellText(5000, -1), QStringLiteral("far"));

    sheet.setCells({ { 0, 0, QStringLiteral("x") }, { 0, 1, QString() }, { 3, 3, QStringLiteral("y") } });
    EXPECT_EQ(texts(sheet), (std::vector<QString> { "x", "y" }));
    EXPECT_EQ(sheet.cellText(3, 3), QStringLiteral("y"));
    EXPECT_TRUE(sheet.cellText(2, 0).isEmpty());
}

TEST(Spreadsheet, FormatStorage)
{
    Spreadsheet sheet(ContentId::create(), QString());
    CellFormat onlyDecimals;
    onlyDecimals.decimalPlaces = 5;
    EXPECT_TRUE(onlyDecimals.isDefault());
    EXPECT_FALSE(onlyDecimals == CellFormat());

    sheet.setCellFormat(0, 0, onlyDecimals);
    EXPECT_TRUE(sheet.formats().empty());
    EXPECT_EQ(sheet.cellFormat(0, 0).decimalPlaces, 2);

    CellFormat italic;
    italic.italic = true;
    sheet.setCellFormat(0, 0, boldCellFormat());
    sheet.setCellFormat(1, 0, italic);
    sheet.setCellFormat(0, 0, italic); // in place
    ASSERT_EQ(sheet.formats().size(), 2u);
    EXPECT_EQ(sheet.formats()[0].row, 0);
    EXPECT_EQ(sheet.formats()[0].format, italic);

    sheet.setCellFormat(0, 0, CellFormat()); // default removes
    ASSERT_EQ(sheet.formats().size(), 1u);
    EXPECT_EQ(sheet.cellFormat(1, 0), italic);
    EXPECT_EQ(sheet.cellFormat(0, 0), CellFormat());

    sheet.setFormats({ { 4, 4, boldCellFormat() }, { 5, 5, CellFormat() } });
    ASSERT_EQ(sheet.formats().size(), 1u);
    EXPECT_EQ(sheet.cellFormat(4, 4), boldCellFormat());
    EXPECT_EQ(sheet.cellFormat(1, 0), CellFormat());
}

TEST(Spreadsheet, SizesBelowOneAreDropped)
{
    Spreadsheet sheet(ContentId::create(), QString());
    sheet.setColumnWidths({ { 0, 80 }, { 1, 0 }, { 2, -5 } });
    EXPECT_EQ(sheet.columnWidths(), (std::map<int, int> { { 0, 80 } }));
    sheet.setRowHeights({ { 3, 1 }, { 4, 0 } });
    EXPECT_EQ(sheet.rowHeights(), (std::map<int, int> { { 3, 1 } }));
}

TEST(Spreadsheet, ColumnLetters)
{
    const std::pair<int, const char *> cases[] = { { 0, "A" }, { 25, "Z" }, { 26, "AA" }, { 51, "AZ" }, { 52, "BA" },
        { 701, "ZZ" }, { 702, "AAA" }, { 16383, "XFD" }, { -1, "" } };
    for (const auto &[column, letters] : cases)
        EXPECT_EQ(columnLetters(column), QString::fromLatin1(letters)) << column;
}

TEST(Spreadsheet, FormatEnumerationNames)
{
    const std::pair<CellAlignment, const char *> alignments[] = { { CellAlignment::default_, "default" },
        { CellAlignment::left, "left" }, { CellAlignment::center, "center" }, { CellAlignment::right, "right" } };
    for (const auto &[value, name] : alignments) {
        EXPECT_EQ(cellAlignmentName(value), QString::fromLatin1(name));
        EXPECT_EQ(cellAlignmentFromName(QString::fromLatin1(name), CellAlignment::right), value);
    }
    EXPECT_EQ(cellAlignmentName(CellAlignment(9)), QStringLiteral("default"));
    const std::pair<CellNumberFormat, const char *> numbers[] = { { CellNumberFormat::general, "general" },
        { CellNumberFormat::number, "number" }, { CellNumberFormat::currency, "currency" },
        { CellNumberFormat::percent, "percent" }, { CellNumberFormat::scientific, "scientific" } };
    for (const auto &[value, name] : numbers) {
        EXPECT_EQ(cellNumberFormatName(value), QString::fromLatin1(name));
        EXPECT_EQ(cellNumberFormatFromName(QString::fromLatin1(name), CellNumberFormat::percent), value);
    }
    EXPECT_EQ(cellNumberFormatName(CellNumberFormat(9)), QStringLiteral("general"));
    // Exact and case-sensitive; anything else is the fallback.
    EXPECT_EQ(cellAlignmentFromName(QStringLiteral("Center"), CellAlignment::default_), CellAlignment::default_);
    EXPECT_EQ(cellAlignmentFromName(QString(), CellAlignment::left), CellAlignment::left);
    EXPECT_EQ(
        cellNumberFormatFromName(QStringLiteral(" number"), CellNumberFormat::general), CellNumberFormat::general);
}

TEST(Spreadsheet, CellFormatTravelsInVariant)
{
    EXPECT_STREQ(QMetaType::fromType<CellFormat>().name(), "iw::core::spreadsheet::CellFormat");
    const QVariant variant = QVariant::fromValue(boldCellFormat());
    EXPECT_EQ(variant.value<CellFormat>(), boldCellFormat());
}

TEST(SpreadsheetCommands, RedoCapturesOldValueAfresh)
{
    Spreadsheet sheet(ContentId::create(), QString());
    SetSpreadsheetCellCommand command(&sheet, 0, 0, QStringLiteral("new"));
    command.redo();
    command.undo();
    sheet.setCellText(0, 0, QStringLiteral("changed meanwhile"));
    command.redo();
    command.undo();
    EXPECT_EQ(sheet.cellText(0, 0), QStringLiteral("changed meanwhile"));
}
