#include "app/index/projectindex.h"
#include "app/index/timelineindex.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/timeline/timelinehandlers.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/project/objectcommands.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelinecommands.h"
#include "core/timeline/timelineevent.h"

#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace iw::app::mcp {

using core::foundation::ContentId;
using core::timeline::Timeline;
using core::timeline::TimelineEvent;
using core::timeline::TimelineEventFields;

namespace {

// A present "participants" that is no array would read as an empty list and
// silently clear an event's participants: refuse it instead.
std::optional<McpToolResult> refuseParticipantsOfWrongType(const QJsonObject &arguments)
{
    if (arguments.contains(QStringLiteral("participants"))
        && !arguments.value(QStringLiteral("participants")).isArray())
        return toolError(QStringLiteral("\"participants\" must be an array of entity names."));
    return std::nullopt;
}

// The same for the text keys whose empty value clears a field: an array or an
// object reads as the empty text.
std::optional<McpToolResult> refuseTextOfWrongType(const QJsonObject &arguments, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QJsonValue value = arguments.value(key);
        if (value.isArray() || value.isObject())
            return toolError(QStringLiteral("\"%1\" must be a text.").arg(key));
    }
    return std::nullopt;
}

core::entity::Entity *resolveOrCreateEntity(
    workspace::Workspace &workspace, const QString &name, bool createStubs, QStringList &created, QString &error)
{
    const auto resolved = resolveEntityByName(workspace, name);
    if (resolved)
        return *resolved;
    // A name that is ambiguous or borne only by excluded entities still
    // fails: a stub beside them would make the name ambiguous for good.
    if (!createStubs || anyEntityAnswersTo(workspace, name)) {
        error = resolved.message();
        return nullptr;
    }
    auto stub = std::make_unique<core::entity::Entity>(ContentId::create(), core::foundation::CategoryId(), name);
    core::entity::Entity *entity = stub.get();
    workspace.undoStack().push(
        std::make_unique<core::content::AddObjectCommand>(&workspace.project(), std::move(stub)));
    created << name;
    return entity;
}

bool resolveParticipants(workspace::Workspace &workspace, const QJsonArray &names, bool createStubs,
    std::vector<ContentId> &ids, QStringList &created, QString &error)
{
    for (const QJsonValue &value : names) {
        const QString name = json::jsonValueText(value).trimmed();
        if (name.isEmpty())
            continue;
        const core::entity::Entity *entity = resolveOrCreateEntity(workspace, name, createStubs, created, error);
        if (!entity)
            return false;
        ids.push_back(entity->id());
    }
    return true;
}

ContentId timelineForNewEvent(workspace::Workspace &workspace, const QString &name, QString &error)
{
    core::project::Project &project = workspace.project();
    const Timeline *first = nullptr;
    if (name.isEmpty()) {
        // The first usable timeline as the readout lists them.
        const std::vector<const Timeline *> &usable = workspace.index().timelines().timelines;
        if (!usable.empty())
            first = usable.front();
    } else {
        bool excludedSeen = false;
        const std::vector<Timeline *> candidates
            = findByName<Timeline>(workspace, name, static_cast<NameKeyAccessor<Timeline>>(&nameKey), &excludedSeen);
        if (candidates.size() > 1) {
            error = QStringLiteral("%1 different timelines are named '%2'; rename one in Inkwarden and retry.")
                        .arg(QString::number(candidates.size()), name);
            return {};
        }
        if (candidates.empty() && excludedSeen) {
            error = aiExcludedMessage(name);
            return {};
        }
        if (!candidates.empty())
            first = candidates.front();
    }
    if (first) {
        // The writer froze that timeline; no event is added to it.
        if (first->isLocked()) {
            error = lockedObjectMessage(first->title());
            return {};
        }
        return first->id();
    }
    const ContentId id = ContentId::create();
    workspace.undoStack().push(std::make_unique<core::content::AddObjectCommand>(
        &project, std::make_unique<Timeline>(id, name.isEmpty() ? QStringLiteral("Timeline") : name)));
    return id;
}

