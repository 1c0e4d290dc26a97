/*
 * Coins new words for a language without changing it. The language's effective phonology and the
 * set of used words are prepared once; then each meaning draws candidates from generateWord, on
 * one running seed counter, until one is unused. The entries are returned for the caller to add.
 */
#include "app/conlang/coining.h"

#include "app/conlang/phonologysync.h"
#include "app/conlang/wordgen.h"

#include <QtCore/QSet>

namespace iw::app::conlang {

const QStringList &coreMeanings()
{
    static const QStringList meanings = { "I", "you", "we", "this", "that", "who", "what", "not", "all", "many", "one",
        "two", "big", "long", "small", "woman", "man", "person", "fish", "bird", "dog", "louse", "tree", "seed", "leaf",
        "root", "bark", "skin", "flesh", "blood", "bone", "grease", "egg", "horn", "tail", "feather", "hair", "head",
        "ear", "eye", "nose", "mouth", "tooth", "tongue", "claw", "foot", "knee", "hand", "belly", "neck", "breast",
        "heart", "liver", "drink", "eat", "bite", "see", "hear", "know", "sleep", "die", "kill", "swim", "fly", "walk",
        "come", "lie", "sit", "stand", "give", "say", "sun", "moon", "star", "water", "rain", "stone", "sand", "earth",
        "cloud", "smoke", "fire", "ash", "burn", "path", "mountain", "red", "green", "yellow", "white", "black",
        "night", "hot", "cold", "full", "new", "good", "round", "dry", "name" };
    return meanings;
}

std::vector<core::conlang::LexiconEntry> coinVocabulary(
    const core::conlang::Language &language, const QStringList &meanings, const QString &semanticField, quint64 seed)
{
    std::vector<core::conlang::LexiconEntry> entries;
    const EffectivePhonology phonology = effectivePhonology(language);
    QSet<QString> taken;
    taken.reserve(static_cast<qsizetype>(language.lexicon().size()) + meanings.size());
    for (const auto &entry : language.lexicon())
        taken.insert(entry.word);

    // Never reset between meanings: with seed 100, if the first meaning collides at 100 and takes
    // the word of 101, the second meaning starts at 102.
    quint64 counter = seed;
    for (const QString &meaning : meanings) {
        if (meaning.isEmpty())
            continue;
        // Bounds the search when the phonology can form few words that are still free; without a
        // limit it might not end.
        for (int attempt = 0; attempt < 32; ++attempt) {
            const QString candidate = generateWord(phonology, counter);
            ++counter;
            // Gives up this meaning only. The counter has already moved on, so the next meaning
            // draws with another seed.
            if (candidate.isEmpty())
                break;
            if (taken.contains(candidate))
                continue;
            taken.insert(candidate);
            core::conlang::LexiconEntry entry;
            entry.word = candidate;
            entry.gloss = meaning;
            entry.semanticField = semanticField;
            entries.push_back(std::move(entry));
            break;
        }
    }
    return entries;
}

} // namespace iw::app::conlang
