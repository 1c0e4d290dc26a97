/*
 * Checks merging one entity, the source, into another, the target: the target takes over what it
 * lacks, references to the source are pointed at it, and the source leaves the project.
 * buildMergeEntitiesCommand takes the source first and gives null for a pair it refuses; otherwise
 * the merge happens when the command's redo() runs, called directly or through a push onto an
 * UndoStack. Several tests compare the output of projectFiles taken before and after, which covers
 * the project as it would be saved rather than single members. EntityWorld supplies the shared
 * cast, with bob as the source and robert as the target.
 */
#include "app/entity/entitymerge.h"

#include "entityworld.h"

#include "app/persistence/projectfolder.h"
#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <QtCore/QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

using iw::app::entity::buildMergeEntitiesCommand;
using iw::core::entity::Entity;
using iw::core::foundation::CategoryId;
using iw::core::foundation::ContentId;
using iw::core::project::Project;
using iw::test::entityworld::addWorldEntity;
using iw::test::entityworld::EntityWorld;
using iw::test::entityworld::ReferenceHolderCase;
using iw::test::entityworld::worldCategory;
using iw::test::entityworld::worldId;

namespace {

// Throws instead of returning null, so the test fails with a message and callers can use the
// result inside an expression. The reference leads into the project, so fetch it again after an
// undo or redo.
template <typename T> const T &mergedObject(const Project &project, ContentId id)
{
    const T *object = project.objectAs<T>(id);
    if (!object)
        throw std::runtime_error("object missing after the merge");
    return *object;
}

} // namespace

TEST(EntityMerge, RefusesWhatIsNoMergeOfTwoEntities)
{
    EntityWorld world;
    const auto before = iw::app::persistence::projectFiles(world.project);
    struct MergeRefusalCase
    {
        const char *name;
        ContentId source;
        ContentId target;
    };
    // Where one side is bad the other is good, so the refusal can be put down to the bad one.
    // worldId(99) is a well-formed id that no object has, unlike the null ContentId().
    const MergeRefusalCase cases[] = {
        { "null source", ContentId(), world.robert },
        { "null target", world.bob, ContentId() },
        { "into itself", world.bob, world.bob },
        { "into a document", world.bob, world.chapter },
        { "a document into an entity", world.chapter, world.bob },
        { "unknown source", worldId(99), world.robert },
        { "unknown target", world.bob, worldId(99) },
    };
    for (const MergeRefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildMergeEntitiesCommand(world.project, c.source, c.target), nullptr);
    }
    // One comparison after the loop covers all the refusals, as they share this world.
    EXPECT_EQ(iw::app::persistence::projectFiles(world.project), before);
}

TEST(EntityMerge, TargetGetsOnlyAudiencesThatCouldSeeBoth)
{
    using Audiences = std::set<QString>;
    // An empty set means everyone, so the merged audience is what both sets have in common, with
    // an empty one setting no limit: { gm, players } and { players } give { players }. Disjoint
    // sets have nothing in common, and storing that as an empty set would show the merged entity
    // to everyone, so such a merge is refused.
    const QString gm = QStringLiteral("gm");
    const QString players = QStringLiteral("players");
    struct MergeAudienceCase
    {
        const char *name;
        Audiences source;
        Audiences target;
        bool refused;
        // Read only when the merge is not refused.
        Audiences merged;
    };
    const MergeAudienceCase cases[] = {
        { "both everyone", {}, {}, false, {} },
        { "target everyone, source players", { players }, {}, false, { players } },
        { "target gm, source everyone", {}, { gm }, false, { gm } },
        { "overlapping sets", { gm, players }, { players }, false, { players } },
        { "disjoint sets", { players }, { gm }, true, {} },
    };
    for (const MergeAudienceCase &c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        Entity *source = addWorldEntity(project, worldId(1), CategoryId(), QStringLiteral("S"));
        Entity *target = addWorldEntity(project, worldId(2), CategoryId(), QStringLiteral("T"));
        source->setAudiences(c.source);
        target->setAudiences(c.target);
        auto command = buildMergeEntitiesCommand(project, source->id(), target->id());
        if (c.refused) {
            EXPECT_EQ(command, nullptr);
            // A refused merge leaves the source where it was.
            EXPECT_TRUE(project.contains(source->id()));
            continue;
        }
        ASSERT_NE(command, nullptr);
        command->redo();
        EXPECT_EQ(target->audiences(), c.merged);
        // Asks by the fixed id, because the source pointer must not be used once the merge has
        // taken the entity out of the project.
        EXPECT_FALSE(project.contains(worldId(1)));
    }
}

