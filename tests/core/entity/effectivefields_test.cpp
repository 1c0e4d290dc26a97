/*
 * Checks which fields an entity ends up with, in what order and from which origin, when they come
 * from its category, the parent categories and the entities that categories hang under. World
 * builds small projects from plain names, and describe() turns the result into "key@Origin"
 * strings that a table of cases compares with its expectations. Further tests cover the variant
 * without origins, the question whether an entity inherits from a category, and loops through
 * entities. Entities and categories must be created before others refer to them, because a name
 * not yet known stands for something that does not exist.
 */
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/taxonomy.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace iw::core;
using namespace Qt::StringLiterals;
using foundation::CategoryId;
using foundation::ContentId;
using taxonomy::Category;
using taxonomy::Field;
using taxonomy::FieldType;

namespace {

// A project built by name: categories and entities, each field written as its
// key, with a trailing "!" for a fixed field.
struct World
{
    project::Project project;
    std::map<QString, CategoryId> categories;
    std::map<QString, ContentId> entities;
    std::map<QString, QString> originNames; // id text -> name

    // Keeps the order of the specs, which matters because the expected lists depend on it.
    static std::vector<Field> fields(const QStringList &specs)
    {
        std::vector<Field> out;
        for (QString spec : specs) {
            // The marker has to come off before the field is built, or it would become part of the
            // key. The loop variable is a copy, so the caller's list stays untouched.
            const bool fixed = spec.endsWith(u'!');
            if (fixed)
                spec.chop(1);
            Field field(spec, spec, FieldType::text);
            field.setFixed(fixed);
            out.push_back(field);
        }
        return out;
    }

    // Creates a category and stores it in the taxonomy. A parent name that is not in the map gets
    // a fresh id belonging to no category, which is how a case expresses a parent that is gone. An
    // empty parent name makes a root.
    Category &cat(const QString &name, const QString &parent = {}, const QStringList &own = {})
    {
        Category category(CategoryId::create(), name);
        if (!parent.isEmpty())
            category.setParentId(categories.count(parent) ? categories.at(parent) : CategoryId::create());
        for (const Field &field : fields(own))
            category.setField(field);
        categories[name] = category.id();
        originNames[category.id().toString()] = name;
        project.taxonomy().addCategory(category);
        // Returns the category held by the taxonomy, not the local one, so that setters called on
        // the result take effect in the project.
        return *project.taxonomy().category(category.id());
    }

    // Hangs a root category under an entity. The inherited keys choose what comes through from
    // that entity, and the category's own fields are added to them. The entity must already exist,
    // since at() throws for an unknown name.
    Category &catUnder(const QString &name, const QString &entity, const QStringList &inherited, const QStringList &own)
    {
        Category &category = cat(name, {}, own);
        category.setParentEntityId(entities.at(entity));
        std::vector<QString> keys(inherited.begin(), inherited.end());
        category.setInheritedKeys(keys);
        return category;
    }

    // A category name not in the map yields an id unknown to the taxonomy, so a case can create an
    // entity with no valid category and file it later.
    entity::Entity *ent(const QString &name, const QString &category, const QStringList &own = {})
    {
        const CategoryId categoryId = categories.count(category) ? categories.at(category) : CategoryId::create();
        auto made = std::make_unique<entity::Entity>(ContentId::create(), categoryId, name);
        made->setOwnFields(fields(own));
        // The id has to be noted now, because the entity is moved into the project below.
        entities[name] = made->id();
        originNames[made->id().toString()] = name;
        return static_cast<entity::Entity *>(project.addObject(std::move(made)));
    }

    // An unknown name throws, so a typing error in a case does not pass on as a null entity.
    entity::Entity *entityNamed(const QString &name) { return project.objectAs<entity::Entity>(entities.at(name)); }

