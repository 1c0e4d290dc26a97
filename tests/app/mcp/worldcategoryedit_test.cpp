// create_category and update_category through the registry: what each call
// leaves in the taxonomy, the refusals (which leave no trace), and the twin
// category names that no changing tool may guess between.

#include "app/mcp/world/worldcategories.h"
#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"
#include "support/mcpworld.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

using iw::app::mcp::McpToolResult;
using iw::core::foundation::CategoryId;
using iw::core::taxonomy::Category;
using iw::test::McpProject;

namespace {

// Compares the stored name exactly, unlike findCategoryByName, so a hit also proves the spelling
// that was saved. With twins of one spelling it returns the first in categoryIds() order, and null
// when nothing matches. The category stays owned by the taxonomy.
const Category *categoryEditNamed(McpProject &p, const QString &name)
{
    const auto &taxonomy = p.project().taxonomy();
    for (const CategoryId &id : taxonomy.categoryIds()) {
        if (taxonomy.category(id)->name() == name)
            return taxonomy.category(id);
    }
    return nullptr;
}

} // namespace

// The steps run on one project and build on each other: the undo count in the middle and the two
// undos at the end depend on which earlier calls pushed a step.
TEST(CreateCategoryTool, CreatesWhereAsked)
{
    McpProject p(iw::test::addEditCodex);
    const CategoryId people = iw::app::mcp::findCategoryByName(p.project().taxonomy(), u"People"_qs);

    McpToolResult result = p.call(u"create_category"_qs, { { u"name"_qs, u"Guilds &amp; Orders"_qs } });
    // The reply shows the decoded name, the same text that is stored, so it can be passed back as
    // an argument.
    EXPECT_EQ(result.text, u"Created category 'Guilds & Orders'."_qs);
    const Category *guilds = categoryEditNamed(p, u"Guilds & Orders"_qs);
    ASSERT_NE(guilds, nullptr);
    EXPECT_TRUE(guilds->isTopLevel());
    ASSERT_EQ(guilds->fields().size(), 1u);
    EXPECT_EQ(guilds->fields().front().key(), u"summary"_qs);

    result = p.call(u"create_category"_qs, { { u"name"_qs, u" guilds & orders "_qs } });
    // Asking for a category that exists is a success, not a refusal. The reply uses the stored
    // spelling instead of the typed one, and the count stays at the 1 from the first creation.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, u"Category 'Guilds & Orders' already exists."_qs);
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);

    // A missing parent is made first, at the top, with its own Summary field.
    result = p.call(u"create_category"_qs, { { u"name"_qs, u"Ships"_qs }, { u"parent"_qs, u"Fleet"_qs } });
    EXPECT_EQ(result.text, u"Created category 'Ships' under 'Fleet'."_qs);
    const Category *fleet = categoryEditNamed(p, u"Fleet"_qs);
    ASSERT_NE(fleet, nullptr);
    EXPECT_TRUE(fleet->isTopLevel());
    EXPECT_EQ(fleet->fields().size(), 1u);
    // Fleet did not exist when the call came in, so this link shows that Ships was attached to the
    // parent made in the same call.
    EXPECT_EQ(categoryEditNamed(p, u"Ships"_qs)->parentId(), fleet->id());

    // An entity parent wins over "parent".
    result = p.call(u"create_category"_qs,
        { { u"name"_qs, u"Retinue"_qs }, { u"parent"_qs, u"People"_qs }, { u"parent_entity"_qs, u"the grey"_qs } });
    // Only the opening of the reply is compared; the text that follows it is printed if the check
    // fails.
    EXPECT_TRUE(result.text.startsWith(u"Created category 'Retinue' under the entity 'Ash'. It starts with NO"_qs))
        << result.text.toStdString();
    const Category *retinue = categoryEditNamed(p, u"Retinue"_qs);
    EXPECT_EQ(retinue->parentEntityId(), iw::test::entityNamed(p.project(), u"Ash"_qs)->id());
    // A category hangs either from an entity or from a category. With the entity chosen, the
    // category parent has to stay null although "parent" named People.
    EXPECT_TRUE(retinue->parentId().isNull());
    EXPECT_NE(retinue->parentId(), people);

    // Undoing the parent-creating call removes both categories.
    p.workspace().undoStack().undo();
    // The undo before this one took back Retinue. This one removes Ships together with Fleet,
    // because a missing parent is created in the same step as its child.
    p.workspace().undoStack().undo();
    EXPECT_EQ(categoryEditNamed(p, u"Fleet"_qs), nullptr);
    EXPECT_EQ(categoryEditNamed(p, u"Ships"_qs), nullptr);
}

