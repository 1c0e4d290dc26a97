/*
 * Applies single changes to events and entities as undo steps: removal, copying, colouring and
 * recording a number. Each operation looks up its target and tests its input before opening a
 * macro, so an error leaves the stack as it was. The colour and value edits build the complete new
 * state beside the old one and compare the two, and only a real difference reaches the stack.
 * Number parsing and the merging of a value into the list come from the lane helpers.
 */
#include "app/timeline/eventoperations.h"

#include "app/persistence/objectformats.h"
#include "app/timeline/lanes.h"
#include "core/entity/entity.h"
#include "core/entity/entitycommands.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QColor>

#include <memory>
#include <optional>
#include <utility>

namespace iw::app::timeline {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::timeline::TimelineEvent;
using core::timeline::TimelineEventFields;

namespace {

// A null id and an id that finds no event give the same error, which the callers pass on
// unchanged.
Result<TimelineEvent *> foundEvent(const core::project::Project &project, ContentId id)
{
    if (auto *event = id.isNull() ? nullptr : project.objectAs<TimelineEvent>(id))
        return event;
    return Error(
        ErrorCode::notFound, QCoreApplication::translate("EventOperations", "The event is no longer in the project."));
}

// What a label calls the event: its title, or a word for an untitled one.
QString eventName(const TimelineEvent &event)
{
    return event.title().isEmpty() ? QCoreApplication::translate("EventOperations", "(untitled)") : event.title();
}

} // namespace

Result<void> deleteTimelineEvent(core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId)
{
    const Result<TimelineEvent *> event = foundEvent(project, eventId);
    if (!event)
        return event.error();
    // The title is read for the label before the removal is pushed, so the label does not depend
    // on the event still being in the project.
    stack.beginMacro(QCoreApplication::translate("EventOperations", "Delete Event “%1”").arg(eventName(**event)));
    stack.push(std::make_unique<core::content::RemoveObjectCommand>(&project, eventId));
    stack.endMacro();
    return {};
}

Result<ContentId> duplicateTimelineEvent(
    core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId)
{
    const Result<TimelineEvent *> event = foundEvent(project, eventId);
    if (!event)
        return event.error();
    // Through the stored form, so that every value the event keeps, its own
    // and those every object has, comes along.
    std::unique_ptr<core::content::ContentObject> copy = persistence::duplicateObject(**event);
    // The cast gives null both for an empty copy and for an object of another type, so one test
    // covers both failures. The pointer does not own the object; copy does until it is moved into
    // the command, which is why the id is taken beforehand.
    auto *duplicate = dynamic_cast<TimelineEvent *>(copy.get());
    if (!duplicate) {
        return Error(QCoreApplication::translate("EventOperations", "The event “%1” could not be copied.")
                         .arg(eventName(**event)));
    }
    duplicate->setTitle(QCoreApplication::translate("EventOperations", "%1 (copy)").arg((*event)->title()));
    const ContentId id = duplicate->id();
    stack.beginMacro(QCoreApplication::translate("EventOperations", "Duplicate Event “%1”").arg(eventName(**event)));
    stack.push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(copy)));
    stack.endMacro();
    return id;
}

Result<bool> setTimelineEventStyle(core::project::Project &project, core::undo::UndoStack &stack, ContentId eventId,
    const QString &colour, const QString &meaning)
{
    const Result<TimelineEvent *> event = foundEvent(project, eventId);
    if (!event)
        return event.error();
    // Empty text passes because it means clearing the colour. Qt also accepts colour names, so
    // "red" is as valid as "#12ab34".
    if (!colour.isEmpty() && !QColor::isValidColor(colour))
        return Error(
            ErrorCode::refused, QCoreApplication::translate("EventOperations", "“%1” is not a colour.").arg(colour));
    // The command takes a whole record, so the current one is read in full and only the two style
    // values are replaced.
    TimelineEventFields fields = TimelineEventFields::of(**event);
    fields.styleColor = colour;
    // A meaning is not kept without a colour. Clearing an event that has neither therefore
    // compares equal below and pushes nothing.
    fields.styleLabel = colour.isEmpty() ? QString() : meaning;
    if (fields == TimelineEventFields::of(**event))
        return false;
    const QString label = colour.isEmpty()
        ? QCoreApplication::translate("EventOperations", "Clear Colour of Event “%1”").arg(eventName(**event))
        : QCoreApplication::translate("EventOperations", "Colour Event “%1”").arg(eventName(**event));
    stack.beginMacro(label);
    stack.push(std::make_unique<core::timeline::SetTimelineEventCommand>(*event, std::move(fields)));
    stack.endMacro();
    return true;
}

Result<bool> recordTimedValue(core::project::Project &project, core::undo::UndoStack &stack, ContentId entityId,
    const QString &fieldKey, qint64 instant, const QString &text)
{
    auto *entity = entityId.isNull() ? nullptr : project.objectAs<core::entity::Entity>(entityId);
    if (!entity) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("EventOperations", "The entity is no longer in the project."));
    }
    if (fieldKey.isEmpty())
        return Error(ErrorCode::refused, QCoreApplication::translate("EventOperations", "A value needs a field."));
    const std::optional<double> number = parseSeriesNumber(text);
    if (!number) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("EventOperations", "\"%1\" is not a number.").arg(text.trimmed()));
    }
    // The merge works on a copy of the list, so the entity stays unchanged until the command is
    // pushed. Numbers are compared in their rewritten form: entering "5.0" where "5" is stored
    // becomes "5" and changes nothing.
    std::vector<core::entity::TimedValue> values = withTimedValue(entity->timedValues(), fieldKey, instant, *number);
    if (values == entity->timedValues())
        return false;
    stack.beginMacro(
        QCoreApplication::translate("EventOperations", "Record “%1” of “%2”").arg(fieldKey, entity->name()));
    stack.push(std::make_unique<core::entity::SetEntityTimedValuesCommand>(entity, std::move(values)));
    stack.endMacro();
    return true;
}

} // namespace iw::app::timeline
