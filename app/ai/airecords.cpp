/*
 * Adds up token counts without integer overflow and compares the total with a budget.
 */
#include "app/ai/airecords.h"

#include <algorithm>
#include <limits>

namespace iw::app::ai {

namespace {

int saturatedSum(int a, int b)
{
    // Two ints cannot overflow in 64 bits; the clamp then turns 2147483647 + 1 back into
    // 2147483647.
    const qint64 sum = qint64(a) + qint64(b);
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

void AiUsage::add(const AiUsage &other)
{
    promptTokens = saturatedSum(promptTokens, other.promptTokens);
    completionTokens = saturatedSum(completionTokens, other.completionTokens);
    totalTokens = saturatedSum(totalTokens, other.totalTokens);
}

bool AiUsage::exceedsBudget(int budget) const
{
    return budget >= 1 && totalTokens >= budget;
}

void AiUsage::reset()
{
    *this = AiUsage();
}

} // namespace iw::app::ai
