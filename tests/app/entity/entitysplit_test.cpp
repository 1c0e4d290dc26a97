/*
 * Checks carving a new entity out of an existing one. buildSplitEntityCommand validates its
 * arguments and returns null on a bad one; otherwise the project stays unchanged until the command
 * runs, by redo() or by a push on an UndoStack. The tests then look up the new entity by the id
 * they supplied and compare what it took from the source, what it left behind and what undo
 * restores.
 */
#include "app/entity/entitysplit.h"

#include "entityworld.h"

#include "app/persistence/projectfolder.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

using iw::app::entity::buildSplitEntityCommand;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::entityworld::EntityWorld;
using iw::test::entityworld::worldId;

// Each row spoils a single argument and keeps the others valid, so a refusal can only come from
// that one. The source must be an existing entity, and the new id must be neither null nor already
// in use.
TEST(EntitySplit, RefusesBadSourcesIdsAndNames)
{
    EntityWorld world;
    const ContentId fresh = worldId(50);
    struct SplitRefusalCase
    {
        const char *name;
        ContentId source;
        ContentId newId;
        QString newName;
    };
    const SplitRefusalCase cases[] = {
        { "document source", world.chapter, fresh, QStringLiteral("Twin") },
        { "unknown source", worldId(99), fresh, QStringLiteral("Twin") },
        { "null new id", world.bob, ContentId(), QStringLiteral("Twin") },
        { "new id in use", world.bob, world.cara, QStringLiteral("Twin") },
        { "empty name", world.bob, fresh, QString() },
    };
    for (const SplitRefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildSplitEntityCommand(world.project, c.source, c.newId, c.newName, {}, true), nullptr);
    }
    // Only emptiness is tested: a name of spaces is the writer's choice.
    EXPECT_NE(buildSplitEntityCommand(world.project, world.bob, fresh, QStringLiteral("  "), {}, false), nullptr);
}

TEST(EntitySplit, NewEntityCopiesChosenValuesAndLeavesTheSourceAlone)
{
    struct SplitCopyCase
    {
        const char *name;
        // Keys of the source's values to copy. A key the source lacks is skipped and leaves no
        // empty entry in the new entity.
        QStringList keys;
        bool copyLifespan;
        std::map<QString, QString> values;
        std::optional<qint64> birth;
        std::optional<qint64> death;
    };
    const SplitCopyCase cases[] = {
        { "chosen keys, in the given order, missing key skipped",
            { QStringLiteral("hair"), QStringLiteral("missing"), QStringLiteral("eyes") }, true,
            { { QStringLiteral("eyes"), QStringLiteral("grey") }, { QStringLiteral("hair"), QStringLiteral("red") } },
            100, 900 },
        { "no lifespan unless asked", { QStringLiteral("notes") }, false,
            { { QStringLiteral("notes"), QStringLiteral("green") } }, std::nullopt, std::nullopt },
    };
    for (const SplitCopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EntityWorld world;
        // Gives the source an audience of its own, so that the set found on the new entity can
        // only have been copied from it.
        world.bobEntity->setAudiences({ QStringLiteral("gm") });
        const auto before = iw::app::persistence::projectFiles(world.project);
        const ContentId fresh = worldId(50);
        iw::core::undo::UndoStack stack;
        auto command
            = buildSplitEntityCommand(world.project, world.bob, fresh, QStringLiteral("Bobby"), c.keys, c.copyLifespan);
        ASSERT_NE(command, nullptr);
        EXPECT_FALSE(world.project.contains(fresh)) << "nothing changes before the command runs";
        stack.push(std::move(command));

        const Entity *carved = world.project.objectAs<Entity>(fresh);
        ASSERT_NE(carved, nullptr);
        EXPECT_EQ(carved->name(), QStringLiteral("Bobby"));
        EXPECT_EQ(carved->categoryId(), world.person);
        EXPECT_EQ(carved->values(), c.values);
        EXPECT_EQ(carved->birthInstant(), c.birth);
        EXPECT_EQ(carved->deathInstant(), c.death);
        EXPECT_EQ(carved->audiences(), std::set<QString> { QStringLiteral("gm") });
        EXPECT_TRUE(carved->isAiExcluded());
        // Bob has aliases, tags, a gallery and timed values, so these empty results show that such
        // data stays with the source even when keys and lifespan are copied.
        EXPECT_TRUE(carved->aliases().empty());
        EXPECT_TRUE(carved->tags().empty());
        EXPECT_TRUE(carved->gallery().empty());
        EXPECT_TRUE(carved->timedValues().empty());

        stack.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(world.project), before);
    }
}

// An empty audience set on the source means visible to everyone. The new entity does not inherit
// that emptiness: it receives the project's default audiences, here "players", while the source's
// own set stays empty.
TEST(EntitySplit, SourceVisibleToEveryoneGivesTheProjectDefaults)
{
    Project project;
    project.setDefaultAudiences({ QStringLiteral("players") });
    auto *source = static_cast<Entity *>(
        project.addObject(std::make_unique<Entity>(worldId(1), CategoryId(), QStringLiteral("Bob"))));
    auto command = buildSplitEntityCommand(project, source->id(), worldId(2), QStringLiteral("Twin"), {}, false);
    ASSERT_NE(command, nullptr);
    command->redo();
    const Entity *carved = project.objectAs<Entity>(worldId(2));
    ASSERT_NE(carved, nullptr);
    EXPECT_EQ(carved->audiences(), std::set<QString> { QStringLiteral("players") });
    EXPECT_TRUE(source->audiences().empty());
}
