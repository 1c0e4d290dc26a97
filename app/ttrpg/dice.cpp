#include "app/ttrpg/dice.h"

#include "app/ttrpg/seededrandom.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>

namespace iw::app::ttrpg {

namespace {

constexpr int maxCount = 100000;
constexpr int maxSides = 1000000;
constexpr qint64 maxModifier = 1000000000000LL;

const QRegularExpression &dicePattern()
{
    // \d stays ASCII: Unicode properties are not switched on.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)[dD](\\d+)(?:[kK]([hHlL])(\\d+))?([+-]\\d+)?$"));
    return pattern;
}

QString withoutSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

// The positions to keep, in roll order: the `keep` highest (or lowest) dice,
// equal values taken in roll order. Rather than sorting every position, find
// the value at the boundary, keep everything strictly beyond it and then the
// earliest dice equal to it until the count is reached; the result is the
// same as a stable sort and a cut.
std::vector<int> keptDice(const std::vector<int> &rolled, qsizetype keep, bool highest)
{
    const auto n = static_cast<qsizetype>(rolled.size());
    if (keep >= n)
        return rolled;
    std::vector<int> values = rolled;
    const auto nth = values.begin() + (keep - 1);
    if (highest)
        std::nth_element(values.begin(), nth, values.end(), std::greater<int>());
    else
        std::nth_element(values.begin(), nth, values.end());
    const int boundary = *nth;
    const auto beyond = [&](int v) { return highest ? v > boundary : v < boundary; };
    qsizetype equalToTake = keep - std::count_if(rolled.begin(), rolled.end(), beyond);
    std::vector<int> kept;
    kept.reserve(static_cast<size_t>(keep));
    for (const int v : rolled) {
        if (beyond(v)) {
            kept.push_back(v);
        } else if (v == boundary && equalToTake > 0) {
            kept.push_back(v);
            --equalToTake;
        }
    }
    return kept;
}

} // namespace

DiceRoll rollDice(const QString &expression, quint64 seed)
{
    const QRegularExpressionMatch match = dicePattern().match(withoutSpace(expression));
    if (!match.hasMatch())
        return {};

    bool countOk = false;
    bool sidesOk = false;
    const int count = match.capturedView(1).toInt(&countOk);
    const int sides = match.capturedView(2).toInt(&sidesOk);
    if (!countOk || !sidesOk || count < 1 || count > maxCount || sides < 1 || sides > maxSides)
        return {};

    // Every die is drawn before the keep rule and the modifier are read, so
    // they never change the dice.
    std::vector<int> rolled(static_cast<size_t>(count));
    SeededRandom random(seed);
    for (int &die : rolled)
        die = static_cast<int>(random.uniformInt(1, sides));

    DiceRoll roll;
    const QStringView keepLetter = match.capturedView(3);
    if (keepLetter.isEmpty()) {
        roll.dice = std::move(rolled);
    } else {
        // A keep count too large to read counts as 0, which keeps one die.
        const qsizetype keep = std::max<qint64>(match.capturedView(4).toLongLong(), 1);
        roll.dice = keptDice(rolled, keep, keepLetter.compare(u"h", Qt::CaseInsensitive) == 0);
    }

    const QStringView modifier = match.capturedView(5);
    if (!modifier.isEmpty()) {
        bool ok = false;
        roll.modifier = modifier.toLongLong(&ok);
        if (!ok || roll.modifier < -maxModifier || roll.modifier > maxModifier)
            return {};
    }

    qint64 sum = 0;
    for (const int die : roll.dice)
        sum += die;
    roll.total = sum + roll.modifier;
    roll.ok = true;
    return roll;
}

} // namespace iw::app::ttrpg
