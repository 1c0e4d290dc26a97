/*
 * Checks fields, categories and the tree that a taxonomy builds from them. The first tests work on
 * single Field and Category objects: flags that exclude each other, the one parent a category may
 * have, and the order of its own fields. The later ones fill a Taxonomy through add and ask for
 * children, ancestors, inherited fields and field positions, or change the tree by moving and
 * removing categories. Where a change must be refused, snapshot copies all categories before and
 * after, so that a partial change shows as well.
 */
#include "core/taxonomy/codexfixture.h"
#include "core/taxonomy/taxonomy.h"

#include <gtest/gtest.h>

using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;
using iw::test::keysOf;
using taxonomy::Category;
using taxonomy::Field;
using taxonomy::FieldType;
using taxonomy::Taxonomy;

namespace {

// The label is the key in capitals, so a field that was replaced by one with another label, such
// as "Bee", can be told from the first.
Field textField(const char *key)
{
    return Field(QString::fromLatin1(key), QString::fromLatin1(key).toUpper(), FieldType::text);
}

QStringList keys(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *key : list)
        out << QString::fromLatin1(key);
    return out;
}

// Copies the categories by value, because pointers into the taxonomy would show later changes on
// both sides of a comparison.
std::vector<Category> snapshot(const Taxonomy &taxonomy)
{
    std::vector<Category> all;
    for (CategoryId id : taxonomy.categoryIds())
        all.push_back(*taxonomy.category(id));
    return all;
}

// Adds a category with the given own fields under a parent category.
CategoryId add(
    Taxonomy &taxonomy, const char *name, CategoryId parent = {}, std::initializer_list<const char *> fields = {})
{
    Category category(CategoryId::create(), QString::fromLatin1(name));
    category.setParentId(parent);
    for (const char *key : fields)
        category.setField(textField(key));
    // The id is read before the category is moved into the taxonomy.
    const CategoryId id = category.id();
    EXPECT_TRUE(taxonomy.addCategory(std::move(category)));
    return id;
}

} // namespace

TEST(FieldType, NamesAreExact)
{
    EXPECT_EQ(taxonomy::fieldTypeFromName(u"reference"), FieldType::reference);
    EXPECT_EQ(taxonomy::fieldTypeFromName(u"url"), FieldType::url);
    EXPECT_FALSE(taxonomy::fieldTypeFromName(u"Text"));
    EXPECT_FALSE(taxonomy::fieldTypeFromName(u""));
    EXPECT_EQ(taxonomy::fieldTypeName(FieldType::choice), u"choice");
    // The known types are 0 to 6, so 7 is the first value without a name.
    EXPECT_TRUE(taxonomy::fieldTypeName(static_cast<FieldType>(7)).isEmpty());
    // Every type must come back from its own name, which also means that no two types share one.
    for (int i = 0; i <= 6; ++i) {
        const auto type = static_cast<FieldType>(i);
        EXPECT_EQ(taxonomy::fieldTypeFromName(taxonomy::fieldTypeName(type)), type);
    }
}

// Switching one flag on switches the other off, whichever was set before. Both may be off at once.
TEST(Field, RequiredAndFixedExcludeEachOther)
{
    Field f = textField("a");
    f.setRequired(true);
    f.setFixed(true);
    EXPECT_TRUE(f.isFixed());
    EXPECT_FALSE(f.isRequired());
    f.setRequired(true);
    EXPECT_TRUE(f.isRequired());
    EXPECT_FALSE(f.isFixed());
    f.setRequired(false); // switching off touches nothing else
    EXPECT_FALSE(f.isFixed());
    f.setFixed(true);
    f.setFixed(false);
    // Giving up fixed does not make the field required.
    EXPECT_FALSE(f.isRequired());
}

// A category hangs under another category, under an entity, or under nothing. Setting one kind of
// parent clears the other, so both links are never set together.
TEST(Category, ParentSettersKeepOneParent)
{
    const CategoryId parent = CategoryId::create();
    const ContentId entity = ContentId::create();
    Category c(CategoryId::create(), QStringLiteral("C"));
    EXPECT_TRUE(c.isTopLevel());

    c.setParentEntityId(entity);
    c.setInheritedKeys({ QStringLiteral("x") });
    EXPECT_EQ(c.parentEntityId(), entity);
    EXPECT_FALSE(c.isTopLevel());

    // Moving under a category drops the entity link together with the inherited keys that belonged
    // to it.
    c.setParentId(parent);
    EXPECT_EQ(c.parentId(), parent);
    EXPECT_TRUE(c.parentEntityId().isNull());
    EXPECT_TRUE(c.inheritedKeys().empty());

    // The null entity only clears the entity link.
    c.setParentEntityId(ContentId());
    EXPECT_EQ(c.parentId(), parent);

    // Keys set while the parent is still a category are kept when the entity link follows, so the
    // two calls may come in either order.
    c.setInheritedKeys({ QStringLiteral("y") });
    c.setParentEntityId(entity);
    EXPECT_TRUE(c.parentId().isNull());
    EXPECT_EQ(c.inheritedKeys(), std::vector<QString> { QStringLiteral("y") });

    // Unlike the null entity above, a null category clears both links and the inherited keys, and
    // so makes the category top-level.
    c.setParentId(CategoryId());
    EXPECT_TRUE(c.isTopLevel());
    EXPECT_TRUE(c.inheritedKeys().empty());
}