    // "key@Origin" per entry, in order.
    QStringList describe(const QString &entityName)
    {
        QStringList out;
        for (const auto &entry : project.effectiveFieldsWithOrigin(entityNamed(entityName))) {
            // Comparing the two null flags for inequality is an exclusive or: it fails when both
            // ids are set and when neither is.
            EXPECT_NE(entry.categoryId.isNull(), entry.entityId.isNull()) << "exactly one origin";
            const QString origin = entry.categoryId.isNull() ? entry.entityId.toString() : entry.categoryId.toString();
            // An origin that World did not create has no name in the map and shows up as "key@"
            // with nothing behind it, which fails the comparison.
            out << entry.field.key() + u'@' + originNames[origin];
        }
        return out;
    }
};

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

struct InheritanceCase
{
    // The expected list holds the strings from describe(), so a case checks order, origin and
    // duplicates at once.
    const char *name;
    std::function<void(World &)> build;
    const char *entity;
    QStringList expected;
};

// Outer levels come first in the results and new keys are added at the end. A redefinition keeps
// the slot of the field it replaces, and only its origin changes.
const InheritanceCase kCases[] = {
    { "own field redefines in place",
        [](World &w) {
            w.cat(u"K"_s, {}, list({ "a", "b" }));
            // "b" stays in second place, but its origin moves from K to E.
            w.ent(u"E"_s, u"K"_s, list({ "b" }));
        },
        "E", list({ "a@K", "b@E" }) },
    { "fixed category field is not redefined",
        [](World &w) {
            w.cat(u"K"_s, {}, list({ "a", "b!" }));
            // The fixed "b" stays with K and the entity's own version is ignored, while the new
            // key "c" is still added.
            w.ent(u"E"_s, u"K"_s, list({ "b", "c" }));
        },
        "E", list({ "a@K", "b@K", "c@E" }) },
    { "several category levels",
        [](World &w) {
            w.cat(u"R"_s, {}, list({ "a" }));
            w.cat(u"S"_s, u"R"_s, list({ "b" }));
            // T lists "a" last, yet it takes over the first slot, where R had put it. Only "c" is
            // new and goes to the end.
            w.cat(u"T"_s, u"S"_s, list({ "c", "a" }));
            w.ent(u"E"_s, u"T"_s);
        },
        "E", list({ "a@T", "b@S", "c@T" }) },
    { "fixed at the root survives lower redefinitions",
        [](World &w) {
            // A field fixed at the root holds against every level below it, here both the category
            // S and the entity.
            w.cat(u"R"_s, {}, list({ "a!" }));
            w.cat(u"S"_s, u"R"_s, list({ "a" }));
            w.ent(u"E"_s, u"S"_s, list({ "a" }));
        },
        "E", list({ "a@R" }) },
    { "inherited keys pick and order the outer entity's fields",
        [](World &w) {
            w.cat(u"D"_s, {}, list({ "x", "y", "z" }));
            w.ent(u"P"_s, u"D"_s);
            // The order of the inherited keys wins over D's order x, y, z. "y" is not listed and
            // drops out, and the category's own "w" follows.
            w.catUnder(u"K"_s, u"P"_s, list({ "z", "x" }), list({ "w" }));
            w.ent(u"E"_s, u"K"_s);
        },
        "E", list({ "z@D", "x@D", "w@K" }) },
    { "empty inherited keys drop everything from outside",
        [](World &w) {
            w.cat(u"D"_s, {}, list({ "x", "y", "z" }));
            w.ent(u"P"_s, u"D"_s);
            w.catUnder(u"K"_s, u"P"_s, {}, list({ "w" }));
            w.ent(u"E"_s, u"K"_s);
        },
        "E", list({ "w@K" }) },
    { "inherited keys reach the outer entity's own fields",
        [](World &w) {
            w.cat(u"D"_s, {}, list({ "x" }));
            w.ent(u"P"_s, u"D"_s, list({ "q" }));
            // "missing" matches no field of P and is skipped without leaving a gap. "q" is P's
            // own, so its origin is the entity and not D.
            w.catUnder(u"K"_s, u"P"_s, list({ "q", "missing", "x" }), {});
            w.ent(u"E"_s, u"K"_s);
        },
        "E", list({ "q@P", "x@D" }) },
    { "a key listed twice is taken twice",
        [](World &w) {
            w.cat(u"D"_s, {}, list({ "x" }));
            w.ent(u"P"_s, u"D"_s);
            w.catUnder(u"K"_s, u"P"_s, list({ "x", "x" }), {});
            w.ent(u"E"_s, u"K"_s);
        },
        "E", list({ "x@D", "x@D" }) },
    { "two entity levels",
        [](World &w) {
            w.cat(u"D"_s, {}, list({ "x", "v" }));
            w.ent(u"P"_s, u"D"_s);
            w.catUnder(u"K1"_s, u"P"_s, list({ "x" }), list({ "y" }));
            w.ent(u"Q"_s, u"K1"_s);
            // K1 lets only "x" through, so Q has no "v" and asking for it here brings nothing.
            // What K2 takes from Q is "y" and "x", in that order.
            w.catUnder(u"K2"_s, u"Q"_s, list({ "y", "x", "v" }), list({ "u" }));
            w.ent(u"Z"_s, u"K2"_s, list({ "t" }));
        },
        "Z", list({ "y@K1", "x@D", "u@K2", "t@Z" }) },
    { "excluded key drops an inherited field below",
        [](World &w) {
            w.cat(u"K"_s, {}, list({ "x", "y" }));
            w.cat(u"S"_s, u"K"_s);
            // Set on the stored category, because World has no shorthand for exclusions.
            w.project.taxonomy().category(w.categories.at(u"S"_s))->setExcludedKeys({ u"x"_s });
            w.ent(u"E"_s, u"S"_s);
        },
        "E", list({ "y@K" }) },
    { "exclusion does not reach the parent category's entities",
        [](World &w) {
            w.cat(u"K"_s, {}, list({ "x", "y" }));
            w.cat(u"S"_s, u"K"_s);
            // The entity is filed under K itself, so what its sub-category S excludes does not
            // concern it.
            w.project.taxonomy().category(w.categories.at(u"S"_s))->setExcludedKeys({ u"x"_s });
            w.ent(u"E"_s, u"K"_s);
        },
        "E", list({ "x@K", "y@K" }) },
    { "excluded key defined again below comes back last",
        [](World &w) {
            w.cat(u"K"_s, {}, list({ "x", "y" }));
            w.cat(u"S"_s, u"K"_s);
            // The exclusion removes "x" and its slot with it. The entity's own "x" therefore
            // counts as new and goes behind "y" instead of returning to the front.
            w.project.taxonomy().category(w.categories.at(u"S"_s))->setExcludedKeys({ u"x"_s });
            w.ent(u"E"_s, u"S"_s, list({ "x" }));
        },
        "E", list({ "y@K", "x@E" }) },
    { "exclusion removes a fixed field too",
        [](World &w) {
            w.cat(u"K"_s, {}, list({ "x!", "y" }));
            w.cat(u"S"_s, u"K"_s);
            // Being fixed protects a field from redefinition, not from exclusion.
            w.project.taxonomy().category(w.categories.at(u"S"_s))->setExcludedKeys({ u"x"_s });
            w.ent(u"E"_s, u"S"_s);
        },
        "E", list({ "y@K" }) },
    { "entity in a category hung under itself",
        [](World &w) {
            // The entity comes first with an unknown category, because K needs it to exist before
            // it can hang under it. Only then is it refiled into K.
            w.ent(u"E"_s, u"none"_s, list({ "own" }));
            // K asks for "own" from the very entity being worked out, which adds nothing at that
            // point. The field appears once, at the end, as the entity's own.
            w.catUnder(u"K"_s, u"E"_s, list({ "own" }), list({ "k" }));
            w.entityNamed(u"E"_s)->setCategoryId(w.categories.at(u"K"_s));
        },
        "E", list({ "k@K", "own@E" }) },
    { "unknown category leaves own fields only",
        [](World &w) {
            w.ent(u"E"_s, u"nowhere"_s, list({ "a", "b" }));
        },
        "E", list({ "a@E", "b@E" }) },
    { "unknown parent category ends the chain",
        [](World &w) {
            // The search stops at S because its parent does not exist, but the fields of S itself
            // still count.
            w.cat(u"S"_s, u"gone"_s, list({ "s" }));
            w.ent(u"E"_s, u"S"_s);
        },
        "E", list({ "s@S" }) },
};

} // namespace

