#include "app/mcp/timelineindex.h"

#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <algorithm>

namespace iw::app::mcp {

using core::timeline::Timeline;
using core::timeline::TimelineEvent;

namespace {

bool indexedTimelineReadsBefore(const Timeline *a, const Timeline *b)
{
    if (a->sortIndex() != b->sortIndex())
        return a->sortIndex() < b->sortIndex();
    if (a->title() != b->title())
        return a->title() < b->title();
    return a->id() < b->id();
}

bool indexedEventReadsBefore(const TimelineEvent *a, const TimelineEvent *b)
{
    if (a->startMinute() != b->startMinute())
        return a->startMinute() < b->startMinute();
    if (a->title() != b->title())
        return a->title() < b->title();
    return a->id() < b->id();
}

void fillTimelineIndex(const core::project::Project &project, TimelineIndex &index)
{
    index.timelines.clear();
    index.eventsByTimeline.clear();
    index.lineTails.clear();
    for (const auto &entry : project.objects()) {
        const core::content::ContentObject *object = entry.second.get();
        if (object->isAiExcluded())
            continue;
        // The kind first: a cast of every object of the project costs more.
        if (object->kind() == core::content::ObjectKind::timeline_event) {
            if (const auto *event = dynamic_cast<const TimelineEvent *>(object))
                index.eventsByTimeline[event->timelineId()].push_back(event);
        } else if (object->kind() == core::content::ObjectKind::timeline) {
            if (const auto *timeline = dynamic_cast<const Timeline *>(object))
                index.timelines.push_back(timeline);
        }
    }
    std::sort(index.timelines.begin(), index.timelines.end(), indexedTimelineReadsBefore);
    for (auto &events : index.eventsByTimeline)
        std::sort(events.second.begin(), events.second.end(), indexedEventReadsBefore);
}

struct TimelineIndexSlot
{
    quint64 stamp = 0;
    bool built = false;
    TimelineIndex index;
};

} // namespace

const std::vector<const TimelineEvent *> &TimelineIndex::eventsOn(core::foundation::ContentId timeline) const
{
    static const std::vector<const TimelineEvent *> none;
    const auto found = eventsByTimeline.find(timeline);
    return found == eventsByTimeline.end() ? none : found->second;
}

TimelineIndex &timelineIndex(const core::project::Project &project)
{
    // Per thread, as objects are only read on the thread that owns them.
    // Slots of projects gone since are never answered from again (their
    // objects' removal moved the stamp); the map is emptied when it grows.
    thread_local std::map<const core::project::Project *, TimelineIndexSlot> slots;
    if (slots.size() > 32)
        slots.clear();
    TimelineIndexSlot &slot = slots[&project];
    // Read before the pass, so a change during it cannot be missed.
    const quint64 stamp = core::content::ContentObject::latestRevision();
    if (!slot.built || slot.stamp != stamp) {
        fillTimelineIndex(project, slot.index);
        slot.stamp = stamp;
        slot.built = true;
    }
    return slot.index;
}

} // namespace iw::app::mcp
