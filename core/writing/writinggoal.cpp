/*
 * Keeps both targets at zero or above and works out the words left: target 500 with 620 written
 * gives 0, not -120.
 */
#include "core/writing/writinggoal.h"

#include <algorithm>

namespace iw::core::writing {

void WritingGoal::setDailyWordTarget(int words)
{
    m_dailyWordTarget = std::max(words, 0);
}

void WritingGoal::setManuscriptWordTarget(int words)
{
    m_manuscriptWordTarget = std::max(words, 0);
}

int WritingGoal::remainingWords(int written) const
{
    if (m_manuscriptWordTarget < 1)
        return 0;
    return std::max(m_manuscriptWordTarget - written, 0);
}

} // namespace iw::core::writing