TEST(EffectiveFields, InheritanceCases)
{
    for (const InheritanceCase &c : kCases) {
        // A new World for each case lets the cases reuse names such as K and E.
        World world;
        c.build(world);
        EXPECT_EQ(world.describe(QString::fromUtf8(c.entity)), c.expected) << c.name;
    }
}

TEST(EffectiveFields, FieldsWithoutOriginsMatch)
{
    World w;
    w.cat(u"K"_s, {}, list({ "a", "b" }));
    auto *e = w.ent(u"E"_s, u"K"_s, list({ "c" }));
    QStringList keys;
    for (const Field &field : w.project.effectiveFields(e))
        keys << field.key();
    EXPECT_EQ(keys, list({ "a", "b", "c" }));
    // A null entity gives an empty result from both functions.
    EXPECT_TRUE(w.project.effectiveFieldsWithOrigin(nullptr).empty());
    EXPECT_TRUE(w.project.effectiveFields(nullptr).empty());
}

TEST(EffectiveFields, EntityInheritsFromCategory)
{
    World w;
    w.cat(u"R"_s, {}, list({ "a" }));
    w.cat(u"S"_s, u"R"_s);
    w.cat(u"Other"_s);
    w.ent(u"P"_s, u"S"_s);
    // No keys are let through, yet E still counts as inheriting from K and, by way of P and S,
    // from R. Inheritance here follows the links and not the fields.
    w.catUnder(u"K"_s, u"P"_s, {}, {});
    w.ent(u"E"_s, u"K"_s);
    w.ent(u"Lost"_s, u"unknown"_s);
    w.cat(u"Orphan"_s, u"gone"_s);
    w.ent(u"O"_s, u"Orphan"_s);

    struct Case
    {
        const char *entity;
        const char *category;
        bool expected;
    };
    // The last row checks the direction: K hangs under P, which does not make P inherit from K.
    const Case cases[] = {
        { "P", "S", true },
        { "P", "R", true },
        { "E", "K", true },
        { "E", "R", true },
        { "E", "Other", false },
        { "Lost", "R", false },
        { "O", "R", false },
        { "P", "K", false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(w.project.entityInheritsFromCategory(
                      w.entityNamed(QString::fromUtf8(c.entity)), w.categories.at(QString::fromUtf8(c.category))),
            c.expected)
            << c.entity << " / " << c.category;
    }
    EXPECT_FALSE(w.project.entityInheritsFromCategory(nullptr, w.categories.at(u"R"_s)));
}

TEST(EffectiveFields, LoopsThroughEntitiesTerminate)
{
    World w;
    // Both entities start with an unknown category, since each must exist before the other's
    // category can hang under it.
    w.ent(u"A"_s, u"none"_s, list({ "a" }));
    w.ent(u"B"_s, u"none"_s, list({ "b" }));
    w.catUnder(u"KA"_s, u"A"_s, list({ "a", "b" }), list({ "ka" }));
    w.catUnder(u"KB"_s, u"B"_s, list({ "a", "b" }), list({ "kb" }));
    // A is filed under B's category and B under A's: a loop through two entities.
    w.entityNamed(u"A"_s)->setCategoryId(w.categories.at(u"KB"_s));
    w.entityNamed(u"B"_s)->setCategoryId(w.categories.at(u"KA"_s));
    // Working out A goes through KB to B, then through KA back to A, where it stops. B thus offers
    // "ka" and "b", KB asks for "a" and "b" and gets only "b", and then "kb" and A's own "a"
    // follow.
    EXPECT_EQ(w.describe(u"A"_s), list({ "b@B", "kb@KB", "a@A" }));
    w.cat(u"Other"_s);
    // KA is reached through B's category, one step before the loop closes.
    EXPECT_TRUE(w.project.entityInheritsFromCategory(w.entityNamed(u"A"_s), w.categories.at(u"KA"_s)));
    // A category outside the loop is the harder question, as no match ends the walk early; it must
    // end with false after one round.
    EXPECT_FALSE(w.project.entityInheritsFromCategory(w.entityNamed(u"A"_s), w.categories.at(u"Other"_s)));
}
