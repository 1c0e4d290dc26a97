#include "app/document/goalprogress.h"

#include "core/writing/writinggoal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace iw::app::document {

namespace {

// The pace window: the given day and the 13 before it.
constexpr int goalAverageDays = 14;
// Projections further out than this are not shown.
constexpr double goalProjectionLimitDays = 1'000'000.0;

int goalClampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double goalFraction(int part, int whole)
{
    return std::clamp(static_cast<double>(part) / whole, 0.0, 1.0);
}

} // namespace

GoalProgress goalProgress(
    const core::writing::WritingGoal &goal, int manuscriptWords, const core::writing::WritingLog &log, QDate day)
{
    GoalProgress progress;

    progress.hasDailyTarget = goal.hasDailyTarget();
    progress.dailyTarget = goal.dailyWordTarget();
    progress.todayWords = core::writing::wordsWrittenOn(log, day);
    if (progress.hasDailyTarget) {
        progress.dailyFraction = goalFraction(progress.todayWords, progress.dailyTarget);
        progress.dailyReached = progress.todayWords >= progress.dailyTarget;
    }

    progress.hasManuscriptTarget = goal.hasManuscriptTarget();
    progress.manuscriptTarget = goal.manuscriptWordTarget();
    progress.manuscriptWords = manuscriptWords;
    // A negative count would make target - count overflow; it means nothing written.
    progress.remainingWords = goal.remainingWords(std::max(manuscriptWords, 0));
    if (progress.hasManuscriptTarget) {
        progress.manuscriptFraction = goalFraction(manuscriptWords, progress.manuscriptTarget);
        progress.manuscriptReached = manuscriptWords >= progress.manuscriptTarget;
    }

    // Fourteen int entries can exceed the int range: add them in 64 bits.
    std::int64_t recent = 0;
    const auto end = log.upper_bound(day);
    for (auto it = log.lower_bound(day.addDays(1 - goalAverageDays)); it != end; ++it)
        recent += it->second;
    progress.averagePerDay = static_cast<double>(recent) / goalAverageDays;

    if (progress.hasManuscriptTarget) {
        if (progress.remainingWords == 0) {
            progress.hasProjection = true;
            progress.projectedDate = day;
        } else if (progress.averagePerDay > 0.0) {
            const double days = std::ceil(progress.remainingWords / progress.averagePerDay);
            if (days <= goalProjectionLimitDays) {
                progress.hasProjection = true;
                progress.projectedDate = day.addDays(static_cast<qint64>(days));
            }
        }
    }

    if (!goal.hasDeadline())
        return progress;
    progress.hasDeadline = true;
    progress.deadline = goal.deadline();
    const qint64 daysLeft = day.daysTo(progress.deadline);
    progress.daysLeft = goalClampToInt(daysLeft);

    if (progress.hasManuscriptTarget && progress.remainingWords > 0) {
        // Rounded up without adding daysLeft - 1 first: that sum overflows int
        // for a large target and a far deadline. The quotient never exceeds
        // the remaining words, so it fits an int.
        const std::int64_t remaining = progress.remainingWords;
        progress.wordsPerDayNeeded = daysLeft > 0
            ? goalClampToInt(remaining / daysLeft + (remaining % daysLeft != 0 ? 1 : 0))
            : progress.remainingWords;
    }

    progress.onTrack = progress.hasProjection && progress.projectedDate <= progress.deadline;
    return progress;
}

} // namespace iw::app::document
