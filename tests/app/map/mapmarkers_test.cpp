/*
 * Looks up pins and regions by label and edits a map through operations that take the project, the
 * undo stack and the map's id. The fixture function gives two maps the same pins and regions, so
 * that one can be edited while the other stays as the state that undoing everything must reach. A
 * lookup answers with an index or with an error code and message, and the table compares whichever
 * side the row expects.
 */
#include "app/map/mapmarkers.h"

#include "app/map/mapobjectoperations.h"
#include "core/map/map.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

// Pins and regions found by label, and the edits of pins, tokens and regions
// as one undo step each.

using iw::core::foundation::ContentId;
using iw::core::foundation::ErrorCode;
using iw::core::map::Map;
using iw::core::map::MapPin;
using iw::core::map::MapRegion;
using iw::core::undo::UndoStack;

namespace {

void fill(Map &map)
{
    // The labels serve the lookup rows: one has outer spaces, and "Tower" and "tower" differ only
    // in case, so a search for "TOWER" meets two pins and must refuse instead of taking the first.
    map.setPins({ { 0.1, 0.1, u"Gate"_qs, {} }, { 0.2, 0.2, u" well "_qs, {} }, { 0.3, 0.3, u"Tower"_qs, {} },
        { 0.4, 0.4, u"tower"_qs, {} } });
    MapRegion hall;
    hall.label = u"Hall"_qs;
    MapRegion crypt;
    crypt.label = u"Crypt"_qs;
    // Hiding index 1 makes revealing it a real change, while index 0 keeps the default state.
    crypt.revealed = false;
    map.setRegions({ hall, crypt });
}

TEST(MapMarkers, PinsAreFoundByLabelIgnoringCaseAndEdges)
{
    Map map(ContentId::create(), u"The Keep"_qs);
    fill(map);
    const struct
    {
        const char *name;
        QString label;
        std::size_t index; // when found
        std::optional<ErrorCode> refusal;
        QString message;
    } cases[] = {
        { "exact", u"Gate"_qs, 0, std::nullopt, {} },
        { "stored with spaces, other case", u"WELL"_qs, 1, std::nullopt, {} },
        { "none", u"Moat"_qs, 0, ErrorCode::notFound, u"No pin labelled 'Moat' on 'The Keep'."_qs },
        { "two", u"TOWER"_qs, 0, ErrorCode::unspecified,
            u"2 pins are labelled 'TOWER'; relabel one so the label is unique, then retry."_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = iw::app::map::pinLabelled(map, c.label);
        // An empty refusal means the row expects success. ASSERT stops here on a mismatch, because
        // the failure branch dereferences c.refusal.
        ASSERT_EQ(found.ok(), !c.refusal);
        if (found)
            EXPECT_EQ(*found, c.index);
        else {
            EXPECT_EQ(found.code(), *c.refusal);
            EXPECT_EQ(found.message(), c.message);
        }
    }
    EXPECT_EQ(iw::app::map::regionLabelled(map, u"crypt"_qs).value(), 1u);
    EXPECT_EQ(iw::app::map::regionLabelled(map, u"Cellar"_qs).code(), ErrorCode::notFound);
}

TEST(MapMarkers, EditsAreOneUndoStepEach)
{
    iw::core::project::Project project;
    auto owned = std::make_unique<Map>(ContentId::create(), u"The Keep"_qs);
    fill(*owned);
    // Taken before the pointer is moved away, since owned is null afterwards. The checks below
    // rely on the project holding this very object.
    Map &map = *owned;
    project.addObject(std::move(owned));
    Map before(ContentId::create(), u"The Keep"_qs);
    fill(before);
    UndoStack stack;
    EXPECT_TRUE(iw::app::map::addMapPin(project, stack, map.id(), { 0.5, 0.5, u"Bridge"_qs, u"rope"_qs }));
    EXPECT_TRUE(iw::app::map::moveMapPin(project, stack, map.id(), 0, { 0.9, 0.8 }));
    EXPECT_TRUE(
        iw::app::map::addMapToken(project, stack, map.id(), { 0.6, 0.6, u"Scout"_qs, u"#ff0000"_qs, ContentId() }));
    EXPECT_TRUE(iw::app::map::setMapRegionRevealed(project, stack, map.id(), 1, true).value());
    EXPECT_EQ(stack.undoCount(), 4);
    EXPECT_EQ(map.pins().size(), 5u);
    EXPECT_EQ(map.pins().back(), (MapPin { 0.5, 0.5, u"Bridge"_qs, u"rope"_qs }));
    EXPECT_EQ(map.pins().front().x, 0.9);
    EXPECT_EQ(map.tokens().size(), 1u);
    EXPECT_TRUE(map.regions()[1].revealed);

    // Already as asked: nothing is pushed.
    EXPECT_FALSE(iw::app::map::setMapRegionRevealed(project, stack, map.id(), 0, true).value());
    EXPECT_EQ(stack.undoCount(), 4);

    // The newest edit goes first. The two maps have different ids, so the contents are compared,
    // not the maps.
    while (stack.canUndo())
        stack.undo();
    EXPECT_EQ(map.pins(), before.pins());
    EXPECT_EQ(map.tokens(), before.tokens());
    EXPECT_EQ(map.regions(), before.regions());
}

TEST(MapMarkers, PointsLieInTheUnitSquare)
{
    EXPECT_TRUE(iw::app::map::isNormalisedPoint({ 0.0, 1.0 }));
    EXPECT_FALSE(iw::app::map::isNormalisedPoint({ -0.01, 0.5 }));
    EXPECT_FALSE(iw::app::map::isNormalisedPoint({ 0.5, 1.5 }));
    // Comparisons with NaN are false, so a test that only rejected x < 0 or x > 1 would let it
    // through.
    EXPECT_FALSE(iw::app::map::isNormalisedPoint({ std::nan(""), 0.5 }));
}

} // namespace
