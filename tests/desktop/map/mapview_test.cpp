/*
 * Sends mouse, key and context-menu events to a shown map view and checks its hit tests, its
 * signals, its tool modes and the pixels it paints. Each test gets a fresh map and view from the
 * fixture. The view works on the map it was given by pointer, so what a test sets on the map
 * afterwards counts in the next query or click. Positions are written as fractions of the image
 * and turned into widget pixels by the view itself. Where a table of cases runs on one view, each
 * case has to leave its tool switched off for the next.
 */
#include "desktop/map/mapview.h"

#include "core/map/map.h"

#include <QtGui/QColor>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

using iw::core::foundation::ContentId;
using iw::core::map::Map;
using iw::core::map::MapPoint;
using iw::desktop::map::MapView;

// A view of 416 x 416 pixels: the image rectangle is the 400-pixel inset
// square, or for a 2:1 image the 400 x 200 band centred in it.
class MapViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(416, 416);
        view.show();
        // With a null image the view falls back to a square, so here fraction 0 lies at pixel 8
        // and fraction 1 at pixel 408 on both axes.
        view.setMap(&map, QImage());
    }

    // Rounding to whole pixels shifts a point by at most half a pixel per axis, which is 0.00125
    // of the 400-pixel square.
    QPoint at(double x, double y) const { return view.toWidgetPoint(x, y).toPoint(); }

    // The map is declared before the view, so it is destroyed after it and the view's pointer
    // stays valid to the end.
    Map map { ContentId::create(), QStringLiteral("World") };
    MapView view;
};

// A 200 x 100 image is scaled to 400 x 200, and its top edge lies at (416 - 200) / 2 = 108. The
// point (100, 50) is above that: x becomes (100 - 8) / 400 = 0.23, while y would be negative and
// is held at 0.
TEST_F(MapViewTest, LetterboxedImageMapsTheBandAboveItToTheTopEdge)
{
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    view.setMap(&map, wide);
    EXPECT_EQ(view.imageRect(), QRect(8, 108, 400, 200));
    const MapPoint above = view.toMapPoint(QPointF(100, 50));
    EXPECT_DOUBLE_EQ(above.y, 0.0);
    EXPECT_DOUBLE_EQ(above.x, 92.0 / 400.0);
    EXPECT_EQ(view.toWidgetPoint(0.5, 0.5), QPointF(208, 208));
}

TEST_F(MapViewTest, HitTestsTakeTheLastItemWithinItsRadius)
{
    // Two tokens 10 pixels apart: the later one, painted on top, is hit from
    // between them; a pin is hit at 9 pixels and missed at 10.
    map.setTokens({ { 0.5, 0.5, {}, {}, {} }, { 0.5 + 10.0 / 400.0, 0.5, {}, {}, {} } });
    map.setPins({ { 0.25, 0.25, {}, {} } });
    // The pin's centre is at pixel (108, 108), far enough from the tokens around (208, 208) that
    // neither kind disturbs the other's cases.
    const QPointF pin = view.toWidgetPoint(0.25, 0.25);
    struct HitCase
    {
        const char *name;
        QPointF position;
        int token;
        int pin;
    };
    // An index of -1 means nothing was hit. The first position is 5 pixels from both tokens, so
    // the later one, index 1, wins. The second is 5 pixels from the first token and 15 from the
    // other, so only index 0 is in reach.
    const std::vector<HitCase> cases {
        { "between the tokens", view.toWidgetPoint(0.5 + 5.0 / 400.0, 0.5), 1, -1 },
        { "on the first token only", view.toWidgetPoint(0.5 - 5.0 / 400.0, 0.5), 0, -1 },
        { "pin at 9 pixels", pin + QPointF(9, 0), -1, 0 },
        { "pin at 10 pixels", pin + QPointF(10, 0), -1, -1 },
    };
    for (const HitCase &c : cases) {
        EXPECT_EQ(view.tokenAt(c.position), c.token) << c.name;
        EXPECT_EQ(view.pinAt(c.position), c.pin) << c.name;
    }
}

