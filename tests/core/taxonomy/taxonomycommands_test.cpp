/*
 * Runs the commands that edit the category tree, its field definitions and entity values, and
 * checks what they leave in the project. The table pairs a builder, which makes a command from the
 * fixture, with a check of the result, and the first test passes its rows to a shared runner. The
 * tests after it cover what a row can't express: the text of a refusal, the success flag of a
 * command, a tree that already loops, and several commands on one undo stack. Much of it rests on
 * one chain in the fixture: H2 lies in H, H hangs under entity E, E is filed in S, and S lies in
 * R. Moves that would close this chain into a ring are refused.
 */
#include "core/entity/entitycommands.h"
#include "core/entity/fieldvaluecommands.h"
#include "core/project/taxonomycommands.h"
#include "core/taxonomy/codexfixture.h"
#include "core/taxonomy/taxonomycommands.h"

#include <gtest/gtest.h>

using namespace iw::core;
using namespace iw::core::taxonomy;
using iw::test::Codex;
using iw::test::CommandCase;
using iw::test::keysOf;
using iw::test::textField;

namespace {

// Gives the type that the results of keysOf are compared with. List equality goes by position, so
// an expectation built here checks the order of the fields as well as which ones exist.
QStringList fieldKeys(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *key : list)
        out << QString::fromLatin1(key);
    return out;
}

// Same idea as fieldKeys, but as the vector type used for a category's inherited and excluded
// keys. Comparison is again by position, so { "d", "a" } doesn't equal { "a", "d" }.
std::vector<QString> keyVector(std::initializer_list<const char *> list)
{
    std::vector<QString> out;
    for (const char *key : list)
        out.push_back(QString::fromLatin1(key));
    return out;
}

// Returns the base-class pointer whatever T is, so the builder lambdas in the table share one
// return type. T has to be named at the call, while the argument types are deduced.
template <typename T, typename... Args> std::unique_ptr<undo::Command> make(Args &&...args)
{
    return std::make_unique<T>(std::forward<Args>(args)...);
}

// Entity values are never touched by field commands.
void expectEntityValuesKept(Codex &c)
{
    // These are the values E starts with. The key d isn't among the fields of R (a, b, c), so this
    // also shows that a value survives without a definition in R.
    EXPECT_EQ(c.entity(c.E)->value(u"a"), QStringLiteral("1"));
    EXPECT_EQ(c.entity(c.E)->value(u"b"), QStringLiteral("2"));
    EXPECT_EQ(c.entity(c.E)->value(u"d"), QStringLiteral("4"));
}