TimelineEvent *resolveTimelineEvent(const workspace::Workspace &workspace, const QString &title, QString &error)
{
    const core::project::Project &project = workspace.project();
    bool excludedSeen = false;
    const std::vector<TimelineEvent *> found = findByName<TimelineEvent>(
        workspace, title, static_cast<NameKeyAccessor<TimelineEvent>>(&nameKey), &excludedSeen);
    if (found.size() == 1) {
        if (found.front()->isLocked()) {
            error = lockedObjectMessage(found.front()->title());
            return nullptr;
        }
        return found.front();
    }
    if (found.empty()) {
        error = excludedSeen ? aiExcludedMessage(title)
                             : QStringLiteral("No timeline event titled '%1' exists.").arg(title);
        return nullptr;
    }
    QStringList starts;
    for (const TimelineEvent *event : found)
        starts << project.calendar().formatInstant(event->startMinute());
    error = QStringLiteral("%1 events are titled '%2' (at %3); retitle one so the title is unique, then retry.")
                .arg(QString::number(found.size()), title, starts.join(QStringLiteral("; ")));
    return nullptr;
}

McpToolResult applyEventDates(const core::project::Project &project, const QJsonObject &arguments,
    TimelineEventFields &fields, QStringList &changed)
{
    if (arguments.contains(QStringLiteral("when"))) {
        const QString text = dateArgument(arguments, QStringLiteral("when"));
        const std::optional<std::int64_t> start = parseStoryDate(project, text);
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
            if (*end < fields.startMinute)
                return toolError(QStringLiteral("The end date '%1' is before the event's start.").arg(text));
            fields.durationMinutes = *end - fields.startMinute;
        }
        changed << QStringLiteral("duration");
    }
    return toolOk(QString());
}

McpToolResult applyEventArguments(workspace::Workspace &workspace, const QJsonObject &arguments,
    TimelineEventFields &fields, QStringList &changed, QStringList &created)
{
    const bool createStubs = boolArg(arguments, QStringLiteral("create_missing_entities")).value_or(false);
    if (arguments.contains(QStringLiteral("new_title"))) {
        const QString title = stringArg(arguments, QStringLiteral("new_title"));
        if (title.isEmpty())
            return toolError(QStringLiteral("\"new_title\" must not be empty."));
        fields.title = title;
        changed << QStringLiteral("title");
    }
    const McpToolResult dates = applyEventDates(workspace.project(), arguments, fields, changed);
    if (!dates.ok)
        return dates;
    if (arguments.contains(QStringLiteral("description"))) {
        fields.description = stringArg(arguments, QStringLiteral("description"));
        changed << QStringLiteral("description");
    }
    if (arguments.contains(QStringLiteral("participants"))) {
        std::vector<ContentId> ids;
        QString error;
        if (!resolveParticipants(
                workspace, arguments.value(QStringLiteral("participants")).toArray(), createStubs, ids, created, error))
            return toolError(error);
        fields.participants = std::move(ids);
        changed << QStringLiteral("participants");
    }
    if (arguments.contains(QStringLiteral("location"))) {
        const QString name = stringArg(arguments, QStringLiteral("location"));
        if (name.isEmpty()) {
            fields.locationId = ContentId();
        } else {
            QString error;
            const core::entity::Entity *location = resolveOrCreateEntity(workspace, name, createStubs, created, error);
            if (!location)
                return toolError(error);
            fields.locationId = location->id();
        }
        changed << QStringLiteral("location");
    }
    return toolOk(QString());
}

QString stubNote(const QStringList &created)
{
    if (created.isEmpty())
        return QString();
    return QStringLiteral(" Created %1 new entity(ies) for missing participants: %2.")
        .arg(QString::number(created.size()), created.join(QStringLiteral(", ")));
}

} // namespace

