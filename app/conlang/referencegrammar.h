#pragma once

#include "core/conlang/language.h"
#include "core/conlang/lexicon.h"
#include "core/conlang/orthography.h"
#include "core/conlang/phonology.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::conlang {

// The whole reference grammar of a language and its lexicon section, with the
// conventions of referencegrammarsections.h (texts from the language escaped,
// free notes as stored). Pure functions; nothing fails.

// "# name" (or "# Language"), the grammar notes, then the phonology,
// phonotactics, orthography, grammar and lexicon sections, joined with line
// feeds. The document ends with a line feed.
QString referenceGrammarMarkdown(const core::conlang::Language &language);

// "## Lexicon": the entries sorted by word ignoring case, in one table, or in
// one table per semantic field (fields sorted ignoring case, "### Other" last
// for entries without one).
QStringList lexiconSection(const std::vector<core::conlang::LexiconEntry> &lexicon,
    const core::conlang::PhonemeInventory &inventory, const core::conlang::Orthography &orthography);

// The header, one row per entry, an empty line, then each entry's details
// under its word in bold.
QStringList lexiconTable(const std::vector<core::conlang::LexiconEntry> &entries,
    const core::conlang::PhonemeInventory &inventory, const core::conlang::Orthography &orthography,
    bool showPronunciation);

// The two header lines: Word, one column per scheme, Pronunciation when shown,
// Meaning and Part of speech.
QStringList lexiconTableHeader(const core::conlang::Orthography &orthography, bool showPronunciation);

// One table row: the word, its spelling in each scheme, its pronunciation when
// shown (the stored IPA, else derived from the spelling), gloss and part of speech.
QString lexiconTableRow(const core::conlang::LexiconEntry &entry, const core::conlang::PhonemeInventory &inventory,
    const core::conlang::Orthography &orthography, bool showPronunciation);

// The entry's components, its senses beyond the plain gloss and its
// etymology, each as an indented list item; empty when it has none.
QStringList entryDetailLines(const core::conlang::LexiconEntry &entry);

} // namespace iw::app::conlang
