/*
 * Tests how a random table is rolled: a weighted pick chooses an entry, then passes over its text
 * replace [[...]] markers with dice totals or entries of other tables until nothing changes or a
 * limit is met. Tables owns the tables and hands out the lookup that the roll calls back into.
 * Expected dice are recomputed through diceTotal with the seed each marker should receive, so
 * these tests fix the seed derivation as well as the text.
 */
#include "app/ttrpg/dice.h"
#include "app/ttrpg/randomtableroll.h"
#include "core/foundation/seededrandom.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace iw::app::ttrpg;
using iw::core::foundation::ContentId;
using iw::core::foundation::SeededRandom;
using iw::core::foundation::splitMix64;
using iw::core::foundation::splitMix64Increment;
using iw::core::foundation::subSeed;
using iw::core::ttrpg::RandomTable;
using iw::core::ttrpg::RandomTableEntry;

namespace {

// A handful of tables looked up by title ignoring case, as the tables panel does.
class Tables
{
public:
    RandomTable &add(const QString &title, std::vector<RandomTableEntry> entries)
    {
        // Each table has its own heap allocation, so the returned reference stays valid when later
        // additions make the vector grow.
        auto table = std::make_unique<RandomTable>(ContentId::create(), title);
        table->setEntries(std::move(entries));
        m_tables.push_back(std::move(table));
        return *m_tables.back();
    }

    RandomTableLookup lookup()
    {
        // The lookup captures this object, so it must not be used after the Tables is gone. Calls
        // are counted whether or not a title matches.
        return [this](const QString &name) -> const RandomTable * {
            ++lookups;
            for (const auto &table : m_tables) {
                if (table->title().compare(name, Qt::CaseInsensitive) == 0)
                    return table.get();
            }
            return nullptr;
        };
    }

    // Set to 0 by tests that count how often one roll asks for a table.
    int lookups = 0;

private:
    std::vector<std::unique_ptr<RandomTable>> m_tables;
};

QString diceTotal(const char *expression, quint64 seed)
{
    const DiceRoll roll = rollDice(QLatin1String(expression), seed);
    EXPECT_TRUE(roll.ok);
    return QString::number(roll.total);
}

// The seed of pass n of a roll with `seed`.
quint64 passSeed(quint64 seed, quint64 pass)
{
    // Markers take a further subSeed of this value by their place in the pass, so the same
    // position in two passes gets different seeds. The entry pick uses the roll's seed directly.
    return subSeed(splitMix64(seed + splitMix64Increment), pass);
}

} // namespace

TEST(RandomTableRoll, WeightedPick)
{
    Tables tables;
    // Weights below 1 count as 1, so the total is 1 + 1 + 3 = 5.
    const RandomTable &table = tables.add(u"Weights"_qs, { { 0, u"a"_qs }, { -4, u"b"_qs }, { 3, u"c"_qs } });
    EXPECT_EQ(table.totalWeight(), 5);
    int counts[3] = {};
    for (quint64 seed = 0; seed < 5000; ++seed) {
        const int index = pickRandomTableEntry(table, seed);
        ASSERT_TRUE(index >= 0 && index < 3);
        ++counts[index];
        // The pick is the weighted walk over a roll from 1 to 5.
        const qint64 r = SeededRandom(seed).uniformInt(1, 5);
        // The running sums are 1, 2 and 5: a roll of 1 picks a, 2 picks b, and 3 to 5 pick c.
        ASSERT_EQ(index, r == 1 ? 0 : r == 2 ? 1 : 2);
    }
    EXPECT_NEAR(counts[0], 1000, 150);
    EXPECT_NEAR(counts[1], 1000, 150);
    EXPECT_NEAR(counts[2], 3000, 200);

    const RandomTable &empty = tables.add(u"Empty"_qs, {});
    EXPECT_EQ(pickRandomTableEntry(empty, 1), -1);
    const RandomTableRoll none = rollRandomTable(empty, 1, tables.lookup());
    EXPECT_EQ(none, RandomTableRoll {});
    EXPECT_EQ(none.index, -1);

    // A saturated total still chooses an entry.
    const RandomTable &saturated
        = tables.add(u"Huge"_qs, { { 2147483647, u"x"_qs }, { 2147483647, u"y"_qs }, { 5, u"z"_qs } });
    for (quint64 seed = 0; seed < 50; ++seed)
        EXPECT_LT(pickRandomTableEntry(saturated, seed), 2);
}

