#include "app/mcp/framework/nameresolution.h"
#include "core/content/objectchangelog.h"
#include "core/content/objectcommands.h"
#include "core/entity/entity.h"
#include "core/map/map.h"
#include "core/media/media.h"
#include "core/media/mediacommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/appfixture.h"
#include "support/mcpproject.h"
#include "support/orderedid.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>

using iw::app::mcp::McpToolResult;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::map::Map;
using iw::core::map::MapPin;
using iw::core::map::MapRegion;
using iw::core::map::MapToken;
using iw::core::media::Media;
using iw::core::media::MediaKind;
using iw::test::McpProject;

namespace {

template <typename T> T *addMapObject(iw::core::project::Project &project, std::unique_ptr<T> object)
{
    T *raw = object.get();
    project.addObject(std::move(object));
    return raw;
}

Entity *addMapPlace(iw::core::project::Project &project, const QString &name)
{
    CategoryId places;
    for (const CategoryId id : project.taxonomy().categoryIds()) {
        if (project.taxonomy().category(id)->name() == u"Places")
            places = id;
    }
    if (places.isNull()) {
        places = CategoryId::create();
        project.taxonomy().addCategory(iw::core::taxonomy::Category(places, u"Places"_qs));
    }
    return addMapObject(project, std::make_unique<Entity>(ContentId::create(), places, name));
}

Map *addToolMap(iw::core::project::Project &project, const QString &title)
{
    return addMapObject(project, std::make_unique<Map>(ContentId::create(), title));
}

template <typename T> T *mapObjectTitled(iw::core::project::Project &project, const QString &title)
{
    for (const auto &[id, object] : project.objects()) {
        auto *typed = dynamic_cast<T *>(object.get());
        if (typed && typed->title() == title)
            return typed;
    }
    return nullptr;
}

Media *mediaCaptionedIn(iw::core::project::Project &project, const QString &caption)
{
    for (const auto &[id, object] : project.objects()) {
        auto *media = dynamic_cast<Media *>(object.get());
        if (media && media->caption() == caption)
            return media;
    }
    return nullptr;
}

// The sample map "Vale of Ash" beside "Empty Map", "Twin Pins" (two pins
// called Gate, two regions called Moor), "Sealed Map" (locked) and "Secret
// Map" (excluded from AI); the entities Kestrel Hold, Ford, Mira, the
// locked Archive and the excluded Hidden Cove.
void addToolMaps(iw::core::project::Project &project)
{
    Entity *hold = addMapPlace(project, u"Kestrel Hold"_qs);
    Entity *ford = addMapPlace(project, u"Ford"_qs);
    Entity *mira = addMapPlace(project, u"Mira"_qs);
    addMapPlace(project, u"Archive"_qs)->setLocked(true);
    Entity *cove = addMapPlace(project, u"Hidden Cove"_qs);
    cove->setAiExcluded(true);

    Map *vale = addToolMap(project, u"Vale of Ash"_qs);
    vale->setImageAssetPath(u"assets/vale.png"_qs);
    vale->setWidthDistance(120);
    vale->setGridKind(2);
    (void)vale->setGridColumns(24);
    MapRegion reach;
    reach.label = u"North Reach"_qs;
    reach.layer = u"political"_qs;
    reach.revealed = false;
    reach.linkedEntityId = hold->id();
    MapRegion fordRegion;
    fordRegion.label = u"Ford"_qs;
    vale->setRegions({ reach, fordRegion });
    vale->setPins({ MapPin { 0.25, 0.4, u"Old Mill"_qs, u" Burned in\n  the war. "_qs } });
    vale->setTokens({ MapToken { 0.5, 0.5, u"Scout"_qs, u"#AA3311"_qs, mira->id() } });
    vale->setRoutes({ { hold->id(), ford->id(), 35 }, { hold->id(), cove->id(), 9 }, { ContentId(), ford->id(), 4 } });

    addToolMap(project, u"Empty Map"_qs);
    Map *twin = addToolMap(project, u"Twin Pins"_qs);
    twin->setPins({ MapPin { 0.1, 0.1, u"Gate"_qs, {} }, MapPin { 0.2, 0.2, u" gate "_qs, {} },
        MapPin { 0.3, 0.3, u"Old Mill"_qs, {} } });
    MapRegion moor;
    moor.label = u"Moor"_qs;
    MapRegion shown;
    shown.label = u"Shore"_qs;
    twin->setRegions({ moor, moor, shown });
    addToolMap(project, u"Sealed Map"_qs)->setLocked(true);
    addToolMap(project, u"Secret Map"_qs)->setAiExcluded(true);
}

QJsonObject mapActionArguments(
    const char *map, const char *action, std::initializer_list<std::pair<const char *, QJsonValue>> more)
{
    QJsonObject arguments { { u"map"_qs, QString::fromUtf8(map) }, { u"action"_qs, QString::fromUtf8(action) } };
    for (const auto &[key, value] : more)
        arguments.insert(QString::fromUtf8(key), value);
    return arguments;
}

struct MapToolCase
{
    const char *name;
    QJsonObject arguments;
    QString text;
};

void expectMapRefusals(McpProject &p, const QString &tool, std::initializer_list<MapToolCase> cases)
{
    for (const MapToolCase &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::expectRefusalLeavesNoTrace(p, tool, c.arguments, c.text);
    }
}

void writeMapPng(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(path, "PNG"));
}

