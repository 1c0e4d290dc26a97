/*
 * Exercises the tools that manage timeline eras and continuity rules, along with the conflict
 * report. Table-driven tests run each case on a freshly populated project, compare the reply word
 * for word and then inspect the stored eras or rules. A refused case must leave the list and the
 * undo stack alone, and undo_last must bring back the earlier list after an era edit or a rule
 * deletion. The expected conflict report is put together from the checkers themselves, so it
 * follows their findings.
 */
#include "app/mcp/timeline/timelinehandlers.h"
#include "app/timeline/continuitychecker.h"
#include "app/timeline/continuityrules.h"
#include "app/workspace/workspace.h"
#include "core/calendar/calendar.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/taxonomy/category.h"
#include "core/taxonomy/field.h"
#include "core/taxonomy/taxonomy.h"
#include "core/timeline/timelinerecords.h"

#include "support/mcpproject.h"
#include "support/orderedid.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <functional>

using iw::app::mcp::McpToolResult;
using iw::core::calendar::CalendarDate;
using iw::core::project::Project;
using iw::core::timeline::ContinuityComparison;
using iw::core::timeline::ContinuityRule;
using iw::core::timeline::TimelineEra;
using iw::test::McpProject;
using iw::test::orderedId;

namespace {

// Gives the instant of the first day of the first month of a year. Eras built from it meet without
// a gap: Dawn ends at the very instant Middle starts.
std::int64_t eraYear(const Project &project, std::int64_t year)
{
    return project.calendar().toInstant(CalendarDate { year, 1, 1 });
}

// Three eras: Dawn, Middle and Dusk, in that stored order, the last two
// sharing the name Dusk once a test adds a twin.
void addThreeEras(Project &project)
{
    project.setTimelineEras({ { u"Dawn"_qs, eraYear(project, 1), eraYear(project, 100), u"#111111"_qs },
        { u"Middle"_qs, eraYear(project, 100), eraYear(project, 200), QString() },
        { u"Dusk"_qs, eraYear(project, 200), eraYear(project, 300), u"amber"_qs } });
}

// Keeps the stored order, so comparing with a list also checks where an added, renamed or
// remaining era ends up.
QStringList eraNames(const Project &project)
{
    QStringList names;
    for (const TimelineEra &era : project.timelineEras())
        names << era.name;
    return names;
}

} // namespace

