/*
 * Turns each change to a whole timeline into one undoable step on the project. Ids and titles are
 * checked, and the plan for generated events is built, before the undo stack is touched, so an
 * early return never leaves a macro open. The commands then go between beginMacro and endMacro,
 * which group them under one label. Timelines and events are separate project objects linked by
 * the timeline id an event holds, which is why deletion searches the project for events and
 * generation hands the new id to each one.
 */
#include "app/timeline/timelineoperations.h"

#include "app/timeline/manuscripttimeline.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

namespace iw::app::timeline {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::timeline::Timeline;
using core::timeline::TimelineEvent;

namespace {

Result<Timeline *> timelineOf(const core::project::Project &project, ContentId id)
{
    // A null id skips the lookup and ends in the same notFound error as an id that yields no
    // timeline.
    if (auto *timeline = id.isNull() ? nullptr : project.objectAs<Timeline>(id))
        return timeline;
    return Error(ErrorCode::notFound,
        QCoreApplication::translate("TimelineOperations", "The timeline is no longer in the project."));
}

Error blankTitle()
{
    return Error(ErrorCode::refused, QCoreApplication::translate("TimelineOperations", "A timeline needs a title."));
}

} // namespace

Result<ContentId> addTimeline(core::project::Project &project, core::undo::UndoStack &stack, const QString &title)
{
    // Trimming serves this check alone: a title of spaces is refused, while “ Act I ” is stored
    // with its outer spaces.
    if (title.trimmed().isEmpty())
        return blankTitle();
    // Made up front because the Timeline is moved into its command, and the id is still needed for
    // the answer.
    const ContentId id = ContentId::create();
    stack.beginMacro(QCoreApplication::translate("TimelineOperations", "Add Timeline “%1”").arg(title));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::make_unique<Timeline>(id, title)));
    stack.endMacro();
    return id;
}

Result<bool> renameTimeline(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId timelineId, const QString &title)
{
    const Result<Timeline *> timeline = timelineOf(project, timelineId);
    if (!timeline)
        return timeline.error();
    if (title.trimmed().isEmpty())
        return blankTitle();
    // The comparison is exact, so a change of case or spacing alone still counts as a rename and
    // pushes a step.
    if ((*timeline)->title() == title)
        return false;
    stack.beginMacro(
        QCoreApplication::translate("TimelineOperations", "Rename Timeline “%1”").arg((*timeline)->title()));
    stack.push(std::make_unique<core::timeline::SetTimelineTitleCommand>(*timeline, title));
    stack.endMacro();
    return true;
}

Result<void> deleteTimeline(core::project::Project &project, core::undo::UndoStack &stack, ContentId timelineId)
{
    const Result<Timeline *> timeline = timelineOf(project, timelineId);
    if (!timeline)
        return timeline.error();
    std::vector<ContentId> events;
    // Ids are gathered before anything is removed, since taking objects out during this loop would
    // change the container being walked. The cast gives null for objects of other kinds, which are
    // passed over.
    for (const auto &[id, object] : project.objects()) {
        const auto *event = dynamic_cast<const TimelineEvent *>(object.get());
        if (event && event->timelineId() == timelineId)
            events.push_back(id);
    }
    // The title is read while the timeline is still in the project; the pointer is not used once
    // the removals start.
    stack.beginMacro(
        QCoreApplication::translate("TimelineOperations", "Delete Timeline “%1”").arg((*timeline)->title()));
    // The events first, so that undo brings the timeline back before them.
    for (const ContentId &id : events)
        stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, id));
    stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, timelineId));
    stack.endMacro();
    return {};
}

Result<ContentId> generateTimelineFromScenes(core::project::Project &project, core::undo::UndoStack &stack)
{
    const ManuscriptTimeline plan = buildManuscriptTimeline(project);
    if (plan.events.empty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate(
                "TimelineOperations", "No scenes have a date yet. Set a scene date in Document Info."));
    }
    const ContentId timelineId = ContentId::create();
    stack.beginMacro(QCoreApplication::translate("TimelineOperations", "Generate Timeline from Scenes"));
    // The timeline goes in before its events, so their timeline id already names a project object,
    // and undo, running backwards, takes the events out first.
    stack.push(std::make_unique<core::content::AddObjectCommand>(
        &project, std::make_unique<Timeline>(timelineId, plan.title)));
    for (const ManuscriptTimelineEvent &planned : plan.events) {
        // The event is filled in before the command takes it over, so start and participants
        // belong to the add itself. A plan of three events makes four commands in the macro.
        auto event = std::make_unique<TimelineEvent>(ContentId::create(), timelineId, planned.title);
        event->setStartMinute(planned.startMinute);
        event->setParticipants(planned.participants);
        stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(event)));
    }
    stack.endMacro();
    return timelineId;
}

} // namespace iw::app::timeline