QStringList mapAssetNames(const McpProject &p)
{
    return QDir(p.folder() + u"/assets"_qs).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(MapTools, ReadoutOfEverySection)
{
    McpProject p(addToolMaps);
    const McpToolResult vale = p.call(u"get_map"_qs, { { u"map"_qs, u" vale of ash "_qs } });
    ASSERT_TRUE(vale.ok) << vale.text.toStdString();
    EXPECT_EQ(vale.text,
        u"## Vale of Ash\nBase image: assets/vale.png\nScale: 120 km "
        u"across; travel speed 5 km/hour\n"
        "Grid: hex, 24 columns\n\n"
        "### Regions\n- North Reach (layer political, hidden from players, "
        "depicts Kestrel Hold)\n- Ford\n\n"
        "### Pins\n- Old Mill at (0.25, 0.40) -- Burned in the war.\n\n"
        "### Tokens\n- Scout at (0.50, 0.50) (#AA3311, for Mira)\n\n"
        "### Routes\n- Kestrel Hold to Ford: 35 km"_qs);
    EXPECT_EQ(p.call(u"get_map"_qs, { { u"map"_qs, u"Empty Map"_qs } }).text,
        u"## Empty Map\n\nNo regions, pins, tokens, or routes yet."_qs);
    expectMapRefusals(p, u"get_map"_qs,
        {
            { "no name", {}, u"get_map needs \"map\" (its title)."_qs },
            { "excluded reads as absent", { { u"map"_qs, u"Secret Map"_qs } },
                u"No map named 'Secret Map' exists."_qs },
        });
}

TEST(MapTools, LongSectionsAreCutWithANote)
{
    McpProject p([](iw::core::project::Project &project) {
        Map *crowded = addToolMap(project, u"Crowded"_qs);
        std::vector<MapPin> pins;
        for (int i = 0; i < 250; ++i)
            pins.push_back({ 0.5, 0.5, u"Pin %1"_qs.arg(i), {} });
        crowded->setPins(pins);
    });
    const QString cut = p.call(u"get_map"_qs, { { u"map"_qs, u"Crowded"_qs } }).text;
    EXPECT_TRUE(cut.contains(u"- Pin 199 at"_qs));
    EXPECT_FALSE(cut.contains(u"- Pin 200 at"_qs));
    EXPECT_TRUE(cut.endsWith(u"\nShowing 200 of 250 pins; pass \"full\": true to list them all."_qs));
    const QString full = p.call(u"get_map"_qs, { { u"map"_qs, u"Crowded"_qs }, { u"full"_qs, true } }).text;
    EXPECT_TRUE(full.endsWith(u"- Pin 249 at (0.50, 0.50)"_qs));
}

TEST(MapTools, CreateMapChecksAndScale)
{
    McpProject p(addToolMaps);
    struct MapCreateCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        int gridKind;
        int gridColumns;
        double widthDistance;
        double travelSpeed;
    };
    const MapCreateCase cases[] = {
        { "bare", { { u"title"_qs, u"A"_qs } }, u"Created the map 'A'."_qs, 0, 16, 0, 5 },
        { "hex between blanks", { { u"title"_qs, u"B"_qs }, { u"grid"_qs, u" Hex "_qs } },
            u"Created the map 'B' (hex grid)."_qs, 2, 16, 0, 5 },
        { "square, 100 columns, scale",
            { { u"title"_qs, u"C"_qs }, { u"grid"_qs, u"square"_qs }, { u"grid_columns"_qs, 100 },
                { u"width_distance"_qs, 80 }, { u"travel_speed"_qs, 3.5 }, { u"distance_unit"_qs, u"mi"_qs } },
            u"Created the map 'C' (square grid)."_qs, 1, 100, 80, 3.5 },
        { "negative width, zero speed",
            { { u"title"_qs, u"D"_qs }, { u"width_distance"_qs, -5 }, { u"travel_speed"_qs, 0 } },
            u"Created the map 'D'."_qs, 0, 16, 0, 5 },
        { "speed as text keeps the default", { { u"title"_qs, u"E"_qs }, { u"travel_speed"_qs, u"9"_qs } },
            u"Created the map 'E'."_qs, 0, 16, 0, 5 },
    };
    for (const MapCreateCase &c : cases) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"create_map"_qs, c.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
        const Map *map = mapObjectTitled<Map>(p.project(), c.arguments.value(u"title"_qs).toString());
        ASSERT_TRUE(map);
        EXPECT_EQ(map->gridKind(), c.gridKind);
        EXPECT_EQ(map->gridColumns(), c.gridColumns);
        EXPECT_EQ(map->widthDistance(), c.widthDistance);
        EXPECT_EQ(map->travelSpeedPerHour(), c.travelSpeed);
    }

    McpProject q(addToolMaps);
    const QString columnsMessage = u"\"grid_columns\" must be between 1 and 100; "
                                   u"the grid is redrawn cell by cell, so "
                                   "a larger count is a map no one can open."_qs;
    expectMapRefusals(q, u"create_map"_qs,
        {
            { "no title", {}, u"create_map needs a non-empty \"title\"."_qs },
            { "taken", { { u"title"_qs, u" VALE OF ASH"_qs } }, u"A map titled 'VALE OF ASH' already exists."_qs },
            { "taken by an excluded map", { { u"title"_qs, u"Secret Map"_qs } },
                u"A map titled 'Secret Map' already exists."_qs },
            { "unknown grid", { { u"title"_qs, u"New"_qs }, { u"grid"_qs, u" Hexagon "_qs } },
                u"Unknown grid 'Hexagon'; use none, square, or hex."_qs },
            { "0 columns", { { u"title"_qs, u"New"_qs }, { u"grid_columns"_qs, 0 } }, columnsMessage },
            { "101 columns", { { u"title"_qs, u"New"_qs }, { u"grid_columns"_qs, 101 } }, columnsMessage },
            { "12.5 columns", { { u"title"_qs, u"New"_qs }, { u"grid_columns"_qs, 12.5 } }, columnsMessage },
            { "columns as text", { { u"title"_qs, u"New"_qs }, { u"grid_columns"_qs, u"12"_qs } }, columnsMessage },
        });
}