TEST(EntityMerge, TargetKeepsItsOwnDataAndTakesWhatItLacks)
{
    EntityWorld world;
    auto command = buildMergeEntitiesCommand(world.project, world.bob, world.robert);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("Merge entities"));
    command->redo();

    const Entity &robert = mergedObject<Entity>(world.project, world.robert);
    // The whole map is compared, so a key copied by mistake fails as surely as a missing one. An
    // empty value that is stored counts as the target's own and is not filled from the source.
    const std::map<QString, QString> values {
        { QStringLiteral("ally"), QString() }, // pointed at the source: never at itself
        { QStringLiteral("eyes"), QStringLiteral("grey") }, // lacked: taken
        { QStringLiteral("hair"), QString() }, // stored empty: kept
        { QStringLiteral("notes"), QStringLiteral("blue") }, // its own wins
    }; // "rival" named the target itself and is not copied
    EXPECT_EQ(robert.values(), values);
    EXPECT_EQ(robert.birthInstant(), std::optional<qint64>(100));
    EXPECT_EQ(robert.deathInstant(), std::optional<qint64>(500));
    EXPECT_EQ(robert.tags(), (std::set<QString> { QStringLiteral("farmer"), QStringLiteral("knight") }));
    EXPECT_EQ(robert.aliases(), (std::set<QString> { QStringLiteral("Bob"), QStringLiteral("Rob") }));
    // The gallery is a list, so the order counts as well as the content.
    EXPECT_EQ(robert.gallery(), (std::vector<ContentId> { world.mediaA, world.mediaB }));
    // Two entries for the same key stand side by side, as they differ in their second member, 1
    // and 2.
    EXPECT_EQ(robert.timedValues(),
        (std::vector<iw::core::entity::TimedValue> { { QStringLiteral("rank"), 1, QStringLiteral("squire") },
            { QStringLiteral("rank"), 2, QStringLiteral("knight") } }));
    EXPECT_TRUE(robert.isAiExcluded());
    // Before the merge bob is pinned and robert is not, as the undo test below confirms, so the
    // pin passes from source to target.
    EXPECT_TRUE(world.project.isPinned(world.robert));
    EXPECT_FALSE(world.project.isPinned(world.bob));
    EXPECT_FALSE(world.project.contains(world.bob));
}

TEST(EntityMerge, EveryPlaceThatPointedAtTheSourcePointsAtTheTarget)
{
    EntityWorld world;
    // Reference fields store an id as its text, so the checks compare against these strings. Bob's
    // is needed for the places that must not change.
    const QString robertText = world.robert.toString();
    const QString bobText = world.bob.toString();
    auto command = buildMergeEntitiesCommand(world.project, world.bob, world.robert);
    ASSERT_NE(command, nullptr);
    command->redo();
    const Project &project = world.project;

    const Entity &cara = mergedObject<Entity>(project, world.cara);
    EXPECT_EQ(cara.value(u"ally"), robertText);
    EXPECT_EQ(cara.value(u"liege"), robertText);
    EXPECT_EQ(cara.value(u"notes"), bobText) << "a text field is no reference";
    EXPECT_EQ(cara.value(u"friend"), robertText) << "an entity's own reference property is re-pointed";
    const Entity &dan = mergedObject<Entity>(project, world.dan);
    // The value is bob's id in braces, not the bare form toString() gives, and the merge leaves it
    // as it is.
    EXPECT_EQ(dan.value(u"ally"), u'{' + bobText + u'}');

    using iw::core::timeline::TimelineEvent;
    const TimelineEvent &battle = mergedObject<TimelineEvent>(project, world.battle);
    // Robert stands in the list once; pointing a participant at him must not enter him twice.
    EXPECT_EQ(battle.participants(), (std::vector<ContentId> { world.robert, world.cara }));
    EXPECT_EQ(battle.locationId(), world.robert);
    EXPECT_EQ(battle.title(), QStringLiteral("Battle"));
    EXPECT_EQ(
        mergedObject<TimelineEvent>(project, world.feast).participants(), std::vector<ContentId> { world.robert });

    const auto &map = mergedObject<iw::core::map::Map>(project, world.realm);
    EXPECT_EQ(map.regions().at(0).linkedEntityId, world.robert);
    // Only the link moves to robert; the wording on the map stays the writer's.
    EXPECT_EQ(map.regions().at(0).label, QStringLiteral("Farm"));
    // The route from the source to the target folds onto one place and goes;
    // the writer's own loop at Cara stays.
    EXPECT_EQ(map.routes(),
        (std::vector<iw::core::map::MapRoute> { { world.cara, world.cara, 1.0 }, { world.robert, world.cara, 4.0 } }));
    EXPECT_EQ(map.tokens().at(0).linkedEntityId, world.robert);

    EXPECT_EQ(mergedObject<iw::core::research::Comment>(project, world.remark).targetId(), world.robert);
    EXPECT_EQ(mergedObject<iw::core::task::Task>(project, world.chore).targetId(), world.robert);

    const auto &board = mergedObject<iw::core::canvas::Canvas>(project, world.board);
    // Robert has a single card, and below no connection runs from him to himself, although two
    // entities became one.
    EXPECT_EQ(board.cards(),
        (std::vector<iw::core::canvas::CanvasCard> { { world.robert, 30, 40 }, { world.cara, 50, 60 } }));
    EXPECT_EQ(board.connections(), (std::vector<iw::core::canvas::CanvasConnection> { { world.robert, world.cara } }));

    const QString robertLink = iw::core::content::objectLink(world.robert);
    const auto &chapter = mergedObject<iw::core::document::Document>(project, world.chapter);
    // Both links now lead to robert, while the link texts and the unlinked "Bob" at the end stay
    // as written.
    EXPECT_EQ(chapter.body(), u"[Bob](" + robertLink + u") met [him](" + robertLink + u") and Bob again.");
    // The synopsis keeps its link to bob: the merge rewrites links in the body but not here.
    EXPECT_EQ(chapter.synopsis(), u"See " + iw::core::content::objectLink(world.bob));

    EXPECT_EQ(project.plotThreads().at(0).characterId, world.robert);
    // A thread without a character has to stay without one; a null id is no match for the source.
    EXPECT_TRUE(project.plotThreads().at(1).characterId.isNull());
    // Template defaults follow the same rule as entity values: the two reference fields are
    // pointed at robert, and the text field "notes" keeps bob's id.
    const std::map<QString, QString> defaults { { QStringLiteral("ally"), robertText },
        { QStringLiteral("liege"), robertText }, { QStringLiteral("notes"), bobText } };
    EXPECT_EQ(project.entityTemplates().at(0).fieldValues, defaults);
    EXPECT_EQ(project.continuityRules().at(0).entityId, world.robert);
}

