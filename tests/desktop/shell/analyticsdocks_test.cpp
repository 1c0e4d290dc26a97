// The analytics docks in the window: they show the open project, follow an
// undo step through refreshViews, and a scene chosen in a chart is opened in
// the Documents tree.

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

#include <QtTest/QTest>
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
    ASSERT_TRUE(window.openProjectPath(sampleFolder()).ok());
    auto *statistics = qobject_cast<analytics::StatisticsPanel *>(window.panel(QStringLiteral("Statistics")));
    auto *pacing = qobject_cast<analytics::PacingPanel *>(window.panel(QStringLiteral("Pacing")));
    auto *balance = qobject_cast<analytics::PointOfViewBalancePanel *>(window.panel(QStringLiteral("POV Balance")));
    auto *tension = qobject_cast<analytics::TensionCurvePanel *>(window.panel(QStringLiteral("Tension")));
    ASSERT_TRUE(statistics && pacing && balance && tension);

    const auto prose = iw::app::document::proseStatistics(window.workspace().project());
    EXPECT_TRUE(statistics->statisticsText().contains(QStringLiteral("Total words: %1").arg(prose.words)));
    ASSERT_GE(pacing->bars().size(), 2u);
    EXPECT_FALSE(balance->shares().empty());

    // One undo step on a scene reaches the charts through refreshViews.
    const ContentId scene = pacing->bars().back().documentId;
    auto *document = static_cast<iw::core::document::Document *>(window.workspace().project().object(scene));
    window.workspace().undoStack().push(
        std::make_unique<iw::core::document::SetDocumentBodyCommand>(document, QStringLiteral("Three short words")));
    window.refreshViews();
    EXPECT_EQ(pacing->bars().back().value, 3);
    EXPECT_TRUE(statistics->statisticsText().contains(
        QStringLiteral("Total words: %1").arg(iw::app::document::proseStatistics(window.workspace().project()).words)));

    // Double-clicking the last bar opens its scene.
    pacing->resize(400, 120);
    const auto slot = double(400 - 12) / double(pacing->bars().size());
    QTest::mouseDClick(pacing, Qt::LeftButton, {}, { int(6 + slot * (double(pacing->bars().size()) - 0.5)), 60 });
    EXPECT_EQ(currentDocument(window), scene);

    // The tension curve does the same with its first rated scene.
    if (!tension->points().empty()) {
        tension->resize(260, 110);
        const QPointF first = tension->curvePoints(260, 110).first();
        QTest::mouseDClick(tension, Qt::LeftButton, {}, first.toPoint());
        EXPECT_EQ(currentDocument(window), tension->points().front().documentId);
    }
}

} // namespace
