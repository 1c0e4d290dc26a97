/*
 * Tests moving property definitions between categories and entities, deleting categories, and the
 * lookups that go with both. The commands are tried as table rows, each on its own fresh codex: a
 * row may prepare the codex, then builds a command and names the expected label, and its check
 * runs after the push and again after the redo. A row with a null label expects no command at all.
 * The remaining tests call the lookups directly, on the same codex or on a project made by hand.
 */
#include "app/entity/categorymaintenance.h"

#include "entity/builderfixture.h"

#include "app/library/mountedlibraries.h"
#include "core/taxonomy/category.h"

#include "support/appfixture.h"

#include <gtest/gtest.h>

using namespace iw::app::entity;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::BuilderCase;
using iw::test::Codex;
using iw::test::keysOf;
using iw::test::textField;

namespace {

// Has a number type and a description besides key and label, so comparing whole fields shows
// whether a move kept the full definition.
Field maintenanceField(const char *key, const char *label)
{
    Field field(QString::fromLatin1(key), QString::fromLatin1(label), FieldType::number);
    field.setDescription(u"described"_qs);
    return field;
}

// The values of E are stored under their keys, apart from the field definitions, so they must
// outlast a category or field that goes away. The keys a and b are defined on R and d on S.
void expectValuesKept(Codex &c)
{
    EXPECT_EQ(c.entity(c.E)->value(u"a"), u"1"_qs);
    EXPECT_EQ(c.entity(c.E)->value(u"b"), u"2"_qs);
    EXPECT_EQ(c.entity(c.E)->value(u"d"), u"4"_qs);
}

} // namespace

TEST(CategoryMaintenance, BuildersUndoAndRedoExactly)
{
    // The rows rely on this layout: S lies under R and G under S, E belongs to S, H hangs from E,
    // H2 lies under H and F belongs to H. R defines a, b and c, and S defines d.
    const BuilderCase cases[] = {
        { "delete a category with entities and a sub-category", nullptr,
            [](Codex &c) { return buildDeleteCategoryCommand(c.project, c.S); }, "Delete category 'S'",
            [](Codex &c) {
                EXPECT_FALSE(c.project.taxonomy().contains(c.S));
                // What was directly in S moves up one level, to R. The value of d stays even
                // though the category that defined it is gone.
                EXPECT_EQ(c.entity(c.E)->categoryId(), c.R);
                EXPECT_EQ(c.category(c.G).parentId(), c.R);
                expectValuesKept(c);
            } },
        { "delete a category hung from an entity", nullptr,
            [](Codex &c) { return buildDeleteCategoryCommand(c.project, c.H); }, "Delete category 'H'",
            [](Codex &c) {
                // H has an entity above it and no parent category, so F has no category to move up
                // to and ends with none. H2 can take over the place of H and hangs from E itself.
                EXPECT_TRUE(c.entity(c.F)->categoryId().isNull());
                EXPECT_EQ(c.category(c.H2).parentEntityId(), c.E);
            } },
        { "delete an unknown category", nullptr,
            [](Codex &c) { return buildDeleteCategoryCommand(c.project, CategoryId::create()); }, nullptr, nullptr },
        { "promote an own field", [](Codex &c) { c.entity(c.E)->setOwnFields({ textField(u"o"_qs) }); },
            [](Codex &c) { return buildPromotePropertyCommand(c.project, c.E, u"o"_qs); }, "Promote property",
            [](Codex &c) {
                EXPECT_TRUE(c.entity(c.E)->ownFields().empty());
                // The promoted field goes behind those the category already had.
                EXPECT_EQ(keysOf(c.category(c.S).fields()), (QStringList { u"d"_qs, u"o"_qs }));
            } },
        { "promote a key owned twice takes both off and the first up",
            [](Codex &c) {
                // The key o stands on both sides of p, so the check can tell that both copies are
                // taken off and p is left alone.
                c.entity(c.E)->setOwnFields(
                    { maintenanceField("o", "First"), textField(u"p"_qs), maintenanceField("o", "Second") });
            },
            [](Codex &c) { return buildPromotePropertyCommand(c.project, c.E, u"o"_qs); }, "Promote property",
            [](Codex &c) {
                EXPECT_EQ(keysOf(c.entity(c.E)->ownFields()), QStringList { u"p"_qs });
                // A category gets one field for the key, made from the first of the two
                // definitions.
                EXPECT_EQ(c.category(c.S).field(u"o")->label(), u"First"_qs);
            } },
        { "promote a key the entity does not own", nullptr,
            [](Codex &c) { return buildPromotePropertyCommand(c.project, c.E, u"a"_qs); }, nullptr, nullptr },
        { "promote for an entity without a category",
            [](Codex &c) {
                // Without a category there is nowhere to promote the field to, so no command may
                // come back.
                c.entity(c.E)->setCategoryId(CategoryId());
                c.entity(c.E)->setOwnFields({ textField(u"o"_qs) });
            },
            [](Codex &c) { return buildPromotePropertyCommand(c.project, c.E, u"o"_qs); }, nullptr, nullptr },
        { "demote a property to the entity using it", nullptr,
            [](Codex &c) { return buildDemotePropertyCommand(c.project, c.R, u"a"_qs); }, "Demote property",
            [](Codex &c) {
                // E uses a through S, one level below R, so it gets the definition. The other two
                // fields of R keep their order.
                EXPECT_EQ(keysOf(c.category(c.R).fields()), (QStringList { u"b"_qs, u"c"_qs }));
                EXPECT_EQ(keysOf(c.entity(c.E)->ownFields()), QStringList { u"a"_qs });
                expectValuesKept(c);
            } },
        { "demote keeps the whole definition and an own field with that key in front",
            [](Codex &c) {
                // Gives the key d two different definitions, one on S and one on E, so the check
                // can see which comes first afterwards.
                c.category(c.S).setField(maintenanceField("d", "Dee"));
                c.entity(c.E)->setOwnFields({ textField(u"d"_qs) });
            },
            [](Codex &c) { return buildDemotePropertyCommand(c.project, c.S, u"d"_qs); }, "Demote property",
            [](Codex &c) {
                const auto &own = c.entity(c.E)->ownFields();
                // Guards the two index reads below. A failure leaves only this check, and the
                // runner goes on to the undo and redo.
                ASSERT_EQ(own.size(), 2u);
                EXPECT_EQ(own[0], textField(u"d"_qs));
                EXPECT_EQ(own[1], maintenanceField("d", "Dee"));
            } },
        { "demote a property nobody uses only removes it",
            [](Codex &c) { c.entity(c.E)->setValue(u"c"_qs, u"   "_qs); },
            [](Codex &c) { return buildDemotePropertyCommand(c.project, c.R, u"c"_qs); }, "Demote property",
            [](Codex &c) {
                // The setup gave E a c of spaces only. That counts as not using the property, so
                // its definition goes to no one.
                EXPECT_EQ(keysOf(c.category(c.R).fields()), (QStringList { u"a"_qs, u"b"_qs }));
                EXPECT_TRUE(c.entity(c.E)->ownFields().empty());
            } },
        { "demote a key only a parent category defines", nullptr,
            [](Codex &c) { return buildDemotePropertyCommand(c.project, c.S, u"a"_qs); }, nullptr, nullptr },
    };
    for (const auto &row : cases)
        iw::test::runBuilderCase(row);
}