// Every row must fail with its exact text and change nothing. The texts name what is wrong and
// often what would work, so a change of wording in the tool has to be repeated here.
TEST(UpdateCategoryTool, RefusesWithoutATrace)
{
    // The lambda adds a pair of twins to the shared codex, differing in case only, for the rows
    // about ambiguous names.
    McpProject p([](iw::core::project::Project &project) {
        iw::test::addEditCodex(project);
        iw::test::addCategory(project, u"Lore"_qs);
        iw::test::addCategory(project, u"LORE"_qs);
    });
    const std::vector<CategoryId> lore = iw::app::mcp::categoriesNamed(p.project().taxonomy(), u"lore"_qs);
    ASSERT_EQ(lore.size(), 2u);
    // Joined in the order categoriesNamed returns, which is the order the refusal lists the ids
    // in. Two rows use it, one for the category itself and one for a parent.
    const QString twinIds = lore[0].toString() + u", "_qs + lore[1].toString();
    const CategoryId people = iw::app::mcp::findCategoryByName(p.project().taxonomy(), u"People"_qs);
    // Each row holds a label, the tool, its arguments and the expected text. Some depend on fine
    // points: of House and Rank just House is reported, since Nobles does inherit Rank, and
    // "inherit_all": false alone counts as nothing asked. The rename row shows that the clash is
    // found after trimming and without regard to case.
    const iw::test::ToolRefusal cases[] = {
        { "no category", "update_category", { { u"new_name"_qs, u"X"_qs } },
            u"update_category needs \"category\" (the category to change)."_qs },
        { "unknown category", "update_category", { { u"category"_qs, u"Nowhere"_qs }, { u"delete"_qs, true } },
            u"No category named 'Nowhere'."_qs },
        { "a name two categories share", "update_category", { { u"category"_qs, u"lore"_qs }, { u"delete"_qs, true } },
            u"The name 'lore' matches 2 categories (ids: %1). Pass the id of the one you mean instead."_qs.arg(
                twinIds) },
        { "a rename onto another category's name", "update_category",
            { { u"category"_qs, u"Places"_qs }, { u"new_name"_qs, u" people"_qs } },
            u"Can't rename 'Places' to 'people': the category 'People' (id %1) already has that name, and two "
            u"categories of one name can't be told apart."_qs.arg(people.toString()) },
        { "a move under its own subcategory", "update_category",
            { { u"category"_qs, u"People"_qs }, { u"parent"_qs, u"Nobles"_qs } },
            u"Can't move 'People' under 'Nobles': that would nest a category inside one of its own subcategories."_qs },
        { "an opt-in list without a parent entity", "update_category",
            { { u"category"_qs, u"Nobles"_qs }, { u"inherited"_qs, QJsonArray { u"Oath"_qs } } },
            u"'Nobles' does not hang from an entity, so it has no opt-in list: under a parent CATEGORY everything is "
            u"inherited already, and what it should NOT take is named in \"excluded\"."_qs },
        { "excluding what is not inherited", "update_category",
            { { u"category"_qs, u"Nobles"_qs }, { u"excluded"_qs, QJsonArray { u"House"_qs, u"Rank"_qs } } },
            u"'Nobles' does not inherit anything called House. What it inherits is: Summary, Rank, Father."_qs },
        { "hanging from an entity filed beneath it", "update_category",
            { { u"category"_qs, u"People"_qs }, { u"parent_entity"_qs, u"Cedar"_qs } },
            u"Can't hang 'People' from 'Cedar': that entity is already somewhere beneath it, so the tree would loop."_qs },
        { "hanging from an entity hidden from AI", "update_category",
            { { u"category"_qs, u"Places"_qs }, { u"parent_entity"_qs, u"Vault"_qs } },
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "nothing asked", "update_category", { { u"category"_qs, u"Places"_qs }, { u"inherit_all"_qs, false } },
            u"update_category needs one of: \"new_name\", \"parent\", \"parent_entity\", \"inherited\"/\"inherit_all\", "
            u"\"excluded\", or \"delete\": true."_qs },
        { "create_category with a hidden parent entity", "create_category",
            { { u"name"_qs, u"Secrets"_qs }, { u"parent_entity"_qs, u"Vault"_qs } },
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "create_category under a twin name", "create_category",
            { { u"name"_qs, u"Myths"_qs }, { u"parent"_qs, u"Lore"_qs } },
            u"The name 'Lore' matches 2 categories (ids: %1). Pass the id of the one you mean instead."_qs.arg(
                twinIds) },
    };
    // All rows share one project, which works because no refusal alters it. A row that did leave a
    // change could also make later rows fail.
    for (const iw::test::ToolRefusal &c : cases) {
        SCOPED_TRACE(c.name);
        iw::test::expectRefusalLeavesNoTrace(p, QString::fromLatin1(c.tool), c.arguments, c.text);
    }
}