TEST(MapTools, BaseImageOnlyFromAllowedPlacesAndOnlyImages)
{
    QTemporaryDir outside;
    McpProject p(addToolMaps);
    writeMapPng(p.folder() + u"/incoming/vale.png"_qs);
    writeMapPng(p.folder() + u"/assets/vale.png"_qs);
    iw::test::writeFile(p.folder() + u"/incoming/key.png"_qs, "-----BEGIN OPENSSH PRIVATE KEY-----");
    writeMapPng(outside.filePath(u"far.png"_qs));
    QFile::link(outside.filePath(u"far.png"_qs), p.folder() + u"/incoming/link.png"_qs);

    const McpToolResult made = p.call(u"create_map"_qs,
        { { u"title"_qs, u"Vale Two"_qs }, { u"base_image"_qs, u"incoming/vale.png"_qs }, { u"grid"_qs, u"hex"_qs } });
    ASSERT_TRUE(made.ok) << made.text.toStdString();
    EXPECT_EQ(made.text, u"Created the map 'Vale Two' (base image assets/vale-1.png, hex grid)."_qs);
    EXPECT_EQ(mapObjectTitled<Map>(p.project(), u"Vale Two"_qs)->imageAssetPath(), u"assets/vale-1.png"_qs);

    struct MapRefusedImage
    {
        const char *name;
        QString path;
        QString starts;
    };
    const MapRefusedImage refused[] = {
        { "not an image", u"incoming/key.png"_qs, u"'incoming/key.png' is not an image file"_qs },
        { "absolute outside", outside.filePath(u"far.png"_qs), u"'%1' is outside the folders"_qs },
        { "climbing out", u"../../far.png"_qs, u"'../../far.png' is outside the folders"_qs },
        { "a link pointing out", u"incoming/link.png"_qs, u"'incoming/link.png' is outside the folders"_qs },
        { "missing", u"incoming/none.png"_qs, u"Source file does not exist: "_qs },
    };
    for (const MapRefusedImage &c : refused) {
        SCOPED_TRACE(c.name);
        const QStringList assets = mapAssetNames(p);
        const int steps = p.workspace().undoStack().undoCount();
        const McpToolResult result
            = p.call(u"create_map"_qs, { { u"title"_qs, u"Refused"_qs }, { u"base_image"_qs, c.path } });
        EXPECT_FALSE(result.ok);
        const QString starts = c.starts.contains(u"%1"_qs) ? c.starts.arg(c.path) : c.starts;
        EXPECT_TRUE(result.text.startsWith(starts)) << result.text.toStdString();
        EXPECT_EQ(mapAssetNames(p), assets);
        EXPECT_EQ(p.workspace().undoStack().undoCount(), steps);
    }

    // A check failing after the copy takes the copy away again.
    const QStringList assets = mapAssetNames(p);
    const McpToolResult late = p.call(u"create_map"_qs,
        { { u"title"_qs, u"Late"_qs }, { u"base_image"_qs, u"incoming/vale.png"_qs }, { u"grid_columns"_qs, 0 } });
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(mapAssetNames(p), assets);
}

