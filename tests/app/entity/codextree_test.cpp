/*
 * Checks the tree model that shows a project's categories and entities as one nested tree: the
 * shape it gives a project, the drops it takes or refuses, and the signals it sends while commands
 * run. Projects are built in code from small numbers that become fixed ids, and trees are compared
 * as indented text, so expected values can be written by hand. Drops leave the project as it is:
 * the model asks for a move or a new order by signal, and the tests record those requests. The
 * event tests instead connect the model to a workspace, push commands on its undo stack, and
 * compare both the signals and the resulting tree, in several tests with a second model built from
 * scratch. Tests that build a model call ensureApplication first.
 */
#include "app/entity/codextree.h"

#include "app/workspace/workspace.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/taxonomy/taxonomycommands.h"
#include "support/appfixture.h"
#include "support/modelsignals.h"
#include "support/savedworkspace.h"

#include <QtCore/QMimeData>
#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace iw::app::entity;
using iw::core::entity::Entity;
using iw::core::project::Project;
using iw::core::taxonomy::Category;

namespace {

// The number is padded with zeros to twelve decimal digits, so 7 ends in 000000000007. The same
// number gives the same id each time, which lets a test name an entity before or without creating
// it.
ContentId treeEntityId(int n)
{
    return ContentId::fromString(QStringLiteral("40000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The first group differs from the one in treeEntityId, so category 1 and entity 1 have different
// ids although tests number both from 1.
CategoryId treeCategoryId(int n)
{
    return CategoryId::fromString(QStringLiteral("41000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Builds a codex in code: categories and entities numbered by the caller.
struct TreeCodex
{
    // Models are handed a pointer to this project, so the tests declare the codex before the model
    // and it is destroyed after it.
    Project project;

    // A parent of 0 leaves the category at the top level. The parent is stored as an id and not
    // looked up, so cases can name a parent that is added later, or not at all, and can close a
    // loop of parents.
    Category &category(int n, const QString &name, int parent = 0, int sortIndex = 0)
    {
        Category category(treeCategoryId(n), name);
        if (parent)
            category.setParentId(treeCategoryId(parent));
        category.setSortIndex(sortIndex);
        project.taxonomy().addCategory(std::move(category));
        // The local category has been moved from by now, so the stored one is looked up again by
        // id.
        return *project.taxonomy().category(treeCategoryId(n));
    }

    // A category of 0 becomes a null id, meaning uncategorized, and a sort index of 0 counts as
    // never ordered. The returned reference lets a case go on to set audiences on the stored
    // entity.
    Entity &entity(int n, const QString &name, int category = 0, int sortIndex = 0)
    {
        auto entity
            = std::make_unique<Entity>(treeEntityId(n), category ? treeCategoryId(category) : CategoryId(), name);
        entity->setSortIndex(sortIndex);
        // The project takes ownership. The cast relies on addObject handing back the object just
        // given to it, which is known here to be an Entity.
        return *static_cast<Entity *>(project.addObject(std::move(entity)));
    }

    // The category must already exist, because the look-up result is used without a check. The
    // entity need not: only its id is stored, and one case hangs a category under entity 99, which
    // is not there.
    void hang(int category, int entity)
    {
        project.taxonomy().category(treeCategoryId(category))->setParentEntityId(treeEntityId(entity));
    }
};

// The tree as indented lines, categories marked with a slash.
QStringList treeLines(const CodexTreeModel &model, const QModelIndex &parent = {}, int depth = 0)
{
    QStringList lines;
    // Walking every row makes the model fill in and order the whole tree. A test about rows that
    // were not asked for yet must therefore not call this on its model first.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // An entity row answers with a null category id, so this alone tells the two kinds of node
        // apart.
        const bool isCategory = !model.categoryIdAt(index).isNull();
        // Each level adds two spaces, so a category Heroes one level down reads as two spaces
        // followed by "Heroes/".
        lines << QString(depth * 2, u' ') + model.data(index).toString() + (isCategory ? u"/"_qs : QString());
        // Children are listed right after their parent, so the flat list still shows the nesting.
        lines << treeLines(model, index, depth + 1);
    }
    return lines;
}

// The text is "entity:" or "category:" followed by an id, stored as UTF-8 under the model's own
// type. The caller keeps ownership, since the drop methods are given only a plain pointer.
std::unique_ptr<QMimeData> treePayload(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(codexNodeMimeType(), text.toUtf8());
    return data;
}

} // namespace

// Each case builds a small codex, states the full tree it must give, and so checks order, nesting
// and the fallback places of nodes whose parent cannot be reached.
TEST(CodexTree, OrdersAndPlacesNodes)
{
    iw::test::ensureApplication();
    // Sorting by name follows the locale the test sets, not code units.
    const iw::test::DefaultLocale locale;
    struct TreeShapeCase
    {
        const char *name;
        std::function<void(TreeCodex &)> build;
        QStringList lines;
        // An empty audience filters nothing out, which is what nearly every case uses.
        QString audience;
    };
    const TreeShapeCase cases[] = {
        { "categories before entities, each by locale-aware name",
            [](TreeCodex &c) {
                // By code units "Banana" would come before "apple", and "Émile" after "zed". The
                // expected order can only come from comparing by locale, done separately for
                // categories and for entities.
                c.category(1, u"Banana"_qs);
                c.category(2, u"apple"_qs);
                c.entity(1, u"zed"_qs);
                c.entity(2, u"Émile"_qs);
                c.entity(3, u"adam"_qs);
            },
            { u"apple/"_qs, u"Banana/"_qs, u"adam"_qs, u"Émile"_qs, u"zed"_qs }, {} },
        { "ordered before never-ordered, negative first, category before entity on a tie",
            [](TreeCodex &c) {
                // Sort index 0 ranks behind every set index, even behind a larger one. The order
                // is -1 (c minus), 1 (One, then a one, as the category wins the tie), 2 (Two), and
                // then the two zeros, again with the category first.
                c.category(1, u"Never"_qs);
                c.category(2, u"Two"_qs, 0, 2);
                c.category(3, u"One"_qs, 0, 1);
                c.entity(1, u"a one"_qs, 0, 1);
                c.entity(2, u"b never"_qs);
                c.entity(3, u"c minus"_qs, 0, -1);
            },
            { u"c minus"_qs, u"One/"_qs, u"a one"_qs, u"Two/"_qs, u"Never/"_qs, u"b never"_qs }, {} },
        { "entities sit in their categories, nested categories first",
            [](TreeCodex &c) {
                // Heroes comes before Bob inside People, although "Bob" is the smaller name: the
                // rule of categories first holds at each level, not just at the top.
                c.category(1, u"People"_qs);
                c.category(2, u"Heroes"_qs, 1);
                c.entity(1, u"Bob"_qs, 1);
                c.entity(2, u"Alice"_qs, 2);
            },
            { u"People/"_qs, u"  Heroes/"_qs, u"    Alice"_qs, u"  Bob"_qs }, {} },
        { "a category hung under an entity is that entity's child",
            [](TreeCodex &c) {
                c.category(1, u"People"_qs);
                c.entity(1, u"Bob"_qs, 1);
                c.category(2, u"Gear"_qs);
                // Gear has no parent category and would stand at the top level. Hanging it under
                // Bob takes it from there, so it is listed once only.
                c.hang(2, 1);
                c.entity(2, u"Sword"_qs, 2);
            },
            { u"People/"_qs, u"  Bob"_qs, u"    Gear/"_qs, u"      Sword"_qs }, {} },
        { "an entity hidden by the audience hides what hangs below it",
            [](TreeCodex &c) {
                // Only Secret is limited to an audience. Gear, Pockets and Sword carry no limit of
                // their own, yet they must vanish with it and not surface at the top level like
                // nodes whose parent does not exist.
                c.entity(1, u"Secret"_qs).setAudiences({ u"gm"_qs });
                c.entity(3, u"Open"_qs);
                c.category(2, u"Gear"_qs);
                c.hang(2, 1);
                c.category(3, u"Pockets"_qs, 2);
                c.entity(2, u"Sword"_qs, 3);
            },
            { u"Open"_qs }, u"players"_qs },
        { "a category with an unknown parent shows at the top with all below it",
            [](TreeCodex &c) {
                // Category 99 is not added, so Lost has no parent to sit under. Only Lost is
                // lifted to the top; Inner and Kept keep their places below it.
                c.category(1, u"Lost"_qs, 99);
                c.category(2, u"Inner"_qs, 1);
                c.entity(1, u"Kept"_qs, 2);
            },
            { u"Lost/"_qs, u"  Inner/"_qs, u"    Kept"_qs }, {} },
        { "a category hung under a missing entity shows at the top",
            [](TreeCodex &c) {
                c.category(1, u"Orphan"_qs);
                // The link to an entity that does not exist gets the same treatment as an unknown
                // parent category, so the node stays reachable.
                c.hang(1, 99);
            },
            { u"Orphan/"_qs }, {} },
        { "categories on a loop of parents show at the top with what hangs below",
            [](TreeCodex &c) {
                // Categories 1 and 2 name each other as parent, so neither can be reached from the
                // top. Both are lifted there, while Tail, which hangs from the loop but is not
                // part of it, stays under Ring B.
                c.category(1, u"Ring A"_qs, 2);
                c.category(2, u"Ring B"_qs, 1);
                c.category(3, u"Tail"_qs, 2);
                c.entity(1, u"Inside"_qs, 1);
            },
            { u"Ring A/"_qs, u"  Inside"_qs, u"Ring B/"_qs, u"  Tail/"_qs }, {} },
        { "an entity with an unknown category shows at the top",
            [](TreeCodex &c) {
                c.category(1, u"Known"_qs);
                // An unknown category has the same effect as none: Stray joins the top level,
                // where it still comes after the categories.
                c.entity(1, u"Stray"_qs, 99);
            },
            { u"Known/"_qs, u"Stray"_qs }, {} },
        { "an entity filed under a category hung from itself shows, and so does the category",
            [](TreeCodex &c) {
                // Here the loop runs through an entity: Self is filed under Kin, and Kin hangs
                // from Self. Both end up at the top level, and Cousin, which is outside the loop,
                // stays under Kin.
                c.category(1, u"Kin"_qs);
                c.entity(1, u"Self"_qs, 1);
                c.hang(1, 1);
                c.entity(2, u"Cousin"_qs, 1);
            },
            { u"Kin/"_qs, u"  Cousin"_qs, u"Self"_qs }, {} },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TreeCodex codex;
        row.build(codex);
        CodexTreeModel model;
        // The tester is attached while the model is still empty, so it also watches the changes
        // made by setProject and setAudience. In Fatal mode a broken model rule ends the test
        // program at once.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setProject(&codex.project);
        // The audience is set after the project, so this also checks that a tree already loaded is
        // filtered anew.
        model.setAudience(row.audience);
        EXPECT_EQ(treeLines(model), row.lines);
    }
}

// One project is read under two default locales that disagree about where "ä" belongs, which shows
// that the order does not come from a locale chosen by the model.
TEST(CodexTree, NameOrderFollowsTheDefaultLocale)
{
    iw::test::ensureApplication();
    TreeCodex codex;
    codex.entity(1, u"zebra"_qs);
    codex.entity(2, u"äpple"_qs);
    CodexTreeModel model;
    {
        const iw::test::DefaultLocale english;
        model.setProject(&codex.project);
        EXPECT_EQ(treeLines(model), (QStringList { u"äpple"_qs, u"zebra"_qs }));
    }
    {
        // Swedish sorts "ä" after "z".
        const iw::test::DefaultLocale swedish(QLocale(QLocale::Swedish, QLocale::Sweden));
        // The rows were already put in order under the first locale. Reloading makes the model
        // order them again under the one now in force.
        model.reload();
        EXPECT_EQ(treeLines(model), (QStringList { u"zebra"_qs, u"äpple"_qs }));
    }
}

// Takes one model through loading, filtering, reloading and clearing with the tester attached,
// then checks look-ups by id and the way back up to the parents.
TEST(CodexTree, PassesTheModelTesterThroughReloadsAndAudiences)
{
    iw::test::ensureApplication();
    TreeCodex codex;
    codex.category(1, u"People"_qs);
    codex.category(2, u"Heroes"_qs, 1, 1);
    // Restricting Bob means the players' view also loses Gear and Sword, so the two audience
    // changes below take out a nested branch and bring it back.
    codex.entity(1, u"Bob"_qs, 1).setAudiences({ u"gm"_qs });
    codex.category(3, u"Gear"_qs);
    codex.hang(3, 1);
    codex.entity(2, u"Sword"_qs, 3);
    codex.entity(3, u"Alice"_qs, 2);
    CodexTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setProject(&codex.project);
    model.setAudience(u"players"_qs);
    model.setAudience(QString());
    // This model is given no events to follow, so the entity added here is picked up through the
    // explicit reload that follows.
    codex.entity(4, u"Zoe"_qs);
    model.reload();
    // The two rows are People and Zoe. Gear is not counted, because it hangs under Bob.
    EXPECT_EQ(model.rowCount(), 2);
    // The parents are followed from Sword to Gear and on to Bob, crossing from entity to category
    // and back to entity.
    const QModelIndex sword = model.indexForEntity(treeEntityId(2));
    ASSERT_TRUE(sword.isValid());
    EXPECT_EQ(model.data(sword.parent()).toString(), u"Gear"_qs);
    EXPECT_EQ(model.entityIdAt(sword.parent().parent()), treeEntityId(1));
    EXPECT_EQ(model.categoryIdAt(sword.parent()), treeCategoryId(3));
    EXPECT_TRUE(model.categoryIdAt(sword).isNull());
    // Neither a null id nor an id that is not in the tree may match a row; both give an invalid
    // index.
    EXPECT_FALSE(model.indexForEntity(ContentId()).isValid());
    EXPECT_FALSE(model.indexForCategory(treeCategoryId(42)).isValid());
    // Roles that the model has no value for give an invalid variant, not an empty text.
    EXPECT_FALSE(model.data(sword, Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(sword, Qt::ToolTipRole).isValid());
    // A null project is allowed and empties the model.
    model.setProject(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

// Covers a model that has no project: it must answer each question without one, and refuse even a
// well-formed payload.
TEST(CodexTree, EmptyModelRefusesDropsButTakesThemOnTheEmptyArea)
{
    iw::test::ensureApplication();
    CodexTreeModel model;
    EXPECT_EQ(model.rowCount(), 0);
    // The invalid index stands for the empty area of a view. It must accept drops, because that is
    // the way to move a node to the top level.
    EXPECT_EQ(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.supportedDropActions(), Qt::MoveAction);
    // The type is written out here, while the other tests get it from codexNodeMimeType, so a
    // change of the text itself shows up in this check.
    EXPECT_EQ(model.mimeTypes(), QStringList { u"application/x-inkwarden-codex-node"_qs });
    const auto data = treePayload(u"entity:"_qs + treeEntityId(1).toString());
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, {}));
}

namespace {

// People (1) > Heroes (2) > Alice (1); Bob (2) in People; Gear (3) hangs from
// Bob and holds Carl (3); Places (4) at the top; Zed (4) uncategorized.
class CodexTreeDropTest : public ::testing::Test
{
protected:
    // Each test starts from this tree with both request signals recorded. Nothing carries a
    // request out, so the tree stays as described above through a whole table of cases.
    CodexTreeDropTest()
    {
        iw::test::ensureApplication();
        codex.category(1, u"People"_qs);
        codex.category(2, u"Heroes"_qs, 1);
        codex.entity(1, u"Alice"_qs, 2);
        codex.entity(2, u"Bob"_qs, 1);
        codex.category(3, u"Gear"_qs);
        codex.hang(3, 2);
        codex.entity(3, u"Carl"_qs, 3);
        codex.category(4, u"Places"_qs);
        codex.entity(4, u"Zed"_qs);
        model.setProject(&codex.project);
        // The model is also the context object, so the connection ends with the model.
        QObject::connect(&model, &CodexTreeModel::moveRequested, &model,
            [this](ContentId e, CategoryId c, CategoryId pc, ContentId pe) {
                moves.push_back({ e, c, pc, pe });
            });
        QObject::connect(&model, &CodexTreeModel::orderRequested, &model,
            [this](const std::vector<CodexOrderEntry> &order) { orders.push_back(order); });
    }

    // The first two ids name what is moved, and one of them is null. The last two name the new
    // parent; if both are null, the node goes to the top level.
    struct TreeMove
    {
        ContentId entity;
        CategoryId category;
        CategoryId parentCategory;
        ContentId parentEntity;
        // Compares all four ids, which lets the tests compare whole lists of moves at once.
        friend bool operator==(const TreeMove &, const TreeMove &) = default;
    };

    TreeCodex codex;
    CodexTreeModel model;
    std::vector<TreeMove> moves;
    // One entry for each orderRequested signal, holding the complete sibling list it carried.
    std::vector<std::vector<CodexOrderEntry>> orders;
};

} // namespace

// Drops land on a node, not between rows, which Qt expresses with row and column -1. For each
// case, canDropMimeData and dropMimeData must agree: an accepted drop gives exactly one move
// request, a refused one gives none.
TEST_F(CodexTreeDropTest, MovesFollowTheDropRules)
{
    const ContentId none;
    const CategoryId noCategory;
    struct TreeDropCase
    {
        const char *name;
        QString payload;
        std::function<QModelIndex()> target; // where it is dropped, row -1
        std::optional<TreeMove> move; // none: refused
    };
    // These return functions, so the index is looked up when the case runs and not while the table
    // is being built.
    auto entityAt = [this](int n) { return [this, n] { return model.indexForEntity(treeEntityId(n)); }; };
    auto categoryAt = [this](int n) { return [this, n] { return model.indexForCategory(treeCategoryId(n)); }; };
    auto emptyArea = [] { return QModelIndex(); };
    const QString alice = u"entity:"_qs + treeEntityId(1).toString();
    const QString people = u"category:"_qs + treeCategoryId(1).toString();
    // Entities can be filed in categories but not under other entities, so Alice onto Bob is
    // refused. People holds Bob and Bob holds Gear, so moving People onto either would close a
    // loop. Places onto Zed is fine, since Zed lies outside Places. The last cases cover the
    // payload text: an id that parses but is unknown, a kind that is neither of the two, an id
    // that does not parse, and an id in braces.
    const TreeDropCase cases[] = {
        { "entity onto entity", alice, entityAt(2), std::nullopt },
        { "entity onto the empty area clears its category", alice, emptyArea,
            TreeMove { treeEntityId(1), noCategory, noCategory, none } },
        { "entity onto a category", alice, categoryAt(4),
            TreeMove { treeEntityId(1), noCategory, treeCategoryId(4), none } },
        { "category onto itself", people, categoryAt(1), std::nullopt },
        { "category onto its descendant", people, categoryAt(2), std::nullopt },
        { "category onto an entity in its own subtree", people, entityAt(2), std::nullopt },
        { "category onto a category hung from an entity in its subtree", people, categoryAt(3), std::nullopt },
        { "category onto the empty area", u"category:"_qs + treeCategoryId(2).toString(), emptyArea,
            TreeMove { none, treeCategoryId(2), noCategory, none } },
        { "category onto another category", u"category:"_qs + treeCategoryId(2).toString(), categoryAt(4),
            TreeMove { none, treeCategoryId(2), treeCategoryId(4), none } },
        { "category onto an uncategorized entity", u"category:"_qs + treeCategoryId(4).toString(), entityAt(4),
            TreeMove { none, treeCategoryId(4), noCategory, treeEntityId(4) } },
        { "unknown category", u"category:"_qs + treeCategoryId(77).toString(), emptyArea, std::nullopt },
        { "payload naming no node", u"document:"_qs + treeEntityId(1).toString(), emptyArea, std::nullopt },
        { "payload with a broken id", u"entity:not-a-uuid"_qs, emptyArea, std::nullopt },
        { "braces are accepted", u"entity:{"_qs + treeEntityId(4).toString() + u"}"_qs, categoryAt(4),
            TreeMove { treeEntityId(4), noCategory, treeCategoryId(4), none } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The list is shared by all cases, so requests left from the case before must be dropped
        // first.
        moves.clear();
        const auto data = treePayload(row.payload);
        const QModelIndex target = row.target();
        EXPECT_EQ(model.canDropMimeData(data.get(), Qt::MoveAction, -1, -1, target), row.move.has_value());
        // The result is false even for an accepted drop, because the change is made through the
        // signal. With true, a Qt view could take the move as done and try to remove the dragged
        // rows itself.
        EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, target));
        if (row.move)
            EXPECT_EQ(moves, std::vector<TreeMove> { *row.move });
        else
            EXPECT_TRUE(moves.empty());
    }
    // Dropping onto a node asks for a new parent only, never for a new order.
    EXPECT_TRUE(orders.empty());
    auto wrongType = std::make_unique<QMimeData>();
    // The text is a valid payload, but it is stored as plain text. The type decides, so the drop
    // is refused.
    wrongType->setText(alice);
    EXPECT_FALSE(model.canDropMimeData(wrongType.get(), Qt::MoveAction, -1, -1, {}));
    EXPECT_FALSE(model.canDropMimeData(nullptr, Qt::MoveAction, -1, -1, {}));
}

// A row of 0 or more means a drop between items. This is accepted only under the parent the
// dragged node already has, and it leads to an order request in place of a move.
TEST_F(CodexTreeDropTest, ReordersOnlyAmongOwnSiblings)
{
    // Top level: People, Places, Zed. Dropping between items under another
    // parent is refused.
    const auto zed = treePayload(u"entity:"_qs + treeEntityId(4).toString());
    const QModelIndex people = model.indexForCategory(treeCategoryId(1));
    EXPECT_FALSE(model.canDropMimeData(zed.get(), Qt::MoveAction, 0, 0, people));
    EXPECT_FALSE(model.dropMimeData(zed.get(), Qt::MoveAction, 0, 0, people));
    EXPECT_TRUE(orders.empty());

    ASSERT_TRUE(model.canDropMimeData(zed.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_FALSE(model.dropMimeData(zed.get(), Qt::MoveAction, 0, 0, {}));
    // The request lists all siblings, not just the one that moved, with numbers from 1 up.
    // Starting at 0 would not do, since a sort index of 0 counts as never ordered.
    const std::vector<CodexOrderEntry> expected {
        { treeEntityId(4), CategoryId(), 1 },
        { ContentId(), treeCategoryId(1), 2 },
        { ContentId(), treeCategoryId(4), 3 },
    };
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.front(), expected);
    // The parent stays the same, so no move may be asked for along with the order.
    EXPECT_TRUE(moves.empty());
}

// Calls buildOrderEntries directly to check how the target row is read, with the invalid index as
// the parent of the top-level siblings.
TEST_F(CodexTreeDropTest, NewSiblingOrderPutsTheItemBeforeTheRow)
{
    // Siblings X = People, Y = Places, Z = Zed at the top level.
    const ContentId zed = treeEntityId(4);
    const CategoryId people = treeCategoryId(1);
    const CategoryId places = treeCategoryId(4);
    struct TreeOrderCase
    {
        const char *name;
        ContentId entity;
        CategoryId category;
        // Counted in the list as it stands before the item is taken out.
        int row;
        std::vector<CodexOrderEntry> order;
    };
    // Moving People from row 0 to row 2 puts it before Zed, the item now at row 2. Taking People
    // out first shifts that place to 1, giving Places, People, Zed. Row 9 is beyond the three
    // siblings and means the end. Dropping Places on its own row still gives the full numbered
    // list in the old order. Alice is not a top-level sibling, so the result is an empty list.
    const TreeOrderCase cases[] = {
        { "first to row 2", {}, people, 2, { { {}, places, 1 }, { {}, people, 2 }, { zed, {}, 3 } } },
        { "last to row 0", zed, {}, 0, { { zed, {}, 1 }, { {}, people, 2 }, { {}, places, 3 } } },
        { "past the end goes last", {}, people, 9, { { {}, places, 1 }, { zed, {}, 2 }, { {}, people, 3 } } },
        { "onto its own row changes nothing", {}, places, 1, { { {}, people, 1 }, { {}, places, 2 }, { zed, {}, 3 } } },
        { "not among the siblings", treeEntityId(1), {}, 0, {} },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(model.buildOrderEntries({}, row.entity, row.category, row.row), row.order);
    }
}

// With several nodes selected, only the first index given is written to the payload, so swapping
// the two changes its kind.
TEST_F(CodexTreeDropTest, PayloadIsTheFirstNodeOnly)
{
    const QModelIndex bob = model.indexForEntity(treeEntityId(2));
    const QModelIndex people = model.indexForCategory(treeCategoryId(1));
    // Qt passes ownership of the returned data to the caller, hence the smart pointer.
    std::unique_ptr<QMimeData> entityData(model.mimeData({ bob, people }));
    ASSERT_NE(entityData, nullptr);
    EXPECT_EQ(entityData->formats(), QStringList { codexNodeMimeType() });
    EXPECT_EQ(entityData->data(codexNodeMimeType()), (u"entity:"_qs + treeEntityId(2).toString()).toUtf8());
    // "entity:" has 7 characters and an id without braces has 36, which makes 43.
    EXPECT_EQ(entityData->data(codexNodeMimeType()).size(), 43);
    std::unique_ptr<QMimeData> categoryData(model.mimeData({ people, bob }));
    // "category:" is two characters longer than "entity:", which makes 45.
    EXPECT_EQ(categoryData->data(codexNodeMimeType()).size(), 45);
    // Reads the payload back with the decoder: the id of the named kind is filled in, and the
    // other one stays null.
    const CodexNodeId decoded = decodeNodeId(QString::fromUtf8(categoryData->data(codexNodeMimeType())));
    EXPECT_EQ(decoded.categoryId, treeCategoryId(1));
    EXPECT_TRUE(decoded.entityId.isNull());
    // With no index, or only an invalid one, there is nothing to drag and the result is null.
    EXPECT_EQ(model.mimeData({}), nullptr);
    EXPECT_EQ(model.mimeData({ QModelIndex() }), nullptr);
    EXPECT_TRUE(model.flags(bob).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_TRUE(model.flags(bob).testFlag(Qt::ItemIsDropEnabled));
}

// Tests the move check on its own, without a model. Categories 1 to 3 form one chain that passes
// through an entity: People holds Heroes, Heroes holds Bob, and Gear hangs from Bob. Places stands
// apart.
TEST(CodexTree, CategoryMoveChecks)
{
    TreeCodex c;
    c.category(1, u"People"_qs);
    c.category(2, u"Heroes"_qs, 1);
    c.entity(1, u"Bob"_qs, 2);
    c.category(3, u"Gear"_qs);
    c.hang(3, 1);
    c.category(4, u"Places"_qs);
    struct TreeCheckCase
    {
        const char *name;
        int category;
        // Holds a category id and an entity id, in that order. Both null means the top level.
        CategoryParent target;
        CategoryMoveCheck expected;
    };
    // A move is a cycle if the way up from the target reaches the moved category. For People onto
    // Gear the way up is Gear, Bob, Heroes, People, so it is refused although Gear has no parent
    // category. Unknown ids are reported by kind: a category that does not exist, whether moved or
    // aimed at, gives UnknownCategory, and an entity gives UnknownEntity.
    const TreeCheckCase cases[] = {
        { "unknown category", 9, {}, CategoryMoveCheck::UnknownCategory },
        { "to the top level", 2, {}, CategoryMoveCheck::Ok },
        { "unknown entity", 4, { {}, treeEntityId(9) }, CategoryMoveCheck::UnknownEntity },
        { "entity that inherits from it", 1, { {}, treeEntityId(1) }, CategoryMoveCheck::Cycle },
        { "entity wins over a category", 4, { treeCategoryId(1), treeEntityId(1) }, CategoryMoveCheck::Ok },
        { "onto itself", 1, { treeCategoryId(1), {} }, CategoryMoveCheck::Cycle },
        { "onto a descendant", 1, { treeCategoryId(2), {} }, CategoryMoveCheck::Cycle },
        { "onto a category below it through an entity", 1, { treeCategoryId(3), {} }, CategoryMoveCheck::Cycle },
        { "onto an unknown category", 4, { treeCategoryId(9), {} }, CategoryMoveCheck::UnknownCategory },
        { "onto another category", 4, { treeCategoryId(2), {} }, CategoryMoveCheck::Ok },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(checkCategoryMove(c.project, treeCategoryId(row.category), row.target), row.expected);
    }
    // This follows parent categories only. A category counts as within itself, but Gear is not
    // within People, since that link runs through Bob; checkCategoryMove does see that link. An
    // unknown category is not even within itself.
    EXPECT_TRUE(isCategoryWithin(c.project.taxonomy(), treeCategoryId(2), treeCategoryId(1)));
    EXPECT_TRUE(isCategoryWithin(c.project.taxonomy(), treeCategoryId(2), treeCategoryId(2)));
    EXPECT_FALSE(isCategoryWithin(c.project.taxonomy(), treeCategoryId(3), treeCategoryId(1)));
    EXPECT_FALSE(isCategoryWithin(c.project.taxonomy(), treeCategoryId(9), treeCategoryId(9)));
}

// Following the project events, the codex changes row by row with each step
// through the stack (categories included), and is reset when the project is
// replaced.
TEST(CodexTreeModelEvents, FollowsStepsUndoAndReload)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    const iw::test::DefaultLocale locale;
    const CategoryId people = treeCategoryId(1), places = treeCategoryId(2);
    const ContentId ada = treeEntityId(1), cy = treeEntityId(2), bo = treeEntityId(3);
    // This is also the state on disk. The commands pushed below are not saved, which is why the
    // reload in the last step brings these names back.
    iw::test::SavedWorkspace saved([&](Project &p) {
        p.taxonomy().addCategory(Category(people, u"People"_qs));
        p.taxonomy().addCategory(Category(places, u"Places"_qs));
        p.addObject(std::make_unique<Entity>(ada, people, u"Ada"_qs));
        p.addObject(std::make_unique<Entity>(cy, people, u"Cy"_qs));
    });
    iw::app::workspace::Workspace &workspace = *saved.workspace;
    Project &project = workspace.project();
    iw::core::undo::UndoStack &stack = workspace.undoStack();
    CodexTreeModel model;
    // No setProject call is needed here: the events lead the model to the workspace's project.
    model.setEvents(&workspace.events());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Entities are looked up by id at each use, because removals and the reload can make an
    // earlier pointer useless.
    const auto entity = [&](ContentId id) { return project.objectAs<Entity>(id); };

    // Each step gives a name, an action, the tree expected afterwards and the signals expected
    // from it. The last argument reads the tree as one line, with rows joined by a bar. Steps
    // build on each other: Cy can be refiled alone in Places, and Bo removed, only because the
    // earlier steps left them there.
    iw::test::runFollowSteps(model,
        {
            { "a new entity",
                [&] {
                    stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
                        &project, std::make_unique<Entity>(bo, people, u"Bo"_qs)));
                },
                u"People/|  Ada|  Bo|  Cy|Places/"_qs, u"inserted 1"_qs },
            { "a rename that reorders",
                [&] { stack.push(std::make_unique<iw::core::entity::SetEntityNameCommand>(entity(ada), u"Dee"_qs)); },
                u"People/|  Bo|  Cy|  Dee|Places/"_qs, u"moved 1, data"_qs },
            { "its undo", [&] { stack.undo(); }, u"People/|  Ada|  Bo|  Cy|Places/"_qs, u"moved 1, data"_qs },
            { "a category renamed",
                [&] {
                    stack.push(std::make_unique<iw::core::taxonomy::RenameCategoryCommand>(
                        &project.taxonomy(), people, u"Folk"_qs));
                },
                u"Folk/|  Ada|  Bo|  Cy|Places/"_qs, u"data"_qs },
            { "an entity filed elsewhere",
                [&] { stack.push(std::make_unique<iw::core::entity::SetEntityCategoryCommand>(entity(cy), places)); },
                u"Folk/|  Ada|  Bo|Places/|  Cy"_qs, u"moved 1"_qs },
            { "a removal", [&] { stack.push(std::make_unique<iw::core::content::RemoveObjectCommand>(&project, bo)); },
                u"Folk/|  Ada|Places/|  Cy"_qs, u"removed 1"_qs },
            { "a refused category",
                [&] {
                    // Places already has this id, so the taxonomy does not take the new category.
                    // The step checks that a command without effect gives no signal and leaves the
                    // name alone.
                    stack.push(std::make_unique<iw::core::taxonomy::AddCategoryCommand>(
                        &project.taxonomy(), Category(places, u"Again"_qs)));
                },
                u"Folk/|  Ada|Places/|  Cy"_qs, u"nothing"_qs },
            { "a new category",
                [&] {
                    stack.push(std::make_unique<iw::core::taxonomy::AddCategoryCommand>(
                        &project.taxonomy(), Category(treeCategoryId(3), u"Things"_qs)));
                },
                u"Folk/|  Ada|Places/|  Cy|Things/"_qs, u"inserted 1"_qs },
            { "a reload after another program's save",
                [&] {
                    // The change starts from the saved file, so after the reload Folk is People
                    // again, Bo is gone and Cy is back in People under its new name. The whole
                    // project is replaced, so a single reset is expected in place of row changes.
                    saved.saveFromOutside([&](Project &other) { other.objectAs<Entity>(cy)->setName(u"Cyd"_qs); });
                    // ASSERT_TRUE leaves only this lambda when it fails, not the test around it.
                    ASSERT_TRUE(workspace.reloadFromDisk().ok());
                },
                u"People/|  Ada|  Cyd|Places/"_qs, u"reset 1"_qs },
        },
        [&] { return treeLines(model).join(u'|'); });
}

// A rename relabels one row and moves it to where a freshly built tree puts
// it, and its undo moves it back: one row move (none when it stays) and one
// data change, never a reset, and the index a view holds follows the row.
TEST(CodexTreeModelEvents, RenameMovesOneRowWhereAFreshTreePutsIt)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    const iw::test::DefaultLocale locale;
    const CategoryId people = treeCategoryId(1), places = treeCategoryId(2), gear = treeCategoryId(3);
    const ContentId ada = treeEntityId(1), bo = treeEntityId(2), cy = treeEntityId(3), dee = treeEntityId(4),
                    eve = treeEntityId(5), hub = treeEntityId(6), rome = treeEntityId(7), sword = treeEntityId(8),
                    lone = treeEntityId(9), mo = treeEntityId(10);
    iw::test::SavedWorkspace saved([&](Project &p) {
        p.taxonomy().addCategory(Category(people, u"People"_qs));
        p.taxonomy().addCategory(Category(places, u"Places"_qs));
        Category hung(gear, u"Gear"_qs);
        // The entity is added further down. Only its id is stored here, so the order does not
        // matter.
        hung.setParentEntityId(hub);
        p.taxonomy().addCategory(std::move(hung));
        p.addObject(std::make_unique<Entity>(ada, people, u"Ada"_qs));
        p.addObject(std::make_unique<Entity>(bo, people, u"Bo"_qs));
        p.addObject(std::make_unique<Entity>(cy, people, u"Cy"_qs));
        p.addObject(std::make_unique<Entity>(dee, people, u"Dee"_qs));
        auto ordered = std::make_unique<Entity>(eve, people, u"Eve"_qs);
        // Eve is the only entity with a set order, which keeps it ahead of its siblings whatever
        // its name. One case below relies on this.
        ordered->setSortIndex(1);
        p.addObject(std::move(ordered));
        p.addObject(std::make_unique<Entity>(hub, places, u"Hub"_qs));
        p.addObject(std::make_unique<Entity>(rome, places, u"Rome"_qs));
        p.addObject(std::make_unique<Entity>(sword, gear, u"Sword"_qs));
        p.addObject(std::make_unique<Entity>(lone, CategoryId(), u"Lone"_qs));
        p.addObject(std::make_unique<Entity>(mo, CategoryId(), u"Mo"_qs));
    });
    Project &project = saved.workspace->project();
    iw::core::undo::UndoStack &stack = saved.workspace->undoStack();
    CodexTreeModel model;
    model.setEvents(&saved.workspace->events());
    // Besides giving the text to compare with after each undo, this opens every category. Without
    // it a rename could be told as nothing, as happens below a category that no one has read.
    const QString before = treeLines(model).join(u'|');
    ASSERT_EQ(before, u"People/|  Eve|  Ada|  Bo|  Cy|  Dee|Places/|  Hub|    Gear/|      Sword|  Rome|Lone|Mo"_qs);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Recording starts here, after the load. Each take returns what was told since the one before,
    // so a command and its undo can be checked apart.
    iw::test::ModelSignals told(model);
    // Builds a second model from the project as it is now. It follows no events, so it shows where
    // a full build puts each row.
    const auto fresh = [&] {
        CodexTreeModel built;
        built.setProject(&project);
        return treeLines(built).join(u'|');
    };

    // Bo to Bob stays between Ada and Cy, so only its data changes; Bo to Cz passes Cy and moves
    // by one. Ada renamed to Cy ties with the real Cy and goes before it, as its id is the
    // smaller. An empty name sorts ahead of the other unordered ones. Mo to Aa passes Lone but not
    // the categories. Hub to Zen passes Rome and takes Gear and Sword along in the same single
    // move.
    const struct
    {
        const char *name;
        ContentId entity;
        QString newName;
        QString told;
    } cases[] = {
        { "the first to the last", ada, u"Zed"_qs, u"moved 1, data"_qs },
        { "the last to the first", dee, u"Abe"_qs, u"moved 1, data"_qs },
        { "to the same place", bo, u"Bob"_qs, u"data"_qs },
        { "across one sibling", bo, u"Cz"_qs, u"moved 1, data"_qs },
        { "to a sibling's name, placed by id", ada, u"Cy"_qs, u"moved 1, data"_qs },
        { "to an empty name", cy, QString(), u"moved 1, data"_qs },
        { "an ordered entity, which stays first", eve, u"Zoe"_qs, u"data"_qs },
        { "a category-less entity", lone, u"Zz"_qs, u"moved 1, data"_qs },
        { "a category-less entity, still after the categories", mo, u"Aa"_qs, u"moved 1, data"_qs },
        { "an entity a category hangs under, with it", hub, u"Zen"_qs, u"moved 1, data"_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A persistent index is kept up to date by the model's own move signals. Comparing it
        // below with a fresh look-up shows that the move was announced for the right rows.
        const QPersistentModelIndex held(model.indexForEntity(c.entity));
        const QString oldName = model.data(held).toString();
        stack.push(
            std::make_unique<iw::core::entity::SetEntityNameCommand>(project.objectAs<Entity>(c.entity), c.newName));
        EXPECT_EQ(told.take(), c.told);
        EXPECT_EQ(treeLines(model).join(u'|'), fresh());
        EXPECT_EQ(QModelIndex(held), model.indexForEntity(c.entity));
        EXPECT_EQ(model.data(held).toString(), c.newName);

        // The undo must give the same signals as the rename and bring back the starting tree, so
        // each case begins from the same state.
        stack.undo();
        EXPECT_EQ(told.take(), c.told);
        EXPECT_EQ(treeLines(model).join(u'|'), before);
        EXPECT_EQ(QModelIndex(held), model.indexForEntity(c.entity));
        EXPECT_EQ(model.data(held).toString(), oldName);
    }
}

// Categories are told coarsely, and also for categories read elsewhere and
// for field definitions; the tree changes exactly where a freshly built one
// differs, each step and its undo.
TEST(CodexTreeModelEvents, CategoryTellingChangesOnlyWhatAFreshTreeShowsOtherwise)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    const iw::test::DefaultLocale locale;
    const CategoryId people = treeCategoryId(1), places = treeCategoryId(2), gear = treeCategoryId(3);
    const ContentId ada = treeEntityId(1), rome = treeEntityId(2);
    iw::test::SavedWorkspace saved([&](Project &p) {
        p.taxonomy().addCategory(Category(people, u"People"_qs));
        p.taxonomy().addCategory(Category(places, u"Places"_qs));
        Category hung(gear, u"Gear"_qs);
        // Gives Gear an entity as parent, so that a later step can move it from there to a
        // category.
        hung.setParentEntityId(ada);
        p.taxonomy().addCategory(std::move(hung));
        p.addObject(std::make_unique<Entity>(ada, people, u"Ada"_qs));
        p.addObject(std::make_unique<Entity>(rome, places, u"Rome"_qs));
    });
    iw::core::taxonomy::Taxonomy &taxonomy = saved.workspace->project().taxonomy();
    iw::core::undo::UndoStack &stack = saved.workspace->undoStack();
    CodexTreeModel model;
    model.setEvents(&saved.workspace->events());
    const QString before = treeLines(model).join(u'|');
    ASSERT_EQ(before, u"People/|  Ada|    Gear/|Places/|  Rome"_qs);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    iw::test::ModelSignals told(model);
    const auto fresh = [&] {
        CodexTreeModel built;
        built.setProject(&saved.workspace->project());
        return treeLines(built).join(u'|');
    };

    const struct
    {
        const char *name;
        std::function<void()> act;
        QString told;
        QString toldOnUndo; // empty: nothing to undo
    } cases[] = {
        { "a category of another taxonomy",
            [&] {
                // This category is not added to the project, though its parent id names one that
                // is there. catchUp runs before the signals are read, so that events still waiting
                // would be counted as well.
                Category elsewhere(treeCategoryId(9), u"Elsewhere"_qs);
                elsewhere.setParentId(people);
                saved.workspace->events().catchUp();
            },
            u"nothing"_qs, QString() },
        { "a field defined",
            [&] {
                // A new field alters the category but nothing the tree displays, so neither this
                // step nor its undo may reach the view.
                stack.push(std::make_unique<iw::core::taxonomy::AddFieldCommand>(&taxonomy, people,
                    iw::core::taxonomy::Field(u"age"_qs, u"Age"_qs, iw::core::taxonomy::FieldType::number)));
            },
            u"nothing"_qs, u"nothing"_qs },
        { "a rename that reorders",
            [&] {
                // "Attics" sorts before "People", so Places moves to the first row together with
                // Rome, and the row is relabelled.
                stack.push(
                    std::make_unique<iw::core::taxonomy::RenameCategoryCommand>(&taxonomy, places, u"Attics"_qs));
            },
            u"moved 1, data"_qs, u"moved 1, data"_qs },
        { "a hung category moved to a category",
            [&] { stack.push(std::make_unique<iw::core::taxonomy::ReparentCategoryCommand>(&taxonomy, gear, places)); },
            u"moved 1"_qs, u"moved 1"_qs },
        { "a new category",
            [&] {
                stack.push(std::make_unique<iw::core::taxonomy::AddCategoryCommand>(
                    &taxonomy, Category(treeCategoryId(4), u"Things"_qs)));
            },
            u"inserted 1"_qs, u"removed 1"_qs },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(told.take(), c.told);
        EXPECT_EQ(treeLines(model).join(u'|'), fresh());
        // An empty text marks a step that pushed no command. That is not the same as "nothing",
        // which means that the step is undone and the undo must be silent too.
        if (!c.toldOnUndo.isEmpty()) {
            stack.undo();
            EXPECT_EQ(told.take(), c.toldOnUndo);
            EXPECT_EQ(treeLines(model).join(u'|'), before);
        }
    }
}

namespace {

// Where a view finds an entity: the labels and rows from the top level down.
QString entityPath(const CodexTreeModel &model, ContentId id)
{
    // For Sword in the test below, shown to everyone, the result is
    // "Places@1/Rome@1/Gear@0/Sword@0". An entity hidden from the audience has no valid index and
    // gives an empty text.
    QStringList steps;
    for (QModelIndex index = model.indexForEntity(id); index.isValid(); index = index.parent()) {
        // Asking the parent for this row must give the same index back; otherwise a look-up by id
        // and a walk down the tree would disagree.
        EXPECT_EQ(model.index(index.row(), 0, index.parent()), index);
        steps.prepend(QStringLiteral("%1@%2").arg(model.data(index).toString()).arg(index.row()));
    }
    return steps.join(u'/');
}

// Every category's row count, read without asking for any row.
QStringList categoryCounts(const CodexTreeModel &model, int categories)
{
    QStringList counts;
    for (int n = 1; n <= categories; ++n) {
        const QModelIndex index = model.indexForCategory(treeCategoryId(n));
        // A category that is not shown counts as -1, to keep it apart from one that is shown
        // without children.
        counts << QString::number(index.isValid() ? model.rowCount(index) : -1);
    }
    return counts;
}

} // namespace

// Rows a view has not asked for yet are put in order when first asked for:
// counts, look-ups by id and reorders answer as on a tree read whole.
TEST(CodexTree, RowsNotYetAskedForAnswerAsReadWhole)
{
    iw::test::ensureApplication();
    const iw::test::DefaultLocale locale;
    TreeCodex codex;
    codex.category(1, u"People"_qs);
    codex.category(2, u"Places"_qs);
    codex.category(3, u"Vaults"_qs, 2, 2);
    // The two limited entities sit in different categories, so for the players the counts of both
    // People and Vaults must leave out a hidden row before any row is read.
    codex.entity(1, u"Zed"_qs, 1).setAudiences({ u"gm"_qs });
    codex.entity(2, u"ada"_qs, 1);
    // The set order puts Bo ahead of ada, so rows handed out in the order they were added would
    // show up as wrong.
    codex.entity(3, u"Bo"_qs, 1, 1);
    codex.entity(4, u"Rome"_qs, 2);
    codex.entity(5, u"Key"_qs, 3).setAudiences({ u"gm"_qs });
    codex.entity(6, u"Ash"_qs, 3);
    codex.entity(7, u"Lone"_qs);
    codex.category(4, u"Gear"_qs);
    codex.hang(4, 4);
    codex.entity(8, u"Sword"_qs, 4);
    const struct
    {
        const char *name;
        QString audience;
    } cases[] = { { "everyone", QString() }, { "the game master", u"gm"_qs }, { "the players", u"players"_qs } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CodexTreeModel whole;
        whole.setProject(&codex.project);
        whole.setAudience(c.audience);
        // Reading all the lines opens every row, which makes this model the reference for the
        // unread ones.
        const QStringList lines = treeLines(whole);
        // Returned by pointer, because a Qt model can be neither copied nor moved.
        const auto fresh = [&] {
            auto model = std::make_unique<CodexTreeModel>();
            model->setProject(&codex.project);
            model->setAudience(c.audience);
            return model;
        };
        EXPECT_EQ(categoryCounts(*fresh(), 4), categoryCounts(whole, 4));
        // Each entity gets a new model, so that no look-up profits from rows that an earlier one
        // has opened.
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(entityPath(*fresh(), treeEntityId(n)), entityPath(whole, treeEntityId(n)));
        }
        // An index belongs to the model that made it, so the parent has to be looked up in each
        // model separately.
        const auto vaults = [](const CodexTreeModel &model) { return model.indexForCategory(treeCategoryId(3)); };
        const auto lazy = fresh();
        // Asks for a new order below Vaults before any of its rows were read. The siblings must be
        // complete and in order at that point, or the numbers would differ from the reference.
        EXPECT_EQ(lazy->buildOrderEntries(vaults(*lazy), treeEntityId(6), {}, 0),
            whole.buildOrderEntries(vaults(whole), treeEntityId(6), {}, 0));
        // The same model is then read in full, to show that having been opened in part does not
        // change the result.
        EXPECT_EQ(treeLines(*lazy), lines);
    }
}

// An edit below a category no view has opened is told like any other, and
// a row a view holds stays right when it moves there and back.
TEST(CodexTreeModelEvents, FollowsEditsBelowUnopenedCategories)
{
    iw::test::ensureApplication();
    iw::test::TemporaryUserData userData;
    const iw::test::DefaultLocale locale;
    const CategoryId people = treeCategoryId(1), places = treeCategoryId(2);
    const ContentId ada = treeEntityId(1), cy = treeEntityId(2), rome = treeEntityId(3), bo = treeEntityId(4);
    iw::test::SavedWorkspace saved([&](Project &p) {
        p.taxonomy().addCategory(Category(people, u"People"_qs));
        p.taxonomy().addCategory(Category(places, u"Places"_qs));
        p.addObject(std::make_unique<Entity>(ada, people, u"Ada"_qs));
        p.addObject(std::make_unique<Entity>(cy, people, u"Cy"_qs));
        p.addObject(std::make_unique<Entity>(rome, places, u"Rome"_qs));
    });
    Project &project = saved.workspace->project();
    iw::core::undo::UndoStack &stack = saved.workspace->undoStack();
    CodexTreeModel model;
    model.setEvents(&saved.workspace->events());
    // The model tester is left out until the end, since it walks the rows and would open the
    // categories that this test needs unread.
    iw::test::ModelSignals told(model);
    // Asking for this row opens People, while Places stays unread.
    const QPersistentModelIndex held = model.index(1, 0, model.indexForCategory(people));
    ASSERT_EQ(model.data(held).toString(), u"Cy"_qs);
    // Also checks that the held index matches what its parent gives for that row, so a stale
    // parent or row number fails here. The first arg call fills in both names at once, and the
    // second adds the row.
    const auto heldAt = [&] {
        EXPECT_EQ(model.index(held.row(), 0, held.parent()), QModelIndex(held));
        return QStringLiteral("%1 under %2 at %3")
            .arg(model.data(held).toString(), model.data(held.parent()).toString())
            .arg(held.row());
    };

    // The view may already know the row count of Places, so the insertion must be told even though
    // none of its rows were read.
    stack.push(std::make_unique<iw::core::content::AddObjectCommand>(
        &project, std::make_unique<Entity>(bo, places, u"Bo"_qs)));
    EXPECT_EQ(told.take(), u"inserted 1"_qs);
    EXPECT_EQ(model.rowCount(model.indexForCategory(places)), 2);
    // No one has asked for Rome's row yet, so there is no shown label to refresh and no signal is
    // due. The new name does appear in the full reading at the end.
    stack.push(std::make_unique<iw::core::entity::SetEntityNameCommand>(project.objectAs<Entity>(rome), u"Ur"_qs));
    EXPECT_EQ(told.take(), u"nothing"_qs);

    // Moves a row from an opened category into an unread one. Places is then in the order Bo, Cy,
    // Ur, which puts the held row at 1.
    stack.push(std::make_unique<iw::core::entity::SetEntityCategoryCommand>(project.objectAs<Entity>(cy), places));
    EXPECT_EQ(told.take(), u"moved 1"_qs);
    EXPECT_EQ(heldAt(), u"Cy under Places at 1"_qs);
    // The way back puts Cy after Ada, so the held index must change its parent again while its row
    // number stays 1.
    stack.undo();
    EXPECT_EQ(told.take(), u"moved 1"_qs);
    EXPECT_EQ(heldAt(), u"Cy under People at 1"_qs);

    EXPECT_EQ(treeLines(model).join(u'|'), u"People/|  Ada|  Cy|Places/|  Bo|  Ur"_qs);
    // Attached last, the tester runs its checks over the tree that these edits have left behind.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}
