/*
 * Checks two operations that rewrite entity values through an undo stack: applyEntityChanges,
 * which carries out a bundle of wanted changes on one entity, and convertCategoryField, which
 * gives a field another type and converts the values stored under it. Each run builds its own
 * InputWorld, acts on it, reads the results through the entity pointers the world keeps, and then
 * undoes until the old state is back. The first test wraps its call in a macro so that everything
 * becomes one step; the second undoes as many steps as the conversions left.
 */
#include "app/entity/entityinput.h"
#include "app/entity/fieldconversion.h"

#include "entityworld.h"

#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using iw::app::entity::EntityChanges;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::entityworld::addWorldEntity;
using iw::test::entityworld::worldCategory;
using iw::test::entityworld::worldId;

namespace {

// People (eyes: text, liege: reference) with Guards below it, which defines
// its own "eyes" as a number; Ash and Birch are people, Cedar a guard.
struct InputWorld
{
    // Holds the entities the three pointers below lead to, so those are good only while this world
    // lives.
    Project project;
    const CategoryId people = worldCategory(1);
    const CategoryId guards = worldCategory(2);
    Entity *ash = nullptr;
    Entity *birch = nullptr;
    Entity *cedar = nullptr;

    InputWorld()
    {
        Category peopleCategory(people, u"People"_qs);
        // Key and label differ on purpose: a lookup by "Eye colour" can succeed only through the
        // label, one by "eyes" only through the key.
        peopleCategory.setField(Field(u"eyes"_qs, u"Eye colour"_qs, FieldType::text));
        peopleCategory.setField(Field(u"liege"_qs, u"Liege"_qs, FieldType::reference));
        project.taxonomy().addCategory(peopleCategory);
        Category guardsCategory(guards, u"Guards"_qs);
        guardsCategory.setParentId(people);
        // Same key as in People but another type, so for Cedar this definition stands in place of
        // the inherited one.
        guardsCategory.setField(Field(u"eyes"_qs, u"Eyes"_qs, FieldType::number));
        project.taxonomy().addCategory(guardsCategory);
        ash = addWorldEntity(project, worldId(1), people, u"Ash"_qs);
        birch = addWorldEntity(project, worldId(2), people, u"Birch"_qs);
        cedar = addWorldEntity(project, worldId(3), guards, u"Cedar"_qs);
    }
};

// Copies everything into a tuple by value, so a snapshot stays as it was while the entity changes.
// The number of effective fields is included because a change can also create a field on the
// category: People starts with two, "Home Port" makes three, and undo has to return to two.
auto entityState(const Project &project, const Entity &entity)
{
    return std::make_tuple(entity.name(), entity.categoryId(), entity.values(), entity.aliases(), entity.tags(),
        entity.birthInstant(), entity.deathInstant(), entity.timedValues().size(),
        project.taxonomy().effectiveFields(entity.categoryId()).size());
}

} // namespace

