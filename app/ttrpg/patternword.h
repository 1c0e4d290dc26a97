#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::ttrpg {

// Quick invented words from plain lists, without a full constructed language.
// Each list separates its items by blanks; a consonant or vowel may be several
// letters ("th"). In a pattern "C" stands for one consonant, "V" for one vowel
// and any other character (lower-case c and v included) for itself.
struct WordPatternSpec
{
    QString consonants;
    QString vowels;
    QString patterns;
    int minSyllables = 1;
    int maxSyllables = 3;
};

// One word from the seed: a syllable count within the given bounds (clamped to
// 1 to 64), then per syllable a pattern with its letters. Without consonants
// and vowels the word is empty; without patterns every syllable is "CV". A
// letter class with no items adds nothing. No capitalisation or clean-up.
QString generatePatternWord(const WordPatternSpec &spec, quint64 seed);

// count words, word i made with seed + i (wrapping); empty for count < 1.
QStringList generatePatternWords(const WordPatternSpec &spec, int count, quint64 seed);

} // namespace iw::app::ttrpg
