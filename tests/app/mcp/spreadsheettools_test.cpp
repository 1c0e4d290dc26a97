#include "app/mcp/framework/nameresolution.h"
#include "core/chart/chart.h"
#include "core/project/project.h"
#include "core/spreadsheet/spreadsheet.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::chart::Chart;
using iw::core::chart::ChartKind;
using iw::core::foundation::ContentId;
using iw::core::spreadsheet::Spreadsheet;
using iw::test::McpProject;

namespace {

Spreadsheet *addToolSheet(iw::core::project::Project &project, const QString &title)
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::create(), title);
    Spreadsheet *raw = sheet.get();
    project.addObject(std::move(sheet));
    return raw;
}

Chart *addToolChart(iw::core::project::Project &project, const QString &title)
{
    auto chart = std::make_unique<Chart>(ContentId::create(), title);
    Chart *raw = chart.get();
    project.addObject(std::move(chart));
    return raw;
}

template <typename T> T *sheetObjectTitled(iw::core::project::Project &project, const QString &title)
{
    for (const auto &[id, object] : project.objects()) {
        auto *typed = dynamic_cast<T *>(object.get());
        if (typed && typed->title() == title)
            return typed;
    }
    return nullptr;
}

// "Ledger" (1000 columns, so three-letter columns fit), "Wide" and "Tall"
// for the readout's caps, "Sealed" locked, "Vault" excluded from AI, and the
// charts "Harvest" and "Census".
void addToolSheets(iw::core::project::Project &project)
{
    addToolSheet(project, u"Ledger"_qs)->setColumnCount(1000);
    Spreadsheet *wide = addToolSheet(project, u"Wide"_qs);
    wide->setColumnCount(30);
    wide->setCellText(0, 27, u"far"_qs);
    Spreadsheet *tall = addToolSheet(project, u"Tall"_qs);
    for (int row = 0; row < 61; ++row)
        tall->setCellText(row, 0, QString::number(row + 1));
    addToolSheet(project, u"Sealed"_qs)->setLocked(true);
    addToolSheet(project, u"Vault"_qs)->setAiExcluded(true);
    addToolChart(project, u"Harvest"_qs);
    addToolChart(project, u"Census"_qs);
}

struct SheetToolCase
{
    const char *name;
    QJsonObject arguments;
    QString text;
};

// Each case fails with its text and leaves no step, file or log entry.
void expectSheetRefusals(McpProject &p, const QString &tool, std::initializer_list<SheetToolCase> cases)
{
    for (const SheetToolCase &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::expectRefusalLeavesNoTrace(p, tool, c.arguments, c.text);
    }
}

} // namespace

TEST(SpreadsheetTools, CellAddressesAcceptedAndRefused)
{
    McpProject p(addToolSheets);
    struct SheetAddressCase
    {
        const char *address;
        int row; // -1: refused with the message
        int column;
        QString message;
    };
    const QString notAnAddress = u"'%1' is not an A1-style cell address (e.g. \"B7\")."_qs;
    const SheetAddressCase cases[] = {
        { "B7", 6, 1, {} },
        { "b7", 6, 1, {} },
        { "$B$7", 6, 1, {} },
        { "B$7", 6, 1, {} },
        { "$b7", 6, 1, {} },
        { "  B7 ", 6, 1, {} },
        { "A1", 0, 0, {} },
        { "Z100", 99, 25, {} },
        { "AA1", 0, 26, {} },
        { "AZ2", 1, 51, {} },
        { "ZZ3", 2, 701, {} },
        { "AAA4", 3, 702, {} },
        { "AAAA1", -1, 0, notAnAddress },
        { "A0", -1, 0, notAnAddress },
        { "A12345678", -1, 0, notAnAddress },
        { "7B", -1, 0, notAnAddress },
        { "B", -1, 0, notAnAddress },
        { "$$B7", -1, 0, notAnAddress },
        { "B7x", -1, 0, notAnAddress },
        { "B-7", -1, 0, notAnAddress },
        { "A101", -1, 0, u"'A101' is outside the sheet's 100-row x 1000-column grid."_qs },
        { "ALM1", -1, 0, u"'ALM1' is outside the sheet's 100-row x 1000-column grid."_qs },
    };
    for (const SheetAddressCase &c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromLatin1(c.address);
        const QString value = u"at %1"_qs.arg(address);
        const McpToolResult result = p.call(u"update_spreadsheet"_qs,
            { { u"spreadsheet"_qs, u"ledger"_qs }, { u"cells"_qs, QJsonObject { { address, value } } } });
        if (c.row < 0) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.text, c.message.contains(u"%1"_qs) ? c.message.arg(address) : c.message);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(sheetObjectTitled<Spreadsheet>(p.project(), u"Ledger"_qs)->cellText(c.row, c.column), value);
    }
}