TEST(Category, FieldListOperations)
{
    Category c(CategoryId::create(), QStringLiteral("C"));
    for (const char *key : { "a", "b", "c" })
        c.setField(textField(key));

    // A field with a known key replaces the old one at its place: "b" stays second and only its
    // label and type change.
    Field redefined(QStringLiteral("b"), QStringLiteral("Bee"), FieldType::number);
    c.setField(redefined);
    EXPECT_EQ(keysOf(c.fields()), keys({ "a", "b", "c" }));
    EXPECT_EQ(c.field(u"b")->label(), u"Bee");
    EXPECT_EQ(c.fieldIndex(u"c"), 2);
    // Keys are compared with their case.
    EXPECT_FALSE(c.fieldIndex(u"B"));
    EXPECT_EQ(c.field(u"z"), nullptr);

    struct Move
    {
        const char *name;
        const char *key;
        // The position counted after the field has been taken out: "a" leaves b, c and at 1 lands
        // between them. A negative index or one beyond the end appends.
        int index;
        QStringList expected;
    };
    const Move moves[] = {
        { "to front", "c", 0, keys({ "c", "a", "b" }) },
        { "beyond end", "a", 99, keys({ "b", "c", "a" }) },
        { "negative appends", "a", -1, keys({ "b", "c", "a" }) },
        { "into middle", "a", 1, keys({ "b", "a", "c" }) },
    };
    for (const Move &move : moves) {
        // Each row moves a field in a copy, so all of them start from a, b, c.
        Category copy = c;
        EXPECT_TRUE(copy.moveField(QString::fromLatin1(move.key), move.index)) << move.name;
        EXPECT_EQ(keysOf(copy.fields()), move.expected) << move.name;
    }
    EXPECT_FALSE(c.moveField(u"z", 0));

    // A negative index appends here too, giving a, b, c, d.
    c.insertField(-5, textField("d"));
    c.insertField(0, textField("a")); // insert does not check keys
    EXPECT_EQ(keysOf(c.fields()), keys({ "a", "a", "b", "c", "d" }));
    // Only the first field with the key goes; the second "a" stays in the list.
    EXPECT_TRUE(c.removeField(u"a"));
    EXPECT_EQ(keysOf(c.fields()), keys({ "a", "b", "c", "d" }));
    EXPECT_FALSE(c.removeField(u"zz"));
}

