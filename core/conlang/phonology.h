#pragma once

#include "core/conlang/languageenums.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace iw::core::conlang {

struct Phoneme
{
    QString ipa;
    QString grapheme; // empty: the IPA symbol is written
    PhonemeClass phonemeClass = PhonemeClass::consonant;
    QString features; // free phonological feature text
    int weight = 1; // relative frequency in word generation

    // How the phoneme is written: the grapheme, or the IPA symbol when the
    // grapheme is empty.
    QString spelling() const { return grapheme.isEmpty() ? ipa : grapheme; }

    friend bool operator==(const Phoneme &, const Phoneme &) = default;
};

struct PhonemeInventory
{
    std::vector<Phoneme> phonemes;
    QString stressRule; // free description of where stress falls
    QString tones; // free description of the tones

    bool isEmpty() const { return phonemes.empty() && stressRule.isEmpty() && tones.isEmpty(); }

    // One phoneme per token of the space-separated texts (empty parts skipped,
    // each part trimmed): consonant tokens first, then vowel tokens, each with
    // ipa and grapheme equal to the token and weight 1. Duplicates are kept.
    static PhonemeInventory fromLegacyLists(const QString &consonants, const QString &vowels);

    friend bool operator==(const PhonemeInventory &, const PhonemeInventory &) = default;
};

// A symbol that syllable templates use, such as "C", with the spellings it stands for.
struct PhonotacticCategory
{
    QString symbol;
    QStringList members;

    friend bool operator==(const PhonotacticCategory &, const PhonotacticCategory &) = default;
};

// A syllable shape over category symbols, such as "CVC".
struct SyllableTemplate
{
    QString shape;
    int weight = 1;

    friend bool operator==(const SyllableTemplate &, const SyllableTemplate &) = default;
};

// A rewrite applied to a generated word.
struct RewriteRule
{
    QString match;
    QString replacement;

    friend bool operator==(const RewriteRule &, const RewriteRule &) = default;
};

struct Phonotactics
{
    std::vector<PhonotacticCategory> categories;
    std::vector<SyllableTemplate> templates;
    std::vector<RewriteRule> rewriteRules;
    QStringList forbiddenSequences; // substrings a generated word may never contain
    std::vector<QStringList> harmonyGroups; // each a group of vowels that harmonize
    Dropoff dropoff = Dropoff::equiprobable;
    int monosyllableWeight = 0; // extra bias toward one-syllable words; 0 adds none

    bool isEmpty() const;

    // The members of the first category with exactly this symbol, else a
    // shared empty list.
    const QStringList &categoryMembers(const QString &symbol) const;

    // "C" with the spellings of every non-vowel phoneme and "V" with those of
    // the vowels (each only when it has members; empty spellings skipped), one
    // template of weight 1 per space-separated pattern, or "CV" when there is none.
    static Phonotactics fromLegacy(const QString &patterns, const std::vector<Phoneme> &phonemes);

    friend bool operator==(const Phonotactics &, const Phonotactics &) = default;
};

} // namespace iw::core::conlang
