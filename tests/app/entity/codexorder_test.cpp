/*
 * Tests how the codex is put in order and rearranged: sort indexes, moves of categories and
 * entities, and the lists those commands start from. Each table row runs on a fresh codex through
 * push, undo, redo and undo. Many rows expect no command, either because nothing would change or
 * because the move would place something below itself. The last three tests check the helpers that
 * list entries and entities or pick a parent.
 */
#include "app/entity/codexorder.h"

#include "entity/builderfixture.h"

#include "core/document/document.h"

#include <gtest/gtest.h>

using namespace iw::app::entity;
using iw::test::BuilderCase;
using iw::test::Codex;

namespace {

// Looks the category up anew each time, so a check reads what the project holds after the push and
// after the redo.
int orderCategoryIndex(Codex &c, CategoryId id)
{
    return c.category(id).sortIndex();
}

} // namespace

TEST(CodexOrder, BuildersUndoAndRedoExactly)
{
    // An order entry names an entity or a category, leaves the other id null, and ends with the
    // new index. A move target is a pair of parent category and parent entity. In the codex S lies
    // under R and G under S, E belongs to S, H hangs from E and holds F and H2, and T stands alone
    // at the top.
    const BuilderCase cases[] = {
        { "reorder with every index already in place", [](Codex &c) { c.category(c.S).setSortIndex(1); },
            [](Codex &c) {
                // The setup put S at 1, and E is still at 0, so both entries ask for what is
                // already there.
                return buildCodexOrderCommand(c.project, { { ContentId(), c.S, 1 }, { c.E, CategoryId(), 0 } });
            },
            nullptr, nullptr },
        { "reorder of three siblings of which two change",
            [](Codex &c) {
                // R keeps its 1, while T goes from 2 to 3 and H from 0 to 2.
                c.category(c.R).setSortIndex(1);
                c.category(c.T).setSortIndex(2);
            },
            [](Codex &c) {
                return buildCodexOrderCommand(
                    c.project, { { ContentId(), c.R, 1 }, { ContentId(), c.T, 3 }, { ContentId(), c.H, 2 } });
            },
            "Reorder codex",
            [](Codex &c) {
                EXPECT_EQ(orderCategoryIndex(c, c.R), 1);
                EXPECT_EQ(orderCategoryIndex(c, c.T), 3);
                EXPECT_EQ(orderCategoryIndex(c, c.H), 2);
            } },
        { "reorder listing one category twice", [](Codex &c) { c.category(c.R).setSortIndex(1); },
            [](Codex &c) {
                // The later entry wins, so R ends at 9. Undo must bring back the 1 from the setup
                // and not the 5 in between, which the runner's comparison with the state before
                // would show.
                return buildCodexOrderCommand(c.project, { { ContentId(), c.R, 5 }, { ContentId(), c.R, 9 } });
            },
            "Reorder codex", [](Codex &c) { EXPECT_EQ(orderCategoryIndex(c, c.R), 9); } },
        { "reorder skips unknown targets and objects that are no entities",
            [](Codex &c) {
                // The id is fixed so that the build step can name the same document again.
                c.project.addObject(std::make_unique<iw::core::document::Document>(
                    ContentId::fromString(u"50000000-0000-0000-0000-000000000001"_qs),
                    iw::core::document::DocumentKind::prose, u"Doc"_qs));
            },
            [](Codex &c) {
                // The document and the unknown category are passed over, and the entry for E must
                // still take effect; one bad entry does not cancel the rest.
                return buildCodexOrderCommand(c.project,
                    { { ContentId::fromString(u"50000000-0000-0000-0000-000000000001"_qs), CategoryId(), 4 },
                        { ContentId(), CategoryId::create(), 4 }, { c.E, CategoryId(), 7 } });
            },
            "Reorder codex", [](Codex &c) { EXPECT_EQ(c.entity(c.E)->sortIndex(), 7); } },
        { "sort children A-Z when all are unordered", nullptr,
            [](Codex &c) { return buildCodexOrderCommand(c.project, clearCodexOrderEntries(c.project, c.R)); }, nullptr,
            nullptr },
        { "sort top level A-Z clears the top level and entity-hung categories",
            [](Codex &c) {
                // An index on two categories of the top level and on G, which lies two levels down
                // and must keep its own.
                c.category(c.T).setSortIndex(4);
                c.category(c.H).setSortIndex(2);
                c.category(c.G).setSortIndex(5);
            },
            [](Codex &c) { return buildCodexOrderCommand(c.project, clearCodexOrderEntries(c.project, CategoryId())); },
            "Reorder codex",
            [](Codex &c) {
                // Index 0 stands for no set place. H counts as top level here because it has a
                // parent entity but no parent category.
                EXPECT_EQ(orderCategoryIndex(c, c.T), 0);
                EXPECT_EQ(orderCategoryIndex(c, c.H), 0);
                EXPECT_EQ(orderCategoryIndex(c, c.G), 5); // not on that level
            } },
        { "move category to the category it is under", nullptr,
            [](Codex &c) {
                // G is already under S, so there is nothing to do.
                return buildMoveCategoryCommand(c.project, c.G, { c.S, {} });
            },
            nullptr, nullptr },
        { "move top-level category to the top level", nullptr,
            [](Codex &c) { return buildMoveCategoryCommand(c.project, c.T, {}); }, nullptr, nullptr },
        { "move entity-hung category to the top level", nullptr,
            [](Codex &c) { return buildMoveCategoryCommand(c.project, c.H, {}); }, "Move category",
            [](Codex &c) { EXPECT_TRUE(c.category(c.H).isTopLevel()); } },
        { "move category onto itself", nullptr,
            [](Codex &c) {
                return buildMoveCategoryCommand(c.project, c.S, { c.S, {} });
            },
            nullptr, nullptr },
        { "move category onto its sub-category", nullptr,
            [](Codex &c) {
                // G lies under S and S under R, so the move would close a circle.
                return buildMoveCategoryCommand(c.project, c.R, { c.G, {} });
            },
            nullptr, nullptr },
        { "move category onto a category below it through an entity", nullptr,
            [](Codex &c) {
                // The circle here runs through an entity: H2 lies under H, H hangs from E, and E
                // belongs to S under R. Following parent categories alone would stop at H and miss
                // it.
                return buildMoveCategoryCommand(c.project, c.R, { c.H2, {} });
            },
            nullptr, nullptr },
        { "move category onto an unknown category", nullptr,
            [](Codex &c) {
                // A fresh id that no category has; T must not be left with a parent that does not
                // exist.
                return buildMoveCategoryCommand(c.project, c.T, { CategoryId::create(), {} });
            },
            nullptr, nullptr },
        { "move unknown category", nullptr,
            [](Codex &c) { return buildMoveCategoryCommand(c.project, CategoryId::create(), {}); }, nullptr, nullptr },
        { "move category under another category", nullptr,
            [](Codex &c) {
                return buildMoveCategoryCommand(c.project, c.G, { c.T, {} });
            },
            "Move category", [](Codex &c) { EXPECT_EQ(c.category(c.G).parentId(), c.T); } },
        { "move category under an entity", nullptr,
            [](Codex &c) {
                // With an entity as the target the command has a label of its own.
                return buildMoveCategoryCommand(c.project, c.T, { {}, c.E });
            },
            "Move category under entity", [](Codex &c) { EXPECT_EQ(c.category(c.T).parentEntityId(), c.E); } },
        { "move category under the entity it hangs from", nullptr,
            [](Codex &c) {
                // Hanging H from E again changes nothing, so no command is built.
                return buildMoveCategoryCommand(c.project, c.H, { {}, c.E });
            },
            nullptr, nullptr },
        { "move category under an entity that inherits from it", nullptr,
            [](Codex &c) {
                // E belongs to S, so hanging S from E would make each of them lie below the other.
                return buildMoveCategoryCommand(c.project, c.S, { {}, c.E });
            },
            nullptr, nullptr },
        { "move category under an unknown entity", nullptr,
            [](Codex &c) {
                // As with categories, an unknown target entity gives no command.
                return buildMoveCategoryCommand(c.project, c.T, { {}, ContentId::create() });
            },
            nullptr, nullptr },
        { "move entity to its own category", nullptr,
            [](Codex &c) { return buildMoveEntityCommand(c.project, c.E, c.S); }, nullptr, nullptr },
        { "move entity to no category", nullptr,
            [](Codex &c) { return buildMoveEntityCommand(c.project, c.E, CategoryId()); }, "Move entity to category",
            [](Codex &c) { EXPECT_TRUE(c.entity(c.E)->categoryId().isNull()); } },
        { "move entity to another category", nullptr,
            [](Codex &c) { return buildMoveEntityCommand(c.project, c.F, c.T); }, "Move entity to category",
            [](Codex &c) { EXPECT_EQ(c.entity(c.F)->categoryId(), c.T); } },
        { "move entity into a category hung below itself", nullptr,
            [](Codex &c) { return buildMoveEntityCommand(c.project, c.E, c.H2); }, nullptr, nullptr },
        { "move something that is no entity", nullptr,
            [](Codex &c) { return buildMoveEntityCommand(c.project, ContentId::create(), c.T); }, nullptr, nullptr },
    };
    // The entity rows above follow the same rules: E cannot go into H2, which lies below E by way
    // of H, and its own category S is no change. A null category is a valid target there and takes
    // E out of S.
    for (const auto &row : cases)
        iw::test::runBuilderCase(row);
}

