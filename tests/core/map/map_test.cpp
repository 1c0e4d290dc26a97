#include "core/map/map.h"
#include "core/map/mapcommands.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

using namespace iw::core;
using foundation::ContentId;
using map::Map;
using map::MapPin;
using map::MapPoint;
using map::MapRegion;
using map::MapRoute;
using map::MapToken;

namespace {

auto state(const Map &m)
{
    return std::make_tuple(m.title(), m.imageAssetPath(), m.regions(), m.routes(), m.travelSpeedPerHour(),
        m.distanceUnit(), m.widthDistance(), m.pins(), m.gridKind(), m.gridColumns(), m.tokens());
}

// A map with a value in every field, so a command that touches the wrong
// field, or restores a default instead of the old value, shows.
std::unique_ptr<Map> richMap()
{
    auto m = std::make_unique<Map>(ContentId::create(), QStringLiteral("Westmarch"));
    m->setImageAssetPath(QStringLiteral("assets/westmarch.png"));
    m->setRegions({ MapRegion { QStringLiteral("Fen"), { { 0.1, 0.2 }, { 0.3, 0.4 }, { 0.2, 0.6 } },
                        ContentId::create(), ContentId::create(), QStringLiteral("Wilds"), false },
        MapRegion { QStringLiteral("Keep"), { { 0.5, 0.5 } }, {}, {}, {}, true } });
    m->setRoutes({ MapRoute { ContentId::create(), ContentId::create(), 42.5 } });
    m->setTravelSpeedPerHour(3.5);
    m->setDistanceUnit(QStringLiteral("leagues"));
    m->setWidthDistance(900.0);
    m->setPins({ MapPin { 0.25, 0.75, QStringLiteral("Well"), QStringLiteral("Dry since spring") } });
    m->setGridKind(2);
    m->setGridColumns(30);
    m->setTokens({ MapToken { 0.4, 0.45, QStringLiteral("Party"), QStringLiteral("#aa3300"), ContentId::create() } });
    return m;
}

} // namespace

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
    EXPECT_EQ(map::mapGridKindName(3), u"none");
    EXPECT_EQ(map::mapGridKindName(-1), u"none");
    EXPECT_EQ(map::mapGridKindFromName(u"hex"), map::MapGridKind::hex);
    EXPECT_FALSE(map::mapGridKindFromName(u"Square").has_value());
    EXPECT_FALSE(map::mapGridKindFromName(u"").has_value());
}

// Every command: do, undo, redo through the real stack, comparing the whole
// map each time.
TEST(MapCommands, UndoAndRedoExactly)
{
    struct Row
    {
        const char *name;
        std::function<std::unique_ptr<undo::Command>(Map *)> make;
        const char16_t *label;
        std::function<void(const Map &)> checkDone;
    };
    const ContentId entity = ContentId::create();
    const Row rows[] = {
        { "grid", [](Map *m) { return std::make_unique<map::SetMapGridCommand>(m, 1, 250); }, u"Edit map grid",
            [](const Map &m) {
                EXPECT_EQ(m.gridKind(), 1);
                EXPECT_EQ(m.gridColumns(), 100);
            } },
        { "grid kind outside the table", [](Map *m) { return std::make_unique<map::SetMapGridCommand>(m, 9, 0); },
            u"Edit map grid",
            [](const Map &m) {
                EXPECT_EQ(m.gridKind(), 9);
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
                std::swap(regions[0], regions[1]);
                regions[1].revealed = true;
                return std::make_unique<map::SetMapRegionsCommand>(m, regions);
            },
            u"Edit map regions", [](const Map &m) { EXPECT_EQ(m.regions()[0].label, u"Keep"); } },
        { "routes",
            [entity](Map *m) {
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
                EXPECT_EQ(m.widthDistance(), 0.0);
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Map> m = richMap();
        const auto before = state(*m);
        undo::UndoStack stack;
        auto command = row.make(m.get());
        EXPECT_EQ(command->text(), QStringView(row.label));
        stack.push(std::move(command));
        row.checkDone(*m);
        const auto after = state(*m);
        stack.undo();
        EXPECT_TRUE(state(*m) == before);
        stack.redo();
        EXPECT_TRUE(state(*m) == after);
        stack.undo();
        EXPECT_TRUE(state(*m) == before);
    }
}

TEST(MapCommands, ListCommandKeepsItsOwnCopy)
{
    const std::unique_ptr<Map> m = richMap();
    std::vector<MapPin> pins { { 0.5, 0.5, QStringLiteral("Camp"), {} } };
    map::SetMapPinsCommand command(m.get(), pins);
    pins.clear();
    command.redo();
    command.undo();
    m->setPins({});
    command.redo();
    ASSERT_EQ(m->pins().size(), 1u);
    EXPECT_EQ(m->pins()[0].label, u"Camp");
}