TEST(Taxonomy, AddLookupAndChildren)
{
    Taxonomy t;
    const CategoryId root = add(t, "root");
    const CategoryId child = add(t, "child", root);
    Category underEntity(CategoryId::create(), QStringLiteral("under entity"));
    // No entity with this id exists anywhere; the taxonomy stores the link without looking it up.
    underEntity.setParentEntityId(ContentId::create());
    const CategoryId hung = underEntity.id();
    t.addCategory(underEntity);

    Category duplicate(root, QStringLiteral("other name"));
    // An id already in use is refused, and the category that holds it keeps its name.
    EXPECT_FALSE(t.addCategory(duplicate));
    EXPECT_EQ(t.category(root)->name(), u"root");
    EXPECT_EQ(t.category(CategoryId::create()), nullptr);

    // A category under an entity is no root, although it has no parent category.
    ASSERT_EQ(t.rootCategories().size(), 1u);
    EXPECT_EQ(t.rootCategories().front()->id(), root);
    ASSERT_EQ(t.childCategories(root).size(), 1u);
    EXPECT_EQ(t.childCategories(root).front()->id(), child);

    // Asking for the children of the null id goes by the parent category alone, so it also returns
    // the category under the entity. Code that wants top-level categories needs rootCategories.
    // The set leaves the order open.
    std::set<CategoryId> parentless;
    for (const Category *c : t.childCategories(CategoryId()))
        parentless.insert(c->id());
    EXPECT_EQ(parentless, (std::set<CategoryId> { root, hung }));

    std::vector<CategoryId> ids = t.categoryIds();
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(Taxonomy, EffectiveFieldsAndDefiners)
{
    Taxonomy t;
    const CategoryId root = add(t, "root", {}, { "a", "b" });
    Category child(CategoryId::create(), QStringLiteral("child"));
    child.setParentId(root);
    // Redefines a field of the parent. In the effective list it keeps the parent's place between
    // "a" and "c" but shows the child's label.
    child.setField(Field(QStringLiteral("b"), QStringLiteral("child b"), FieldType::number));
    child.setField(textField("c"));
    const CategoryId childId = child.id();
    t.addCategory(child);

    const std::vector<Field> fields = t.effectiveFields(childId);
    EXPECT_EQ(keysOf(fields), keys({ "a", "b", "c" }));
    EXPECT_EQ(fields[1].label(), u"child b");
    // The definers are listed from the root down, so the last one is the definition that takes
    // effect.
    EXPECT_EQ(t.categoriesDefiningField(childId, u"b"), (std::vector<CategoryId> { root, childId }));
    EXPECT_EQ(t.categoriesDefiningField(childId, u"a"), std::vector<CategoryId> { root });
    EXPECT_TRUE(t.effectiveFields(CategoryId::create()).empty());
}

TEST(Taxonomy, AncestorChainSurvivesLoops)
{
    Taxonomy t;
    const CategoryId a = add(t, "A");
    const CategoryId b = add(t, "B", a);
    // Set on the category itself because reparentCategory would refuse it.
    t.category(a)->setParentId(b); // a loop the model refuses to build, but files can hold
    const auto chain = t.ancestorChain(a);
    // From A the walk meets B and then A again, where it has to stop. The chain runs from the top
    // down and ends with the category asked for, hence B, A.
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->id(), b);
    EXPECT_EQ(chain[1]->id(), a);
    EXPECT_TRUE(t.isAncestor(b, a));
    EXPECT_FALSE(t.isAncestor(CategoryId::create(), a)); // terminates
    EXPECT_TRUE(t.ancestorChain(CategoryId::create()).empty());
}

// Each row tries one forbidden move and expects the reason as well as an untouched tree.
TEST(Taxonomy, ReparentRefusalsChangeNothing)
{
    struct Case
    {
        const char *name;
        int moved; // index into ids, -1 for an unknown id
        int parent; // index into ids, -1 for an unknown id
        const char *message;
    };
    // ids: 0 root, 1 child of root, 2 grandchild, 3 another root
    const Case cases[] = {
        { "under itself", 0, 0, "Reparenting there would create a cycle." },
        { "under its child", 0, 1, "Reparenting there would create a cycle." },
        { "under its grandchild", 0, 2, "Reparenting there would create a cycle." },
        { "middle under its child", 1, 2, "Reparenting there would create a cycle." },
        { "unknown category", -1, 3, "Cannot reparent an unknown category." },
        { "unknown parent", 0, -1, "Cannot reparent under an unknown category." },
    };
    for (const Case &c : cases) {
        // Built anew for each row, so that a move wrongly carried out cannot affect the rows after
        // it.
        Taxonomy t;
        std::vector<CategoryId> ids;
        ids.push_back(add(t, "root"));
        ids.push_back(add(t, "child", ids[0]));
        ids.push_back(add(t, "grandchild", ids[1]));
        ids.push_back(add(t, "other"));
        const auto before = snapshot(t);
        // An index of -1 becomes a fresh id that the taxonomy does not hold. The test for it comes
        // before the cast, which would turn -1 into a huge index.
        const CategoryId moved = c.moved < 0 ? CategoryId::create() : ids[static_cast<std::size_t>(c.moved)];
        const CategoryId parent = c.parent < 0 ? CategoryId::create() : ids[static_cast<std::size_t>(c.parent)];
        const auto result = t.reparentCategory(moved, parent);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.message(), QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(snapshot(t), before) << c.name;
    }
}

TEST(Taxonomy, ReparentMovesAndClearsEntityLink)
{
    Taxonomy t;
    const CategoryId a = add(t, "A");
    const CategoryId b = add(t, "B", a);
    const CategoryId other = add(t, "other");
    // This move also makes the next one possible: while B hangs under A, putting A under B would
    // close a loop.
    ASSERT_TRUE(t.reparentCategory(b, other).ok());
    EXPECT_EQ(t.category(b)->parentId(), other);
    // Moving a parent under a sibling subtree is fine.
    ASSERT_TRUE(t.reparentCategory(a, b).ok());
    EXPECT_EQ(t.category(a)->parentId(), b);

    Category hung(CategoryId::create(), QStringLiteral("hung"));
    hung.setParentEntityId(ContentId::create());
    hung.setInheritedKeys({ QStringLiteral("x") });
    const CategoryId hungId = hung.id();
    t.addCategory(hung);
    // A null parent is a valid target and not an unknown category: it makes the category top-level
    // and clears the entity link and the inherited keys.
    ASSERT_TRUE(t.reparentCategory(hungId, CategoryId()).ok());
    EXPECT_TRUE(t.category(hungId)->isTopLevel());
    EXPECT_TRUE(t.category(hungId)->inheritedKeys().empty());
}