McpToolResult createTimelineEvent(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    const QString title = stringArg(arguments, QStringLiteral("title"));
    const QString when = dateArgument(arguments, QStringLiteral("when"));
    if (title.isEmpty() || when.isEmpty())
        return toolError(QStringLiteral("create_timeline_event needs \"title\" and \"when\"."));
    const std::optional<std::int64_t> start = parseStoryDate(project, when);
    if (!start)
        return dateError(when);
    const QString until = dateArgument(arguments, QStringLiteral("until"));
    std::optional<std::int64_t> end;
    if (!until.isEmpty()) {
        end = parseStoryDate(project, until);
        if (!end)
            return dateError(until);
        if (*end < *start)
            return toolError(QStringLiteral("The end date '%1' is before the start '%2'.").arg(until, when));
    }
    if (auto refusal = refuseParticipantsOfWrongType(arguments))
        return *refusal;
    const bool createStubs = boolArg(arguments, QStringLiteral("create_missing_entities")).value_or(false);

    QStringList created;
    std::vector<ContentId> participants;
    QString error;
    if (!resolveParticipants(workspace, arguments.value(QStringLiteral("participants")).toArray(), createStubs,
            participants, created, error))
        return toolError(error);
    ContentId locationId;
    const QString locationName = stringArg(arguments, QStringLiteral("location"));
    if (!locationName.isEmpty()) {
        const core::entity::Entity *location
            = resolveOrCreateEntity(workspace, locationName, createStubs, created, error);
        if (!location)
            return toolError(error);
        locationId = location->id();
    }
    const ContentId timelineId
        = timelineForNewEvent(workspace, stringArg(arguments, QStringLiteral("timeline")), error);
    if (timelineId.isNull())
        return toolError(error);

    auto event = std::make_unique<TimelineEvent>(ContentId::create(), timelineId, title);
    event->setStartMinute(*start);
    if (end)
        event->setDurationMinutes(*end - *start);
    const QString description = stringArg(arguments, QStringLiteral("description"));
    if (!description.isEmpty())
        event->setDescription(description);
    if (!participants.empty())
        event->setParticipants(std::move(participants));
    event->setLocationId(locationId);
    workspace.undoStack().push(std::make_unique<core::content::AddObjectCommand>(&project, std::move(event)));
    return toolOk(QStringLiteral("Created the event '%1' at %2.").arg(title, project.calendar().formatInstant(*start))
        + stubNote(created));
}

McpToolResult updateTimelineEvent(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString title = stringArg(arguments, QStringLiteral("event"));
    if (title.isEmpty())
        return toolError(QStringLiteral("update_timeline_event needs \"event\" (the event's title)."));
    QString error;
    TimelineEvent *event = resolveTimelineEvent(workspace, title, error);
    if (!event)
        return toolError(error);
    if (auto refusal = refuseParticipantsOfWrongType(arguments))
        return *refusal;
    if (auto refusal = refuseTextOfWrongType(arguments,
            { QStringLiteral("new_title"), QStringLiteral("when"), QStringLiteral("until"),
                QStringLiteral("description"), QStringLiteral("location") }))
        return *refusal;
    TimelineEventFields fields = TimelineEventFields::of(*event);
    QStringList changed;
    QStringList created;
    const McpToolResult applied = applyEventArguments(workspace, arguments, fields, changed, created);
    if (!applied.ok)
        return applied;
    if (changed.isEmpty()) {
        return toolError(QStringLiteral("Provide at least one of \"new_title\", \"when\", \"until\", "
                                        "\"description\", \"participants\", or \"location\"."));
    }
    workspace.undoStack().push(std::make_unique<core::timeline::SetTimelineEventCommand>(event, std::move(fields)));
    return toolOk(QStringLiteral("Updated the event '%1' (%2).").arg(title, changed.join(QStringLiteral(", ")))
        + stubNote(created));
}

} // namespace iw::app::mcp
