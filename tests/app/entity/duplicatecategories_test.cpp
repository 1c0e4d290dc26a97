/*
 * Checks how categories are grouped when their names come out alike once character references such
 * as &amp; are decoded, and how such a group is folded into one category. The first test fills a
 * fresh project for each table row and compares the names, id order and entity counts of the
 * groups found. The second hands a found or handmade group to buildMergeCategoriesCommand by way
 * of runBuilderCase. The order of the ids in a group matters throughout: the front one is the
 * category that survives the merge.
 */
#include "app/entity/duplicatecategories.h"

#include "entity/builderfixture.h"

#include <gtest/gtest.h>

using namespace iw::app::entity;
using iw::core::entity::Entity;
using iw::core::foundation::ContentId;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::BuilderCase;
using iw::test::Codex;
using iw::test::keysOf;
using iw::test::textField;

namespace {

// Pads n with zeros to twelve decimal digits, so 3 gives an id ending in 000000000003 and ids sort
// as their numbers do. The same number gives the same id again, which lets a test name an expected
// category without keeping the object.
CategoryId duplicateId(int n)
{
    return CategoryId::fromString(QStringLiteral("60000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The entities are filed straight into the new category under fresh ids, so they never clash
// between categories; their number is what the group's count must show.
void addDuplicateCategory(iw::core::project::Project &project, int n, const QString &name, int entities = 0)
{
    project.taxonomy().addCategory(Category(duplicateId(n), name));
    for (int i = 0; i < entities; ++i) {
        project.addObject(
            std::make_unique<Entity>(ContentId::create(), duplicateId(n), QStringLiteral("in %1 #%2").arg(n).arg(i)));
    }
}

} // namespace

TEST(DuplicateCategories, FindsGroupsWrittenTwoWays)
{
    struct DuplicateCategorySpec
    {
        int number;
        QString name;
        int entities = 0;
    };
    struct DuplicateFindCase
    {
        const char *name;
        std::vector<DuplicateCategorySpec> categories;
        // Ids and counts run in parallel: { 2, 1 } with { 2, 1 } means category 2 comes first with
        // two entities and category 1 follows with one. An empty outer list means no group may be
        // found.
        std::vector<std::tuple<QString, std::vector<int>, std::vector<int>>> groups; // name, ids, counts
    };
    // The rows pin the order inside a group: more entities first, then the plain spelling, then
    // the lower id. "Kins" shows the last step: 3 is added before 1, both are escaped (hex 73 is
    // 115, the letter s) and both are empty, yet 1 leads. A name is compared exactly after
    // decoding, so "C&#97;ts " keeps its trailing space and matches nothing.
    const DuplicateFindCase cases[] = {
        { "escaped with more entities survives", { { 1, u"Arms & Armour"_qs, 1 }, { 2, u"Arms &amp; Armour"_qs, 2 } },
            { { u"Arms & Armour"_qs, { 2, 1 }, { 2, 1 } } } },
        { "equal counts put the plain one first", { { 1, u"Arms &amp; Armour"_qs, 1 }, { 2, u"Arms & Armour"_qs, 1 } },
            { { u"Arms & Armour"_qs, { 2, 1 }, { 1, 1 } } } },
        { "two plain categories of one name are the writer's own", { { 1, u"People"_qs }, { 2, u"People"_qs } }, {} },
        { "two plain and an escaped twin are not offered either",
            { { 1, u"People"_qs }, { 2, u"People"_qs }, { 3, u"&#80;eople"_qs } }, {} },
        { "two escaped without a plain twin", { { 3, u"Kin&#x73;"_qs }, { 1, u"Kin&#115;"_qs } },
            { { u"Kins"_qs, { 1, 3 }, { 0, 0 } } } },
        { "case and spaces are not normalised", { { 1, u"Cats"_qs }, { 2, u"cats"_qs }, { 3, u"C&#97;ts "_qs } }, {} },
        { "an undecodable reference groups only with the same text", { { 1, u"Nul&#0;"_qs }, { 2, u"Nul"_qs } }, {} },
        { "an upper-case X is no reference", { { 1, u"&#X41;pple"_qs }, { 2, u"Apple"_qs } }, {} },
        { "references to lone surrogates are no duplicates of each other",
            { { 1, u"X&#xD800;"_qs }, { 2, u"X&#55296;"_qs } }, {} },
        { "groups come in code-unit order of their names",
            { { 1, u"b &amp; c"_qs }, { 2, u"b & c"_qs }, { 3, u"B &amp; c"_qs }, { 4, u"B & c"_qs } },
            { { u"B & c"_qs, { 4, 3 }, { 0, 0 } }, { u"b & c"_qs, { 2, 1 }, { 0, 0 } } } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        iw::core::project::Project project;
        for (const auto &spec : row.categories)
            addDuplicateCategory(project, spec.number, spec.name, spec.entities);
        const auto groups = findDuplicateCategories(project);
        // Must stop the test on a mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(groups.size(), row.groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const auto &[name, ids, counts] = row.groups[g];
            EXPECT_EQ(groups[g].name, name);
            std::vector<CategoryId> expectedIds;
            for (int n : ids)
                expectedIds.push_back(duplicateId(n));
            EXPECT_EQ(groups[g].ids, expectedIds);
            EXPECT_EQ(groups[g].entityCounts, counts);
        }
    }
}

TEST(DuplicateCategories, MergeUndoesAndRedoesExactly)
{
    // Added to the shared codex: "Arms &amp; Armour" (1, escaped) with fields
    // a and z and the entities Q and Q2, which make it survive; "Arms &
    // Armour" (2, plain) with fields a and y, the entity P and the
    // sub-category Blades.
    auto setup = [](Codex &c) {
        Category escaped(duplicateId(1), u"Arms &amp; Armour"_qs);
        // Both categories define "a", here with another label and type, so the check can tell
        // whose definition was kept.
        escaped.setField(Field(u"a"_qs, u"Other A"_qs, FieldType::number));
        escaped.setField(textField(u"z"_qs));
        escaped.setSortIndex(3);
        c.project.taxonomy().addCategory(escaped);
        Category plain(duplicateId(2), u"Arms & Armour"_qs);
        plain.setField(textField(u"a"_qs));
        plain.setField(textField(u"y"_qs));
        c.project.taxonomy().addCategory(plain);
        Category blades(duplicateId(3), u"Blades"_qs);
        // The parent is the category the merge removes, so Blades has to be hung under the
        // survivor or its parent id would lead nowhere.
        blades.setParentId(duplicateId(2));
        c.project.taxonomy().addCategory(blades);
        auto q = std::make_unique<Entity>(ContentId::create(), duplicateId(1), u"Q"_qs);
        q->setValue(u"z"_qs, u"zz"_qs);
        c.project.addObject(std::move(q));
        c.project.addObject(std::make_unique<Entity>(ContentId::create(), duplicateId(1), u"Q2"_qs));
        c.project.addObject(std::make_unique<Entity>(ContentId::create(), duplicateId(2), u"P"_qs));
    };
    const BuilderCase cases[] = {
        { "merge into the escaped survivor", setup,
            [](Codex &c) {
                const auto groups = findDuplicateCategories(c.project);
                EXPECT_EQ(groups.size(), 1u);
                // A fatal assertion cannot be used in a lambda that returns a value, so an empty
                // result is turned into null here instead of calling front() on it.
                return groups.empty() ? nullptr : buildMergeCategoriesCommand(c.project, groups.front());
            },
            "Merge categories",
            [](Codex &c) {
                EXPECT_FALSE(c.project.taxonomy().contains(duplicateId(2)));
                const Category &survivor = c.category(duplicateId(1));
                // The survivor was stored in the escaped spelling and takes the decoded name.
                EXPECT_EQ(survivor.name(), u"Arms & Armour"_qs);
                // The survivor's own keys keep their order and the ones it lacked follow.
                EXPECT_EQ(keysOf(survivor.fields()), (QStringList { u"a"_qs, u"z"_qs, u"y"_qs }));
                EXPECT_EQ(survivor.field(u"a")->label(), u"Other A"_qs); // the survivor's definition wins
                EXPECT_EQ(c.category(duplicateId(3)).parentId(), duplicateId(1));
                int filed = 0;
                for (ContentId id : c.project.objectIds()) {
                    // The null test skips objects that are not entities; Q, Q2 and P then make
                    // three.
                    if (c.entity(id) && c.entity(id)->categoryId() == duplicateId(1))
                        ++filed;
                }
                EXPECT_EQ(filed, 3);
            } },
        { "a group with one category left", setup,
            [](Codex &c) {
                // The setup adds no category 9, so only one id still names something and no
                // command is built.
                DuplicateCategoryGroup group { u"Arms & Armour"_qs, { duplicateId(1), duplicateId(9) }, { 2, 0 } };
                return buildMergeCategoriesCommand(c.project, group);
            },
            nullptr, nullptr },
        { "the same category twice is no group", setup,
            [](Codex &c) {
                // Merging here would remove the very category that is meant to stay.
                DuplicateCategoryGroup group { u"Arms & Armour"_qs, { duplicateId(1), duplicateId(1) }, { 2, 2 } };
                return buildMergeCategoriesCommand(c.project, group);
            },
            nullptr, nullptr },
    };
    for (const auto &row : cases)
        iw::test::runBuilderCase(row);
}

TEST(DuplicateCategories, CountsEntitiesFiledDirectly)
{
    // Nothing is added in this test, so both numbers rest on what the Codex fixture files by
    // itself.
    Codex c;
    EXPECT_EQ(entityCountInCategory(c.project, c.S), 1);
    EXPECT_EQ(entityCountInCategory(c.project, c.R), 0);
}