TEST(CodexOrder, ClearEntriesListCategoriesThenEntities)
{
    Codex c;
    // Only the direct children of S are listed, the category before the entity, each with index 0
    // to clear its place.
    const std::vector<CodexOrderEntry> children = clearCodexOrderEntries(c.project, c.S);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], (CodexOrderEntry { ContentId(), c.G, 0 }));
    EXPECT_EQ(children[1], (CodexOrderEntry { c.E, CategoryId(), 0 }));
    // The top level: every category without a parent category (id order),
    // entity-hung ones included, then the uncategorized entities.
    std::vector<CategoryId> top { c.R, c.T, c.H };
    // The entries come in id order, which need not be the order the categories are written in
    // here.
    std::sort(top.begin(), top.end());
    const std::vector<CodexOrderEntry> topEntries = clearCodexOrderEntries(c.project, CategoryId());
    // H2 is missing because H is its parent category. No entity follows either, since E belongs to
    // S and F to H. The size must hold before the loop reads by index.
    ASSERT_EQ(topEntries.size(), 3u);
    for (std::size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(topEntries[i].categoryId, top[i]);
}

TEST(CodexOrder, EntitiesInCategoryTreeFollowParentCategoriesOnly)
{
    Codex c;
    // A null category gives an empty list and not the whole codex.
    EXPECT_TRUE(entitiesInCategoryTree(c.project, CategoryId(), CategoryId()).empty());
    // E is found through S. F is left out although its category H hangs from E, because the climb
    // stops at a category without a parent category.
    EXPECT_EQ(entitiesInCategoryTree(c.project, c.R, CategoryId()), std::vector<ContentId> { c.E });
    EXPECT_EQ(entitiesInCategoryTree(c.project, c.H, CategoryId()), std::vector<ContentId> { c.F });
    // Leaving out the entities that inherit from S, or from an unrelated T.
    EXPECT_TRUE(entitiesInCategoryTree(c.project, c.R, c.S).empty());
    // E has no tie to T, so leaving out the entities of T takes nothing away.
    EXPECT_EQ(entitiesInCategoryTree(c.project, c.R, c.T), std::vector<ContentId> { c.E });
}

TEST(CodexOrder, SubcategoryParentPrefersTheSelectedEntity)
{
    const ContentId entity = ContentId::create();
    const CategoryId category = CategoryId::create();
    // Both are given and the entity wins. The category is then left null, so the result never
    // names two parents at once.
    const CategoryParent underEntity = subcategoryParent(entity, category);
    EXPECT_TRUE(underEntity.parentCategory.isNull());
    EXPECT_EQ(underEntity.parentEntity, entity);
    const CategoryParent underCategory = subcategoryParent(ContentId(), category);
    EXPECT_EQ(underCategory.parentCategory, category);
    EXPECT_TRUE(underCategory.parentEntity.isNull());
    // With neither given both ids stay null, which is the top level.
    const CategoryParent top = subcategoryParent(ContentId(), CategoryId());
    EXPECT_TRUE(top.parentCategory.isNull() && top.parentEntity.isNull());
}