TEST(RandomTableRoll, MarkersInOnePass)
{
    Tables tables;
    tables.add(u"Weather"_qs, { { 1, u"rain"_qs } });
    tables.add(u"2d6"_qs, { { 1, u"table, not dice"_qs } });
    tables.add(u"Loop"_qs, { { 1, u"[[Loop]]"_qs } });
    const quint64 s = 77;
    struct Row
    {
        const char *name;
        QString text;
        QString expected;
    };
    // Dice of a million sides make a wrong sub-seed almost certain to show, while 1d1 is 1
    // whatever the seed. Inserted text is not scanned again in the same pass, so "[[Loop]]" comes
    // back as it was. In "tripleBracket" the marker opens at the first two brackets and holds
    // "[1d1", which is neither dice nor a table. A closed marker that resolves to nothing loses
    // its outer blanks; an unclosed one keeps them.
    const Row rows[] = {
        { "empty", QString(), QString() },
        { "noMarker", u"plain [ text ]"_qs, u"plain [ text ]"_qs },
        { "dice", u"You find [[1d1000000]] coins."_qs,
            u"You find "_qs + diceTotal("1d1000000", subSeed(s, 0)) + u" coins."_qs },
        { "diceWinOverTables", u"[[2d6]]"_qs, diceTotal("2d6", subSeed(s, 0)) },
        { "diceWithBlanks", u"[[ 1 d 1000000 + 3 ]]"_qs, diceTotal("1d1000000+3", subSeed(s, 0)) },
        { "tableIgnoringCase", u"It is [[ weather ]]."_qs, u"It is rain."_qs },
        { "tableEntryNotExpanded", u"[[Loop]]!"_qs, u"[[Loop]]!"_qs },
        { "unresolvedTrimmed", u"a [[  Lost  Table ]] b"_qs, u"a [[Lost  Table]] b"_qs },
        // An unresolved marker still takes its sub-seed.
        { "subSeedsCountEveryMarker", u"[[nope]] [[1d1000000]] [[1d1000000]]"_qs,
            u"[[nope]] "_qs + diceTotal("1d1000000", subSeed(s, 1)) + u" "_qs + diceTotal("1d1000000", subSeed(s, 2)) },
        { "unclosed", u"x [[1d1]] y [[1d1"_qs, u"x 1 y [[1d1"_qs },
        { "unclosedFirst", u"[[ 1d1"_qs, u"[[ 1d1"_qs },
        { "closeBeforeOpenStays", u"]] [[1d1]]"_qs, u"]] 1"_qs },
        { "tripleBracket", u"[[[1d1]]]"_qs, u"[[[1d1]]]"_qs },
        { "endsWithMarker", u"[[1d1]]"_qs, u"1"_qs },
        { "emptyMarker", u"[[]]"_qs, u"[[]]"_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(expandRollMarkers(row.text, s, tables.lookup()), row.expected);
    }
    // Without a lookup no marker names a table.
    EXPECT_EQ(expandRollMarkers(u"[[Weather]] [[1d1]]"_qs, s, {}), u"[[Weather]] 1");
}

TEST(RandomTableRoll, RollsExpandNestedTables)
{
    Tables tables;
    tables.add(u"Inner"_qs, { { 1, u"gold ([[1d1000000]])"_qs } });
    tables.add(u"Middle"_qs, { { 1, u"a chest of [[Inner]]"_qs } });
    tables.add(u"Self"_qs, { { 1, u"x[[Self]]"_qs } });
    const RandomTable &root = tables.add(u"Root"_qs, { { 1, u"You see [[Middle]]."_qs }, { 1, u"Nothing here."_qs } });

    for (quint64 seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        const RandomTableRoll roll = rollRandomTable(root, seed, tables.lookup());
        ASSERT_TRUE(roll.ok);
        // The choice depends on the seed alone, so the expansion that follows cannot alter it.
        EXPECT_EQ(roll.index, pickRandomTableEntry(root, seed));
        EXPECT_FALSE(roll.capped);
        if (roll.index == 1) {
            EXPECT_EQ(roll.text, u"Nothing here.");
            continue;
        }
        // Middle in pass 0, Inner in pass 1, the dice in pass 2, each the
        // first marker of its pass.
        EXPECT_EQ(roll.text,
            u"You see a chest of gold ("_qs + diceTotal("1d1000000", subSeed(passSeed(seed, 2), 0)) + u")."_qs);
        EXPECT_EQ(rollRandomTable(root, seed, tables.lookup()), roll);
    }

    // A table naming itself once stops after sixteen passes with one marker left.
    const RandomTable *self = tables.lookup()(u"Self"_qs);
    const RandomTableRoll selfRoll = rollRandomTable(*self, 3, tables.lookup());
    // The picked entry brings one x and each of the sixteen passes adds another, 17 in all.
    // Running out of passes does not count as being capped.
    EXPECT_EQ(selfRoll.text, QString(17, QLatin1Char('x')) + u"[[Self]]"_qs);
    EXPECT_FALSE(selfRoll.capped);
}

TEST(RandomTableRoll, PassSeedsAndNoPassWithoutMarkers)
{
    Tables tables;
    const RandomTable &dice = tables.add(u"Dice"_qs, { { 1, u"[[1d1000000]] and [[1d1000000]]"_qs } });
    const quint64 seed = 123456789;
    const RandomTableRoll roll = rollRandomTable(dice, seed, tables.lookup());
    EXPECT_EQ(roll.text,
        diceTotal("1d1000000", subSeed(passSeed(seed, 0), 0)) + u" and "_qs
            + diceTotal("1d1000000", subSeed(passSeed(seed, 0), 1)));
    EXPECT_NE(rollRandomTable(dice, seed + 1, tables.lookup()).text, roll.text);

    const RandomTable &plain = tables.add(u"Plain"_qs, { { 1, u"just words ]] [ ["_qs } });
    tables.lookups = 0;
    EXPECT_EQ(rollRandomTable(plain, 1, tables.lookup()).text, u"just words ]] [ [");
    // The text has brackets but no complete marker, so the lookup must not be called at all.
    EXPECT_EQ(tables.lookups, 0);

    // Unresolved markers end the passes as soon as one changes nothing.
    const RandomTable &lost = tables.add(u"Lost"_qs, { { 1, u"[[ nowhere ]]"_qs } });
    tables.lookups = 0;
    EXPECT_EQ(rollRandomTable(lost, 1, tables.lookup()).text, u"[[nowhere]]");
    // The first pass trims the blanks, which is a change, so a second pass runs; that one changes
    // nothing and ends the roll. Each pass looks the name up once.
    EXPECT_EQ(tables.lookups, 2);
}

TEST(RandomTableRoll, ExpansionIsCapped)
{
    Tables tables;
    // Three markers per entry would grow the text 3^16-fold over the passes.
    const RandomTable &branching = tables.add(u"Branch"_qs, { { 1, u"<[[Branch]] [[Branch]] [[Branch]]>"_qs } });
    const RandomTableRoll roll = rollRandomTable(branching, 9, tables.lookup());
    ASSERT_TRUE(roll.ok);
    EXPECT_TRUE(roll.capped);
    EXPECT_LE(roll.text.size(), 1000000);
    // 10,000 markers replaced, each adding one "<" to the text.
    EXPECT_EQ(roll.text.count(QLatin1Char('<')), 1 + 10000);
    // The entry starts with 3 markers, and each replacement removes one and brings three, a gain
    // of 2. The 10,000 are counted over all passes: the first eight use 3 + 9 + ... + 6561 = 9840,
    // so the limit falls in the ninth.
    EXPECT_EQ(roll.text.count(u"[[Branch]]"_qs), 3 + 2 * 10000);
    EXPECT_EQ(rollRandomTable(branching, 9, tables.lookup()), roll);

    // The length bound: the second large entry would pass a million characters,
    // so it and everything after it stay as written.
    const QString big(600000, QLatin1Char('b'));
    tables.add(u"Big"_qs, { { 1, big } });
    const RandomTable &twice = tables.add(u"Twice"_qs, { { 1, u"[[Big]] [[ Big ]] [[1d1]]"_qs } });
    const RandomTableRoll capped = rollRandomTable(twice, 1, tables.lookup());
    EXPECT_TRUE(capped.capped);
    // The second marker keeps its inner blanks, which shows that nothing is trimmed once the cap
    // is hit, and the 1d1 stays although its result would fit.
    EXPECT_EQ(capped.text, big + u" [[ Big ]] [[1d1]]"_qs);

    // The budget of one pass alone.
    RollMarkerBudget budget;
    // The first 1d1 spends the single replacement. The unresolved x costs nothing and is still
    // trimmed; the next 1d1 finds the budget at 0, so `capped` is set and the rest stays as
    // written. The budget is updated in place, which lets its state be read after the call.
    budget.markers = 1;
    EXPECT_EQ(expandRollMarkers(u"[[1d1]] [[ x ]] [[1d1]] [[1d1]]"_qs, 1, {}, &budget), u"1 [[x]] [[1d1]] [[1d1]]");
    EXPECT_TRUE(budget.capped);
    EXPECT_EQ(budget.markers, 0);
}
