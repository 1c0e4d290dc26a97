// The map operations as the map panel and the map tools call them: each
// refusal pushes nothing, each change is one labelled step that undo takes
// back to the byte of the stored files.

#include "app/map/mapobjectoperations.h"
#include "app/map/mapoperations.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include "support/operationtable.h"

#include <gtest/gtest.h>

#include <memory>

namespace mapoperationstest {
namespace {

using iw::core::foundation::ContentId;
using iw::core::map::Map;
using iw::core::map::MapPoint;
using iw::test::refusalOf;
using namespace iw::app::map;

// The map "Realm" with the pin "Gate", the region "Forest" and the token
// "Aria", beside the map "Underdark".
struct Realm
{
    // Only ids are kept for the two maps, so a row can delete one without leaving a dangling
    // pointer in the fixture.
    iw::core::project::Project project;
    iw::core::undo::UndoStack stack;
    ContentId realm;
    ContentId underdark;

    Realm()
    {
        // The pointer is given up to the project, so the id is taken from what addObject returns.
        auto map = std::make_unique<Map>(ContentId::create(), QStringLiteral("Realm"));
        map->setPins({ { 0.5, 0.5, QStringLiteral("Gate"), QStringLiteral("north gate") } });
        // Three corners are the fewest a region may have. The closing true leaves the region
        // revealed, which makes hiding it a change and revealing it a step that must push nothing.
        map->setRegions(
            { { QStringLiteral("Forest"), { { 0, 0 }, { 0.5, 0 }, { 0, 0.5 } }, {}, {}, QString(), true } });
        map->setTokens({ { 0.1, 0.1, QStringLiteral("Aria"), QStringLiteral("#ff0000"), {} } });
        realm = project.addObject(std::move(map))->id();
        underdark = project.addObject(std::make_unique<Map>(ContentId::create(), QStringLiteral("Underdark")))->id();
    }

