#include "app/timeline/timelinecomparison.h"

#include <deque>
#include <map>

namespace iw::app::timeline {

namespace {

QString timelineCompareKey(const QString &title)
{
    return title.trimmed().toLower();
}

} // namespace

std::vector<TimelineDiffEntry> diffTimelines(
    const std::vector<TimelineCompareEvent> &first, const std::vector<TimelineCompareEvent> &second)
{
    std::map<QString, std::deque<std::size_t>> queues;
    for (std::size_t j = 0; j < second.size(); ++j)
        queues[timelineCompareKey(second[j].title)].push_back(j);
    std::vector<bool> matched(second.size(), false);

    std::vector<TimelineDiffEntry> result;
    std::vector<TimelineDiffEntry> onlyFirst;
    for (const TimelineCompareEvent &a : first) {
        const auto queue = queues.find(timelineCompareKey(a.title));
        if (queue == queues.end() || queue->second.empty()) {
            onlyFirst.push_back(
                { a.id, ContentId(), a.title, TimelineDiffKind::onlyInFirst, a.startMinute, a.endMinute, 0, 0 });
            continue;
        }
        const std::size_t j = queue->second.front();
        queue->second.pop_front();
        matched[j] = true;
        const TimelineCompareEvent &b = second[j];
        const bool moved = a.startMinute != b.startMinute || a.endMinute != b.endMinute;
        result.push_back({ a.id, b.id, a.title, moved ? TimelineDiffKind::moved : TimelineDiffKind::unchanged,
            a.startMinute, a.endMinute, b.startMinute, b.endMinute });
    }
    result.insert(result.end(), onlyFirst.begin(), onlyFirst.end());
    for (std::size_t j = 0; j < second.size(); ++j) {
        if (!matched[j]) {
            result.push_back({ ContentId(), second[j].id, second[j].title, TimelineDiffKind::onlyInSecond, 0, 0,
                second[j].startMinute, second[j].endMinute });
        }
    }
    return result;
}

} // namespace iw::app::timeline