TEST(EraTool, AddsRemovesAndRenamesOnACopy)
{
    // One call to manage_eras with its exact reply. The list of names also tells success from
    // refusal, so a successful case has to leave at least one era.
    struct EraCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        QStringList namesAfter; // empty: unchanged
    };
    const QStringList unchanged;
    // The first case packs several leniencies together: the action ignores case, the name is
    // trimmed, a date may be a number or a string, and neither an unknown colour nor an unneeded
    // new_name causes a refusal. It also fixes a boundary: an era may start and end on the same
    // date (300 to 300), while 5 to 4 is refused.
    const EraCase cases[] = {
        { "add in another case of the action",
            { { u"action"_qs, u"Add"_qs }, { u"name"_qs, u" Night "_qs }, { u"start"_qs, 300 },
                { u"end"_qs, u"300"_qs }, { u"color"_qs, u"not a colour"_qs }, { u"new_name"_qs, u"x"_qs } },
            u"Added the era 'Night' (1 January, Year 300 CE to 1 January, Year 300 CE)."_qs,
            { u"Dawn"_qs, u"Middle"_qs, u"Dusk"_qs, u"Night"_qs } },
        { "add a taken name", { { u"action"_qs, u"add"_qs }, { u"name"_qs, u" DAWN"_qs } },
            u"An era named 'DAWN' already exists."_qs, unchanged },
        { "add without dates", { { u"action"_qs, u"add"_qs }, { u"name"_qs, u"Night"_qs }, { u"start"_qs, u"1"_qs } },
            u"Adding an era needs \"start\" and \"end\" dates."_qs, unchanged },
        { "add with a bad date",
            { { u"action"_qs, u"add"_qs }, { u"name"_qs, u"Night"_qs }, { u"start"_qs, u"then"_qs },
                { u"end"_qs, u"5"_qs } },
            u"The date 'then' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or "
            "\"1250\")."_qs,
            unchanged },
        { "add ending before it starts",
            { { u"action"_qs, u"add"_qs }, { u"name"_qs, u"Night"_qs }, { u"start"_qs, u"5"_qs },
                { u"end"_qs, u"4"_qs } },
            u"The era's end '4' is before its start '5'."_qs, unchanged },
        { "remove the middle one", { { u"action"_qs, u"REMOVE"_qs }, { u"name"_qs, u"middle"_qs } },
            u"Removed the era 'middle'."_qs, { u"Dawn"_qs, u"Dusk"_qs } },
        { "remove an unknown era", { { u"action"_qs, u"remove"_qs }, { u"name"_qs, u"Noon"_qs } },
            u"No era named 'Noon' exists."_qs, unchanged },
        { "rename to its own name in another case",
            { { u"action"_qs, u"rename"_qs }, { u"name"_qs, u"dawn"_qs }, { u"new_name"_qs, u"DAWN"_qs } },
            u"Renamed the era 'dawn' to 'DAWN'."_qs, { u"DAWN"_qs, u"Middle"_qs, u"Dusk"_qs } },
        { "rename onto another era",
            { { u"action"_qs, u"rename"_qs }, { u"name"_qs, u"Dawn"_qs }, { u"new_name"_qs, u"dusk"_qs } },
            u"An era named 'dusk' already exists."_qs, unchanged },
        { "rename without a new name", { { u"action"_qs, u"rename"_qs }, { u"name"_qs, u"Dawn"_qs } },
            u"Renaming an era needs a non-empty \"new_name\"."_qs, unchanged },
        { "a missing name wins over a wrong action", { { u"action"_qs, u"merge"_qs } },
            u"manage_eras needs \"name\" (the era's name)."_qs, unchanged },
        { "a wrong action", { { u"action"_qs, u" Merge"_qs }, { u"name"_qs, u"Dawn"_qs } },
            u"Unknown action 'merge' (use add, remove, or rename)."_qs, unchanged },
    };
    for (const EraCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Successful cases change the eras, so each case needs its own project to start from the
        // same three.
        McpProject p(addThreeEras);
        const std::vector<TimelineEra> before = p.project().timelineEras();
        const McpToolResult result = p.call(u"manage_eras"_qs, c.arguments);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.ok, !c.namesAfter.isEmpty());
        if (c.namesAfter.isEmpty()) {
            // Whole eras are compared, not just names, so a changed date or colour would be
            // noticed too.
            EXPECT_EQ(p.project().timelineEras(), before);
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
            continue;
        }
        EXPECT_EQ(eraNames(p.project()), c.namesAfter);
        // A single undo must restore dates and colours as well as names and order.
        ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
        EXPECT_EQ(p.project().timelineEras(), before);
    }

    // The twin is written straight into the project because the tool's own add refuses a taken
    // name. Its stored name differs in case and has a trailing space, yet it still counts as a
    // second 'Dusk', so removal by that name is refused as ambiguous.
    McpProject twins([](Project &project) {
        addThreeEras(project);
        std::vector<TimelineEra> eras = project.timelineEras();
        eras.push_back({ u"dusk "_qs, 0, 0, QString() });
        project.setTimelineEras(eras);
    });
    EXPECT_EQ(twins.call(u"manage_eras"_qs, { { u"action"_qs, u"remove"_qs }, { u"name"_qs, u"Dusk"_qs } }).text,
        u"2 eras are named 'Dusk'; this tool cannot tell them apart -- rename one in Inkwarden and retry."_qs);
}

