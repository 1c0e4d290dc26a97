/*
 * Checks the plain AI records: how token usage adds up and is held against a budget, which values
 * a new record starts with, and that a conversation survives a trip through QVariant.
 */
#include "app/ai/airecords.h"

#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include <limits>

using namespace iw::app::ai;

namespace {

constexpr int kMaxCount = std::numeric_limits<int>::max();

TEST(AiUsage, AddsAndSaturatesAtTheLargestInt)
{
    // 100 below the limit plus 1000 would overflow, so the sum stops at the largest int. Each
    // count saturates by itself: the middle one simply becomes 5.
    AiUsage usage { kMaxCount - 100, 0, kMaxCount - 100 };
    usage.add({ 1000, 5, 1000 });
    EXPECT_EQ(usage, (AiUsage { kMaxCount, 5, kMaxCount }));
    usage.add({ 1, 1, 1 });
    EXPECT_EQ(usage, (AiUsage { kMaxCount, 6, kMaxCount }));

    AiUsage small { 10, 20, 30 };
    small.add({ 1, 2, 3 });
    EXPECT_EQ(small, (AiUsage { 11, 22, 33 }));
    small.reset();
    EXPECT_EQ(small, AiUsage());
}

TEST(AiUsage, Budget)
{
    const AiUsage usage { 60, 40, 100 };
    // A budget of zero or less means no limit.
    EXPECT_FALSE(usage.exceedsBudget(0));
    EXPECT_FALSE(usage.exceedsBudget(-5));
    // Reaching the budget already counts as exceeding it: 100 used of 100 is true, of 101 false.
    EXPECT_TRUE(usage.exceedsBudget(100));
    EXPECT_TRUE(usage.exceedsBudget(99));
    EXPECT_FALSE(usage.exceedsBudget(101));
}

TEST(AiRecords, Defaults)
{
    const AiRequest request;
    EXPECT_EQ(request.temperature, 0.7);
    EXPECT_EQ(request.maxTokens, 0);
    EXPECT_TRUE(request.tools.empty());
    EXPECT_TRUE(request.model.isEmpty());

    const AiSettings settings;
    // The values are positional, so adding or moving a field changes this line.
    EXPECT_EQ(settings, (AiSettings { {}, {}, {}, 0.7, false, {}, {}, {}, {}, {}, {}, {}, 0, {} }));

    const AiResponse response;
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.usage, AiUsage());
}

TEST(AiRecords, AConversationTravelsInAVariant)
{
    const std::vector<AiMessage> conversation { { QStringLiteral("assistant"), QString(), QString(),
        { { QStringLiteral("call_1"), QStringLiteral("search"), QStringLiteral("{}") } } } };
    const QVariant carried = QVariant::fromValue(conversation);
    ASSERT_TRUE(carried.canConvert<std::vector<AiMessage>>());
    EXPECT_EQ(carried.value<std::vector<AiMessage>>(), conversation);
}

} // namespace
