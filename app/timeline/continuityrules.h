#pragma once

#include "app/timeline/continuitychecker.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace iw::core::project {
class Project;
}
namespace iw::core::timeline {
struct ContinuityRule;
}

namespace iw::app::timeline {

// Whether a field's value (none when unset) satisfies the rule's comparison.
// Numeric comparisons fail when either side is not a number.
bool continuityRuleHolds(const std::optional<QString> &fieldValue, const core::timeline::ContinuityRule &rule);

// One record per violated rule, in rule order. The entity is looked up in
// the project only (not in mounted libraries); a rule with an instant reads
// the field as it stood then. Reads only.
std::vector<TimelineConflict> checkContinuityRules(
    const core::project::Project &project, const std::vector<core::timeline::ContinuityRule> &rules);

} // namespace iw::app::timeline
