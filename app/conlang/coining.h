#pragma once

#include "core/conlang/language.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::conlang {

// The 100 core meanings (the Swadesh list), in their fixed order: the
// meanings coined when the user names none.
const QStringList &coreMeanings();

// One new lexicon entry (word, gloss = meaning, semanticField) per meaning, in
// meaning order, avoiding every word of the lexicon and every word coined
// earlier in the run (exact comparison). Each candidate drawn, accepted or
// not, uses the next seed. Empty meanings are skipped; a meaning whose
// candidate is empty, or that collides 32 times, is given up without an entry.
std::vector<core::conlang::LexiconEntry> coinVocabulary(
    const core::conlang::Language &language, const QStringList &meanings, const QString &semanticField, quint64 seed);

} // namespace iw::app::conlang
