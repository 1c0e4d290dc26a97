// The pacing, tension and point-of-view charts: their geometry from the
// Part-free figures of the manuscript queries, hovering, double-clicking to a
// scene, and their empty states.

#include "desktop/analytics/pacingpanel.h"
#include "desktop/analytics/pointofviewbalancepanel.h"
#include "desktop/analytics/tensioncurvepanel.h"

#include "analyticstestsupport.h"

#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

namespace {

using iw::core::foundation::ContentId;
using iw::desktop::analytics::PacingPanel;
using iw::desktop::analytics::PointOfViewBalancePanel;
using iw::desktop::analytics::TensionCurvePanel;

// Tests that need a second manuscript call SetUp() again, which replaces the workspace with an
// empty one. The sort order counter of the base class is not reset by that, but only the relative
// order of the scenes matters.
class SceneChartsTest : public iw::test::AnalyticsTest
{ };

TEST_F(SceneChartsTest, PacingBarsFollowTheScenesInReadingOrder)
{
    const ContentId opening = addScene(QStringLiteral("Opening"), words(300));
    const ContentId empty = addScene(QString(), QString());
    const ContentId closing = addScene(QStringLiteral("Closing"), words(100));
    PacingPanel panel;
    panel.resize(312, 116); // a chart area of 300 x 100, slots of 100
    panel.setWorkspace(workspace.get());
    ASSERT_EQ(panel.bars().size(), 3u);
    EXPECT_EQ(panel.bars()[0].documentId, opening);
    EXPECT_EQ(panel.bars()[2].value, 100);

    // The tallest bar fills the height; the empty scene keeps its slot
    // without a bar; the line lies at the average.
    // 70% of a slot, at most 64 px, centred in the slot.
    EXPECT_EQ(panel.barRect(0), QRect(24, 10, 64, 100));
    EXPECT_TRUE(panel.barRect(1).isEmpty());
    EXPECT_EQ(panel.barRect(2), QRect(224, 77, 64, 33));
    // The average counts the empty scene: 400 words over 3 scenes is about 133, which on a scale
    // of 300 words to 100 px is 44 px above the base at 110. Leaving the empty scene out would
    // give 200 words and a line at about 66 px.
    EXPECT_EQ(panel.averageLineY(), 110 - 44);

    // The whole slot answers, not just the bar drawn in it. Slots are half open: 6 to 105 belongs
    // to the first scene, 106 to 205 to the second and 206 to 305 to the third, so x 6 hits bar 0
    // although that bar starts at 24.
    const struct
    {
        int x;
        int bar;
    } hits[] = { { 5, -1 }, { 6, 0 }, { 105, 0 }, { 106, 1 }, { 305, 2 }, { 306, -1 } };
    for (const auto &hit : hits)
        EXPECT_EQ(panel.barAt(hit.x), hit.bar) << hit.x;

    EXPECT_EQ(hoverText(&panel, { 50, 50 }), QStringLiteral("Opening — 300 words"));
    // Only x chooses the scene: y 5 lies above the chart area, and the scene has no bar at all. An
    // empty title is shown as "Untitled".
    EXPECT_EQ(hoverText(&panel, { 150, 5 }), QStringLiteral("Untitled — 0 words"));
    EXPECT_EQ(hoverText(&panel, { 2, 50 }), panel.toolTip());
    EXPECT_EQ(panel.toPlainText(), QStringLiteral("Opening\t300\nUntitled\t0\nClosing\t100\n"));

    QSignalSpy activated(&panel, &PacingPanel::sceneActivated);
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, { 150, 100 });
    // The point is far above the third bar, whose top is at 77, and still opens its scene. The
    // click after it, at x 2, is left of the first slot and must emit nothing, hence two signals
    // from three double-clicks.
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, { 250, 12 });
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, { 2, 100 });
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0][0].value<ContentId>(), empty);
    EXPECT_EQ(activated[1][0].value<ContentId>(), closing);
}

