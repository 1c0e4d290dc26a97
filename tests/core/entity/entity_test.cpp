/*
 * Checks what an entity stores and how the commands that edit it behave. The first tests call an
 * Entity directly, covering defaults, plain values, aliases and values that change over time. The
 * command tests work on a Codex from the shared fixture: a table supplies a command, its label and
 * a check of the result, and the fixture's runner processes the rows.
 */
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/entitycommands.h"
#include "core/taxonomy/codexfixture.h"

#include <gtest/gtest.h>

using namespace iw::core;
using namespace Qt::StringLiterals;
using entity::Entity;
using entity::TimedValue;
using foundation::CategoryId;
using foundation::ContentId;
using iw::test::Codex;
using iw::test::CommandCase;

TEST(Entity, NewEntityDefaults)
{
    const ContentId id = ContentId::create();
    const CategoryId category = CategoryId::create();
    Entity e(id, category, u"Mara"_s);
    EXPECT_EQ(e.id(), id);
    EXPECT_EQ(e.kind(), content::ObjectKind::entity);
    EXPECT_EQ(e.categoryId(), category);
    EXPECT_EQ(e.name(), u"Mara");
    EXPECT_EQ(e.sortIndex(), 0);
    EXPECT_TRUE(e.values().empty());
    // The optional itself is tested, so an instant of 0 would count as set and fail here.
    EXPECT_FALSE(e.birthInstant());
    EXPECT_FALSE(e.deathInstant());
    EXPECT_TRUE(e.timedValues().empty() && e.aliases().empty() && e.gallery().empty() && e.ownFields().empty());
}

TEST(Entity, StoredValues)
{
    Entity e(ContentId::create(), CategoryId(), u"E"_s);
    // The result tells whether there was something to remove, so a missing key is reported as
    // false and is no error.
    EXPECT_FALSE(e.removeValue(u"absent"));
    EXPECT_FALSE(e.value(u"absent"));
    e.setValue(u"eyes"_s, u"grey"_s);
    // Setting a key again replaces its value.
    e.setValue(u"eyes"_s, u"green"_s);
    EXPECT_EQ(e.value(u"eyes"), u"green"_s);
    // Keys are told apart by letter case, so "Eyes" does not find "eyes".
    EXPECT_FALSE(e.hasValue(u"Eyes"));
    e.setValue(u"empty"_s, QString());
    EXPECT_TRUE(e.hasValue(u"empty")); // an empty value is still a value
    EXPECT_TRUE(e.removeValue(u"eyes"));
    EXPECT_FALSE(e.hasValue(u"eyes"));
}

TEST(Entity, AliasesAreSortedAndUnique)
{
    Entity e(ContentId::create(), CategoryId(), u"E"_s);
    // Given out of order and with "Zed" twice; the duplicate collapses and "Ann" comes first.
    e.setAliases({ u"Zed"_s, u"Ann"_s, u"Zed"_s });
    EXPECT_EQ(
        std::vector<QString>(e.aliases().begin(), e.aliases().end()), (std::vector<QString> { u"Ann"_s, u"Zed"_s }));
}

TEST(Entity, ValueAtAMoment)
{
    Entity e(ContentId::create(), CategoryId(), u"E"_s);
    // The entries are deliberately not in order of time, and two of them share instant 100, so the
    // lookup cannot rely on their position alone. It takes the latest instant that is not after
    // the one asked for, and "R" wins over "P" because it stands later in the list.
    e.setTimedValues({ { u"rank"_s, 100, u"P"_s }, { u"rank"_s, 50, u"Q"_s }, { u"rank"_s, 100, u"R"_s },
        { u"Rank"_s, 10, u"wrong case"_s }, { u"rank"_s, -500, u"before year one"_s } });
    struct Case
    {
        const char *name;
        qint64 at;
        // Tells the loop to give the probe a plain value too, which is the fallback when no timed
        // entry applies yet.
        bool stored;
        std::optional<QString> expected;
    };
    // At 60 both entries at 100 are still ahead, so "Q" from 50 applies. At -1000 even the entry
    // at -500 lies ahead, leaving the plain value or, without one, an empty optional.
    const Case cases[] = {
        { "tie goes to the later entry", 120, false, u"R"_s },
        { "latest at or before", 60, false, u"Q"_s },
        { "exact instant counts", 50, false, u"Q"_s },
        { "negative instants count", -100, false, u"before year one"_s },
        { "before every entry, nothing stored", -1000, false, std::nullopt },
        { "before every entry, stored value", -1000, true, u"base"_s },
    };
    for (const Case &c : cases) {
        // A separate entity for each case keeps the plain value of one from answering another.
        Entity probe(ContentId::create(), CategoryId(), u"probe"_s);
        probe.setTimedValues(e.timedValues());
        if (c.stored)
            probe.setValue(u"rank"_s, u"base"_s);
        EXPECT_EQ(probe.valueAt(u"rank", c.at), c.expected) << c.name;
    }
    // Letter case matters: "Rank" at 10 is not "rank".
    EXPECT_EQ(e.valueAt(u"rank", 20), u"before year one"_s);
    EXPECT_EQ(e.valueAt(u"Rank", 20), u"wrong case"_s);
}