TEST(EntityMerge, CanvasWithoutTargetCardTakesTheSourcePlace)
{
    Project project;
    addWorldEntity(project, worldId(1), CategoryId(), QStringLiteral("S"));
    addWorldEntity(project, worldId(2), CategoryId(), QStringLiteral("T"));
    // No object with this id is added; a card needs only the id.
    const ContentId other = worldId(3);
    auto canvas = std::make_unique<iw::core::canvas::Canvas>(worldId(4), QStringLiteral("Board"));
    canvas->setCard(other, 1, 1);
    canvas->setCard(worldId(1), 7, 8);
    canvas->addConnection(other, worldId(1));
    // The project owns the canvas from here on. The cast holds because the object was made as a
    // Canvas just above.
    auto *board = static_cast<iw::core::canvas::Canvas *>(project.addObject(std::move(canvas)));
    auto command = buildMergeEntitiesCommand(project, worldId(1), worldId(2));
    ASSERT_NE(command, nullptr);
    command->redo();
    // The target's card takes over both the place 7, 8 and the position in the list, after the
    // other card.
    EXPECT_EQ(board->cards(), (std::vector<iw::core::canvas::CanvasCard> { { other, 1, 1 }, { worldId(2), 7, 8 } }));
    // Added from the other card to the source, and expected with the target first: the order in
    // which the ends were given does not carry over.
    EXPECT_EQ(board->connections(), (std::vector<iw::core::canvas::CanvasConnection> { { worldId(2), other } }));
}

