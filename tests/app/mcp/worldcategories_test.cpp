/*
 * Checks the lookup and creation helpers behind the world category tools directly, on a plain
 * project, its taxonomy and an undo stack. The lookups turn typed text into a category id, a field
 * key or a field type, and report absence as a null or empty value. Resolving an argument adds one
 * more outcome, an error for a name that two categories share, so callers look for an error first
 * and for null second. Creation goes through the undo stack, so steps are counted there as well as
 * the taxonomy being read. The parent entity argument needs a whole workspace, because mounted
 * libraries take part.
 */
#include "app/mcp/world/worldcategories.h"

#include "app/workspace/workspace.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/undo/undostack.h"

#include "support/mcpworld.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using iw::core::foundation::CategoryId;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::addCategory;
using iw::test::addEntity;

namespace {

// Two categories of one name, in id order.
std::pair<CategoryId, CategoryId> addTwins(iw::core::project::Project &project, const QString &name)
{
    // The twins differ in case and in a leading blank, "Lore" and " LORE", so they share a name
    // only once the text is trimmed and compared without case.
    CategoryId first = addCategory(project, name);
    CategoryId second = addCategory(project, u" "_qs + name.toUpper());
    // Creation order is no guarantee of id order, so the pair is sorted here. The tests rely on
    // the first being the smaller id.
    if (second < first)
        std::swap(first, second);
    return { first, second };
}

TEST(WorldCategories, NamesMatchTrimmedAndInAnyCaseOnly)
{
    iw::core::project::Project project;
    const CategoryId places = addCategory(project, u"Places"_qs);
    addCategory(project, u"Placeses"_qs);
    const auto &taxonomy = project.taxonomy();
    EXPECT_EQ(iw::app::mcp::findCategoryByName(taxonomy, u"  PLACES "_qs), places);
    // A match has to cover the whole name: "Place" is a prefix of both names here and "Places of"
    // runs past one of them, and neither finds anything.
    EXPECT_TRUE(iw::app::mcp::findCategoryByName(taxonomy, u"Place"_qs).isNull());
    EXPECT_TRUE(iw::app::mcp::findCategoryByName(taxonomy, u"Places of"_qs).isNull());
}

TEST(WorldCategories, TwinsAreFoundFirstByIdAndRefusedForAChange)
{
    iw::core::project::Project project;
    const auto [first, second] = addTwins(project, u"Lore"_qs);
    const auto &taxonomy = project.taxonomy();
    EXPECT_EQ(iw::app::mcp::findCategoryByName(taxonomy, u"lore"_qs), first);
    EXPECT_EQ(iw::app::mcp::categoriesNamed(taxonomy, u"lore"_qs), (std::vector<CategoryId> { first, second }));

    const auto shared = iw::app::mcp::resolveCategoryArgument(taxonomy, u" lore"_qs);
    ASSERT_FALSE(shared.ok());
    // The refusal quotes the name trimmed but in the typed case, and lists the ids in ascending
    // order, which is why the sorted pair fits it.
    EXPECT_EQ(shared.message(),
        u"The name 'lore' matches 2 categories (ids: %1, %2). Pass the id of the one you mean instead."_qs.arg(
            first.toString(), second.toString()));

    // Either twin is reachable through its id, with or without braces.
    EXPECT_EQ(iw::app::mcp::resolveCategoryArgument(taxonomy, second.toString()).value(), second);
    EXPECT_EQ(iw::app::mcp::resolveCategoryArgument(taxonomy, second.uuid().toString()).value(), second);
    // Nothing of that name: no refusal of its own; the tool words it.
    const auto none = iw::app::mcp::resolveCategoryArgument(taxonomy, u"Nowhere"_qs);
    // An unknown name is a success holding a null id, so a caller that tests ok() alone would go
    // on with no category.
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isNull());
}