TEST(UpdateCategoryTool, ChangesInStepOrderAsOneStep)
{
    McpProject p(iw::test::addEditCodex);
    // An empty "parent" is a request, not an omission: it moves the category to the top level. An
    // empty "excluded" array likewise means that nothing is excluded, and both are reported in the
    // reply.
    const McpToolResult result = p.call(u"update_category"_qs,
        { { u"category"_qs, u"nobles"_qs }, { u"new_name"_qs, u"Gentry"_qs }, { u"parent"_qs, u""_qs },
            { u"excluded"_qs, QJsonArray() } });
    // The changes are listed as rename, move, exclusions, whatever the order of the arguments. The
    // category itself is quoted as the caller typed it, so the old name "nobles" still leads.
    EXPECT_EQ(result.text,
        u"Updated category 'nobles': renamed to 'Gentry', made a top-level category, drops nothing it inherits."_qs);
    const Category *gentry = categoryEditNamed(p, u"Gentry"_qs);
    ASSERT_NE(gentry, nullptr);
    EXPECT_TRUE(gentry->isTopLevel());
    // Three changes in one call still make one undo step.
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 1);

    // Renaming to its own name in another case is no clash.
    EXPECT_TRUE(
        p.call(u"update_category"_qs, { { u"category"_qs, u"Gentry"_qs }, { u"new_name"_qs, u"GENTRY"_qs } }).ok);

    // Hung from an entity, the opt-in list takes the entity's properties by label or key.
    EXPECT_EQ(
        p.call(u"update_category"_qs, { { u"category"_qs, u"GENTRY"_qs }, { u"parent_entity"_qs, u"Ash"_qs } }).text,
        u"Updated category 'GENTRY': moved under the entity 'Ash'."_qs);
    // The 7 is not a string and is skipped without an error. "Rank" and "oath" are resolved to the
    // keys rank and oath, and the reply names the keys rather than the typed text.
    EXPECT_EQ(p.call(u"update_category"_qs,
                   { { u"category"_qs, u"Gentry"_qs }, { u"inherited"_qs, QJsonArray { u"oath"_qs, 7, u"Rank"_qs } },
                       { u"excluded"_qs, QJsonArray { u"Oath"_qs, u"oath"_qs } } })
                  .text,
        u"Updated category 'Gentry': takes oath, rank through 'Ash', drops oath, oath (the values stay, hidden)."_qs);
    // The rename above stored "GENTRY". The tool accepts "Gentry" for it, but this helper compares
    // case and needs the stored form.
    const Category *hung = categoryEditNamed(p, u"GENTRY"_qs);
    EXPECT_EQ(hung->inheritedKeys(), (std::vector<QString> { u"oath"_qs, u"rank"_qs }));
    // Repeats are kept: "Oath" and "oath" both resolve to oath, and the list holds it twice. A key
    // may also be in the opt-in and the excluded list at once.
    EXPECT_EQ(hung->excludedKeys(), (std::vector<QString> { u"oath"_qs, u"oath"_qs }));
    const McpToolResult unknown = p.call(
        u"update_category"_qs, { { u"category"_qs, u"Gentry"_qs }, { u"inherited"_qs, QJsonArray { u"Wings"_qs } } });
    // Oath is still offered although it was just excluded, because the list shows what the entity
    // has to give, not what the category takes.
    EXPECT_EQ(unknown.text,
        u"Nothing reachable through 'Ash' is called Wings. Its properties are: Summary, Rank, Father, Oath."_qs);
}

// Two categories with exactly the same name can be told apart by id alone, so the delete has to
// hit the one named and leave its twin and the entity in it untouched.
TEST(UpdateCategoryTool, DeletesTheTwinNamedById)
{
    McpProject p([](iw::core::project::Project &project) {
        const CategoryId first = iw::test::addCategory(project, u"Lore"_qs);
        const CategoryId second = iw::test::addCategory(project, u"Lore"_qs);
        iw::test::addEntity(project, first, u"Myth"_qs);
        iw::test::addEntity(project, second, u"Rite"_qs);
    });
    // The ids come back sorted, so lore[0] need not be the category that was created first. It is
    // therefore not known here which of the two holds Myth.
    const std::vector<CategoryId> lore = iw::app::mcp::categoriesNamed(p.project().taxonomy(), u"Lore"_qs);
    ASSERT_EQ(lore.size(), 2u);
    // "delete" is given as the string "yes" and is accepted as true.
    const McpToolResult result
        = p.call(u"update_category"_qs, { { u"category"_qs, lore[1].toString() }, { u"delete"_qs, u"yes"_qs } });
    EXPECT_EQ(result.text, u"Deleted category 'Lore'; its subcategories and entities moved up to its parent."_qs);
    EXPECT_TRUE(p.project().taxonomy().contains(lore[0]));
    EXPECT_FALSE(p.project().taxonomy().contains(lore[1]));
    // Of Myth and Rite, the one filed in the deleted twin lost its category.
    const auto *myth = iw::test::entityNamed(p.project(), u"Myth"_qs);
    const auto *rite = iw::test::entityNamed(p.project(), u"Rite"_qs);
    // Picks the category of whichever entity still has one; it must be the surviving twin. The
    // deleted one was top-level, so moving up to its parent left its entity with no category.
    EXPECT_EQ(myth->categoryId().isNull() ? rite->categoryId() : myth->categoryId(), lore[0]);
    // Exactly one of the two may have lost its category. This catches the cases where both or
    // neither did.
    EXPECT_TRUE(myth->categoryId().isNull() != rite->categoryId().isNull());
}
