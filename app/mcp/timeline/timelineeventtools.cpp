/*
 * Creates and edits timeline events from arguments that give entities and timelines by name and
 * dates as text. Names become ids and dates become instants, gathered in a TimelineEventFields
 * that a single operation then applies through the undo stack. Creating fills these fields from
 * scratch, while updating starts from the event's present values and overwrites what the call
 * mentions. Stub entities and a missing timeline are pushed as they are needed, before the event's
 * own change, so a later failure relies on the surrounding mutation to roll them back.
 */
#include "app/index/projectindex.h"
#include "app/index/timelineindex.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/timeline/timelinehandlers.h"
#include "app/timeline/eventfieldedits.h"
#include "app/timeline/neweventtimeline.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::foundation::ContentId;
using core::timeline::Timeline;
using core::timeline::TimelineEvent;
using core::timeline::TimelineEventFields;

namespace {

// A present "participants" that is no array would read as an empty list and
// silently clear an event's participants: refuse it instead.
Result<void> checkParticipantsType(const QJsonObject &arguments)
{
    // An absent key passes: an update then leaves the participants alone, and a creation starts
    // with none. A JSON null is present but no array, so it is refused.
    if (arguments.contains(QStringLiteral("participants"))
        && !arguments.value(QStringLiteral("participants")).isArray()) {
        return Error(
            QCoreApplication::translate("TimelineEventTools", "\"participants\" must be an array of entity names."));
    }
    return {};
}

// The same for the text keys whose empty value clears a field: an array or an
// object reads as the empty text.
Result<void> checkTextTypes(const QJsonObject &arguments, const QStringList &keys)
{
    // Numbers pass, so a "when" of 1250 can still be read as a year. An absent key reads as
    // undefined, which is neither array nor object, and passes too.
    for (const QString &key : keys) {
        const QJsonValue value = arguments.value(key);
        if (value.isArray() || value.isObject())
            return Error(QCoreApplication::translate("TimelineEventTools", "\"%1\" must be a text.").arg(key));
    }
    return {};
}

// Returns a borrowed pointer; the caller must not delete it. A name goes into the created list
// only when a stub was made for it, so the reply can tell the user which entities are new.
Result<core::entity::Entity *> resolveOrCreateEntity(
    workspace::Workspace &workspace, const QString &name, bool createStubs, QStringList &created)
{
    Result<core::entity::Entity *> resolved = resolveEntityByName(workspace, name);
    // A name that is ambiguous or borne only by excluded entities still
    // fails: a stub beside them would make the name ambiguous for good.
    if (resolved || !createStubs || anyEntityAnswersTo(workspace, name))
        return resolved;
    auto stub = std::make_unique<core::entity::Entity>(ContentId::create(), core::foundation::CategoryId(), name);
    // The plain pointer is taken before the stub is moved into the command, because the unique_ptr
    // is null afterwards. The object keeps its address when its ownership moves.
    core::entity::Entity *entity = stub.get();
    workspace.undoStack().push(
        std::make_unique<core::content::AddObjectCommand>(&workspace.project(), std::move(stub)));
    created << name;
    return entity;
}

// Keeps the order in which the names were given. One name that cannot be resolved fails the whole
// list, since a shortened list would lose a participant without a word; stubs made for earlier
// names have been pushed by then.
Result<std::vector<ContentId>> resolveParticipants(
    workspace::Workspace &workspace, const QJsonArray &names, bool createStubs, QStringList &created)
{
    std::vector<ContentId> ids;
    for (const QJsonValue &value : names) {
        const QString name = json::jsonValueText(value).trimmed();
        // A blank entry is skipped and not treated as an unknown name, so ["Mara", " "] gives one
        // id.
        if (name.isEmpty())
            continue;
        const Result<core::entity::Entity *> entity = resolveOrCreateEntity(workspace, name, createStubs, created);
        if (!entity)
            return entity.error();
        ids.push_back((*entity)->id());
    }
    return ids;
}

// The timeline of the name (none: the first one listed) a new event goes on,
// made when there is none.
Result<ContentId> timelineForNewEvent(workspace::Workspace &workspace, const QString &name)
{
    const timeline::NewEventTimeline found = timeline::findTimelineForNewEvent(workspace.index(), name);
    // These tests must come before the creation at the end. Without the one for hidden timelines,
    // a name borne only by an AI-excluded timeline would lead to a second timeline of the same
    // title.
    if (found.titled > 1) {
        return Error(QCoreApplication::translate(
            "TimelineEventTools", "%1 different timelines are named '%2'; rename one in Inkwarden and retry.")
                         .arg(QString::number(found.titled), name));
    }
    if (found.onlyHidden)
        return Error(ErrorCode::refused, aiExcludedMessage(name));
    if (found.timeline) {
        // The writer froze that timeline; no event is added to it.
        if (found.timeline->isLocked())
            return Error(ErrorCode::refused, lockedObjectMessage(found.timeline->title()));
        return found.timeline->id();
    }
    // Reached only when the search found neither a timeline to use nor a hidden one.
    return timeline::addTimelineForNewEvent(workspace.project(), workspace.undoStack(), name);
}

// Succeeds only for a title borne by exactly one event that is not locked, so updateTimelineEvent
// needs no lock check of its own.
Result<TimelineEvent *> resolveTimelineEvent(const workspace::Workspace &workspace, const QString &title)
{
    const core::project::Project &project = workspace.project();
    bool excludedSeen = false;
    // The cast picks the nameKey overload that fits a TimelineEvent.
    const std::vector<TimelineEvent *> found = findByName<TimelineEvent>(
        workspace, title, static_cast<NameKeyAccessor<TimelineEvent>>(&nameKey), &excludedSeen);
    if (found.size() == 1) {
        if (found.front()->isLocked())
            return Error(ErrorCode::refused, lockedObjectMessage(found.front()->title()));
        return found.front();
    }
    if (found.empty()) {
        // Tells a title borne only by excluded events from one that no event bears. When a visible
        // event matches as well, the excluded one is not mentioned.
        if (excludedSeen)
            return Error(ErrorCode::refused, aiExcludedMessage(title));
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("TimelineEventTools", "No timeline event titled '%1' exists.").arg(title));
    }
    // Events of one title are told apart by their start dates, so the message lists these to help
    // the user find the one to retitle.
    QStringList starts;
    for (const TimelineEvent *event : found)
        starts << project.calendar().formatInstant(event->startMinute());
    return Error(QCoreApplication::translate(
        "TimelineEventTools", "%1 events are titled '%2' (at %3); retitle one so the title is unique, then retry.")
                     .arg(QString::number(found.size()), title, starts.join(QStringLiteral("; "))));
}

