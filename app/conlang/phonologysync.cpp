#include "app/conlang/phonologysync.h"

#include <QtCore/QStringList>

#include <vector>

namespace iw::app::conlang {

using namespace core::conlang;

namespace {

// The class a token of the plain lists takes when a stored phoneme of the same
// spelling exists. The consonant list cannot tell a consonant from a glide,
// liquid, nasal or other sound, so the stored finer class is kept; taking
// consonant would lose it on every load.
PhonemeClass classForToken(PhonemeClass listClass, PhonemeClass storedClass)
{
    if (listClass == PhonemeClass::vowel)
        return PhonemeClass::vowel;
    return storedClass == PhonemeClass::vowel ? PhonemeClass::consonant : storedClass;
}

void takeDetail(Phoneme &phoneme, const Phoneme &stored)
{
    if (!stored.ipa.isEmpty())
        phoneme.ipa = stored.ipa;
    phoneme.features = stored.features;
    phoneme.weight = stored.weight;
    phoneme.phonemeClass = classForToken(phoneme.phonemeClass, stored.phonemeClass);
}

} // namespace

LegacyPhonemeLists legacyListsFromInventory(const PhonemeInventory &inventory)
{
    QStringList consonants;
    QStringList vowels;
    for (const Phoneme &phoneme : inventory.phonemes) {
        const QString spelling = phoneme.spelling();
        if (spelling.isEmpty())
            continue;
        (phoneme.phonemeClass == PhonemeClass::vowel ? vowels : consonants).append(spelling);
    }
    return { consonants.join(u' '), vowels.join(u' ') };
}

QHash<QString, Phoneme> phonemesBySpelling(const PhonemeInventory &inventory)
{
    QHash<QString, Phoneme> index;
    for (const Phoneme &phoneme : inventory.phonemes) {
        const QString spelling = phoneme.spelling();
        if (!spelling.isEmpty() && !index.contains(spelling))
            index.insert(spelling, phoneme);
    }
    return index;
}

PhonemeInventory inventoryFromLegacyLists(
    const QString &consonants, const QString &vowels, const PhonemeInventory &previous)
{
    PhonemeInventory result = PhonemeInventory::fromLegacyLists(consonants, vowels);
    const QHash<QString, Phoneme> index = phonemesBySpelling(previous);
    for (Phoneme &phoneme : result.phonemes) {
        const auto found = index.constFind(phoneme.spelling());
        if (found != index.constEnd())
            takeDetail(phoneme, *found);
    }
    result.stressRule = previous.stressRule;
    result.tones = previous.tones;
    return result;
}

PhonemeInventory mergeInventoryWithLegacyLists(
    const PhonemeInventory &stored, const QString &consonants, const QString &vowels)
{
    // Token for token (after the usual splitting and trimming) the lists say
    // nothing the stored inventory does not: keep it whole. Rebuilding would
    // reorder it, spell out empty graphemes and drop repeated spellings.
    const LegacyPhonemeLists own = legacyListsFromInventory(stored);
    if (PhonemeInventory::fromLegacyLists(own.consonants, own.vowels)
        == PhonemeInventory::fromLegacyLists(consonants, vowels))
        return stored;

    // The lists were changed outside the program. Each token takes the detail
    // of the next stored phoneme of its spelling not yet taken (the first one
    // once they run out), so repeated spellings keep their own detail.
    PhonemeInventory result = PhonemeInventory::fromLegacyLists(consonants, vowels);
    std::vector<bool> taken(stored.phonemes.size(), false);
    for (Phoneme &phoneme : result.phonemes) {
        const QString spelling = phoneme.spelling();
        std::ptrdiff_t match = -1;
        for (std::size_t i = 0; i < stored.phonemes.size(); ++i) {
            if (stored.phonemes[i].spelling() != spelling)
                continue;
            if (!taken[i]) {
                match = std::ptrdiff_t(i);
                break;
            }
            if (match < 0)
                match = std::ptrdiff_t(i);
        }
        if (match < 0)
            continue;
        takeDetail(phoneme, stored.phonemes[std::size_t(match)]);
        taken[std::size_t(match)] = true;
    }
    // Nothing stored is dropped: phonemes no token named follow in stored
    // order, those without a spelling and surplus repeats included.
    for (std::size_t i = 0; i < stored.phonemes.size(); ++i) {
        if (!taken[i])
            result.phonemes.push_back(stored.phonemes[i]);
    }
    result.stressRule = stored.stressRule;
    result.tones = stored.tones;
    return result;
}

Phonotactics phonotacticsFromPatterns(
    const QString &patterns, const PhonemeInventory &inventory, const Phonotactics &previous)
{
    Phonotactics result = Phonotactics::fromLegacy(patterns, inventory.phonemes);
    result.rewriteRules = previous.rewriteRules;
    result.forbiddenSequences = previous.forbiddenSequences;
    result.harmonyGroups = previous.harmonyGroups;
    result.dropoff = previous.dropoff;
    result.monosyllableWeight = previous.monosyllableWeight;
    for (const PhonotacticCategory &category : previous.categories) {
        if (category.symbol != u"C" && category.symbol != u"V")
            result.categories.push_back(category);
    }
    return result;
}

void syncPhonology(const LanguageData &previous, LanguageData &edited)
{
    const bool listsChanged = previous.consonants != edited.consonants || previous.vowels != edited.vowels;
    const bool patternsChanged = previous.patterns != edited.patterns;
    const bool inventoryEdited = !(previous.inventory == edited.inventory);
    const bool phonotacticsEdited = !(previous.phonotactics == edited.phonotactics);

    if (inventoryEdited) {
        // The inventory wins, even over list texts typed in the same edit.
        LegacyPhonemeLists lists = legacyListsFromInventory(edited.inventory);
        edited.consonants = std::move(lists.consonants);
        edited.vowels = std::move(lists.vowels);
    } else if (listsChanged) {
        edited.inventory = inventoryFromLegacyLists(edited.consonants, edited.vowels, previous.inventory);
    }

    if ((!listsChanged && !patternsChanged) || phonotacticsEdited)
        return;
    edited.phonotactics = phonotacticsFromPatterns(edited.patterns, edited.inventory, previous.phonotactics);
}

EffectivePhonology effectivePhonology(const Language &language)
{
    EffectivePhonology result;
    result.inventory = language.inventory();
    if (result.inventory.isEmpty())
        result.inventory = PhonemeInventory::fromLegacyLists(language.consonants(), language.vowels());
    result.phonotactics = language.phonotactics();
    if (result.phonotactics.isEmpty())
        result.phonotactics = Phonotactics::fromLegacy(language.patterns(), result.inventory.phonemes);
    result.minSyllables = language.minSyllables();
    result.maxSyllables = language.maxSyllables();
    return result;
}

} // namespace iw::app::conlang