TEST(CategoryMaintenance, EntitiesUsingPropertyFollowParentCategories)
{
    Codex c;
    // E is found from R although it belongs to S, since the walk climbs from the entity's category
    // through the parents.
    EXPECT_EQ(entitiesUsingProperty(c.project, c.R, u"a"), std::vector<ContentId> { c.E });
    EXPECT_EQ(entitiesUsingProperty(c.project, c.S, u"d"), std::vector<ContentId> { c.E });
    // The walk does not go down: E belongs to S, which lies above G.
    EXPECT_TRUE(entitiesUsingProperty(c.project, c.G, u"a").empty());
    c.entity(c.F)->setValue(u"a"_qs, u"x"_qs);
    // F hangs below E through H; parent entities are not followed.
    EXPECT_EQ(entitiesUsingProperty(c.project, c.R, u"a"), std::vector<ContentId> { c.E });
    // A value of white space only is no use of the property.
    c.entity(c.E)->setValue(u"a"_qs, u" \t"_qs);
    EXPECT_TRUE(entitiesUsingProperty(c.project, c.R, u"a").empty());
    // A loop of parents ends the walk instead of hanging it.
    c.category(c.R).setParentId(c.G);
    EXPECT_EQ(entitiesUsingProperty(c.project, c.R, u"d"), std::vector<ContentId> { c.E });
}

