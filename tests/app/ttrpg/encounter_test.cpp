/*
 * Covers two independent helpers for running a fight. rateEncounter is checked as a pure function:
 * party size and level give the thresholds, the monsters give raw XP and a count, the count picks
 * a multiplier, and the adjusted XP is compared with the thresholds to find the difficulty.
 * InitiativeTracker keeps state, so its tests are sequences in which each step depends on the ones
 * before it. They read the tracker back by name as well as by index, because an insert or removal
 * can shift the index while the turn stays with the same combatant.
 */
#include "app/ttrpg/encounter.h"
#include "app/ttrpg/initiativetracker.h"

#include <gtest/gtest.h>

#include <limits>

using namespace iw::app::ttrpg;

TEST(Encounter, WorkedExample)
{
    // Four characters of level 3 have 4 x 75, 150, 225 and 400 as thresholds. Two monsters of 450
    // make 900 raw XP, and a count of two multiplies by 150 % to 1350, which lies between hard at
    // 900 and deadly at 1600.
    const EncounterRating rating = rateEncounter(4, 3, { { u"Ogre"_qs, 450, 2 } });
    EncounterRating expected;
    expected.easy = 300;
    expected.medium = 600;
    expected.hard = 900;
    expected.deadly = 1600;
    expected.rawXp = 900;
    expected.monsterCount = 2;
    expected.multiplierPercent = 150;
    expected.adjustedXp = 1350;
    expected.difficulty = EncounterDifficulty::hard;
    expected.treasureGp = 150;
    EXPECT_EQ(rating, expected);
}

TEST(Encounter, ThresholdsPerCharacterByLevel)
{
    // One character's budget per difficulty, levels 1 to 20, a line per
    // difficulty as the published table's columns read down the page.
    const int budgets[4][20] = {
        { 25, 50, 75, 125, 250, 300, 350, 450, 550, 600, 800, 1000, 1100, 1250, 1400, 1600, 2000, 2100, 2400, 2800 },
        { 50, 100, 150, 250, 500, 600, 750, 900, 1100, 1200, 1600, 2000, 2200, 2500, 2800, 3200, 3900, 4200, 4900,
            5700 },
        { 75, 150, 225, 375, 750, 900, 1100, 1400, 1600, 1900, 2400, 3000, 3400, 3800, 4300, 4800, 5900, 6300, 7300,
            8500 },
        { 100, 200, 400, 500, 1100, 1400, 1700, 2100, 2400, 2800, 3600, 4500, 5100, 5700, 6400, 7200, 8800, 9500, 10900,
            12700 },
    };
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE(level);
        // Collects one level across the four difficulties; the table is indexed from 0, so level 1
        // sits in column 0.
        const int row[4]
            = { budgets[0][level - 1], budgets[1][level - 1], budgets[2][level - 1], budgets[3][level - 1] };
        const EncounterRating one = rateEncounter(1, level, {});
        EXPECT_EQ(one.easy, row[0]);
        EXPECT_EQ(one.medium, row[1]);
        EXPECT_EQ(one.hard, row[2]);
        EXPECT_EQ(one.deadly, row[3]);
        const EncounterRating five = rateEncounter(5, level, {});
        EXPECT_EQ(five.easy, 5 * row[0]);
        EXPECT_EQ(five.deadly, 5 * row[3]);

        // Each threshold reached exactly by one monster at 100 %.
        const EncounterDifficulty steps[] = { EncounterDifficulty::easy, EncounterDifficulty::medium,
            EncounterDifficulty::hard, EncounterDifficulty::deadly };
        for (int s = 0; s < 4; ++s) {
            // A threshold belongs to the difficulty it opens. At level 1, a single monster of 50
            // XP is medium and one of 49 is still easy; one XP below the easy threshold is
            // trivial.
            EXPECT_EQ(rateEncounter(1, level, { { {}, row[s], 1 } }).difficulty, steps[s]);
            EXPECT_EQ(rateEncounter(1, level, { { {}, row[s] - 1, 1 } }).difficulty,
                s == 0 ? EncounterDifficulty::trivial : steps[s - 1]);
        }
    }
    // Levels outside 1 to 20 are clamped.
    EXPECT_EQ(rateEncounter(4, 0, {}), rateEncounter(4, 1, {}));
    EXPECT_EQ(rateEncounter(4, -3, {}), rateEncounter(4, 1, {}));
    EXPECT_EQ(rateEncounter(4, 25, {}), rateEncounter(4, 20, {}));
}