TEST(SpreadsheetTools, ReadoutShowsValuesFormulasAndItsCap)
{
    McpProject p([](iw::core::project::Project &project) {
        addToolSheets(project);
        Spreadsheet *sparse = addToolSheet(project, u"Sparse"_qs);
        sparse->setCellText(2, 4, u"x"_qs);
        Spreadsheet *mixed = addToolSheet(project, u"Mixed"_qs);
        mixed->setCellText(0, 0, u"a|b\nc"_qs);
        mixed->setCellText(0, 1, u"=2*3"_qs);
        mixed->setCellText(1, 0, u"=\"p|q\""_qs);
        Spreadsheet *oneRow = addToolSheet(project, u"One Row"_qs);
        oneRow->setCellText(0, 0, u"only"_qs);
        addToolSheet(project, u"Blank"_qs);
    });
    struct SheetReadoutCase
    {
        const char *sheet;
        QString text;
    };
    const SheetReadoutCase cases[] = {
        { "Sparse",
            u"## Sparse\n|   | A | B | C | D | E |\n| - | - | - | - | - | "
            u"- |\n| 1 |  |  |  |  |  |\n"
            "| 2 |  |  |  |  |  |\n| 3 |  |  |  |  | x |"_qs },
        { "mixed",
            u"## Mixed\n|   | A | B |\n| - | - | - |\n| 1 | a\\|b c | 6 `=2*3` |\n"
            "| 2 | p\\|q `=\"p\\|q\"` |  |"_qs },
        { "One Row", u"## One Row\n|   | A |\n| - | - |\n| 1 | only |"_qs },
        { " blank ", u"'Blank' is empty (100 rows x 26 columns)."_qs },
    };
    for (const SheetReadoutCase &c : cases) {
        SCOPED_TRACE(c.sheet);
        const McpToolResult result
            = p.call(u"get_spreadsheet"_qs, { { u"spreadsheet"_qs, QString::fromLatin1(c.sheet) } });
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
    }

    const QString tall = p.call(u"get_spreadsheet"_qs, { { u"spreadsheet"_qs, u"Tall"_qs } }).text;
    EXPECT_TRUE(tall.contains(u"\n| 60 | 60 |\n"_qs));
    EXPECT_FALSE(tall.contains(u"| 61 |"_qs));
    EXPECT_TRUE(tall.endsWith(u"\nShowing the first 60 of 61 populated rows and 1 of 1 columns."_qs));
    const QString wide = p.call(u"get_spreadsheet"_qs, { { u"spreadsheet"_qs, u"Wide"_qs } }).text;
    EXPECT_TRUE(wide.contains(u" Z |\n"_qs));
    EXPECT_FALSE(wide.contains(u"AA"_qs));
    EXPECT_TRUE(wide.endsWith(u"\nShowing the first 1 of 1 populated rows and 26 of 28 columns."_qs));

    expectSheetRefusals(p, u"get_spreadsheet"_qs,
        {
            { "no name", {}, u"get_spreadsheet needs \"spreadsheet\" (its title)."_qs },
            { "excluded reads as absent", { { u"spreadsheet"_qs, u"Vault"_qs } },
                u"No spreadsheet named 'Vault' exists."_qs },
        });
}

