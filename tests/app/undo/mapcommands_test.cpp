/*
 * Exercises the map commands one table row at a time, from grid and image to pins, regions,
 * routes, tokens and travel settings. Each row builds a command on the map from richMap, names its
 * expected label and checks the map after it has run. Several rows pass values outside the
 * accepted range, so they also fix which inputs are limited, which are replaced and which are
 * stored untouched.
 */
#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/map/mapfixture.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core;
using foundation::ContentId;
using map::Map;
using map::MapPin;
using map::MapRegion;
using map::MapRoute;
using map::MapToken;

// Every command: do, undo, redo through the real stack, comparing the map's
// whole file each time.
TEST(MapCommands, UndoAndRedoExactly)
{
    // Made once, so that the route built in one lambda and the check in another refer to the same
    // id.
    const ContentId entity = ContentId::create();
    const std::vector<iw::test::CommandRow<Map>> rows = {
        { "grid", [](Map *m) { return std::make_unique<map::SetMapGridCommand>(m, 1, 250); }, u"Edit map grid",
            [](const Map &m) {
                EXPECT_EQ(m.gridKind(), 1);
                // The 250 columns asked for are cut to 100, the upper limit.
                EXPECT_EQ(m.gridColumns(), 100);
            } },
        { "grid kind outside the table", [](Map *m) { return std::make_unique<map::SetMapGridCommand>(m, 9, 0); },
            u"Edit map grid",
            [](const Map &m) {
                EXPECT_EQ(m.gridKind(), 9);
                // Zero columns are raised to 1, the lower limit, while the unknown kind 9 is
                // stored as given. Unlike the column count, the kind is not forced into range.
                EXPECT_EQ(m.gridColumns(), 1);
            } },
        { "image",
            [](Map *m) { return std::make_unique<map::SetMapImageCommand>(m, QStringLiteral("assets/other.jpg")); },
            u"Set map image", [](const Map &m) { EXPECT_EQ(m.imageAssetPath(), u"assets/other.jpg"); } },
        { "pins",
            [](Map *m) {
                return std::make_unique<map::SetMapPinsCommand>(
                    m, std::vector<MapPin> { { 0.9, 0.1, QStringLiteral("Tower"), {} }, { 0.2, 0.2, {}, {} } });
            },
            u"Edit map pins", [](const Map &m) { EXPECT_EQ(m.pins().size(), 2u); } },
        { "regions cleared",
            [](Map *m) { return std::make_unique<map::SetMapRegionsCommand>(m, std::vector<MapRegion> {}); },
            u"Edit map regions", [](const Map &m) { EXPECT_TRUE(m.regions().empty()); } },
        { "regions reordered",
            [](Map *m) {
                std::vector<MapRegion> regions = m->regions();
                // The list is a copy, so the map stays untouched until the command runs. After the
                // swap, index 1 is the region that used to be first, and that is the one marked as
                // revealed.
                std::swap(regions[0], regions[1]);
                regions[1].revealed = true;
                return std::make_unique<map::SetMapRegionsCommand>(m, regions);
            },
            u"Edit map regions", [](const Map &m) { EXPECT_EQ(m.regions()[0].label, u"Keep"); } },
        { "routes",
            [entity](Map *m) {
                // A route from an entity to itself is accepted by the command.
                return std::make_unique<map::SetMapRoutesCommand>(m, std::vector<MapRoute> { { entity, entity, 1.0 } });
            },
            u"Edit map routes", [entity](const Map &m) { EXPECT_EQ(m.routes()[0].fromEntityId, entity); } },
        { "title", [](Map *m) { return std::make_unique<map::SetMapTitleCommand>(m, QStringLiteral("Eastmarch")); },
            u"Rename map", [](const Map &m) { EXPECT_EQ(m.title(), u"Eastmarch"); } },
        { "tokens", [](Map *m) { return std::make_unique<map::SetMapTokensCommand>(m, std::vector<MapToken> {}); },
            u"Edit map tokens", [](const Map &m) { EXPECT_TRUE(m.tokens().empty()); } },
        { "travel settings with a refused speed",
            [](Map *m) {
                return std::make_unique<map::SetMapTravelSettingsCommand>(m, 0.0, QStringLiteral("mi"), 120.0);
            },
            u"Set map travel settings",
            [](const Map &m) {
                // A speed of 0 is not taken and the map reads 3.5, yet the unit and the width from
                // the same call still apply. One refused value does not cancel the others.
                EXPECT_EQ(m.travelSpeedPerHour(), 3.5);
                EXPECT_EQ(m.distanceUnit(), u"mi");
                EXPECT_EQ(m.widthDistance(), 120.0);
            } },
        { "travel settings",
            [](Map *m) {
                return std::make_unique<map::SetMapTravelSettingsCommand>(m, 8.0, QStringLiteral("km"), -4.0);
            },
            u"Set map travel settings",
            [](const Map &m) {
                EXPECT_EQ(m.travelSpeedPerHour(), 8.0);
                // A negative width is stored as 0, so -4 does not survive, while the valid speed
                // of 8 beside it does.
                EXPECT_EQ(m.widthDistance(), 0.0);
            } },
    };
    iw::test::runCommandTable(rows, iw::test::richMap, iw::test::objectFileBytes);
}
