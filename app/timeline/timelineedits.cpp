#include "app/timeline/timelineedits.h"

#include "app/timeline/lanes.h"
#include "core/calendar/checkedmath.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace iw::app::timeline {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::timeline::SetTimelineEventCommand;
using core::timeline::TimelineEvent;
using core::timeline::TimelineEventFields;

namespace {

// The changes of one edit, pushed as one labelled step when there are any.
bool pushEventChanges(core::undo::UndoStack &stack, const QString &label,
    std::vector<std::pair<TimelineEvent *, TimelineEventFields>> changes)
{
    if (changes.empty())
        return false;
    stack.beginMacro(label);
    for (auto &[event, fields] : changes)
        stack.push(std::make_unique<SetTimelineEventCommand>(event, std::move(fields)));
    stack.endMacro();
    return true;
}

TimelineEvent *eventOf(const core::project::Project &project, ContentId id)
{
    return id.isNull() ? nullptr : project.objectAs<TimelineEvent>(id);
}

Error eventGone()
{
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("TimelineEdits", "The event is no longer in the project."));
}

// What a label calls the event: its title, or a word for an untitled one.
QString eventName(const TimelineEvent &event)
{
    return event.title().isEmpty() ? QCoreApplication::translate("TimelineEdits", "(untitled)") : event.title();
}

} // namespace

Result<bool> moveTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId id, qint64 newStart)
{
    TimelineEvent *event = eventOf(project, id);
    if (!event)
        return eventGone();
    if (event->startMinute() == newStart)
        return false;
    TimelineEventFields fields = TimelineEventFields::of(*event);
    fields.startMinute = newStart;
    return pushEventChanges(stack,
        QCoreApplication::translate("TimelineEdits", "Move Event “%1”").arg(eventName(*event)),
        { { event, std::move(fields) } });
}

Result<bool> moveTimelineEvents(
    core::project::Project &project, core::undo::UndoStack &stack, const std::vector<ContentId> &ids, qint64 delta)
{
    std::vector<std::pair<TimelineEvent *, TimelineEventFields>> changes;
    std::set<ContentId> seen;
    bool found = false;
    for (const ContentId &id : ids) {
        TimelineEvent *event = eventOf(project, id);
        if (!event || !seen.insert(id).second)
            continue;
        found = true;
        const qint64 start = core::calendar::checked::saturatingAdd(event->startMinute(), delta);
        if (start == event->startMinute())
            continue;
        TimelineEventFields fields = TimelineEventFields::of(*event);
        fields.startMinute = start;
        changes.emplace_back(event, std::move(fields));
    }
    if (!found)
        return eventGone();
    const QString label = changes.size() == 1
        ? QCoreApplication::translate("TimelineEdits", "Move Event “%1”").arg(eventName(*changes.front().first))
        : QCoreApplication::translate("TimelineEdits", "Move %n Events", nullptr, int(changes.size()));
    return pushEventChanges(stack, label, std::move(changes));
}

Result<bool> resizeTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId id, qint64 newStart, qint64 newDuration)
{
    TimelineEvent *event = eventOf(project, id);
    if (!event)
        return eventGone();
    const qint64 duration = std::max<qint64>(newDuration, 0);
    if (event->startMinute() == newStart && event->durationMinutes() == duration)
        return false;
    TimelineEventFields fields = TimelineEventFields::of(*event);
    fields.startMinute = newStart;
    fields.durationMinutes = duration;
    return pushEventChanges(stack,
        QCoreApplication::translate("TimelineEdits", "Resize Event “%1”").arg(eventName(*event)),
        { { event, std::move(fields) } });
}

std::map<ContentId, int> timelineSequencePositions(const core::project::Project &project)
{
    std::vector<OrdinalKey> keys;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *event = dynamic_cast<const TimelineEvent *>(object.get()))
            keys.push_back({ event->ordinal(), event->startMinute(), id });
    }
    return ordinalRanks(std::move(keys));
}

Result<bool> reorderTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId id, int targetIndex)
{
    const TimelineEvent *moving = eventOf(project, id);
    if (!moving)
        return eventGone();
    const std::map<ContentId, int> positions = timelineSequencePositions(project);
    std::vector<ContentId> order(positions.size());
    for (const auto &[eventId, position] : positions)
        order[std::size_t(position)] = eventId;
    const std::map<ContentId, int> moved = reorderedPositions(order, id, targetIndex);
    std::vector<std::pair<TimelineEvent *, TimelineEventFields>> changes;
    for (const auto &[eventId, position] : moved) {
        TimelineEvent *event = eventOf(project, eventId);
        if (!event || event->ordinal() == position)
            continue;
        TimelineEventFields fields = TimelineEventFields::of(*event);
        fields.ordinal = position;
        changes.emplace_back(event, std::move(fields));
    }
    return pushEventChanges(stack,
        QCoreApplication::translate("TimelineEdits", "Reorder Event “%1”").arg(eventName(*moving)), std::move(changes));
}

Result<bool> toggleTimelineEventCollapsed(core::project::Project &project, core::undo::UndoStack &stack, ContentId id)
{
    TimelineEvent *event = eventOf(project, id);
    if (!event)
        return eventGone();
    TimelineEventFields fields = TimelineEventFields::of(*event);
    fields.collapsed = !fields.collapsed;
    const QString label = fields.collapsed
        ? QCoreApplication::translate("TimelineEdits", "Collapse Event “%1”").arg(eventName(*event))
        : QCoreApplication::translate("TimelineEdits", "Expand Event “%1”").arg(eventName(*event));
    return pushEventChanges(stack, label, { { event, std::move(fields) } });
}

Result<ContentId> addTimelineEventAt(core::project::Project &project, core::undo::UndoStack &stack,
    ContentId timelineId, qint64 instant, const QString &title)
{
    const core::timeline::Timeline *timeline
        = timelineId.isNull() ? nullptr : project.objectAs<core::timeline::Timeline>(timelineId);
    if (!timeline) {
        for (const auto &[id, object] : project.objects()) {
            const auto *candidate = dynamic_cast<const core::timeline::Timeline *>(object.get());
            if (!candidate)
                continue;
            if (!timeline || candidate->sortIndex() < timeline->sortIndex()
                || (candidate->sortIndex() == timeline->sortIndex() && candidate->title() < timeline->title()))
                timeline = candidate;
        }
    }
    if (!timeline) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("TimelineEdits", "The project has no timeline to add the event to."));
    }
    auto event = std::make_unique<TimelineEvent>(ContentId::create(), timeline->id(), title);
    event->setStartMinute(instant);
    const ContentId id = event->id();
    stack.beginMacro(QCoreApplication::translate("TimelineEdits", "Add Event “%1”").arg(eventName(*event)));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(event)));
    stack.endMacro();
    return id;
}

} // namespace iw::app::timeline