TEST(SpreadsheetTools, CreateFillsAGridWithRoomToGrow)
{
    McpProject p(addToolSheets);
    const McpToolResult made = p.call(u"create_spreadsheet"_qs,
        { { u"title"_qs, u"Scores"_qs }, { u"headers"_qs, QJsonArray { u"Name"_qs, u"Points"_qs } },
            { u"rows"_qs, QJsonArray { QJsonArray { u"Alice"_qs, 3 }, QJsonArray { u" Bob "_qs, 5.5 } } } });
    ASSERT_TRUE(made.ok) << made.text.toStdString();
    EXPECT_EQ(made.text, u"Created the spreadsheet 'Scores' (2 rows)."_qs);
    const Spreadsheet *scores = sheetObjectTitled<Spreadsheet>(p.project(), u"Scores"_qs);
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->cellText(0, 1), u"Points"_qs);
    EXPECT_EQ(scores->cellText(1, 1), u"3"_qs);
    EXPECT_EQ(scores->cellText(2, 0), u"Bob"_qs);
    EXPECT_EQ(scores->cellText(2, 1), u"5.5"_qs);
    // At least the size of a sheet made in the app, so it can be filled later.
    EXPECT_EQ(scores->rowCount(), 100);
    EXPECT_EQ(scores->columnCount(), 26);

    ASSERT_TRUE(p.call(u"create_spreadsheet"_qs,
                     { { u"title"_qs, u"Plain"_qs }, { u"rows"_qs, QJsonArray { 7, u"seven"_qs } } })
                    .ok);
    const Spreadsheet *plain = sheetObjectTitled<Spreadsheet>(p.project(), u"Plain"_qs);
    EXPECT_EQ(plain->cellText(0, 0), u"7"_qs);
    EXPECT_EQ(plain->cellText(1, 0), u"seven"_qs);

    ASSERT_TRUE(p.call(u"create_spreadsheet"_qs, { { u"title"_qs, u"Bare"_qs } }).ok);
    const McpToolResult filled = p.call(u"update_spreadsheet"_qs,
        { { u"spreadsheet"_qs, u"Bare"_qs }, { u"cells"_qs, QJsonObject { { u"Z100"_qs, u"last"_qs } } } });
    EXPECT_TRUE(filled.ok) << filled.text.toStdString();

    McpProject q(addToolSheets);
    expectSheetRefusals(q, u"create_spreadsheet"_qs,
        {
            { "no title", { { u"title"_qs, u" "_qs } }, u"create_spreadsheet needs a non-empty \"title\"."_qs },
            { "taken in another case", { { u"title"_qs, u" ledger "_qs } },
                u"A spreadsheet titled 'ledger' already exists."_qs },
            { "taken by an excluded sheet", { { u"title"_qs, u"Vault"_qs } },
                u"A spreadsheet titled 'Vault' already exists."_qs },
        });
}

TEST(SpreadsheetTools, UpdateReportsFormulasAfterAllEdits)
{
    McpProject p(addToolSheets);
    const McpToolResult result = p.call(u"update_spreadsheet"_qs,
        { { u"spreadsheet"_qs, u"Ledger"_qs }, { u"new_title"_qs, u"Accounts"_qs },
            { u"cells"_qs,
                QJsonObject { { u"A1"_qs, u"=2*3"_qs }, { u"A2"_qs, u"=A1+1"_qs }, { u"B2"_qs, u"first"_qs },
                    { u"b2"_qs, u"second"_qs }, { u"C1"_qs, 5 }, { u"D1"_qs, u"  kept  "_qs } } } });
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_EQ(result.text,
        u"Updated spreadsheet 'Accounts': renamed to 'Accounts', set 6 "
        u"cell(s) (formulas evaluate to: A1 = 6; "
        "A2 = 7)."_qs);
    const Spreadsheet *sheet = sheetObjectTitled<Spreadsheet>(p.project(), u"Accounts"_qs);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->cellText(1, 1), u"second"_qs);
    EXPECT_EQ(sheet->cellText(0, 2), u"5"_qs);
    EXPECT_EQ(sheet->cellText(0, 3), u"  kept  "_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);

    ASSERT_TRUE(p.call(u"update_spreadsheet"_qs,
                     { { u"spreadsheet"_qs, u"Accounts"_qs },
                         { u"cells"_qs, QJsonObject { { u"A1"_qs, QJsonValue::Null }, { u"A2"_qs, u""_qs } } } })
                    .ok);
    EXPECT_FALSE(sheet->hasCell(0, 0));
    EXPECT_FALSE(sheet->hasCell(1, 0));
}

