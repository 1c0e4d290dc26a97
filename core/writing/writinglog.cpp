/*
 * Adds to and reads a map of words per day, and counts streaks day by day.
 */
#include "core/writing/writinglog.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace iw::core::writing {

void recordWrittenWords(WritingLog &log, QDate date, int words)
{
    if (words < 1)
        return;
    int &count = log[date];
    // Summed in 64 bits so the cap is applied before an int can overflow.
    const std::int64_t sum = std::int64_t(count) + words;
    count = static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

int wordsWrittenOn(const WritingLog &log, QDate date)
{
    const auto it = log.find(date);
    return it == log.end() ? 0 : it->second;
}

int currentStreak(const WritingLog &log, QDate today)
{
    // An empty today does not end the streak: words on the 3rd and 4th give 2 on the 5th.
    QDate day = wordsWrittenOn(log, today) == 0 ? today.addDays(-1) : today;
    int streak = 0;
    while (wordsWrittenOn(log, day) >= 1) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

} // namespace iw::core::writing
