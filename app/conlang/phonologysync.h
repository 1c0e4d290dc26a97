#pragma once

#include "core/conlang/language.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace iw::app::conlang {

// A language describes its sounds twice: the structured inventory and
// phonotactics, and the plain texts of space-separated tokens (consonants,
// vowels, patterns). These functions keep the two in step. They are pure: they
// never touch a project or an undo stack and cannot fail.

// The plain lists as derived from an inventory.
struct LegacyPhonemeLists
{
    QString consonants;
    QString vowels;
};

// The inventory, phonotactics and syllable bounds that word generation works from.
struct EffectivePhonology
{
    core::conlang::PhonemeInventory inventory;
    core::conlang::Phonotactics phonotactics;
    int minSyllables = 1;
    int maxSyllables = 3;
};

// After an edit: derives whichever form the user did not edit from the one the
// user did edit, changing only `edited`. An edited inventory wins over edited
// lists; the phonotactics are re-derived from the patterns when the lists or
// the patterns changed, unless the phonotactics were edited in the same change.
void syncPhonology(const core::conlang::LanguageData &previous, core::conlang::LanguageData &edited);

// Vowel spellings into the vowel list, every other class into the consonant
// list, joined by single spaces; empty spellings are skipped, duplicates stay.
LegacyPhonemeLists legacyListsFromInventory(const core::conlang::PhonemeInventory &inventory);

// Rebuilds the inventory from the plain lists, keeping the detail (ipa when not
// empty, features, weight) of every previous phoneme whose spelling survives.
// A token of the consonant list keeps a previous phoneme's finer class (glide,
// liquid, nasal, other), since that list stands for every non-vowel class.
core::conlang::PhonemeInventory inventoryFromLegacyLists(
    const QString &consonants, const QString &vowels, const core::conlang::PhonemeInventory &previous);

// Folds the stored plain lists into a stored inventory when a language is
// read. Reading never changes what was stored: when the lists are exactly
// those the stored inventory gives (the normal case, since edits keep the two
// in step), the stored inventory is returned as it is, order, duplicates and
// classes included. Otherwise the lists lead: their tokens come first, in list
// order, each matched with a stored phoneme of the same spelling, and every
// stored phoneme no token matched follows unchanged in stored order.
core::conlang::PhonemeInventory mergeInventoryWithLegacyLists(
    const core::conlang::PhonemeInventory &stored, const QString &consonants, const QString &vowels);

// The previous phonotactics with "C", "V" and the templates rebuilt from the
// patterns and the inventory; other categories and every other rule are kept.
core::conlang::Phonotactics phonotacticsFromPatterns(const QString &patterns,
    const core::conlang::PhonemeInventory &inventory, const core::conlang::Phonotactics &previous);

// Spelling to phoneme; the first phoneme with a spelling wins, empty spellings are skipped.
QHash<QString, core::conlang::Phoneme> phonemesBySpelling(const core::conlang::PhonemeInventory &inventory);

// The language's inventory and phonotactics, falling back to the plain texts
// where the structured form is empty.
EffectivePhonology effectivePhonology(const core::conlang::Language &language);

} // namespace iw::app::conlang