TEST(SpreadsheetTools, ReadoutFollowsEditsUndoAndRedo)
{
    McpProject p([](iw::core::project::Project &project) {
        Spreadsheet *sums = addToolSheet(project, u"Sums"_qs);
        sums->setCellText(0, 0, u"1"_qs);
        sums->setCellText(1, 0, u"=A1*2"_qs);
    });
    const auto doubled = [&] {
        const QString text = p.call(u"get_spreadsheet"_qs, { { u"spreadsheet"_qs, u"Sums"_qs } }).text;
        const qsizetype at = text.indexOf(u"| 2 | "_qs);
        return at < 0 ? QString() : text.mid(at + 6, text.indexOf(u' ', at + 6) - at - 6);
    };
    EXPECT_EQ(doubled(), u"2"_qs);
    ASSERT_TRUE(p.call(u"update_spreadsheet"_qs,
                     { { u"spreadsheet"_qs, u"Sums"_qs }, { u"cells"_qs, QJsonObject { { u"A1"_qs, u"5"_qs } } } })
                    .ok);
    EXPECT_EQ(doubled(), u"10"_qs);
    p.workspace().undoStack().undo();
    EXPECT_EQ(doubled(), u"2"_qs);
    p.workspace().undoStack().redo();
    EXPECT_EQ(doubled(), u"10"_qs);
    // A change outside the undo history is read too.
    sheetObjectTitled<Spreadsheet>(p.project(), u"Sums"_qs)->setCellText(0, 0, u"7"_qs);
    EXPECT_EQ(doubled(), u"14"_qs);
}

TEST(SpreadsheetTools, UpdateRefusalsLeaveNoTrace)
{
    McpProject p(addToolSheets);
    expectSheetRefusals(p, u"update_spreadsheet"_qs,
        {
            { "no name", {}, u"update_spreadsheet needs \"spreadsheet\" (its title)."_qs },
            { "neither key", { { u"spreadsheet"_qs, u"Ledger"_qs } },
                u"Provide \"new_title\" to rename and/or \"cells\" to set values."_qs },
            { "empty new title", { { u"spreadsheet"_qs, u"Ledger"_qs }, { u"new_title"_qs, u" "_qs } },
                u"\"new_title\" must be a non-empty title."_qs },
            { "cells not an object", { { u"spreadsheet"_qs, u"Ledger"_qs }, { u"cells"_qs, u"A1=3"_qs } },
                u"\"cells\" must map at least one A1-style address to a value (e.g. {\"B2\": \"=SUM(B3:B9)\"})."_qs },
            // The rename is pushed first and rolled back with the call.
            { "a rename before a bad cell",
                { { u"spreadsheet"_qs, u"Ledger"_qs }, { u"new_title"_qs, u"Accounts"_qs },
                    { u"cells"_qs, QJsonObject { { u"A1"_qs, 1 }, { u"Q0"_qs, 2 } } } },
                u"'Q0' is not an A1-style cell address (e.g. \"B7\")."_qs },
            { "a rename onto another sheet", { { u"spreadsheet"_qs, u"Ledger"_qs }, { u"new_title"_qs, u" TALL"_qs } },
                u"A spreadsheet titled 'TALL' already exists."_qs },
            { "locked", { { u"spreadsheet"_qs, u"Sealed"_qs }, { u"cells"_qs, QJsonObject { { u"A1"_qs, 1 } } } },
                iw::app::mcp::lockedObjectMessage(u"Sealed"_qs) },
            { "excluded", { { u"spreadsheet"_qs, u"vault"_qs }, { u"cells"_qs, QJsonObject { { u"A1"_qs, 1 } } } },
                iw::app::mcp::aiExcludedMessage(u"vault"_qs) },
        });
    EXPECT_TRUE(sheetObjectTitled<Spreadsheet>(p.project(), u"Ledger"_qs));
    // Its own title in another case is no clash.
    EXPECT_TRUE(
        p.call(u"update_spreadsheet"_qs, { { u"spreadsheet"_qs, u"Ledger"_qs }, { u"new_title"_qs, u"LEDGER"_qs } })
            .ok);
}

