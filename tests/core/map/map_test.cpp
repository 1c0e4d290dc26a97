/*
 * Checks that the map's setters correct or keep what they are given, that grid kinds convert to
 * and from names, and that a list command owns the value it applies. The setter and name tests use
 * a bare map or plain values. The command test takes the filled fixture map and calls redo and
 * undo directly, with no undo stack between.
 */
#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/map/mapfixture.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::core;
using foundation::ContentId;
using iw::test::richMap;
using map::Map;
using map::MapPin;
using map::MapPoint;
using map::MapRegion;
using map::MapRoute;
using map::MapToken;

TEST(Map, NewMapDefaults)
{
    const Map m(ContentId::create(), QStringLiteral("Atlas"));
    EXPECT_EQ(m.kind(), content::ObjectKind::map);
    EXPECT_EQ(m.title(), u"Atlas");
    EXPECT_TRUE(m.imageAssetPath().isEmpty());
    EXPECT_TRUE(m.regions().empty() && m.routes().empty() && m.pins().empty() && m.tokens().empty());
    EXPECT_EQ(m.travelSpeedPerHour(), 5.0);
    EXPECT_EQ(m.distanceUnit(), u"km");
    EXPECT_EQ(m.widthDistance(), 0.0);
    EXPECT_EQ(m.gridKind(), 0);
    EXPECT_EQ(m.gridColumns(), 16);
    EXPECT_TRUE(MapRegion().revealed);
}

TEST(Map, SettersKeepTheirRules)
{
    Map m(ContentId::create(), QString());
    // The stored count is held within 1 to 100 and the setter returns what it stored: 0 and -5
    // become 1, 101 and 250 become 100, while 1, 40 and 100 pass unchanged.
    const struct
    {
        int given;
        int stored;
    } columns[] = { { 0, 1 }, { -5, 1 }, { 1, 1 }, { 40, 40 }, { 100, 100 }, { 101, 100 }, { 250, 100 } };
    for (const auto &row : columns) {
        EXPECT_EQ(m.setGridColumns(row.given), row.stored) << row.given;
        EXPECT_EQ(m.gridColumns(), row.stored) << row.given;
    }

    m.setTravelSpeedPerHour(0.0);
    EXPECT_EQ(m.travelSpeedPerHour(), 5.0);
    m.setTravelSpeedPerHour(-2.0);
    EXPECT_EQ(m.travelSpeedPerHour(), 5.0);
    m.setTravelSpeedPerHour(0.5);
    EXPECT_EQ(m.travelSpeedPerHour(), 0.5);

    m.setWidthDistance(-3.0);
    EXPECT_EQ(m.widthDistance(), 0.0);
    m.setWidthDistance(12.0);
    EXPECT_EQ(m.widthDistance(), 12.0);

    // Unlike the column count, the kind is stored as given, with no clamping.
    m.setGridKind(7);
    EXPECT_EQ(m.gridKind(), 7);
    m.setDistanceUnit(QString());
    EXPECT_TRUE(m.distanceUnit().isEmpty());
}

TEST(Map, GridKindNames)
{
    EXPECT_EQ(map::mapGridKindName(0), u"none");
    EXPECT_EQ(map::mapGridKindName(1), u"square");
    EXPECT_EQ(map::mapGridKindName(2), u"hex");
    // Unknown numbers fall back to "none", whereas an unknown name gives an empty optional. Name
    // lookup is case sensitive, so "Square" is not found.
    EXPECT_EQ(map::mapGridKindName(3), u"none");
    EXPECT_EQ(map::mapGridKindName(-1), u"none");
    EXPECT_EQ(map::mapGridKindFromName(u"hex"), map::MapGridKind::hex);
    EXPECT_FALSE(map::mapGridKindFromName(u"Square").has_value());
    EXPECT_FALSE(map::mapGridKindFromName(u"").has_value());
}

TEST(MapCommands, ListCommandKeepsItsOwnCopy)
{
    const std::unique_ptr<Map> m = richMap();
    std::vector<MapPin> pins { { 0.5, 0.5, QStringLiteral("Camp"), {} } };
    map::SetMapPinsCommand command(m.get(), pins);
    pins.clear();
    command.redo();
    command.undo();
    // With the pins emptied here, Camp can only come from the command itself. A command that moved
    // its list into the map on the first redo and did not keep it would fail below.
    m->setPins({});
    command.redo();
    ASSERT_EQ(m->pins().size(), 1u);
    EXPECT_EQ(m->pins()[0].label, u"Camp");
}
