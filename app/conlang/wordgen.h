#pragma once

#include "app/conlang/phonologysync.h"
#include "core/foundation/seededrandom.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::conlang {

// Word generation fills syllable templates with members of the phonotactic
// categories. It is pure and reproducible: the same phonology and seed give
// the same words on every platform. Nothing here can fail; an input from which
// no word can be built yields an empty word.

// Everything one word is built from; made for each word and not kept.
struct WordGenerator
{
    struct Category
    {
        QString symbol;
        const QStringList *members = nullptr; // the phonotactics' own list, read in place
    };

    // Non-empty symbols only, longest first; equal lengths keep their order.
    std::vector<Category> categories;
    // Spelling to weight: each phoneme adds its weight, or 1 when below 2.
    QHash<QString, int> phonemeWeights;
    // Text to the index of the last harmony group listing it.
    QHash<QString, int> harmonyGroupOf;
    bool hasHarmony = false;
    // One weight per syllable count from minSyllables upwards.
    std::vector<quint64> syllableCountWeights;
    QStringList templateShapes;
    std::vector<quint64> templateWeights;
    int minSyllables = 1;
};

// count words; word i comes from seed + i. Empty words and repeats stay in
// place. A count below 1 gives an empty list.
QStringList generateWords(const EffectivePhonology &phonology, int count, quint64 seed);

// One word from up to 24 attempts, the first without a forbidden sequence (or
// the last), with the rewrite rules applied afterwards.
QString generateWord(const EffectivePhonology &phonology, quint64 seed);

// The generator for a phonology. It points into `phonology`, which must
// outlive it.
WordGenerator buildWordGenerator(const EffectivePhonology &phonology);

// The weight of each syllable count from minSyllables to maxSyllables, shaped
// by the dropoff and raised for one syllable by the monosyllable weight.
std::vector<quint64> syllableCountWeights(
    int minSyllables, int maxSyllables, const core::conlang::Phonotactics &phonotactics);

// The index of a member drawn by phoneme weight and the current harmony group
// (-1: none); falls back to plain weights when harmony excludes every member.
// -1 only for an empty list.
int chooseMember(const QStringList &members, const WordGenerator &generator, int harmonyGroup,
    core::foundation::SeededRandom &random);

// An index drawn in proportion to the weights, or -1 (without a draw) when
// they sum to zero.
int pickWeightedIndex(const std::vector<quint64> &weights, core::foundation::SeededRandom &random);

} // namespace iw::app::conlang