TEST_F(SceneChartsTest, PacingBarWidthsFollowTheSlots)
{
    // The width is 70% of the slot, cut to whole pixels and held between 1 and 64. 300 scenes in
    // 388 px give slots of 1.29 px and 0.9 px bars, raised to 1; 988 px for two scenes gives 345,
    // capped at 64; a single slot of 88 px gives 61.6, cut to 61.
    const struct
    {
        const char *name;
        int scenes;
        int width;
        int barWidth;
    } cases[] = {
        { "300 bars in 400 px", 300, 400, 1 },
        { "few bars in a wide panel", 2, 1000, 64 },
        { "one scene of one word", 1, 100, 61 },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Each case needs a workspace of its own, or the scenes of the case before would add to
        // the count and narrow the slots. The panel is local to the loop body, so it is gone
        // before the next case replaces the workspace.
        SetUp();
        for (int i = 0; i < row.scenes; ++i)
            addScene(QStringLiteral("Scene %1").arg(i), words(1));
        PacingPanel panel;
        panel.resize(row.width, 116);
        panel.setWorkspace(workspace.get());
        const QRect bar = panel.barRect(0);
        EXPECT_EQ(bar.width(), row.barWidth);
        // Every bar of one word fills the height (a scale of 1) and is
        // centred in its slot.
        EXPECT_EQ(bar.top(), 10);
        EXPECT_EQ(bar.height(), 100);
        const double slot = double(row.width - 12) / row.scenes;
        EXPECT_EQ(bar.left(), int(6 + (slot - row.barWidth) * 0.5));
        // With equal scenes the average equals the maximum, so the line runs along the top of the
        // bars.
        EXPECT_EQ(panel.averageLineY(), 10);
    }
}

TEST_F(SceneChartsTest, AnEmptyManuscriptHasNoBarsPointsOrShares)
{
    PacingPanel pacing;
    TensionCurvePanel tension;
    PointOfViewBalancePanel balance;
    for (QWidget *panel : std::initializer_list<QWidget *> { &pacing, &tension, &balance })
        panel->resize(300, 120);
    pacing.setWorkspace(workspace.get());
    tension.setWorkspace(workspace.get());
    balance.setWorkspace(workspace.get());
    EXPECT_TRUE(pacing.bars().empty());
    EXPECT_EQ(pacing.barAt(50), -1);
    EXPECT_TRUE(tension.points().empty());
    EXPECT_EQ(tension.pointAt(150), -1);
    EXPECT_TRUE(balance.shares().empty());
    // There is one more edge than there are shares, so without shares only the left margin
    // remains. The height hint below likewise drops to its fixed 44 px, with no legend rows of 18
    // px.
    EXPECT_EQ(balance.segmentEdges(), QList<int>({ 6 }));
    EXPECT_EQ(balance.sizeHint(), QSize(220, 44));
    // Each paints its empty sentence without reading a point.
    for (QWidget *panel : std::initializer_list<QWidget *> { &pacing, &tension, &balance })
        EXPECT_FALSE(panel->grab().isNull());
}

TEST_F(SceneChartsTest, TensionPointsLieOnThePlotAndAnswerNearby)
{
    const ContentId rising = addScene(QStringLiteral("Rising"), words(5), {}, 10);
    addScene(QStringLiteral("Unrated"), words(5));
    const ContentId falling = addScene(QString(), words(5), {}, 5);
    TensionCurvePanel panel;
    panel.resize(260, 110);
    panel.setWorkspace(workspace.get());
    ASSERT_EQ(panel.points().size(), 2u);
    // The unrated scene gets no point and leaves no gap, so the two rated ones span the full
    // width, from 8 to 252. Heights run from 102 for tension 0 up to 8 for tension 10, so tension
    // 5 lies at 102 - 0.5 * 94 = 55.
    EXPECT_EQ(panel.curvePoints(260, 110), QList<QPointF>({ QPointF(8, 8), QPointF(252, 55) }));

    // A point answers when it is less than 12 px away horizontally: 19 is 11 px from the point at
    // 8 and hits, 20 is 12 px away and misses. The same holds at the right end for 241 and 240.
    const struct
    {
        int x;
        int point;
    } hits[] = { { 8, 0 }, { 19, 0 }, { 20, -1 }, { 241, 1 }, { 240, -1 }, { 130, -1 } };
    for (const auto &hit : hits)
        EXPECT_EQ(panel.pointAt(hit.x), hit.point) << hit.x;
    EXPECT_EQ(hoverText(&panel, { 10, 50 }), QStringLiteral("Rising — tension 10/10"));
    EXPECT_EQ(hoverText(&panel, { 250, 50 }), QStringLiteral("Untitled — tension 5/10"));
    // Away from every point no tooltip at all, not even the panel's own.
    EXPECT_EQ(hoverText(&panel, { 130, 50 }), QString());
    EXPECT_EQ(panel.toPlainText(), QStringLiteral("Rising\t10\nUntitled\t5\n"));

    QSignalSpy activated(&panel, &TensionCurvePanel::sceneActivated);
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, { 245, 100 });
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, { 130, 100 });
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, { 12, 10 });
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0][0].value<ContentId>(), falling);
    EXPECT_EQ(activated[1][0].value<ContentId>(), rising);
}