// A row holds a case name, the command's label, a builder and a check. Builders take the fixture
// as an argument because ids and object pointers exist only once a Codex does. The check is null
// in the rows whose command has nothing valid to act on: an id that is taken or unknown, a field
// that isn't defined, or a move that would make a loop.
const CommandCase kCases[] = {
    { "add category", "Add category",
        [](Codex &c) {
            // The command is given no separate parent, so the place in the tree has to be set on
            // the category beforehand. R starts with S as its one child, which is why the check
            // expects 2.
            Category added(CategoryId::create(), QStringLiteral("New"));
            added.setParentId(c.R);
            return make<AddCategoryCommand>(c.taxonomy(), added);
        },
        [](Codex &c) { EXPECT_EQ(c.project.taxonomy().childCategories(c.R).size(), 2u); } },
    { "add category with a taken id", "Add category",
        [](Codex &c) { return make<AddCategoryCommand>(c.taxonomy(), Category(c.T, QStringLiteral("impostor"))); },
        nullptr },
    { "rename category", "Rename category",
        [](Codex &c) { return make<RenameCategoryCommand>(c.taxonomy(), c.S, QStringLiteral("Renamed")); },
        [](Codex &c) { EXPECT_EQ(c.category(c.S).name(), u"Renamed"); } },
    { "rename unknown category", "Rename category",
        [](Codex &c) { return make<RenameCategoryCommand>(c.taxonomy(), CategoryId::create(), QStringLiteral("x")); },
        nullptr },
    { "move category", "Move category", [](Codex &c) { return make<ReparentCategoryCommand>(c.taxonomy(), c.G, c.T); },
        [](Codex &c) { EXPECT_EQ(c.category(c.G).parentId(), c.T); } },
    { "move category from entity to top level", "Move category",
        [](Codex &c) { return make<ReparentCategoryCommand>(c.taxonomy(), c.H, CategoryId()); },
        [](Codex &c) {
            // H starts under entity E with the inherited key a. Inherited keys belong to the link
            // with an entity, so the move to the top level has to empty the list too.
            EXPECT_TRUE(c.category(c.H).isTopLevel());
            EXPECT_TRUE(c.category(c.H).inheritedKeys().empty());
        } },
    { "move category under itself", "Move category",
        [](Codex &c) { return make<ReparentCategoryCommand>(c.taxonomy(), c.S, c.S); }, nullptr },
    { "move category under its grandchild", "Move category",
        [](Codex &c) { return make<ReparentCategoryCommand>(c.taxonomy(), c.R, c.G); }, nullptr },
    { "move category under a category hung below its own entity", "Move category",
        [](Codex &c) { return make<ReparentCategoryCommand>(c.taxonomy(), c.R, c.H2); }, nullptr },
    { "move category under unknown parent", "Move category",
        [](Codex &c) { return make<ReparentCategoryCommand>(c.taxonomy(), c.G, CategoryId::create()); }, nullptr },
    { "hang category under entity", "Move category under entity",
        [](Codex &c) { return make<ReparentCategoryToEntityCommand>(&c.project, c.T, c.E); },
        [](Codex &c) {
            // A category hangs under an entity or under a category, not both, so the parent
            // category id must be null once E is the parent.
            EXPECT_EQ(c.category(c.T).parentEntityId(), c.E);
            EXPECT_TRUE(c.category(c.T).parentId().isNull());
        } },
    { "hang sub-category under another entity", "Move category under entity",
        [](Codex &c) { return make<ReparentCategoryToEntityCommand>(&c.project, c.H2, c.E); },
        [](Codex &c) { EXPECT_EQ(c.category(c.H2).parentEntityId(), c.E); } },
    { "hang category under an entity of its own", "Move category under entity",
        [](Codex &c) { return make<ReparentCategoryToEntityCommand>(&c.project, c.S, c.E); }, nullptr },
    { "hang category under an entity of its sub-category", "Move category under entity",
        [](Codex &c) { return make<ReparentCategoryToEntityCommand>(&c.project, c.R, c.E); }, nullptr },
    { "hang category under an entity that inherits through an entity", "Move category under entity",
        [](Codex &c) { return make<ReparentCategoryToEntityCommand>(&c.project, c.S, c.F); }, nullptr },
    { "hang category under a non-entity", "Move category under entity",
        [](Codex &c) { return make<ReparentCategoryToEntityCommand>(&c.project, c.T, ContentId::create()); }, nullptr },
    { "remove category with sub-category", "Remove category",
        [](Codex &c) { return make<RemoveCategoryCommand>(c.taxonomy(), c.S); },
        [](Codex &c) {
            EXPECT_FALSE(c.project.taxonomy().contains(c.S));
            // Sub-categories outlive the removed category and move up to its parent, here from S
            // to R. The next row shows the same rule for an entity parent: with H gone, H2 hangs
            // under E directly.
            EXPECT_EQ(c.category(c.G).parentId(), c.R);
            EXPECT_EQ(c.entity(c.E)->categoryId(), c.S); // entities are not touched
        } },
    { "remove category hung under entity", "Remove category",
        [](Codex &c) { return make<RemoveCategoryCommand>(c.taxonomy(), c.H); },
        [](Codex &c) { EXPECT_EQ(c.category(c.H2).parentEntityId(), c.E); } },
    { "remove unknown category", "Remove category",
        [](Codex &c) { return make<RemoveCategoryCommand>(c.taxonomy(), CategoryId::create()); }, nullptr },
    { "add new field", "Add field",
        [](Codex &c) { return make<AddFieldCommand>(c.taxonomy(), c.R, textField(QStringLiteral("z"))); },
        [](Codex &c) {
            // A key that R doesn't have yet is appended behind the existing fields.
            EXPECT_EQ(keysOf(c.category(c.R).fields()), fieldKeys({ "a", "b", "c", "z" }));
        } },
    { "redefine field in place", "Add field",
        [](Codex &c) {
            // The key b is already defined in R, so the command replaces that definition instead
            // of adding a second one. Label and type change, the key stays.
            return make<AddFieldCommand>(
                c.taxonomy(), c.R, Field(QStringLiteral("b"), QStringLiteral("Bee"), FieldType::number));
        },
        [](Codex &c) {
            // Still three fields, with b in the middle: redefining must not move the field to the
            // end as a new one would be.
            EXPECT_EQ(keysOf(c.category(c.R).fields()), fieldKeys({ "a", "b", "c" }));
            EXPECT_EQ(c.category(c.R).field(u"b")->label(), u"Bee");
            expectEntityValuesKept(c);
        } },
    { "add field to unknown category", "Add field",
        [](Codex &c) {
            return make<AddFieldCommand>(c.taxonomy(), CategoryId::create(), textField(QStringLiteral("z")));
        },
        nullptr },
    { "move field", "Move field",
        [](Codex &c) { return make<MoveFieldCommand>(c.taxonomy(), c.R, QStringLiteral("a"), 2); },
        [](Codex &c) {
            // The index counts positions after the field has been taken out. Without a the list is
            // b, c, and inserting at 2 gives b, c, a. Counted before the removal, the same index
            // would give b, a, c.
            EXPECT_EQ(keysOf(c.category(c.R).fields()), fieldKeys({ "b", "c", "a" }));
            expectEntityValuesKept(c);
        } },
    { "move field past the end", "Move field",
        [](Codex &c) { return make<MoveFieldCommand>(c.taxonomy(), c.R, QStringLiteral("a"), -1); },
        [](Codex &c) {
            // An index of -1 puts the field last, the same result as index 2 in this list of
            // three.
            EXPECT_EQ(keysOf(c.category(c.R).fields()), fieldKeys({ "b", "c", "a" }));
        } },
    { "move undefined field", "Move field",
        [](Codex &c) { return make<MoveFieldCommand>(c.taxonomy(), c.R, QStringLiteral("d"), 0); }, nullptr },
    { "remove middle field", "Remove field",
        [](Codex &c) { return make<RemoveFieldCommand>(c.taxonomy(), c.R, QStringLiteral("b")); },
        [](Codex &c) {
            // Only the definition of b goes. E still holds the value 2 for it, so defining the
            // field again finds the old value in place.
            EXPECT_EQ(keysOf(c.category(c.R).fields()), fieldKeys({ "a", "c" }));
            expectEntityValuesKept(c);
        } },
    { "remove undefined field", "Remove field",
        [](Codex &c) { return make<RemoveFieldCommand>(c.taxonomy(), c.R, QStringLiteral("zz")); }, nullptr },
    { "set inherited keys", "Set inherited properties",
        [](Codex &c) {
            // The command replaces the whole list, so a key that should stay has to be passed
            // again, as a is here.
            return make<SetCategoryKeyListCommand>(
                c.taxonomy(), c.H, CategoryKeyList::Inherited, keyVector({ "d", "a" }));
        },
        [](Codex &c) {
            // The keys come back in the order given, neither sorted nor arranged like the fields
            // of R.
            EXPECT_EQ(c.category(c.H).inheritedKeys(), keyVector({ "d", "a" }));
        } },
    { "set excluded keys", "Set excluded properties",
        [](Codex &c) {
            return make<SetCategoryKeyListCommand>(c.taxonomy(), c.H, CategoryKeyList::Excluded, keyVector({ "a" }));
        },
        [](Codex &c) {
            // The key a now stands in both lists. Setting one list doesn't filter the other.
            EXPECT_EQ(c.category(c.H).excludedKeys(), keyVector({ "a" }));
            EXPECT_EQ(c.category(c.H).inheritedKeys(), keyVector({ "a" })); // the other list stays
        } },
    { "set key list of unknown category", "Set excluded properties",
        [](Codex &c) {
            // A newly created id matches no category in the fixture, which makes it the usual way
            // here to name an unknown one.
            return make<SetCategoryKeyListCommand>(
                c.taxonomy(), CategoryId::create(), CategoryKeyList::Excluded, keyVector({ "a" }));
        },
        nullptr },
    { "set new field value", "Set field value",
        [](Codex &c) { return make<SetFieldValueCommand>(c.entity(c.E), QStringLiteral("c"), QString()); },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->value(u"c"), QString()); } },
    { "overwrite field value", "Set field value",
        [](Codex &c) { return make<SetFieldValueCommand>(c.entity(c.E), QStringLiteral("a"), QStringLiteral("9")); },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->value(u"a"), QStringLiteral("9")); } },
};

} // namespace

