/*
 * Exercises moving property definitions from a category down to the one entity that uses them. A
 * plan is worked out from the project, described as text, and turned into a command; a separate
 * cleanup path takes one answer per listed property and builds a command from those. The tests use
 * two worlds: a small example with a fixed field and a shared property, and the shared codex with
 * nested categories. Moves cover properties with exactly one user, while the cleanup list also
 * holds those with none.
 */
#include "app/entity/propertymigration.h"

#include "entity/builderfixture.h"

#include "support/appfixture.h"

#include <gtest/gtest.h>

using namespace iw::app::entity;
using iw::core::entity::Entity;
using iw::core::taxonomy::Category;
using iw::core::taxonomy::Field;
using iw::core::taxonomy::FieldType;
using iw::test::BuilderCase;
using iw::test::Codex;
using iw::test::keysOf;
using iw::test::textField;

// The shared codex's category properties: R.a, R.b and S.d are used by E
// alone, R.c by nobody and H.h by nobody (F holds no value for it).

namespace {

// Places: Climate (used by Harbour Town only), Population (used by two),
// Flag (fixed, used by one); People: Age (used by nobody).
struct MigrationExample
{
    iw::core::project::Project project;
    CategoryId places = CategoryId::create();
    CategoryId people = CategoryId::create();
    ContentId harbour;

    MigrationExample()
    {
        Category placesCategory(places, u"Places"_qs);
        placesCategory.setField(Field(u"climate"_qs, u"Climate"_qs, FieldType::text));
        placesCategory.setField(Field(u"population"_qs, u"Population"_qs, FieldType::number));
        Field flag(u"flag"_qs, u"Flag"_qs, FieldType::text);
        // Flag has one user, just as Climate has, so being fixed is all that keeps it out of the
        // plan.
        flag.setFixed(true);
        placesCategory.setField(flag);
        project.taxonomy().addCategory(placesCategory);
        Category peopleCategory(people, u"People"_qs);
        peopleCategory.setField(Field(u"age"_qs, u"Age"_qs, FieldType::number));
        project.taxonomy().addCategory(peopleCategory);
        auto town = std::make_unique<Entity>(ContentId::create(), places, u"Harbour Town"_qs);
        town->setValue(u"climate"_qs, u"Mild"_qs);
        town->setValue(u"population"_qs, u"900"_qs);
        town->setValue(u"flag"_qs, u"Gull"_qs);
        // The id has to be read before the move below, which leaves town empty.
        harbour = town->id();
        project.addObject(std::move(town));
        auto fort = std::make_unique<Entity>(ContentId::create(), places, u"Fort"_qs);
        fort->setValue(u"population"_qs, u"40"_qs);
        project.addObject(std::move(fort));
    }
};

} // namespace

TEST(PropertyMigration, PlansAndDescribesThePartExample)
{
    MigrationExample example;
    const PropertyMigrationPlan plan = planPropertyMigration(example.project);
    ASSERT_EQ(plan.moves.size(), 1u);
    EXPECT_EQ(plan.moves[0].categoryId, example.places);
    EXPECT_EQ(plan.moves[0].fieldKey, u"climate"_qs);
    EXPECT_EQ(plan.moves[0].entityId, example.harbour);
    // Population stays because two entities use it, Age because none does, and Flag because it is
    // fixed.
    EXPECT_EQ(plan.stayCount, 3);
    EXPECT_EQ(describePropertyMigration(plan),
        u"1 property would move down to the one entity using it:\n"
        u"- Places > Climate  ->  Harbour Town\n"
        u"\n"
        u"3 properties stay where they are.\n"
        u"No value is read, written or deleted -- only definitions move, so every value still has "
        u"somewhere to show."_qs);
    EXPECT_TRUE(shouldOfferPropertyMigration(example.project));
    // Any move is still possible at this point; the recorded answer alone is what stops the offer
    // from being made again.
    example.project.setPropertyMigrationAnswer(u"declined"_qs);
    EXPECT_FALSE(shouldOfferPropertyMigration(example.project));
}

