// The analytics docks in the window: they show the open project once their
// dock is shown, follow an undo step through the project's events (a dock out of
// sight catches up when shown again), and a scene chosen in a chart is
// opened in the Documents tree.

#include "desktop/shell/mainwindow.h"

#include "app/document/documenttreemodel.h"
#include "app/document/textstatistics.h"
#include "app/workspace/workspace.h"
#include "core/document/document.h"
#include "core/document/documentcommands.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "desktop/analytics/pacingpanel.h"
#include "desktop/analytics/pointofviewbalancepanel.h"
#include "desktop/analytics/statisticspanel.h"
#include "desktop/analytics/tensioncurvepanel.h"

#include "support/windowfixture.h"

#include <DockWidget.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::shell::MainWindow;
namespace analytics = iw::desktop::analytics;

class AnalyticsDocksTest : public iw::test::WindowTest
{ };

ContentId currentDocument(const MainWindow &window)
{
    return window.documentModel()->documentId(window.documentsTree()->currentIndex());
}

TEST_F(AnalyticsDocksTest, ChartsShowTheProjectAndOpenTheSceneChosenInThem)
{
    MainWindow window;
    window.show();
    auto *statistics = qobject_cast<analytics::StatisticsPanel *>(window.panel(QStringLiteral("Statistics")));
    auto *pacing = qobject_cast<analytics::PacingPanel *>(window.panel(QStringLiteral("Pacing")));
    auto *balance = qobject_cast<analytics::PointOfViewBalancePanel *>(window.panel(QStringLiteral("POV Balance")));
    auto *tension = qobject_cast<analytics::TensionCurvePanel *>(window.panel(QStringLiteral("Tension")));
    ASSERT_TRUE(statistics && pacing && balance && tension);
    const auto showDock = [&window](const char *name) {
        ads::CDockWidget *dock = window.dock(QString::fromLatin1(name));
        dock->toggleView(true);
        dock->setAsCurrentTab();
        EXPECT_TRUE(dock->isVisible()) << name;
    };

    // The charts are out of sight during the load: none reads the project.
    const int emptyRuns = statistics->recomputeCount();
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    EXPECT_EQ(statistics->recomputeCount(), emptyRuns);
    EXPECT_TRUE(pacing->bars().empty());
    EXPECT_TRUE(balance->shares().empty());

    const auto prose = iw::app::document::proseStatistics(window.workspace().project());
    showDock("Statistics");
    EXPECT_TRUE(statistics->statisticsText().contains(QStringLiteral("Total words: %1").arg(prose.words)));
    showDock("POV Balance");
    EXPECT_FALSE(balance->shares().empty());
    showDock("Tension");
    showDock("Pacing");
    ASSERT_GE(pacing->bars().size(), 2u);

    // One undo step on a scene reaches the chart in view through
    // the project's events; the statistics behind another tab wait for their turn.
    const int statisticsRuns = statistics->recomputeCount();
    const ContentId scene = pacing->bars().back().documentId;
    auto *document = static_cast<iw::core::document::Document *>(window.workspace().project().object(scene));
    window.workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentBodyCommand>(document, QStringLiteral("Three short words")));
    window.catchUpPanels();
    EXPECT_EQ(pacing->bars().back().value, 3);
    EXPECT_EQ(statistics->recomputeCount(), statisticsRuns);
    showDock("Statistics");
    EXPECT_TRUE(statistics->statisticsText().contains(
        QStringLiteral("Total words: %1").arg(iw::app::document::proseStatistics(window.workspace().project()).words)));
    showDock("Pacing");

    // Double-clicking the last bar, at the size the dock gives the chart,
    // opens its scene.
    QApplication::processEvents();
    const auto slot = double(pacing->width() - 12) / double(pacing->bars().size());
    QTest::mouseDClick(
        pacing, Qt::LeftButton, {}, { int(6 + slot * (double(pacing->bars().size()) - 0.5)), pacing->height() / 2 });
    EXPECT_EQ(currentDocument(window), scene);

    // The tension curve does the same with its first rated scene.
    showDock("Tension");
    if (!tension->points().empty()) {
        QApplication::processEvents();
        const QPointF first = tension->curvePoints(tension->width(), tension->height()).first();
        QTest::mouseDClick(tension, Qt::LeftButton, {}, first.toPoint());
        EXPECT_EQ(currentDocument(window), tension->points().front().documentId);
    }
}

} // namespace