TEST(Encounter, MultiplierByMonsterCount)
{
    // Both ends of the bands are listed, since an off-by-one shows only there: 3 to 6 give 200, 7
    // to 10 give 250, 11 to 14 give 300, and 15 upwards 400.
    const std::pair<int, int> rows[] = { { 0, 100 }, { 1, 100 }, { 2, 150 }, { 3, 200 }, { 6, 200 }, { 7, 250 },
        { 10, 250 }, { 11, 300 }, { 14, 300 }, { 15, 400 }, { 1000, 400 } };
    for (const auto &[count, percent] : rows) {
        SCOPED_TRACE(count);
        const EncounterRating rating = rateEncounter(4, 5, { { {}, 10, count } });
        EXPECT_EQ(rating.monsterCount, count);
        EXPECT_EQ(rating.multiplierPercent, percent);
        EXPECT_EQ(rating.rawXp, 10 * count);
        // The division leaves no remainder for these rows, so rounding plays no part: 7 monsters
        // give 70 x 250 / 100 = 175.
        EXPECT_EQ(rating.adjustedXp, 10 * count * percent / 100);
    }
    // Counts add up across kinds.
    EXPECT_EQ(rateEncounter(4, 5, { { {}, 10, 7 }, { {}, 10, 8 } }).multiplierPercent, 400);
}

