/*
 * Checks the code that keeps two descriptions of a language's sounds in agreement: plain text
 * lists of consonants, vowels and syllable patterns, and a structured inventory with phonotactics.
 * The edit tests start from a language whose forms agree, change a copy, pass both to
 * syncPhonology and look at which side was rewritten. The merge tests cover the other direction,
 * where stored phonemes meet text lists that may or may not still match them. The last test covers
 * effectivePhonology, which picks the structured form if it holds anything and the plain one
 * otherwise.
 */
#include "app/conlang/phonologysync.h"

#include <gtest/gtest.h>

using namespace iw::core::conlang;
using namespace iw::app::conlang;
using iw::core::foundation::ContentId;

namespace {

// Leaves the grapheme empty by default, in which case the phoneme is spelled by its IPA. The texts
// go through fromUtf8 because some symbols, such as ʃ and ʔ, lie outside ASCII.
Phoneme ph(
    const char *ipa, PhonemeClass phonemeClass, const char *grapheme = "", const char *features = "", int weight = 1)
{
    return { QString::fromUtf8(ipa), QString::fromUtf8(grapheme), phonemeClass, QString::fromUtf8(features), weight };
}

QStringList spellings(const PhonemeInventory &inventory)
{
    QStringList list;
    for (const Phoneme &phoneme : inventory.phonemes)
        list.append(phoneme.spelling());
    return list;
}

// A language whose two forms are in step: p t m l a i, CV CVC, plus a
// user-defined category and rules that re-derivation must keep.
LanguageData inStep()
{
    LanguageData d;
    d.inventory.phonemes = { ph("p", PhonemeClass::consonant, "", "labial", 3), ph("t", PhonemeClass::consonant),
        ph("m", PhonemeClass::nasal), ph("l", PhonemeClass::liquid), ph("a", PhonemeClass::vowel, "", "open", 5),
        ph("i", PhonemeClass::vowel) };
    d.inventory.stressRule = QStringLiteral("initial");
    d.inventory.tones = QStringLiteral("none");
    // The lists must be derived after the phonemes are set, giving "p t m l" and "a i". Lists that
    // disagreed with the inventory would make every row of the edit test start from an
    // inconsistent language.
    const LegacyPhonemeLists lists = legacyListsFromInventory(d.inventory);
    d.consonants = lists.consonants;
    d.vowels = lists.vowels;
    d.patterns = QStringLiteral("CV CVC");
    // This assignment replaces the whole object, so it has to come before the custom parts below.
    // It creates the categories for C and V first, which puts the added N at index 2.
    d.phonotactics = Phonotactics::fromLegacy(d.patterns, d.inventory.phonemes);
    d.phonotactics.categories.push_back({ QStringLiteral("N"), { QStringLiteral("m") } });
    d.phonotactics.rewriteRules = { { QStringLiteral("pp"), QStringLiteral("p") } };
    d.phonotactics.forbiddenSequences = { QStringLiteral("tl") };
    d.phonotactics.harmonyGroups = { { QStringLiteral("a") }, { QStringLiteral("i") } };
    d.phonotactics.dropoff = Dropoff::medium;
    d.phonotactics.monosyllableWeight = 2;
    // A weight other than the default of 1 shows later whether a template was kept or built anew
    // from the pattern text.
    d.phonotactics.templates[0].weight = 4;
    return d;
}

} // namespace

TEST(PhonologySync, LegacyListsFromInventory)
{
    PhonemeInventory inventory;
    // The phoneme without a spelling leaves no token, the glide is listed by its grapheme "y"
    // rather than its IPA "j", and the repeated vowel stays in the list twice.
    inventory.phonemes = { ph("ʃ", PhonemeClass::consonant), ph("", PhonemeClass::glide), ph("a", PhonemeClass::vowel),
        ph("j", PhonemeClass::glide, "y"), ph("a", PhonemeClass::vowel) };
    const LegacyPhonemeLists lists = legacyListsFromInventory(inventory);
    EXPECT_EQ(lists.consonants, u"ʃ y");
    EXPECT_EQ(lists.vowels, u"a a");
}