TEST(TaxonomyCommands, DoUndoRedoRestoreTheWholeCodex)
{
    for (const CommandCase &row : kCases)
        iw::test::runCommandCase(row);
}

TEST(TaxonomyCommands, CycleThroughEntityIsRefusedWithTheCycleMessage)
{
    Codex c;
    // Taken once before both attempts and compared after the loop, so it proves that neither
    // refused move left a partial change.
    const auto before = iw::test::snapshot(c.project);
    // H2 hangs (through H) under E, which is filed in S below R.
    for (CategoryId moved : { c.R, c.S }) {
        // Calls the taxonomy directly because its result carries the message. The path up from H2
        // runs H, E, S, R, so both moved categories would become their own ancestors.
        const auto result = c.project.taxonomy().reparentCategory(moved, c.H2);
        // Stops the test here if the move went through, since the message below is only meaningful
        // for a failed result.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.message(), u"Reparenting there would create a cycle.");
    }
    // Has to come before the move of T, which succeeds and changes the project.
    EXPECT_EQ(iw::test::snapshot(c.project), before);
    // A category beside the path is free to move there.
    EXPECT_TRUE(c.project.taxonomy().reparentCategory(c.T, c.H2).ok());
}

TEST(TaxonomyCommands, ReparentToEntityReportsWhetherItCanHang)
{
    Codex c;
    // Driven by hand instead of through an undo stack, so that the flag can be read right after
    // redo. E is filed in S, which lies in R, so R can't hang under E.
    ReparentCategoryToEntityCommand refused(&c.project, c.R, c.E);
    refused.redo();
    EXPECT_FALSE(refused.succeeded());

    ReparentCategoryToEntityCommand allowed(&c.project, c.T, c.E);
    allowed.redo();
    EXPECT_TRUE(allowed.succeeded());
    allowed.undo();
    EXPECT_TRUE(c.category(c.T).isTopLevel());
}

