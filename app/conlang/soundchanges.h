#pragma once

#include "core/conlang/language.h"
#include "core/conlang/soundchange.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::conlang {

// Sound-change rules over words cut into phoneme segments, and daughter
// languages derived through them. Pure functions; nothing can fail.

// The two sides of a rule's environment around its "_".
struct SoundChangeEnvironment
{
    QStringList before;
    QStringList after;
};

// One lexicon word as it passed through a ruleset.
struct WordChange
{
    QString from;
    QString to;
    QString gloss;

    friend bool operator==(const WordChange &, const WordChange &) = default;
};

// A language derived through a ruleset, with one change per lexicon entry.
struct DaughterLanguage
{
    core::conlang::LanguageData data;
    std::vector<WordChange> changes;
};

// The non-empty phoneme spellings, longest first (equal lengths keep their order).
QStringList segmentSymbols(const std::vector<core::conlang::Phoneme> &phonemes);

// The non-empty category symbols, then the segment symbols, longest first.
QStringList patternSymbols(
    const std::vector<core::conlang::PhonotacticCategory> &categories, const QStringList &segmentSymbols);

// The text cut into segments: at each position the first (longest) symbol
// that fits, else one unit. The segments always join back to the text.
QStringList segmentText(const QString &text, const QStringList &symbols);

// The segments before and after the first "_"; both empty without one.
SoundChangeEnvironment splitEnvironment(const QString &environment, const QStringList &patternSymbols);

// Whether a word segment matches a pattern segment: a member of the category
// of that symbol when it has members, else the same text.
bool segmentMatches(
    const QString &segment, const QString &patternSegment, const core::conlang::Phonotactics &phonotactics);

// The word with every site of the rule replaced, found in one left-to-right
// pass over the input word.
QString applySoundChangeRule(const QString &word, const core::conlang::SoundChangeRule &rule,
    const core::conlang::Phonotactics &phonotactics, const std::vector<core::conlang::Phoneme> &phonemes);

// The word after each rule of the set in turn.
QString applySoundChangeSet(const QString &word, const core::conlang::SoundChangeSet &set,
    const core::conlang::Phonotactics &phonotactics, const std::vector<core::conlang::Phoneme> &phonemes);

// A copy of the parent named `name`, without sound-change sets, whose every
// lexicon word has passed through the set and points back to its proto-form.
DaughterLanguage deriveDaughterLanguage(
    const core::conlang::Language &parent, const core::conlang::SoundChangeSet &set, const QString &name);

} // namespace iw::app::conlang