namespace {

// Queen Maud (alias "the Queen") of the "People" category with the field
// title ("Title"), a locked and an excluded entity, and two rules.
void addRuleCast(Project &project)
{
    using iw::core::taxonomy::Category;
    using iw::core::taxonomy::Field;
    using iw::core::taxonomy::FieldType;
    const auto people = iw::core::foundation::CategoryId::create();
    Category category(people, u"People"_qs);
    category.setField(Field(u"title"_qs, u"Title"_qs, FieldType::text));
    project.taxonomy().addCategory(category);
    // Fixed ids let the rules below refer to the entities and let the tests check which entity a
    // rule was bound to.
    auto maud = std::make_unique<iw::core::entity::Entity>(orderedId(1), people, u"Maud"_qs);
    maud->setAliases({ u"the Queen"_qs });
    maud->setValue(u"title"_qs, u"Princess"_qs);
    project.addObject(std::move(maud));
    project.addObject(std::make_unique<iw::core::entity::Entity>(orderedId(2), people, u"Hidden"_qs))
        ->setAiExcluded(true);
    // Maud's title is "Princess", so a rule demanding "Queen" is broken. The conflict test relies
    // on this to have at least one broken rule.
    ContinuityRule crowned;
    crowned.id = u"rule-1"_qs;
    crowned.name = u"Crowned"_qs;
    crowned.entityId = orderedId(1);
    crowned.fieldKey = u"title"_qs;
    crowned.value = u"Queen"_qs;
    // The other rules start as copies of this one and keep the field "title", so only what differs
    // is set on them.
    ContinuityRule realm = crowned;
    realm.id = u"rule-2"_qs;
    realm.name = u"Realm"_qs;
    realm.entityId = orderedId(2);
    realm.comparison = ContinuityComparison::oneOf;
    // The doubled separator leaves an empty part between the two names. The listing is expected to
    // drop it and show "Rome, Carthage".
    realm.value = u"Rome||Carthage"_qs;
    realm.instant = project.calendar().toInstant(CalendarDate { 1250, 3, 1 });
    ContinuityRule gone = crowned;
    gone.id = u"rule-3"_qs;
    gone.name = u"Gone"_qs;
    // No object has this id, which yields the "(missing entity)" wording in the listing.
    gone.entityId = orderedId(9);
    gone.comparison = ContinuityComparison::isEmpty;
    // An emptiness check has no use for a value, so this text must not appear in the listing.
    gone.value = u"ignored"_qs;
    project.setContinuityRules({ crowned, realm, gone });
}

} // namespace

TEST(ContinuityTools, ListsRulesAndReportsConflicts)
{
    McpProject p(addRuleCast);
    // The unknown argument must be tolerated. Realm's line also shows that an excluded entity is
    // described without giving away its name, while the rule itself is still listed.
    EXPECT_EQ(p.call(u"list_continuity_rules"_qs, { { u"ignored"_qs, 1 } }).text,
        u"## Continuity rules (3)\n"
        "- **Crowned**: Maud's title must be \"Queen\" (at any time)\n"
        "- **Realm**: (an entity excluded from AI)'s title must be one of \"Rome, Carthage\" (1 March, Year 1250 CE)\n"
        "- **Gone**: (missing entity)'s title must be empty (at any time)"_qs);
    // The checker's findings first, then the broken rules, each as a bullet.
    std::vector<iw::app::timeline::TimelineConflict> found
        = iw::app::timeline::findTimelineConflicts(p.project(), &p.workspace().libraries());
    const auto broken = iw::app::timeline::checkContinuityRules(p.project(), p.project().continuityRules());
    found.insert(found.end(), broken.begin(), broken.end());
    // Without a broken rule the comparison below could not show that both kinds of finding end up
    // in one report, so the test stops here.
    ASSERT_GE(broken.size(), 1u);
    // The heading counts both kinds together, so it can only be built after the two lists are
    // joined.
    QStringList expected { u"%1 conflict(s):"_qs.arg(found.size()) };
    for (const auto &conflict : found)
        expected << u"- "_qs + conflict.description;
    EXPECT_EQ(p.call(u"get_conflicts"_qs).text, expected.join(u'\n'));

    // A project without any setup has neither conflicts nor rules and so yields the two fixed
    // replies for the empty case.
    McpProject clean;
    EXPECT_EQ(clean.call(u"get_conflicts"_qs).text,
        u"No conflicts. The timeline and the continuity rules validate clean."_qs);
    EXPECT_EQ(clean.call(u"list_continuity_rules"_qs).text, u"No continuity rules yet."_qs);
}

