#pragma once

#include "app/conlang/wordanalysis.h"
#include "core/conlang/language.h"

#include <QtCore/QString>

#include <vector>

namespace iw::app::conlang {

class LexiconLookup;

// Interlinear glossing of a passage in a constructed language: the source
// words, a gloss line with every word as its meaning (inflected words as
// root-FEATURE, segmented words as their roots' meanings joined by "-"), and a
// free line with the meanings only. Pure functions; a word that cannot be read
// is carried through as written.

// One form of a written word tried against the lexicon; offset is where text
// starts inside the marker-free word, negative when unknown.
struct LookupCandidate
{
    QString text;
    qint64 offset = -1;

    friend bool operator==(const LookupCandidate &, const LookupCandidate &) = default;
};

struct InterlinearGloss
{
    QString sourceLine;
    QString glossLine;
    QString freeLine;

    friend bool operator==(const InterlinearGloss &, const InterlinearGloss &) = default;
};

// The word without its punctuation, then (when different) trimmed to letters:
// at most two candidates, none for a word without letters, apostrophes or hyphens.
std::vector<LookupCandidate> lookupCandidates(const QString &text);

// How one written word reads: a whole lexicon word, else an inflected form,
// else a run of roots, else not found (known false, stem = the word).
WordGloss glossWord(const core::conlang::Language &language, const QString &word);
WordGloss glossWord(const LexiconLookup &lookup, const QString &word);

// The three lines of the text, one item per whitespace-separated word in each.
// Indexes the lexicon once for the whole text.
InterlinearGloss interlinearGloss(const core::conlang::Language &language, const QString &text);
InterlinearGloss interlinearGloss(const LexiconLookup &lookup, const QString &text);

} // namespace iw::app::conlang