TEST(EntityInput, ChangesLandInTheFieldOfTheirNameAndUndoAsOneStep)
{
    struct InputCase
    {
        const char *name;
        // Takes the world because some changes need ids from it, such as Birch's as a reference
        // target.
        std::function<EntityChanges(const InputWorld &)> changes;
        // The expected outcome: whether the entity moved, then how many field values and how many
        // references were applied.
        iw::app::entity::AppliedEntityChanges applied;
        std::function<void(const InputWorld &)> check;
    };
    const InputCase cases[] = {
        { "a value by the field's label, in another case",
            [](const InputWorld &) {
                EntityChanges changes;
                // The name is matched to the label with the outer spaces and the case ignored, and
                // the value lands under the key "eyes".
                changes.fields = { { u" eye COLOUR "_qs, u"grey"_qs } };
                return changes;
            },
            { false, 1, 0 }, [](const InputWorld &w) { EXPECT_EQ(w.ash->value(u"eyes"_qs), u"grey"_qs); } },
        { "a value for a name no field has makes the field on the category",
            [](const InputWorld &) {
                EntityChanges changes;
                // The new field's key is the name in lower case, while its label keeps the
                // spelling given.
                changes.fields = { { u"Home Port"_qs, u"Evermere"_qs } };
                return changes;
            },
            { false, 1, 0 },
            [](const InputWorld &w) {
                EXPECT_EQ(w.ash->value(u"home port"_qs), u"Evermere"_qs);
                // Ends only this lambda when it fails, which is enough to keep the next line from
                // using a field that is not there.
                ASSERT_TRUE(w.project.taxonomy().category(w.people)->field(u"home port"_qs));
                EXPECT_EQ(w.project.taxonomy().category(w.people)->field(u"home port"_qs)->label(), u"Home Port"_qs);
            } },
        { "a value for a field of another type is left out",
            [](const InputWorld &) {
                EntityChanges changes;
                // "liege" is a reference field and this is plain text. The text is not resolved to
                // the entity Birch; it is dropped without being counted.
                changes.fields = { { u"liege"_qs, u"Birch"_qs } };
                return changes;
            },
            { false, 0, 0 }, [](const InputWorld &w) { EXPECT_FALSE(w.ash->value(u"liege"_qs)); } },
        { "a reference stores the target's id",
            [](const InputWorld &w) {
                EntityChanges changes;
                changes.references = { { u"Liege"_qs, w.birch->id() } };
                return changes;
            },
            { false, 0, 1 },
            [](const InputWorld &w) { EXPECT_EQ(w.ash->value(u"liege"_qs), w.birch->id().toString()); } },
        { "moved to a category whose own field then takes the value",
            [](const InputWorld &w) {
                EntityChanges changes;
                changes.categoryId = w.guards;
                // In People "eyes" is text, so a number fits only once Ash is in Guards. The move
                // therefore has to happen before the fields are written.
                changes.fields = { { u"eyes"_qs, u"2"_qs, FieldType::number } };
                return changes;
            },
            { true, 1, 0 },
            [](const InputWorld &w) {
                EXPECT_EQ(w.ash->categoryId(), w.guards);
                EXPECT_EQ(w.ash->value(u"eyes"_qs), u"2"_qs);
            } },
        { "the rest: aliases, tags, lifespan with a death only, timed values, a new name",
            [](const InputWorld &) {
                EntityChanges changes;
                changes.aliases = std::set<QString> { u"the Grey"_qs };
                changes.tags = std::set<QString> { u"hero"_qs };
                // Marks the death as given. No birth is given, so the one set in the loop has to
                // stay.
                changes.diedGiven = true;
                changes.died = 1440;
                changes.timedValues = std::vector<iw::core::entity::TimedValue> { { u"eyes"_qs, 60, u"blue"_qs } };
                changes.newName = u"Rowan"_qs;
                // None of these changes is a move, a field value or a reference, so the expected
                // result is { false, 0, 0 } although the entity changes a good deal.
                return changes;
            },
            { false, 0, 0 },
            [](const InputWorld &w) {
                EXPECT_EQ(w.ash->name(), u"Rowan"_qs);
                EXPECT_EQ(w.ash->aliases(), std::set<QString> { u"the Grey"_qs });
                EXPECT_EQ(w.ash->tags(), std::set<QString> { u"hero"_qs });
                EXPECT_EQ(w.ash->deathInstant(), std::optional<qint64>(1440));
                EXPECT_EQ(w.ash->timedValues().size(), 1u);
            } },
    };
    for (const InputCase &c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld world;
        // Set before the snapshot is taken, so the birth belongs to the state that undo must
        // return to.
        world.ash->setBirthInstant(0);
        const auto before = entityState(world.project, *world.ash);
        iw::core::undo::UndoStack stack;
        // Gathers whatever the call pushes into one step. If the changes ended up as two steps,
        // the undo below would be skipped and the last comparison would fail.
        stack.beginMacro(u"Update"_qs);
        const iw::app::entity::AppliedEntityChanges applied
            = iw::app::entity::applyEntityChanges(world.project, stack, *world.ash, c.changes(world));
        stack.endMacro();
        EXPECT_EQ(applied.moved, c.applied.moved);
        EXPECT_EQ(applied.fields, c.applied.fields);
        EXPECT_EQ(applied.references, c.applied.references);
        c.check(world);
        EXPECT_EQ(world.ash->birthInstant(), std::optional<qint64>(0)) << "a lifespan half not given is kept";
        // The row that applies nothing may leave no step at all, so there is not always something
        // to undo.
        if (stack.undoCount() == 1)
            stack.undo();
        EXPECT_EQ(entityState(world.project, *world.ash), before);
    }
}