TEST(ContinuityTools, CreatesAndDeletesRulesByName)
{
    // One call to create_continuity_rule. A case with a check function expects success and hands
    // it the new rule; an empty function marks a refusal.
    struct RuleCase
    {
        const char *name;
        QJsonObject arguments;
        QString text;
        std::function<void(const Project &, const ContinuityRule &)> check; // of the new rule, on success
    };
    // Starts from a valid name, entity and field, then inserts the extras. Inserting an existing
    // key replaces its value, so a case can override a default, as the blank "field" does. The
    // entity is given as "the queen", which reaches Maud only through her alias and without regard
    // to case.
    const auto ruleCall = [](std::initializer_list<std::pair<QString, QJsonValue>> extra) {
        QJsonObject arguments { { u"name"_qs, u"Queen later"_qs }, { u"entity"_qs, u"the queen"_qs },
            { u"field"_qs, u"TITLE"_qs } };
        for (const auto &[key, value] : extra)
            arguments.insert(key, value);
        return arguments;
    };
    // The refusals also fix precedence. An empty "values" array is refused even though "value"
    // holds "a", so the array wins whenever it is present. The blank field is reported although
    // the call lacks a value as well, so the required names are checked before the value.
    const RuleCase cases[] = {
        { "equals by default, the label stored as the key", ruleCall({ { u"value"_qs, u"Queen"_qs } }),
            u"Added the continuity rule 'Queen later'."_qs,
            [](const Project &, const ContinuityRule &rule) {
                EXPECT_EQ(rule.entityId, orderedId(1));
                // The caller wrote "TITLE"; the rule must hold the field's key and not the
                // spelling it was asked for with.
                EXPECT_EQ(rule.fieldKey, u"title"_qs);
                EXPECT_EQ(rule.comparison, ContinuityComparison::equals);
                EXPECT_EQ(rule.value, u"Queen"_qs);
                EXPECT_FALSE(rule.instant.has_value());
                // The caller supplies no id, so the tool makes one and only its length can be
                // checked.
                EXPECT_EQ(rule.id.size(), 36);
            } },
        { "a comparison written in words, a date and an unknown field",
            ruleCall({ { u"comparison"_qs, u"Greater Than"_qs }, { u"value"_qs, 3 }, { u"field"_qs, u" Age "_qs },
                { u"when"_qs, u"1250"_qs } }),
            u"Added the continuity rule 'Queen later'."_qs,
            [](const Project &project, const ContinuityRule &rule) {
                EXPECT_EQ(rule.comparison, ContinuityComparison::greaterThan);
                // A JSON number is accepted and stored as text, because a rule keeps its value as
                // a string.
                EXPECT_EQ(rule.value, u"3"_qs);
                // People has no such field, and that is no error: the given name is trimmed and
                // lowercased, so " Age " becomes "age".
                EXPECT_EQ(rule.fieldKey, u"age"_qs);
                // A bare year stands for its first day, so "1250" becomes 1 January 1250.
                EXPECT_EQ(rule.instant, project.calendar().toInstant(CalendarDate { 1250, 1, 1 }));
            } },
        { "one_of from values",
            ruleCall({ { u"comparison"_qs, u"one-of"_qs },
                { u"values"_qs, QJsonArray { u"Rome"_qs, u" "_qs, u"Carthage"_qs } }, { u"when"_qs, u" "_qs } }),
            u"Added the continuity rule 'Queen later'."_qs,
            [](const Project &, const ContinuityRule &rule) {
                // The blank entry is dropped before joining, so three array items become two
                // choices with one separator between them.
                EXPECT_EQ(rule.value, u"Rome|Carthage"_qs);
                // A blank "when" counts as no date at all, not as a date that could not be
                // understood.
                EXPECT_FALSE(rule.instant.has_value());
            } },
        { "one_of from a joined value", ruleCall({ { u"comparison"_qs, u"one_of"_qs }, { u"value"_qs, u"a|b"_qs } }),
            u"Added the continuity rule 'Queen later'."_qs,
            [](const Project &, const ContinuityRule &rule) { EXPECT_EQ(rule.value, u"a|b"_qs); } },
        { "is_empty needs no value", ruleCall({ { u"comparison"_qs, u"is_empty"_qs } }),
            u"Added the continuity rule 'Queen later'."_qs,
            [](const Project &, const ContinuityRule &rule) {
                EXPECT_EQ(rule.comparison, ContinuityComparison::isEmpty);
            } },
        { "one_of with an empty values array",
            ruleCall({ { u"comparison"_qs, u"one_of"_qs }, { u"values"_qs, QJsonArray() }, { u"value"_qs, u"a"_qs } }),
            u"one_of needs a non-empty \"values\" array (or a '|'-joined \"value\")."_qs, {} },
        { "a value is needed", ruleCall({}), u"This comparison needs a non-empty \"value\"."_qs, {} },
        { "an unknown comparison", ruleCall({ { u"comparison"_qs, u"between"_qs }, { u"value"_qs, u"1"_qs } }),
            u"Unknown comparison 'between'; use equals, not_equals, contains, not_contains, less_than, "
            "less_or_equal, greater_than, greater_or_equal, is_empty, is_non_empty, or one_of."_qs,
            {} },
        { "a taken name in another case", ruleCall({ { u"name"_qs, u"CROWNED"_qs }, { u"value"_qs, u"x"_qs } }),
            u"A continuity rule named 'CROWNED' already exists."_qs, {} },
        { "an excluded entity", ruleCall({ { u"entity"_qs, u"hidden"_qs }, { u"value"_qs, u"x"_qs } }),
            u"'hidden' is excluded from AI and cannot be used here."_qs, {} },
        { "a bad date", ruleCall({ { u"value"_qs, u"x"_qs }, { u"when"_qs, u"someday"_qs } }),
            u"The date 'someday' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" or "
            "\"1250\")."_qs,
            {} },
        { "no field", ruleCall({ { u"field"_qs, u" "_qs } }),
            u"create_continuity_rule needs \"name\", \"entity\", and \"field\"."_qs, {} },
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        McpProject p(addRuleCast);
        // This has to be a copy, since the call may change the project's own list. The reference
        // to the list afterwards is taken only once the call has returned.
        const std::vector<ContinuityRule> before = p.project().continuityRules();
        const McpToolResult result = p.call(u"create_continuity_rule"_qs, c.arguments);
        EXPECT_EQ(result.text, c.text);
        const std::vector<ContinuityRule> &after = p.project().continuityRules();
        if (c.check) {
            ASSERT_TRUE(result.ok);
            // Stops the test on a wrong size, because the range comparison and back() below rely
            // on the new rule having been added.
            ASSERT_EQ(after.size(), before.size() + 1);
            // The new rule must go at the end, with the existing ones unchanged and in their old
            // order.
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
            EXPECT_EQ(after.back().name, u"Queen later"_qs);
            c.check(p.project(), after.back());
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(after, before);
            EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
        }
    }

    // Adds a copy of Crowned under the name "crowned", giving four rules of which two match the
    // same name when case is ignored.
    McpProject p([](Project &project) {
        addRuleCast(project);
        std::vector<ContinuityRule> rules = project.continuityRules();
        rules.push_back(rules.front());
        rules.back().name = u"crowned"_qs;
        project.setContinuityRules(rules);
    });
    const std::vector<ContinuityRule> before = p.project().continuityRules();
    EXPECT_EQ(p.call(u"delete_continuity_rule"_qs, { { u"rule"_qs, u" CROWNED "_qs } }).text,
        u"Deleted the continuity rule 'CROWNED'."_qs);
    // One call deletes every rule matching the name: four minus the two Crowned rules leaves Realm
    // and Gone. The size is asserted first because the next line indexes into the list.
    ASSERT_EQ(p.project().continuityRules().size(), 2u);
    EXPECT_EQ(p.project().continuityRules()[0].name, u"Realm"_qs);
    // With both matches gone the same name is now unknown. This call and the one without arguments
    // are refused and must not add undo steps.
    EXPECT_EQ(p.call(u"delete_continuity_rule"_qs, { { u"rule"_qs, u"Crowned"_qs } }).text,
        u"No continuity rule named 'Crowned' exists."_qs);
    EXPECT_EQ(p.call(u"delete_continuity_rule"_qs).text, u"delete_continuity_rule needs \"rule\" (its name)."_qs);
    // Undoes the deletion, not the refused calls after it, and brings both rules back in one step
    // at their old positions.
    ASSERT_TRUE(p.call(u"undo_last"_qs).ok);
    EXPECT_EQ(p.project().continuityRules(), before);
}
