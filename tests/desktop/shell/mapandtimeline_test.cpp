// The map and the timeline show each other's selection through the window's
// navigation service, neither knowing the other: a region chosen on the map
// filters the timeline to its location, and a span chosen on the timeline
// lights up the regions of the places its events happen at.

#include "core/map/map.h"
#include "core/timeline/timelineevent.h"
#include "desktop/map/mappanel.h"
#include "desktop/map/mapview.h"
#include "desktop/timeline/timelinepanel.h"

#include "support/samplewindow.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

using iw::core::content::ObjectKind;
using iw::core::foundation::ContentId;
using iw::desktop::map::MapPanel;
using iw::desktop::timeline::TimelinePanel;

class MapAndTimelineTest : public iw::test::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->raiseDock(QStringLiteral("Maps"));
        maps = panel<MapPanel>("Maps");
        ASSERT_NE(maps, nullptr);
        ASSERT_NE(maps->currentMap(), nullptr);
        window->raiseDock(QStringLiteral("Timeline"));
        timeline = panel<TimelinePanel>("Timeline");
        ASSERT_NE(timeline, nullptr);
    }

    // The events the timeline draws.
    std::set<ContentId> shownEvents() const
    {
        std::set<ContentId> shown;
        for (const TimelinePanel::Lane &lane : timeline->lanes()) {
            for (const TimelinePanel::EventBox &box : lane.boxes)
                shown.insert(box.id);
        }
        return shown;
    }

    // The map region at the index, clicked in its middle.
    void clickRegion(int index) const
    {
        const iw::core::map::MapRegion &region = maps->currentMap()->regions()[std::size_t(index)];
        double x = 0;
        double y = 0;
        for (const iw::core::map::MapPoint &point : region.points) {
            x += point.x / double(region.points.size());
            y += point.y / double(region.points.size());
        }
        QTest::mouseClick(maps->view(), Qt::LeftButton, {}, maps->view()->toWidgetPoint(x, y).toPoint());
    }

    MapPanel *maps = nullptr;
    TimelinePanel *timeline = nullptr;
};

TEST_F(MapAndTimelineTest, ARegionChosenOnTheMapFiltersTheTimelineToItsLocation)
{
    const std::set<ContentId> all = shownEvents();
    ASSERT_FALSE(all.empty());
    // The sample's first region stands for the city of Evermere.
    const ContentId city = maps->currentMap()->regions().front().linkedEntityId;
    ASSERT_FALSE(city.isNull());

    window->raiseDock(QStringLiteral("Maps"));
    clickRegion(0);
    ASSERT_EQ(maps->view()->selectedRegion(), 0);
    window->raiseDock(QStringLiteral("Timeline"));
    const std::set<ContentId> filtered = shownEvents();
    ASSERT_FALSE(filtered.empty());
    EXPECT_LT(filtered.size(), all.size());
    for (const ContentId &id : filtered)
        EXPECT_EQ(project().objectAs<iw::core::timeline::TimelineEvent>(id)->locationId(), city);

    // A click beside every region clears the choice, and with it the filter.
    window->raiseDock(QStringLiteral("Maps"));
    QTest::mouseClick(maps->view(), Qt::LeftButton, {}, maps->view()->toWidgetPoint(0.02, 0.02).toPoint());
    ASSERT_EQ(maps->view()->selectedRegion(), -1);
    window->raiseDock(QStringLiteral("Timeline"));
    EXPECT_EQ(shownEvents(), all);
}

TEST_F(MapAndTimelineTest, ASpanChosenOnTheTimelineLightsUpThePlacesOfItsEvents)
{
    const ContentId city = maps->currentMap()->regions().front().linkedEntityId;
    const iw::core::timeline::TimelineEvent *atCity = nullptr;
    for (const ContentId &id : shownEvents()) {
        const auto *event = project().objectAs<iw::core::timeline::TimelineEvent>(id);
        if (event->locationId() == city)
            atCity = event;
    }
    ASSERT_NE(atCity, nullptr);
    EXPECT_TRUE(maps->view()->highlightedRegions().isEmpty());

    // A drag along the ruler over the event's start chooses a span there.
    timeline->centerOn(atCity->startMinute());
    const int x = timeline->xForInstant(atCity->startMinute());
    QTest::mousePress(timeline, Qt::LeftButton, {}, QPoint(x - 4, 10));
    QTest::mouseMove(timeline, QPoint(x - 2, 10));
    QTest::mouseMove(timeline, QPoint(x + 5, 10));
    QTest::mouseRelease(timeline, Qt::LeftButton, {}, QPoint(x + 5, 10));
    EXPECT_TRUE(maps->view()->highlightedRegions().contains(0));

    // A span before every event lights up nothing.
    Q_EMIT timeline->spanSelected(timeline->contentStart() - 20, timeline->contentStart() - 10);
    EXPECT_TRUE(maps->view()->highlightedRegions().isEmpty());
}

} // namespace