TEST(CategoryMaintenance, ResolvesTypedPropertyNames)
{
    Codex c;
    // The label differs from the key, so the rows can tell a match by label from a match by key.
    c.category(c.S).setField(Field(u"eye"_qs, u"Eye colour"_qs, FieldType::text));
    struct ResolveCase
    {
        const char *name;
        CategoryId category;
        bool withEntity;
        QString typed;
        QString key;
    };
    // Typed text that matches no field is trimmed and put in lower case to make a key. T knows no
    // such field, so the last row gets "eye colour", while the first finds "eye" for the same
    // words on S.
    const ResolveCase cases[] = {
        { "label, ignoring case and outer spaces", c.S, false, u"  Eye Colour "_qs, u"eye"_qs },
        { "key", c.S, false, u"EYE"_qs, u"eye"_qs },
        { "inherited from a parent category", c.S, false, u"A"_qs, u"a"_qs },
        { "through the entity's inheritance", CategoryId(), true, u"h"_qs, u"h"_qs },
        { "unknown becomes a new key", c.T, false, u" Eye Colour "_qs, u"eye colour"_qs },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto *entity = row.withEntity ? c.entity(c.F) : nullptr;
        EXPECT_EQ(resolvePropertyKey(c.project, row.category, entity, row.typed), row.key);
    }
    // Fields are tried in order, by label as well as by key. The label of the first one wins here,
    // although the second has exactly that key.
    EXPECT_EQ(
        findFieldKey({ Field(u"k1"_qs, u"Name"_qs, FieldType::text), Field(u"name"_qs, u"Other"_qs, FieldType::text) },
            u"name"_qs),
        u"k1"_qs);
    EXPECT_EQ(findFieldKey({}, u"x"_qs), QString());
}

TEST(CategoryMaintenance, PathsNamesAndMembership)
{
    const iw::test::DefaultLocale locale;
    iw::core::project::Project project;
    iw::core::taxonomy::Category places(CategoryId::create(), u"Places"_qs);
    iw::core::taxonomy::Category cities(CategoryId::create(), u"Cities"_qs);
    cities.setParentId(places.id());
    iw::core::taxonomy::Category lost(CategoryId::create(), u"abandoned"_qs);
    // Points to a parent that is not in the project. The category must still be listed, with its
    // own name as the whole path.
    lost.setParentId(CategoryId::create());
    project.taxonomy().addCategory(places);
    project.taxonomy().addCategory(cities);
    project.taxonomy().addCategory(lost);
    const auto paths = categoryPaths(project);
    ASSERT_EQ(paths.size(), 3u);
    // Comes first although a capital P has the lower character code, so the order is not a plain
    // comparison of codes.
    EXPECT_EQ(paths[0].path, u"abandoned"_qs);
    EXPECT_EQ(paths[1].path, u"Places"_qs);
    EXPECT_EQ(paths[1].id, places.id());
    EXPECT_EQ(paths[2].path, u"Places / Cities"_qs);
    EXPECT_EQ(categoryName(project, cities.id()), u"Cities"_qs);
    EXPECT_EQ(categoryName(project, CategoryId::create()), QString());

    // A library's entity counts by a category of the same name on its chain.
    iw::app::library::MountedLibraries libraries;
    iw::app::library::MountedLibrary mounted;
    mounted.project = std::make_unique<iw::core::project::Project>();
    // Same name as the project's category but another id, so only the name can link the two.
    iw::core::taxonomy::Category libraryPlaces(CategoryId::create(), u"Places"_qs);
    iw::core::taxonomy::Category libraryTowns(CategoryId::create(), u"Towns"_qs);
    libraryTowns.setParentId(libraryPlaces.id());
    mounted.project->taxonomy().addCategory(libraryPlaces);
    mounted.project->taxonomy().addCategory(libraryTowns);
    // The pointer stays good after the library is moved into the list below, because the project
    // lives on the heap and only its owner moves.
    auto *town = static_cast<iw::core::entity::Entity *>(mounted.project->addObject(
        std::make_unique<iw::core::entity::Entity>(ContentId::create(), libraryTowns.id(), u"Port"_qs)));
    auto *person = static_cast<iw::core::entity::Entity *>(mounted.project->addObject(
        std::make_unique<iw::core::entity::Entity>(ContentId::create(), CategoryId(), u"Ann"_qs)));
    libraries.libraries().push_back(std::move(mounted));
    // Port belongs to Towns, whose parent is named Places. Cities is nowhere on that chain, and
    // Ann has no chain at all.
    EXPECT_TRUE(entityInCategory(libraries, project, places.id(), *town));
    EXPECT_FALSE(entityInCategory(libraries, project, cities.id(), *town));
    EXPECT_FALSE(entityInCategory(libraries, project, places.id(), *person));
    // No category means no restriction, so even Ann counts. An id the project does not know is
    // treated the same way.
    EXPECT_TRUE(entityInCategory(libraries, project, CategoryId(), *person));
    EXPECT_TRUE(entityInCategory(libraries, project, CategoryId::create(), *person));
}
