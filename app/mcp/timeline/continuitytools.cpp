/*
 * Carries out the tool calls that manage eras, report conflicts, and list, create or delete
 * continuity rules. A changing call reads its arguments, finds its target by name, and hands the
 * change to an operation together with the workspace's undo stack. The helpers report failure
 * through Result values, which become tool errors on the way out. Eras are passed to the
 * operations by their position in the project's list, so a position must be looked up and used
 * within one call, before the list changes.
 */
#include "app/json/jsonvaluetext.h"
#include "app/mcp/framework/nameresolution.h"
#include "app/mcp/framework/toolargs.h"
#include "app/mcp/timeline/timelinehandlers.h"
#include "app/timeline/continuitychecker.h"
#include "app/timeline/continuityoperations.h"
#include "app/timeline/continuityrules.h"
#include "app/timeline/timelinerecordoperations.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/field.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace iw::app::mcp {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;

using core::timeline::ContinuityComparison;
using core::timeline::ContinuityRule;
using core::timeline::TimelineEra;

namespace {

// Era and rule names are matched trimmed and case-insensitively.
bool eraNameMatches(const TimelineEra &era, const QString &name)
{
    return normalisedName(era.name) == normalisedName(name);
}

// Gives the first match, so a second era of the same name goes unnoticed here; resolveEraIndex
// counts the matches where that matters. No match is -1, which callers must test for before
// casting the index to std::size_t.
int findEraIndex(const std::vector<TimelineEra> &eras, const QString &name)
{
    for (std::size_t i = 0; i < eras.size(); ++i) {
        if (eraNameMatches(eras[i], name))
            return int(i);
    }
    return -1;
}

// Counts the matches before it takes an index, because acting on the first of two like-named eras
// would be a guess. With eras named 'Dawn' and 'dawn' the count is 2 and the call is refused; a
// count of 1 gives that era's index, and 0 falls through to the notFound error.
Result<int> resolveEraIndex(const std::vector<TimelineEra> &eras, const QString &name)
{
    const auto count
        = std::count_if(eras.begin(), eras.end(), [&](const TimelineEra &era) { return eraNameMatches(era, name); });
    if (count > 1) {
        return Error(QCoreApplication::translate("ContinuityTools",
            "%1 eras are named '%2'; this tool cannot tell them apart -- rename one in Inkwarden and retry.")
                         .arg(QString::number(count), name));
    }
    const int index = findEraIndex(eras, name);
    if (index < 0)
        return Error(
            ErrorCode::notFound, QCoreApplication::translate("ContinuityTools", "No era named '%1' exists.").arg(name));
    return index;
}

McpToolResult eraNameTaken(const QString &name)
{
    return toolError(QStringLiteral("An era named '%1' already exists.").arg(name));
}

McpToolResult addEra(workspace::Workspace &workspace, const QJsonObject &arguments, const QString &name)
{
    core::project::Project &project = workspace.project();
    // One match is enough to refuse the name, since a second era of that name would make
    // resolveEraIndex fail for both of them from then on.
    if (findEraIndex(project.timelineEras(), name) >= 0)
        return eraNameTaken(name);
    const QString startText = dateArgument(arguments, QStringLiteral("start"));
    const QString endText = dateArgument(arguments, QStringLiteral("end"));
    // Tested before parsing so that a missing or blank date gets this message, not a dateError
    // that quotes an empty text.
    if (startText.isEmpty() || endText.isEmpty())
        return toolError(QStringLiteral("Adding an era needs \"start\" and \"end\" dates."));
    const std::optional<std::int64_t> start = parseStoryDate(project, startText);
    if (!start)
        return toolError(dateError(startText).message());
    const std::optional<std::int64_t> end = parseStoryDate(project, endText);
    if (!end)
        return toolError(dateError(endText).message());
    // Equal instants pass, so an era may begin and end at the same moment.
    if (*end < *start)
        return toolError(QStringLiteral("The era's end '%1' is before its start '%2'.").arg(endText, startText));
    // The braces fill the record by position. Start and end are both integers, so swapping them
    // would still compile.
    const Result<void> added = timeline::addTimelineEra(
        project, workspace.undoStack(), { name, *start, *end, stringArg(arguments, QStringLiteral("color")) });
    if (!added)
        return toolError(added.message());
    const core::calendar::Calendar &calendar = project.calendar();
    // The dates are printed from the parsed instants, not echoed as typed, so the caller can see
    // how the calendar understood them.
    return toolOk(QStringLiteral("Added the era '%1' (%2 to %3).")
                      .arg(name, calendar.formatInstant(*start), calendar.formatInstant(*end)));
}

McpToolResult removeEra(workspace::Workspace &workspace, const QString &name)
{
    const Result<int> found = resolveEraIndex(workspace.project().timelineEras(), name);
    if (!found)
        return toolError(found.message());
    // A successful resolveEraIndex never holds a negative index, so the cast to std::size_t cannot
    // wrap round.
    const Result<void> removed
        = timeline::removeTimelineEra(workspace.project(), workspace.undoStack(), std::size_t(*found));
    if (!removed)
        return toolError(removed.message());
    return toolOk(QStringLiteral("Removed the era '%1'.").arg(name));
}

McpToolResult renameEra(workspace::Workspace &workspace, const QJsonObject &arguments, const QString &name)
{
    const std::vector<TimelineEra> &eras = workspace.project().timelineEras();
    const Result<int> found = resolveEraIndex(eras, name);
    if (!found)
        return toolError(found.message());
    const int index = *found;
    const QString newName = stringArg(arguments, QStringLiteral("new_name"));
    if (newName.isEmpty())
        return toolError(QStringLiteral("Renaming an era needs a non-empty \"new_name\"."));
    // The era itself may already answer to the new name, which lets a change of case through, such
    // as 'dawn' to 'Dawn'. Looking at the first match is enough: if the new name matches the era's
    // own, resolveEraIndex has already shown that no other era bears it.
    const int holder = findEraIndex(eras, newName);
    if (holder >= 0 && holder != index)
        return eraNameTaken(newName);
    const Result<bool> renamed
        = timeline::renameTimelineEra(workspace.project(), workspace.undoStack(), std::size_t(index), newName);
    if (!renamed)
        return toolError(renamed.message());
    return toolOk(QStringLiteral("Renamed the era '%1' to '%2'.").arg(name, newName));
}

// Reads through jsonValueText so that a number given as JSON, such as 42, arrives as the text "42"
// and can serve as a rule's value. Trimming turns a blank text into an empty one, which the
// callers treat as not given.
QString ruleArgument(const QJsonObject &arguments, const QString &name)
{
    return json::jsonValueText(arguments.value(name)).trimmed();
}

// A rule stores its entity by id, so the entity may be gone or excluded by the time the rule is
// listed. The line then shows a placeholder in place of the name, and the rule still appears.
QString continuityRuleLine(const workspace::Workspace &workspace, const ContinuityRule &rule)
{
    const core::project::Project &project = workspace.project();
    const QString time = rule.instant ? project.calendar().formatInstant(*rule.instant) : QStringLiteral("at any time");
    QString entityText = QStringLiteral("(missing entity)");
    if (const auto *entity = project.objectAs<core::entity::Entity>(rule.entityId)) {
        entityText = entity->isAiExcluded() ? QStringLiteral("(an entity excluded from AI)") : entity->name();
    }
    // The three texts go into one arg call, which fills the markers in a single pass. With chained
    // calls, a "%2" inside an entity's name would be taken for a marker.
    QString body = QStringLiteral("%1's %2 %3")
                       .arg(entityText, rule.fieldKey, core::timeline::continuityComparisonPhrase(rule.comparison));
    if (core::timeline::continuityComparisonNeedsValue(rule.comparison)) {
        QString value = rule.value;
        // A one_of set is stored as a single text joined with '|', the form continuityRuleValue
        // builds. Empty pieces are dropped, so "King||Queen" prints as "King, Queen".
        if (rule.comparison == ContinuityComparison::oneOf)
            value = rule.value.split(u'|', Qt::SkipEmptyParts).join(QStringLiteral(", "));
        body += QStringLiteral(" \"%1\"").arg(value);
    }
    return QStringLiteral("- **%1**: %2 (%3)").arg(rule.name, body, time);
}

// Turns what the caller typed into the key that the rule stores. A field matches by label or by
// key, ignoring case, and the first match in the order of effectiveFields wins.
QString continuityFieldKey(
    const core::project::Project &project, const core::entity::Entity &entity, const QString &text)
{
    for (const core::taxonomy::Field &field : project.effectiveFields(&entity)) {
        if (field.label().compare(text, Qt::CaseInsensitive) == 0
            || field.key().compare(text, Qt::CaseInsensitive) == 0)
            return field.key();
    }
    // A text that matches no field is not an error: it becomes the key itself in lower case, so
    // "Eye Colour" is stored as "eye colour".
    return text.trimmed().toLower();
}

// Brings "value" and "values" down to the one text a rule can hold. The array counts only for
// one_of, where it takes precedence over "value"; with another comparison it is ignored.
Result<QString> continuityRuleValue(const QJsonObject &arguments, ContinuityComparison comparison)
{
    const QJsonValue values = arguments.value(QStringLiteral("values"));
    if (comparison == ContinuityComparison::oneOf && values.isArray()) {
        QStringList allowed;
        // Blank entries are dropped before the emptiness test, so ["King", " ", 7] gives "King|7"
        // while [" "] is refused.
        for (const QJsonValue &value : values.toArray()) {
            const QString text = json::jsonValueText(value).trimmed();
            if (!text.isEmpty())
                allowed << text;
        }
        if (allowed.isEmpty()) {
            return Error(QCoreApplication::translate(
                "ContinuityTools", "one_of needs a non-empty \"values\" array (or a '|'-joined \"value\")."));
        }
        return allowed.join(u'|');
    }
    const QString value = ruleArgument(arguments, QStringLiteral("value"));
    // Comparisons that take no value may come without one; a text given anyway is passed on as it
    // is.
    if (core::timeline::continuityComparisonNeedsValue(comparison) && value.isEmpty())
        return Error(QCoreApplication::translate("ContinuityTools", "This comparison needs a non-empty \"value\"."));
    return value;
}

} // namespace