TEST(PhonologySync, SpellingIndexKeepsTheFirst)
{
    PhonemeInventory inventory;
    inventory.phonemes = { ph("", PhonemeClass::other), ph("p", PhonemeClass::consonant, "", "first"),
        ph("p", PhonemeClass::consonant, "", "second") };
    const auto index = phonemesBySpelling(inventory);
    // The phoneme with an empty spelling gets no key, and the two spelled "p" share one.
    EXPECT_EQ(index.size(), 1);
    EXPECT_EQ(index.value(QStringLiteral("p")).features, u"first");
}

TEST(PhonologySync, EditsKeepTheFormsInStep)
{
    struct Row
    {
        const char *name;
        // Changes the copy as a user would, touching one form or several before the sync runs.
        std::function<void(LanguageData &)> edit;
        // Gets the untouched language as well, so a row can require that a part stayed equal to
        // what it was.
        std::function<void(const LanguageData &before, const LanguageData &after)> check;
    };
    const Row rows[] = {
        { "inventory and consonant text together: the inventory wins",
            [](LanguageData &d) {
                d.inventory.phonemes.push_back(ph("k", PhonemeClass::consonant));
                d.consonants = QStringLiteral("x y z");
            },
            [](const LanguageData &, const LanguageData &after) {
                // The typed "x y z" is discarded and the text is written again from the five
                // consonants of the inventory.
                EXPECT_EQ(after.consonants, u"p t m l k");
                EXPECT_EQ(after.vowels, u"a i");
                // The typed text counts as a list edit, so "C" follows the inventory.
                EXPECT_EQ(after.phonotactics.categoryMembers(QStringLiteral("C")).size(), 5);
            } },
        { "consonant text alone rebuilds the inventory",
            [](LanguageData &d) { d.consonants = QStringLiteral("p  m k "); },
            [](const LanguageData &, const LanguageData &after) {
                // The double and trailing spaces in "p  m k " make no empty tokens. The dropped t
                // and l leave the inventory, while both vowels stay because their text was not
                // edited.
                EXPECT_EQ(spellings(after.inventory),
                    (QStringList { QStringLiteral("p"), QStringLiteral("m"), QStringLiteral("k"), QStringLiteral("a"),
                        QStringLiteral("i") }));
                // A phoneme matched by a token keeps its features and weight, but its grapheme,
                // empty before, is now the token itself.
                EXPECT_EQ(
                    after.inventory.phonemes[0], ph("p", PhonemeClass::consonant, "p", "labial", 3)); // detail kept
                // The list can't tell a nasal from another consonant, so the finer class comes
                // from the stored phoneme. The new k has nothing stored and gets the plain
                // consonant class.
                EXPECT_EQ(after.inventory.phonemes[1].phonemeClass, PhonemeClass::nasal);
                EXPECT_EQ(after.inventory.phonemes[2], ph("k", PhonemeClass::consonant, "k"));
                EXPECT_EQ(after.inventory.stressRule, u"initial");
                EXPECT_EQ(after.phonotactics.categoryMembers(QStringLiteral("C")),
                    (QStringList { QStringLiteral("p"), QStringLiteral("m"), QStringLiteral("k") }));
            } },
        { "patterns alone re-derive the phonotactics", [](LanguageData &d) { d.patterns = QStringLiteral("V CV"); },
            [](const LanguageData &before, const LanguageData &after) {
                EXPECT_EQ(after.inventory, before.inventory);
                ASSERT_EQ(after.phonotactics.templates.size(), 2u);
                // The template weight of 4 is lost here because the templates are rebuilt from the
                // text, which carries no weights.
                EXPECT_EQ(after.phonotactics.templates[0], (SyllableTemplate { QStringLiteral("V"), 1 }));
                // C and V are derived again and the user's N is carried over behind them. The
                // parts checked below have no counterpart in the pattern text, so they must
                // survive the rebuild.
                ASSERT_EQ(after.phonotactics.categories.size(), 3u);
                EXPECT_EQ(after.phonotactics.categories[2].symbol, u"N");
                EXPECT_EQ(after.phonotactics.rewriteRules, before.phonotactics.rewriteRules);
                EXPECT_EQ(after.phonotactics.forbiddenSequences, before.phonotactics.forbiddenSequences);
                EXPECT_EQ(after.phonotactics.harmonyGroups, before.phonotactics.harmonyGroups);
                EXPECT_EQ(after.phonotactics.dropoff, Dropoff::medium);
                EXPECT_EQ(after.phonotactics.monosyllableWeight, 2);
            } },
        { "patterns with edited phonotactics keep the edit",
            [](LanguageData &d) {
                // With both forms changed, the structured one wins, so the typed "V" does not
                // replace the two existing templates.
                d.patterns = QStringLiteral("V");
                d.phonotactics.dropoff = Dropoff::fast;
            },
            [](const LanguageData &before, const LanguageData &after) {
                Phonotactics expected = before.phonotactics;
                expected.dropoff = Dropoff::fast;
                EXPECT_EQ(after.phonotactics, expected);
            } },
        { "inventory alone leaves the phonotactics", [](LanguageData &d) { d.inventory.phonemes.pop_back(); },
            [](const LanguageData &before, const LanguageData &after) {
                // Removing the last phoneme, i, updates the vowel text only. Unlike the first row,
                // no list text was edited, so the categories are not derived again.
                EXPECT_EQ(after.vowels, u"a");
                EXPECT_EQ(after.phonotactics, before.phonotactics);
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LanguageData before = inStep();
        // Each row works on its own fresh copy, so edits can't leak into the next one.
        LanguageData edited = before;
        row.edit(edited);
        // The sync finds out what was edited by comparing the two states, and changes the second
        // one in place. The first must therefore be the state from before the edit.
        syncPhonology(before, edited);
        row.check(before, edited);
    }
}

TEST(PhonologySync, ListTokenKeepsAFinerStoredClass)
{
    PhonemeInventory previous;
    previous.phonemes = { ph("w", PhonemeClass::glide, "", "round", 2), ph("e", PhonemeClass::vowel) };
    // The token w stands in both lists and gives two phonemes: w and e from the consonants, then w
    // again from the vowels, three in all.
    const PhonemeInventory rebuilt = inventoryFromLegacyLists(QStringLiteral("w e"), QStringLiteral("w"), previous);
    ASSERT_EQ(rebuilt.phonemes.size(), 3u);
    // A glide fits in the consonant list, so its finer class is kept along with its features and
    // weight.
    EXPECT_EQ(rebuilt.phonemes[0], ph("w", PhonemeClass::glide, "w", "round", 2));
    EXPECT_EQ(rebuilt.phonemes[1].phonemeClass, PhonemeClass::consonant); // a stored vowel listed as consonant
    EXPECT_EQ(rebuilt.phonemes[2].phonemeClass, PhonemeClass::vowel); // the vowel list always wins
}

TEST(PhonologySync, MergeOnLoadKeepsWhatWasStored)
{
    // What the engine writes: the lists are derived from the inventory. The
    // inventory has every class, an interleaved order, a repeated spelling
    // with different detail, a grapheme-less phoneme and one with no spelling.
    PhonemeInventory stored;
    stored.phonemes = { ph("a", PhonemeClass::vowel), ph("w", PhonemeClass::glide),
        ph("r", PhonemeClass::liquid, "", "trill"), ph("n", PhonemeClass::nasal, "", "", 4),
        ph("ʔ", PhonemeClass::other, "'"), ph("p", PhonemeClass::consonant, "", "plain"),
        ph("pʰ", PhonemeClass::consonant, "p", "aspirated"), ph("", PhonemeClass::other, "", "placeholder") };
    stored.stressRule = QStringLiteral("penult");
    const LegacyPhonemeLists lists = legacyListsFromInventory(stored);

    const PhonemeInventory merged = mergeInventoryWithLegacyLists(stored, lists.consonants, lists.vowels);
    // Lists that still match the inventory must change nothing. Rebuilding from the tokens would
    // move a behind the consonants and fill in the empty graphemes, so equality rules that out.
    EXPECT_EQ(merged, stored);
    // A second load with the same lists must give the same result, or stored data would drift with
    // every load.
    EXPECT_EQ(mergeInventoryWithLegacyLists(merged, lists.consonants, lists.vowels), stored);
}

TEST(PhonologySync, MergeWithChangedListsDropsNothing)
{
    PhonemeInventory stored;
    stored.phonemes = { ph("r", PhonemeClass::liquid, "", "trill"), ph("p", PhonemeClass::consonant, "", "plain"),
        ph("pʰ", PhonemeClass::consonant, "p", "aspirated"), ph("e", PhonemeClass::vowel),
        ph("", PhonemeClass::other, "", "placeholder") };
    stored.tones = QStringLiteral("two");

    // Lists edited outside the program: r and a new k, the vowel a instead of e.
    const PhonemeInventory merged = mergeInventoryWithLegacyLists(stored, QStringLiteral("r k p"), QStringLiteral("a"));
    // Three consonant tokens, one vowel token and three stored phonemes that no token named make
    // seven.
    ASSERT_EQ(merged.phonemes.size(), 7u);
    EXPECT_EQ(merged.phonemes[0], ph("r", PhonemeClass::liquid, "r", "trill"));
    EXPECT_EQ(merged.phonemes[1], ph("k", PhonemeClass::consonant, "k"));
    // The single token p takes the first stored phoneme with that spelling, and the aspirated one
    // moves to the unnamed rest at index 4.
    EXPECT_EQ(merged.phonemes[2], ph("p", PhonemeClass::consonant, "p", "plain"));
    EXPECT_EQ(merged.phonemes[3], ph("a", PhonemeClass::vowel, "a"));
    // Everything no token named follows unchanged, in stored order.
    EXPECT_EQ(merged.phonemes[4], stored.phonemes[2]);
    // The vowel e is no longer in the vowel list, yet the merge keeps it. This differs from
    // editing a list in the program, where a dropped token removes its phoneme.
    EXPECT_EQ(merged.phonemes[5], stored.phonemes[3]);
    EXPECT_EQ(merged.phonemes[6], stored.phonemes[4]);
    EXPECT_EQ(merged.tones, u"two");

    // A repeated token takes each stored phoneme of its spelling in turn.
    const PhonemeInventory twice = mergeInventoryWithLegacyLists(stored, QStringLiteral("p p p"), QString());
    EXPECT_EQ(twice.phonemes[0].features, u"plain");
    EXPECT_EQ(twice.phonemes[1].features, u"aspirated");
    EXPECT_EQ(twice.phonemes[1].ipa, u"pʰ");
    // Only two stored phonemes are spelled "p", so the third token falls back to the details of
    // the first.
    EXPECT_EQ(twice.phonemes[2].features, u"plain");
}

TEST(PhonologySync, MergeFillsAnEmptyStoredInventoryFromTheLists)
{
    const PhonemeInventory merged
        = mergeInventoryWithLegacyLists(PhonemeInventory(), QStringLiteral("p t"), QStringLiteral("a"));
    // With nothing stored there are no details to keep, so the merge must equal a plain conversion
    // of the lists.
    EXPECT_EQ(merged, PhonemeInventory::fromLegacyLists(QStringLiteral("p t"), QStringLiteral("a")));
}

TEST(PhonologySync, EffectivePhonologyFallsBackToThePlainForm)
{
    Language language(ContentId::create(), QStringLiteral("L"));
    EffectivePhonology none = effectivePhonology(language);
    EXPECT_TRUE(none.inventory.phonemes.empty());
    EXPECT_TRUE(none.phonotactics.categories.empty());
    // A language with no data still gets a usable range of 1 to 3 syllables.
    EXPECT_EQ(none.minSyllables, 1);
    EXPECT_EQ(none.maxSyllables, 3);

    language.setConsonants(QStringLiteral("p"));
    language.setVowels(QStringLiteral("a"));
    language.setPatterns(QStringLiteral("CVC"));
    language.setMaxSyllables(5);
    EffectivePhonology plain = effectivePhonology(language);
    EXPECT_EQ(plain.inventory.phonemes.size(), 2u);
    EXPECT_EQ(plain.phonotactics.templates.at(0).shape, u"CVC");
    EXPECT_EQ(plain.maxSyllables, 5);

    PhonemeInventory onlyStress;
    onlyStress.stressRule = QStringLiteral("final");
    language.setInventory(onlyStress);
    // The same holds for phonotactics: a dropoff alone counts as content, so the pattern text
    // "CVC" is not used to fill in templates.
    Phonotactics onlyDropoff;
    onlyDropoff.dropoff = Dropoff::slow;
    language.setPhonotactics(onlyDropoff);
    EffectivePhonology structured = effectivePhonology(language);
    EXPECT_TRUE(structured.inventory.phonemes.empty()); // not empty, so no fallback
    EXPECT_EQ(structured.phonotactics, onlyDropoff);
}