// The start is set before the end is read, because the duration is measured from the new start.
// Take an event at minute 1000 lasting 60: "when" at 5000 alone moves it to 5000 and keeps the 60,
// while adding "until" at 5600 makes the duration 600.
Result<void> applyEventDates(const core::project::Project &project, const QJsonObject &arguments,
    TimelineEventFields &fields, QStringList &changed)
{
    if (arguments.contains(QStringLiteral("when"))) {
        const QString text = dateArgument(arguments, QStringLiteral("when"));
        const std::optional<std::int64_t> start = parseStoryDate(project, text);
        // A blank "when" fails here too, since parseStoryDate gives no value for it: an event can
        // lose its end but not its start.
        if (!start)
            return dateError(text);
        fields.startMinute = *start;
        changed << QStringLiteral("date");
    }
    if (arguments.contains(QStringLiteral("until"))) {
        const QString text = dateArgument(arguments, QStringLiteral("until"));
        if (text.isEmpty()) {
            fields.durationMinutes = 0;
        } else {
            const std::optional<std::int64_t> end = parseStoryDate(project, text);
            if (!end)
                return dateError(text);
            // An end equal to the start passes and gives a duration of 0, the same as an empty
            // "until".
            if (*end < fields.startMinute) {
                return Error(
                    QCoreApplication::translate("TimelineEventTools", "The end date '%1' is before the event's start.")
                        .arg(text));
            }
            fields.durationMinutes = *end - fields.startMinute;
        }
        changed << QStringLiteral("duration");
    }
    return {};
}

