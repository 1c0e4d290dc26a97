#pragma once

#include "core/conlang/language.h"
#include "core/conlang/lexicon.h"
#include "core/conlang/phonology.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::app::conlang {

// Word-by-word translation between the writer's language and a constructed
// language through the lexicon: meanings become words, or words meanings.
// Nothing is inflected or reordered; spacing, punctuation and word order stay,
// a replaced word keeps the text's initial capital, and every word not found
// passes through and is reported once. Pure functions; translateToConlang and
// translateFromConlang build their index on each call, a caller translating
// often keeps the index and calls translateTokens.

// Trimmed, lower-cased NFC keys to their replacement; the first value stored
// for a key stays.
using MeaningIndex = QHash<QString, QString>;

// One whitespace-separated chunk of a text, with the whitespace before it and
// its punctuation split off.
struct TextToken
{
    QString space;
    QString raw;
    QString leading;
    QString core;
    QString trailing;

    friend bool operator==(const TextToken &, const TextToken &) = default;
};

struct TokenizedText
{
    std::vector<TextToken> tokens;
    QString trailingSpace; // the whitespace after the last chunk

    friend bool operator==(const TokenizedText &, const TokenizedText &) = default;
};

struct TranslationResult
{
    QString text;
    QStringList untranslated; // lower-cased cores not found, each once, in order of first occurrence

    friend bool operator==(const TranslationResult &, const TranslationResult &) = default;
};

// The index translateToConlang uses: meanings to the words that carry them.
MeaningIndex meaningsToConlang(const core::conlang::Language &language);
// The index translateFromConlang uses: words to their glosses.
MeaningIndex meaningsFromConlang(const core::conlang::Language &language);

// Meanings in the text replaced by the lexicon words that carry them.
TranslationResult translateToConlang(const core::conlang::Language &language, const QString &text);

// The language's words in the text replaced by their glosses.
TranslationResult translateFromConlang(const core::conlang::Language &language, const QString &text);

// The text (composed to NFC) with, at each position, the longest run of up to
// longestKeyWords tokens that is a key replaced by its value. Punctuation
// inside a run breaks it.
TranslationResult translateTokens(const QString &text, const MeaningIndex &index);

// The text cut at whitespace (QChar::isSpace) into tokens.
TokenizedText tokenizeText(const QString &text);

// The largest number of space-separated words in a key; at least 1.
int longestKeyWords(const MeaningIndex &index);

// The keys of every sense of the entry, each for the entry's word (with the
// polarity marker for an opposite sense): the whole gloss, each
// comma-separated part, and the last word of each part of several words.
void indexEntryMeanings(MeaningIndex &index, const core::conlang::LexiconEntry &entry, const QString &polarityMarker,
    const std::vector<core::conlang::Phoneme> &phonemes);

// Stores the key (trimmed, lower-cased, NFC) for word unless it is empty or
// already present.
void indexMeaningKey(MeaningIndex &index, const QString &key, const QString &word);

} // namespace iw::app::conlang