TEST(PropertyMigration, PreviewWordsFollowTheCounts)
{
    PropertyMigrationPlan two;
    two.moves.resize(2);
    two.stayCount = 1;
    const QStringList twoLines = describePropertyMigration(two).split(u'\n');
    EXPECT_EQ(twoLines[0], u"2 properties would move down to the one entity using them:"_qs);
    EXPECT_EQ(twoLines[4], u"1 property stay where they are."_qs);

    iw::core::project::Project empty;
    const QStringList noneLines = describePropertyMigration(planPropertyMigration(empty)).split(u'\n');
    // Stops the test here if there are fewer lines, since the checks below index into the list.
    ASSERT_EQ(noneLines.size(), 4);
    EXPECT_EQ(noneLines[0],
        u"Nothing to move: every property is used by no entity at all, or by two or more, and "
        u"both of those stay on their category."_qs);
    EXPECT_EQ(noneLines[1], QString());
    EXPECT_EQ(noneLines[2], u"0 properties stay where they are."_qs);
    // No answer has been recorded here, but with nothing to move there is nothing to offer.
    EXPECT_FALSE(shouldOfferPropertyMigration(empty));
}

TEST(PropertyMigration, SortsByCategoryNameThenLabel)
{
    const iw::test::DefaultLocale locale;
    Codex c;
    // The lower-case name is deliberate. By code unit "S" (0x53) comes before "r" (0x72), so a
    // plain string comparison would put Seas first and the order expected below would fail.
    c.category(c.R).setName(u"rivers"_qs);
    c.category(c.S).setName(u"Seas"_qs);
    const PropertyMigrationPlan plan = planPropertyMigration(c.project);
    ASSERT_EQ(plan.moves.size(), 3u);
    EXPECT_EQ(plan.moves[0].fieldKey, u"a"_qs);
    EXPECT_EQ(plan.moves[1].fieldKey, u"b"_qs);
    EXPECT_EQ(plan.moves[2].fieldKey, u"d"_qs); // "Seas" after "rivers" by locale, not by code unit
    // The two that stay are c and h, which nobody uses.
    EXPECT_EQ(plan.stayCount, 2);
    // This list has five rows against the plan's three moves, because properties without any user
    // are listed as well.
    const auto rows = findSingleUseProperties(c.project);
    QStringList rowKeys;
    for (const auto &row : rows)
        rowKeys << row.fieldKey;
    // H's name sorts first; then rivers: A, B, C; then Seas: D.
    EXPECT_EQ(rowKeys, (QStringList { u"h"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs }));
    EXPECT_TRUE(rows[0].users.empty());
    EXPECT_EQ(rows[1].users, std::vector<ContentId> { c.E });
    EXPECT_EQ(rows[0].categoryChain, std::vector<CategoryId> { c.H });
    // A chain starts at the category that declares the property and climbs to its topmost
    // ancestor, so d gives S and then R, while h above gives H alone.
    EXPECT_EQ(rows[4].categoryChain, (std::vector<CategoryId> { c.S, c.R }));
}

