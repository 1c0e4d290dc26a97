/*
 * Builds random words from syllable templates, repeatably for a given phonology and seed. The
 * phonology is first turned into a WordGenerator of lookup tables and weights; each template is
 * then read left to right, with category symbols replaced by weighted picks and other characters
 * copied. Harmony narrows the picks, forbidden sequences cause a new attempt, and rewrite rules
 * run last on the accepted word. The order and number of random draws is part of the result, so
 * changing either gives other words for the same seed.
 */
#include "app/conlang/wordgen.h"

#include <algorithm>
#include <cmath>

namespace iw::app::conlang {

using core::conlang::Dropoff;
using core::conlang::Phonotactics;

QStringList generateWords(const EffectivePhonology &phonology, int count, quint64 seed)
{
    QStringList words;
    if (count < 1)
        return words;
    words.reserve(count);
    // Each word has its own seed, so entry 2 for seed 10 is generateWord with seed 12, and a
    // larger count only adds words at the end. The same word may appear twice.
    for (int i = 0; i < count; ++i)
        words.append(generateWord(phonology, seed + static_cast<quint64>(i)));
    return words;
}

// The generator's categories point at the member lists inside phonology, so phonology must outlive
// the generator and stay unchanged.
WordGenerator buildWordGenerator(const EffectivePhonology &phonology)
{
    WordGenerator generator;
    const Phonotactics &tactics = phonology.phonotactics;
    generator.minSyllables = std::clamp(phonology.minSyllables, 1, 64);
    // Using the clamped minimum as lower bound keeps the range from being empty: a minimum of 5
    // with a maximum of 2 becomes 5 to 5.
    const int maxSyllables = std::clamp(phonology.maxSyllables, generator.minSyllables, 64);

    for (const auto &category : tactics.categories) {
        if (!category.symbol.isEmpty())
            generator.categories.push_back({ category.symbol, &category.members });
    }
    // generateWord takes the first symbol that fits, so a symbol "CC" has to stand before "C" to
    // be reachable.
    std::stable_sort(generator.categories.begin(), generator.categories.end(),
        [](const WordGenerator::Category &a, const WordGenerator::Category &b) {
            return a.symbol.size() > b.symbol.size();
        });

    for (const auto &phoneme : phonology.inventory.phonemes) {
        const QString spelling = phoneme.spelling();
        // Phonemes with the same spelling add up, and a weight below 2 counts as 1: weights 3 and
        // 0 give 4.
        if (!spelling.isEmpty())
            generator.phonemeWeights[spelling] += phoneme.weight < 2 ? 1 : phoneme.weight;
    }
    for (int group = 0; group < static_cast<int>(tactics.harmonyGroups.size()); ++group) {
        for (const QString &text : tactics.harmonyGroups[group]) {
            // insert replaces, so a text listed in several groups belongs to the last of them.
            if (!text.isEmpty())
                generator.harmonyGroupOf.insert(text, group);
        }
    }
    generator.hasHarmony = !generator.harmonyGroupOf.isEmpty();
    generator.syllableCountWeights = syllableCountWeights(generator.minSyllables, maxSyllables, tactics);

    // Shapes and weights are parallel lists; an index picked from the weights is used directly on
    // the shapes.
    for (const auto &syllable : tactics.templates) {
        generator.templateShapes.append(syllable.shape);
        generator.templateWeights.push_back(static_cast<quint64>(std::max(syllable.weight, 1)));
    }
    if (generator.templateShapes.isEmpty()) {
        generator.templateShapes.append(QStringLiteral("CV"));
        generator.templateWeights.push_back(1);
    }
    return generator;
}

// With medium dropoff, 1 to 3 syllables weigh 10000, 5000 and 2500, and a monosyllableWeight of 1
// raises the first to 20000. Entry i stands for minSyllables + i syllables.
std::vector<quint64> syllableCountWeights(int minSyllables, int maxSyllables, const Phonotactics &phonotactics)
{
    std::vector<quint64> weights;
    if (minSyllables > maxSyllables)
        return weights;
    double base = 1.0;
    switch (phonotactics.dropoff) {
    case Dropoff::slow:
        base = 0.7;
        break;
    case Dropoff::medium:
        base = 0.5;
        break;
    case Dropoff::fast:
        base = 0.3;
        break;
    default:
        base = 1.0;
        break;
    }
    weights.reserve(static_cast<size_t>(maxSyllables - minSyllables + 1));
    for (int n = minSyllables; n <= maxSyllables; ++n) {
        // std::round rounds halves away from zero.
        const double scaled = std::round(std::pow(base, n - minSyllables) * 10000.0);
        // Keeps long words possible: with fast dropoff the ninth step scales to about 0.2 and
        // rounds to 0, which would rule that length out.
        quint64 weight = std::max<quint64>(static_cast<quint64>(scaled), 1);
        if (n == 1)
            weight += static_cast<quint64>(std::max(phonotactics.monosyllableWeight, 0)) * 10000u;
        weights.push_back(weight);
    }
    return weights;
}

int pickWeightedIndex(const std::vector<quint64> &weights, core::foundation::SeededRandom &random)
{
    quint64 total = 0;
    for (quint64 weight : weights)
        total += weight;
    // Besides having nothing to pick, a zero total would make total - 1 wrap round to the largest
    // value.
    if (total == 0)
        return -1;
    quint64 r = random.uniformOffset(total - 1);
    // Walks the weights as adjoining stretches. For 2, 0, 3 and r = 2, the first leaves r at 0,
    // the second is not above 0, and index 2 is picked; an entry of weight 0 is never chosen.
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > r)
            return static_cast<int>(i);
        r -= weights[i];
    }
    return -1; // unreachable: r < total
}