// The children take over the parent of the removed category, whichever kind it is: c1 and c2 then
// hang under the entity, and c3, whose parent had none, becomes top-level.
TEST(Taxonomy, RemoveMovesChildrenUp)
{
    Taxonomy t;
    const ContentId entity = ContentId::create();
    Category underEntity(CategoryId::create(), QStringLiteral("under entity"));
    underEntity.setParentEntityId(entity);
    const CategoryId hung = underEntity.id();
    t.addCategory(underEntity);
    const CategoryId c1 = add(t, "c1", hung);
    const CategoryId c2 = add(t, "c2", hung);
    const CategoryId top = add(t, "top");
    const CategoryId c3 = add(t, "c3", top);

    EXPECT_TRUE(t.removeCategory(hung));
    for (CategoryId child : { c1, c2 }) {
        EXPECT_EQ(t.category(child)->parentEntityId(), entity);
        EXPECT_TRUE(t.category(child)->parentId().isNull());
    }
    EXPECT_TRUE(t.removeCategory(top));
    EXPECT_TRUE(t.category(c3)->isTopLevel());
    // The category is already gone, so a second removal reports false.
    EXPECT_FALSE(t.removeCategory(top));
}

// The effective order is a, b, c, d, where root defines the first two and child the others. A
// neighbour counts only if the same category defines it, so there is none between "b" and "c" in
// either direction.
TEST(Taxonomy, AdjacentFieldKey)
{
    Taxonomy t;
    const CategoryId root = add(t, "root", {}, { "a", "b" });
    const CategoryId child = add(t, "child", root, { "c", "d" });
    struct Case
    {
        const char *name;
        const char *key;
        int step;
        const char *expected;
    };
    // An empty result means that there is no such neighbour; steps other than 1 and -1 give it as
    // well.
    const Case cases[] = {
        { "down within root group", "a", 1, "b" },
        { "up within own group", "d", -1, "c" },
        { "first field up", "a", -1, "" },
        { "last field down", "d", 1, "" },
        { "step of two", "a", 2, "" },
        { "step of zero", "a", 0, "" },
        { "inherited into own", "b", 1, "" },
        { "own into inherited", "c", -1, "" },
        { "unknown key", "z", 1, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.adjacentFieldKey(child, QString::fromLatin1(c.key), c.step), QString::fromLatin1(c.expected))
            << c.name;
}

// The result is an index into the fields of the category where the key originates, counted with
// the key taken out. For "d" at the end, the child's own list b, d, e shrinks to b, e, so the
// index is 2: the redefined "b" counts although its origin is root.
TEST(Taxonomy, FieldMoveIndex)
{
    Taxonomy t;
    const CategoryId root = add(t, "root", {}, { "a", "b", "c" });
    const CategoryId child = add(t, "child", root, { "b", "d", "e" }); // b redefined: originates in root
    const CategoryId lone = add(t, "lone", root, { "only" });
    struct Case
    {
        const char *name;
        CategoryId category;
        const char *key;
        // An empty key asks for the end of the group. A key from another origin gives no index,
        // since a field cannot leave the category that defines it.
        const char *before;
        std::optional<int> expected;
    };
    const Case cases[] = {
        { "own group end, key first", child, "d", "", 2 },
        { "own group end, key last", child, "e", "", 2 },
        { "only own field to end", lone, "only", "", 0 },
        { "before later field", root, "a", "c", 1 },
        { "before earlier field", root, "c", "a", 0 },
        { "before field of another origin", child, "d", "a", std::nullopt },
        { "redefined key moves in its origin", child, "b", "a", 0 },
        { "unknown key", child, "z", "", std::nullopt },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(t.fieldMoveIndex(c.category, QString::fromLatin1(c.key), QString::fromLatin1(c.before)), c.expected)
            << c.name;
    }

    // The index is the one moveField needs to land the field before the key.
    Category copy = *t.category(root);
    // Without "a" the list is b, c, and "c" stands at 1, so inserting there gives b, a, c.
    // Counting with "a" still in place would give 2 and put it behind "c".
    copy.moveField(u"a", *t.fieldMoveIndex(root, u"a", u"c"));
    EXPECT_EQ(keysOf(copy.fields()), keys({ "b", "a", "c" }));
}
