#pragma once

#include <cstdint>
#include <limits>

// Overflow-checked 64-bit arithmetic for instants. Instants, era start years
// and offsets come from hand-editable files, so sums and products near the
// 64-bit edges must neither wrap nor trip signed-overflow undefined behaviour.
// Callers pin a result that leaves the range to the nearest edge.
namespace iw::core::calendar::checked {

inline constexpr std::int64_t minValue = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t maxValue = std::numeric_limits<std::int64_t>::max();

// Which way an exact result left the 64-bit range: 0 when it did not.
enum class Overflow { none, below, above };

struct CheckedValue
{
    std::int64_t value = 0;
    Overflow overflow = Overflow::none;

    // The value, or the edge it passed.
    constexpr std::int64_t saturated() const
    {
        switch (overflow) {
        case Overflow::below:
            return minValue;
        case Overflow::above:
            return maxValue;
        case Overflow::none:
            break;
        }
        return value;
    }
};

constexpr CheckedValue add(std::int64_t a, std::int64_t b)
{
    if (b > 0 && a > maxValue - b)
        return { maxValue, Overflow::above };
    if (b < 0 && a < minValue - b)
        return { minValue, Overflow::below };
    return { a + b, Overflow::none };
}

constexpr CheckedValue subtract(std::int64_t a, std::int64_t b)
{
    if (b < 0 && a > maxValue + b)
        return { maxValue, Overflow::above };
    if (b > 0 && a < minValue + b)
        return { minValue, Overflow::below };
    return { a - b, Overflow::none };
}

constexpr CheckedValue multiply(std::int64_t a, std::int64_t b)
{
    if (a == 0 || b == 0)
        return { 0, Overflow::none };
    const bool negative = (a < 0) != (b < 0);
    // Magnitudes in unsigned arithmetic, where minValue's magnitude (2^63)
    // is representable.
    const auto magnitude
        = [](std::int64_t v) { return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v); };
    const std::uint64_t ma = magnitude(a);
    const std::uint64_t mb = magnitude(b);
    const std::uint64_t limit = negative ? std::uint64_t(maxValue) + 1 : std::uint64_t(maxValue);
    if (ma > limit / mb)
        return negative ? CheckedValue { minValue, Overflow::below } : CheckedValue { maxValue, Overflow::above };
    const std::uint64_t product = ma * mb;
    if (!negative)
        return { std::int64_t(product), Overflow::none };
    if (product == limit)
        return { minValue, Overflow::none };
    return { -std::int64_t(product), Overflow::none };
}

constexpr std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    return add(a, b).saturated();
}
constexpr std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b)
{
    return subtract(a, b).saturated();
}

// Division rounding towards minus infinity; the divisor must be positive.
constexpr std::int64_t floorDivide(std::int64_t a, std::int64_t divisor)
{
    const std::int64_t q = a / divisor;
    return (a % divisor < 0) ? q - 1 : q;
}

// The matching remainder, always in 0..divisor-1; the divisor must be positive.
constexpr std::int64_t floorModulo(std::int64_t a, std::int64_t divisor)
{
    const std::int64_t r = a % divisor;
    return r < 0 ? r + divisor : r;
}

} // namespace iw::core::calendar::checked
