/*
 * Checks a new chart's defaults, the conversion between chart kinds and their names, and the
 * translation of a command label. The last test needs a live application object, because Qt looks
 * translations up through the translators installed on it.
 */
#include "core/chart/chart.h"
#include "core/chart/chartcommands.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>

#include <gtest/gtest.h>

using namespace iw::core;
using chart::Chart;
using chart::ChartKind;
using foundation::ContentId;

TEST(Chart, NewChartAndKindNames)
{
    const Chart c(ContentId::create(), QStringLiteral("Sales"));
    EXPECT_EQ(c.kind(), ChartKind::bar);
    // The cast reaches the base class's kind(), which says what sort of object this is; called on
    // the chart itself, kind() gives the chart kind.
    EXPECT_EQ(static_cast<content::ContentObject const &>(c).kind(), content::ObjectKind::chart);
    EXPECT_TRUE(c.categories().empty() && c.series().empty());
    EXPECT_TRUE(c.valueAxisTitle().isEmpty() && c.categoryAxisTitle().isEmpty());

    EXPECT_EQ(chart::chartKindName(ChartKind::pie), u"pie");
    // Writing a name falls back to "bar" for a value outside the enumeration, while reading an
    // unknown name, even one wrong only in case, yields no value.
    EXPECT_EQ(chart::chartKindName(static_cast<ChartKind>(7)), u"bar");
    EXPECT_EQ(chart::chartKindFromName(u"line"), ChartKind::line);
    EXPECT_EQ(chart::chartKindFromName(u"area"), ChartKind::area);
    EXPECT_FALSE(chart::chartKindFromName(u"Line").has_value());
}

namespace {

// Stands in for a loaded catalogue.
class GermanCharts : public QTranslator
{
public:
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        // The view compares the characters, where comparing the raw pointers would not. A null
        // string tells Qt there is no translation here, so it uses the source text.
        return QByteArrayView(sourceText) == "Edit chart" ? QStringLiteral("Diagramm bearbeiten") : QString();
    }
    // Nothing is loaded into the base class, so it would report itself empty and
    // installTranslator() would return false.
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
