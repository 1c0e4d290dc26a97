/*
 * Looks up number words by linear search and decides whether a grammar holds anything beyond its
 * defaults.
 */
#include "core/conlang/grammar.h"

namespace iw::core::conlang {

QString NumberSystem::digitWord(int value) const
{
    for (const NumberDigit &digit : digits) {
        if (digit.value == value)
            return digit.word;
    }
    return {};
}

bool Grammar::isEmpty() const
{
    // Base 10 is the default and counts as empty; base 12 alone makes the grammar non-empty.
    return !typology && !wordOrder && !adjectivePosition && notes.isEmpty() && positionClasses.empty()
        && paradigms.empty() && pronouns.empty() && numberSystem.base == 10 && numberSystem.formationNote.isEmpty()
        && numberSystem.digits.empty();
}

} // namespace iw::core::conlang
