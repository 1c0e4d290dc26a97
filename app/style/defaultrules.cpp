#include "app/style/defaultrules.h"

#include "app/style/patternrules.h"
#include "app/style/wordlistrules.h"

namespace iw::app::style {

StyleRuleSet defaultStyleRules()
{
    StyleRuleSet rules;
    rules.reserve(7);
    rules.push_back(std::make_unique<RepeatedWordRule>());
    rules.push_back(std::make_unique<CrutchWordRule>());
    rules.push_back(std::make_unique<WordinessRule>());
    rules.push_back(std::make_unique<PassiveVoiceRule>());
    rules.push_back(std::make_unique<LongSentenceRule>());
    rules.push_back(std::make_unique<AdverbRule>());
    rules.push_back(std::make_unique<ClicheRule>());
    return rules;
}

} // namespace iw::app::style
