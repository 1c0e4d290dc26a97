#include "app/index/timelineindex.h"

#include "app/index/projectindex.h"
#include "app/library/mountedlibraries.h"
#include "core/content/contentobject.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <algorithm>

namespace iw::app::index {

using core::foundation::ContentId;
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

// What the index holds for one object, kept apart from the object itself:
// when the object is gone its pointer dangles, and this is how its place is
// found without reading it. The pointers are kept as the index's lists hold
// them, cast while the object lived: a cast of a gone object's pointer would
// read it.
struct IndexedTimelineObject
{
    const TimelineEvent *event = nullptr; // one of the two
    const Timeline *timeline = nullptr;
    ContentId timelineId; // for an event
};

struct TimelineIndexSlot
{
    JournalMarks marks;
    TimelineIndex index;
    QHash<ContentId, IndexedTimelineObject> indexed;
};

// More changed objects than this and one pass over the project costs less
// than placing each of them.
constexpr std::size_t kTimelineIndexUpdateLimit = 2048;

void indexTimelineObject(const core::content::ContentObject *object, TimelineIndexSlot &slot)
{
    if (object->isAiExcluded())
        return;
    // The kind first: a cast of every object of the project costs more.
    if (object->kind() == core::content::ObjectKind::timeline_event) {
        if (const auto *event = dynamic_cast<const TimelineEvent *>(object)) {
            slot.index.eventsByTimeline[event->timelineId()].push_back(event);
            slot.indexed.insert(event->id(), { event, nullptr, event->timelineId() });
        }
    } else if (object->kind() == core::content::ObjectKind::timeline) {
        if (const auto *timeline = dynamic_cast<const Timeline *>(object)) {
            slot.index.timelines.push_back(timeline);
            slot.indexed.insert(timeline->id(), { nullptr, timeline, ContentId() });
        }
    }
}

void fillTimelineIndex(const core::project::Project &project, TimelineIndexSlot &slot)
{
    TimelineIndex &index = slot.index;
    index.timelines.clear();
    index.eventsByTimeline.clear();
    index.forgetLineTails();
    slot.indexed.clear();
    for (const auto &entry : project.objects())
        indexTimelineObject(entry.second.get(), slot);
    std::sort(index.timelines.begin(), index.timelines.end(), indexedTimelineReadsBefore);
    for (auto &events : index.eventsByTimeline)
        std::sort(events.second.begin(), events.second.end(), indexedEventReadsBefore);
}

// Takes an object's entry out by its pointer alone, which may dangle.
void unindexTimelineObject(const IndexedTimelineObject &entry, TimelineIndex &index)
{
    if (const TimelineEvent *event = entry.event) {
        const auto list = index.eventsByTimeline.find(entry.timelineId);
        if (list != index.eventsByTimeline.end()) {
            std::erase(list->second, event);
            if (list->second.empty())
                index.eventsByTimeline.erase(list);
        }
        index.forgetLineTail(event);
    } else {
        std::erase(index.timelines, entry.timeline);
    }
}

void updateTimelineIndex(
    const core::project::Project &project, const std::vector<ContentId> &ids, TimelineIndexSlot &slot)
{
    TimelineIndex &index = slot.index;
    index.forgetLineTailsReading(ids);
    // Every changed object leaves first: until all have, a pointer in the
    // index may be a gone object's, and may even be the address of an object
    // added since.
    for (const ContentId id : ids) {
        const auto found = slot.indexed.find(id);
        if (found == slot.indexed.end())
            continue;
        unindexTimelineObject(found.value(), index);
        slot.indexed.erase(found);
    }
    // What is left in the lists did not change, so they stay in order for
    // the changed objects to be placed among them.
    for (const ContentId id : ids) {
        const core::content::ContentObject *object = project.object(id);
        if (!object || object->isAiExcluded())
            continue;
        if (object->kind() == core::content::ObjectKind::timeline_event) {
            if (const auto *event = dynamic_cast<const TimelineEvent *>(object)) {
                std::vector<const TimelineEvent *> &list = index.eventsByTimeline[event->timelineId()];
                list.insert(std::lower_bound(list.begin(), list.end(), event, indexedEventReadsBefore), event);
                slot.indexed.insert(id, { event, nullptr, event->timelineId() });
            }
        } else if (object->kind() == core::content::ObjectKind::timeline) {
            if (const auto *timeline = dynamic_cast<const Timeline *>(object)) {
                std::vector<const Timeline *> &list = index.timelines;
                list.insert(std::lower_bound(list.begin(), list.end(), timeline, indexedTimelineReadsBefore), timeline);
                slot.indexed.insert(id, { nullptr, timeline, ContentId() });
            }
        }
    }
}

} // namespace

const std::vector<const TimelineEvent *> &TimelineIndex::eventsOn(ContentId timeline) const
{
    static const std::vector<const TimelineEvent *> none;
    const auto found = eventsByTimeline.find(timeline);
    return found == eventsByTimeline.end() ? none : found->second;
}

const QString *TimelineIndex::keptLineTail(const TimelineEvent &event) const
{
    const auto found = m_lineTails.constFind(&event);
    return found == m_lineTails.constEnd() ? nullptr : &found.value();
}

void TimelineIndex::keepLineTail(const TimelineEvent &event, const QString &tail)
{
    m_lineTails.insert(&event, tail);
    for (const ContentId id : event.participants())
        m_tailReferences.insert(id);
    m_tailReferences.insert(event.locationId());
}

void TimelineIndex::forgetLineTail(const TimelineEvent *event)
{
    m_lineTails.remove(event);
}

void TimelineIndex::forgetLineTailsReading(const std::vector<ContentId> &changed)
{
    for (const ContentId id : changed) {
        if (m_tailReferences.contains(id)) {
            forgetLineTails();
            return;
        }
    }
}

void TimelineIndex::forgetLineTails()
{
    m_lineTails.clear();
    m_tailReferences.clear();
}

void TimelineIndex::followLibraries(const library::MountedLibraries &libraries)
{
    std::vector<const core::project::Project *> projects;
    for (const library::MountedLibrary &library : libraries.libraries())
        projects.push_back(library.project.get());
    std::vector<ContentId> changed;
    switch (m_libraryMarks.catchUp(projects, changed)) {
    case JournalMarks::CatchUp::upToDate:
        break;
    case JournalMarks::CatchUp::follow:
        forgetLineTailsReading(changed);
        break;
    case JournalMarks::CatchUp::walk:
        // Another library may now answer for an id, or none.
        forgetLineTails();
        break;
    }
}

TimelineIndex &ProjectIndex::timelines()
{
    TimelineIndexSlot &slot = part<TimelineIndexSlot>();
    const core::project::Project &own = project();
    std::vector<ContentId> changed;
    switch (slot.marks.catchUp(own, changed)) {
    case JournalMarks::CatchUp::upToDate:
        break;
    case JournalMarks::CatchUp::follow:
        if (changed.size() <= kTimelineIndexUpdateLimit) {
            updateTimelineIndex(own, changed, slot);
            break;
        }
        fillTimelineIndex(own, slot);
        break;
    case JournalMarks::CatchUp::walk:
        fillTimelineIndex(own, slot);
        break;
    }
    return slot.index;
}

} // namespace iw::app::index
