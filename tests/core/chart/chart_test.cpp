#include "core/chart/chart.h"
#include "core/chart/chartcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>

#include <gtest/gtest.h>

#include <tuple>

using namespace iw::core;
using chart::Chart;
using chart::ChartKind;
using chart::ChartSeries;
using foundation::ContentId;

namespace {

auto state(const Chart &c)
{
    return std::make_tuple(c.title(), c.kind(), c.categories(), c.series(), c.valueAxisTitle(), c.categoryAxisTitle());
}

} // namespace

TEST(Chart, NewChartAndKindNames)
{
    const Chart c(ContentId::create(), QStringLiteral("Sales"));
    EXPECT_EQ(c.kind(), ChartKind::bar);
    EXPECT_EQ(static_cast<content::ContentObject const &>(c).kind(), content::ObjectKind::chart);
    EXPECT_TRUE(c.categories().empty() && c.series().empty());
    EXPECT_TRUE(c.valueAxisTitle().isEmpty() && c.categoryAxisTitle().isEmpty());

    EXPECT_EQ(chart::chartKindName(ChartKind::pie), u"pie");
    EXPECT_EQ(chart::chartKindName(static_cast<ChartKind>(7)), u"bar");
    EXPECT_EQ(chart::chartKindFromName(u"line"), ChartKind::line);
    EXPECT_EQ(chart::chartKindFromName(u"area"), ChartKind::area);
    EXPECT_FALSE(chart::chartKindFromName(u"Line").has_value());
}

TEST(ChartCommands, SetChartUndoesAndRedoesAllSixFields)
{
    Chart c(ContentId::create(), QStringLiteral("Word count"));
    c.setKind(ChartKind::line);
    c.setCategories({ QStringLiteral("Mon"), QStringLiteral("Tue") });
    c.setSeries({ ChartSeries { QStringLiteral("Draft"), { 120.0, 340.5 } } });
    c.setValueAxisTitle(QStringLiteral("Words"));
    c.setCategoryAxisTitle(QStringLiteral("Day"));
    const auto before = state(c);

    // A series shorter than the categories is kept as it is.
    const std::vector<QString> categories { QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3") };
    const std::vector<ChartSeries> series { { QStringLiteral("North"), { 1.0 } },
        { QStringLiteral("South"), { 2.0, 3.0, 4.0 } } };
    const auto wanted = std::make_tuple(
        QStringLiteral("Revenue"), ChartKind::pie, categories, series, QString(), QStringLiteral("Quarter"));

    undo::UndoStack stack;
    auto command = std::make_unique<chart::SetChartCommand>(
        &c, QStringLiteral("Revenue"), ChartKind::pie, categories, series, QString(), QStringLiteral("Quarter"));
    // No catalogue is installed here, so the source text comes back.
    EXPECT_EQ(command->text(), u"Edit chart");
    stack.push(std::move(command));
    EXPECT_TRUE(state(c) == wanted);
    stack.undo();
    EXPECT_TRUE(state(c) == before);
    stack.redo();
    EXPECT_TRUE(state(c) == wanted);
    stack.undo();
    EXPECT_TRUE(state(c) == before);
}

namespace {

// Stands in for a loaded catalogue.
class GermanCharts : public QTranslator
{
public:
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QByteArrayView(sourceText) == "Edit chart" ? QStringLiteral("Diagramm bearbeiten") : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(ChartCommands, LabelGoesThroughTheCatalogue)
{
    int argc = 1;
    char name[] = "test_core";
    char *argv[] = { name, nullptr };
    QCoreApplication application(argc, argv);
    GermanCharts translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    Chart c(ContentId::create(), QString());
    const chart::SetChartCommand command(&c, QString(), ChartKind::bar, {}, {}, QString(), QString());
    EXPECT_EQ(command.text(), u"Diagramm bearbeiten");
    QCoreApplication::removeTranslator(&translator);
}