TEST(PropertyMigration, BuildersUndoAndRedoExactly)
{
    // Builds one cleanup answer from a property key. The category follows from the key: d belongs
    // to S, h to H, and any other key is taken to be on R, even one that no category declares,
    // such as q. Target and entity stay unset unless a row passes them.
    auto answer = [](Codex &c, const char *key, PropertyCleanupKind kind, CategoryId target = {},
                      ContentId entity = {}) {
        CategoryId category = QString::fromLatin1(key) == u"d" ? c.S : QString::fromLatin1(key) == u"h" ? c.H : c.R;
        return PropertyCleanupAnswer { category, QString::fromLatin1(key), kind, target, entity };
    };
    // A row holds its name, an optional change made to the codex first, the builder, the command's
    // expected text and a check of the result. Rows that end in two nullptrs are those where the
    // builder has nothing to do.
    const BuilderCase cases[] = {
        { "accepting moves every definition to its one user, none lost", nullptr,
            [](Codex &c) { return buildPropertyMigrationCommand(c.project, planPropertyMigration(c.project).moves); },
            "Tidy properties",
            [](Codex &c) {
                // The entity receives the definitions in plan order: a and b from R, then d from
                // S.
                EXPECT_EQ(keysOf(c.entity(c.E)->ownFields()), (QStringList { u"a"_qs, u"b"_qs, u"d"_qs }));
                EXPECT_EQ(keysOf(c.category(c.R).fields()), QStringList { u"c"_qs });
                EXPECT_TRUE(c.category(c.S).fields().empty());
                // The same command records the answer, so undoing the moves and undoing the answer
                // are one step.
                EXPECT_EQ(c.project.propertyMigrationAnswer(), u"accepted"_qs);
                // Only the definition moved; the value E held under the key is untouched.
                EXPECT_EQ(c.entity(c.E)->value(u"a"), u"1"_qs);
            } },
        { "accepting a plan whose categories are gone", nullptr,
            [](Codex &c) {
                auto moves = planPropertyMigration(c.project).moves;
                // A fresh id matches no category, so each move has lost its source. With no move
                // left there is no command, and no answer is recorded either.
                for (auto &move : moves)
                    move.categoryId = CategoryId::create();
                return buildPropertyMigrationCommand(c.project, moves);
            },
            nullptr, nullptr },
        { "declining records the answer", nullptr,
            [](Codex &c) { return buildDeclinePropertyMigrationCommand(c.project); },
            "Record property migration answer",
            [](Codex &c) { EXPECT_EQ(c.project.propertyMigrationAnswer(), u"declined"_qs); } },
        { "remove it", nullptr,
            [answer](Codex &c) {
                return buildPropertyCleanupCommand(c.project, { answer(c, "c", PropertyCleanupKind::Remove) });
            },
            "Tidy properties",
            [](Codex &c) {
                EXPECT_EQ(keysOf(c.category(c.R).fields()), (QStringList { u"a"_qs, u"b"_qs }));
            } },
        { "keep on another category", nullptr,
            [answer](Codex &c) {
                return buildPropertyCleanupCommand(
                    c.project, { answer(c, "c", PropertyCleanupKind::KeepOnCategory, c.T) });
            },
            "Tidy properties",
            [](Codex &c) {
                EXPECT_EQ(keysOf(c.category(c.T).fields()), QStringList { u"c"_qs });
                EXPECT_EQ(keysOf(c.category(c.R).fields()), (QStringList { u"a"_qs, u"b"_qs }));
            } },
        { "keep on its own category or none does nothing", nullptr,
            [answer](Codex &c) {
                // The first answer names the category c is already on and the second names none.
                // Neither changes anything, so together they must not leave an empty command on
                // the undo stack.
                return buildPropertyCleanupCommand(c.project,
                    { answer(c, "c", PropertyCleanupKind::KeepOnCategory, c.R),
                        answer(c, "c", PropertyCleanupKind::KeepOnCategory) });
            },
            nullptr, nullptr },
        { "keep on an unknown category does nothing", nullptr,
            [answer](Codex &c) {
                return buildPropertyCleanupCommand(
                    c.project, { answer(c, "c", PropertyCleanupKind::KeepOnCategory, CategoryId::create()) });
            },
            nullptr, nullptr },
        { "keep two properties on one entity keeps both", nullptr,
            [answer](Codex &c) {
                // Property a has E as its user, so the answer needs no entity; c has no user and
                // must name one. Both land on E, so the second has to add to what the first put
                // there. Starting again from E's original fields would lose a.
                return buildPropertyCleanupCommand(c.project,
                    { answer(c, "a", PropertyCleanupKind::KeepOnEntity),
                        answer(c, "c", PropertyCleanupKind::KeepOnEntity, {}, c.E) });
            },
            "Tidy properties",
            [](Codex &c) {
                EXPECT_EQ(keysOf(c.entity(c.E)->ownFields()), (QStringList { u"a"_qs, u"c"_qs }));
                EXPECT_EQ(keysOf(c.category(c.R).fields()), QStringList { u"b"_qs });
            } },
        { "keep on the user who is also the chosen entity", nullptr,
            [answer](Codex &c) {
                // E is both the user of d and the chosen entity, and must end up with a single d,
                // not two.
                return buildPropertyCleanupCommand(
                    c.project, { answer(c, "d", PropertyCleanupKind::KeepOnEntity, {}, c.E) });
            },
            "Tidy properties",
            [](Codex &c) { EXPECT_EQ(keysOf(c.entity(c.E)->ownFields()), QStringList { u"d"_qs }); } },
        { "keep on one entity without users or choice does nothing", nullptr,
            [answer](Codex &c) {
                // With no user and no chosen entity there is nowhere to put h, so its definition
                // stays on H.
                return buildPropertyCleanupCommand(c.project, { answer(c, "h", PropertyCleanupKind::KeepOnEntity) });
            },
            nullptr, nullptr },
        { "keep on an entity that already owns the key does nothing",
            [](Codex &c) { c.entity(c.F)->setOwnFields({ textField(u"h"_qs) }); },
            [answer](Codex &c) {
                return buildPropertyCleanupCommand(
                    c.project, { answer(c, "h", PropertyCleanupKind::KeepOnEntity, {}, c.F) });
            },
            nullptr, nullptr },
        { "answers for rows that no longer qualify are dropped",
            [](Codex &c) {
                // G lies below S and R, so an entity in it can hold a value for R's a. That makes
                // a second user beside E, and a no longer qualifies for cleanup.
                auto other = std::make_unique<Entity>(ContentId::create(), c.G, u"Other"_qs);
                other->setValue(u"a"_qs, u"again"_qs);
                c.project.addObject(std::move(other));
            },
            [answer](Codex &c) {
                // Each answer is dropped for a different reason: a now has two users, q is not a
                // listed property, and b was left unanswered.
                return buildPropertyCleanupCommand(c.project,
                    { answer(c, "a", PropertyCleanupKind::Remove), answer(c, "q", PropertyCleanupKind::Remove),
                        answer(c, "b", PropertyCleanupKind::Unanswered) });
            },
            nullptr, nullptr },
    };
    for (const auto &row : cases)
        iw::test::runBuilderCase(row);
}