TEST(MapEditing, CoordinatesAtAndBeyondTheEdges)
{
    McpProject p(addToolMaps);
    const QString numeric = u"Provide numeric \"x\" and \"y\" in normalized [0, 1] map coordinates."_qs;
    const QString range = u"Map coordinates are normalized: \"x\" and \"y\" must be between 0 and 1."_qs;
    struct MapPointCase
    {
        const char *name;
        QJsonValue x;
        QJsonValue y;
        QString error; // empty: placed
    };
    const MapPointCase cases[] = {
        { "both zero", 0, 0, {} },
        { "both one", 1, 1, {} },
        { "x 0, y 1", 0, 1.0, {} },
        { "inside", 0.25, 0.75, {} },
        { "x just above 1", 1.0001, 0.5, range },
        { "y just below 0", 0.5, -0.0001, range },
        { "x far out", 5, 0.5, range },
        { "x as a string", u"0.5"_qs, 0.5, numeric },
        { "y missing", 0.5, QJsonValue::Undefined, numeric },
        { "y null", 0.5, QJsonValue::Null, numeric },
        { "x true", true, 0.5, numeric },
    };
    int pins = 0;
    for (const MapPointCase &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject arguments = mapActionArguments("Empty Map", "add_pin", { { "label", u"P"_qs } });
        arguments.insert(u"x"_qs, c.x);
        if (!c.y.isUndefined())
            arguments.insert(u"y"_qs, c.y);
        const McpToolResult result = p.call(u"update_map"_qs, arguments);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(result.ok) << result.text.toStdString();
            ++pins;
            const MapPin &pin = mapObjectTitled<Map>(p.project(), u"Empty Map"_qs)->pins().back();
            EXPECT_EQ(pin.x, c.x.toDouble());
            EXPECT_EQ(pin.y, c.y.toDouble());
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.text, c.error);
        }
        EXPECT_EQ(int(mapObjectTitled<Map>(p.project(), u"Empty Map"_qs)->pins().size()), pins);
    }
    EXPECT_EQ(p.call(u"update_map"_qs,
                   mapActionArguments("Empty Map", "add_pin", { { "label", u"Gate"_qs }, { "x", 0.25 }, { "y", 0.4 } }))
                  .text,
        u"Added the pin 'Gate' to 'Empty Map' at (0.25, 0.40)."_qs);
}

