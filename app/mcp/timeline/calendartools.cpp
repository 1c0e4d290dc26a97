/*
 * Lets a client read the project's calendar as text and replace parts of it. Reading formats the
 * live calendar into lines. Updating parses each supplied JSON list into plain values, refuses the
 * whole request on the first bad entry, and applies the results to a copy of the calendar. That
 * copy reaches the project in one call, together with the workspace's undo stack, after every
 * supplied key has been accepted. Names and numbers pass through shared helpers, so blank names
 * are treated alike wherever they occur.
 */
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/framework/toolregistration.h"
#include "app/mcp/timeline/timelinetools.h"
#include "app/timeline/calendaroperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/project/project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <cmath>
#include <optional>
#include <vector>

namespace iw::app::mcp {

namespace {

using core::calendar::Calendar;
using core::calendar::CalendarEra;
using core::calendar::CalendarMonth;

using core::foundation::Error;
using core::foundation::Result;

// A parsed list, or the refusal.
template <typename T> using CalendarParse = Result<std::vector<T>>;

// A JSON number with a whole value within [low, high]; nothing else (a
// string holding digits included) gives a value.
std::optional<double> wholeCalendarNumber(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Both bounds are inclusive, and they let callers cast the result to an integer type, since
    // casting an out-of-range double is undefined. 30.0 passes; 30.5 fails because its floor is
    // 30.
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return number;
}

QString calendarItemName(const QJsonValue &item)
{
    // An item that is no object reads as an empty one, so it carries no name key. Trimming turns a
    // name of only spaces into an empty string, which the callers' isEmpty() checks then refuse.
    return rawStringArg(item.toObject(), QStringLiteral("name")).trimmed();
}

// Returns either the complete list or an error, never the entries read before a bad one. The order
// of the array is kept as the order of the months.
CalendarParse<CalendarMonth> parseCalendarMonths(const QJsonArray &array)
{
    std::vector<CalendarMonth> months;
    for (const QJsonValue &item : array) {
        const QString name = calendarItemName(item);
        // A missing, fractional or non-numeric length falls back to 0, which the check below
        // refuses along with real values under 1. So "days": 30 gives 30, while "days": "30" and
        // "days": 30.5 both give 0 and end in the error.
        const int days
            = int(wholeCalendarNumber(item.toObject().value(QStringLiteral("days")), -2147483648.0, 2147483647.0)
                      .value_or(0));
        if (name.isEmpty() || days < 1)
            return Error(QCoreApplication::translate(
                "CalendarTools", "Each month needs a non-empty \"name\" and \"days\" of at least 1."));
        months.push_back({ name, days });
    }
    // This also catches a "months" argument that is no array, because toArray() in the caller
    // turns it into an empty one.
    if (months.empty())
        return Error(QCoreApplication::translate("CalendarTools",
            "\"months\" must list at least one month -- a calendar with no months cannot express dates."));
    return months;
}

// Entries here are bare values, not objects with a "name" key, so each is converted to text
// directly. Like the month list, an empty result is an error and one blank entry rejects the whole
// list.
CalendarParse<QString> parseCalendarWeekdays(const QJsonArray &array)
{
    std::vector<QString> names;
    for (const QJsonValue &item : array) {
        const QString name = json::jsonValueText(item).trimmed();
        if (name.isEmpty())
            return Error(QCoreApplication::translate("CalendarTools", "Every weekday name must be non-empty."));
        names.push_back(name);
    }
    if (names.empty())
        return Error(QCoreApplication::translate("CalendarTools", "\"weekdays\" must list at least one weekday name."));
    return names;
}

// Unlike months and weekdays, an empty array is accepted and gives an empty list; that is how a
// caller clears the named eras.
CalendarParse<CalendarEra> parseCalendarEras(const QJsonArray &array)
{
    std::vector<CalendarEra> eras;
    for (const QJsonValue &item : array) {
        const QJsonObject era = item.toObject();
        const QString name = calendarItemName(item);
        if (name.isEmpty())
            return Error(QCoreApplication::translate("CalendarTools", "Each era needs a non-empty \"name\"."));
        // The key is tested separately because the number read below falls back to 0, and year 0
        // is a valid start. Without this test an omitted key could not be told from a real 0.
        if (!era.contains(QStringLiteral("start_year"))) {
            return Error(QCoreApplication::translate("CalendarTools",
                "Each era needs an integer \"start_year\" (the absolute year it begins; year 1 is the epoch)."));
        }
        // The largest doubles that still fit a signed 64-bit year.
        const double startYear = wholeCalendarNumber(
            era.value(QStringLiteral("start_year")), -9223372036854774784.0, 9223372036854774784.0)
                                     .value_or(0);
        const bool countsDown = boolArg(era, QStringLiteral("counts_down")).value_or(false);
        // The cast is defined because the range above stops 1024 short of 2^63; the next double up
        // is 2^63 itself, which no signed 64-bit integer can hold.
        eras.push_back({ name, std::int64_t(startYear), countsDown });
    }
    return eras;
}

McpToolResult getCalendar(workspace::Workspace &workspace)
{
    const Calendar &calendar = workspace.project().calendar();
    QStringList lines { QStringLiteral("Months (%1 days per year):").arg(calendar.daysPerYear()) };
    int number = 0;
    for (const CalendarMonth &month : calendar.months()) {
        // The three texts go into one arg() call, which substitutes them in a single pass. With
        // chained calls, a month named "%3" would itself be replaced by the day count. Numbering
        // starts at 1 because the counter is incremented before use.
        lines << QStringLiteral("%1. %2 -- %3 days")
                     .arg(QString::number(++number), month.name, QString::number(month.days));
    }
    QStringList weekdays;
    for (const QString &weekday : calendar.weekdays())
        weekdays << weekday;
    lines << QStringLiteral("Weekdays: %1")
                 .arg(weekdays.isEmpty() ? QStringLiteral("(none)") : weekdays.join(QStringLiteral(", ")));
    lines << QStringLiteral("Era label: %1")
                 .arg(calendar.eraName().isEmpty() ? QStringLiteral("(none)") : calendar.eraName());
    // Without named eras the report ends at the single label line.
    if (!calendar.eras().empty()) {
        lines << QStringLiteral("Named eras (drive year rendering instead of the single label):");
        for (const CalendarEra &era : calendar.eras()) {
            // The last placeholder directly follows the year, so an era that counts up leaves the
            // line ending at the number.
            lines << QStringLiteral("- %1 -- starts at year %2%3")
                         .arg(era.name.isEmpty() ? QStringLiteral("(unnamed)") : era.name,
                             QString::number(era.startYear),
                             era.countsDown ? QStringLiteral(", counts down toward the next era") : QString());
        }
        // The samples come from the calendar's own formatter, so a client sees how years on both
        // sides of the epoch are written without working out the era rules.
        lines << QStringLiteral("Example renderings: year 1 -> %1; year 0 -> %2; year -100 -> %3")
                     .arg(calendar.formatYear(1), calendar.formatYear(0), calendar.formatYear(-100));
    }
    return toolOk(lines.join(u'\n'));
}

// Each key that is present replaces its whole part of the calendar, and absent keys leave theirs
// as it was. Nothing is merged entry by entry, so adding one month means sending the full list.
McpToolResult updateCalendar(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    // A copy, not a reference: the early returns below can then abandon a half-edited calendar. If
    // "months" is valid but "weekdays" is refused, the project keeps its old months too.
    Calendar calendar = project.calendar();
    QStringList changed;
    if (arguments.contains(QStringLiteral("months"))) {
        CalendarParse<CalendarMonth> parsed = parseCalendarMonths(arguments.value(QStringLiteral("months")).toArray());
        if (!parsed)
            return toolError(parsed.message());
        calendar.setMonths(std::move(*parsed));
        changed << QStringLiteral("months");
    }
    if (arguments.contains(QStringLiteral("weekdays"))) {
        CalendarParse<QString> parsed = parseCalendarWeekdays(arguments.value(QStringLiteral("weekdays")).toArray());
        if (!parsed)
            return toolError(parsed.message());
        calendar.setWeekdays(std::move(*parsed));
        changed << QStringLiteral("weekdays");
    }
    // Presence of the key decides, not its text, so an empty string still counts as a provided
    // label.
    if (arguments.contains(QStringLiteral("era_name"))) {
        calendar.setEraName(stringArg(arguments, QStringLiteral("era_name")));
        changed << QStringLiteral("era label");
    }
    if (arguments.contains(QStringLiteral("eras"))) {
        // A value that is no array would read as [] and wipe the named eras.
        const QJsonValue value = arguments.value(QStringLiteral("eras"));
        if (!value.isArray())
            return toolError(QStringLiteral("\"eras\" must be an array of era objects (pass [] to clear them)."));
        CalendarParse<CalendarEra> parsed = parseCalendarEras(value.toArray());
        if (!parsed)
            return toolError(parsed.message());
        calendar.setEras(std::move(*parsed));
        changed << QStringLiteral("named eras");
    }
    // Reached when none of the four keys is present, for example when the only key sent is
    // misspelled as "month".
    if (changed.isEmpty())
        return toolError(
            QStringLiteral("Provide at least one of \"months\", \"weekdays\", \"era_name\", or \"eras\"."));
    // The result has two levels: an error means the change was refused, while a successful false
    // means the new calendar equals the current one. Testing only the outer level would report an
    // update that never happened.
    const Result<bool> set = timeline::setCalendar(project, workspace.undoStack(), calendar);
    if (!set)
        return toolError(set.message());
    if (!*set)
        return toolOk(QStringLiteral("The calendar already matches; nothing changed."));
    // The list names the keys that were supplied, not the parts that differ. Sending new months
    // with the same weekdays as before reports "months, weekdays".
    return toolOk(QStringLiteral("Updated the calendar (%1). Stored instants are unchanged and now read in the new "
                                 "calendar.")
                      .arg(changed.join(QStringLiteral(", "))));
}

} // namespace

void registerCalendarTools(McpServer &server, workspace::Workspace &workspace, McpChangeLog &log)
{
    // The lambda drops the arguments object, which getCalendar does not take; the schema is empty
    // to match.
    registerWorkspaceReadingTool(server, workspace,
        { QStringLiteral("get_calendar"),
            QStringLiteral("Reads the project's calendar: its months (with lengths), weekday names, era label, and "
                           "any named eras (a multi-reckoning epoch like Before/After Fall) -- the reckoning every "
                           "timeline date is written in."),
            emptyObjectSchema() },
        [](workspace::Workspace &current, const QJsonObject &) { return getCalendar(current); });
    // The property names must stay identical to the keys updateCalendar looks up, since it tests
    // for them by literal text. None is marked here as required, so the handler itself refuses a
    // call that supplies none. updateCalendar is passed directly because it already takes a
    // workspace and an arguments object.
    registerWorkspaceChangingTool(server, workspace, log,
        { QStringLiteral("update_calendar"),
            QStringLiteral("Updates the project calendar. Sparse: only the provided keys change. Note that story "
                           "time is stored as absolute instants, so changing month lengths re-reads every existing "
                           "date under the new calendar."),
            objectSchema({
                { QStringLiteral("months"),
                    objectArrayProperty(
                        QStringLiteral("The full replacement month list: objects with \"name\" and \"days\".")) },
                { QStringLiteral("weekdays"),
                    stringArrayProperty(QStringLiteral("The full replacement weekday cycle.")) },
                { QStringLiteral("era_name"),
                    stringProperty(QStringLiteral("The single era label appended to years (e.g. \"AR\"); used only "
                                                  "when no named \"eras\" are defined.")) },
                { QStringLiteral("eras"),
                    objectArrayProperty(QStringLiteral(
                        "The full replacement list of named eras for a multi-reckoning epoch (BCE/CE style): "
                        "objects with \"name\", \"start_year\" (the absolute year the era begins; year 1 is the "
                        "epoch), and optional \"counts_down\" (true for a before-epoch era that counts down toward "
                        "the next era's start, so the year just before the switch is 1). Pass [] to clear them and "
                        "revert to the single era label. Stored instants never change -- only how a year is "
                        "rendered.")) },
            }) },
        QCoreApplication::translate("CalendarTools", "MCP: update calendar"), updateCalendar);
}

} // namespace iw::app::mcp
