#include "core/foundation/seededrandom.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

using namespace iw::core::foundation;

namespace {

// A word source that plays back fixed draws, to watch the range mapping.
struct ScriptedWords
{
    std::vector<quint64> words;
    size_t used = 0;
    quint64 operator()() { return words.at(used++); }
};

constexpr quint64 pow63 = quint64(1) << 63;
constexpr quint64 pow62 = quint64(1) << 62;

} // namespace

TEST(SeededRandom, MatchesTheMt19937_64CheckValue)
{
    // The check value the C++ standard gives for mt19937_64 with its default
    // seed: the 10,000th output.
    SeededRandom random(5489);
    quint64 value = 0;
    for (int i = 0; i < 10000; ++i)
        value = random.next64();
    EXPECT_EQ(value, 9981545732273789042ULL);
}

TEST(SeededRandom, MultiplyAndRejectOnFixedDraws)
{
    struct Row
    {
        const char *name;
        quint64 maxOffset;
        std::vector<quint64> draws;
        quint64 expected;
        size_t drawsUsed;
    };
    const Row rows[] = {
        // 1..6 is offset 0..5: 2^63 x 6 = 3 x 2^64 has the low half 0, below
        // (2^64 - 6) mod 6 = 4, so it is drawn again; (2^63 + 2^62) x 6 has
        // the high half 4.
        { "rejectedThenAccepted", 5, { pow63, pow63 + pow62 }, 4, 2 },
        // (2^64 + 2) / 3 x 6 = 2 x 2^64 + 4: a low half below 6 but not below
        // the threshold 4 is kept.
        { "lowHalfAtThresholdIsKept", 5, { 6148914691236517206ULL }, 2, 1 },
        { "twoValuesNeverReject", 1, { 0, 1 }, 0, 1 },
        { "twoValuesHighDraw", 1, { pow63 }, 1, 1 },
        { "threeValuesRejectOnlyLowZero", 2, { 0, ~quint64(0) }, 2, 2 },
        { "fullRangeIsTheDraw", ~quint64(0), { 12345 }, 12345, 1 },
        { "singleValue", 0, { ~quint64(0) }, 0, 1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedWords words { row.draws };
        EXPECT_EQ(multiplyAndReject(row.maxOffset, words), row.expected);
        EXPECT_EQ(words.used, row.drawsUsed);
    }
}

TEST(SeededRandom, UniformIntUsesTheEngineSequence)
{
    // The range mapping must be the multiply-high of the engine's own
    // outputs (no standard distribution in between): with a range of six no
    // rejection is practically ever needed, so each value follows from the
    // corresponding raw output.
    const quint64 seed = 20240611;
    SeededRandom ranged(seed);
    SeededRandom raw(seed);
    for (int i = 0; i < 1000; ++i) {
        const quint64 x = raw.next64();
        const qint64 expected = 1 + qint64((static_cast<unsigned __int128>(x) * 6) >> 64);
        ASSERT_EQ(ranged.uniformInt(1, 6), expected) << "draw " << i;
    }
}

TEST(SeededRandom, UniformIntRanges)
{
    SeededRandom random(7);
    std::array<int, 6> counts {};
    for (int i = 0; i < 60000; ++i) {
        const qint64 v = random.uniformInt(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[size_t(v - 1)];
    }
    for (const int count : counts) {
        EXPECT_GT(count, 9500);
        EXPECT_LT(count, 10500);
    }

    // Negative bounds and the whole signed range.
    for (int i = 0; i < 1000; ++i) {
        const qint64 v = random.uniformInt(-3, -1);
        ASSERT_TRUE(v >= -3 && v <= -1) << v;
    }
    SeededRandom full(99);
    SeededRandom raw(99);
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    EXPECT_EQ(full.uniformInt(lowest, std::numeric_limits<qint64>::max()),
        static_cast<qint64>(static_cast<quint64>(lowest) + raw.next64()));
    EXPECT_EQ(SeededRandom(1).uniformInt(42, 42), 42);
}

TEST(SeededRandom, SplitMix64Reference)
{
    // The published SplitMix64 generator started at 0 outputs these first.
    EXPECT_EQ(subSeed(0, 0), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(subSeed(0, 1), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(subSeed(0, 0), splitMix64(splitMix64Increment));
    // The increment wraps.
    EXPECT_EQ(subSeed(~quint64(0), 0), splitMix64(splitMix64Increment - 1));
}