TEST(MapEditing, ActionsAndTheirRefusals)
{
    McpProject p(addToolMaps);
    const QString longReveal = u"\"revealed\" must be true or false. Refusing "
                               u"rather than guessing: this flag governs "
                               "progressive reveal, so the wrong direction shows "
                               "players a region meant to stay "
                               "hidden."_qs;
    expectMapRefusals(p, u"update_map"_qs,
        {
            { "no action", { { u"map"_qs, u"Vale of Ash"_qs } }, u"update_map needs \"map\" and \"action\"."_qs },
            { "missing map before a bad action", mapActionArguments("Nowhere", "fly", {}),
                u"No map named 'Nowhere' exists."_qs },
            { "unknown action", mapActionArguments("Vale of Ash", " FLY ", {}),
                u"Unknown action 'fly' (use add_pin, move_pin, add_token, reveal_region, or rename)."_qs },
            { "locked map",
                mapActionArguments("Sealed Map", "add_pin", { { "label", u"P"_qs }, { "x", 0 }, { "y", 0 } }),
                iw::app::mcp::lockedObjectMessage(u"Sealed Map"_qs) },
            { "excluded map", mapActionArguments("Secret Map", "rename", { { "new_title", u"X"_qs } }),
                iw::app::mcp::aiExcludedMessage(u"Secret Map"_qs) },
            { "pin without label before coordinates", mapActionArguments("Vale of Ash", "add_pin", { { "x", 9 } }),
                u"add_pin needs a non-empty \"label\"."_qs },
            { "move without pin", mapActionArguments("Vale of Ash", "move_pin", {}),
                u"move_pin needs \"pin\" (the pin's label)."_qs },
            { "move an unknown pin",
                mapActionArguments("Vale of Ash", "move_pin", { { "pin", u"Well"_qs }, { "x", 0 }, { "y", 0 } }),
                u"No pin labelled 'Well' on 'Vale of Ash'."_qs },
            { "move an ambiguous pin",
                mapActionArguments("Twin Pins", "move_pin", { { "pin", u"GATE"_qs }, { "x", 0 }, { "y", 0 } }),
                u"2 pins are labelled 'GATE'; relabel one so the label is unique, then retry."_qs },
            { "token without label", mapActionArguments("Vale of Ash", "add_token", {}),
                u"add_token needs a non-empty \"label\"."_qs },
            { "token coordinates before entity",
                mapActionArguments("Vale of Ash", "add_token",
                    { { "label", u"T"_qs }, { "x", 2 }, { "y", 0 }, { "entity", u"Nobody"_qs } }),
                u"Map coordinates are normalized: \"x\" and \"y\" must be between 0 and 1."_qs },
            { "token for an unknown entity",
                mapActionArguments("Vale of Ash", "add_token",
                    { { "label", u"T"_qs }, { "x", 0 }, { "y", 0 }, { "entity", u"Nobody"_qs } }),
                u"No entity named 'Nobody' exists."_qs },
            { "reveal without region", mapActionArguments("Vale of Ash", "reveal_region", {}),
                u"reveal_region needs \"region\" (the region's label)."_qs },
            { "reveal an unknown region",
                mapActionArguments("Vale of Ash", "reveal_region", { { "region", u"Bog"_qs } }),
                u"No region labelled 'Bog' on 'Vale of Ash'."_qs },
            { "reveal an ambiguous region",
                mapActionArguments("Twin Pins", "reveal_region", { { "region", u"moor"_qs } }),
                u"2 regions are labelled 'moor'; relabel one so the label is unique, then retry."_qs },
            { "revealed maybe",
                mapActionArguments(
                    "Vale of Ash", "reveal_region", { { "region", u"Ford"_qs }, { "revealed", u"maybe"_qs } }),
                longReveal },
            { "revealed null",
                mapActionArguments(
                    "Vale of Ash", "reveal_region", { { "region", u"Ford"_qs }, { "revealed", QJsonValue::Null } }),
                longReveal },
            { "rename without title", mapActionArguments("Vale of Ash", "rename", {}),
                u"The \"rename\" action needs a non-empty \"new_title\"."_qs },
            { "rename onto another map",
                mapActionArguments("Vale of Ash", "rename", { { "new_title", u"empty map"_qs } }),
                u"A map titled 'empty map' already exists."_qs },
        });

    struct MapActionCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        int steps; // undo entries after the call
    };
    const MapActionCase actions[] = {
        { "move a pin found in another case",
            mapActionArguments("Vale of Ash", "move_pin", { { "pin", u"old mill"_qs }, { "x", 1 }, { "y", 0 } }),
            u"Moved the pin 'old mill' to (1.00, 0.00)."_qs, 1 },
        { "token for an entity by name",
            mapActionArguments("Vale of Ash", "add_token",
                { { "label", u"Guard"_qs }, { "x", 0.1 }, { "y", 0.2 }, { "color", u"red"_qs },
                    { "entity", u"kestrel hold"_qs } }),
            u"Placed the token 'Guard' on 'Vale of Ash' at (0.10, 0.20)."_qs, 2 },
        { "already hidden",
            mapActionArguments(
                "Vale of Ash", "reveal_region", { { "region", u"north reach"_qs }, { "revealed", u"no"_qs } }),
            u"The region 'north reach' is already hidden."_qs, 2 },
        { "reveal without the flag",
            mapActionArguments("Vale of Ash", "reveal_region", { { "region", u"North Reach"_qs } }),
            u"Revealed the region 'North Reach' to players."_qs, 3 },
        { "hide",
            mapActionArguments("Vale of Ash", "reveal_region", { { "region", u"Ford"_qs }, { "revealed", false } }),
            u"Hid the region 'Ford' from players."_qs, 4 },
        { "rename to its own title in another case",
            mapActionArguments("vale of ash", "RENAME", { { "new_title", u"Vale Of Ash"_qs } }),
            u"Renamed map 'vale of ash' to 'Vale Of Ash'."_qs, 5 },
    };
    for (const MapActionCase &c : actions) {
        SCOPED_TRACE(c.name);
        const McpToolResult result = p.call(u"update_map"_qs, c.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(p.workspace().undoStack().undoCount(), c.steps);
    }
    const Map *vale = mapObjectTitled<Map>(p.project(), u"Vale Of Ash"_qs);
    ASSERT_TRUE(vale);
    EXPECT_EQ(vale->pins().front().x, 1.0);
    EXPECT_EQ(vale->tokens().back().color, u"red"_qs);
    EXPECT_FALSE(vale->tokens().back().linkedEntityId.isNull());
    EXPECT_TRUE(vale->regions().front().revealed);
    EXPECT_FALSE(vale->regions().back().revealed);
}

