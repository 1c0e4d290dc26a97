#pragma once

#include "app/conlang/wordspelling.h"
#include "core/conlang/grammar.h"
#include "core/conlang/language.h"
#include "core/conlang/lexicon.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::app::conlang {

class LexiconLookup;

// Morphological analysis of one written form (already cut out of running text
// and freed of punctuation and polarity marks) through the language's
// paradigms, roots and sense patterns. Pure functions over a language nobody
// edits meanwhile; nothing fails, an empty result means no analysis. Lexicon
// words compare ignoring case; the stored order of the lexicon, the paradigms
// and their rules breaks every tie. Each operation that takes a Language scans
// the lexicon itself; the overloads taking a LexiconLookup let a caller that
// analyses many words look the lexicon up through an index instead.

// The analysis of one written word.
struct WordGloss
{
    QString surface; // the word as written
    QString stem; // the lexicon form found, or the roots joined by "-"
    QString gloss; // the meaning
    QString feature; // the feature of a paradigm rule, empty otherwise
    bool known = false; // true when an analysis was found

    friend bool operator==(const WordGloss &, const WordGloss &) = default;
};

// One root of a segmented word.
struct GlossMorpheme
{
    QString form; // the lexicon entry's word as stored ("+"-joined after a sense pattern)
    QString gloss;
    QString feature; // from a root rule, usually empty
    bool oppositePolarity = false; // the pole the root was written in

    friend bool operator==(const GlossMorpheme &, const GlossMorpheme &) = default;
};

// The stem left when the rule's prefix, suffix or circumfix ("before|after")
// is removed from the form (ignoring case), or empty when the rule does not
// fit; the stem keeps at least one unit. Other rule types never fit.
QString stripAffix(const QString &form, const core::conlang::ParadigmRule &rule);

// The first rule in grammar order whose affix leaves a lexicon word as stem:
// the word glossed with that entry's gloss and the rule's feature.
std::optional<WordGloss> analyseInflectedForm(const core::conlang::Language &language, const QString &form);
std::optional<WordGloss> analyseInflectedForm(const LexiconLookup &lookup, const QString &form);

// The feature's gloss label: each dot-separated part by the label table
// ("past" -> "PST") or upper-cased, joined with "." ("past.plural" -> "PST.PL").
QString featureGlossLabel(const QString &feature);

// The form cut left to right into the longest lexicon words (trimmed, ignoring
// case; no backtracking), each glossed for its slot and the pole it was written
// in. offset is where the form starts inside markedWord's text, negative for
// none (every root is then plain). Empty unless there are at least two roots.
std::vector<GlossMorpheme> segmentRoots(
    const core::conlang::Language &language, const QString &form, qint64 offset, const MarkedWord &markedWord);
std::vector<GlossMorpheme> segmentRoots(
    const LexiconLookup &lookup, const QString &form, qint64 offset, const MarkedWord &markedWord);

// Every lexicon sense with a pattern and a non-blank gloss, longest pattern
// first (equal lengths in lexicon and sense order).
std::vector<core::conlang::LexiconSense> patternSenses(const core::conlang::Language &language);

// Collapses every run of roots matching a sense pattern into one morpheme with
// that sense's gloss, longer patterns first.
void applySensePatterns(const core::conlang::Language &language, std::vector<GlossMorpheme> &morphemes);
void applySensePatterns(const std::vector<core::conlang::LexiconSense> &senses, std::vector<GlossMorpheme> &morphemes);

} // namespace iw::app::conlang
