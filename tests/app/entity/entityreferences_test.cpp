#include "app/entity/entityreferences.h"

#include "entityworld.h"

#include <gtest/gtest.h>

using iw::app::entity::findEntityReferences;
using iw::app::entity::ObjectReference;
using iw::core::foundation::ContentId;
using iw::test::entityworld::EntityWorld;
using iw::test::entityworld::ReferenceHolderCase;
using iw::test::entityworld::worldId;

namespace iw::app::entity {
// Lets GoogleTest print the records of a failed comparison.
void PrintTo(const ObjectReference &reference, std::ostream *out)
{
    *out << '{' << reference.holderId.toString().toStdString() << ", " << reference.holderName.toStdString() << ", "
         << reference.place.toStdString() << '}';
}
} // namespace iw::app::entity

TEST(EntityReferences, ListsEveryPlaceInIdOrderThenTheProjectLists)
{
    EntityWorld world;
    const std::vector<ObjectReference> expected {
        { world.robert, QStringLiteral("Robert"), QStringLiteral("reference field \"ally\"") },
        // Inherited from the parent category first, then the category's own.
        { world.cara, QStringLiteral("Cara"), QStringLiteral("reference field \"ally\"") },
        { world.cara, QStringLiteral("Cara"), QStringLiteral("reference field \"liege\"") },
        // Then the property only Cara defines.
        { world.cara, QStringLiteral("Cara"), QStringLiteral("reference field \"friend\"") },
        // Twice among the participants, and the location: two records.
        { world.battle, QStringLiteral("Battle"), QStringLiteral("timeline participant") },
        { world.battle, QStringLiteral("Battle"), QStringLiteral("timeline location") },
        { world.realm, QStringLiteral("Realm"), QStringLiteral("map region") },
        { world.realm, QStringLiteral("Realm"), QStringLiteral("map route") },
        { world.realm, QStringLiteral("Realm"), QStringLiteral("map route") },
        { world.realm, QStringLiteral("Realm"), QStringLiteral("map token") },
        { world.remark, QString(), QStringLiteral("comment") },
        { world.chore, QStringLiteral("Describe Bob"), QStringLiteral("task") },
        { world.board, QStringLiteral("Board"), QStringLiteral("research-canvas card") },
        // Two links in the body: one record. The aside names Bob in words
        // only, and Dan holds the id braced and upper-cased: none.
        { world.chapter, QStringLiteral("Chapter"), QStringLiteral("prose link") },
        { world.feast, QStringLiteral("Feast"), QStringLiteral("timeline participant") },
        { ContentId(), QStringLiteral("Bob's arc"), QStringLiteral("plot-thread character arc") },
        { ContentId(), QStringLiteral("Knight"), QStringLiteral("entity-template default \"ally\"") },
        { ContentId(), QStringLiteral("Knight"), QStringLiteral("entity-template default \"liege\"") },
        { ContentId(), QStringLiteral("Bob lives"), QStringLiteral("continuity rule") },
    };
    EXPECT_EQ(findEntityReferences(world.project, world.bob), expected);
}

TEST(EntityReferences, NothingForWhatIsNoEntityOfTheProject)
{
    EntityWorld world;
    struct ReferenceTargetCase
    {
        const char *name;
        ContentId target;
    };
    const ReferenceTargetCase cases[] = {
        { "null id", ContentId() },
        { "unknown id", worldId(99) },
        { "a document", world.chapter },
    };
    for (const ReferenceTargetCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(findEntityReferences(world.project, c.target).empty());
    }
}

TEST(EntityReferences, RouteWithBothEndsOnTheTargetIsOneRecordAndSelfReferenceIsNone)
{
    EntityWorld world;
    // Bob's own ally field names himself: an entity never lists itself.
    ASSERT_EQ(world.bobEntity->value(u"ally"), world.bob.toString());
    auto map = std::make_unique<iw::core::map::Map>(worldId(40), QStringLiteral("Loop"));
    map->setRoutes({ { world.robert, world.robert, 2.0 } });
    world.project.addObject(std::move(map));
    const std::vector<ObjectReference> records = findEntityReferences(world.project, world.robert);
    const std::vector<ObjectReference> expected {
        { world.realm, QStringLiteral("Realm"), QStringLiteral("map route") },
        { world.board, QStringLiteral("Board"), QStringLiteral("research-canvas card") },
        { world.feast, QStringLiteral("Feast"), QStringLiteral("timeline participant") },
        { worldId(40), QStringLiteral("Loop"), QStringLiteral("map route") },
    };
    EXPECT_EQ(records, expected);
}

// An entity's reference fields are all of its effective fields, as the
// relationship graph draws them: its own properties and what its category
// inherits from an entity count, a key its own text property or its category
// takes away does not.
TEST(EntityReferences, CountEveryEffectiveReferenceFieldOfTheHolder)
{
    for (const ReferenceHolderCase &row : iw::test::entityworld::referenceHolderCases()) {
        SCOPED_TRACE(row.name);
        ContentId holder;
        const auto project = iw::test::entityworld::referenceHolderProject(row, holder);
        std::vector<QString> places;
        for (const ObjectReference &reference : findEntityReferences(*project, iw::test::entityworld::sam)) {
            EXPECT_EQ(reference.holderId, holder);
            places.push_back(reference.place);
        }
        EXPECT_EQ(places, row.places);
    }
}