TEST(ChartTools, CreateReadAndUpdate)
{
    McpProject p(addToolSheets);
    const McpToolResult made = p.call(u"create_chart"_qs,
        { { u"title"_qs, u"Yield"_qs }, { u"kind"_qs, u" line "_qs },
            { u"categories"_qs, QJsonArray { 1, 2.5, u"x"_qs } },
            { u"series"_qs,
                QJsonArray {
                    QJsonObject { { u"name"_qs, u" Wheat "_qs },
                        { u"values"_qs,
                            QJsonArray { 3, u" 12 "_qs, u"abc"_qs, true, QJsonValue::Null, 1234567, 0.00001, 0.5 } } },
                    QJsonObject { { u"values"_qs, QJsonArray { 1 } } } } },
            { u"category_axis_title"_qs, u"Year"_qs } });
    ASSERT_TRUE(made.ok) << made.text.toStdString();
    EXPECT_EQ(made.text, u"Created the line chart 'Yield' (2 series over 3 categories)."_qs);
    EXPECT_EQ(p.call(u"get_chart"_qs, { { u"chart"_qs, u"yield"_qs } }).text,
        u"## Yield  (line chart)\nCategories: 1, 2.5, x\nSeries:\n- Wheat: "
        u"3, 12, 0, 0, 0, 1.23457e+06, 1e-05, 0.5\n"
        "- (unnamed): 1\nAxes: value '', category 'Year'"_qs);

    ASSERT_TRUE(p.call(u"create_chart"_qs, { { u"title"_qs, u"Empty"_qs } }).ok);
    EXPECT_EQ(p.call(u"get_chart"_qs, { { u"chart"_qs, u"Empty"_qs } }).text,
        u"## Empty  (bar chart)\nNo data series yet."_qs);

    // A call naming nothing to change answers as before but leaves no empty
    // step to undo.
    McpProject q(addToolSheets);
    const McpToolResult same
        = q.call(u"update_chart"_qs, { { u"chart"_qs, u"harvest"_qs }, { u"new_title"_qs, u""_qs } });
    ASSERT_TRUE(same.ok);
    EXPECT_EQ(same.text, u"Updated the chart 'Harvest'."_qs);
    EXPECT_EQ(q.workspace().undoStack().undoCount(), 0);
    ASSERT_TRUE(q.call(u"update_chart"_qs,
                     { { u"chart"_qs, u"Harvest"_qs }, { u"new_title"_qs, u"Crops"_qs }, { u"kind"_qs, u"pie"_qs },
                         { u"value_axis_title"_qs, u"Tonnes"_qs } })
                    .ok);
    const Chart *crops = sheetObjectTitled<Chart>(q.project(), u"Crops"_qs);
    ASSERT_TRUE(crops);
    EXPECT_EQ(crops->kind(), ChartKind::pie);
    EXPECT_EQ(crops->valueAxisTitle(), u"Tonnes"_qs);
}

TEST(ChartTools, RefusalsLeaveNoTrace)
{
    McpProject p([](iw::core::project::Project &project) {
        addToolSheets(project);
        addToolChart(project, u"Locked Chart"_qs)->setLocked(true);
    });
    expectSheetRefusals(p, u"create_chart"_qs,
        {
            { "no title", {}, u"create_chart needs a non-empty \"title\"."_qs },
            { "taken", { { u"title"_qs, u"HARVEST"_qs } }, u"A chart titled 'HARVEST' already exists."_qs },
            { "kind in capitals", { { u"title"_qs, u"New"_qs }, { u"kind"_qs, u"Bar"_qs } },
                u"Unknown chart \"kind\"; use bar, line, area, or pie."_qs },
            { "empty kind", { { u"title"_qs, u"New"_qs }, { u"kind"_qs, u""_qs } },
                u"Unknown chart \"kind\"; use bar, line, area, or pie."_qs },
        });
    expectSheetRefusals(p, u"update_chart"_qs,
        {
            { "no name", {}, u"update_chart needs \"chart\" (its title)."_qs },
            { "unknown", { { u"chart"_qs, u"Nope"_qs } }, u"No chart named 'Nope' exists."_qs },
            { "a rename onto another chart", { { u"chart"_qs, u"Harvest"_qs }, { u"new_title"_qs, u"census"_qs } },
                u"A chart titled 'census' already exists."_qs },
            { "bad kind", { { u"chart"_qs, u"Harvest"_qs }, { u"kind"_qs, u"donut"_qs } },
                u"Unknown chart \"kind\"; use bar, line, area, or pie."_qs },
            { "categories not an array", { { u"chart"_qs, u"Harvest"_qs }, { u"categories"_qs, u"a, b"_qs } },
                u"\"categories\" must be an array; the chart was left unchanged."_qs },
            { "series not an array", { { u"chart"_qs, u"Harvest"_qs }, { u"series"_qs, QJsonObject {} } },
                u"\"series\" must be an array; the chart was left unchanged."_qs },
            { "locked", { { u"chart"_qs, u"Locked Chart"_qs } },
                iw::app::mcp::lockedObjectMessage(u"Locked Chart"_qs) },
        });
}
