#pragma once

#include "core/conlang/lexicon.h"
#include "core/conlang/orthography.h"
#include "core/conlang/phonology.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::conlang {

// Small pure text services over the words of a constructed language. Lengths,
// positions and flags count UTF-16 units. Nothing here fails: missing input
// yields the input unchanged or an empty value.

// A token split into punctuation before, the word, and punctuation after.
struct PunctuatedWord
{
    QString leading;
    QString core;
    QString trailing;
};

// A word with the polarity marker read off: one flag per unit of text, true
// where the unit belongs to a character that carried the marker.
struct MarkedWord
{
    QString text;
    std::vector<bool> markedUnits;
    bool anyMarked = false;
};

// One rewrite of a phoneme spelling.
struct SpellingPair
{
    QString key;
    QString value;
};

// The text from its first to its last letter, both included; empty without a letter.
QString trimToLetters(const QString &text);

// As trimToLetters, with apostrophes and hyphens counting as word characters.
PunctuatedWord splitPunctuation(const QString &text);

// target with its first unit upper-cased when source starts upper-case.
QString matchInitialCapital(const QString &source, const QString &target);

// The lower-cased, non-empty vowel spellings, longest first.
QStringList vowelSpellings(const std::vector<core::conlang::Phoneme> &phonemes);

// The word (NFC) with the marker after its first vowel, or after its first
// character and that character's marks when it has no vowel.
QString applyPolarityMarker(
    const QString &word, const QString &marker, const std::vector<core::conlang::Phoneme> &phonemes);

// The word without any occurrence of the marker, composed cluster by cluster,
// with the units of marked clusters flagged.
MarkedWord stripPolarityMarker(const QString &word, const QString &marker);

// Whether any unit of [start, start + length), clamped to the word, was marked.
bool anyMarkedIn(const MarkedWord &word, qsizetype start, qsizetype length);

// The entry's senses, plus a slot-free sense for the gloss and one for the
// opposite gloss unless a stored slot-free sense of that pole exists.
std::vector<core::conlang::LexiconSense> entrySenses(const core::conlang::LexiconEntry &entry);

// The gloss of the first sense for this slot and pole, else of the first
// slot-free sense of the pole, else empty.
QString senseGloss(const core::conlang::LexiconEntry &entry, int positionClass, bool opposite);

// The first index from max(from, 0) where pattern matches the run of items
// (an empty root matches any root of the same pole), or -1.
qsizetype findSensePattern(const std::vector<core::conlang::SensePatternPart> &items,
    const std::vector<core::conlang::SensePatternPart> &pattern, qsizetype from);

// Rewrites text left to right: at each position the first pair whose key
// matches (ignoring case) writes its value; other units are copied.
QString applySpellingPairs(const QString &text, const std::vector<SpellingPair> &pairs);

// The word respelled in the scheme, its initial capital carried over.
QString spellInScheme(const QString &word, const std::vector<core::conlang::Phoneme> &phonemes,
    const core::conlang::OrthographyScheme &scheme);

// The word's pronunciation: each phoneme spelling replaced by its IPA.
QString ipaFromSpelling(const QString &word, const std::vector<core::conlang::Phoneme> &phonemes);

} // namespace iw::app::conlang
