#pragma once

#include "core/conlang/grammar.h"

#include <QtCore/QString>

namespace iw::app::conlang {

// The value spelled in the language's number words: its own word when it has
// one, else counts and places largest first, then the units. Empty when the
// number cannot be spelled (a negative value, a base below 2, or 0 without a word).
QString spellNumber(const core::conlang::NumberSystem &numberSystem, int value);

// The value's own word, or the value in decimal digits.
QString numeralOrWord(const core::conlang::NumberSystem &numberSystem, int value);

} // namespace iw::app::conlang