// The name is checked before the action because each of the three actions needs it, so a call with
// neither is told about the name first. The action is lower-cased, which makes "Rename" work like
// "rename".
McpToolResult manageEras(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString action = stringArg(arguments, QStringLiteral("action")).toLower();
    const QString name = stringArg(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return toolError(QStringLiteral("manage_eras needs \"name\" (the era's name)."));
    if (action == u"add")
        return addEra(workspace, arguments, name);
    if (action == u"remove")
        return removeEra(workspace, name);
    if (action == u"rename")
        return renameEra(workspace, arguments, name);
    return toolError(QStringLiteral("Unknown action '%1' (use add, remove, or rename).").arg(action));
}

McpToolResult getConflicts(workspace::Workspace &workspace)
{
    const core::project::Project &project = workspace.project();
    std::vector<timeline::TimelineConflict> conflicts
        = timeline::findTimelineConflicts(project, &workspace.libraries());
    std::vector<timeline::TimelineConflict> broken = timeline::checkContinuityRules(project, project.continuityRules());
    // Rule violations are appended after the timeline's own conflicts, so the cap cuts them first.
    // With 190 timeline conflicts and 30 violations, the total is 220 and the list shows all 190
    // but just 10 of the violations. The source list is moved from and must not be read after
    // this.
    conflicts.insert(conflicts.end(), std::make_move_iterator(broken.begin()), std::make_move_iterator(broken.end()));
    if (conflicts.empty())
        return toolOk(QStringLiteral("No conflicts. The timeline and the continuity rules validate clean."));
    const int total = int(conflicts.size());
    const int shown = std::min(total, kConflictLineCap);
    QStringList lines { QStringLiteral("%1 conflict(s):").arg(total) };
    for (int i = 0; i < shown; ++i)
        lines << QStringLiteral("- %1").arg(conflicts[std::size_t(i)].description);
    if (shown < total) {
        lines << QStringLiteral("Showing %1 of %2 conflicts; fix these and call get_conflicts again to see the "
                                "rest.")
                     .arg(QString::number(shown), QString::number(total));
    }
    return toolOk(lines.join(u'\n'));
}

McpToolResult listContinuityRules(workspace::Workspace &workspace)
{
    const std::vector<ContinuityRule> &rules = workspace.project().continuityRules();
    if (rules.empty())
        return toolOk(QStringLiteral("No continuity rules yet."));
    // The heading carries the count; the listing has no cap, so each rule gets its line.
    QStringList lines { QStringLiteral("## Continuity rules (%1)").arg(rules.size()) };
    for (const ContinuityRule &rule : rules)
        lines << continuityRuleLine(workspace, rule);
    return toolOk(lines.join(u'\n'));
}

// Makes its one change at the very end, after the name, entity, comparison, value and date have
// been checked, so a refusal before that leaves the undo stack untouched.
McpToolResult createContinuityRule(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    core::project::Project &project = workspace.project();
    const QString name = ruleArgument(arguments, QStringLiteral("name"));
    const QString entityName = ruleArgument(arguments, QStringLiteral("entity"));
    const QString fieldText = ruleArgument(arguments, QStringLiteral("field"));
    if (name.isEmpty() || entityName.isEmpty() || fieldText.isEmpty())
        return toolError(QStringLiteral("create_continuity_rule needs \"name\", \"entity\", and \"field\"."));
    const std::vector<ContinuityRule> &existing = project.continuityRules();
    // Names that differ only in case count as the same, because deleteContinuityRule finds a rule
    // by its name alone and compares in the same way.
    const bool taken = std::any_of(existing.begin(), existing.end(),
        [&](const ContinuityRule &rule) { return rule.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (taken)
        return toolError(QStringLiteral("A continuity rule named '%1' already exists.").arg(name));
    const auto entityFound = resolveEntityByName(workspace, entityName);
    if (!entityFound)
        return toolError(entityFound.message());
    const core::entity::Entity *entity = *entityFound;
    const QString comparisonText = ruleArgument(arguments, QStringLiteral("comparison"));
    // A missing or blank comparison means equals. An unknown one is refused below, since falling
    // back to equals would store a rule the caller did not ask for.
    ContinuityComparison comparison = ContinuityComparison::equals;
    if (!comparisonText.isEmpty()) {
        const auto parsed = core::timeline::continuityComparisonFromName(comparisonText);
        if (!parsed) {
            return toolError(QStringLiteral("Unknown comparison '%1'; use equals, not_equals, contains, "
                                            "not_contains, less_than, less_or_equal, greater_than, greater_or_equal, "
                                            "is_empty, is_non_empty, or one_of.")
                                 .arg(comparisonText));
        }
        comparison = *parsed;
    }
    const Result<QString> value = continuityRuleValue(arguments, comparison);
    if (!value)
        return toolError(value.message());
    // No instant means the rule is not tied to a date, which continuityRuleLine prints as "at any
    // time". An unreadable "when" has to fail, because dropping it would quietly turn a dated rule
    // into an undated one.
    std::optional<std::int64_t> instant;
    const QString when = ruleArgument(arguments, QStringLiteral("when"));
    if (arguments.contains(QStringLiteral("when")) && !when.isEmpty()) {
        instant = parseStoryDate(project, when);
        if (!instant)
            return toolError(dateError(when).message());
    }
    ContinuityRule rule;
    rule.name = name;
    rule.entityId = entity->id();
    rule.fieldKey = continuityFieldKey(project, *entity, fieldText);
    rule.comparison = comparison;
    rule.value = *value;
    rule.instant = instant;
    if (const Result<void> added = timeline::addContinuityRule(project, workspace.undoStack(), std::move(rule)); !added)
        return toolError(added.message());
    return toolOk(QStringLiteral("Added the continuity rule '%1'.").arg(name));
}

McpToolResult deleteContinuityRule(workspace::Workspace &workspace, const QJsonObject &arguments)
{
    const QString name = ruleArgument(arguments, QStringLiteral("rule"));
    if (name.isEmpty())
        return toolError(QStringLiteral("delete_continuity_rule needs \"rule\" (its name)."));
    const std::vector<ContinuityRule> &rules = workspace.project().continuityRules();
    // The deletion itself goes by name; this search comes first so that an unknown name gets a
    // message of its own.
    if (std::none_of(rules.begin(), rules.end(),
            [&](const ContinuityRule &rule) { return rule.name.compare(name, Qt::CaseInsensitive) == 0; }))
        return toolError(QStringLiteral("No continuity rule named '%1' exists.").arg(name));
    if (const Result<void> deleted = timeline::deleteContinuityRule(workspace.project(), workspace.undoStack(), name);
        !deleted)
        return toolError(deleted.message());
    return toolOk(QStringLiteral("Deleted the continuity rule '%1'.").arg(name));
}

} // namespace iw::app::mcp