TEST_F(MapViewTest, RegionsAreHitByTheEvenOddRuleSkippingHiddenLayers)
{
    iw::core::map::MapRegion bowtie;
    // The outline crosses itself at (0.3, 0.3), leaving a lobe on the left and one on the right.
    // From (0.3, 0.15) a line to the right meets two edges, at x = 0.45 and x = 0.5, and an even
    // number means outside.
    bowtie.points = { { 0.1, 0.1 }, { 0.5, 0.5 }, { 0.5, 0.1 }, { 0.1, 0.5 } };
    iw::core::map::MapRegion line;
    // Two points enclose no area, so even a click exactly on the line between them must miss.
    line.points = { { 0.6, 0.6 }, { 0.9, 0.9 } };
    iw::core::map::MapRegion forest;
    forest.points = { { 0.6, 0.1 }, { 0.9, 0.1 }, { 0.9, 0.4 }, { 0.6, 0.4 } };
    forest.layer = QStringLiteral("Forest");
    forest.revealed = false;
    map.setRegions({ bowtie, line, forest });
    // The player view stays on for all the cases. An unrevealed region is still hit in it, as
    // index 2 shows; what takes the forest out of the hit test is hiding its layer.
    view.setPlayerView(true);
    struct RegionCase
    {
        const char *name;
        MapPoint point;
        QSet<QString> hidden;
        int region;
    };
    const std::vector<RegionCase> cases {
        { "inside a lobe of the bowtie", { 0.15, 0.3 }, {}, 0 },
        { "in the notch above the crossing", { 0.3, 0.15 }, {}, -1 },
        { "on a two-point region", { 0.75, 0.75 }, {}, -1 },
        { "unrevealed region in the player view", { 0.75, 0.25 }, {}, 2 },
        { "hidden layer", { 0.75, 0.25 }, { QStringLiteral("Forest") }, -1 },
    };
    for (const RegionCase &c : cases) {
        // The set is replaced for each case, so an empty one shows all layers again.
        view.setHiddenLayers(c.hidden);
        EXPECT_EQ(view.regionAt(view.toWidgetPoint(c.point)), c.region) << c.name;
    }
}

TEST_F(MapViewTest, DrawingToolFinishesWithEnterOrDoubleClickAndDropsShortOutlines)
{
    // The signal spy stores arguments as variants, so the vector type has to be registered before
    // a spy can record it.
    qRegisterMetaType<std::vector<MapPoint>>();
    struct DrawCase
    {
        const char *name;
        std::vector<MapPoint> clicks;
        bool doubleClickLast;
        int key;
        int drawn; // points of the region drawn; -1 for none
    };
    // Fewer than three distinct points make no region. In the third case four clicks give three
    // points, because the second click repeats the first.
    const std::vector<DrawCase> cases {
        { "triangle and Enter", { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.3, 0.5 } }, false, Qt::Key_Return, 3 },
        { "double-click on the third vertex", { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.3, 0.5 } }, true, 0, 3 },
        { "repeated clicks count once", { { 0.1, 0.1 }, { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.3, 0.5 } }, false,
            Qt::Key_Enter, 3 },
        { "two clicks and Enter", { { 0.1, 0.1 }, { 0.5, 0.1 } }, false, Qt::Key_Return, -1 },
        { "Escape cancels", { { 0.1, 0.1 }, { 0.5, 0.1 }, { 0.3, 0.5 } }, false, Qt::Key_Escape, -1 },
    };
    for (const DrawCase &c : cases) {
        // New spies for each case start counting at zero, and they are made before the tool goes
        // on so that the switch itself is recorded.
        QSignalSpy drawn(&view, &MapView::regionDrawn);
        QSignalSpy mode(&view, &MapView::drawingModeChanged);
        view.setDrawingMode(true);
        for (const MapPoint &point : c.clicks)
            QTest::mouseClick(&view, Qt::LeftButton, {}, at(point.x, point.y));
        // The loop above has already clicked the last vertex, so the double-click falls on the
        // same spot and must finish the outline without adding a fourth point.
        if (c.doubleClickLast)
            QTest::mouseDClick(&view, Qt::LeftButton, {}, at(c.clicks.back().x, c.clicks.back().y));
        else
            QTest::keyClick(&view, Qt::Key(c.key));
        EXPECT_FALSE(view.isDrawing()) << c.name;
        // One signal for switching on and one for switching off. The next line reads the second,
        // so a shorter list has to stop the test here.
        ASSERT_EQ(mode.count(), 2) << c.name;
        EXPECT_FALSE(mode.at(1).at(0).toBool()) << c.name;
        // A dropped outline still ends the tool but sends no region, so there is no argument to
        // read.
        if (c.drawn < 0) {
            EXPECT_EQ(drawn.count(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(drawn.count(), 1) << c.name;
        EXPECT_EQ(int(drawn.at(0).at(0).value<std::vector<MapPoint>>().size()), c.drawn) << c.name;
    }
}

TEST_F(MapViewTest, SwitchingToolsTurnsTheOtherOffFirst)
{
    // Both signals write into one list, which shows their order across the two tools: drawing must
    // report off before measuring reports on.
    QStringList told;
    QObject::connect(
        &view, &MapView::drawingModeChanged, &view, [&told](bool on) { told << QStringLiteral("drawing %1").arg(on); });
    QObject::connect(
        &view, &MapView::measureModeChanged, &view, [&told](bool on) { told << QStringLiteral("measure %1").arg(on); });
    view.setDrawingMode(true);
    // One vertex is placed so that the switch has an unfinished outline to throw away.
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.2, 0.2));
    view.setMeasureMode(true);
    EXPECT_EQ(told, QStringList({ "drawing 1", "drawing 0", "measure 1" }));
    EXPECT_TRUE(view.drawingPoints().empty());
    // Qt delivers moves without a pressed button only while mouse tracking is on, and the ruler's
    // free end needs them to follow the pointer between clicks.
    EXPECT_TRUE(view.hasMouseTracking());
    view.setMeasureMode(false);
    EXPECT_FALSE(view.hasMouseTracking());
}

