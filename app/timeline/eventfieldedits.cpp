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

using core::timeline::TimelineEvent;
using core::timeline::TimelineEventFields;

ContentId addTimelineEventFromFields(
    core::project::Project &project, core::undo::UndoStack &stack, const TimelineEventFields &fields)
{
    if (fields.timelineId.isNull() || !project.objectAs<core::timeline::Timeline>(fields.timelineId))
        return {};
    auto event = std::make_unique<TimelineEvent>(ContentId::create(), fields.timelineId, fields.title);
    TimelineEventFields::applyTo(*event, fields);
    const ContentId id = event->id();
    stack.beginMacro(QCoreApplication::translate("EventFieldEdits", "Add event"));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(event)));
    stack.endMacro();
    return project.object(id) ? id : ContentId();
}

bool editTimelineEventFields(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId, const TimelineEventFields &fields)
{
    auto *event = project.objectAs<TimelineEvent>(eventId);
    if (!event)
        return false;
    const TimelineEventFields current = TimelineEventFields::of(*event);
    TimelineEventFields next = fields;
    next.ordinal = current.ordinal;
    next.collapsed = current.collapsed;
    next.styleColor = current.styleColor;
    next.styleLabel = current.styleLabel;
    if (next == current)
        return false;
    stack.push(std::make_unique<core::timeline::SetTimelineEventCommand>(event, std::move(next)));
    return true;
}

std::set<ContentId> timelineEventDescendants(const core::project::Project &project, ContentId eventId)
{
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
            if (it->second != eventId && found.insert(it->second).second)
                open.push_back(it->second);
        }
    }
    return found;
}

} // namespace iw::app::timeline