TEST(EntityMerge, CategoriesUnderTheSourceMoveUnderTheTargetOrToTheTop)
{
    struct MergeCategoryCase
    {
        const char *name;
        bool targetFiledInIt; // the target inherits from the category
        ContentId parentEntity;
        bool topLevel;
    };
    // Normally the category is hung under the target. If the target is itself filed in that
    // category, this would close a loop, the target inheriting from a category whose parent is the
    // target, so the category goes to the top level with a null parent entity.
    const MergeCategoryCase cases[] = {
        { "hung under the target", false, worldId(2), false },
        { "target inherits from it", true, ContentId(), true },
    };
    for (const MergeCategoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        const CategoryId household = worldCategory(7);
        iw::core::taxonomy::Category category(household, QStringLiteral("Household"));
        // Names the source before that entity is added, which works because worldId gives ids
        // known in advance.
        category.setParentEntityId(worldId(1));
        category.setInheritedKeys({ QStringLiteral("crest") });
        project.taxonomy().addCategory(category);
        addWorldEntity(project, worldId(1), CategoryId(), QStringLiteral("S"));
        addWorldEntity(project, worldId(2), c.targetFiledInIt ? household : CategoryId(), QStringLiteral("T"));
        iw::core::undo::UndoStack stack;
        // Taken once the whole setup is in place, so undo is measured against exactly the state
        // the merge started from.
        const auto before = iw::app::persistence::projectFiles(project);
        stack.push(buildMergeEntitiesCommand(project, worldId(1), worldId(2)));
        // Looked up after the push and not used past the undo, as both steps change the taxonomy.
        const auto *moved = project.taxonomy().category(household);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->parentEntityId(), c.parentEntity);
        EXPECT_EQ(moved->isTopLevel(), c.topLevel);
        stack.undo();
        EXPECT_EQ(iw::app::persistence::projectFiles(project), before);
    }
}

TEST(EntityMerge, UndoRestoresTheWholeProjectAndRedoRepeatsTheMerge)
{
    EntityWorld world;
    const auto before = iw::app::persistence::projectFiles(world.project);
    iw::core::undo::UndoStack stack;
    stack.push(buildMergeEntitiesCommand(world.project, world.bob, world.robert));
    // The merge touches many objects but has to be a single step for the writer.
    ASSERT_EQ(stack.undoCount(), 1);
    const auto merged = iw::app::persistence::projectFiles(world.project);
    // Without this, a merge that changed nothing would pass the comparisons below.
    ASSERT_NE(merged, before);

    stack.undo();
    EXPECT_EQ(iw::app::persistence::projectFiles(world.project), before);
    EXPECT_TRUE(world.project.isPinned(world.bob));
    EXPECT_FALSE(world.project.isPinned(world.robert));
    stack.redo();
    // Redo must give the same result as the first run, not merely a valid merge.
    EXPECT_EQ(iw::app::persistence::projectFiles(world.project), merged);
}

TEST(EntityMerge, MergedProjectSurvivesSaveAndReload)
{
    EntityWorld world;
    iw::core::undo::UndoStack stack;
    stack.push(buildMergeEntitiesCommand(world.project, world.bob, world.robert));
    // Removes its folder when it goes out of scope, so it has to outlive both the save and the
    // load.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto saved = iw::app::persistence::saveProject(world.project, dir.path());
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
    auto loaded = iw::app::persistence::loadProject(dir.path());
    ASSERT_TRUE(loaded.ok()) << loaded.message().toStdString();
    // Refers to the project held by the load result, so loaded must stay alive as long as this is
    // used.
    const Project &reloaded = *loaded.value();
    // What is read back has to produce the same files as the project in memory, so nothing the
    // merge wrote may be lost or altered on the way.
    EXPECT_EQ(iw::app::persistence::projectFiles(reloaded), iw::app::persistence::projectFiles(world.project));
    EXPECT_FALSE(reloaded.contains(world.bob));
    const Entity *cara = reloaded.objectAs<Entity>(world.cara);
    ASSERT_NE(cara, nullptr);
    EXPECT_EQ(cara->value(u"liege"), world.robert.toString());
    EXPECT_TRUE(reloaded.isPinned(world.robert));
}

// The merge re-points exactly the reference fields the index counts, so no
// entity is left pointing at the removed source; one undo brings the old
// value back.
TEST(EntityMerge, RePointsEveryEffectiveReferenceFieldOfTheHolder)
{
    using iw::test::entityworld::sam;
    using iw::test::entityworld::tom;
    for (const ReferenceHolderCase &row : iw::test::entityworld::referenceHolderCases()) {
        SCOPED_TRACE(row.name);
        // Starts out null and is filled in by referenceHolderProject with the id of the entity
        // whose field is checked.
        ContentId holder;
        const auto project = iw::test::entityworld::referenceHolderProject(row, holder);
        iw::core::undo::UndoStack stack;
        auto command = buildMergeEntitiesCommand(*project, sam, tom);
        // Checked before the push, because the command is moved into the stack and is gone
        // afterwards.
        ASSERT_NE(command, nullptr);
        stack.push(std::move(command));
        ASSERT_FALSE(project->contains(sam));
        EXPECT_EQ(mergedObject<Entity>(*project, holder).value(row.key), row.merged);
        stack.undo();
        // Every row starts with sam's id under its key, so this one comparison holds for the whole
        // table. The holder is fetched anew rather than kept from before the undo.
        EXPECT_EQ(mergedObject<Entity>(*project, holder).value(row.key), sam.toString());
    }
}
