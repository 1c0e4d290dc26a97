#pragma once

#include <QtCore/QString>

#include <vector>

namespace iw::app::ttrpg {

// The result of a dice roll. A failed roll (an expression that is not
// understood or is outside the limits) has ok false, total 0, no dice and
// modifier 0.
struct DiceRoll
{
    bool ok = false;
    // The sum of `dice` plus `modifier`.
    qint64 total = 0;
    // The dice that count, in the order rolled: the kept dice when a keep rule
    // is given, else every die.
    std::vector<int> dice;
    qint64 modifier = 0;

    friend bool operator==(const DiceRoll &, const DiceRoll &) = default;
};

// Rolls an expression such as "3d6+2", "4d6kh3" or "2d20kl1-1" (white space
// anywhere is ignored; letters in either case) with a generator seeded from
// `seed`, so the same expression and seed always give the same roll. The
// count lies in 1 to 100000, the sides in 1 to 1000000 and the modifier in
// -10^12 to 10^12; anything else fails. A keep count below 1 keeps one die, one
// above the count keeps all; a keep rule never changes which dice are rolled,
// and equal dice are kept in roll order. Linear in the count. Never throws;
// callers word the failure themselves.
DiceRoll rollDice(const QString &expression, quint64 seed);

} // namespace iw::app::ttrpg