TEST(TaxonomyCommands, MoveBackUnderEntityRestoresInheritedKeys)
{
    Codex c;
    undo::UndoStack stack;
    // Pushing also runs the command, so the checks that follow see H already moved. The move drops
    // the inherited keys, and the command must remember them: restoring just the parent entity on
    // undo would leave the list empty.
    stack.push(std::make_unique<ReparentCategoryCommand>(c.taxonomy(), c.H, c.T));
    EXPECT_EQ(c.category(c.H).parentId(), c.T);
    EXPECT_TRUE(c.category(c.H).inheritedKeys().empty());
    stack.undo();
    EXPECT_EQ(c.category(c.H).parentEntityId(), c.E);
    EXPECT_EQ(c.category(c.H).inheritedKeys(), keyVector({ "a" }));
}

// Filing an entity below its own sub-category, directly or through a chain,
// is refused with the cycle message and changes nothing.
TEST(TaxonomyCommands, EntityCannotBeFiledBelowItself)
{
    Codex c; // H hangs under E; H2 under H; F is filed in H
    // The check follows the path up from the target category and refuses if it meets the entity
    // being filed. For H2 that path is H, E, S, R. E is on it and is refused, F is not and may go
    // there, although the path passes through another entity. An unknown category has no path to
    // follow, so it isn't refused.
    const struct
    {
        const char *name;
        ContentId entity;
        CategoryId category;
        bool refused;
    } rows[] = {
        { "category hung under the entity", c.E, c.H, true },
        { "its sub-category", c.E, c.H2, true },
        { "through another entity's chain", c.F, c.H2, false },
        { "a top-level category", c.E, c.T, false },
        { "an unknown category", c.E, CategoryId::create(), false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Asked on its own first, because the command reports just success or failure while the
        // check also gives the message.
        const auto check = c.project.taxonomy().checkEntityPlacement(row.entity, row.category);
        EXPECT_EQ(check.ok(), !row.refused);
        if (row.refused) {
            EXPECT_EQ(check.message(), u"Reparenting there would create a cycle.");
        }
        const auto before = iw::test::snapshot(c.project);
        entity::SetEntityCategoryCommand command(c.taxonomy(), c.entity(row.entity), row.category);
        command.redo();
        EXPECT_EQ(command.succeeded(), !row.refused);
        // One line covers both outcomes: a refused command must leave the snapshot equal, an
        // accepted one must change it.
        EXPECT_EQ(iw::test::snapshot(c.project) == before, row.refused);
        // Undo runs for refused commands as well and must then do nothing. The rows share one
        // fixture, so this also hands the next row an unchanged project.
        command.undo();
        EXPECT_EQ(iw::test::snapshot(c.project), before);
    }
}

// A tree that already loops through an entity (from a file, or from an
// unchecked move) still undoes exactly: the move back is not checked again.
TEST(TaxonomyCommands, UndoOfAMoveRestoresALoopingTreeExactly)
{
    Codex c; // Provinces = H, hung under the entity Arn = E; Towns = H2, under H
    // Sets the category directly, without the placement check, which closes the ring E, H2, H, E.
    c.entity(c.E)->setCategoryId(c.H2); // Arn filed in Towns
    const auto before = iw::test::snapshot(c.project);
    undo::UndoStack stack;
    // Moving H2 to the top level opens the ring, so this direction is allowed.
    stack.push(std::make_unique<ReparentCategoryCommand>(c.taxonomy(), c.H2, CategoryId()));
    EXPECT_TRUE(c.category(c.H2).isTopLevel());
    // Puts H2 back under H and closes the ring again. If undo went through the cycle check it
    // would be refused, and H2 would stay at the top level.
    stack.undo();
    EXPECT_EQ(c.category(c.H2).parentId(), c.H);
    EXPECT_EQ(iw::test::snapshot(c.project), before);
    stack.redo();
    EXPECT_TRUE(c.category(c.H2).isTopLevel());
    stack.undo();
    EXPECT_EQ(iw::test::snapshot(c.project), before);
}

TEST(TaxonomyCommands, RemoveRestoresTwoSubCategoriesAndDefinitions)
{
    Codex c;
    // With a second child beside G, undo has to return more than one category to S.
    const CategoryId second = c.addCategory(QStringLiteral("G2"), c.S, {});
    // Gives S some content of its own, so that undo has to bring back more than its name and
    // place.
    c.category(c.S).setExcludedKeys({ QStringLiteral("a") });
    const auto before = iw::test::snapshot(c.project);
    undo::UndoStack stack;
    stack.push(std::make_unique<RemoveCategoryCommand>(c.taxonomy(), c.S));
    EXPECT_EQ(c.category(c.G).parentId(), c.R);
    EXPECT_EQ(c.category(second).parentId(), c.R);
    stack.undo();
    EXPECT_EQ(c.category(c.G).parentId(), c.S);
    EXPECT_EQ(c.category(second).parentId(), c.S);
    EXPECT_EQ(iw::test::snapshot(c.project), before);
}

TEST(TaxonomyCommands, RemoveFieldComesBackInItsPlaceAfterOtherChanges)
{
    Codex c;
    undo::UndoStack stack;
    // b is removed from index 1, leaving a, c, and z is then appended, giving a, c, z. Undo runs
    // newest first: z goes, then b returns to index 1 between a and c.
    stack.push(std::make_unique<RemoveFieldCommand>(c.taxonomy(), c.R, QStringLiteral("b")));
    stack.push(std::make_unique<AddFieldCommand>(c.taxonomy(), c.R, textField(QStringLiteral("z"))));
    stack.undo();
    stack.undo();
    EXPECT_EQ(keysOf(c.category(c.R).fields()), fieldKeys({ "a", "b", "c" }));
    // Redo runs oldest first, so b is removed again before z is added.
    stack.redo();
    stack.redo();
    EXPECT_EQ(keysOf(c.category(c.R).fields()), fieldKeys({ "a", "c", "z" }));
}
