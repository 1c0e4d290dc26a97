/*
 * Checks that rollDice parses dice expressions strictly and rolls them repeatably from a seed.
 * Expected dice are not written down as known random output: they come from a second spelling of
 * the same expression, from a plain roll cut by a reference keep rule, or from a search for a seed
 * with the wanted faces. That works because an expression and a seed fully determine a roll, and
 * because a keep suffix leaves the underlying draws unchanged.
 */
#include "app/ttrpg/dice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace iw::app::ttrpg;

namespace {

// The 64-bit start value makes the whole addition 64-bit; 100000 dice of 1000000 sides can add up
// to 100000000000, which an int cannot hold.
qint64 sum(const std::vector<int> &dice)
{
    return std::accumulate(dice.begin(), dice.end(), qint64(0));
}

// The keep rule written the plain way: a stable sort of the positions by
// value and a cut, then back into roll order.
std::vector<int> keepBySorting(const std::vector<int> &rolled, qint64 keep, bool highest)
{
    std::vector<size_t> positions(rolled.size());
    std::iota(positions.begin(), positions.end(), size_t(0));
    // Positions are sorted instead of values so that ties can be told apart. For { 3, 5, 3 } with
    // the highest two kept, the order is 1, 0, 2; the cut leaves 1, 0, and sorting back gives
    // positions 0, 1, that is { 3, 5 }.
    std::stable_sort(positions.begin(), positions.end(),
        [&](size_t a, size_t b) { return highest ? rolled[a] > rolled[b] : rolled[a] < rolled[b]; });
    // At least one die is kept and at most all of them: of four dice, keep 0 becomes 1 and keep 9
    // becomes 4. `rolled` must not be empty, or the upper bound would be below the lower.
    keep = std::clamp<qint64>(keep, 1, qint64(rolled.size()));
    positions.resize(size_t(keep));
    std::sort(positions.begin(), positions.end());
    std::vector<int> kept;
    for (const size_t p : positions)
        kept.push_back(rolled[p]);
    return kept;
}

} // namespace

TEST(Dice, ExpressionsAndLimits)
{
    struct Row
    {
        const char *expression;
        bool ok;
        int diceCount; // of `dice`, when ok
        qint64 modifier;
    };
    // The limits are tested from both sides: 100000 dice, 1000000 sides and a modifier of
    // 1000000000000 either way pass, and one more fails. Keep counts do not fail for their size:
    // kh9 on four dice keeps all four, while one too long for 64 bits leaves a single die, as kh0
    // does.
    const Row rows[] = {
        { "3d6+2", true, 3, 2 },
        { " 3 d 6 + 2 ", true, 3, 2 },
        { "3D6+2", true, 3, 2 },
        { "3\td6\n-2", true, 3, -2 },
        { "d6", false, 0, 0 },
        { "3d", false, 0, 0 },
        { "3d6+", false, 0, 0 },
        { "3x6", false, 0, 0 },
        { "3d6kh", false, 0, 0 },
        { "3d6k3", false, 0, 0 },
        { "3d6+2+1", false, 0, 0 },
        { "", false, 0, 0 },
        { "-3d6", false, 0, 0 },
        { "0d6", false, 0, 0 },
        { "100001d6", false, 0, 0 },
        { "99999999999999999999d6", false, 0, 0 },
        { "1d0", false, 0, 0 },
        { "1d1000001", false, 0, 0 },
        { "100000d6", true, 100000, 0 },
        { "1d1000000", true, 1, 0 },
        { "007d6", true, 7, 0 },
        { "4d6kh3", true, 3, 0 },
        { "4d6KL1", true, 1, 0 },
        { "4d6kh9", true, 4, 0 },
        { "4d6kh0", true, 1, 0 },
        { "4d6kh99999999999999999999999", true, 1, 0 },
        { "1d20-5", true, 1, -5 },
        { "1d6+1000000000000", true, 1, 1000000000000 },
        { "1d6-1000000000000", true, 1, -1000000000000 },
        { "1d6+1000000000001", false, 0, 0 },
        { "1d6-1000000000001", false, 0, 0 },
        { "1d6+99999999999999999999", false, 0, 0 },
        // Digits of other scripts are not decimal digits here.
        { "\u0663d6", false, 0, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expression);
        const DiceRoll roll = rollDice(QString::fromUtf8(row.expression), 11);
        ASSERT_EQ(roll.ok, row.ok);
        if (!row.ok) {
            // A rejected expression must give a wholly default result, so no half-parsed count or
            // modifier shows through.
            EXPECT_EQ(roll, DiceRoll {});
            continue;
        }
        EXPECT_EQ(int(roll.dice.size()), row.diceCount);
        EXPECT_EQ(roll.modifier, row.modifier);
        // `dice` holds only the kept dice, so dropped ones must not count towards the total.
        EXPECT_EQ(roll.total, sum(roll.dice) + roll.modifier);
    }
}

TEST(Dice, SpellingsOfOneExpressionRollAlike)
{
    for (quint64 seed : { 0ULL, 1ULL, 123456789ULL }) {
        const DiceRoll plain = rollDice(QStringLiteral("3d6+2"), seed);
        EXPECT_EQ(rollDice(QStringLiteral("3 d 6 + 2"), seed), plain);
        EXPECT_EQ(rollDice(QStringLiteral("3D6+2"), seed), plain);
    }
}