// Changes only the caller's copy of the fields. A key that is present adds its label to the
// changed list even if the new value equals the old one, which is how updateTimelineEvent knows
// that something was asked for.
Result<void> applyEventArguments(workspace::Workspace &workspace, const QJsonObject &arguments,
    TimelineEventFields &fields, QStringList &changed, QStringList &created)
{
    const bool createStubs = boolArg(arguments, QStringLiteral("create_missing_entities")).value_or(false);
    if (arguments.contains(QStringLiteral("new_title"))) {
        const QString title = stringArg(arguments, QStringLiteral("new_title"));
        if (title.isEmpty())
            return Error(QCoreApplication::translate("TimelineEventTools", "\"new_title\" must not be empty."));
        fields.title = title;
        changed << QStringLiteral("title");
    }
    // Dates are settled before participants and location, because those two may push stub
    // entities. A bad date is thus refused while nothing has been pushed.
    if (const Result<void> dates = applyEventDates(workspace.project(), arguments, fields, changed); !dates)
        return dates;
    if (arguments.contains(QStringLiteral("description"))) {
        fields.description = stringArg(arguments, QStringLiteral("description"));
        changed << QStringLiteral("description");
    }
    // The list replaces the old one, so an empty array removes all participants. toArray gives an
    // empty array for a value that is no array, so checkParticipantsType must have run before
    // this.
    if (arguments.contains(QStringLiteral("participants"))) {
        Result<std::vector<ContentId>> ids = resolveParticipants(
            workspace, arguments.value(QStringLiteral("participants")).toArray(), createStubs, created);
        if (!ids)
            return ids.error();
        fields.participants = std::move(*ids);
        changed << QStringLiteral("participants");
    }
    if (arguments.contains(QStringLiteral("location"))) {
        const QString name = stringArg(arguments, QStringLiteral("location"));
        if (name.isEmpty()) {
            // A default-made ContentId stands for no location.
            fields.locationId = ContentId();
        } else {
            const Result<core::entity::Entity *> location
                = resolveOrCreateEntity(workspace, name, createStubs, created);
            if (!location)
                return location.error();
            fields.locationId = (*location)->id();
        }
        changed << QStringLiteral("location");
    }
    return {};
}

// Begins with a space because the callers append it straight after their own sentence, and is
// empty when no stub was made, so they can append it unconditionally. Two stubs give " Created 2
// new entity(ies) for missing participants: Mara, Tor."; a stub made for the location is counted
// here as well.
QString stubNote(const QStringList &created)
{
    if (created.isEmpty())
        return QString();
    return QStringLiteral(" Created %1 new entity(ies) for missing participants: %2.")
        .arg(QString::number(created.size()), created.join(QStringLiteral(", ")));
}

} // namespace

