/*
 * Tests entity fields against the writer's rules and words a conflict for each rule that fails.
 * checkContinuityRules finds the entity, reads the field now or at the rule's instant, and lets
 * continuityRuleHolds decide. The wording is built in two stages, first what was expected and then
 * the whole sentence, with the entity name's place kept along the way so that a later rename can
 * be put in.
 */
#include "app/timeline/continuityrules.h"

#include "app/timeline/conflictwording.h"
#include "core/entity/entity.h"
#include "core/project/project.h"
#include "core/timeline/timelinerecords.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

namespace iw::app::timeline {

using core::timeline::ContinuityComparison;
using core::timeline::ContinuityRule;

namespace {

// Alternatives are not trimmed: "red| blue" gives "red" and " blue" with its space. Empty parts
// are dropped, so "red||blue" gives two.
QStringList continuityRuleAlternatives(const QString &value)
{
    return value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// Both sides as numbers, or false when either is not one.
template <typename Compare>
bool continuityRuleCompareNumbers(const QString &text, const QString &value, Compare compare)
{
    bool textOk = false;
    bool valueOk = false;
    const double left = text.toDouble(&textOk);
    const double right = value.toDouble(&valueOk);
    return textOk && valueOk && compare(left, right);
}

QString continuityRuleDisplayName(const ContinuityRule &rule)
{
    return rule.name.isEmpty() ? rule.fieldKey : rule.name;
}

} // namespace

bool continuityRuleHolds(const std::optional<QString> &fieldValue, const ContinuityRule &rule)
{
    // An unset field reads as empty text from here on. Comparisons that must tell unset from empty
    // ask fieldValue itself.
    const QString text = fieldValue.value_or(QString());
    switch (rule.comparison) {
    case ContinuityComparison::equals:
        return fieldValue.has_value() && text == rule.value;
    // An unset field differs from whatever value the rule names, so the rule holds.
    case ContinuityComparison::notEquals:
        return !fieldValue.has_value() || text != rule.value;
    // Unlike equals and oneOf, which match case exactly, the two contains comparisons ignore it.
    case ContinuityComparison::contains:
        return text.contains(rule.value, Qt::CaseInsensitive);
    case ContinuityComparison::notContains:
        return !text.contains(rule.value, Qt::CaseInsensitive);
    // Compared as numbers, not text: "10" is not less than "9", though it would sort before it.
    case ContinuityComparison::lessThan:
        return continuityRuleCompareNumbers(text, rule.value, [](double a, double b) { return a < b; });
    case ContinuityComparison::lessOrEqual:
        return continuityRuleCompareNumbers(text, rule.value, [](double a, double b) { return a <= b; });
    case ContinuityComparison::greaterThan:
        return continuityRuleCompareNumbers(text, rule.value, [](double a, double b) { return a > b; });
    case ContinuityComparison::greaterOrEqual:
        return continuityRuleCompareNumbers(text, rule.value, [](double a, double b) { return a >= b; });
    case ContinuityComparison::isEmpty:
        return text.trimmed().isEmpty();
    case ContinuityComparison::isNonEmpty:
        return !text.trimmed().isEmpty();
    case ContinuityComparison::oneOf:
        return fieldValue.has_value() && continuityRuleAlternatives(rule.value).contains(text);
    }
    return false;
}

std::vector<TimelineConflict> checkContinuityRules(
    const core::project::Project &project, const std::vector<ContinuityRule> &rules)
{
    std::vector<TimelineConflict> conflicts;
    for (const ContinuityRule &rule : rules) {
        const auto *entity = rule.entityId.isNull() ? nullptr : project.objectAs<core::entity::Entity>(rule.entityId);
        if (!entity) {
            // A rule with a null entity id lands here too. The message shows no entity name, so
            // the conflict's names stay empty.
            conflicts.push_back({ QCoreApplication::translate("ContinuityRules",
                                      "Rule \"%1\" refers to an entity that is no longer in the project.")
                                      .arg(continuityRuleDisplayName(rule)),
                { rule.entityId } });
            continue;
        }
        const std::optional<QString> field
            = rule.instant ? entity->valueAt(rule.fieldKey, *rule.instant) : entity->value(rule.fieldKey);
        if (continuityRuleHolds(field, rule))
            continue;
        // Sets an unset field apart from one holding empty text, which shows as a pair of quotes
        // with nothing between.
        const QString actual = field ? *field : QCoreApplication::translate("ContinuityRules", "(unset)");
        // The entity's name as it is, even empty: the rule's own words
        // show which entity it is about.
        WordedText expectation = wordConflict(QCoreApplication::translate("ContinuityRules", "%1's %2 %3"),
            { wordedName(rule.entityId, entity->name(), false), { rule.fieldKey },
                { core::timeline::continuityComparisonPhrase(rule.comparison) } });
        if (core::timeline::continuityComparisonNeedsValue(rule.comparison)) {
            const QString value = rule.comparison == ContinuityComparison::oneOf
                ? continuityRuleAlternatives(rule.value).join(QStringLiteral(", "))
                : rule.value;
            // Appended after the name, so the place already recorded for the name in this text
            // stays right.
            expectation.text += QStringLiteral(" \"") + value + QLatin1Char('"');
        }
        WordedText worded
            = wordConflict(QCoreApplication::translate("ContinuityRules", "Rule \"%1\": %2, but is \"%3\"."),
                { { continuityRuleDisplayName(rule) }, std::move(expectation), { actual } });
        conflicts.push_back({ std::move(worded.text), { rule.entityId }, std::move(worded.names) });
    }
    return conflicts;
}

} // namespace iw::app::timeline