TEST(Dice, DiceStayInRangeAndSeedsReproduce)
{
    // With a thousand rolls, a given face of a fair d20 stays away with a chance of 0.95^1000,
    // practically zero, and the fixed seed makes the outcome the same on each run.
    const DiceRoll big = rollDice(QStringLiteral("1000d20"), 5);
    ASSERT_TRUE(big.ok);
    EXPECT_TRUE(std::all_of(big.dice.begin(), big.dice.end(), [](int d) { return d >= 1 && d <= 20; }));
    // Every face turns up in a thousand rolls.
    for (int face = 1; face <= 20; ++face)
        EXPECT_NE(std::find(big.dice.begin(), big.dice.end(), face), big.dice.end()) << face;

    EXPECT_EQ(rollDice(QStringLiteral("1000d20"), 5), big);
    EXPECT_NE(rollDice(QStringLiteral("1000d20"), 6).dice, big.dice);

    const DiceRoll huge = rollDice(QStringLiteral("3d1000000"), 5);
    EXPECT_TRUE(std::all_of(huge.dice.begin(), huge.dice.end(), [](int d) { return d >= 1 && d <= 1000000; }));
}

TEST(Dice, KeepRulesKeepInRollOrder)
{
    // The keep rule reads the same draws as the plain roll and agrees with a
    // stable sort of the positions, over many seeds and both directions.
    struct Row
    {
        const char *suffix;
        qint64 keep;
        bool highest;
    };
    const Row rows[] = {
        { "kh3", 3, true },
        { "kl1", 1, false },
        { "kh9", 9, true },
        { "kh0", 0, true },
        { "KH2", 2, true },
        { "kL3", 3, false },
    };
    for (quint64 seed = 0; seed < 200; ++seed) {
        const DiceRoll all = rollDice(QStringLiteral("4d6"), seed);
        for (const Row &row : rows) {
            const DiceRoll kept = rollDice(QStringLiteral("4d6") + QLatin1String(row.suffix), seed);
            ASSERT_EQ(kept.dice, keepBySorting(all.dice, row.keep, row.highest)) << row.suffix << " seed " << seed;
            ASSERT_EQ(kept.total, sum(kept.dice));
        }
    }
    // Larger pools: many ties, many faces, and few dice of many faces.
    for (quint64 seed = 0; seed < 20; ++seed) {
        // About 125 dice show each of the four faces, so a cut at 137 or 250 usually falls inside
        // a group of equal dice, where the tie rule decides which positions survive.
        const DiceRoll all = rollDice(QStringLiteral("500d4"), seed);
        EXPECT_EQ(rollDice(QStringLiteral("500d4kh137"), seed).dice, keepBySorting(all.dice, 137, true));
        EXPECT_EQ(rollDice(QStringLiteral("500d4kl250"), seed).dice, keepBySorting(all.dice, 250, false));
        const DiceRoll wide = rollDice(QStringLiteral("10000d5000"), seed);
        EXPECT_EQ(rollDice(QStringLiteral("10000d5000kh3000"), seed).dice, keepBySorting(wide.dice, 3000, true));
        EXPECT_EQ(rollDice(QStringLiteral("10000d5000kl9999"), seed).dice, keepBySorting(wide.dice, 9999, false));
        const DiceRoll sparse = rollDice(QStringLiteral("50d1000000"), seed);
        EXPECT_EQ(rollDice(QStringLiteral("50d1000000kh7"), seed).dice, keepBySorting(sparse.dice, 7, true));
        EXPECT_EQ(rollDice(QStringLiteral("50d1000000kl49"), seed).dice, keepBySorting(sparse.dice, 49, false));
        const DiceRoll coin = rollDice(QStringLiteral("9d2"), seed);
        EXPECT_EQ(rollDice(QStringLiteral("9d2kl4"), seed).dice, keepBySorting(coin.dice, 4, false));
    }
}

TEST(Dice, EqualDiceAreKeptInRollOrder)
{
    // Find a seed whose three dice are 3, 5, 3: keeping the highest two must
    // take the earlier 3.
    quint64 seed = 0;
    // A fair roll hits this exact triple once in 216 seeds, so the search is expected to be short.
    while (rollDice(QStringLiteral("3d6"), seed).dice != std::vector<int> { 3, 5, 3 })
        ++seed;
    // After the 5, positions 0 and 2 tie at 3. Taking position 0 gives { 3, 5 } in roll order;
    // taking position 2 would give { 5, 3 }.
    EXPECT_EQ(rollDice(QStringLiteral("3d6kh2"), seed).dice, (std::vector<int> { 3, 5 }));
    EXPECT_EQ(rollDice(QStringLiteral("3d6kl2"), seed).dice, (std::vector<int> { 3, 3 }));
    EXPECT_EQ(rollDice(QStringLiteral("3d6kl1"), seed).dice, (std::vector<int> { 3 }));
}

TEST(Dice, NegativeTotals)
{
    quint64 seed = 0;
    while (rollDice(QStringLiteral("1d20"), seed).dice.front() != 1)
        ++seed;
    const DiceRoll roll = rollDice(QStringLiteral("1d20-5"), seed);
    EXPECT_EQ(roll.total, -4);
    EXPECT_EQ(roll.modifier, -5);
    // The dice reach at most 100000000000, a tenth of the modifier, so this total is negative for
    // any seed and needs 64-bit arithmetic.
    EXPECT_EQ(rollDice(QStringLiteral("100000d1000000-1000000000000"), seed).total,
        sum(rollDice(QStringLiteral("100000d1000000"), seed).dice) - 1000000000000);
}
