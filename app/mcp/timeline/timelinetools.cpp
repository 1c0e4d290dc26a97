/*
 * Registers the timeline tools with the server, reads out and renames timelines, and holds the
 * date helpers that the era, event and rule handlers share. Each registration pairs a schema and a
 * description with a handler; tools that change the project also get the change log and a label.
 * The readout takes its events from the workspace's timeline index, which also keeps the finished
 * part of each event line for the next call. Dates are left out of that kept part and formatted
 * anew each time.
 */
#include "app/mcp/timeline/timelinetools.h"
#include "app/index/projectindex.h"
#include "app/index/timelineindex.h"
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/mcp/timeline/timelinehandlers.h"
#include "app/timeline/dateparsing.h"
#include "app/timeline/timelineoperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/project/project.h"
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace iw::app::mcp {

using core::timeline::Timeline;
using core::timeline::TimelineEvent;

// Goes from text to calendar date to instant. Blank and unreadable texts both give no value, so a
// caller that allows a blank date must test for it first. An instant of 0 is a proper result: test
// the optional, not the number.
std::optional<std::int64_t> parseStoryDate(const core::project::Project &project, const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const core::calendar::Calendar &calendar = project.calendar();
    const std::optional<core::calendar::CalendarDate> date = timeline::parseDate(calendar, text.trimmed());
    if (!date)
        return std::nullopt;
    return calendar.toInstant(*date);
}

// Returns an Error and not a tool result, so that applyEventDates can pass it up through its own
// Result; the handlers that answer directly take just its message.
core::foundation::Error dateError(const QString &text)
{
    return core::foundation::Error(QCoreApplication::translate("TimelineTools",
        "The date '%1' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or \"1250\").")
                                       .arg(text));
}

// Lets a bare JSON number stand for a date: 1250 becomes "1250", one of the two forms that
// dateError suggests. Trimming means that callers can detect a blank date with isEmpty.
QString dateArgument(const QJsonObject &arguments, const QString &name)
{
    return json::jsonValueText(arguments.value(name)).trimmed();
}

namespace {

// An id without a display name is skipped and leaves no gap: if the second of three has none, the
// result is "Mara, Tor". When none has a name the text is empty, and the caller drops the whole
// "with" part.
QString participantNames(const workspace::Workspace &workspace, const std::vector<core::foundation::ContentId> &ids)
{
    QStringList names;
    for (const core::foundation::ContentId id : ids) {
        const QString name = entityDisplayName(workspace, id);
        if (!name.isEmpty())
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

// An event's readout line after its dates: title, participants, location and
// description. It reads only objects, so the index may keep it.
QString timelineEventLineTail(const workspace::Workspace &workspace, const TimelineEvent &event)
{
    // Starts with its own separator because timelineEventLine joins it directly to the dates. An
    // event with two participants, a location and a description gives the bold title followed by
    // "(with Mara, Tor; at Highkeep): The walls fall."
    QString tail = QStringLiteral(" -- **%1**").arg(event.title());
    QStringList parts;
    const QString with = participantNames(workspace, event.participants());
    if (!with.isEmpty())
        parts << QStringLiteral("with %1").arg(with);
    const QString at = entityDisplayName(workspace, event.locationId());
    if (!at.isEmpty())
        parts << QStringLiteral("at %1").arg(at);
    // The brackets appear only if there is something to put in them, so an event without named
    // participants or location shows its bare title.
    if (!parts.isEmpty())
        tail += QStringLiteral(" (%1)").arg(parts.join(QStringLiteral("; ")));
    // simplified turns line breaks and runs of spaces into single spaces. Without it, a
    // description of several paragraphs would break out of its list item.
    const QString description = event.description().simplified();
    if (!description.isEmpty())
        tail += QStringLiteral(": %1").arg(description);
    return tail;
}

// Puts the dates, which depend on the project calendar, in front of a tail that depends only on
// objects. Only the tail is kept, so a kept line cannot show a date in an outdated format.
// Anything added to the line that does not come from objects belongs in this first part.
QString timelineEventLine(
    const workspace::Workspace &workspace, index::TimelineIndex &index, const TimelineEvent &event)
{
    const core::calendar::Calendar &calendar = workspace.project().calendar();
    QString line = QStringLiteral("- %1").arg(calendar.formatInstant(event.startMinute()));
    // An event without a duration shows one date, not the same date twice.
    if (event.durationMinutes() > 0)
        line += QStringLiteral(" to %1").arg(calendar.formatInstant(event.endMinute()));
    // A null pointer means that no tail is kept for this event. The text is copied into the line
    // at once, so the pointer is not held while the index may change.
    if (const QString *kept = index.keptLineTail(event))
        return line + *kept;
    const QString tail = timelineEventLineTail(workspace, event);
    index.keepLineTail(event, tail);
    return line + tail;
}

// Empty when the project has no eras, which getTimeline takes as the sign to leave out the section
// with its heading. The eras are listed in the order in which the project stores them.
QString erasSection(const core::project::Project &project)
{
    const std::vector<core::timeline::TimelineEra> &eras = project.timelineEras();
    if (eras.empty())
        return QString();
    const core::calendar::Calendar &calendar = project.calendar();
    QStringList lines { QStringLiteral("## Eras") };
    for (const core::timeline::TimelineEra &era : eras) {
        lines << QStringLiteral("- %1: %2 to %3")
                     .arg(era.name, calendar.formatInstant(era.startMinute), calendar.formatInstant(era.endMinute));
    }
    return lines.join(u'\n');
}

// Narrows the handler to a plain function pointer taking the workspace and the arguments, so a
// handler that carries captured state does not fit. The changing tools below register through this
// one function, which makes it the place for a step they should all share.
void registerTimelineChanging(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log, McpToolSpec spec,
    const QString &label, McpToolResult (*handler)(workspace::Workspace &, const QJsonObject &))
{
    registerWorkspaceChangingTool(server, workspace, log, std::move(spec), label, handler);
}

} // namespace

// Builds one section for each timeline, then one for the eras, and closes with a note if events
// were left out. Only the reply is cut; the counts in it cover all events on the chosen timelines.
McpToolResult getTimeline(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const core::project::Project &project = workspace.project();
    const QString name = stringArg(arguments, QStringLiteral("timeline"));
    const bool full = boolArg(arguments, QStringLiteral("full")).value_or(false);
    // Taken as a non-const reference although this tool only reads the project, because
    // timelineEventLine stores newly built tails in the index.
    index::TimelineIndex &index = workspace.index().timelines();
    // The kept line texts name entities that may live in a library.
    index.followLibraries(workspace.libraries());
    std::vector<const Timeline *> timelines;
    // Without a name, the timelines come in the order of the index, and that order decides which
    // of them use up the line budget first.
    if (name.isEmpty()) {
        timelines = index.timelines;
    } else {
        const auto timelineFound = resolveOwnByName<Timeline>(workspace, QStringLiteral("timeline"), name, false);
        if (!timelineFound)
            return toolError(timelineFound.message());
        const Timeline *timeline = *timelineFound;
        timelines.push_back(timeline);
    }
    // Happens only when no name was given, since a resolved name puts one timeline in the list.
    // Eras are not read out in this case.
    if (timelines.empty())
        return toolOk(QStringLiteral("No timelines yet."));

    // Counted over the chosen timelines before any line is built, because both the budget and the
    // closing note need the total.
    int total = 0;
    for (const Timeline *timeline : timelines)
        total += int(index.eventsOn(timeline->id()).size());
    // One budget is shared by the timelines in turn and is not a limit for each. With 300, 250 and
    // 40 events and the cap of 500, the first shows 300, the second 200 with 50 reported as more,
    // and the third none with 40 reported. With "full" the budget equals the total and cannot run
    // out.
    int budget = full ? total : kTimelineEventLineCap;
    QStringList sections;
    for (const Timeline *timeline : timelines) {
        QStringList lines { QStringLiteral("## %1").arg(timeline->title()) };
        const std::vector<const TimelineEvent *> &list = index.eventsOn(timeline->id());
        if (list.empty()) {
            lines << QStringLiteral("No events on this timeline yet.");
        } else {
            // Never more than the budget that is left, so the budget stops at 0 and does not turn
            // negative. A timeline reached with 0 left still gets its heading and the count of its
            // hidden events.
            const int shown = std::min(budget, int(list.size()));
            for (int i = 0; i < shown; ++i)
                lines << timelineEventLine(workspace, index, *list[std::size_t(i)]);
            if (shown < int(list.size()))
                lines << QStringLiteral("- ... %1 more event(s) not shown").arg(int(list.size()) - shown);
            budget -= shown;
        }
        sections << lines.join(u'\n');
    }
    // Eras belong to the project and not to a timeline, so they are added even when a single
    // timeline was asked for.
    const QString eras = erasSection(project);
    if (!eras.isEmpty())
        sections << eras;
    // A total above the cap means that the budget was used up exactly, so the cap is also the
    // number of events shown. This applies to a single named timeline as well: one with 620 events
    // reports 500 of 620.
    if (!full && total > kTimelineEventLineCap) {
        sections << QStringLiteral("Showing %1 of %2 events; pass \"timeline\" to read one timeline, or \"full\": "
                                   "true to list every event.")
                        .arg(QString::number(kTimelineEventLineCap), QString::number(total));
    }
    return toolOk(sections.join(QStringLiteral("\n\n")));
}

// Finds the timeline by its current title, makes sure the new title is free, and then renames by
// id. The checks come before the rename because that is the step that reaches the undo stack.
McpToolResult updateTimeline(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = stringArg(arguments, QStringLiteral("timeline"));
    if (name.isEmpty())
        return toolError(QStringLiteral("update_timeline needs \"timeline\" (its current title)."));
    const auto timelineFound = resolveOwnByName<Timeline>(workspace, QStringLiteral("timeline"), name, true);
    if (!timelineFound)
        return toolError(timelineFound.message());
    Timeline *timeline = *timelineFound;
    const QString newTitle = stringArg(arguments, QStringLiteral("new_title"));
    // Tested separately from the lookup, so a caller who gives a wrong timeline name hears about
    // that first and about the missing title next.
    if (newTitle.isEmpty())
        return toolError(QStringLiteral("update_timeline needs a non-empty \"new_title\" to rename to."));
    // Two timelines of one title could no longer be told apart by name.
    if (nameTaken<Timeline>(workspace, newTitle, timeline))
        return toolError(QStringLiteral("A timeline titled '%1' already exists.").arg(newTitle));
    if (const core::foundation::Result<bool> renamed
        = timeline::renameTimeline(workspace.project(), workspace.undoStack(), timeline->id(), newTitle);
        !renamed)
        return toolError(renamed.message());
    return toolOk(QStringLiteral("Renamed timeline '%1' to '%2'.").arg(name, newTitle));
}

// The keys in each schema must match the ones its handler reads, letter for letter, as the
// compiler cannot check one against the other. The last list in a schema names the required keys;
// the handlers still test for these themselves and answer with a message of their own. The
// descriptions tell the client how a tool behaves, so change them together with the handler.
void registerTimelineTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // Has no list of required keys, since getTimeline has a default for both: no "timeline" means
    // all of them, and no "full" means the capped readout. The handler already has the expected
    // signature and is passed as it is.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_timeline"),
            QStringLiteral("Reads the project's timeline(s): every event with its date(s) in the project calendar, "
                           "participants and location by name, plus the named eras. Pass \"timeline\" to read one "
                           "timeline; omit it for all."),
            objectSchema({
                { QStringLiteral("timeline"),
                    stringProperty(QStringLiteral("A timeline's title (omit for all timelines).")) },
                { QStringLiteral("full"),
                    booleanProperty(QStringLiteral("List every event; by default a long readout is cut with a "
                                                   "note.")) },
            }) },
        getTimeline);
    // Both keys are required because renaming is all that updateTimeline does; a call without
    // "new_title" would have no effect to ask for.
    registerTimelineChanging(server, workspace, log,
        { QStringLiteral("update_timeline"),
            QStringLiteral("Renames a timeline container. (Add or edit its events with create/update_timeline_event; "
                           "remove a whole timeline with delete_object.)"),
            objectSchema(
                {
                    { QStringLiteral("timeline"), stringProperty(QStringLiteral("The timeline's current title.")) },
                    { QStringLiteral("new_title"), stringProperty(QStringLiteral("The new title.")) },
                },
                { QStringLiteral("timeline"), QStringLiteral("new_title") }) },
        QCoreApplication::translate("TimelineTools", "MCP: rename timeline"), updateTimeline);
    // The promise that an ambiguous or excluded name still fails is kept by the anyEntityAnswersTo
    // test in resolveOrCreateEntity, and the default of false by the value_or in the handler.
    // Choosing or creating the timeline is the work of timelineForNewEvent.
    registerTimelineChanging(server, workspace, log,
        { QStringLiteral("create_timeline_event"),
            QStringLiteral(
                "Creates a timeline event dated in the project calendar. Participants and the location are entity "
                "names (or aliases); an unknown name fails rather than being dropped -- unless "
                "\"create_missing_entities\" is true, which creates an uncategorized stub entity for any name that "
                "matches nothing (so an out-of-order build need not create every character first). An ambiguous or "
                "AI-excluded name still fails. \"timeline\" picks (or creates) a named timeline; omitted, the "
                "project's first timeline is used."),
            objectSchema(
                {
                    { QStringLiteral("title"), stringProperty(QStringLiteral("What happens.")) },
                    { QStringLiteral("when"),
                        stringProperty(
                            QStringLiteral("The start date in the project calendar (e.g. \"25 Harvestmoon 1250\").")) },
                    { QStringLiteral("until"),
                        stringProperty(QStringLiteral("Optional end date for a duration event.")) },
                    { QStringLiteral("description"),
                        stringProperty(QStringLiteral("Optional free-form description.")) },
                    { QStringLiteral("participants"),
                        stringArrayProperty(QStringLiteral("Entity names taking part.")) },
                    { QStringLiteral("location"), stringProperty(QStringLiteral("The entity where it happens.")) },
                    { QStringLiteral("create_missing_entities"),
                        booleanProperty(QStringLiteral("Create a stub entity for any participant/location name "
                                                       "that does not exist yet (default false).")) },
                    { QStringLiteral("timeline"),
                        stringProperty(QStringLiteral("The timeline to place the event on.")) },
                },
                { QStringLiteral("title"), QStringLiteral("when") }) },
        QCoreApplication::translate("TimelineTools", "MCP: create timeline event"), createTimelineEvent);
    // Being sparse rests on the contains tests in applyEventArguments: an absent key is left
    // alone, while a present but empty one clears its field. The event is addressed by "event" and
    // retitled by "new_title", so one call can carry both the old title and the new. An empty
    // "new_title" or "when" is refused, as these two cannot be cleared.
    registerTimelineChanging(server, workspace, log,
        { QStringLiteral("update_timeline_event"),
            QStringLiteral("Updates an existing timeline event, addressed by its title. Sparse: only the keys you "
                           "provide change (new_title, when, until, description, participants, location); an empty "
                           "\"until\"/\"location\"/\"description\" clears that field."),
            objectSchema(
                {
                    { QStringLiteral("event"), stringProperty(QStringLiteral("The event's current title.")) },
                    { QStringLiteral("new_title"), stringProperty(QStringLiteral("A new title.")) },
                    { QStringLiteral("when"),
                        stringProperty(QStringLiteral("A new start date in the project calendar.")) },
                    { QStringLiteral("until"),
                        stringProperty(QStringLiteral("A new end date; empty makes the event instantaneous.")) },
                    { QStringLiteral("description"),
                        stringProperty(QStringLiteral("A new description; empty clears it.")) },
                    { QStringLiteral("participants"),
                        stringArrayProperty(QStringLiteral("The full replacement participant list.")) },
                    { QStringLiteral("location"),
                        stringProperty(QStringLiteral("A new location entity; empty clears it.")) },
                    { QStringLiteral("create_missing_entities"),
                        booleanProperty(QStringLiteral("Create a stub entity for any participant/location name "
                                                       "that does not exist yet (default false).")) },
                },
                { QStringLiteral("event") }) },
        QCoreApplication::translate("TimelineTools", "MCP: update timeline event"), updateTimelineEvent);
    // One schema serves three actions, so it can require just the two keys they have in common.
    // The dates are demanded by addEra and the new name by renameEra, and a key that belongs to
    // another action is ignored.
    registerTimelineChanging(server, workspace, log,
        { QStringLiteral("manage_eras"),
            QStringLiteral("Adds, removes, or renames a named era (the labelled background bands of story time). "
                           "\"add\" needs \"start\" and \"end\" dates in the project calendar; \"rename\" needs "
                           "\"new_name\"."),
            objectSchema(
                {
                    { QStringLiteral("action"), stringProperty(QStringLiteral("One of add, remove, or rename.")) },
                    { QStringLiteral("name"), stringProperty(QStringLiteral("The era's name.")) },
                    { QStringLiteral("start"), stringProperty(QStringLiteral("When the era begins (add only).")) },
                    { QStringLiteral("end"), stringProperty(QStringLiteral("When the era ends (add only).")) },
                    { QStringLiteral("color"),
                        stringProperty(QStringLiteral("Optional #RRGGBB band colour (add only).")) },
                    { QStringLiteral("new_name"), stringProperty(QStringLiteral("The new name (rename only).")) },
                },
                { QStringLiteral("action"), QStringLiteral("name") }) },
        QCoreApplication::translate("TimelineTools", "MCP: manage eras"), manageEras);
    // getConflicts takes no arguments, so a small lambda drops them to fit the signature that the
    // registration expects. It captures nothing and works on the workspace it is handed with the
    // call.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_conflicts"),
            QStringLiteral("Runs the validating timeline and the user-authored continuity rules and reports every "
                           "conflict found: an entity in two places at once, events outside a lifespan, impossible "
                           "travel, dangling references, broken relative constraints, and violated continuity "
                           "assertions."),
            emptyObjectSchema() },
        [](workspace::Workspace &current, const QJsonObject &) { return getConflicts(current); });
    // Registered as a reading tool, so it needs neither the change log nor a label;
    // listContinuityRules only formats what the project holds.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("list_continuity_rules"),
            QStringLiteral("Lists the writer-authored continuity rules the validator checks: for each, the entity, "
                           "field, whether it must or must not equal a value, and when (a story date or at any "
                           "time)."),
            emptyObjectSchema() },
        [](workspace::Workspace &current, const QJsonObject &) { return listContinuityRules(current); });
    // The comparison names stand in this description, in the property's text and in the error
    // message of createContinuityRule, so a new comparison has to be added in all three. The
    // schema takes the comparison as free text, and an unknown one is turned down by the handler.
    // "value" is not among the required keys because some comparisons do without it;
    // continuityRuleValue decides that for each comparison.
    registerTimelineChanging(server, workspace, log,
        { QStringLiteral("create_continuity_rule"),
            QStringLiteral(
                "Adds a continuity rule the validator checks: entity E's field F, compared against a value V. "
                "\"comparison\" is equals (default), not_equals, contains / not_contains (case-insensitive "
                "substring -- good for prose so a wording tweak does not false-alarm), less_than / less_or_equal / "
                "greater_than / greater_or_equal (numeric), is_empty / is_non_empty (no value needed), or one_of (V "
                "is a set: pass \"values\" or a '|'-joined \"value\"). With \"when\" (a project-calendar date) the "
                "field is checked as of that story moment (state-over-time); without it, the base value. "
                "get_conflicts reports any violation."),
            objectSchema(
                {
                    { QStringLiteral("name"),
                        stringProperty(QStringLiteral("A name for the rule, e.g. \"King after the coronation\".")) },
                    { QStringLiteral("entity"),
                        stringProperty(QStringLiteral("The entity to constrain (name or alias).")) },
                    { QStringLiteral("field"),
                        stringProperty(QStringLiteral("The field's label or key, e.g. \"Title\".")) },
                    { QStringLiteral("value"),
                        stringProperty(QStringLiteral("The value to compare against (a number for the numeric "
                                                      "comparisons; omit for is_empty/is_non_empty).")) },
                    { QStringLiteral("values"),
                        stringArrayProperty(QStringLiteral("For one_of: the set of allowed values.")) },
                    { QStringLiteral("comparison"),
                        stringProperty(QStringLiteral(
                            "equals (default), not_equals, contains, not_contains, less_than, less_or_equal, "
                            "greater_than, greater_or_equal, is_empty, is_non_empty, or one_of.")) },
                    { QStringLiteral("when"),
                        stringProperty(
                            QStringLiteral("Optional story date to check as of; omit to check the base value.")) },
                },
                { QStringLiteral("name"), QStringLiteral("entity"), QStringLiteral("field") }) },
        QCoreApplication::translate("TimelineTools", "MCP: create continuity rule"), createContinuityRule);
    // The key here is "rule", whereas create_continuity_rule calls the same name "name";
    // deleteContinuityRule reads just "rule". A difference in upper and lower case does not matter
    // when the rule is looked up.
    registerTimelineChanging(server, workspace, log,
        { QStringLiteral("delete_continuity_rule"),
            QStringLiteral("Removes a continuity rule from the project by its name."),
            objectSchema({ { QStringLiteral("rule"), stringProperty(QStringLiteral("The rule's name.")) } },
                { QStringLiteral("rule") }) },
        QCoreApplication::translate("TimelineTools", "MCP: delete continuity rule"), deleteContinuityRule);
}

} // namespace iw::app::mcp