TEST(WorldCategories, FieldsAreFoundByLabelOrKeyOwnOrInherited)
{
    iw::core::project::Project project;
    const CategoryId root = addCategory(project, u"Beings"_qs);
    const CategoryId middle = addCategory(project, u"People"_qs, root);
    const CategoryId leaf = addCategory(project, u"Sailors"_qs, middle);
    Category *rootCategory = project.taxonomy().category(root);
    rootCategory->setField(Field(u"lineage"_qs, u"Lineage"_qs, FieldType::reference));
    Category *leafCategory = project.taxonomy().category(leaf);
    // The first has the typed text as its label, the second as its key.
    leafCategory->setField(Field(u"ship_name"_qs, u"Vessel"_qs, FieldType::text));
    leafCategory->setField(Field(u"vessel"_qs, u"Boat"_qs, FieldType::url));

    // The typed text fits the label of ship_name and the key of vessel. The answer is a key in
    // both lookups here, even when the match was made on the label.
    EXPECT_EQ(iw::app::mcp::ownFieldKey(*leafCategory, u" VESSEL "_qs), u"ship_name"_qs);
    EXPECT_EQ(iw::app::mcp::ownFieldKey(*leafCategory, u"boat"_qs), u"vessel"_qs);
    // lineage sits on Beings, two levels up, so a search of the leaf's own fields comes back empty
    // while the effective lookup below climbs to it.
    EXPECT_EQ(iw::app::mcp::ownFieldKey(*leafCategory, u"lineage"_qs), QString());
    EXPECT_EQ(iw::app::mcp::effectiveFieldType(project.taxonomy(), leaf, u"LINEAGE"_qs), FieldType::reference);
    // The two candidate fields have different types, so getting text rather than url shows that
    // ship_name was picked here too.
    EXPECT_EQ(iw::app::mcp::effectiveFieldType(project.taxonomy(), leaf, u"vessel"_qs), FieldType::text);
    // Inheritance runs downwards: People does not see a field that its subcategory Sailors
    // declares.
    EXPECT_FALSE(iw::app::mcp::effectiveFieldType(project.taxonomy(), middle, u"vessel"_qs).has_value());
    EXPECT_TRUE(
        iw::app::mcp::fieldMatchesName(Field(u"eye_color"_qs, u"Eye Color"_qs, FieldType::text), u" eye color"_qs));
}

TEST(WorldCategories, EnsureCategoryCreatesOnceWithItsSummaryField)
{
    iw::core::project::Project project;
    iw::core::undo::UndoStack stack;
    const CategoryId existing = addCategory(project, u"Places"_qs);
    const CategoryId parent = addCategory(project, u"Realm"_qs);

    // An existing category stays where it is, whatever parent is asked for.
    EXPECT_EQ(iw::app::mcp::ensureCategory(project, stack, u"places"_qs, parent), existing);
    EXPECT_TRUE(project.taxonomy().category(existing)->parentId().isNull());
    // A hit must not push an empty step, or one undo would appear to do nothing.
    EXPECT_EQ(stack.undoCount(), 0);

    // The macro folds whatever ensureCategory pushes into one step, so the count further down is 1
    // although a category and a field were added.
    stack.beginMacro(u"MCP: create category"_qs);
    // The name is trimmed and its HTML entities are decoded before it is stored, so "&amp;" counts
    // as a plain "&" in later lookups.
    const CategoryId created = iw::app::mcp::ensureCategory(project, stack, u" Lore &amp; Myth "_qs, parent);
    stack.endMacro();
    const Category *category = project.taxonomy().category(created);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->name(), u"Lore & Myth"_qs);
    EXPECT_EQ(category->parentId(), parent);
    ASSERT_EQ(category->fields().size(), 1u);
    const Field &summary = category->fields().front();
    EXPECT_EQ(summary.key(), u"summary"_qs);
    EXPECT_EQ(summary.label(), u"Summary"_qs);
    EXPECT_EQ(summary.type(), FieldType::text);
    EXPECT_FALSE(summary.isRequired());
    EXPECT_FALSE(summary.isFixed());

    // The decoded name in another case finds it again and pushes nothing.
    EXPECT_EQ(iw::app::mcp::ensureCategory(project, stack, u"LORE & MYTH"_qs, {}), created);
    EXPECT_EQ(stack.undoCount(), 1);

    // A parent that names no category leaves the new one top-level.
    const CategoryId loose = iw::app::mcp::ensureCategory(project, stack, u"Loose"_qs, CategoryId::create());
    // The id passed as parent was freshly made and is not in the taxonomy. It is dropped rather
    // than stored as a link to nothing.
    EXPECT_TRUE(project.taxonomy().category(loose)->isTopLevel());

    // Undoing the created category's step takes its Summary field with it.
    EXPECT_EQ(stack.undoText(), u"New Category “Loose”"_qs);
    stack.undo();
    EXPECT_FALSE(project.taxonomy().contains(loose));
    // Loose was created outside a macro and still cost exactly one step, so undoing it leaves the
    // 1 from the macro.
    ASSERT_EQ(stack.undoCount(), 1);
    stack.undo();
    EXPECT_FALSE(project.taxonomy().contains(created));
}