namespace {

std::vector<quint64> wordgenMemberWeights(
    const QStringList &members, const WordGenerator &generator, int harmonyGroup, bool useHarmony)
{
    std::vector<quint64> weights;
    weights.reserve(static_cast<size_t>(members.size()));
    for (const QString &member : members) {
        int w = generator.phonemeWeights.value(member, 1);
        if (w < 2)
            w = 1;
        if (useHarmony && generator.hasHarmony && harmonyGroup != -1) {
            // Only members of another group drop to 0; members in no group keep their weight and
            // fit any word.
            const auto it = generator.harmonyGroupOf.constFind(member);
            if (it != generator.harmonyGroupOf.constEnd() && it.value() != harmonyGroup)
                w = 0;
        }
        weights.push_back(static_cast<quint64>(w));
    }
    return weights;
}

} // namespace

int chooseMember(const QStringList &members, const WordGenerator &generator, int harmonyGroup,
    core::foundation::SeededRandom &random)
{
    int index = pickWeightedIndex(wordgenMemberWeights(members, generator, harmonyGroup, true), random);
    // When harmony rules out each member, the pick is repeated without it, so -1 comes back only
    // for an empty list.
    if (index == -1 && !members.isEmpty())
        index = pickWeightedIndex(wordgenMemberWeights(members, generator, harmonyGroup, false), random);
    return index;
}

QString generateWord(const EffectivePhonology &phonology, quint64 seed)
{
    const WordGenerator generator = buildWordGenerator(phonology);
    if (generator.categories.empty())
        return {};
    const QStringList &forbidden = phonology.phonotactics.forbiddenSequences;

    QString word;
    for (quint64 attempt = 0; attempt < 24; ++attempt) {
        // The first attempt uses the seed itself. Stepping by 1 instead would make a retry repeat
        // the first attempt of the next seed, which generateWords gives to the next word.
        core::foundation::SeededRandom random(seed + attempt * 0x9E3779B97F4A7C15ULL);
        word.clear();
        const int count = generator.minSyllables + pickWeightedIndex(generator.syllableCountWeights, random);
        // Set by the first grouped member chosen and then kept across the syllables of this
        // attempt.
        int harmonyGroup = -1;
        for (int syllable = 0; syllable < count; ++syllable) {
            const QString &shape = generator.templateShapes.at(pickWeightedIndex(generator.templateWeights, random));
            qsizetype p = 0;
            while (p < shape.size()) {
                const WordGenerator::Category *matched = nullptr;
                for (const auto &category : generator.categories) {
                    if (QStringView(shape).mid(p).startsWith(category.symbol, Qt::CaseSensitive)) {
                        matched = &category;
                        break;
                    }
                }
                if (!matched) {
                    word.append(shape.at(p));
                    ++p;
                    continue;
                }
                // Advances before the pick, so an empty category adds nothing and the loop still
                // moves on.
                p += matched->symbol.size();
                const int index = chooseMember(*matched->members, generator, harmonyGroup, random);
                if (index == -1)
                    continue;
                const QString &member = matched->members->at(index);
                word.append(member);
                if (generator.hasHarmony && harmonyGroup == -1) {
                    const auto it = generator.harmonyGroupOf.constFind(member);
                    if (it != generator.harmonyGroupOf.constEnd())
                        harmonyGroup = it.value();
                }
            }
        }
        const bool blocked = std::any_of(forbidden.begin(), forbidden.end(),
            [&word](const QString &sequence) { return !sequence.isEmpty() && word.contains(sequence); });
        // After 24 blocked attempts the last word is kept and goes on to the rewrite rules.
        if (!blocked)
            break;
    }
    // Each rule works on the output of the one before it, so their order matters. The forbidden
    // sequences were compared with the word before rewriting. An empty match is skipped because it
    // would fit at every position.
    for (const auto &rule : phonology.phonotactics.rewriteRules) {
        if (!rule.match.isEmpty())
            word.replace(rule.match, rule.replacement);
    }
    return word;
}

} // namespace iw::app::conlang
