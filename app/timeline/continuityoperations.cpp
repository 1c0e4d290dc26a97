/*
 * Changes the project's continuity rules through undoable steps. Adding, deleting and replacing
 * all end the same way: a complete new list goes to pushRules, the one place here that touches the
 * undo stack. The checks come before that call, so a refusal leaves both the project and the stack
 * as they were.
 */
#include "app/timeline/continuityoperations.h"

#include "core/project/project.h"
#include "core/project/timelinerecordcommands.h"
#include "core/timeline/timelinerecords.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>

#include <algorithm>
#include <memory>

namespace iw::app::timeline {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::timeline::ContinuityRule;

namespace {

// The id is tested for null but not looked up. A field key made of spaces counts as missing.
Result<void> checkRuleTarget(const ContinuityRule &rule)
{
    if (rule.entityId.isNull() || rule.fieldKey.trimmed().isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ContinuityOperations", "A continuity rule needs an entity and a field."));
    }
    return {};
}

// Ignores case but not spaces: "Eye colour" and "eye Colour" are one name, while "Eye colour "
// with a trailing space is another.
bool sameRuleName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The macro carries the label, as the command itself is given none.
void pushRules(core::project::Project &project, core::undo::UndoStack &stack, const QString &label,
    std::vector<ContinuityRule> rules)
{
    stack.beginMacro(label);
    stack.push(std::make_unique<core::timeline::SetContinuityRulesCommand>(&project, std::move(rules)));
    stack.endMacro();
}

} // namespace

Result<bool> setContinuityRules(
    core::project::Project &project, core::undo::UndoStack &stack, const std::vector<ContinuityRule> &rules)
{
    // Compared before the rules are checked, so a list equal to the current one gives false even
    // if it holds a rule without a field.
    if (rules == project.continuityRules())
        return false;
    for (const ContinuityRule &rule : rules) {
        if (const Result<void> checked = checkRuleTarget(rule); !checked)
            return checked.error();
    }
    pushRules(project, stack, QCoreApplication::translate("ContinuityOperations", "Edit Continuity Rules"), rules);
    return true;
}

Result<void> addContinuityRule(core::project::Project &project, core::undo::UndoStack &stack, ContinuityRule rule)
{
    if (rule.name.trimmed().isEmpty()) {
        return Error(
            ErrorCode::refused, QCoreApplication::translate("ContinuityOperations", "A continuity rule needs a name."));
    }
    const std::vector<ContinuityRule> &existing = project.continuityRules();
    if (std::any_of(existing.begin(), existing.end(),
            [&rule](const ContinuityRule &other) { return sameRuleName(other.name, rule.name); })) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ContinuityOperations", "A continuity rule named “%1” already exists.")
                .arg(rule.name));
    }
    if (const Result<void> checked = checkRuleTarget(rule); !checked)
        return checked;
    // The value is not trimmed here, so one made of spaces counts as given.
    if (core::timeline::continuityComparisonNeedsValue(rule.comparison) && rule.value.isEmpty()) {
        return Error(ErrorCode::refused,
            QCoreApplication::translate("ContinuityOperations", "This comparison needs a value to compare with."));
    }
    if (rule.id.isEmpty())
        rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Kept for the label, because the rule is moved into the list before the label is made.
    const QString name = rule.name;
    std::vector<ContinuityRule> rules = existing;
    rules.push_back(std::move(rule));
    pushRules(project, stack, QCoreApplication::translate("ContinuityOperations", "Add Continuity Rule “%1”").arg(name),
        std::move(rules));
    return {};
}

Result<void> deleteContinuityRule(core::project::Project &project, core::undo::UndoStack &stack, const QString &name)
{
    std::vector<ContinuityRule> rules = project.continuityRules();
    // This reorders a copy, so the project's list is untouched if nothing matches. Several rules
    // can bear the name, since setContinuityRules does not compare names; all of them go.
    const auto removed = std::remove_if(
        rules.begin(), rules.end(), [&name](const ContinuityRule &rule) { return sameRuleName(rule.name, name); });
    if (removed == rules.end()) {
        return Error(ErrorCode::notFound,
            QCoreApplication::translate("ContinuityOperations", "No continuity rule is named “%1”.").arg(name));
    }
    rules.erase(removed, rules.end());
    pushRules(project, stack,
        QCoreApplication::translate("ContinuityOperations", "Delete Continuity Rule “%1”").arg(name), std::move(rules));
    return {};
}

} // namespace iw::app::timeline