TEST(WorldCategories, ParentEntityArgument)
{
    struct Row
    {
        const char *name;
        QJsonObject arguments;
        // Whether Atlas is mounted as writable. Both settings expect the same refusal, as the
        // parent must belong to the project itself.
        bool writableMount;
        // True when the argument must resolve to the realm entity. Otherwise the id must be null,
        // and the error text separates a refusal from an argument that was simply absent.
        bool found;
        QString error;
    };
    const Row rows[] = {
        { "not given", {}, false, false, {} },
        { "only blanks", { { u"parent_entity"_qs, u"   "_qs } }, false, false, {} },
        { "an entity of the project by alias", { { u"parent_entity"_qs, u"the realm"_qs } }, false, true, {} },
        { "unknown", { { u"parent_entity"_qs, u"Nowhere"_qs } }, false, false,
            u"No entity named 'Nowhere' exists."_qs },
        { "locked", { { u"parent_entity"_qs, u"Keep"_qs } }, false, false,
            u"'Keep' is locked. Only the person writing it can unlock it, from the app -- there is no tool for that."_qs },
        { "excluded", { { u"parent_entity"_qs, u"Vault"_qs } }, false, false,
            u"'Vault' is excluded from AI and cannot be changed."_qs },
        { "in a read-only library", { { u"parent_entity"_qs, u"far isle"_qs } }, false, false,
            u"'far isle' lives in the mounted library 'Atlas', which this server cannot change."_qs },
        { "in a writable library", { { u"parent_entity"_qs, u"Far Isle"_qs } }, true, false,
            u"'Far Isle' lives in the mounted library 'Atlas', which this server cannot change."_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Rows differ in how the library is mounted, so each one builds its own workspace.
        iw::app::workspace::Workspace workspace;
        auto &project = workspace.project();
        const CategoryId places = addCategory(project, u"Places"_qs);
        auto *realm = addEntity(project, places, u"Vaertis"_qs);
        realm->setAliases({ u"The Realm"_qs });
        addEntity(project, places, u"Keep"_qs)->setLocked(true);
        addEntity(project, places, u"Vault"_qs)->setAiExcluded(true);
        auto atlas = std::make_unique<iw::core::project::Project>();
        addEntity(*atlas, {}, u"Far Isle"_qs);
        iw::test::mountLibrary(workspace, std::move(atlas), u"Atlas"_qs, row.writableMount);

        // There are three outcomes to tell apart: an id, a success with a null id for a missing or
        // blank argument, and an error. The two checks below map them onto the found and error
        // columns.
        const auto id = iw::app::mcp::parentEntityArg(workspace, row.arguments);
        EXPECT_EQ(
            id ? *id : iw::core::foundation::ContentId(), row.found ? realm->id() : iw::core::foundation::ContentId());
        EXPECT_EQ(id ? QString() : id.message(), row.error);
    }
}

} // namespace
