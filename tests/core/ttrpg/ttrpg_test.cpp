/*
 * Checks what new random tables and stat blocks contain, and how a table adds up the weights of
 * its entries without overflowing.
 */
#include "core/ttrpg/randomtable.h"
#include "core/ttrpg/statblock.h"

#include <gtest/gtest.h>

#include <limits>

using namespace iw::core;
using namespace Qt::Literals::StringLiterals;
using foundation::ContentId;
using ttrpg::RandomTable;
using ttrpg::RandomTableEntry;
using ttrpg::StatBlock;

TEST(RandomTable, NewTable)
{
    const RandomTable t(ContentId::create(), u"Weather"_s);
    EXPECT_EQ(t.kind(), content::ObjectKind::random_table);
    EXPECT_EQ(t.title(), u"Weather");
    EXPECT_TRUE(t.entries().empty());
}

TEST(RandomTable, TotalWeight)
{
    constexpr int max = std::numeric_limits<int>::max();
    // An entry counts for at least 1 and the sum stops at the largest int: { 3, 0, -5 } gives 3 +
    // 1 + 1 = 5.
    const struct
    {
        const char *name;
        std::vector<int> weights;
        int total;
    } rows[] = {
        { "no entries", {}, 0 },
        { "weights below 1 count as 1", { 3, 0, -5 }, 5 },
        { "one maximal weight", { max }, max },
        { "two maximal weights saturate", { max, max }, max },
        { "sum reaching the cap", { max - 1, 1 }, max },
        { "saturation then a small weight", { max - 1, 5, -10 }, max },
    };
    for (const auto &row : rows) {
        RandomTable t(ContentId::create(), QString());
        std::vector<RandomTableEntry> entries;
        for (int weight : row.weights)
            entries.push_back(RandomTableEntry { weight, u"x"_s });
        t.setEntries(entries);
        // In the last row max - 1 plus 5 hits the cap, and the -10, counted as 1, must neither
        // lower the total nor wrap it round.
        EXPECT_EQ(t.totalWeight(), row.total) << row.name;
    }
}

TEST(StatBlock, NewBlock)
{
    const StatBlock b(ContentId::create(), u"Goblin"_s);
    EXPECT_EQ(b.kind(), content::ObjectKind::stat_block);
    EXPECT_EQ(b.title(), u"Goblin");
    EXPECT_TRUE(b.system().isEmpty() && b.notes().isEmpty());
    EXPECT_TRUE(b.stats().empty() && b.actions().empty());
}