// Text to reference resolves each value naming exactly one entity and keeps
// the rest as text; locked entities are the writer's, and hidden ones are
// left alone only when asked; reference to text writes the names back.
TEST(FieldConversion, ValuesFollowTheNewTypeWhereTheyCan)
{
    for (const auto hidden :
        { iw::app::entity::HiddenEntities::converted, iw::app::entity::HiddenEntities::leftAlone }) {
        const bool leftAlone = hidden == iw::app::entity::HiddenEntities::leftAlone;
        SCOPED_TRACE(leftAlone ? "hidden entities left alone" : "hidden entities converted");
        InputWorld world;
        Entity *dorn = addWorldEntity(world.project, worldId(4), world.people, u"Dorn"_qs);
        Entity *twin = addWorldEntity(world.project, worldId(5), world.people, u"Birch"_qs);
        Entity *hiddenOne = addWorldEntity(world.project, worldId(6), world.people, u"Elm"_qs);
        // Elm holds no "eyes" value and matters only as a target: the mode decides whether Dorn's
        // value, which names Elm, may become a reference.
        hiddenOne->setAiExcluded(true);
        // Lower case on purpose: it still finds Dorn, and it shows later whether a text came from
        // undo or from the conversion back.
        world.ash->setValue(u"eyes"_qs, u"dorn"_qs);
        world.birch->setValue(u"eyes"_qs, u"Birch"_qs); // two Birches: kept as text
        dorn->setValue(u"eyes"_qs, u"Elm"_qs); // a hidden target
        twin->setValue(u"eyes"_qs, u"Dorn"_qs);
        // The value "Dorn" would resolve, so only the lock keeps it as text.
        twin->setLocked(true);
        world.cedar->setValue(u"eyes"_qs, u"Dorn"_qs); // Guards define "eyes" themselves
        EXPECT_TRUE(
            iw::app::entity::fieldAppliesToCategory(world.project.taxonomy(), world.people, world.people, u"eyes"_qs));
        // Guards lies below People but defines the key itself, which is why Cedar's value is
        // neither converted nor counted further down.
        EXPECT_FALSE(
            iw::app::entity::fieldAppliesToCategory(world.project.taxonomy(), world.guards, world.people, u"eyes"_qs));

        iw::core::undo::UndoStack stack;
        const iw::app::entity::FieldValueMigration toReference = iw::app::entity::convertCategoryField(
            world.project, stack, world.people, u"eyes"_qs, FieldType::reference, {}, hidden);
        EXPECT_EQ(world.project.taxonomy().category(world.people)->field(u"eyes"_qs)->type(), FieldType::reference);
        EXPECT_EQ(world.ash->value(u"eyes"_qs), dorn->id().toString());
        EXPECT_EQ(world.birch->value(u"eyes"_qs), u"Birch"_qs);
        EXPECT_EQ(dorn->value(u"eyes"_qs), leftAlone ? u"Elm"_qs : hiddenOne->id().toString());
        EXPECT_EQ(twin->value(u"eyes"_qs), u"Dorn"_qs);
        EXPECT_EQ(world.cedar->value(u"eyes"_qs), u"Dorn"_qs);
        // Ash is converted in both modes, Dorn only when a hidden target is allowed: 1 or 2.
        EXPECT_EQ(toReference.migrated, leftAlone ? 1 : 2);
        // Lists the texts that could not be converted, not the entities holding them. Birch is
        // ambiguous in both modes; Elm joins it when hidden entities are left alone.
        EXPECT_EQ(
            toReference.kept, QStringList { u"Birch"_qs } + (leftAlone ? QStringList { u"Elm"_qs } : QStringList()));
        // The locked twin alone; a hidden target does not add to this number.
        EXPECT_EQ(toReference.untouched, 1);

        const iw::app::entity::FieldValueMigration toText = iw::app::entity::convertCategoryField(
            world.project, stack, world.people, u"eyes"_qs, FieldType::text, {}, hidden);
        // The name is written as Dorn now bears it, not as it was first typed.
        EXPECT_EQ(world.ash->value(u"eyes"_qs), u"Dorn"_qs);
        // The same text in both modes by two routes: written back from Elm's id, or never changed.
        EXPECT_EQ(dorn->value(u"eyes"_qs), u"Elm"_qs);
        EXPECT_EQ(toText.migrated, leftAlone ? 1 : 2);
        while (stack.undoCount() > 0)
            stack.undo();
        // Back to the lower-case spelling, which only undo can restore.
        EXPECT_EQ(world.ash->value(u"eyes"_qs), u"dorn"_qs);
        EXPECT_EQ(world.project.taxonomy().category(world.people)->field(u"eyes"_qs)->type(), FieldType::text);
    }
}