namespace {

// Returns the base pointer type, so lambdas built on it share one return type whichever command
// they create.
template <typename T, typename... Args> std::unique_ptr<undo::Command> make(Args &&...args)
{
    return std::make_unique<T>(std::forward<Args>(args)...);
}

// The last function checks the outcome and is null in two rows, those for a checked move below the
// entity itself, so code that reads this table must allow for null.
const CommandCase kEntityCases[] = {
    { "rename", "Rename entity", [](Codex &c) { return make<entity::SetEntityNameCommand>(c.entity(c.E), u"Eve"_s); },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->name(), u"Eve"); } },
    { "move to category keeps values", "Move entity to category",
        [](Codex &c) { return make<entity::SetEntityCategoryCommand>(c.entity(c.E), c.T); },
        [](Codex &c) {
            EXPECT_EQ(c.entity(c.E)->categoryId(), c.T);
            // Refiling an entity must not drop its stored values.
            EXPECT_EQ(c.entity(c.E)->value(u"d"), u"4"_s);
        } },
    { "move to unknown category stores the id", "Move entity to category",
        [](Codex &c) {
            // Static, so the id stays the same however often the factory is called.
            static const CategoryId unknown = CategoryId::create();
            // This form is given no taxonomy to check against, so even an id that the taxonomy
            // does not contain is stored as it is.
            return make<entity::SetEntityCategoryCommand>(c.entity(c.E), unknown);
        },
        [](Codex &c) { EXPECT_FALSE(c.project.taxonomy().contains(c.entity(c.E)->categoryId())); } },
    { "checked move to a category beside it", "Move entity to category",
        [](Codex &c) { return make<entity::SetEntityCategoryCommand>(c.taxonomy(), c.entity(c.E), c.T); },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->categoryId(), c.T); } },
    { "checked move to a category hung below another entity", "Move entity to category",
        [](Codex &c) { return make<entity::SetEntityCategoryCommand>(c.taxonomy(), c.entity(c.F), c.H2); },
        [](Codex &c) { EXPECT_EQ(c.entity(c.F)->categoryId(), c.H2); } },
    { "checked move to a category hung under the entity", "Move entity to category",
        [](Codex &c) { return make<entity::SetEntityCategoryCommand>(c.taxonomy(), c.entity(c.E), c.H); }, nullptr },
    { "checked move to a sub-category of one hung under the entity", "Move entity to category",
        [](Codex &c) { return make<entity::SetEntityCategoryCommand>(c.taxonomy(), c.entity(c.E), c.H2); }, nullptr },
    { "aliases", "Set aliases",
        [](Codex &c) {
            return make<entity::SetEntityAliasesCommand>(c.entity(c.E), std::set<QString> { u"The Grey"_s });
        },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->aliases().size(), 1u); } },
    { "gallery", "Set entity gallery",
        [](Codex &c) {
            return make<entity::SetEntityGalleryCommand>(c.entity(c.E), std::vector<ContentId> { ContentId::create() });
        },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->gallery().size(), 1u); } },
    { "lifespan", "Edit lifespan",
        [](Codex &c) { return make<entity::SetEntityLifespanCommand>(c.entity(c.E), qint64(-1440), qint64(525600)); },
        [](Codex &c) {
            // A single command sets both ends of the lifespan, and a negative instant is an
            // ordinary value.
            EXPECT_EQ(c.entity(c.E)->birthInstant(), -1440);
            EXPECT_EQ(c.entity(c.E)->deathInstant(), 525600);
        } },
    { "own fields", "Change entity properties",
        [](Codex &c) {
            return make<entity::SetEntityOwnFieldsCommand>(
                c.entity(c.E), std::vector<taxonomy::Field> { iw::test::textField(u"own"_s) });
        },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->ownFields().size(), 1u); } },
    { "timed values", "Set state over time",
        [](Codex &c) {
            // The check asks for instant 10 exactly, which counts as reached.
            return make<entity::SetEntityTimedValuesCommand>(
                c.entity(c.E), std::vector<TimedValue> { { u"a"_s, 10, u"later"_s } });
        },
        [](Codex &c) { EXPECT_EQ(c.entity(c.E)->valueAt(u"a", 10), u"later"_s); } },
    { "templates", "Update entity templates",
        [](Codex &c) {
            // Templates are kept by the project and not by an entity, so this command takes the
            // project.
            return make<entity::SetEntityTemplatesCommand>(
                &c.project, std::vector<entity::EntityTemplate> { { u"Hero"_s, c.S, { { u"a"_s, u"1"_s } } } });
        },
        [](Codex &c) { EXPECT_EQ(c.project.entityTemplates().size(), 1u); } },
};

} // namespace

TEST(EntityCommands, DoUndoRedoRestoreTheWholeCodex)
{
    for (const CommandCase &row : kEntityCases)
        iw::test::runCommandCase(row);
}

TEST(EntityCommands, ClearingBirthAndRestoringIt)
{
    Codex c;
    // Set directly and not through the stack, so undo has a known instant to return to.
    c.entity(c.E)->setBirthInstant(42);
    // Declared after the codex and so destroyed before it, since the command was built with a
    // pointer to one of its entities.
    undo::UndoStack stack;
    // Empty optionals clear the instants. That differs from setting them to 0, which is an instant
    // like any other.
    stack.push(std::make_unique<entity::SetEntityLifespanCommand>(c.entity(c.E), std::nullopt, std::nullopt));
    EXPECT_FALSE(c.entity(c.E)->birthInstant());
    stack.undo();
    EXPECT_EQ(c.entity(c.E)->birthInstant(), 42);
}
