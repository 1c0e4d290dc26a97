#pragma once

#include "app/style/stylerule.h"

namespace iw::app::style {

// A new set of the seven built-in rules, one of each, in the order repeated
// word, crutch word, wordiness, passive voice, long sentence, adverb, cliché.
// Every call builds fresh rules (their tables and expressions included); the
// caller owns the set and may keep it for as long as it checks text.
StyleRuleSet defaultStyleRules();

} // namespace iw::app::style
