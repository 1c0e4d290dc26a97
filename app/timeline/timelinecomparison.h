#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <vector>

namespace iw::app::timeline {

using core::foundation::ContentId;

struct TimelineCompareEvent
{
    ContentId id;
    QString title;
    qint64 startMinute = 0;
    qint64 endMinute = 0;
};

enum class TimelineDiffKind { unchanged = 0, moved = 1, onlyInFirst = 2, onlyInSecond = 3 };

struct TimelineDiffEntry
{
    ContentId firstId; // null when only the second timeline has the event
    ContentId secondId; // null when only the first has it
    QString title;
    TimelineDiffKind kind = TimelineDiffKind::unchanged;
    qint64 firstStart = 0;
    qint64 firstEnd = 0;
    qint64 secondStart = 0;
    qint64 secondEnd = 0;

    friend bool operator==(const TimelineDiffEntry &, const TimelineDiffEntry &) = default;
};

// Pairs the events of two timelines by trimmed, lower-cased title, in order
// of appearance. The result lists the pairs (unchanged or moved), then the
// events only in the first, then those only in the second, each in its
// timeline's order.
std::vector<TimelineDiffEntry> diffTimelines(
    const std::vector<TimelineCompareEvent> &first, const std::vector<TimelineCompareEvent> &second);

} // namespace iw::app::timeline