TEST_F(MapViewTest, RulerMeasuresDistanceAndTravelTime)
{
    struct RulerCase
    {
        const char *name;
        double width;
        double speed;
        MapPoint from;
        MapPoint to;
        QString label;
    };
    // Half of a 100 km width is 50 km, and at 5 km per hour that takes 10 hours. 150 km takes 30
    // hours, shown as one day of 24 hours and 6 more. On a square image a vertical half counts the
    // same as a horizontal one. A width of 0 means no scale, and the label then tells the user
    // where to set it.
    const std::vector<RulerCase> cases {
        { "half the width", 100, 5, { 0.2, 0.5 }, { 0.7, 0.5 }, QStringLiteral("50.0 km  ·  10.0 h") },
        { "a day and more", 150, 5, { 0.0, 0.5 }, { 1.0, 0.5 }, QStringLiteral("150.0 km  ·  1 d 6.0 h") },
        { "down the square image", 100, 5, { 0.5, 0.0 }, { 0.5, 0.5 }, QStringLiteral("50.0 km  ·  10.0 h") },
        { "no scale", 0, 5, { 0.2, 0.5 }, { 0.7, 0.5 }, QStringLiteral("Set the map width in “Travel…” to measure") },
    };
    for (const RulerCase &c : cases) {
        map.setWidthDistance(c.width);
        map.setTravelSpeedPerHour(c.speed);
        view.setMeasureMode(true);
        QTest::mouseClick(&view, Qt::LeftButton, {}, at(c.from.x, c.from.y));
        QTest::mouseMove(&view, at(c.to.x, c.to.y));
        // Moving the pointer only stretches the ruler; the second click is what completes it.
        EXPECT_FALSE(view.isMeasureComplete()) << c.name;
        QTest::mouseClick(&view, Qt::LeftButton, {}, at(c.to.x, c.to.y));
        EXPECT_TRUE(view.isMeasureComplete()) << c.name;
        EXPECT_EQ(view.measureLabel(), c.label) << c.name;
        view.setMeasureMode(false);
    }
    // A third click starts a new ruler at the clicked point.
    view.setMeasureMode(true);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.1, 0.1));
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.2, 0.1));
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.6, 0.6));
    EXPECT_FALSE(view.isMeasureComplete());
    // Start and end coincide because the new ruler has no length until the pointer moves.
    EXPECT_EQ(*view.measureStart(), *view.measureEnd());
}

TEST_F(MapViewTest, TokenDragReportsOnlyAMove)
{
    map.setTokens({ { 0.5, 0.5, QStringLiteral("Bandit"), {}, {} } });
    QSignalSpy moved(&view, &MapView::tokenMoved);
    // A press and release on one spot picks the token up and lets it go, but must not report a
    // move.
    QTest::mousePress(&view, Qt::LeftButton, {}, at(0.5, 0.5));
    EXPECT_EQ(view.draggedToken(), 0);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at(0.5, 0.5));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(view.draggedToken(), -1);

    QTest::mousePress(&view, Qt::LeftButton, {}, at(0.5, 0.5));
    QTest::mouseMove(&view, at(0.75, 0.25));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at(0.75, 0.25));
    ASSERT_EQ(moved.count(), 1);
    const MapPoint to = moved.at(0).at(1).value<MapPoint>();
    // The tolerance of 0.003 is 1.2 pixels of the 400-pixel square, enough to cover the rounding
    // to whole pixels.
    EXPECT_NEAR(to.x, 0.75, 0.003);
    EXPECT_NEAR(to.y, 0.25, 0.003);
}

} // namespace

