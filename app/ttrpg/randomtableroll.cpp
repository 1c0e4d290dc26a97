#include "app/ttrpg/randomtableroll.h"

#include "app/ttrpg/dice.h"
#include "core/foundation/seededrandom.h"

#include <algorithm>
#include <optional>

namespace iw::app::ttrpg {

using core::foundation::SeededRandom;
using core::foundation::splitMix64;
using core::foundation::splitMix64Increment;
using core::foundation::subSeed;

namespace {

constexpr int maxPasses = 16;

const QString openMarker = QStringLiteral("[[");
const QString closeMarker = QStringLiteral("]]");

// The replacement of one marker, or no value when it stays as written.
std::optional<QString> resolveMarker(const QString &name, quint64 seed, const RandomTableLookup &lookup)
{
    const DiceRoll roll = rollDice(name, seed);
    if (roll.ok)
        return QString::number(roll.total);
    if (lookup) {
        if (const core::ttrpg::RandomTable *table = lookup(name)) {
            const int index = pickRandomTableEntry(*table, seed);
            if (index >= 0)
                return table->entries().at(static_cast<size_t>(index)).text;
        }
    }
    return std::nullopt;
}

} // namespace

int pickRandomTableEntry(const core::ttrpg::RandomTable &table, quint64 seed)
{
    const int total = table.totalWeight();
    if (total < 1)
        return -1;
    SeededRandom random(seed);
    qint64 r = random.uniformInt(1, total);
    const auto &entries = table.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        r -= std::max(entries[i].weight, 1);
        if (r < 1)
            return static_cast<int>(i);
    }
    // Reached only when the total saturated.
    return static_cast<int>(entries.size()) - 1;
}

QString expandRollMarkers(const QString &text, quint64 seed, const RandomTableLookup &lookup, RollMarkerBudget *budget)
{
    RollMarkerBudget passBudget;
    RollMarkerBudget &limits = budget ? *budget : passBudget;
    if (text.isEmpty())
        return {};

    QString out;
    out.reserve(text.size());
    qsizetype position = 0;
    quint64 handled = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(openMarker, position);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(closeMarker, open + 2);
        if (close < 0)
            break;
        const QString name = text.mid(open + 2, close - open - 2).trimmed();
        const quint64 markerSeed = subSeed(seed, handled++);
        const qsizetype after = close + 2;
        const std::optional<QString> replacement = resolveMarker(name, markerSeed, lookup);
        if (replacement) {
            // The length the text would have with this marker replaced and
            // the rest still as written.
            const qsizetype length = out.size() + (open - position) + replacement->size() + (text.size() - after);
            if (limits.markers < 1 || length > limits.maxLength) {
                limits.capped = true;
                break;
            }
            --limits.markers;
            out.append(QStringView(text).mid(position, open - position));
            out.append(*replacement);
        } else {
            out.append(QStringView(text).mid(position, open - position));
            out.append(openMarker % name % closeMarker);
        }
        position = after;
    }
    if (position < text.size())
        out.append(QStringView(text).mid(position));
    return out;
}

RandomTableRoll rollRandomTable(const core::ttrpg::RandomTable &table, quint64 seed, const RandomTableLookup &lookup)
{
    RandomTableRoll roll;
    roll.index = pickRandomTableEntry(table, seed);
    if (roll.index < 0)
        return roll;
    roll.ok = true;
    roll.text = table.entries().at(static_cast<size_t>(roll.index)).text;

    // Nested entries go in unexpanded and are expanded by the next pass, so
    // the nesting depth is bounded by the passes in all, not per branch.
    const quint64 base = splitMix64(seed + splitMix64Increment);
    RollMarkerBudget budget;
    for (int pass = 0; pass < maxPasses && !budget.capped; ++pass) {
        if (!roll.text.contains(openMarker))
            break;
        QString expanded = expandRollMarkers(roll.text, subSeed(base, static_cast<quint64>(pass)), lookup, &budget);
        if (expanded == roll.text)
            break;
        roll.text = std::move(expanded);
    }
    roll.capped = budget.capped;
    return roll;
}

} // namespace iw::app::ttrpg