TEST_F(SceneChartsTest, OneRatedSceneSitsInTheMiddleAndATieGoesToTheEarlierPoint)
{
    addScene(QStringLiteral("Alone"), words(3), {}, 4);
    TensionCurvePanel panel;
    panel.resize(260, 110);
    panel.setWorkspace(workspace.get());
    // A single point has no span to be spread over, so it is put at half the width.
    EXPECT_EQ(panel.curvePoints(260, 110), QList<QPointF>({ QPointF(130, 102 - 0.4 * 94) }));

    // Three points 10 px apart in a 36 px wide plot (x 8, 18, 28): 13 lies
    // 5 px from the first two.
    SetUp();
    for (int i = 0; i < 3; ++i)
        addScene(QStringLiteral("S%1").arg(i), words(3), {}, 3);
    panel.setWorkspace(workspace.get());
    // The resize comes after the binding, so this also checks that hits are worked out from the
    // current width and not from the 260 px at binding time.
    panel.resize(36, 110);
    EXPECT_EQ(panel.pointAt(13), 0);
    // Both 18 and 28 are within reach of 24, at 6 and 4 px; the nearer point wins, not the first
    // one found.
    EXPECT_EQ(panel.pointAt(24), 2);
    panel.setWorkspace(nullptr);
}

TEST_F(SceneChartsTest, PointOfViewSharesSplitTheBarByWords)
{
    addScene(QStringLiteral("A"), words(500), QStringLiteral("Mara"));
    addScene(QStringLiteral("B"), words(300), QStringLiteral("Oren"));
    addScene(QStringLiteral("C"), words(200));
    addScene(QStringLiteral("D"), QString(), QStringLiteral("Nobody")); // no words: not counted
    PointOfViewBalancePanel panel;
    panel.resize(112, 100);
    panel.setWorkspace(workspace.get());
    ASSERT_EQ(panel.shares().size(), 3u);
    EXPECT_EQ(panel.totalWords(), 1000);
    // The bar is 112 - 12 = 100 px wide and starts at 6, so shares of 50%, 30% and 20% end at 56,
    // 86 and 106.
    EXPECT_EQ(panel.segmentEdges(), QList<int>({ 6, 56, 86, 106 }));
    EXPECT_EQ(panel.shareColour(0), QColor(74, 158, 218));
    EXPECT_EQ(panel.shareColour(1), QColor(57, 211, 83));
    EXPECT_EQ(panel.shareColour(2), QColor(128, 128, 128));
    EXPECT_EQ(panel.sizeHint(), QSize(220, 3 * 18 + 44));
    EXPECT_EQ(panel.toPlainText(), QStringLiteral("Mara\t500\t50%\nOren\t300\t30%\nUnassigned\t200\t20%\n"));

    // The bar answers from y 6 to y 28, and each segment includes its left edge but not its right
    // one, so x 106 already belongs to nothing.
    const struct
    {
        QPoint at;
        const char *tip;
    } hovers[] = {
        { { 10, 10 }, "Mara — 500 words (50%)" }, { { 60, 28 }, "Oren — 300 words (30%)" },
        { { 100, 6 }, "Unassigned — 200 words (20%)" }, { { 60, 29 }, "" }, // below the bar: the legend does not answer
        { { 60, 5 }, "" }, { { 106, 10 }, "" }, // right of the last segment
    };
    for (const auto &hover : hovers)
        EXPECT_EQ(hoverText(&panel, hover.at), QString::fromUtf8(hover.tip)) << hover.at.x() << "," << hover.at.y();
}

