/*
 * Builds random tables and sums their entry weights.
 */
#include "core/ttrpg/randomtable.h"

#include <algorithm>
#include <limits>

namespace iw::core::ttrpg {

RandomTable::RandomTable(ContentId id, QString title)
    : ContentObject(id, content::ObjectKind::random_table), m_title(std::move(title))
{ }

int RandomTable::totalWeight() const
{
    constexpr qint64 cap = std::numeric_limits<int>::max();
    qint64 sum = 0;
    for (const RandomTableEntry &entry : m_entries) {
        // Weights 2, 0 and -3 count as 2 + 1 + 1 = 4. The 64-bit sum stops at the cap before it
        // could overflow.
        sum += std::max(entry.weight, 1);
        if (sum >= cap)
            return static_cast<int>(cap);
    }
    return static_cast<int>(sum);
}

} // namespace iw::core::ttrpg
