#pragma once

#include "core/conlang/grammar.h"
#include "core/conlang/orthography.h"
#include "core/conlang/phonology.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace iw::app::conlang {

// The sections of a language's reference grammar, a Markdown (GFM) document
// made from the language's data alone. Each builder returns the lines of one
// section, every section ending with an empty line, or no lines when the
// language has nothing for it. The document joins all lines with line feeds.
//
// Every text that comes from the language renders as itself: it is escaped
// for Markdown and its line breaks become spaces, so that a name holding "*",
// "#", "|" or "<", or a gloss typed on two lines, neither turns into markup nor
// breaks a heading, a list item or a table row. Only the free notes (the
// language's grammar notes, the grammar's notes and the number system's
// formation note) are written as stored, since the writer may write them in
// Markdown. Pure functions; nothing fails.

// A text from the language as it goes into a table cell: escaped (a "|"
// becomes "\|"), line breaks as spaces, and an empty cell as a single space.
QString markdownTableCell(const QString &text);

// A text from the language as it goes into a heading, a list item, a bold word
// or any other single-line place outside a table: escaped, line breaks as spaces.
QString markdownInlineText(const QString &text);

// "## Phonology": a table of sound, IPA and class, then stress and tones.
QStringList phonologySection(const core::conlang::PhonemeInventory &inventory);

// "## Phonotactics": the categories and the syllable templates.
QStringList phonotacticsSection(const core::conlang::Phonotactics &phonotactics);

// "## Orthography": a table of phoneme and grapheme per scheme.
QStringList orthographySection(const core::conlang::Orthography &orthography);

// "## Grammar": typology, word order and adjective position, the notes, the
// word template, the paradigms, the pronouns and the numbers.
QStringList grammarSection(const core::conlang::Grammar &grammar);

// "### Word template": the position classes by position.
QStringList wordTemplateSection(const core::conlang::Grammar &grammar);

// One "### name (appliesTo)" table of features and their realizations per paradigm.
QStringList paradigmSections(const core::conlang::Grammar &grammar);

} // namespace iw::app::conlang
