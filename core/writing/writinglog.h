#pragma once

#include <QtCore/QDate>

#include <map>

namespace iw::core::writing {

// Words written per day, by date. Callers add to it directly, outside the
// undo history.
using WritingLog = std::map<QDate, int>;

// Adds the words to the day's count. Counts below 1 change nothing (no entry
// is created); a day's total stops at 2147483647.
void recordWrittenWords(WritingLog &log, QDate date, int words);

// The day's count; 0 when the day has no entry.
int wordsWrittenOn(const WritingLog &log, QDate date);

// Consecutive days with words, counted back from today, or from yesterday
// when nothing was written today yet.
int currentStreak(const WritingLog &log, QDate today);

} // namespace iw::core::writing
