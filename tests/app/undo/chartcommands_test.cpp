/*
 * Checks that one command replaces all the editable content of a chart and that undo and redo
 * restore it to the byte. The single row starts from weeklyChart, applies new values and compares
 * each field with what was passed in.
 */
#include "core/chart/chart.h"
#include "core/chart/chartcommands.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core;
using chart::Chart;
using chart::ChartKind;
using chart::ChartSeries;
using foundation::ContentId;

namespace {

// Each of the six fields set here differs from its value in the test below, so a field the command
// forgot to write would show up.
std::unique_ptr<Chart> weeklyChart()
{
    auto c = std::make_unique<Chart>(ContentId::create(), QStringLiteral("Word count"));
    c->setKind(ChartKind::line);
    c->setCategories({ QStringLiteral("Mon"), QStringLiteral("Tue") });
    c->setSeries({ ChartSeries { QStringLiteral("Draft"), { 120.0, 340.5 } } });
    c->setValueAxisTitle(QStringLiteral("Words"));
    c->setCategoryAxisTitle(QStringLiteral("Day"));
    return c;
}

} // namespace

TEST(ChartCommands, SetChartUndoesAndRedoesAllSixFields)
{
    // A series shorter than the categories is kept as it is.
    const std::vector<QString> categories { QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3") };
    // North has one value for three categories and must come back with just that one, neither
    // padded nor cut.
    const std::vector<ChartSeries> series { { QStringLiteral("North"), { 1.0 } },
        { QStringLiteral("South"), { 2.0, 3.0, 4.0 } } };
    const std::vector<iw::test::CommandRow<Chart>> rows = {
        { "every field",
            [&](Chart *c) {
                // The lambdas capture by reference, which works because categories and series live
                // until runCommandTable has returned.
                return std::make_unique<chart::SetChartCommand>(c, QStringLiteral("Revenue"), ChartKind::pie,
                    categories, series, QString(), QStringLiteral("Quarter"));
            },
            // No catalogue is installed here, so the source text comes back.
            u"Edit chart",
            [&](const Chart &c) {
                EXPECT_EQ(c.title(), u"Revenue");
                EXPECT_EQ(c.kind(), ChartKind::pie);
                EXPECT_EQ(c.categories(), categories);
                EXPECT_EQ(c.series(), series);
                EXPECT_TRUE(c.valueAxisTitle().isEmpty());
                EXPECT_EQ(c.categoryAxisTitle(), u"Quarter");
            } },
    };
    iw::test::runCommandTable(rows, weeklyChart, iw::test::objectFileBytes);
}