    // Looks the map up by id at the time of the check and dereferences the result, so a row with a
    // check must leave this map in the project. The delete row removes the other one.
    const Map &map() const { return *project.objectAs<Map>(realm); }
};

void runRealmTable(const std::vector<iw::test::OperationRow<Realm>> &rows)
{
    // The table gets a factory instead of one shared fixture, because the rows count on the
    // starting state: "rename" turns "Realm" into "Kingdom", and the next row still expects
    // "Realm" to be the current title.
    iw::test::runOperationTable<Realm>(rows, [] { return std::make_unique<Realm>(); });
}

// Shared by the pin and the token rows, so both kinds of item must refuse a point outside the map
// in the same words.
const QString offTheMap = QStringLiteral("Map coordinates are normalized: \"x\" and \"y\" must be between 0 and 1.");
// The answer to an index past the end: the fixture has one pin, so index 1 is already too far.
const QString noItem = QStringLiteral("That item is no longer on the map.");

// The rows come in three forms. A change names its undo label, a refusal has an empty label and a
// message, and a call that asks for what is already there, such as renaming "Realm" to "Realm",
// has an empty label and no message. The third form is accepted without adding an undo step.
TEST(MapOperations, MapsAreMadeRenamedGriddedAndDeletedInOneStep)
{
    runRealmTable({
        { "create with a grid",
            [](Realm &r) {
                NewMap wanted;
                wanted.title = QStringLiteral("Coast");
                // The grid kind travels as an int, so a number outside the enumeration can reach
                // the operations. A later row passes 7 and expects a refusal.
                wanted.gridKind = int(iw::core::map::MapGridKind::hex);
                wanted.gridColumns = 20;
                return refusalOf(createMap(r.project, r.stack, wanted));
            },
            QStringLiteral("Add Map “Coast”") },
        { "create without a title", [](Realm &r) { return refusalOf(createMap(r.project, r.stack, NewMap())); },
            QString(), {}, QStringLiteral("A map needs a title.") },
        { "create a grid too fine to draw",
            [](Realm &r) {
                NewMap wanted;
                wanted.title = QStringLiteral("Coast");
                // One past the limit, which the message gives as 100, so 101 columns are asked
                // for. This row does not set a grid kind, and the column count is refused all the
                // same.
                wanted.gridColumns = kMaxMapGridColumns + 1;
                return refusalOf(createMap(r.project, r.stack, wanted));
            },
            QString(), {}, QStringLiteral("A grid has between 1 and 100 columns.") },
        { "rename", [](Realm &r) { return refusalOf(renameMap(r.project, r.stack, r.realm, u"Kingdom"_qs)); },
            QStringLiteral("Rename Map “Realm”"), [](const Realm &r) { EXPECT_EQ(r.map().title(), u"Kingdom"_qs); } },
        { "rename to its own title",
            [](Realm &r) { return refusalOf(renameMap(r.project, r.stack, r.realm, u"Realm"_qs)); }, QString() },
        { "rename a map that is gone",
            [](Realm &r) { return refusalOf(renameMap(r.project, r.stack, ContentId::create(), u"Kingdom"_qs)); },
            QString(), {}, QStringLiteral("The map is no longer in the project.") },
        { "delete", [](Realm &r) { return refusalOf(deleteMap(r.project, r.stack, r.underdark)); },
            QStringLiteral("Delete Map “Underdark”") },
        { "set an image",
            [](Realm &r) { return refusalOf(setMapImage(r.project, r.stack, r.realm, u"assets/realm.png"_qs)); },
            QStringLiteral("Set Image of Map “Realm”") },
        { "a square grid",
            [](Realm &r) {
                return refusalOf(setMapGrid(r.project, r.stack, r.realm, int(iw::core::map::MapGridKind::square), 12));
            },
            QStringLiteral("Change Grid of Map “Realm”") },
        { "a grid of no kind", [](Realm &r) { return refusalOf(setMapGrid(r.project, r.stack, r.realm, 7, 12)); },
            QString(), {}, QStringLiteral("A map's grid is none, square or hex.") },
        { "travel settings and a route together",
            [](Realm &r) {
                // The values are speed per hour, unit, map width and routes. The two route ends
                // are new ids that belong to no object in the project, and the change still goes
                // through.
                MapTravel travel { 4.0, u"mi"_qs, 300.0, { { ContentId::create(), ContentId::create(), 12.0 } } };
                return refusalOf(setMapTravel(r.project, r.stack, r.realm, travel));
            },
            QStringLiteral("Edit Travel on Map “Realm”"),
            [](const Realm &r) {
                // Unit and routes are both checked because one call, under one undo label, has to
                // store them together.
                EXPECT_EQ(r.map().distanceUnit(), u"mi"_qs);
                EXPECT_EQ(r.map().routes().size(), 1u);
            } },
        { "a route from a place to itself",
            [](Realm &r) {
                // The same id at both ends is what sets this route apart from the accepted one
                // above.
                const ContentId place = ContentId::create();
                MapTravel travel { 4.0, u"mi"_qs, 300.0, { { place, place, 12.0 } } };
                return refusalOf(setMapTravel(r.project, r.stack, r.realm, travel));
            },
            QString(), {}, QStringLiteral("A route leads from one place to another place.") },
        { "a speed of nothing",
            [](Realm &r) {
                // Speed and width are both 0 here, and the refusal is about the speed.
                return refusalOf(setMapTravel(r.project, r.stack, r.realm, { 0.0, u"km"_qs, 0.0, {} }));
            },
            QString(), {}, QStringLiteral("A travel speed must be above 0.") },
    });
}

// Undo labels quote the name from before the change: giving the pin "Gate" the label "Old Gate" is
// called Edit Pin “Gate”, just as renaming "Realm" to "Kingdom" names "Realm". Items are addressed
// by index, and index 0 is the fixture's only pin, region or token.
TEST(MapOperations, PinsRegionsAndTokensChangeByIndexInOneStep)
{
    // All corners lie between 0 and 1, so the region rows cannot fail for their coordinates. The
    // lambdas capture the list by value.
    const std::vector<MapPoint> triangle { { 0.6, 0.6 }, { 0.9, 0.6 }, { 0.6, 0.9 } };
    runRealmTable({
        { "add a pin",
            [](Realm &r) {
                return refusalOf(addMapPin(r.project, r.stack, r.realm, { 0.2, 0.3, u"Well"_qs, {} }));
            },
            QStringLiteral("Add Pin “Well”"), [](const Realm &r) { EXPECT_EQ(r.map().pins().size(), 2u); } },
        { "add a pin off the map",
            [](Realm &r) {
                // One coordinate out of range is enough: x is 1.2 while y is a valid 0.3.
                return refusalOf(addMapPin(r.project, r.stack, r.realm, { 1.2, 0.3, u"Well"_qs, {} }));
            },
            QString(), {}, offTheMap },
        { "edit a pin",
            [](Realm &r) { return refusalOf(editMapPin(r.project, r.stack, r.realm, 0, u"Old Gate"_qs, {})); },
            QStringLiteral("Edit Pin “Gate”") },
        { "move a pin",
            [](Realm &r) {
                return refusalOf(moveMapPin(r.project, r.stack, r.realm, 0, { 0.25, 0.75 }));
            },
            QStringLiteral("Move Pin “Gate”"), [](const Realm &r) { EXPECT_EQ(r.map().pins()[0].y, 0.75); } },
        { "move a pin to where it is",
            [](Realm &r) {
                // Exactly the pin's position in the fixture, so nothing is pushed and the label
                // stays empty.
                return refusalOf(moveMapPin(r.project, r.stack, r.realm, 0, { 0.5, 0.5 }));
            },
            QString() },
        { "delete a pin past the end", [](Realm &r) { return refusalOf(deleteMapPin(r.project, r.stack, r.realm, 1)); },
            QString(), {}, noItem },
        { "delete a pin", [](Realm &r) { return refusalOf(deleteMapPin(r.project, r.stack, r.realm, 0)); },
            QStringLiteral("Delete Pin “Gate”") },
        { "add a region",
            [triangle](Realm &r) {
                return refusalOf(addMapRegion(r.project, r.stack, r.realm, { u"Lake"_qs, triangle, {}, {}, {}, true }));
            },
            QStringLiteral("Add Region “Lake”") },
        { "add a region of two corners",
            [triangle](Realm &r) {
                // Two corners are one short of the minimum, and both lie on the map, so the count
                // alone causes the refusal.
                return refusalOf(addMapRegion(
                    r.project, r.stack, r.realm, { u"Lake"_qs, { triangle[0], triangle[1] }, {}, {}, {}, true }));
            },
            QString(), {}, QStringLiteral("A region needs an outline of at least three corners.") },
        { "a region that opens its own map",
            [](Realm &r) {
                // The third value is the linked map. Here it is the map that holds the region,
                // which would make the region lead back to where it lies.
                return refusalOf(editMapRegion(r.project, r.stack, r.realm, 0, { u"Forest"_qs, {}, r.realm, {} }));
            },
            QString(), {}, QStringLiteral("A region cannot open the map it lies on.") },
        { "a region that opens another map",
            [](Realm &r) {
                // The same edit with the other map as its target is accepted, so the refusal above
                // depends on the link alone.
                return refusalOf(editMapRegion(r.project, r.stack, r.realm, 0, { u"Forest"_qs, {}, r.underdark, {} }));
            },
            QStringLiteral("Edit Region “Forest”"),
            [](const Realm &r) { EXPECT_EQ(r.map().regions()[0].linkedMapId, r.underdark); } },
        { "hide a region",
            [](Realm &r) { return refusalOf(setMapRegionRevealed(r.project, r.stack, r.realm, 0, false)); },
            QStringLiteral("Hide Region “Forest”") },
        { "reveal a shown region",
            [](Realm &r) { return refusalOf(setMapRegionRevealed(r.project, r.stack, r.realm, 0, true)); }, QString() },
        { "delete a region", [](Realm &r) { return refusalOf(deleteMapRegion(r.project, r.stack, r.realm, 0)); },
            QStringLiteral("Delete Region “Forest”") },
        { "add a token",
            [](Realm &r) {
                // A colour may be a name such as "blue" as well as a hex value such as "#00ff00"
                // in the edit row below.
                return refusalOf(addMapToken(r.project, r.stack, r.realm, { 0.3, 0.3, u"Mara"_qs, u"blue"_qs, {} }));
            },
            QStringLiteral("Add Token “Mara”") },
        { "a token of no colour",
            [](Realm &r) {
                // The refusal quotes the text as it was passed in, so the user can see which value
                // was not understood.
                return refusalOf(editMapToken(r.project, r.stack, r.realm, 0, { u"Aria"_qs, u"sky-ish"_qs, {} }));
            },
            QString(), {}, QStringLiteral("“sky-ish” is not a colour.") },
        { "edit a token",
            [](Realm &r) {
                return refusalOf(editMapToken(r.project, r.stack, r.realm, 0, { u"Aria"_qs, u"#00ff00"_qs, {} }));
            },
            QStringLiteral("Edit Token “Aria”") },
        { "move a token",
            [](Realm &r) {
                return refusalOf(moveMapToken(r.project, r.stack, r.realm, 0, { 0.9, 0.9 }));
            },
            QStringLiteral("Move Token “Aria”") },
        { "move a token off the map",
            [](Realm &r) {
                // Only y is out of range here, below 0, where the pin row goes above 1 in x.
                // Between them the two rows reach both limits and both axes.
                return refusalOf(moveMapToken(r.project, r.stack, r.realm, 0, { 0.9, -0.1 }));
            },
            QString(), {}, offTheMap },
        { "delete a token on a map that is gone",
            [](Realm &r) { return refusalOf(deleteMapToken(r.project, r.stack, ContentId::create(), 0)); }, QString(),
            {}, QStringLiteral("The map is no longer in the project.") },
        { "delete a token", [](Realm &r) { return refusalOf(deleteMapToken(r.project, r.stack, r.realm, 0)); },
            QStringLiteral("Delete Token “Aria”") },
    });
}

// A change of distance unit keeps every length: between known units the
// numbers are converted, with an unknown unit only the name changes.
TEST(MapOperations, ADistanceUnitChangeConvertsBetweenKnownUnits)
{
    struct Case
    {
        const char *name;
        QString from;
        QString to;
        double factor; // 0: the numbers stay
    };
    // With factor 3 for leagues to miles, the speed 4 becomes 12, the width 300 becomes 900 and
    // the route of 2 becomes 6. The unit names vary in case, outer spaces, plural and
    // abbreviation, so they have to be normalised before they are matched. One unknown name on
    // either side is enough to leave the numbers alone.
    const Case cases[] = {
        { "leagues to miles", QStringLiteral("leagues"), QStringLiteral("miles"), 3.0 },
        { "abbreviations and case", QStringLiteral("KM"), QStringLiteral(" m "), 1000.0 },
        { "plural abbreviation", QStringLiteral("kms"), QStringLiteral("mi"), 1000.0 / 1609.344 },
        { "nautical miles", QStringLiteral("nautical miles"), QStringLiteral("metres"), 1852.0 },
        { "feet to yards", QStringLiteral("feet"), QStringLiteral("yd"), 1.0 / 3.0 },
        { "same unit, other spelling", QStringLiteral("kilometres"), QStringLiteral("km"), 1.0 },
        { "unknown target", QStringLiteral("leagues"), QStringLiteral("days' ride"), 0.0 },
        { "unknown source", QStringLiteral("spans"), QStringLiteral("km"), 0.0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ContentId a = ContentId::create();
        const ContentId b = ContentId::create();
        const MapTravel travel { 4.0, c.from, 300.0, { { a, b, 2.0 } } };
        // Works on values alone: it takes neither project nor undo stack and returns the converted
        // settings, which setMapTravel can then store.
        const MapTravel converted = inDistanceUnit(travel, c.to);
        // The new name is kept as typed: " m " is matched as metres but comes back with its
        // spaces.
        EXPECT_EQ(converted.distanceUnit, c.to);
        // A table factor of 0 stands for "no conversion", so it is turned into 1 before the
        // expected numbers are multiplied.
        const double factor = c.factor == 0.0 ? 1.0 : c.factor;
        // The tolerance grows with the factor. From kilometres to metres the expected speed is
        // 4000, and a fixed 1e-9 would be too tight for a double of that size.
        EXPECT_NEAR(converted.travelSpeedPerHour, 4.0 * factor, 1e-9 * factor);
        // The width is 300 times the factor, so its tolerance is widened by the same 300 to keep
        // the relative error alike.
        EXPECT_NEAR(converted.widthDistance, 300.0 * factor, 1e-9 * factor * 300.0);
        // ASSERT, because the lines below index the first route.
        ASSERT_EQ(converted.routes.size(), 1u);
        EXPECT_NEAR(converted.routes[0].distance, 2.0 * factor, 1e-9 * factor);
        // Conversion changes the length of a route but not the places it joins.
        EXPECT_EQ(converted.routes[0].fromEntityId, a);
    }
}

} // namespace
} // namespace mapoperationstest
