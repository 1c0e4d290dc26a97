#pragma once

#include "core/writing/writinglog.h"

#include <QtCore/QDate>

namespace iw::core::writing {
class WritingGoal;
}

namespace iw::app::document {

// How far the writer is towards the project's writing goal on one day. Fields
// that do not apply (no target, no deadline, no pace) stay zero, false or an
// invalid date.
struct GoalProgress
{
    bool hasDailyTarget = false;
    int dailyTarget = 0;
    int todayWords = 0; // logged for the given day
    double dailyFraction = 0.0; // todayWords / dailyTarget within 0..1
    bool dailyReached = false;

    bool hasManuscriptTarget = false;
    int manuscriptTarget = 0;
    int manuscriptWords = 0; // as given by the caller
    int remainingWords = 0;
    double manuscriptFraction = 0.0; // manuscriptWords / manuscriptTarget within 0..1
    bool manuscriptReached = false;

    double averagePerDay = 0.0; // words logged over the last 14 days, divided by 14

    bool hasProjection = false;
    QDate projectedDate {}; // when the remaining words are written at that pace

    bool hasDeadline = false;
    QDate deadline {};
    int daysLeft = 0; // negative once the deadline has passed
    int wordsPerDayNeeded = 0;
    bool onTrack = false; // the projection falls on or before the deadline

    friend bool operator==(const GoalProgress &, const GoalProgress &) = default;
};

// Progress on `day` for a manuscript of `manuscriptWords` words. The 14 days
// end with `day`; later log entries are ignored. Sums are taken in 64 bits, so
// a hand-edited or imported log with huge entries cannot overflow; int fields
// are clamped to the int range. Pure function of its arguments.
GoalProgress goalProgress(
    const core::writing::WritingGoal &goal, int manuscriptWords, const core::writing::WritingLog &log, QDate day);

} // namespace iw::app::document