namespace {

TEST_F(MapViewTest, RightClickSelectsTheRegionFirstUnlessAToolIsOn)
{
    iw::core::map::MapRegion west;
    west.points = { { 0.1, 0.1 }, { 0.4, 0.1 }, { 0.4, 0.4 }, { 0.1, 0.4 } };
    // The copy is shifted by half the width and covers x from 0.6 to 0.9, so the two regions do
    // not overlap.
    iw::core::map::MapRegion east = west;
    for (MapPoint &point : east.points)
        point.x += 0.5;
    map.setRegions({ west, east });
    // The west region is selected first, so that the right-click on the east one has a selection
    // to change. The spies are made after this click and do not count it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.2, 0.2));
    ASSERT_EQ(view.selectedRegion(), 0);
    QSignalSpy selected(&view, &MapView::selectionChanged);
    QSignalSpy menu(&view, &MapView::regionContextMenuRequested);
    const auto rightClick = [this](double x, double y) {
        // A simulated mouse click sends only press and release, so the context-menu event is built
        // and sent by hand, with both the local and the global position.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at(x, y), view.mapToGlobal(at(x, y)));
        QApplication::sendEvent(&view, &event);
    };
    rightClick(0.7, 0.2);
    EXPECT_EQ(view.selectedRegion(), 1);
    ASSERT_EQ(selected.count(), 1);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 1);

    // With the pin tool on, a right-click asks for no menu; a press, whatever
    // its button, places the pin.
    QSignalSpy placed(&view, &MapView::pinPlaced);
    view.setPinPlacingMode(true);
    rightClick(0.2, 0.2);
    // The count is still the one from the earlier right-click, so the tool held the menu back.
    EXPECT_EQ(menu.count(), 1);
    QTest::mouseClick(&view, Qt::RightButton, {}, at(0.2, 0.2));
    EXPECT_EQ(placed.count(), 1);
    // Placing one pin also switches the tool off.
    EXPECT_FALSE(view.isPlacingPin());
}

} // namespace

namespace {

// The writer's image can be as light as a dark theme's text: every kind of
// label keeps a patch of the theme's base colour under it, so it can be read.
TEST_F(MapViewTest, LabelsStayReadableOnALightImageInADarkTheme)
{
    QPalette dark = view.palette();
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    view.setPalette(dark);
    // At 400 x 400 the image fills the map square without scaling, so white lies behind all three
    // labels.
    QImage parchment(400, 400, QImage::Format_RGB32);
    parchment.fill(Qt::white);
    map.setPins({ { 0.2, 0.2, QStringLiteral("Harbour"), QString() } });
    iw::core::map::MapRegion marshRegion;
    marshRegion.label = QStringLiteral("Marsh");
    marshRegion.points = { { 0.5, 0.45 }, { 0.9, 0.45 }, { 0.9, 0.65 }, { 0.5, 0.65 } };
    map.setRegions({ marshRegion });
    iw::core::map::MapToken scout;
    scout.x = 0.2;
    scout.y = 0.8;
    scout.label = QStringLiteral("Scout");
    map.setTokens({ scout });
    view.setMap(&map, parchment);
    const QImage frame = view.grab().toImage().convertToFormat(QImage::Format_RGB32);

    struct Case
    {
        const char *name;
        QRect label; // where the label's text lies
    };
    const QPoint pin = at(0.2, 0.2);
    // This is the middle of the marsh rectangle, (0.5 + 0.9) / 2 and (0.45 + 0.65) / 2, where the
    // region's label is centred. The pin's and token's labels start to the right of their marks
    // instead.
    const QPoint marsh = at(0.7, 0.55);
    const QPoint token = at(0.2, 0.8);
    const Case cases[] = {
        { "pin", QRect(pin.x() + 9, pin.y() - 5, 30, 10) },
        { "region", QRect(marsh.x() - 12, marsh.y() - 5, 24, 10) },
        { "token", QRect(token.x() + 17, token.y() - 5, 25, 10) },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        int backing = 0;
        int ink = 0;
        // QRect's bottom and right are the last pixels inside it, so the loops include them and
        // visit exactly width times height pixels.
        for (int y = row.label.top(); y <= row.label.bottom(); ++y) {
            for (int x = row.label.left(); x <= row.label.right(); ++x) {
                const int lightness = frame.pixelColor(x, y).lightness();
                // The base colour has lightness 30 and the text 230, so the limits of 140 and 200
                // keep them apart, with blended letter edges falling on either side or between.
                backing += lightness < 140 ? 1 : 0;
                ink += lightness > 200 ? 1 : 0;
            }
        }
        // Mostly the dark patch, with the light letters on it.
        EXPECT_GT(backing, row.label.width() * row.label.height() / 2);
        // The white image would also count as light here, so this only proves there are letters
        // together with the check above, which for the pin needs more than 150 of 300 pixels dark.
        EXPECT_GT(ink, 5);
    }
}

} // namespace