TEST_F(SceneChartsTest, APointOfViewShareTakesItsPlaceInTheNameOrderAndColoursCycle)
{
    // Nine shares of equal words: by name, the unassigned one first; the
    // ninth takes the first colour again.
    addScene(QStringLiteral("none"), words(10));
    for (const char *name : { "Ada", "Bo", "Cy", "Di", "Ed", "Fa", "Gi", "Hu" })
        addScene(QStringLiteral("scene"), words(10), QString::fromLatin1(name));
    PointOfViewBalancePanel panel;
    panel.resize(400, 200);
    panel.setWorkspace(workspace.get());
    ASSERT_EQ(panel.shares().size(), 9u);
    EXPECT_EQ(panel.shares()[0].pointOfView, QString());
    EXPECT_EQ(panel.shareColour(0), QColor(128, 128, 128));
    // The grey share still uses up a place in the palette: the first named share gets the second
    // colour, as Oren did in the test above. With eight colours, index 8 wraps round to index 0.
    EXPECT_EQ(panel.shareColour(1), QColor(57, 211, 83));
    EXPECT_EQ(panel.shareColour(8), QColor(74, 158, 218));

    // A manuscript without any point of view: one grey share of everything.
    SetUp();
    addScene(QStringLiteral("only"), words(40));
    panel.setWorkspace(workspace.get());
    ASSERT_EQ(panel.shares().size(), 1u);
    EXPECT_EQ(PointOfViewBalancePanel::shareText(panel.shares()[0], panel.totalWords()),
        QStringLiteral("Unassigned — 40 words (100%)"));
    EXPECT_EQ(panel.segmentEdges(), QList<int>({ 6, 394 }));
    panel.setWorkspace(nullptr);
}

// The entries of the context menu a right click at the point opens, with "*"
// after each disabled one; the menu is closed unused.
QStringList contextMenuEntries(QWidget *panel, QPoint at)
{
    QStringList entries;
    // The timer is queued before the event is sent because the menu is expected to block inside
    // sendEvent. Its own event loop then fires the timer, which reads the actions and closes the
    // menu, so that sendEvent can return with the entries filled.
    QTimer::singleShot(0, [&entries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            entries << (action->isSeparator()
                    ? QStringLiteral("-")
                    : action->text() + (action->isEnabled() ? QString() : QStringLiteral("*")));
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, panel->mapToGlobal(at));
    QApplication::sendEvent(panel, &event);
    return entries;
}

TEST_F(SceneChartsTest, ContextMenusOfferTheSceneOnlyOverItAndNothingToCopyWhenEmpty)
{
    PacingPanel emptyPacing;
    emptyPacing.resize(300, 120);
    emptyPacing.show();
    emptyPacing.setWorkspace(workspace.get());
    EXPECT_EQ(contextMenuEntries(&emptyPacing, { 50, 50 }),
        QStringList({ QStringLiteral("Copy All as Text*"), QStringLiteral("Save as Image…*") }));

    // One scene makes the hit points below easy to place: its pacing slot spans the whole chart,
    // its tension point sits at the middle, x 150, and its point of view fills the entire bar.
    const ContentId scene = addScene(QStringLiteral("Opening"), words(12), QStringLiteral("Mara"), 6);
    PacingPanel pacing;
    TensionCurvePanel tension;
    PointOfViewBalancePanel balance;
    for (QWidget *panel : std::initializer_list<QWidget *> { &pacing, &tension, &balance }) {
        panel->resize(300, 120);
        panel->show();
    }
    pacing.setWorkspace(workspace.get());
    tension.setWorkspace(workspace.get());
    balance.setWorkspace(workspace.get());
    const QStringList sceneEntries = { QStringLiteral("Go to Scene"), QStringLiteral("Copy Scene Info"),
        QStringLiteral("-"), QStringLiteral("Copy All as Text"), QStringLiteral("Save as Image…") };
    EXPECT_EQ(contextMenuEntries(&pacing, { 150, 60 }), sceneEntries);
    EXPECT_EQ(contextMenuEntries(&tension, { 150, 60 }), sceneEntries);
    // x 20 is 130 px from the only point, so the scene entries go, and the separator with them.
    EXPECT_EQ(contextMenuEntries(&tension, { 20, 60 }),
        QStringList({ QStringLiteral("Copy All as Text"), QStringLiteral("Save as Image…") }));
    EXPECT_EQ(contextMenuEntries(&balance, { 150, 10 }),
        QStringList({ QStringLiteral("Copy This Share"), QStringLiteral("-"), QStringLiteral("Copy All as Text"),
            QStringLiteral("Save as Image…") }));
    // y 60 is below the bar, where no share answers, so only the entries for the whole chart are
    // left.
    EXPECT_EQ(contextMenuEntries(&balance, { 150, 60 }),
        QStringList({ QStringLiteral("Copy All as Text"), QStringLiteral("Save as Image…") }));
    EXPECT_EQ(tension.points().front().documentId, scene);
}

} // namespace
