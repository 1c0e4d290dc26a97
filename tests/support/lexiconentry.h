#pragma once

#include "core/conlang/lexicon.h"

#include <QtCore/QString>

namespace iw::test {

// A lexicon entry with only its word, gloss and opposite gloss set.
inline core::conlang::LexiconEntry lexiconEntry(
    const QString &word, const QString &gloss, const QString &oppositeGloss = QString())
{
    core::conlang::LexiconEntry entry;
    entry.word = word;
    entry.gloss = gloss;
    entry.oppositeGloss = oppositeGloss;
    return entry;
}

} // namespace iw::test