TEST(MediaTools, ListAndRecaption)
{
    McpProject empty;
    EXPECT_EQ(empty.call(u"list_media"_qs).text, u"No media yet."_qs);

    McpProject p([](iw::core::project::Project &project) {
        auto portrait = std::make_unique<Media>(ContentId::create(), MediaKind::image, u"Portrait of Mira"_qs);
        portrait->setAssetPath(u"assets/mira.png"_qs);
        addMapObject(project, std::move(portrait));
        addMapObject(project, std::make_unique<Media>(ContentId::create(), MediaKind::audio, QString()));
        addMapObject(project, std::make_unique<Media>(ContentId::create(), MediaKind::pdf, u"Secret Scan"_qs))
            ->setAiExcluded(true);
        addMapObject(project, std::make_unique<Media>(ContentId::create(), MediaKind::video, u"Sealed Reel"_qs))
            ->setLocked(true);
    });
    QStringList lines = p.call(u"list_media"_qs).text.split(u'\n');
    lines.sort();
    EXPECT_EQ(lines,
        (QStringList { u"- **(no caption)** (audio)"_qs, u"- **Portrait of Mira** (image, assets/mira.png)"_qs,
            u"- **Sealed Reel** (video)"_qs }));

    expectMapRefusals(p, u"set_media_caption"_qs,
        {
            { "no new caption", { { u"media"_qs, u"Portrait of Mira"_qs } },
                u"set_media_caption needs \"media\" (the current caption) and \"new_caption\"."_qs },
            { "unknown", { { u"media"_qs, u"Nope"_qs }, { u"new_caption"_qs, u"X"_qs } },
                u"No media item named 'Nope' exists."_qs },
            { "excluded", { { u"media"_qs, u"Secret Scan"_qs }, { u"new_caption"_qs, u"X"_qs } },
                iw::app::mcp::aiExcludedMessage(u"Secret Scan"_qs) },
            { "locked", { { u"media"_qs, u"Sealed Reel"_qs }, { u"new_caption"_qs, u"X"_qs } },
                iw::app::mcp::lockedObjectMessage(u"Sealed Reel"_qs) },
        });
    const McpToolResult same = p.call(u"set_media_caption"_qs,
        { { u"media"_qs, u"portrait of mira"_qs }, { u"new_caption"_qs, u"Portrait of Mira"_qs } });
    EXPECT_EQ(same.text, u"The caption already reads \"Portrait of Mira\"; nothing changed."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    const McpToolResult changed = p.call(u"set_media_caption"_qs,
        { { u"media"_qs, u" portrait of mira "_qs }, { u"new_caption"_qs, u"portrait of Mira"_qs } });
    EXPECT_EQ(changed.text, u"Recaptioned \"portrait of mira\" to \"portrait of Mira\"."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);
}

TEST(MediaTools, LongListIsCutWithANote)
{
    McpProject p([](iw::core::project::Project &project) {
        for (int i = 0; i < 205; ++i)
            addMapObject(project, std::make_unique<Media>(ContentId::create(), MediaKind::image, u"Item %1"_qs.arg(i)));
    });
    const QStringList cut = p.call(u"list_media"_qs).text.split(u'\n');
    EXPECT_EQ(cut.size(), 201);
    EXPECT_EQ(cut.back(), u"Showing 200 of 205 media items; pass \"full\": true to list them all."_qs);
    EXPECT_EQ(p.call(u"list_media"_qs, { { u"full"_qs, true } }).text.split(u'\n').size(), 205);
}

TEST(MediaTools, AddMediaCopiesUnderCountedNames)
{
    McpProject p(addToolMaps);
    writeMapPng(p.folder() + u"/incoming/map.png"_qs);
    iw::test::writeFile(p.folder() + u"/incoming/notes"_qs, "n");
    iw::test::writeFile(p.folder() + u"/incoming/archive.tar.gz"_qs, "z");
    iw::test::writeFile(p.folder() + u"/incoming/song.flac"_qs, "f");
    iw::test::writeFile(p.folder() + u"/incoming/mira.final.jpeg"_qs, "j");
    struct MediaCopyCase
    {
        const char *path;
        QString asset;
        QString caption;
        MediaKind kind;
    };
    const MediaCopyCase cases[] = {
        { "incoming/map.png", u"assets/map.png"_qs, u"map"_qs, MediaKind::image },
        { "incoming/map.png", u"assets/map-1.png"_qs, u"map"_qs, MediaKind::image },
        { "incoming/map.png", u"assets/map-2.png"_qs, u"map"_qs, MediaKind::image },
        { "assets/map.png", u"assets/map-3.png"_qs, u"map"_qs, MediaKind::image },
        { "incoming/notes", u"assets/notes"_qs, u"notes"_qs, MediaKind::other },
        { "incoming/notes", u"assets/notes-1"_qs, u"notes"_qs, MediaKind::other },
        { "incoming/archive.tar.gz", u"assets/archive.tar.gz"_qs, u"archive.tar"_qs, MediaKind::other },
        { "incoming/archive.tar.gz", u"assets/archive.tar-1.gz"_qs, u"archive.tar"_qs, MediaKind::other },
        { "incoming/song.flac", u"assets/song.flac"_qs, u"song"_qs, MediaKind::audio },
        { "incoming/mira.final.jpeg", u"assets/mira.final.jpeg"_qs, u"mira.final"_qs, MediaKind::image },
    };
    for (const MediaCopyCase &c : cases) {
        SCOPED_TRACE(c.asset.toStdString());
        const McpToolResult result = p.call(u"add_media"_qs, { { u"path"_qs, QString::fromUtf8(c.path) } });
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(result.text,
            u"Added media \"%1\" (%2, %3)."_qs.arg(c.caption, iw::core::media::mediaKindName(c.kind), c.asset));
        EXPECT_TRUE(QFileInfo::exists(p.folder() + u'/' + c.asset));
    }

    Entity *mira = nullptr;
    for (const auto &[id, object] : p.project().objects()) {
        auto *entity = dynamic_cast<Entity *>(object.get());
        if (entity && entity->name() == u"Mira")
            mira = entity;
    }
    ASSERT_TRUE(mira);
    const McpToolResult attached = p.call(u"add_media"_qs,
        { { u"path"_qs, u"incoming/map.png"_qs }, { u"caption"_qs, u"Mira's map"_qs }, { u"kind"_qs, u"other"_qs },
            { u"entity"_qs, u" mira "_qs } });
    ASSERT_TRUE(attached.ok) << attached.text.toStdString();
    EXPECT_EQ(
        attached.text, u"Added media \"Mira's map\" (other, assets/map-4.png) and attached it to mira's gallery."_qs);
    ASSERT_EQ(mira->gallery().size(), 1u);
    EXPECT_EQ(mira->gallery().front(), mediaCaptionedIn(p.project(), u"Mira's map"_qs)->id());
    // One step, whose undo takes the item and the gallery entry away.
    const int steps = p.workspace().undoStack().undoCount();
    p.workspace().undoStack().undo();
    EXPECT_TRUE(mira->gallery().empty());
    EXPECT_FALSE(mediaCaptionedIn(p.project(), u"Mira's map"_qs));
    EXPECT_EQ(p.workspace().undoStack().undoCount(), steps - 1);
}

TEST(MediaTools, RefusedAddMediaCopiesNothing)
{
    QTemporaryDir outside;
    McpProject p(addToolMaps);
    writeMapPng(p.folder() + u"/incoming/map.png"_qs);
    writeMapPng(outside.filePath(u"far.png"_qs));
    struct MediaRefusedCase
    {
        const char *name;
        QJsonObject arguments;
        QString starts;
    };
    const MediaRefusedCase cases[] = {
        { "no path", {}, u"add_media needs \"path\" -- the file on disk to import."_qs },
        { "kind in capitals", { { u"path"_qs, u"incoming/map.png"_qs }, { u"kind"_qs, u"Image"_qs } },
            u"Unknown media kind 'Image'; use image, audio, video, pdf, or other."_qs },
        { "unknown entity", { { u"path"_qs, u"incoming/map.png"_qs }, { u"entity"_qs, u"Nobody"_qs } },
            u"No entity named 'Nobody' exists."_qs },
        { "excluded entity", { { u"path"_qs, u"incoming/map.png"_qs }, { u"entity"_qs, u"Hidden Cove"_qs } },
            u"'Hidden Cove' is excluded from AI"_qs },
        { "locked entity", { { u"path"_qs, u"incoming/map.png"_qs }, { u"entity"_qs, u"Archive"_qs } },
            iw::app::mcp::lockedObjectMessage(u"Archive"_qs) },
        { "outside the project", { { u"path"_qs, outside.filePath(u"far.png"_qs) } },
            u"'%1' is outside the folders"_qs.arg(outside.filePath(u"far.png"_qs)) },
        { "a folder", { { u"path"_qs, u"incoming"_qs } }, u"Source file does not exist: "_qs },
    };
    for (const MediaRefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const iw::test::FolderBytes before = iw::test::readFolder(p.folder());
        const McpToolResult result = p.call(u"add_media"_qs, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.text.startsWith(c.starts)) << result.text.toStdString();
        EXPECT_EQ(iw::test::changedPaths(before, iw::test::readFolder(p.folder())), QStringList());
        EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    }
}

namespace {

// Makes more changes than the project's change journal keeps (each object
// ends as it was), so the next call must walk the objects again.
void outrunMediaJournal(iw::core::content::ContentObject &a, iw::core::content::ContentObject &b)
{
    for (std::size_t i = 0; i < iw::core::content::ObjectChangeLog::journalLimit + 4; ++i) {
        iw::core::content::ContentObject &object = i % 2 ? a : b;
        object.setLocked(!object.isLocked());
    }
}

} // namespace

// The list is kept between calls and follows the project's changes; after
// each change it equals what a walk over the objects gives.
TEST(MediaTools, ListFollowsEveryChange)
{
    using iw::test::orderedId;
    McpProject p([](iw::core::project::Project &project) {
        addMapObject(project, std::make_unique<Media>(orderedId(2), MediaKind::image, u"Banner"_qs));
        addMapObject(project, std::make_unique<Media>(orderedId(4), MediaKind::audio, u"Anthem"_qs));
        addMapObject(project, std::make_unique<Entity>(orderedId(9), CategoryId(), u"Herald"_qs));
    });
    iw::core::project::Project &project = p.project();
    iw::core::undo::UndoStack &stack = p.workspace().undoStack();
    const auto mediaAt = [&](int n) { return project.objectAs<Media>(orderedId(n)); };
    struct MediaListChange
    {
        const char *name;
        std::function<void()> change;
        QStringList lines;
    };
    const MediaListChange changes[] = {
        { "as opened", [] {}, { u"- **Banner** (image)"_qs, u"- **Anthem** (audio)"_qs } },
        { "a new item between the others",
            [&] {
                stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
                    &project, std::make_unique<Media>(orderedId(3), MediaKind::pdf, u"Charter"_qs)));
            },
            { u"- **Banner** (image)"_qs, u"- **Charter** (pdf)"_qs, u"- **Anthem** (audio)"_qs } },
        { "undo the new item", [&] { stack.undo(); }, { u"- **Banner** (image)"_qs, u"- **Anthem** (audio)"_qs } },
        { "redo the new item", [&] { stack.redo(); },
            { u"- **Banner** (image)"_qs, u"- **Charter** (pdf)"_qs, u"- **Anthem** (audio)"_qs } },
        { "a caption and a path changed",
            [&] {
                stack.push(std::make_unique<iw::core::media::SetMediaCaptionCommand>(mediaAt(2), u"Flag"_qs));
                mediaAt(4)->setAssetPath(u"assets/anthem.ogg"_qs);
            },
            { u"- **Flag** (image)"_qs, u"- **Charter** (pdf)"_qs, u"- **Anthem** (audio, assets/anthem.ogg)"_qs } },
        { "an item excluded from AI",
            [&] { stack.push(std::make_unique<iw::core::content::SetAiExclusionCommand>(mediaAt(3), true)); },
            { u"- **Flag** (image)"_qs, u"- **Anthem** (audio, assets/anthem.ogg)"_qs } },
        { "an item removed",
            [&] { stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project, orderedId(2))); },
            { u"- **Anthem** (audio, assets/anthem.ogg)"_qs } },
        { "undo the removal", [&] { stack.undo(); },
            { u"- **Flag** (image)"_qs, u"- **Anthem** (audio, assets/anthem.ogg)"_qs } },
        { "redo the removal", [&] { stack.redo(); }, { u"- **Anthem** (audio, assets/anthem.ogg)"_qs } },
        { "an item replaced by an entity of its id",
            [&] {
                ASSERT_NE(project.takeObject(orderedId(4)), nullptr);
                project.addObject(std::make_unique<Entity>(orderedId(4), CategoryId(), u"Anthem"_qs));
            },
            {} },
        { "an entity replaced by an item of its id",
            [&] {
                ASSERT_NE(project.takeObject(orderedId(9)), nullptr);
                project.addObject(std::make_unique<Media>(orderedId(9), MediaKind::video, QString()));
            },
            { u"- **(no caption)** (video)"_qs } },
        { "more changes than the journal keeps",
            [&] {
                mediaAt(9)->setCaption(u"Parade"_qs);
                outrunMediaJournal(*project.object(orderedId(3)), *project.object(orderedId(4)));
            },
            { u"- **Parade** (video)"_qs } },
    };
    const QJsonObject full { { u"full"_qs, true } };
    for (const MediaListChange &change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        const QString expected = change.lines.isEmpty() ? u"No media yet."_qs : change.lines.join(u'\n');
        EXPECT_EQ(p.call(u"list_media"_qs, full).text, expected);
        EXPECT_EQ(p.call(u"list_media"_qs, full).text, expected) << "asked again";
    }
}
