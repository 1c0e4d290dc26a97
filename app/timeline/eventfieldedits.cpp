/*
 * Turns the values of a filled-in event record into undo steps, either as a new event or as a
 * change to an existing one. Both paths test the record first and return an Error before the stack
 * is touched, then push a single command inside a macro that supplies the translated label. The
 * edit path also relies on the walk over parent links, which finds the events that may not become
 * the new parent.
 */
#include "app/timeline/eventfieldedits.h"

#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <map>
#include <memory>
#include <vector>

namespace iw::app::timeline {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::timeline::TimelineEvent;
using core::timeline::TimelineEventFields;

namespace {

// What a label calls an event of that title: the title, or a word for an
// untitled one.
QString eventName(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::translate("EventFieldEdits", "(untitled)") : title;
}

} // namespace

Result<ContentId> addTimelineEventFromFields(
    core::project::Project &project, core::undo::UndoStack &stack, const TimelineEventFields &fields)
{
    if (fields.timelineId.isNull() || !project.objectAs<core::timeline::Timeline>(fields.timelineId)) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("EventFieldEdits", "The event's timeline is not in the project."));
    }
    auto event = std::make_unique<TimelineEvent>(ContentId::create(), fields.timelineId, fields.title);
    TimelineEventFields::applyTo(*event, fields);
    // The id is read here because the event is moved into the command below, which leaves this
    // pointer empty.
    const ContentId id = event->id();
    stack.beginMacro(QCoreApplication::translate("EventFieldEdits", "Add Event “%1”").arg(eventName(fields.title)));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(event)));
    stack.endMacro();
    return id;
}

Result<bool> editTimelineEventFields(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId, const TimelineEventFields &fields)
{
    auto *event = eventId.isNull() ? nullptr : project.objectAs<TimelineEvent>(eventId);
    if (!event) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("EventFieldEdits", "The event is no longer in the project."));
    }
    // A null parent means the top level and needs no walk. The descendant set leaves out the event
    // itself, so that case is compared separately. With A above B above C, giving A the parent C
    // is refused because the set for A is {B, C}.
    if (!fields.parentId.isNull()
        && (fields.parentId == eventId || timelineEventDescendants(project, eventId).count(fields.parentId))) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "EventFieldEdits", "An event cannot be nested under itself or under an event nested in it."));
    }
    // The four values the form does not edit are copied from the event before the comparison, so a
    // record that differs only in them counts as no change.
    const TimelineEventFields current = TimelineEventFields::of(*event);
    TimelineEventFields next = fields;
    next.ordinal = current.ordinal;
    next.collapsed = current.collapsed;
    next.styleColor = current.styleColor;
    next.styleLabel = current.styleLabel;
    if (next == current)
        return false;
    stack.beginMacro(QCoreApplication::translate("EventFieldEdits", "Edit Event “%1”").arg(eventName(current.title)));
    stack.push(std::make_unique<core::timeline::SetTimelineEventCommand>(event, std::move(next)));
    stack.endMacro();
    return true;
}

std::set<ContentId> timelineEventDescendants(const core::project::Project &project, ContentId eventId)
{
    // One pass over the project indexes the nested events by parent, so the walk does not scan
    // every object again for each level.
    std::multimap<ContentId, ContentId> children;
    for (const auto &[id, object] : project.objects()) {
        if (const auto *event = dynamic_cast<const TimelineEvent *>(object.get()); event && !event->parentId().isNull())
            children.emplace(event->parentId(), id);
    }
    std::set<ContentId> found;
    std::vector<ContentId> open { eventId };
    while (!open.empty()) {
        const ContentId parent = open.back();
        open.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            // An event is queued only when first found, so a loop in the parent links ends. If A
            // and B name each other as parent, the walk from A finds B, skips A and returns {B}.
            if (it->second != eventId && found.insert(it->second).second)
                open.push_back(it->second);
        }
    }
    return found;
}

} // namespace iw::app::timeline
