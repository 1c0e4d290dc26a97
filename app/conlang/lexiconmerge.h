#pragma once

#include "core/conlang/lexicon.h"

#include <QtCore/QString>

#include <vector>

// How entries given for a lexicon (by the writer's paste, an import or a
// tool) join the entries already there without duplicating a headword or
// erasing a detail the giver was not shown. Pure functions over values.
namespace iw::app::conlang {

// The form headwords are compared in: trimmed, lower-cased.
QString lexiconKey(const QString &word);

// The entries whose headword (in lexiconKey's form) is neither in the
// lexicon nor among those taken before, in order; the rest are dropped.
std::vector<core::conlang::LexiconEntry> newHeadwords(
    const std::vector<core::conlang::LexiconEntry> &lexicon, std::vector<core::conlang::LexiconEntry> entries);

// Each resent entry takes over, from the old entry it continues, every detail
// it leaves empty, so a rewrite of the whole lexicon cannot erase what the
// giver was not shown. The old entry is the first with the same non-empty
// id, or, for an entry without an id, the first with exactly the same word.
void carryLexiconDetails(
    const std::vector<core::conlang::LexiconEntry> &old, std::vector<core::conlang::LexiconEntry> &entries);

// Whether an entry other than the one at `except` (-1: none) has the
// headword, in lexiconKey's form: a second one could not be told apart by
// name.
bool headwordTaken(const std::vector<core::conlang::LexiconEntry> &lexicon, const QString &word, qsizetype except);

} // namespace iw::app::conlang
