#include "app/ttrpg/dice.h"

#include "core/foundation/seededrandom.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <functional>

namespace iw::app::ttrpg {

using core::foundation::SeededRandom;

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

// Keeps the `keep` highest (or lowest) dice, equal values taken in roll
// order, and leaves them in roll order. Rather than sorting the positions,
// find the value at the boundary, keep every die strictly beyond it and then
// the earliest dice equal to it until the count is reached: the same result as
// a stable sort and a cut, in linear time. Small dice are counted by face, so
// a large pool needs no second buffer.
void keepDice(std::vector<int> &dice, int sides, qsizetype keep, bool highest)
{
    const auto n = static_cast<qsizetype>(dice.size());
    if (keep >= n)
        return;
    const auto beyond = [highest](int v, int boundary) { return highest ? v > boundary : v < boundary; };

    int boundary = 0;
    qsizetype beyondCount = 0;
    if (sides <= 4096 || sides <= n) {
        std::vector<qsizetype> perFace(static_cast<size_t>(sides) + 1, 0);
        for (const int v : dice)
            ++perFace[static_cast<size_t>(v)];
        for (int face = highest ? sides : 1; face >= 1 && face <= sides; face += highest ? -1 : 1) {
            const qsizetype withFace = beyondCount + perFace[static_cast<size_t>(face)];
            if (withFace >= keep) {
                boundary = face;
                break;
            }
            beyondCount = withFace;
        }
    } else {
        std::vector<int> values = dice;
        const auto nth = values.begin() + (keep - 1);
        if (highest)
            std::nth_element(values.begin(), nth, values.end(), std::greater<int>());
        else
            std::nth_element(values.begin(), nth, values.end());
        boundary = *nth;
        beyondCount = std::count_if(dice.begin(), dice.end(), [&](int v) { return beyond(v, boundary); });
    }

    // Compacts in place: the write position never passes the read position.
    qsizetype equalToTake = keep - beyondCount;
    size_t write = 0;
    for (const int v : dice) {
        if (beyond(v, boundary) || (v == boundary && equalToTake-- > 0))
            dice[write++] = v;
    }
    dice.resize(write);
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
    DiceRoll roll;
    roll.dice.reserve(static_cast<size_t>(count));
    SeededRandom random(seed);
    for (int i = 0; i < count; ++i)
        roll.dice.push_back(static_cast<int>(random.uniformInt(1, sides)));

    const QStringView keepLetter = match.capturedView(3);
    if (!keepLetter.isEmpty()) {
        // A keep count too large to read counts as 0, which keeps one die.
        const qsizetype keep = std::max<qint64>(match.capturedView(4).toLongLong(), 1);
        keepDice(roll.dice, sides, keep, keepLetter.compare(u"h", Qt::CaseInsensitive) == 0);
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
