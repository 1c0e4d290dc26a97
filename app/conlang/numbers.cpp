/*
 * Spells an integer by greedy division over the place values the language has words for, with
 * decimal digits standing in for a count or remainder that has no word.
 */
#include "app/conlang/numbers.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace iw::app::conlang {

QString numeralOrWord(const core::conlang::NumberSystem &numberSystem, int value)
{
    const QString word = numberSystem.digitWord(value);
    return word.isEmpty() ? QString::number(value) : word;
}

QString spellNumber(const core::conlang::NumberSystem &numberSystem, int value)
{
    if (value < 0 || numberSystem.base < 2)
        return {};
    const QString own = numberSystem.digitWord(value);
    if (!own.isEmpty())
        return own;

    std::vector<int> places;
    for (const auto &digit : numberSystem.digits) {
        // A place is at least the base, hence at least 2, so the division below never meets a
        // zero.
        if (digit.value >= numberSystem.base && !digit.word.isEmpty())
            places.push_back(digit.value);
    }
    std::sort(places.begin(), places.end(), std::greater<int>());
    places.erase(std::unique(places.begin(), places.end()), places.end());

    QStringList words;
    int rest = value;
    for (int place : places) {
        if (place > rest)
            continue;
        // With words for 10 and 100 only, 345 becomes 3 and the word for 100, 4 and the word for
        // 10, then 5.
        const int count = rest / place;
        rest %= place;
        if (count > 1)
            words.append(numeralOrWord(numberSystem, count));
        words.append(numberSystem.digitWord(place));
    }
    if (rest > 0)
        words.append(numeralOrWord(numberSystem, rest));
    return words.join(QLatin1Char(' '));
}

} // namespace iw::app::conlang