// The title, the dates and the type of "participants" are checked before resolveParticipants, the
// first call that may push a command. Keep new checks of plain arguments above it.
McpToolResult createTimelineEvent(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    const QString title = stringArg(arguments, QStringLiteral("title"));
    const QString when = dateArgument(arguments, QStringLiteral("when"));
    if (title.isEmpty() || when.isEmpty())
        return toolError(QStringLiteral("create_timeline_event needs \"title\" and \"when\"."));
    const std::optional<std::int64_t> start = parseStoryDate(project, when);
    if (!start)
        return toolError(dateError(when).message());
    const QString until = dateArgument(arguments, QStringLiteral("until"));
    // Stays without a value when "until" is missing or blank, and the duration in the fields is
    // then left at its default.
    std::optional<std::int64_t> end;
    if (!until.isEmpty()) {
        end = parseStoryDate(project, until);
        if (!end)
            return toolError(dateError(until).message());
        if (*end < *start)
            return toolError(QStringLiteral("The end date '%1' is before the start '%2'.").arg(until, when));
    }
    if (const Result<void> checked = checkParticipantsType(arguments); !checked)
        return toolError(checked.message());
    const bool createStubs = boolArg(arguments, QStringLiteral("create_missing_entities")).value_or(false);

    QStringList created;
    Result<std::vector<ContentId>> participants = resolveParticipants(
        workspace, arguments.value(QStringLiteral("participants")).toArray(), createStubs, created);
    if (!participants)
        return toolError(participants.message());
    ContentId locationId;
    const QString locationName = stringArg(arguments, QStringLiteral("location"));
    if (!locationName.isEmpty()) {
        const Result<core::entity::Entity *> location
            = resolveOrCreateEntity(workspace, locationName, createStubs, created);
        if (!location)
            return toolError(location.message());
        locationId = (*location)->id();
    }
    // Resolved after the entities because it may create a timeline: an unknown participant or
    // location then fails before a new timeline is pushed.
    const Result<ContentId> timelineId
        = timelineForNewEvent(workspace, stringArg(arguments, QStringLiteral("timeline")));
    if (!timelineId)
        return toolError(timelineId.message());

    TimelineEventFields fields;
    fields.timelineId = *timelineId;
    fields.title = title;
    fields.startMinute = *start;
    // The earlier order check keeps this at zero or more; a start at minute 1000 and an end at
    // 1090 give 90.
    if (end)
        fields.durationMinutes = *end - *start;
    fields.description = stringArg(arguments, QStringLiteral("description"));
    fields.participants = std::move(*participants);
    fields.locationId = locationId;
    const Result<ContentId> added = timeline::addTimelineEventFromFields(project, workspace.undoStack(), fields);
    if (!added)
        return toolError(added.message());
    return toolOk(QStringLiteral("Created the event '%1' at %2.").arg(title, project.calendar().formatInstant(*start))
        + stubNote(created));
}

McpToolResult updateTimelineEvent(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("event"));
    if (title.isEmpty())
        return toolError(QStringLiteral("update_timeline_event needs \"event\" (the event's title)."));
    const Result<TimelineEvent *> found = resolveTimelineEvent(workspace, title);
    if (!found)
        return toolError(found.message());
    TimelineEvent *event = *found;
    if (const Result<void> checked = checkParticipantsType(arguments); !checked)
        return toolError(checked.message());
    // Has to run before the fields are filled. A "description" given as an object would otherwise
    // read as empty and wipe the text the event has.
    if (const Result<void> checked = checkTextTypes(arguments,
            { QStringLiteral("new_title"), QStringLiteral("when"), QStringLiteral("until"),
                QStringLiteral("description"), QStringLiteral("location") });
        !checked)
        return toolError(checked.message());
    // A copy of the event's present values, so whatever the call leaves out is written back
    // unchanged. The event itself stays as it is until editTimelineEventFields.
    TimelineEventFields fields = TimelineEventFields::of(*event);
    QStringList changed;
    QStringList created;
    if (const Result<void> applied = applyEventArguments(workspace, arguments, fields, changed, created); !applied)
        return toolError(applied.message());
    // Nothing can have been pushed at this point: the keys that may create stubs also add to the
    // changed list. A call with just "event" and "create_missing_entities" ends here.
    if (changed.isEmpty()) {
        return toolError(QStringLiteral("Provide at least one of \"new_title\", \"when\", \"until\", "
                                        "\"description\", \"participants\", or \"location\"."));
    }
    const Result<bool> edited
        = timeline::editTimelineEventFields(workspace.project(), workspace.undoStack(), event->id(), fields);
    if (!edited)
        return toolError(edited.message());
    // Names the event by the title the caller used to find it, even when this call has retitled
    // it.
    return toolOk(QStringLiteral("Updated the event '%1' (%2).").arg(title, changed.join(QStringLiteral(", ")))
        + stubNote(created));
}

} // namespace iw::app::mcp