TEST(Encounter, ClampsAndTreasure)
{
    struct Row
    {
        const char *name;
        int partySize;
        int level;
        std::vector<EncounterMonster> monsters;
        int rawXp;
        int adjustedXp;
        EncounterDifficulty difficulty;
        int treasureGp;
    };
    constexpr int maxInt = std::numeric_limits<int>::max();
    // Clamping has to wait for the final sum. In "hugeTermsCancel" the two huge terms cancel to
    // leave 75, but their counts still add up, so 400 % applies and gives 300. In
    // "negativeXpLowersTheSum", 100 - 60 = 40 is multiplied by 150 % for two monsters to 60,
    // between medium at 50 and hard at 75. "hugeXpSaturates" adds three products of about 4.6 x
    // 10^18, more than a signed 64-bit sum can hold. Treasure needs a party and a monster, not
    // positive XP: one monster of -100 XP still yields 25.
    const Row rows[] = {
        { "noMonsters", 4, 3, {}, 0, 0, EncounterDifficulty::trivial, 0 },
        { "zeroCount", 4, 3, { { {}, 5000, 0 } }, 0, 0, EncounterDifficulty::trivial, 0 },
        { "negativeCountIsZero", 4, 3, { { {}, 50, -3 }, { {}, 50, 1 } }, 50, 50, EncounterDifficulty::trivial, 25 },
        { "negativeXpLowersTheSum", 1, 1, { { {}, 100, 1 }, { {}, -60, 1 } }, 40, 60, EncounterDifficulty::medium,
            100 },
        { "negativeSumClampsToZero", 1, 1, { { {}, -100, 1 } }, 0, 0, EncounterDifficulty::trivial, 25 },
        { "emptyPartyIsTrivial", 0, 5, { { {}, 100000, 1 } }, 100000, 100000, EncounterDifficulty::trivial, 0 },
        { "negativePartyIsEmpty", -2, 5, { { {}, 100000, 1 } }, 100000, 100000, EncounterDifficulty::trivial, 0 },
        { "hugeXpSaturates", 4, 20, { { {}, maxInt, maxInt }, { {}, maxInt, maxInt }, { {}, maxInt, maxInt } }, maxInt,
            maxInt, EncounterDifficulty::deadly, 100000 },
        // The wide sums are not fooled by a huge positive and negative pair.
        { "hugeTermsCancel", 1, 1, { { {}, maxInt, maxInt }, { {}, -maxInt, maxInt }, { {}, 75, 1 } }, 75, 300,
            EncounterDifficulty::deadly, 200 },
        { "levelFiveTreasure", 1, 5, { { {}, 500, 1 } }, 500, 500, EncounterDifficulty::medium, 1000 },
        { "levelElevenEasy", 1, 11, { { {}, 800, 1 } }, 800, 800, EncounterDifficulty::easy, 5000 },
        { "levelSixteenTrivial", 1, 16, { { {}, 1, 1 } }, 1, 1, EncounterDifficulty::trivial, 2500 },
        { "levelSeventeenDeadly", 1, 17, { { {}, 8800, 1 } }, 8800, 8800, EncounterDifficulty::deadly, 100000 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const EncounterRating rating = rateEncounter(row.partySize, row.level, row.monsters);
        EXPECT_EQ(rating.rawXp, row.rawXp);
        EXPECT_EQ(rating.adjustedXp, row.adjustedXp);
        EXPECT_EQ(rating.difficulty, row.difficulty);
        EXPECT_EQ(rating.treasureGp, row.treasureGp);
    }
    // Party thresholds saturate rather than wrap.
    EXPECT_EQ(rateEncounter(maxInt, 20, {}).deadly, maxInt);
}

TEST(Encounter, DifficultyNames)
{
    // The last two rows are values outside the five difficulties; they must fall back to "Trivial"
    // and not to an empty name.
    const std::pair<EncounterDifficulty, const char *> rows[] = {
        { EncounterDifficulty::trivial, "Trivial" },
        { EncounterDifficulty::easy, "Easy" },
        { EncounterDifficulty::medium, "Medium" },
        { EncounterDifficulty::hard, "Hard" },
        { EncounterDifficulty::deadly, "Deadly" },
        { static_cast<EncounterDifficulty>(5), "Trivial" },
        { static_cast<EncounterDifficulty>(-1), "Trivial" },
    };
    for (const auto &[difficulty, name] : rows)
        EXPECT_EQ(difficultyName(difficulty), QLatin1String(name));
}

namespace {

QStringList order(const InitiativeTracker &tracker)
{
    QStringList names;
    for (const InitiativeEntry &entry : tracker.entries())
        names.append(entry.name);
    return names;
}

QString currentName(const InitiativeTracker &tracker)
{
    // An empty tracker reports -1, which must not reach at(): as a size_t it would be far out of
    // range and throw.
    return tracker.current() < 0 ? QString() : tracker.entries().at(size_t(tracker.current())).name;
}

} // namespace

TEST(Initiative, OrderAndTurns)
{
    InitiativeTracker tracker;
    EXPECT_EQ(tracker.current(), -1);
    // Stepping an empty tracker must neither move the position nor start the fight.
    tracker.next();
    tracker.previous();
    EXPECT_EQ(tracker.current(), -1);
    EXPECT_FALSE(tracker.isRunning());

    tracker.add(u"first twelve"_qs, 12);
    EXPECT_EQ(tracker.current(), 0);
    tracker.add(u"eighteen"_qs, 18);
    tracker.add(u"second twelve"_qs, 12);
    // Equal initiative goes behind those already there, so the two twelves stay in the order they
    // were added.
    EXPECT_EQ(order(tracker), (QStringList { u"eighteen"_qs, u"first twelve"_qs, u"second twelve"_qs }));
    // Before the first turn step the position stays put.
    EXPECT_EQ(tracker.current(), 0);
    // Index 0 now names "eighteen" and not "first twelve", since before the fight the position
    // does not follow a combatant.
    EXPECT_FALSE(tracker.isRunning());

    // The first step both starts the fight and advances, from index 0 to 1.
    tracker.next();
    EXPECT_TRUE(tracker.isRunning());
    EXPECT_EQ(currentName(tracker), u"first twelve");
    // While running, an insert before the current combatant keeps the turn with it.
    tracker.add(u"twenty"_qs, 20);
    // "twenty" went in at index 0, so the current index had to move from 1 to 2 to stay on the
    // same combatant.
    EXPECT_EQ(currentName(tracker), u"first twelve");
    tracker.add(u"twelve again"_qs, 12);
    tracker.add(u"five"_qs, 5);
    EXPECT_EQ(currentName(tracker), u"first twelve");
    EXPECT_EQ(order(tracker),
        (QStringList {
            u"twenty"_qs, u"eighteen"_qs, u"first twelve"_qs, u"second twelve"_qs, u"twelve again"_qs, u"five"_qs }));

    // Wrapping both ways.
    tracker.next();
    tracker.next();
    tracker.next();
    EXPECT_EQ(currentName(tracker), u"five");
    // The three steps before went from index 2 to 5, the last of six; this one wraps to 0, and the
    // step back returns to 5.
    tracker.next();
    EXPECT_EQ(currentName(tracker), u"twenty");
    tracker.previous();
    EXPECT_EQ(currentName(tracker), u"five");

    tracker.clear();
    EXPECT_TRUE(tracker.entries().empty());
    EXPECT_EQ(tracker.current(), -1);
    EXPECT_FALSE(tracker.isRunning());

    tracker.add(u"alone"_qs, 3);
    // With one combatant, a step in either direction wraps back to the same index.
    tracker.next();
    EXPECT_EQ(tracker.current(), 0);
    tracker.previous();
    EXPECT_EQ(tracker.current(), 0);
}

TEST(Initiative, Removals)
{
    struct Row
    {
        const char *name;
        // Also the number of next() calls needed, because the position starts at 0 and each call
        // moves it by one.
        int currentBefore;
        int remove;
        QStringList orderAfter;
        QString currentAfter;
    };
    // Four combatants a (20), b (15), c (10), d (5).
    const Row rows[] = {
        { "beforeCurrent", 2, 0, { u"b"_qs, u"c"_qs, u"d"_qs }, u"c"_qs },
        { "afterCurrent", 1, 3, { u"a"_qs, u"b"_qs, u"c"_qs }, u"b"_qs },
        { "currentInMiddleGoesToNext", 1, 1, { u"a"_qs, u"c"_qs, u"d"_qs }, u"c"_qs },
        { "currentLastWrapsToFirst", 3, 3, { u"a"_qs, u"b"_qs, u"c"_qs }, u"a"_qs },
        { "outsideIgnored", 2, 4, { u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs }, u"c"_qs },
        { "negativeIgnored", 2, -1, { u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs }, u"c"_qs },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        InitiativeTracker tracker;
        // Added out of order on purpose of the sorting: the indices in the rows refer to the
        // sorted order a, b, c, d.
        tracker.add(u"c"_qs, 10);
        tracker.add(u"a"_qs, 20);
        tracker.add(u"d"_qs, 5);
        tracker.add(u"b"_qs, 15);
        for (int i = 0; i < row.currentBefore; ++i)
            tracker.next();
        ASSERT_EQ(tracker.current(), row.currentBefore);
        // Removing an earlier entry must lower the index: c moves from 2 to 1 and keeps the turn.
        // Removing the current b leaves the index at 1, where c now stands. Removing d at index 3
        // leaves three entries, so the turn wraps to a.
        tracker.removeAt(row.remove);
        EXPECT_EQ(order(tracker), row.orderAfter);
        EXPECT_EQ(currentName(tracker), row.currentAfter);
    }

    InitiativeTracker single;
    single.add(u"only"_qs, 1);
    // Removing the last combatant brings the position back to -1, and the next add must set it to
    // 0 again as on a fresh tracker.
    single.removeAt(0);
    EXPECT_TRUE(single.entries().empty());
    EXPECT_EQ(single.current(), -1);
    single.add(u"next"_qs, 1);
    EXPECT_EQ(single.current(), 0);
}