TEST(PropertyMigration, FixedAndUnusedProperties)
{
    MigrationExample example;
    const auto rows = findSingleUseProperties(example.project);
    QStringList keys;
    for (const auto &row : rows)
        keys << row.fieldKey;
    // Age (no user) and Climate (one); never the fixed Flag nor Population.
    EXPECT_EQ(keys, (QStringList { u"age"_qs, u"climate"_qs }));
    // An unused property is listed for cleanup, but it has no entity to move to and so never
    // becomes a move.
    for (const auto &move : planPropertyMigration(example.project).moves)
        EXPECT_NE(move.fieldKey, u"age"_qs);
}

TEST(PropertyMigration, EntityChoicesAndSmallHelpers)
{
    Codex c;
    // Filled in by hand, with only the category and the users, which are what these checks vary.
    SingleUseProperty row;
    row.categoryId = c.R;
    EXPECT_EQ(cleanupEntityChoices(c.project, row), std::vector<ContentId> { c.E });
    // F is not among R's own choices, as the check above shows, but a user of the property is
    // offered as well.
    row.users = { c.F };
    EXPECT_EQ(cleanupEntityChoices(c.project, row), (std::vector<ContentId> { c.E, c.F }));
    row.categoryId = c.T;
    row.users.clear();
    // With category T and no users, the choices are all the entities of the project, so there is
    // still something to pick from.
    EXPECT_EQ(cleanupEntityChoices(c.project, row), allEntityIds(c.project));
    EXPECT_EQ(allEntityIds(c.project).size(), 2u);
    EXPECT_EQ(categoryChainIds(c.project.taxonomy(), c.G), (std::vector<CategoryId> { c.G, c.S, c.R }));
    // An id the taxonomy does not know gives an empty chain, not one holding just that id.
    EXPECT_TRUE(categoryChainIds(c.project.taxonomy(), CategoryId::create()).empty());
}
