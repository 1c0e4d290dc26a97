/*
 * Checks reordering and removing properties as seen from one entity, whose properties come from
 * two categories and from itself. A property moves only among those of the same origin, and a
 * request that would change nothing or cross origins builds no command. Each row builds its
 * command on a new world, pushes it on an undo stack, compares the category's and the entity's own
 * keys, then undoes it and expects the starting order back.
 */
#include "app/entity/propertyplacement.h"

#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include "support/mcpworld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using iw::core::foundation::CategoryId;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;

// Keeps the order of the fields, so comparing the result catches a wrong position as well as a
// missing key.
QStringList keys(const std::vector<Field> &fields)
{
    QStringList result;
    for (const Field &field : fields)
        result.append(field.key());
    return result;
}

// Uses the key as the label too, since these tests compare nothing but keys.
Field text(const char *key)
{
    return Field(QString::fromLatin1(key), QString::fromLatin1(key), FieldType::text);
}

// "People" declares a, b, c; "Heroes" beneath it declares d; Aria, a hero,
// owns x, y, z.
struct Placement
{
    Placement()
    {
        people = iw::test::addCategory(project, QStringLiteral("People"));
        // People must exist first, because its id is passed as the parent of Heroes.
        heroes = iw::test::addCategory(project, QStringLiteral("Heroes"), people);
        for (const char *key : { "a", "b", "c" })
            project.taxonomy().category(people)->setField(text(key));
        project.taxonomy().category(heroes)->setField(text("d"));
        aria = iw::test::addEntity(project, heroes, QStringLiteral("Aria"));
        aria->setOwnFields({ text("x"), text("y"), text("z") });
    }

    iw::core::project::Project project;
    CategoryId people;
    CategoryId heroes;
    // Points at the entity held by the project, so it is good only as long as the project keeps
    // Aria.
    iw::core::entity::Entity *aria = nullptr;
};

// A row that expects a command must fill in both lists, even when only one of them changes,
// because both are compared after the push.
struct PlacementCase
{
    const char *name;
    std::function<std::unique_ptr<iw::core::undo::Command>(Placement &)> build;
    QStringList people; // empty: the build gives no command
    QStringList own;
};

TEST(PropertyPlacement, MovesAndRemovesAmongTheirOwnOrigin)
{
    using namespace iw::app::entity;
    // Groups end at their origin. Moving c down by one builds nothing, although d from Heroes is
    // also among Aria's properties, and a cannot go before d for the same reason. An empty target
    // key means the end of the group, so a goes from a, b, c to b, c, a. Placing x before y builds
    // nothing, as it is there already. Removing b through Aria takes the definition off People
    // itself.
    const std::vector<PlacementCase> cases = {
        { "category property down",
            [](Placement &p) { return buildMovePropertyCommand(p.project, p.aria->id(), QStringLiteral("a"), 1); },
            { "b", "a", "c" }, { "x", "y", "z" } },
        { "category property past the end of its category",
            [](Placement &p) { return buildMovePropertyCommand(p.project, p.aria->id(), QStringLiteral("c"), 1); }, {},
            {} },
        { "own property up",
            [](Placement &p) { return buildMovePropertyCommand(p.project, p.aria->id(), QStringLiteral("y"), -1); },
            { "a", "b", "c" }, { "y", "x", "z" } },
        { "own property above the first",
            [](Placement &p) { return buildMovePropertyCommand(p.project, p.aria->id(), QStringLiteral("x"), -1); }, {},
            {} },
        { "category property before another",
            [](Placement &p) {
                return buildMovePropertyBeforeCommand(
                    p.project, p.aria->id(), QStringLiteral("c"), QStringLiteral("a"));
            },
            { "c", "a", "b" }, { "x", "y", "z" } },
        { "category property after its group",
            [](Placement &p) {
                return buildMovePropertyBeforeCommand(p.project, p.aria->id(), QStringLiteral("a"), QString());
            },
            { "b", "c", "a" }, { "x", "y", "z" } },
        { "before a key of another origin",
            [](Placement &p) {
                return buildMovePropertyBeforeCommand(
                    p.project, p.aria->id(), QStringLiteral("a"), QStringLiteral("d"));
            },
            {}, {} },
        { "own property after its group",
            [](Placement &p) {
                return buildMovePropertyBeforeCommand(p.project, p.aria->id(), QStringLiteral("x"), QString());
            },
            { "a", "b", "c" }, { "y", "z", "x" } },
        { "own property onto its own place",
            [](Placement &p) {
                return buildMovePropertyBeforeCommand(
                    p.project, p.aria->id(), QStringLiteral("x"), QStringLiteral("y"));
            },
            {}, {} },
        { "remove a category property",
            [](Placement &p) { return buildRemovePropertyCommand(p.project, p.aria->id(), QStringLiteral("b")); },
            { "a", "c" }, { "x", "y", "z" } },
        { "remove an own property",
            [](Placement &p) { return buildRemovePropertyCommand(p.project, p.aria->id(), QStringLiteral("z")); },
            { "a", "b", "c" }, { "x", "y" } },
        { "remove an unknown key",
            [](Placement &p) { return buildRemovePropertyCommand(p.project, p.aria->id(), QStringLiteral("q")); }, {},
            {} },
    };
    for (const PlacementCase &row : cases) {
        SCOPED_TRACE(row.name);
        // A new world for each row keeps one row's changes from reaching the next.
        Placement placement;
        auto command = row.build(placement);
        if (row.people.isEmpty()) {
            EXPECT_FALSE(command);
            continue;
        }
        // Ends the test on a missing command, before the push below could be handed a null one.
        ASSERT_TRUE(command);
        iw::core::undo::UndoStack stack;
        // Pushing also carries the command out, which is why the new order can be checked straight
        // away.
        stack.push(std::move(command));
        EXPECT_EQ(keys(placement.project.taxonomy().category(placement.people)->fields()), row.people);
        EXPECT_EQ(keys(placement.aria->ownFields()), row.own);
        stack.undo();
        // Both lists are compared again, including the one the command was not meant to touch.
        EXPECT_EQ(
            keys(placement.project.taxonomy().category(placement.people)->fields()), (QStringList { "a", "b", "c" }));
        EXPECT_EQ(keys(placement.aria->ownFields()), (QStringList { "x", "y", "z" }));
    }
}

} // namespace
